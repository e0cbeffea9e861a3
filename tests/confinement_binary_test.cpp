// The built program run as root on a node directory that another user
// (nobody) can write: whatever that user plants there, no file outside the
// node's drive changes, no root-only file is read, and a sysop's own links
// keep working. The planting half runs as nobody through setpriv.

#include <filesystem>
#include <map>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "config/config_record.h"
#include "core/run_end.h"
#include "support/mailer_file.h"
#include "support/node_run.h"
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

constexpr uid_t kNobody = 65534;

const std::string kFourList = "Boss,2:345/6\r\n,1,Four_Point,Town,Op,-Unpublished-,9600,\r\n";

Settings fourDimensionalSettings() {
  Settings settings = testing::oneRowSettings("POINTS4D", "4");
  settings.privateNodelistFile = "FDPOINT.PVT";
  return settings;
}

// Drive C: is fido/; its node/ directory is writable by everyone and sticky
// (so root's own record in it stays root's); outside/ lies beside the drive.
class PlantedNode : public ::testing::Test {
 protected:
  void SetUp() override {
    KORVANE_REQUIRE_ROOT();
    KORVANE_REQUIRE_TOOL(testing::kSetpriv);
    fs::permissions(base.path(), fs::perms(0755));
    fs::create_directories(node);
    fs::permissions(node, fs::perms(01777));
    writeFile(outside / "victim", "untouched");
    writeRecord(fourDimensionalSettings());
  }

  void writeRecord(const Settings& settings) {
    fs::remove(node / "setup0.kr");  // made anew: root's, 0644
    writeFile(node / "setup0.kr", buildConfigRecord(settings));
  }

