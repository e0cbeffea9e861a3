#pragma once

// The message numbers of the netmail directory, read once per run: a tosser's
// directory may hold thousands of messages, and testing each number by its
// name would read the directory again for every test while the mailer
// waits.

#include <optional>
#include <vector>

#include "platform/files/file_system.h"

namespace korvane {

// A report still being written (N.$$$) holds its number for this long; one
// older was left by a run that was killed.
inline constexpr std::int64_t kTemporaryHoldsSeconds = 24 * 60 * 60;

class MessageNumbers {
 public:
  // From the directory's entries: a number is taken by N.msg, whatever it
  // is (file, directory, link), and by N.$$$ younger than
  // kTemporaryHoldsSeconds; names as DOS matches them, letter case ignored.
  explicit MessageNumbers(const std::vector<ListedEntry>& entries);

  // The number of the next message: one above the highest taken number of
  // the first hundred with a free number, the hundred's first number when it
  // holds none, but never 1 (tossers keep their high-water mark there): 2 in
  // a directory without 1 ... 100. Nothing when 1 ... 10100 are all taken.
  std::optional<int> freeNumber() const;
  // Whether N.$$$ is there, left by a killed run: it goes before the number
  // is used.
  bool leftOver(int number) const;
  // The run wrote the number, or found it taken after all.
  void take(int number);

 private:
  std::vector<bool> taken_;
  std::vector<bool> leftOver_;
};

}  // namespace korvane
