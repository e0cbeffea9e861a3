// The systemd example as a sysop installs it: every run starts the unit that
// mails the sysop what the run wrote to stderr or that it failed, as cron
// would, and the sandbox (the file system read-only except
// ReadWritePaths=, no new privileges) still lets the run convert. Without
// systemd here, the sandbox is built as systemd builds it: a mount namespace
// whose mounts are all read-only but the API file systems, with the
// ReadWritePaths= bound writable again, and setpriv --no-new-privs.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/required_tool.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::readFile;
using testing::runProcess;
using testing::TempDirectory;
using testing::writeFile;

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(KORVANE_SOURCE_DIR) / "examples";

// The unit's settings, each key with its values in file order.
std::multimap<std::string, std::string> settingsOf(const fs::path& unit) {
  std::multimap<std::string, std::string> settings;
  std::istringstream lines(readFile(unit));
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t equals = line.find('=');
    if (line.empty() || line[0] == '#' || line[0] == '[' || equals == std::string::npos) continue;
    settings.emplace(line.substr(0, equals), line.substr(equals + 1));
  }
  return settings;
}

std::string only(const std::multimap<std::string, std::string>& settings, const std::string& key) {
  EXPECT_EQ(settings.count(key), 1u) << key;
  const auto found = settings.find(key);
  return found == settings.end() ? "" : found->second;
}

// The drive directory of the service's KORVANE_DRIVES (one drive, C:).
std::string driveOf(const std::multimap<std::string, std::string>& settings) {
  const std::string prefix = "KORVANE_DRIVES=C=";
  const std::string environment = only(settings, "Environment");
  EXPECT_TRUE(environment.starts_with(prefix)) << environment;
  return environment.substr(prefix.size());
}

TEST(SystemdExample, EveryRunIsReportedAndTheRunIsSandboxed) {
  const auto service = settingsOf(kExamples / "korvane.service");
  EXPECT_EQ(only(service, "OnFailure"), "korvane-report@%n.service");
  EXPECT_EQ(only(service, "OnSuccess"), "korvane-report@%n.service");
  EXPECT_EQ(only(service, "StandardOutput"), "null");  // what the journal holds of the run is its stderr
  const auto report = settingsOf(kExamples / "korvane-report@.service");
  EXPECT_TRUE(only(report, "ExecStart").starts_with("/usr/local/bin/korvane-report %i ")) << only(report, "ExecStart");

  EXPECT_EQ(only(service, "ProtectSystem"), "strict");
  EXPECT_EQ(only(service, "NoNewPrivileges"), "yes");
  EXPECT_NE(only(service, "User"), "root");
  // Everything the run writes lies on its drive, and the drive is writable.
  const std::string drive = driveOf(service);
  EXPECT_EQ(only(service, "ReadWritePaths"), drive);
  EXPECT_TRUE(only(service, "WorkingDirectory").starts_with(drive + "/"));
}

