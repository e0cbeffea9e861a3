#include "mailer/mailer_kind.h"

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

}  // namespace korvane
