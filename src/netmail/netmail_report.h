#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/program.h"
#include "netmail/netmail_memory.h"

namespace korvane {

// The node's memory of its reports, in the node directory.
inline constexpr char kNetmailMemoryFile[] = "KORVANE.NET";

// A wrong Host line whose boss the lookup found, as the step that found it
// knows it.
struct FoundHostLine {
  std::string_view hostLine;      // as the list has it
  std::string_view listFile;      // the list's name
  std::int64_t line;              // its number in the list; 0 where it was not counted
  File& list;                     // the list, open: its content is its version
  std::string_view foundAddress;  // zone:net/node, the boss line's address
};

// What one run's reports know (the node's memory of earlier reports, the
// netmail directory's numbers), from its first report on: the run holds it,
// empty until then, and hands it to each report.
struct NetmailRun;

// Tells the boss about the wrong Host line: status line on row 19, sender
// chosen from the system's addresses by the boss's zone, and (when a mailer
// is present and reports are on) the netmail message and its log line. A Host
// line already reported for this version of its list gets no second message:
// the log line says when the boss was told.
void reportSegmentError(Program& p, std::shared_ptr<NetmailRun>& netmail, const FoundHostLine& found);

// What a report says after its fixed words, and what the node is to remember
// of it once it is written.
struct ReportContent {
  std::string details;
  std::optional<ReportedHostLine> reported;
  // Where the Host line reported stands, "POINTS24.001:17", for the sysop
  // told that the report will be sent again; empty for another report.
  std::string where;
};

// Writes one report from senderAddress to receiverAddress into the mailer's
// netmail directory, under a temporary name until it is whole, and asks the
// mailer to rescan. Its MSGID serial is above every one the node used before;
// once the message is in place, the node remembers that serial and the
// report. An address the message cannot carry becomes "0:0/0" in the
// caller's variable too. Without a free message number nothing is written
// (false). File failures go to the armed handler; a message that failed
// leaves no file behind.
bool writeNetmailReport(Program& p, std::shared_ptr<NetmailRun>& netmail, std::string& receiverAddress,
                        std::string& senderAddress, const ReportContent& content = {});

}  // namespace korvane