// korvane-report after a run, systemctl, journalctl and mail stood in for: a
// run that wrote to stderr or failed is mailed with its lines; a quiet run
// that succeeded is not.
TEST(SystemdExample, TheReportMailsWhatCronWouldMail) {
  struct Case {
    const char* what;
    std::string result;
    std::string written;  // the invocation's lines in the journal
    std::string subject;  // empty: no mail
  };
  const std::vector<Case> cases = {
      {"quiet", "success", "", ""},
      {"a missing list", "success", "Error: R48PNT not available !\n", "korvane.service wrote to stderr on fido1"},
      {"failed", "exit-code", "file-access-error (FDPOINT.PVT)\n", "korvane.service failed (exit-code) on fido1"},
      {"killed quietly", "signal", "", "korvane.service failed (signal) on fido1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDirectory root;
    const fs::path bin = root.path() / "bin";
    fs::create_directories(bin);
    const auto program = [&](const char* name, const std::string& body) {
      writeFile(bin / name, "#!/bin/sh\n" + body);
      fs::permissions(bin / name, fs::perms::owner_all);
    };
    program("systemctl",
            "case \"$*\" in\n"
            "  'show --property=InvocationID --value korvane.service') echo 0123abcd ;;\n"
            "  'show --property=Result --value korvane.service') echo " + c.result + " ;;\n"
            "  'status --full --lines=0 --no-pager korvane.service') echo 'x korvane.service - KORVANE'; exit 3 ;;\n"
            "  *) echo \"systemctl $*\" >&2; exit 1 ;;\n"
            "esac\n");
    writeFile(root.path() / "journal", c.written);
    program("journalctl",
            "[ \"$1\" = --sync ] && exit 0\n"
            "[ \"$*\" = '--quiet --no-pager --output=cat _SYSTEMD_UNIT=korvane.service "
            "_SYSTEMD_INVOCATION_ID=0123abcd' ] || { echo \"journalctl $*\" >&2; exit 1; }\n"
            "cat '" + (root.path() / "journal").string() + "'\n");
    program("hostname", "echo fido1\n");
    program("mail", "printf '%s\\n' \"$*\" > '" + (root.path() / "mail").string() + "'\ncat >> '" +
                        (root.path() / "mail").string() + "'\n");
    const auto run = runProcess({(kExamples / "korvane-report").string(), "korvane.service", "sysop@example.org"},
                                root.path().string(), {{"PATH", bin.string() + ":/usr/bin:/bin"}});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    if (c.subject.empty()) {
      EXPECT_FALSE(fs::exists(root.path() / "mail"));
      continue;
    }
    EXPECT_EQ(readFile(root.path() / "mail"),
              "-s " + c.subject + " sysop@example.org\n" + (c.written.empty() ? "\n" : c.written) +
                  "\nx korvane.service - KORVANE\n");
  }
}

// What systemd itself rates the sandbox: the service exposes next to nothing.
TEST(SystemdExample, SystemdRatesTheSandboxSafe) {
  KORVANE_REQUIRE_TOOL(testing::kSystemdAnalyze);
  TempDirectory units;
  fs::copy(kExamples / "korvane.service", units.path() / "korvane.service");
  const auto run = runProcess({"/usr/bin/systemd-analyze", "security", "--offline=true", "--no-pager", "korvane.service"},
                              units.path().string(), {{"SYSTEMD_COLORS", "0"}}, 120);
  const std::string overall = "Overall exposure level for korvane.service: ";
  const std::size_t at = run.output.find(overall);
  ASSERT_NE(at, std::string::npos) << run.output << run.errors;
  EXPECT_LE(std::stod(run.output.substr(at + overall.size())), 1.0) << run.output;
}

// The example node directory converted in the service's sandbox, its paths
// moved below a temporary directory.
TEST(SystemdExample, TheSandboxedServiceStillConverts) {
  KORVANE_REQUIRE_ROOT();
  KORVANE_REQUIRE_TOOL(testing::kSetpriv);
  const auto service = settingsOf(kExamples / "korvane.service");
  TempDirectory root;
  const auto moved = [&](const std::string& path) { return root.path().string() + path; };
  const std::string drive = moved(driveOf(service));
  const std::string workingDirectory = moved(only(service, "WorkingDirectory"));
  fs::create_directories(workingDirectory);
  fs::copy(kExamples / "node", workingDirectory);
  const fs::path outside = root.path() / "outside";

  // As ProtectSystem=strict: every mount read-only but /proc, /sys and /dev;
  // then each ReadWritePaths= writable again.
  writeFile(root.path() / "sandbox",
            "set -e\n"
            "mount --make-rprivate /\n"
            "mount --rbind / /\n"
            "for target in $(findmnt -rno TARGET | sort -u); do\n"
            "  case $target in /proc*|/sys*|/dev*) continue ;; esac\n"
            "  mount -o remount,bind,ro \"$target\" 2>/dev/null || true\n"
            "done\n"
            "mount --bind \"$1\" \"$1\"\n"
            "mount -o remount,bind,rw \"$1\"\n"
            "shift\n"
            "if touch '" + outside.string() + "' 2>/dev/null; then echo 'no sandbox' >&2; exit 99; fi\n"
            "cd '" + workingDirectory + "'\n"
            "exec setpriv --no-new-privs \"$@\"\n");
  const auto run = runProcess({"/usr/bin/unshare", "-m", "/bin/sh", (root.path() / "sandbox").string(),
                               moved(only(service, "ReadWritePaths")), KORVANE_BINARY, "/C"},
                              "/", {{"KORVANE_DRIVES", "C=" + drive}, {"LANG", "C.UTF-8"}, {"LC_ALL", ""}});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.output, "ready, have fun ....\n");
  EXPECT_NE(readFile(fs::path(workingDirectory) / "FDPOINT.PVT").find("Boss,2:2404/300"), std::string::npos);
  EXPECT_NE(readFile(fs::path(workingDirectory) / "KORVANE.LOG").find("have fun"), std::string::npos);
  EXPECT_FALSE(fs::exists(outside));
}

}  // namespace
}  // namespace korvane
