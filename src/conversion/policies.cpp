#include "conversion/policies.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/byte_scan.h"

namespace korvane {

int policyCode(const Settings& settings) {
  int code = 0;
  const std::string& source = settings.systemNameSource;
  if (source == "T") code += 1;
  else if (source == "S") code += 2;
  const std::string& phone = settings.phonePolicy;
  if (phone == "A") code += 10;
  else if (phone == "S") code += 20;
  else if (phone == "N") code += 30;
  if (settings.includeFlags == "Y") code += 100;
  return code;
}

PublicationPolicy publicationPolicy(int policyCode) {
  static constexpr NameChoice kNames[] = {NameChoice::Sysop, NameChoice::Location,
                                          NameChoice::SystemName};
  static constexpr PhoneChoice kPhones[] = {PhoneChoice::HideWhenEqual, PhoneChoice::PublishAll,
                                            PhoneChoice::LeaveOutWhenEqual, PhoneChoice::HideAll};
  return {kNames[policyCode % 10], kPhones[policyCode / 10 % 10], policyCode >= 100};
}

PublicationPolicy publicationPolicy(const Settings& settings) { return publicationPolicy(policyCode(settings)); }

namespace {

struct PolicyLine {
  int code;
  const char* text;
};

// units: name source; tens: phone policy; hundreds: flags.
constexpr std::array<PolicyLine, 24> kPolicyLines = {{
    {0, "  using pointname, including differing phone#, no flags"},
    {1, "  using name of town, including differing phone#, no flags"},
    {2, "  using sitename, including differing phone#, no flags"},
    {10, "  using pointname, including all phone#, no flags"},
    {11, "  using name of town, including all phone#, no flags"},
    {12, "  using sitename, all differing phone#, no flags"},
    {20, "  using pointname, including differing phone#,\r\n"
         "            stripping other points, no flags"},
    {21, "  using name of town, including differing phone#,\r\n"
         "            stripping other points, no flags"},
    {22, "  using sitename, including differing phone#,\r\n"
         "            stripping other points, no flags"},
    {30, "  using pointname, including no phone#, no flags"},
    {31, "  using name of town, including no phone#, no flags"},
    {32, "  using sitename, including no phone#, no flags"},
    {100, "  using pointname, including differing phone#, including flags"},
    {101, "  using name of town, including differing phone#, including flags"},
    {102, "  using sitename, including differing phone#, including flags"},
    {110, "  using pointname, including all phone#, including flags"},
    {111, "  using name of town, including all phone#, including flags"},
    {112, "  using sitename, all differing phone#, including flags"},
    {120, "  using pointname, including differing phone#,\r\n"
          "            stripping other points, including flags"},
    {121, "  using name of town, including differing phone#,\r\n"
          "            stripping other points, including flags"},
    {122, "  using sitename, including differing phone#,\r\n"
          "            stripping other points, including flags"},
    {130, "  using pointname, including no phone#, including flags"},
    {131, "  using name of town, including no phone#, including flags"},
    {132, "  using sitename, including no phone#, including flags"},
}};

}  // namespace

std::string policyText(int policyCode) {
  for (const PolicyLine& line : kPolicyLines) {
    if (line.code == policyCode) return line.text;
  }
  return {};
}

namespace {

// Flags are upper-cased eight bytes at a time: in each byte from 'a' to 'z'
// the 0x20 bit is cleared (the high bit that marks it, shifted down); other
// bytes stay as they are.
std::uint64_t upperCaseWord(std::uint64_t word) { return word ^ (bytesFromTo<'a', 'z'>(word) >> 2); }

// Copies size bytes from `from` to `to`, upper-cased a word at a time. The
// last word is the eight bytes that end the flags: it starts up to seven bytes
// before them at both ends, so the bytes before `from` must be readable when
// size is below eight (else they are done one by one) and those before `to`
// may be overwritten.
void copyUpperCased(char* to, const char* from, std::size_t size, bool eightToRead) {
  std::size_t i = 0;
  std::uint64_t word;
  for (; i + 8 <= size; i += 8) {
    std::memcpy(&word, from + i, 8);
    word = upperCaseWord(word);
    std::memcpy(to + i, &word, 8);
  }
  if (i == size) return;
  if (size < 8 && !eightToRead) {
    for (; i < size; ++i) to[i] = from[i] >= 'a' && from[i] <= 'z' ? static_cast<char>(from[i] - 'a' + 'A') : from[i];
    return;
  }
  std::memcpy(&word, from + size - 8, 8);
  word = upperCaseWord(word);
  std::memcpy(to + size - 8, &word, 8);
}

// A piece of a line (a field or a few) copied without a library call: pieces
// are short, and a call per piece cost more than the copy. Sizes up to 16
// are two overlapping words; nothing before or behind the piece is touched.
void copyPiece(char* to, const char* from, std::size_t size) {
  const auto copyWords = [&](auto word) {
    constexpr std::size_t kWord = sizeof word;
    decltype(word) head, tail;
    std::memcpy(&head, from, kWord);
    std::memcpy(&tail, from + size - kWord, kWord);
    std::memcpy(to, &head, kWord);
    std::memcpy(to + size - kWord, &tail, kWord);
  };
  if (size > 16) {
    for (std::size_t i = 0; i + 16 < size; i += 16) std::memcpy(to + i, from + i, 16);
    std::memcpy(to + size - 16, from + size - 16, 16);
  } else if (size >= 8) {
    copyWords(std::uint64_t{});
  } else if (size >= 4) {
    copyWords(std::uint32_t{});
  } else if (size > 0) {
    to[0] = from[0];
    to[size / 2] = from[size / 2];
    to[size - 1] = from[size - 1];
  }
}

// The pieces of the converted line in order, the flags last; pieces that
// follow each other in the line become one.
class Pieces {
 public:
  // A piece of the point line itself, joined to the one before when they touch.
  void fromLine(const char* begin, const char* end) {
    if (count_ > 0 && lastFromLine_ && end_[count_ - 1] == begin) {
      end_[count_ - 1] = end;
      return;
    }
    add(begin, end);
    lastFromLine_ = true;
  }
  // A text that is not part of the line ("-unpublished-", a lone comma).
  void apart(std::string_view text) {
    add(text.data(), text.data() + text.size());
    lastFromLine_ = false;
  }
  // eightToRead: the eight bytes that end the flags can be read as one word
  // (the flags of the line, behind its seven commas; not the boss's flags).
  void flags(std::string_view text, bool eightToRead) {
    flags_ = text;
    eightToRead_ = eightToRead;
  }

