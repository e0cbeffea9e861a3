#pragma once

// A mailer installation described in a text file, for a node without a DOS
// mailer (ifcico or binkd with a Linux tosser): the file KORVANE_MAILER names
// gives what setup.fd gives a FrontDoor installation.
//
//   # comment
//   Netmail    /var/spool/fido/netmail     # required
//   Nodelist   /var/lib/fido/nodelist      # required
//   Address    2:5020/1                    # 1-10 lines, the first is the main one
//   Sysop      Ivan Petrov                 # optional
//   Semaphore  /var/spool/fido/flags       # optional, default: the nodelist directory
//   Rescan     /var/spool/fido/flags/toss.now   # optional, repeatable

#include <string>
#include <string_view>
#include <vector>

#include "core/program.h"

namespace korvane {

// The values of a mailer file. Paths are DOS paths without a trailing
// backslash; the sysop name is code page 437.
struct MailerFile {
  std::string netmailPath;
  std::string nodelistPath;
  std::string semaphorePath;  // the nodelist directory when the file names none
  std::vector<std::string> addresses;  // 1-10, zone:net/node[.point]
  std::string sysopName;               // empty when the file names none
  std::vector<std::string> rescanFiles;
};

// What is wrong with a mailer file, and on which line (counted from 1).
struct MailerFileFault {
  int line;
  std::string what;
};

// The most addresses a node has, and the longest sysop name the
// configuration record holds.
inline constexpr std::size_t kMostAddresses = 10;
inline constexpr std::size_t kLongestSysopName = 30;

// Reads the file's text (UTF-8): keywords case-blind and first on a line, the
// value the rest after blanks up to a "#" or ";" after a blank. A POSIX path
// (starting with "/") becomes its DOS form on a drive of files; a DOS path
// needs its drive and root. Throws MailerFileFault at the first fault.
MailerFile parseMailerFile(std::string_view text, FileSystem& files);

// Whether a mailer file is in force: KORVANE_MAILER set, FD and IM unset.
// Such a node names every directory it uses, so it may start anywhere.
bool mailerFileSelected(Environment& environment);

// When FD and IM are unset and KORVANE_MAILER names a file (a POSIX path,
// relative to the start directory unless absolute): reads it and takes its
// values as the mailer's. A file that cannot be read or is wrong ends the
// program before anything is touched: one line on stderr, exit code 2.
void takeMailerFile(Program& p);

}  // namespace korvane