  // A command run as nobody in the node directory.
  void plant(std::vector<std::string> command) {
    command.insert(command.begin(), {"/usr/bin/env", "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    const auto result = runProcess(command, node.string(), {});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
  }

  testing::ProcessResult run(std::map<std::string, std::string> environment = {}) {
    environment["KORVANE_DRIVES"] = "C=" + drive.string();
    return runProcess({KORVANE_BINARY, "/C"}, node.string(), environment);
  }

  std::string log() const { return readFile(node / "KORVANE.LOG"); }

  TempDirectory base;
  fs::path drive = base.path() / "fido";
  fs::path node = drive / "node";
  fs::path outside = base.path() / "outside";
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Run as root, a record or mailer configuration that someone else could
// change is not used: one line on stderr says which and why, nothing is
// converted, the mailer is not paused and nothing it holds is acted on.
TEST_F(PlantedNode, AConfigurationOthersCouldChangeIsNotUsed) {
  fs::create_directories(drive / "fd");
  writeFile(drive / "fd" / "setup.fd", testing::mailerFile("", "Joe Sysop", ""));
  // Read, it makes its semaphore directory.
  const fs::path fdSys = drive / "im" / "FD.SYS";
  writeFile(fdSys, testing::MailerFileBuilder().home("C:\\NODE").semaphore("\\IMSEMA").bytes());
  const std::map<std::string, std::string> interMail = {{"IM", "C:\\IM"}};
  const std::string fdSysNamed = "C:\\IM\\FD.SYS (" + fdSys.string() + ") is not used by a run as root: ";
  writeFile(node / "POINTS4D.001", kFourList);
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::map<std::string, std::string> environment;
    std::string why;  // empty: the run goes ahead
  };
  const std::string record = (node / "setup0.kr").string();
  const std::string mailerText = (drive / "mailer.txt").string();
  writeFile(mailerText, "Netmail " + (drive / "netmail").string() + "\nNodelist " + node.string() + "\nAddress 2:345/6\n");
  const Case cases[] = {
      {"root's own", [] {}, {}, ""},
      {"written by nobody", [&] { ASSERT_EQ(::chown(record.c_str(), kNobody, kNobody), 0); }, {},
       "setup0.kr (" + record + ") is not used by a run as root: it belongs to nobody, not to root"},
      {"writable by its group", [&] { fs::permissions(record, fs::perms(0664)); }, {},
       "users other than root may write it"},
      {"in a directory nobody may write", [&] { fs::permissions(node, fs::perms(0777)); }, {},
       "users other than root may write its directory"},
      {"below a directory nobody may write", [&] { fs::permissions(drive, fs::perms(0777)); }, {},
       "setup0.kr (" + record + ") is not used by a run as root: users other than root may write the directory " +
           drive.string() + " on its path"},
      {"removed by nobody, root's setup.kr beside it",
       [&] {
         writeFile(node / "setup.kr", buildConfigRecord(fourDimensionalSettings()));
         fs::permissions(node, fs::perms(0777));
         plant({"rm", "setup0.kr"});
       },
       {}, "setup0.kr (" + record + ") is not used by a run as root: users other than root may write its directory"},
      {"root's own link to root's own record",
       [&] {
         fs::rename(record, node / "real.kr");
         fs::create_symlink("real.kr", record);
       },
       {}, ""},
      {"a mailer configuration of nobody",
       [&] { ASSERT_EQ(::chown((drive / "fd" / "setup.fd").c_str(), kNobody, kNobody), 0); },
       {{"FD", "C:\\FD"}}, "C:\\FD\\setup.fd (" + (drive / "fd" / "setup.fd").string() + ") is not used"},
      {"root's own FD.SYS", [] {}, interMail, ""},
      {"an FD.SYS of nobody", [&] { ASSERT_EQ(::chown(fdSys.c_str(), kNobody, kNobody), 0); }, interMail,
       fdSysNamed + "it belongs to nobody, not to root"},
      {"an FD.SYS its group may write", [&] { fs::permissions(fdSys, fs::perms(0664)); }, interMail,
       fdSysNamed + "users other than root may write it"},
      {"an FD.SYS others may write", [&] { fs::permissions(fdSys, fs::perms(0646)); }, interMail,
       fdSysNamed + "users other than root may write it"},
      {"a mailer file of nobody", [&] { ASSERT_EQ(::chown(mailerText.c_str(), kNobody, kNobody), 0); },
       {{"KORVANE_MAILER", mailerText}}, "(" + mailerText + ") is not used"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeRecord(fourDimensionalSettings());
    fs::remove(node / "setup.kr");
    fs::permissions(drive, fs::perms(0755));
    fs::permissions(node, fs::perms(01777));
    ASSERT_EQ(::chown((drive / "fd" / "setup.fd").c_str(), 0, 0), 0);
    ASSERT_EQ(::chown(fdSys.c_str(), 0, 0), 0);
    fs::permissions(fdSys, fs::perms(0644));
    fs::remove(drive / "IMSEMA");
    fs::remove(node / "FDPOINT.PVT");
    c.arrange();
    const auto result = run(c.environment);
    EXPECT_EQ(fs::exists(drive / "IMSEMA"), c.why.empty() && c.environment.contains("IM"));
    if (c.why.empty()) {
      EXPECT_EQ(result.exitCode, 0) << result.errors;
      EXPECT_TRUE(fs::exists(node / "FDPOINT.PVT"));
      continue;
    }
    EXPECT_EQ(result.exitCode, kExitUntrustedConfiguration);
    EXPECT_TRUE(result.errors.starts_with("korvane: ")) << result.errors;
    EXPECT_TRUE(contains(result.errors, c.why)) << result.errors;
    EXPECT_TRUE(result.errors.ends_with("; run KORVANE as the user who owns the FidoNet files\n")) << result.errors;
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1);
    EXPECT_FALSE(fs::exists(node / "FDPOINT.PVT"));
    EXPECT_FALSE(fs::exists(node / "fdfreeze.all"));
    EXPECT_FALSE(fs::exists(drive / "fdfreeze.all"));
  }
}

// Record names with a link nobody placed toward a directory outside the
// drive: the log falls back to KORVANE.LOG, the private nodelist is a missing
// path, and nothing outside changes. The log says why.
TEST_F(PlantedNode, ALinkOutOfTheDriveLeadsNowhere) {
  Settings settings = fourDimensionalSettings();
  settings.logFile = "L\\victim";
  settings.privateNodelistFile = "L\\PASSWD";
  settings.pointlistTable[1] = {";touch PWN;", "NODELIST", "2", "4"};
  writeRecord(settings);
  writeFile(outside / "PASSWD", "root:x:0:0");
  plant({"ln", "-s", outside.string(), "L"});
  const auto result = run();
  EXPECT_EQ(result.exitCode, 76) << result.errors;
  EXPECT_EQ(readFile(outside / "victim"), "untouched");
  EXPECT_EQ(readFile(outside / "PASSWD"), "root:x:0:0");
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(outside), {}).size(), 2u);
  EXPECT_TRUE(contains(log(), "  L\\PASSWD taken as missing: link L leads outside the drive\r\n")) << log();
  EXPECT_TRUE(contains(log(), "path not found (L\\PASSWD)")) << log();
}

