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

}  // namespace korvane