  // The pieces, the flags and the line end. The flags go first: what their
  // last word puts before them, the pieces written after put right (the seven
  // commas before the flags leave room for it).
  void appendTo(TextBuffer& out) const {
    std::size_t size = 0;
    for (std::size_t i = 0; i < count_; ++i) size += static_cast<std::size_t>(end_[i] - begin_[i]);
    char* const at = out.extend(size + flags_.size() + 2);
    copyUpperCased(at + size, flags_.data(), flags_.size(), eightToRead_);
    at[size + flags_.size()] = '\r';
    at[size + flags_.size() + 1] = '\n';
    char* to = at;
    for (std::size_t i = 0; i < count_; ++i) {
      const std::size_t length = static_cast<std::size_t>(end_[i] - begin_[i]);
      copyPiece(to, begin_[i], length);
      to += length;
    }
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
  std::string_view flags_;
  bool eightToRead_ = false;
};

bool phoneHidden(PhoneChoice choice, bool phoneEqual) {
  return choice == PhoneChoice::HideAll || (choice == PhoneChoice::HideWhenEqual && phoneEqual);
}

}  // namespace

void appendPointLine(TextBuffer& out, const PublicationPolicy& policy, const PointLine& point, bool phoneEqual,
                     std::string_view bossTail) {
  const char* const line = point.line.data();
  const char* const lineEnd = line + point.line.size();
  // Each field with the comma in front of it.
  const auto field = [&](int i) { return std::pair(line + point.comma[i], line + point.comma[i + 1]); };
  Pieces pieces;
  const auto fromLine = [&](std::pair<const char*, const char*> range) { pieces.fromLine(range.first, range.second); };
  fromLine(field(0));  // number
  switch (policy.name) {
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
  if (phoneHidden(policy.phone, phoneEqual)) {
    pieces.apart(",-unpublished-");
  } else {
    fromLine(field(4));
  }
  fromLine(field(5));  // speed
  if (policy.flags && phoneEqual) {
    const std::size_t comma = bossTail.find(',');
    pieces.apart(",");
    pieces.flags(comma == std::string_view::npos ? bossTail : bossTail.substr(comma + 1), false);
  } else if (policy.flags && point.comma[6] < point.line.size()) {
    // The line's dropped first field and seven commas stand before its flags.
    pieces.fromLine(line + point.comma[6], line + point.comma[6] + 1);
    pieces.flags(std::string_view(line + point.comma[6] + 1, lineEnd), true);
  } else {
    pieces.apart(",");
  }
  pieces.appendTo(out);
}

}  // namespace korvane