// The sysop's own links inside the drive, relative or absolute, work as
// before: the private nodelist is written through one.
TEST_F(PlantedNode, TheSysopsOwnLinksInsideTheDriveAreFollowed) {
  fs::create_directories(drive / "mailer");
  fs::create_directory_symlink(drive / "mailer", node / "OUT");
  fs::create_directories(drive / "lists");
  writeFile(drive / "lists" / "POINTS4D.001", kFourList);
  fs::create_symlink("../lists/POINTS4D.001", node / "POINTS4D.002");
  Settings settings = fourDimensionalSettings();
  settings.privateNodelistFile = "OUT\\FD.PVT";  // the record holds 12 characters
  writeRecord(settings);
  const auto result = run();
  ASSERT_EQ(result.exitCode, 0) << result.errors << log();
  EXPECT_TRUE(contains(readFile(drive / "mailer" / "FD.PVT"), ",1,Four_Point,Town,Op,-Unpublished-,9600,"))
      << log();
  EXPECT_TRUE(contains(log(), "including POINTS4D.002")) << log();
}

// A link nobody placed toward a root-only file inside the drive: the list
// counts as missing, the log says why, and not a byte of the file reaches
// the world-readable private nodelist.
TEST_F(PlantedNode, ALinkOfAnotherUserToARootOnlyFileIsNotRead) {
  fs::create_directories(drive / "private");
  writeFile(drive / "private" / "secret", "Boss,2:999/9\r\n,1,SECRET,Town,Op,-Unpublished-,9600,\r\n");
  fs::permissions(drive / "private" / "secret", fs::perms(0600));
  plant({"ln", "-s", "../private/secret", "POINTS4D.999"});
  const auto result = run();
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_FALSE(contains(readFile(node / "FDPOINT.PVT"), "SECRET"));
  EXPECT_TRUE(contains(log(), "  POINTS4D.999 taken as missing: link POINTS4D.999 belongs to nobody, what it "
                              "points at to root\r\n"))
      << log();
  EXPECT_TRUE(contains(log(), "Error: POINTS4D not available !")) << log();
}

