#pragma once

#include <span>

#include "core/program.h"

namespace korvane {

// What each kind does. A text file names its own rescan files and configures
// itself; the others are configured by a file in the mailer's system
// directory.
struct MailerTraits {
  const char* configFile;         // the name in the system directory; "" for a text file
  bool pausesTasks;               // its tasks are frozen while the run converts
  bool reportsByNetmail;          // a netmail report can be written for it
  std::span<const char* const> rescanFiles;  // made in the semaphore directory after a report
  bool asksNodelistPath;          // the setup asks for the nodelist directory (and the sysop)
  const char* helpName;           // how the help screen names it; "" for none
};

const MailerTraits& traitsOf(MailerKind kind);

// After a netmail report: the mailer's rescan flags (its traits' in the
// semaphore directory; a mailer file names its own, which keep what they
// hold) are made, so that the mailer sends the report. A flag that cannot be
// made as a plain file (a link, a FIFO or a second name planted there, a
// refusal: error 75) is said in the log and passed over: the report is
// written, and the conversion goes on. Any other failure (a missing
// directory, a disk error) is RunError.
void raiseRescanFlags(Program& p);

}  // namespace korvane
