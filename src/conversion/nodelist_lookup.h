#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/list_reading.h"
#include "conversion/nodelist_index.h"
#include "core/program.h"

namespace korvane {

struct NetmailRun;

// A rejected host (no net/node address): cancelled when the lookup is off;
// otherwise looked up by its phone in the row's reference nodelist and, when
// found, accepted under the address found there, and its boss told by the
// netmail reports of the run (netmail/netmail_report.h). hostRest is the Host
// line from its address field on, the zone prefix removed; lineNumber its
// number in the list (0: not counted).
void checkRejectedHost(Program& p, std::string_view hostLine, std::string_view hostRest, ListReading& reading,
                       std::shared_ptr<NetmailRun>& netmail, std::int64_t lineNumber);

// The reference nodelist of the row: the given name when it has a point, else
// NAME.999 or the highest NAME.366 ... NAME.001; NAME.001 when none exists
// (its open then fails).
std::string findReferenceNodelist(Program& p, const std::string& referenceNodelist);

// Searches the zone's section of the row's reference nodelist for the lines
// whose phone field is the host's phone: of these, the first whose system name
// is the one the Host line gives instead of its address wins (one sysop's
// coordinator, hub and own lines often share a phone), else the first. Sets
// bossLine, bossAddress, the new segment, skipPoints and lookupHit on a hit.
// A phone without a digit 1-9 is not looked up: the host is cancelled as not
// found.
void lookupBoss(Program& p, std::string_view hostRest, ListReading& reading);

// The phone field of a rejected host (hostRest as for checkRejectedHost);
// error 5 when no comma follows it.
std::string_view rejectedHostPhone(std::string_view hostRest);
// The line of the row's reference nodelist that lookupBoss takes for a
// rejected host, read at the row's first lookup; none when its phone is not
// there or names nobody.
std::optional<NodelistAddress> findRejectedHost(Program& p, std::string_view hostRest, ListReading& reading);
// The host accepted under the address found: bossLine, bossAddress, a new
// segment, its points converted.
void takeFoundBoss(Program& p, const NodelistAddress& found);

// Forgets the row's reference nodelist (its name).
void forgetReferenceNodelist(Program& p);

}  // namespace korvane
