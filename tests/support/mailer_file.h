#pragma once

// A mailer configuration file (setup.fd, FD.SYS) with the fields this program
// reads at their offsets; every other byte is NUL.

#include <string>
#include <vector>

namespace korvane::testing {

class MailerFileBuilder {
 public:
  MailerFileBuilder() : bytes_(10200, '\0') {}
  MailerFileBuilder& home(const std::string& text) { return put(9406, text); }
  MailerFileBuilder& netmail(const std::string& text) { return put(9477, text); }
  MailerFileBuilder& semaphore(const std::string& text) { return put(9619, text); }
  MailerFileBuilder& nodelist(const std::string& text) { return put(9903, text); }
  MailerFileBuilder& sysop(const std::string& text) { return put(10069, text); }
  // Record n (1-10) of zone, net, node, point.
  MailerFileBuilder& address(int n, std::vector<int> numbers) {
    std::string record;
    for (int number : numbers) {
      record += static_cast<char>(number & 0xFF);
      record += static_cast<char>((number >> 8) & 0xFF);
    }
    return put(9976 + 8 * (n - 1), record);
  }
  // Cuts the file short, as a damaged or foreign file would be.
  MailerFileBuilder& truncate(std::size_t size) {
    bytes_.resize(size);
    return *this;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  MailerFileBuilder& put(std::size_t offset, const std::string& text) {
    bytes_.replace(offset, text.size(), text);
    return *this;
  }
  std::string bytes_;
};

// A FrontDoor configuration file with home C:\FD and the given nodelist,
// sysop and semaphore fields.
inline std::string mailerFile(const std::string& nodelist, const std::string& sysop, const std::string& semaphore) {
  return MailerFileBuilder().home("C:\\FD").nodelist(nodelist).sysop(sysop).semaphore(semaphore).bytes();
}

}  // namespace korvane::testing
