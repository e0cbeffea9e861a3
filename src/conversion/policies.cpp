#include "conversion/policies.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace korvane {

PolicyTable policyTableFor(int policyCode) {
  static constexpr NameChoice kNames[] = {NameChoice::Sysop, NameChoice::Location,
                                          NameChoice::SystemName};
  static constexpr PhoneChoice kPhones[] = {PhoneChoice::HideWhenEqual, PhoneChoice::PublishAll,
                                            PhoneChoice::LeaveOutWhenEqual, PhoneChoice::HideAll};
  return {kNames[policyCode % 10], kPhones[policyCode / 10 % 10], policyCode >= 100};
}

namespace {

// Flags are upper-cased eight bytes at a time: in each byte below 128 that
// lies from 'a' to 'z' (found from its low seven bits without a carry into
// the next byte) the 0x20 bit is cleared; other bytes stay as they are.
std::uint64_t upperCaseWord(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = kOnes * 0x80;
  const std::uint64_t low7 = word & ~kHighBits;
  const std::uint64_t fromA = low7 + kOnes * (0x80 - 'a');
  const std::uint64_t pastZ = low7 + kOnes * (0x80 - 'z' - 1);
  return word ^ ((fromA & ~pastZ & ~word & kHighBits) >> 2);
}

// The size bytes before end; a last piece shorter than eight bytes is done in
// the eight bytes that end with it, those before it kept as they are (the
// flags follow the seven commas of the line, so there are eight).
void upperCaseBefore(char* end, std::size_t size) {
  static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
  char* at = end - size;
  for (; end - at >= 8; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    word = upperCaseWord(word);
    std::memcpy(at, &word, 8);
  }
  if (at == end) return;
  const auto kept = static_cast<unsigned>(8 - (end - at));  // bytes of the last eight before the piece
  std::uint64_t word;
  std::memcpy(&word, end - 8, 8);
  const std::uint64_t piece = ~std::uint64_t{0} << (kept * 8);
  word = (word & ~piece) | (upperCaseWord(word) & piece);
  std::memcpy(end - 8, &word, 8);
}

// The pieces of the converted line in order; pieces that follow each other in
// the line become one.
class Pieces {
 public:
  void fromLine(const char* begin, const char* end) {
    if (count_ > 0 && lastFromLine_ && end_[count_ - 1] == begin) {
      end_[count_ - 1] = end;
      return;
    }
    add(begin, end);
    lastFromLine_ = true;
  }
  void apart(std::string_view text) {
    add(text.data(), text.data() + text.size());
    lastFromLine_ = false;
  }
  // The pieces and the line end after them; returns where the line end is.
  char* appendTo(TextBuffer& out) const {
    std::size_t size = 2;
    for (std::size_t i = 0; i < count_; ++i) size += static_cast<std::size_t>(end_[i] - begin_[i]);
    char* at = out.extend(size);
    for (std::size_t i = 0; i < count_; ++i) {
      const std::size_t length = static_cast<std::size_t>(end_[i] - begin_[i]);
      std::memcpy(at, begin_[i], length);
      at += length;
    }
    at[0] = '\r';
    at[1] = '\n';
    return at;
  }

 private:
  void add(const char* begin, const char* end) {
    begin_[count_] = begin;
    end_[count_] = end;
    ++count_;
  }
  const char* begin_[8];
  const char* end_[8];
  std::size_t count_ = 0;
  bool lastFromLine_ = false;
};

bool phoneHidden(PhoneChoice choice, bool phoneEqual) {
  return choice == PhoneChoice::HideAll || (choice == PhoneChoice::HideWhenEqual && phoneEqual);
}

}  // namespace

void appendPointLine(TextBuffer& out, const PolicyTable& table, const PointLine& point, bool phoneEqual,
                     std::string_view bossTail) {
  const char* const line = point.line.data();
  const char* const lineEnd = line + point.line.size();
  // Each field with the comma in front of it.
  const auto field = [&](int i) { return std::pair(line + point.comma[i], line + point.comma[i + 1]); };
  Pieces pieces;
  const auto fromLine = [&](std::pair<const char*, const char*> range) { pieces.fromLine(range.first, range.second); };
  fromLine(field(0));  // number
  switch (table.name) {
    case NameChoice::Sysop:
      fromLine(field(3));
      break;
    case NameChoice::Location:
      fromLine(field(2));
      break;
    case NameChoice::SystemName:
      fromLine(field(1));
      break;
  }
  fromLine(field(2));  // location
  fromLine(field(3));  // sysop
  if (phoneHidden(table.phone, phoneEqual)) {
    pieces.apart(",-unpublished-");
  } else {
    fromLine(field(4));
  }
  fromLine(field(5));  // speed
  std::size_t flagsSize = 0;
  if (!table.flags) {
    pieces.apart(",");
  } else if (phoneEqual) {
    const std::size_t comma = bossTail.find(',');
    if (comma == std::string_view::npos) pieces.apart(",");
    const std::string_view flags = comma == std::string_view::npos ? bossTail : bossTail.substr(comma);
    pieces.apart(flags);
    flagsSize = comma == std::string_view::npos ? flags.size() : flags.size() - 1;
  } else if (point.comma[6] < point.line.size()) {
    pieces.fromLine(line + point.comma[6], lineEnd);
    flagsSize = static_cast<std::size_t>(lineEnd - line) - point.comma[6] - 1;
  } else {
    pieces.apart(",");
  }
  upperCaseBefore(pieces.appendTo(out), flagsSize);
}

}  // namespace korvane
