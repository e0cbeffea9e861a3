/*
 * Picks a free netmail message number from a directory listing. The constructor marks each N.MSG,
 * and each N.$$$ younger than kTemporaryHoldsSeconds, as taken, and each older N.$$$ as left over.
 * freeNumber searches those marks, and take marks a number once used so a later freeNumber skips
 * it.
 */
#include "netmail/message_numbers.h"

#include <charconv>
#include <string_view>

#include "util/text.h"

namespace korvane {

namespace {

constexpr int kHundred = 100;
constexpr int kLastHundred = 10000;
constexpr int kHighest = kLastHundred + kHundred;

// The number of "N.ext" with N written as the program writes it (no leading
// zero), when ext is the extension; 0 otherwise.
int numberOf(std::string_view name, std::string_view extension) {
  const std::size_t point = name.find('.');
  if (point == std::string_view::npos || upperCase(name.substr(point)) != extension) return 0;
  const std::string_view digits = name.substr(0, point);
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // Rejects empty or non-digit stems, trailing characters and a leading zero, so "007.MSG" yields
  // 0.
  if (error != std::errc() || end != digits.data() + digits.size() || digits.front() == '0') return 0;
  return number >= 1 && number <= kHighest ? number : 0;
}

}  // namespace

MessageNumbers::MessageNumbers(const std::vector<ListedEntry>& entries)
    : taken_(kHighest + 1, false), leftOver_(kHighest + 1, false) {
  for (const ListedEntry& entry : entries) {
    if (const int number = numberOf(entry.name, ".MSG")) {
      taken_[static_cast<std::size_t>(number)] = true;
    } else if (const int temporary = numberOf(entry.name, ".$$$")) {
      const bool held = entry.ageSeconds < kTemporaryHoldsSeconds;
      (held ? taken_ : leftOver_)[static_cast<std::size_t>(temporary)] = true;
    }
  }
}

std::optional<int> MessageNumbers::freeNumber() const {
  const auto taken = [&](int number) { return static_cast<bool>(taken_[static_cast<std::size_t>(number)]); };
  int hundred = kHundred;
  while (hundred <= kLastHundred && taken(hundred)) hundred += kHundred;
  std::optional<int> number;
  // Walks down to the lowest number of the free run ending at that hundred: with 100 free and 57
  // taken, 58 is chosen; a taken 10100 leaves no number.
  for (int candidate = hundred; candidate > hundred - kHundred; --candidate) {
    if (taken(candidate)) break;
    number = candidate;
  }
  // Tossers keep their high-water mark in 1.msg and never send it.
  if (number == 1) number = 2;
  return number;
}

// at() throws for a number outside 0 to 10100.
bool MessageNumbers::leftOver(int number) const { return leftOver_.at(static_cast<std::size_t>(number)); }

void MessageNumbers::take(int number) { taken_.at(static_cast<std::size_t>(number)) = true; }

}  // namespace korvane
