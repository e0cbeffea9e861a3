/*
 * Builds the stored netmail message that tells a boss about a wrong Host line, and reads back the
 * MSGID serial of such a message already written. buildNetmailMessage lays down four NUL-padded
 * text fields and 13 little-endian header words, then CR-ended ^A kludge lines and the body,
 * closed by a NUL. splitNetmailAddress supplies the address numbers and the point text.
 * msgidSerial makes a serial from the clock, serialText writes it as hex, and ownMessageSerial
 * parses that hex back out of a file's head whose from field matches the title.
 */
#include "netmail/netmail_message.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "util/date_text.h"

namespace korvane {

namespace {

constexpr std::uint32_t kLargestNumber = 65535;
constexpr std::uint16_t kAttributes = 0x0181;  // private, kill/sent, local
const std::string kSubject = "Wrong entry in your pointlist-segment";

// The value of the leading digits (0 without any); nothing above 65535.
std::optional<std::uint16_t> leadingNumber(std::string_view piece) {
  // Each digit is checked against the limit as it comes, so "65536" fails while "07" gives 7. Text
  // that starts without a digit, such as an empty point, gives 0.
  std::uint32_t value = 0;
  for (const char c : piece) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (value > kLargestNumber) return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

// Rounds to the 24 significant bits of a single-precision number, to nearest
// with ties to even, so that the result does not depend on the machine's
// floating-point unit.
std::uint64_t roundToSinglePrecision(std::uint64_t value) {
  constexpr int kSignificantBits = 24;
  int bits = 0;
  // Traced for 123456789: it has 27 bits, so 3 are dropped, keeping 15432098 with a rest of 5
  // above the half of 4; that gives 15432099 << 3 = 123456792. A rest of exactly half rounds up
  // only an odd kept value.
  for (std::uint64_t v = value; v != 0; v >>= 1) ++bits;
  if (bits <= kSignificantBits) return value;
  const int dropped = bits - kSignificantBits;
  std::uint64_t kept = value >> dropped;
  const std::uint64_t rest = value & ((std::uint64_t{1} << dropped) - 1);
  const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  return kept << dropped;
}

int dayOfYear(const DateTime& now) {
  constexpr std::array<int, 12> kDaysBefore = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  // The days before the month plus the day: 17 December is 334 + 17 = 351. at() throws for a month
  // outside 1 ... 12.
  return kDaysBefore.at(static_cast<std::size_t>(now.month - 1)) + now.day;
}

// The text NUL-padded, or cut, to the field's width.
void appendField(std::string& out, std::string_view text, std::size_t width) {
  const std::string_view kept = text.substr(0, width);
  out += kept;
  out.append(width - kept.size(), '\0');
}

// The 13 words that follow the texts of the header, in their order there.
struct HeaderWords {
  // The fields are declared in file order, because buildNetmailMessage's designated initializers
  // must follow declaration order and its loop writes the words in that same order.
  std::uint16_t timesRead = 0;
  std::uint16_t destNode = 0;
  std::uint16_t origNode = 0;
  std::uint16_t cost = 0;
  std::uint16_t origNet = 0;
  std::uint16_t destNet = 0;
  std::uint16_t destZone = 0;
  std::uint16_t origZone = 0;
  std::uint16_t destPoint = 0;
  std::uint16_t origPoint = 0;
  std::uint16_t replyTo = 0;
  std::uint16_t attribute = 0;
  std::uint16_t nextReply = 0;
};

void appendWord(std::string& out, std::uint16_t value) {
  // The low byte goes first, so kAttributes 0x0181 is written as 0x81 and then 0x01.
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

// A quoted line stands indented, so that nothing in it starts a line of its
// own meaning to a tosser or reader (a tear line, an origin).
constexpr std::size_t kQuoteIndent = 2;

// The line, indented, in pieces of at most kLongestTextLine characters, each
// ended by CR LF. A NUL would end the message text, a CR or LF would start a
// line of the list's making, ^A a kludge: such bytes are shown as ".".
void appendTextLine(std::string& out, std::string_view line, std::size_t indent) {
  const std::size_t width = kLongestTextLine - indent;
  // A do loop, so an empty line still yields one indented CR LF line.
  do {
    const std::string_view piece = line.substr(0, width);
    out.append(indent, ' ');
    // The cast keeps bytes of 0x80 and above, which a signed char would make negative and so below
    // 0x20.
    for (const char c : piece) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '.' : c;
    out += "\r\n";
    line.remove_prefix(piece.size());
  } while (!line.empty());
}

}  // namespace

std::optional<NetmailAddress> splitNetmailAddress(std::string_view address) {
  const auto colon = address.find(':');
  const auto slash = address.find('/');
  // The slash must follow the colon. "2:5020/1042.7" gives zone 2, net 5020, node 1042 and point
  // text "7"; without a dot the point text is empty and the point is 0. Only a number above 65535
  // fails, and a part without digits counts as 0.
  if (colon == std::string_view::npos || slash == std::string_view::npos || slash < colon) return std::nullopt;
  const std::string_view net = address.substr(colon + 1);
  const std::string_view rest = address.substr(slash + 1);
  const auto dot = rest.find('.');
  NetmailAddress split;
  if (dot != std::string_view::npos) split.pointText = rest.substr(dot + 1);
  const auto zoneNumber = leadingNumber(address);
  const auto netNumber = leadingNumber(net);
  const auto nodeNumber = leadingNumber(rest);
  const auto pointNumber = leadingNumber(split.pointText);
  if (!zoneNumber || !netNumber || !nodeNumber || !pointNumber) return std::nullopt;
  split.zone = *zoneNumber;
  split.net = *netNumber;
  split.node = *nodeNumber;
  split.point = *pointNumber;
  return split;
}

// The address is cut at its first dot, so "2:5020/1042.7" becomes "2:5020/1042" for the INTL line.
std::string_view withoutPoint(std::string_view address) { return address.substr(0, address.find('.')); }

std::uint32_t msgidSerial(const DateTime& now) {
  char day[8];
  std::snprintf(day, sizeof day, "%03d", dayOfYear(now));
  const int seconds = now.hour * 3600 + now.minute * 60 + now.second;
  // The digits are the year's last digit, the day of the year in three digits and the seconds
  // since midnight unpadded. For 17 December 2026 at 12:00:00 that is 6, 351 and 43200, so
  // 635143200, which rounds to 635143168.
  const std::string digits = std::to_string(now.year % 10) + day + std::to_string(seconds);
  return static_cast<std::uint32_t>(roundToSinglePrecision(std::stoull(digits)));
}

std::string serialText(std::uint32_t serial) {
  char hex[16];
  // Lowercase hex without padding: 0x2a1ea241 becomes "2a1ea241", the form ownMessageSerial reads
  // back.
  std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(serial));
  return hex;
}

std::string wrongHostLineText(const WrongHostLine& wrong) {
  std::string text = "\r\n";
  appendTextLine(text, "Host line in " + std::string(wrong.listFile) + ":", 0);
  appendTextLine(text, wrong.hostLine, kQuoteIndent);
  appendTextLine(text, "Found in the nodelist as " + std::string(wrong.foundAddress), 0);
  return text;
}

std::string netmailDateTime(const DateTime& now) {
  return twoDigits(now.day) + " " + monthAbbreviation(now.month) + " " + twoDigits(now.year) + "  " +
         timeText(now);
}

std::string buildNetmailMessage(std::string_view title, std::string_view receiver, std::string_view sender,
                                const DateTime& now, std::uint32_t serial, std::string_view details) {
  // Both addresses must split, or value() throws std::bad_optional_access.
  const NetmailAddress to = splitNetmailAddress(receiver).value();
  const NetmailAddress from = splitNetmailAddress(sender).value();
  std::string message;
  // 36 + 36 + 72 + 20 text bytes plus 13 two-byte words make the 190-byte header that
  // ownMessageSerial skips.
  appendField(message, title, 36);                  // from (user name)
  appendField(message, "BOSS", 36);                 // to (user name)
  appendField(message, kSubject, 72);               // subject
  appendField(message, netmailDateTime(now), 20);   // date and time
  const HeaderWords words{.destNode = to.node,
                          .origNode = from.node,
                          .origNet = from.net,
                          .destNet = to.net,
                          .destZone = to.zone,
                          .origZone = from.zone,
                          .destPoint = to.point,
                          .origPoint = from.point,
                          .attribute = kAttributes};
  for (const std::uint16_t word : {words.timesRead, words.destNode, words.origNode, words.cost, words.origNet,
                                   words.destNet, words.destZone, words.origZone, words.destPoint,
                                   words.origPoint, words.replyTo, words.attribute, words.nextReply}) {
    appendWord(message, word);
  }
  // Kludge lines end with CR alone and body lines with CR LF. "\x01" stands apart from the word
  // after it because a hex escape runs on through hex letters: "\x01FMPT" would read as 0x1F.
  message += "\x01" "INTL " + std::string(withoutPoint(receiver)) + " " + std::string(withoutPoint(sender)) + " \r";
  // TOPT and FMPT carry the point as its own text, and they are written only for a point above 0.
  if (to.point > 0) message += "\x01" "TOPT " + to.pointText + "\r";
  if (from.point > 0) message += "\x01" "FMPT " + from.pointText + "\r";
  message += "\x01" "MSGID: " + std::string(sender) + " " + serialText(serial) + "\r";
  message += "\x01" "PID: " + std::string(title) + "\r";
  message += "\r\n" + kSubject + ",\r\n\r\nPlease fix it !\r\n";
  message += details;
  message += '\0';
  return message;
}

std::optional<std::uint32_t> ownMessageSerial(std::string_view head, std::string_view title) {
  constexpr std::size_t kFromField = 36;
  constexpr std::size_t kText = 190;
  // The head must hold at least the 190-byte header. The from field, up to its first NUL, is
  // compared with the title cut to 36 characters, as appendField cut it.
  if (head.size() < kText) return std::nullopt;
  const std::string_view from = head.substr(0, kFromField);
  if (from.substr(0, from.find('\0')) != title.substr(0, kFromField)) return std::nullopt;
  const std::string_view kludge = "\x01" "MSGID: ";
  const std::size_t at = head.find(kludge, kText);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view line = head.substr(at + kludge.size());
  const std::size_t end = line.find('\r');
  if (end == std::string_view::npos) return std::nullopt;  // cut by kOwnSerialWithin
  line = line.substr(0, end);
  // The serial follows the last blank; without one, rfind's npos + 1 wraps to 0 and the whole line
  // is parsed. "\x01MSGID: 2:5020/1042.7 2a1ea241\r" gives 0x2a1ea241.
  const std::string_view serial = line.substr(line.rfind(' ') + 1);
  std::uint32_t value = 0;
  const auto [stop, error] = std::from_chars(serial.data(), serial.data() + serial.size(), value, 16);
  if (error != std::errc() || stop != serial.data() + serial.size() || serial.empty()) return std::nullopt;
  return value;
}

}  // namespace korvane
