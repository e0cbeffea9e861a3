// The systemd example as a sysop installs it: a failed run starts the unit
// that mails the sysop, and the sandbox (the file system read-only except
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

TEST(SystemdExample, AFailedRunMailsTheSysopAndTheRunIsSandboxed) {
  const auto service = settingsOf(kExamples / "korvane.service");
  EXPECT_EQ(only(service, "OnFailure"), "korvane-failure@%n.service");
  const auto failure = settingsOf(kExamples / "korvane-failure@.service");
  EXPECT_NE(only(failure, "ExecStart").find("systemctl status"), std::string::npos);
  EXPECT_NE(only(failure, "ExecStart").find("| mail "), std::string::npos);

  EXPECT_EQ(only(service, "ProtectSystem"), "strict");
  EXPECT_EQ(only(service, "NoNewPrivileges"), "yes");
  EXPECT_NE(only(service, "User"), "root");
  // Everything the run writes lies on its drive, and the drive is writable.
  const std::string drive = driveOf(service);
  EXPECT_EQ(only(service, "ReadWritePaths"), drive);
  EXPECT_TRUE(only(service, "WorkingDirectory").starts_with(drive + "/"));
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
