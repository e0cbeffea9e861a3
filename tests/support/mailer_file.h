#pragma once

// The fixture of a mailer's configuration file for tests.

#include <string>

namespace korvane::testing {

// A FrontDoor configuration file with home C:\FD and the given nodelist,
// sysop and semaphore fields; every other byte is NUL.
inline std::string mailerFile(const std::string& nodelist, const std::string& sysop, const std::string& semaphore) {
  std::string bytes(10200, '\0');
  const auto put = [&](std::size_t offset, const std::string& text) { bytes.replace(offset, text.size(), text); };
  put(9406, "C:\\FD");
  put(9903, nodelist);
  put(10069, sysop);
  put(9619, semaphore);
  return bytes;
}

}  // namespace korvane::testing
