#pragma once

// The stored message of a netmail report, built in memory: the 190-byte
// header of a FidoNet stored message with zone and point fields, the kludge
// lines and the text, then its NUL.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/process/clock.h"

namespace korvane {

// The four numbers of an address and the text after the node's point.
struct NetmailAddress {
  std::uint16_t zone = 0;
  std::uint16_t net = 0;
  std::uint16_t node = 0;
  std::uint16_t point = 0;
  std::string pointText;
};

// Splits zone:net/node[.point]; nothing for an address the message cannot
// carry: empty, without ":" or "/", "/" before ":", or a number above 65535.
// A number is the value of the leading digits of its piece (0 without any).
std::optional<NetmailAddress> splitNetmailAddress(std::string_view address);

// The address text up to its first ".".
std::string_view withoutPoint(std::string_view address);

// The MSGID serial the clock gives: last digit of the year, day of the year
// (no leap days) as three digits, seconds of the day, read as one decimal
// number, rounded to single precision as the message format's origin did.
// Every report of one minute gets the same one (see nextSerial).
std::uint32_t msgidSerial(const DateTime& now);

// The serial in lower-case hex without leading zeros, as the MSGID line has it.
std::string serialText(std::uint32_t serial);

// What a report says after its fixed words, so that the boss knows what to
// fix: the Host line as the list has it, the list's name, and the address the
// nodelist gave.
struct WrongHostLine {
  std::string_view hostLine;
  std::string_view listFile;
  std::string_view foundAddress;
};

// Those lines, each CR LF ended and at most kLongestTextLine characters (a
// longer one goes on in the next); bytes a message text cannot carry (NUL,
// CR, the kludge mark) are shown as ".".
std::string wrongHostLineText(const WrongHostLine& wrong);
inline constexpr std::size_t kLongestTextLine = 78;

// "07 Mar 97  14:05:09".
std::string netmailDateTime(const DateTime& now);

// The whole message up to and including the NUL after its text; details
// follow the fixed words. Both addresses must be acceptable to
// splitNetmailAddress.
std::string buildNetmailMessage(std::string_view title, std::string_view receiver, std::string_view sender,
                                const DateTime& now, std::uint32_t serial, std::string_view details);

// The MSGID serial of a stored message the program wrote (its from field is
// the title), found within its first kOwnSerialWithin bytes; nothing for any
// other message.
std::optional<std::uint32_t> ownMessageSerial(std::string_view head, std::string_view title);
inline constexpr std::size_t kOwnSerialWithin = 512;

}  // namespace korvane
