#include "mailer/mailer_kind.h"

#include <string>

#include "core/log_file.h"

namespace korvane {

namespace {

// FrontDoor's and its mail manager's rescan files; an InterMail installation
// looks for its own as well.
constexpr const char* kFrontDoorRescan[] = {"FDRESCAN.NOW", "FMRESCAN.NOW"};
constexpr const char* kInterMailRescan[] = {"FDRESCAN.NOW", "FMRESCAN.NOW", "IMRESCAN.NOW"};

constexpr MailerTraits kNone{"FD.SYS", true, false, {}, true, ""};
constexpr MailerTraits kFrontDoor{"setup.fd", true, true, kFrontDoorRescan, false, "FrontDoor"};
constexpr MailerTraits kInterMail{"FD.SYS", true, true, kInterMailRescan, false, "InterMail"};
constexpr MailerTraits kTextFile{"", false, true, {}, false, ""};

}  // namespace

const MailerTraits& traitsOf(MailerKind kind) {
  switch (kind) {
    case MailerKind::FrontDoor: return kFrontDoor;
    case MailerKind::InterMail: return kInterMail;
    case MailerKind::TextFile: return kTextFile;
    case MailerKind::None: break;
  }
  return kNone;
}

namespace {

void raiseFlag(Program& p, const std::string& name, OpenMode mode) {
  try {
    p.platform.files.open(name, mode, Share::DenyNone, Access::Write)->close();
  } catch (const RunError& error) {
    // What stands there is no plain file the run may make (a link, a FIFO,
    // a second name), or the system refuses: said, and passed over. Other
    // failures (a missing directory, a disk error) are the run's.
    if (error.number != kFileAccessError) throw;
    logMarkOrStderr(p, '?', "rescan flag " + name + " not made (error 75)");
  }
}

}  // namespace

void raiseRescanFlags(Program& p) {
  if (p.run.mailer == MailerKind::TextFile) {
    for (const std::string& name : p.mailer.rescanFiles) raiseFlag(p, name, OpenMode::Binary);
    return;
  }
  for (const char* name : traitsOf(p.run.mailer).rescanFiles) {
    raiseFlag(p, p.mailer.semaphorePath + "\\" + name, OpenMode::Output);
  }
}

}  // namespace korvane
