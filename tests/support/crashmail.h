#pragma once

// crashmail, the tosser that sends the netmail reports: a scan of a *.msg
// netmail area that exports its messages into Type-2 packets, and a reader of
// those packets.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/process.h"
#include "support/required_tool.h"
#include "support/test_platform.h"

namespace korvane::testing {

// A Type-2 packet as crashmail writes it: the 58-byte header, then packed
// messages (type 2, six words, the 20-byte date, four NUL-ended texts) up to
// the type word 0.
struct PackedMessage {
  unsigned origNode = 0, destNode = 0, origNet = 0, destNet = 0;
  std::string dateTime, toName, fromName, subject, text;
};

struct Packet {
  unsigned origNode = 0, destNode = 0, origNet = 0, destNet = 0;
  unsigned origZone = 0, destZone = 0, origPoint = 0, destPoint = 0;
  std::vector<PackedMessage> messages;
};

inline Packet decodePacket(const std::string& bytes) {
  std::size_t at = 0;
  const auto word = [&](std::size_t offset) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes.at(offset)) +
                                 256 * static_cast<unsigned char>(bytes.at(offset + 1)));
  };
  const auto text = [&] {
    const auto end = bytes.find('\0', at);
    std::string value = bytes.substr(at, end - at);
    at = end + 1;
    return value;
  };
  Packet packet{word(0), word(2), word(20), word(22), word(46), word(48), word(50), word(52), {}};
  at = 58;
  while (word(at) == 2) {
    PackedMessage message{word(at + 2), word(at + 4), word(at + 6), word(at + 8), {}, {}, {}, {}, {}};
    message.dateTime = bytes.substr(at + 14, 20);
    at += 34;
    message.toName = text();
    message.fromName = text();
    message.subject = text();
    message.text = text();
    packet.messages.push_back(message);
  }
  EXPECT_EQ(word(at), 0u) << "the packet's end";
  return packet;
}

// crashmail, configured in directory (its log, its inbound and outbound
// there) as the node aka with the *.msg netmail area netmailDirectory, scans
// its areas and exports what it finds into packets in directory/out. It may
// change the messages and leave a .busy file. Its exit code is 0 even for a
// message it cannot read: its packet tells.
inline void scanWithCrashmail(const std::filesystem::path& directory, const std::filesystem::path& netmailDirectory,
                              const std::string& aka) {
  for (const char* sub : {"in", "out", "tmp", "pkt"}) std::filesystem::create_directories(directory / sub);
  const std::string d = directory.string();
  writeFile(directory / "crashmail.prefs",
            "SYSOP \"Hans Muster\"\n"
            "LOGFILE \"" + d + "/crashmail.log\"\n"
            "STATSFILE \"" + d + "/stats\"\n"
            "INBOUND \"" + d + "/in\"\n"
            "OUTBOUND \"" + d + "/out\"\n"
            "TEMPDIR \"" + d + "/tmp\"\n"
            "CREATEPKTDIR \"" + d + "/tmp\"\n"
            "PACKETDIR \"" + d + "/pkt\"\n"
            "AKA " + aka + "\n"
            "ROUTE \"*:*/*.*\" \"*:*/*.0\" " + aka + "\n"
            "NETMAIL \"NETMAIL\" " + aka + " MSG \"" + netmailDirectory.string() + "\"\n");
  runProcess({kCrashmail.program, "SETTINGS", d + "/crashmail.prefs", "SCAN"}, d, {});
}

}  // namespace korvane::testing