// A file the program writes that has a second name elsewhere is refused as a
// link is (error 75); the other name's content stays.
TEST_F(PlantedNode, NothingIsWrittenThroughAHardLink) {
  struct Case {
    const char* name;
    std::string errors;
  };
  const Case cases[] = {
      {"KORVANE.LOG", "korvane: the log file KORVANE.LOG cannot be opened in the current directory (error 75)\n"},
      {"fdfreeze.all", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(outside / "victim", "untouched");
    fs::remove(node / "KORVANE.LOG");
    fs::create_hard_link(outside / "victim", node / c.name);
    const auto result = run();
    EXPECT_EQ(result.exitCode, 75) << result.errors;
    if (!c.errors.empty()) {
      EXPECT_EQ(result.errors, c.errors);
    }
    EXPECT_EQ(readFile(outside / "victim"), "untouched");
    fs::remove(node / c.name);
  }
  EXPECT_TRUE(contains(log(), "file-access-error (")) << log();
}

// The replaced private nodelist keeps its permissions and group; a new one
// gets 0644 less the umask.
TEST_F(PlantedNode, ThePrivateNodelistKeepsItsModeAndGroup) {
  writeFile(node / "POINTS4D.001", kFourList);
  const auto result = run();
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  struct stat status;
  ASSERT_EQ(::stat((node / "FDPOINT.PVT").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u & ~0022u);

  fs::permissions(node / "FDPOINT.PVT", fs::perms(0640));
  ASSERT_EQ(::chown((node / "FDPOINT.PVT").c_str(), 0, kNobody), 0);
  ASSERT_EQ(run().exitCode, 0);
  ASSERT_EQ(::stat((node / "FDPOINT.PVT").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(status.st_gid, kNobody);
  EXPECT_TRUE(contains(readFile(node / "FDPOINT.PVT"), ",1,Four_Point"));
}

// A private nodelist nobody planted in the sticky node directory (root's
// directory) is replaced as root's own, with the default mode: its owner and
// mode are not taken over, so nobody does not own the mailer's new nodelist.
// The log says so, and stderr, read from cron, too.
TEST_F(PlantedNode, APlantedPrivateNodelistGivesItsOwnerToNothing) {
  writeFile(node / "POINTS4D.001", kFourList);
  plant({"sh", "-c", "echo planted > FDPOINT.PVT && chmod 666 FDPOINT.PVT"});
  const auto result = run();
  ASSERT_EQ(result.exitCode, 0) << result.errors << log();
  struct stat status;
  ASSERT_EQ(::stat((node / "FDPOINT.PVT").c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 0u);
  EXPECT_EQ(status.st_gid, 0u);
  EXPECT_EQ(status.st_mode & 07777, 0644u & ~0022u);
  EXPECT_TRUE(contains(readFile(node / "FDPOINT.PVT"), ",1,Four_Point"));
  const std::string line = "private nodelist FDPOINT.PVT belonged to nobody: replaced as root's own, with the default mode";
  EXPECT_TRUE(contains(log(), "  " + line + "\r\n")) << log();
  EXPECT_EQ(result.errors, "korvane: " + line + "\n");
}

// The temporary name of the private nodelist, planted by nobody in another
// case in the sticky node directory: the run creates its own file under the
// exact name (the planted one removed), so that what it moves into place is
// root's and nothing nobody could still write to.
TEST_F(PlantedNode, APlantedCaseVariantOfTheTemporaryNameIsNotWritten) {
  writeFile(node / "POINTS4D.001", kFourList);
  plant({"sh", "-c", "echo planted > fdpoint.\\$\\$\\$"});
  ASSERT_TRUE(fs::exists(node / "fdpoint.$$$"));
  const auto result = run();
  ASSERT_EQ(result.exitCode, 0) << result.errors << log();
  EXPECT_FALSE(fs::exists(node / "fdpoint.$$$"));
  struct stat status;
  ASSERT_EQ(::stat((node / "FDPOINT.PVT").c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 0u);
  EXPECT_EQ(status.st_mode & 07777, 0644u & ~0022u);
  EXPECT_FALSE(contains(readFile(node / "FDPOINT.PVT"), "planted"));
}

// A name the run creates or deletes, planted as a dangling link, is taken
// for the link itself: it is deleted, never followed, and nothing is made
// where it points.
TEST_F(PlantedNode, APlantedDanglingLinkIsNeitherFollowedNorMadeAnew) {
  writeFile(node / "POINTS4D.001", kFourList);
  plant({"ln", "-s", (outside / "made").string(), "FDPOINT.$$$"});
  const auto result = run();
  EXPECT_EQ(result.exitCode, 0) << result.errors << log();
  EXPECT_FALSE(fs::exists(outside / "made"));
  EXPECT_FALSE(fs::is_symlink(node / "FDPOINT.$$$"));
  EXPECT_TRUE(contains(readFile(node / "FDPOINT.PVT"), ",1,Four_Point"));
}

}  // namespace
}  // namespace korvane
