#include "platform/files/posix_file_system.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files/drive_walk.h"
#include "platform/files/posix_directory.h"
#include "platform/run_error.h"
#include "support/required_tool.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::readFile;
using testing::TempDirectory;
using testing::writeFile;
namespace fs = std::filesystem;

// Drive C: holds Fido/ (the start directory), drive D: holds Mail/.
class PosixFileSystemTest : public ::testing::Test {
 protected:
  PosixFileSystemTest() {
    writeFile(c.path() / "Fido/setup.fd", "");
    writeFile(c.path() / "Fido/NodeList/POINTS24.123", "");
    writeFile(c.path() / "Fido/readme.txt", "");
    writeFile(c.path() / "Fido/README.TXT", "");
    fs::create_directories(d.path() / "Mail");
  }

  std::string onC(const std::string& relative) const { return (c.path() / relative).string(); }
  std::string onD(const std::string& relative) const { return (d.path() / relative).string(); }

  TempDirectory c;
  TempDirectory d;
  PosixFileSystem files{{{'C', c.path().string()}, {'D', d.path().string()}}, onC("Fido")};
};

TEST_F(PosixFileSystemTest, ResolvesDosNamesComponentByComponent) {
  writeFile(onC("Fido/Linux./name "), "");
  struct Case {
    const char* dosPath;
    std::string posix;
  };
  const Case cases[] = {
      {"setup.fd", onC("Fido/setup.fd")},
      {"SETUP.FD", onC("Fido/setup.fd")},
      {"nodelist\\points24.123", onC("Fido/NodeList/POINTS24.123")},
      {"c:/FIDO/NODELIST/Points24.123", onC("Fido/NodeList/POINTS24.123")},
      {"\\fido\\..\\FIDO\\.\\setup.fd", onC("Fido/setup.fd")},
      {"..\\..\\..\\fido\\setup.fd", onC("Fido/setup.fd")},  // never above the drive's root
      {"FDPOINT.PVT", onC("Fido/FDPOINT.PVT")},               // not found: the case given
      {"nodelist\\imsleep.now", onC("Fido/NodeList/imsleep.now")},
      {"NewDir\\x.Y", onC("Fido/NewDir/x.Y")},
      {"README.TXT", onC("Fido/README.TXT")},  // the exact-case entry wins
      {"readme.txt", onC("Fido/readme.txt")},
      {"Readme.Txt", onC("Fido/README.TXT")},  // else the first in byte order
      {"C:", onC("Fido")},
      {"C:\\", c.path().string()},
      {"D:mail\\1.MSG", onD("Mail/1.MSG")},  // drive D: starts at its root
      {"d:\\MAIL", onD("Mail")},
      // DOS drops a trailing point and trailing blanks of a name and of its base.
      {"nodelist.\\points24.123 ", onC("Fido/NodeList/POINTS24.123")},
      {"setup .fd", onC("Fido/setup.fd")},
      {"FDPOINT.PVT  ", onC("Fido/FDPOINT.PVT")},
      {"Semaphore.", onC("Fido/Semaphore")},
      {"..\\Fido.\\.\\setup.fd", onC("Fido/setup.fd")},
      {"linux.\\NAME ", onC("Fido/Linux./name ")},  // a POSIX name spelt so is found as it is
  };
  for (const Case& k : cases) EXPECT_EQ(files.posixPath(k.dosPath), k.posix) << k.dosPath;
}

// What a message about a missing name adds: where the name was looked for on
// the host, or that no drive holds it.
TEST_F(PosixFileSystemTest, TellsWhereANameLiesOnTheHost) {
  const std::string map = "(C=" + c.path().string() + ";D=" + d.path().string() + ")";
  const std::string outside = (c.path().parent_path() / "elsewhere").string();
  struct Case {
    std::string name;
    std::string where;
  };
  const Case cases[] = {
      {"C:\\FIDO\\NODELIST", "C:\\FIDO\\NODELIST is " + onC("Fido/NodeList")},
      // The directory found, the missing leaf where it was looked for.
      {"C:\\FIDO\\NODELIST\\NODELIST.001", "C:\\FIDO\\NODELIST\\NODELIST.001 is " + onC("Fido/NodeList/NODELIST.001")},
      {"C:\\NONE\\X.LST", "C:\\NONE\\X.LST is " + onC("NONE/X.LST")},
      // Relative names from the current directory of their drive.
      {"NODELIST\\NL.001", "NODELIST\\NL.001 is " + onC("Fido/NodeList/NL.001")},
      {"d:new", "d:new is " + onD("new")},
      {"Q:\\NL", "drive Q: is not in KORVANE_DRIVES " + map},
      {"q:nl", "drive Q: is not in KORVANE_DRIVES " + map},
      {outside, outside + " lies on no drive of KORVANE_DRIVES " + map},
      {"", ""},
  };
  for (const Case& k : cases) EXPECT_EQ(files.whereOnHost(k.name), k.where) << k.name;
  // A drive's own relative name follows its current directory.
  files.changeDrive("D:");
  EXPECT_EQ(files.whereOnHost("MAIL\\1.MSG"), "MAIL\\1.MSG is " + onD("Mail/1.MSG"));
}

TEST_F(PosixFileSystemTest, KeepsACurrentDirectoryPerDrive) {
  EXPECT_EQ(files.currentDirectory(), "C:\\Fido");
  files.changeDirectory("d:\\mail");
  EXPECT_EQ(files.currentDirectory(), "C:\\Fido");  // CHDIR does not change the drive
  EXPECT_EQ(files.posixPath("D:x"), onD("Mail/x"));
  files.changeDrive("d");
  EXPECT_EQ(files.currentDirectory(), "D:\\Mail");
  EXPECT_EQ(files.posixPath("x"), onD("Mail/x"));
  EXPECT_EQ(files.posixPath("C:setup.fd"), onC("Fido/setup.fd"));
  files.changeDirectory("C:NODELIST");
  files.changeDrive("NODELIST");  // no drive given: not drive N:
  EXPECT_EQ(files.currentDirectory(), "D:\\Mail");
  files.changeDrive("c:\\anything");
  EXPECT_EQ(files.currentDirectory(), "C:\\Fido\\NodeList");
  files.changeDirectory("\\");
  EXPECT_EQ(files.currentDirectory(), "C:\\");
}

TEST_F(PosixFileSystemTest, FailuresCarryTheLogsErrorNumbers) {
  struct Case {
    const char* what;
    std::function<void()> operation;
    int number;
  };
  const Case cases[] = {
      {"unmapped drive", [&] { files.posixPath("E:\\x"); }, 68},
      {"change to unmapped drive", [&] { files.changeDrive("Q:"); }, 68},
      {"missing file", [&] { files.open("missing.txt", OpenMode::Input, Share::DenyNone); }, 53},
      {"missing directory", [&] { files.open("nodir\\x", OpenMode::Output, Share::DenyNone); }, 76},
      {"file used as directory", [&] { files.open("setup.fd\\x", OpenMode::Input, Share::DenyNone); }, 76},
      {"wildcard open", [&] { files.open("*.fd", OpenMode::Input, Share::DenyNone); }, 64},
      {"wildcard delete", [&] { files.removeFile("setup.f?"); }, 64},
      {"no name opened", [&] { files.open("", OpenMode::Output, Share::DenyNone); }, 64},
      {"no name deleted", [&] { files.removeFile(""); }, 64},
      {"directory opened", [&] { files.open("NODELIST", OpenMode::Input, Share::DenyNone); }, 75},
      {"directory truncated", [&] { files.open("nodelist", OpenMode::Output, Share::DenyNone); }, 75},
      {"cd to missing", [&] { files.changeDirectory("nosuch"); }, 76},
      {"cd to file", [&] { files.changeDirectory("setup.fd"); }, 76},
      {"mkdir existing", [&] { files.createDirectory("nodeLIST"); }, 75},
      {"mkdir over file", [&] { files.createDirectory("SETUP.FD"); }, 75},
      {"mkdir without parent", [&] { files.createDirectory("a\\b"); }, 76},
      {"delete missing", [&] { files.removeFile("missing.txt"); }, 53},
      {"delete in missing directory", [&] { files.removeFile("nodir\\x"); }, 76},
      {"delete directory", [&] { files.removeFile("NodeList"); }, 75},
      {"POSIX path off every drive", [&] { files.dosPathOf("/"); }, 76},
  };
  for (const Case& k : cases) EXPECT_EQ(testing::runErrorOf(k.operation), k.number) << k.what;
}

TEST_F(PosixFileSystemTest, ExistenceCreationAndDeletion) {
  EXPECT_TRUE(files.fileExists("C:\\FIDO\\SETUP.FD"));
  EXPECT_FALSE(files.fileExists("nodelist"));  // a directory is not a file
  EXPECT_FALSE(files.fileExists("nodir\\setup.fd"));
  files.createDirectory("Semaphore");
  EXPECT_TRUE(fs::is_directory(onC("Fido/Semaphore")));
  files.removeFile("nodelist\\POINTS24.123");
  EXPECT_FALSE(fs::exists(onC("Fido/NodeList/POINTS24.123")));
}

// With no descriptor left, a search or an existence test cannot look: it
// fails with error 67 instead of answering "nothing there". The limit is
// lowered to the lowest free descriptor, so that no open succeeds.
TEST_F(PosixFileSystemTest, NoDescriptorLeftIsAFailureNotAMissingFile) {
  struct Case {
    const char* what;
    std::function<void()> look;
  };
  const Case cases[] = {
      {"dated names", [&] { files.findAll("NodeList\\POINTS24.???"); }},
      {"first match", [&] { files.findFirst("NodeList\\*.123"); }},
      {"a named file", [&] { files.fileExists("NodeList\\POINTS24.123"); }},
      {"a name spelt otherwise", [&] { files.fileExists("points24.123"); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    k.look();  // looks fine while there are descriptors
    const int lowestFree = ::dup(0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    struct rlimit limit;
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    struct rlimit lowered = limit;
    lowered.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    const int number = testing::runErrorOf(k.look);
    ::setrlimit(RLIMIT_NOFILE, &limit);
    EXPECT_EQ(number, kTooManyFiles);
  }
}

TEST_F(PosixFileSystemTest, TranslatesPosixPathsThroughTheDrives) {
  EXPECT_EQ(files.dosPathOf(onC("Fido/NodeList")), "C:\\Fido\\NodeList");
  EXPECT_EQ(files.dosPathOf(onC("Fido/NodeList/")), "C:\\Fido\\NodeList");
  EXPECT_EQ(files.dosPathOf(c.path().string()), "C:\\");
  EXPECT_EQ(files.dosPathOf(onD("Mail")), "D:\\Mail");
  // The drive with the longest directory wins.
  PosixFileSystem nested({{'C', c.path().string()}, {'E', onC("Fido")}}, onC("Fido/NodeList"));
  EXPECT_EQ(nested.currentDirectory(), "E:\\NodeList");
  EXPECT_EQ(nested.dosPathOf(onC("Fido/x")), "E:\\x");
  EXPECT_EQ(nested.dosPathOf(onC("Other")), "C:\\Other");
}

TEST_F(PosixFileSystemTest, StartDirectoryMustLieOnADrive) {
  EXPECT_THROW(PosixFileSystem({{'D', onD("Mail")}}, onC("Fido")), std::invalid_argument);
  // A drive given through a link still holds the directory getcwd reports.
  fs::create_directory_symlink(c.path(), d.path() / "link");
  PosixFileSystem linked({{'C', onD("link")}}, onC("Fido/NodeList"));
  EXPECT_EQ(linked.currentDirectory(), "C:\\Fido\\NodeList");
  EXPECT_EQ(linked.posixPath("points24.123"), onD("link/Fido/NodeList/POINTS24.123"));
}

TEST_F(PosixFileSystemTest, FindFirstReturnsTheListedName) {
  writeFile(onC("Fido/sem/FMALIVE.12"), "");
  writeFile(onC("Fido/sem/fmalive.2"), "");
  writeFile(onC("Fido/sem/Other.txt"), "");
  writeFile(onC("Fido/sem/fdalive"), "");
  fs::create_directories(onC("Fido/sem/imalive.1"));
  EXPECT_EQ(files.findFirst("sem\\fmalive.*"), "FMALIVE.12");  // of two, the first in byte order
  EXPECT_EQ(files.findFirst("C:\\FIDO\\SEM\\*.TXT"), "Other.txt");
  EXPECT_EQ(files.findFirst("sem\\fdalive.*"), "fdalive");
  EXPECT_EQ(files.findFirst("sem\\other.txt"), "Other.txt");
  EXPECT_EQ(files.findFirst("sem\\imalive.*"), "");  // directories are not found
  EXPECT_EQ(files.findFirst("nodir\\*.*"), "");
  EXPECT_EQ(files.findFirst("sem\\"), "");
  EXPECT_EQ(files.findAll("sem\\fmalive.*"), (std::vector<std::string>{"FMALIVE.12", "fmalive.2"}));
  EXPECT_EQ(files.findAll("sem\\imalive.*"), std::vector<std::string>{});
  EXPECT_EQ(files.findAll("nodir\\*.*"), std::vector<std::string>{});
}

// A drive holds its directory and what lies below it, not a sibling whose
// name begins the same: C=.../fido does not hold .../fido2.
TEST(DriveMapping, ADriveHoldsOnlyItsOwnDirectory) {
  TempDirectory root;
  fs::create_directories(root.path() / "fido" / "nodes");
  fs::create_directories(root.path() / "fido2");
  const DriveMap drives = {{'C', (root.path() / "fido").string()}};
  EXPECT_THROW(PosixFileSystem(drives, (root.path() / "fido2").string()), std::invalid_argument);
  PosixFileSystem files(drives, (root.path() / "fido" / "nodes").string());
  EXPECT_EQ(files.currentDirectory(), "C:\\nodes");
  EXPECT_EQ(files.dosPathOf((root.path() / "fido").string()), "C:\\");
  EXPECT_EQ(testing::runErrorOf([&] { files.dosPathOf((root.path() / "fido2" / "x").string()); }), 76);
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

// The private nodelist is moved into place by a rename: the target is
// replaced in one step (its listed name kept), never while another open
// holds it.
TEST_F(PosixFileSystemTest, ANewFileIsMovedOverAnotherInOneStep) {
  writeFile(onC("Fido/fdpoint.pvt"), "old");
  const std::unique_ptr<NewFile> created = files.createFile("FDPOINT.$$$");
  EXPECT_EQ(created->name(), "FDPOINT.$$$");
  created->open(OpenMode::Append, Share::DenyWrite)->write("new");
  {
    auto mailer = files.open("FDPOINT.PVT", OpenMode::Input, Share::DenyWrite);
    EXPECT_EQ(testing::runErrorOf([&] { created->moveOver("FDPOINT.PVT"); }), 70);
  }
  EXPECT_EQ(readFile(onC("Fido/fdpoint.pvt")), "old");
  created->moveOver("FDPOINT.PVT");
  EXPECT_EQ(readFile(onC("Fido/fdpoint.pvt")), "new");
  EXPECT_FALSE(fs::exists(onC("Fido/FDPOINT.$$$")));
  EXPECT_FALSE(fs::exists(onC("Fido/FDPOINT.PVT")));  // no second file beside the listed one
  EXPECT_EQ(testing::runErrorOf([&] { files.createFile("NONE\\A.$$$"); }), 76);
  EXPECT_EQ(testing::runErrorOf([&] { files.createFile("X.$$$")->moveOver("NodeList"); }), 75);
}

// A new file is the run's own: whatever stands under its name or a case
// variant of it is removed first (a link itself, never what it points at),
// and where an entry cannot be removed, the next free name is taken.
TEST_F(PosixFileSystemTest, ANewFileIsCreatedExclusivelyUnderItsExactName) {
  writeFile(onD("victim"), "untouched");
  struct Case {
    const char* what;
    std::function<void()> plant;
    const char* name;  // the name taken; nullptr: none (error 75)
  };
  const Case cases[] = {
      {"a file left behind", [&] { writeFile(onC("Fido/FDPOINT.$$$"), "stale"); }, "FDPOINT.$$$"},
      {"a case variant", [&] { writeFile(onC("Fido/fdpoint.$$$"), "planted"); }, "FDPOINT.$$$"},
      {"a link to a file outside", [&] { fs::create_symlink(onD("victim"), onC("Fido/FDPOINT.$$$")); }, "FDPOINT.$$$"},
      {"a dangling link", [&] { fs::create_symlink(onD("made"), onC("Fido/Fdpoint.$$$")); }, "FDPOINT.$$$"},
      {"a directory", [&] { fs::create_directory(onC("Fido/fdpoint.$$$")); }, "FDPOINT.$$0"},
      {"directories of every name",
       [&] {
         fs::create_directory(onC("Fido/FDPOINT.$$$"));
         for (char digit = '0'; digit <= '9'; ++digit) fs::create_directory(onC(std::string("Fido/FDPOINT.$$") + digit));
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.plant();
    try {
      const std::unique_ptr<NewFile> created = files.createFile("FDPOINT.$$$");
      ASSERT_NE(c.name, nullptr);
      EXPECT_EQ(created->name(), c.name);
      created->open(OpenMode::Output, Share::DenyWrite)->write("new");
      EXPECT_EQ(readFile(onC(std::string("Fido/") + c.name)), "new");
      struct stat status;
      ASSERT_EQ(::lstat(onC(std::string("Fido/") + c.name).c_str(), &status), 0);
      EXPECT_EQ(status.st_mode & 0777, 0600u);  // nobody else opens it while it is written
      created->remove();
    } catch (const RunError& error) {
      EXPECT_EQ(c.name, nullptr);
      EXPECT_EQ(error.number, 75);
    }
    const Descriptor fido{::open(onC("Fido").c_str(), O_PATH | O_CLOEXEC)};
    for (const DirectoryEntry& entry : listDirectory(fido.fd(), "FIDO")) {
      if (entry.name.starts_with("FDPOINT") || entry.name.starts_with("fdpoint") || entry.name.starts_with("Fdpoint")) {
        EXPECT_TRUE(entry.isDirectory) << entry.name;
        fs::remove(onC("Fido/" + entry.name));
      }
    }
    EXPECT_EQ(readFile(onD("victim")), "untouched");
    EXPECT_FALSE(fs::exists(onD("made")));
  }
}

// Once created, the file is opened, moved and removed only while its name is
// still that very file: another file put there (a hard link to a file
// elsewhere, say) is neither written nor moved nor given the owner and mode
// of the private nodelist; a file that is gone is error 53. The old file
// stays either way.
TEST_F(PosixFileSystemTest, ANewFileIsUsedOnlyWhileItsNameIsIt) {
  writeFile(onD("victim"), "untouched");
  fs::permissions(onD("victim"), fs::perms(0600));
  writeFile(onC("Fido/FDPOINT.PVT"), "old");
  fs::permissions(onC("Fido/FDPOINT.PVT"), fs::perms(0644));
  const std::pair<const char*, int> cases[] = {{"a hard link", 75}, {"gone", 53}};
  for (const auto& [what, number] : cases) {
    SCOPED_TRACE(what);
    const std::unique_ptr<NewFile> created = files.createFile("FDPOINT.$$$");
    fs::remove(onC("Fido/FDPOINT.$$$"));
    if (number == 75) fs::create_hard_link(onD("victim"), onC("Fido/FDPOINT.$$$"));
    EXPECT_EQ(testing::runErrorOf([&] { created->open(OpenMode::Append, Share::DenyWrite); }), number);
    EXPECT_EQ(testing::runErrorOf([&] { created->moveOver("FDPOINT.PVT"); }), number);
    created->remove();
    EXPECT_EQ(fs::exists(onC("Fido/FDPOINT.$$$")), number == 75);
    fs::remove(onC("Fido/FDPOINT.$$$"));
    EXPECT_EQ(readFile(onC("Fido/FDPOINT.PVT")), "old");
    EXPECT_EQ(readFile(onD("victim")), "untouched");
    EXPECT_EQ(fs::status(onD("victim")).permissions(), fs::perms(0600));
  }
}

// A rename to a new name never replaces what has that name, a link or a
// directory too; the name is the one given, not a case variant found.
TEST_F(PosixFileSystemTest, AMoveToANewNameReplacesNothing) {
  writeFile(onC("Fido/net/2.msg"), "theirs");
  fs::create_symlink("nowhere", onC("Fido/net/3.msg"));
  fs::create_directories(onC("Fido/net/4.msg"));
  const std::unique_ptr<NewFile> mine = files.createFile("NET\\2.$$$");
  mine->open(OpenMode::Output, Share::DenyWrite)->write("mine");
  for (const char* taken : {"NET\\2.msg", "NET\\3.msg", "NET\\4.msg"}) {
    EXPECT_FALSE(mine->moveToNewName(taken)) << taken;
  }
  EXPECT_EQ(readFile(onC("Fido/net/2.msg")), "theirs");
  EXPECT_EQ(fs::read_symlink(onC("Fido/net/3.msg")), "nowhere");
  EXPECT_TRUE(mine->moveToNewName("NET\\5.msg"));
  EXPECT_EQ(readFile(onC("Fido/net/5.msg")), "mine");
  const std::unique_ptr<NewFile> too = files.createFile("NET\\6.$$$");
  too->open(OpenMode::Output, Share::DenyWrite)->write("mine too");
  EXPECT_TRUE(too->moveToNewName("NET\\2.MSG"));
  EXPECT_EQ(readFile(onC("Fido/net/2.MSG")), "mine too");
  EXPECT_EQ(readFile(onC("Fido/net/2.msg")), "theirs");
  const std::unique_ptr<NewFile> gone = files.createFile("NET\\7.$$$");
  fs::remove(onC("Fido/net/7.$$$"));
  EXPECT_EQ(testing::runErrorOf([&] { gone->moveToNewName("NET\\7.msg"); }), 53);
  EXPECT_EQ(testing::runErrorOf([&] { files.createFile("NET\\8.$$$")->moveToNewName("NONE\\6.msg"); }), 76);
  EXPECT_FALSE(fs::exists(onC("Fido/net/2.$$$")));
}

// A listing names every entry as the directory has it, with its age.
TEST_F(PosixFileSystemTest, ListEntriesNamesEveryEntryWithItsAge) {
  writeFile(onC("Fido/net/2.MSG"), "");
  writeFile(onC("Fido/net/old.$$$"), "");
  // A second more: the listing reads the time from the system's coarse clock,
  // which may still be in the second before this one's.
  fs::last_write_time(onC("Fido/net/old.$$$"),
                      fs::file_time_type::clock::now() - std::chrono::hours(25) - std::chrono::seconds(1));
  fs::create_symlink("nowhere", onC("Fido/net/3.msg"));
  fs::create_directories(onC("Fido/net/4.msg"));
  std::map<std::string, std::int64_t> ages;
  for (const ListedEntry& entry : files.listEntries("C:\\FIDO\\NET")) ages[entry.name] = entry.ageSeconds;
  ASSERT_EQ(ages.size(), 4u);
  EXPECT_LT(ages.at("2.MSG"), 60);
  EXPECT_GE(ages.at("old.$$$"), 25 * 3600);
  EXPECT_LT(ages.at("old.$$$"), 25 * 3600 + 60);
  EXPECT_TRUE(ages.count("3.msg") && ages.count("4.msg"));
  EXPECT_TRUE(files.listEntries("C:\\FIDO\\NONE").empty());
}

// The heads of a directory's files are read as a read-only open reads them,
// each by its own name in the one walked directory: a link, a directory or a
// FIFO is passed over (the FIFO without waiting), and so are a file of two
// names root may not read and a name that is a path.
TEST_F(PosixFileSystemTest, ReadHeadsReadsOnlyTheDirectorysOwnFiles) {
  writeFile(onC("Fido/net/1.msg"), "abcdef");
  writeFile(onC("Fido/net/2.msg"), "abc");
  writeFile(onC("Fido/net/secret"), "root's own");
  fs::permissions(onC("Fido/net/secret"), fs::perms(0600));
  fs::create_hard_link(onC("Fido/net/secret"), onC("Fido/net/linked.msg"));
  fs::create_symlink("1.msg", onC("Fido/net/3.msg"));
  fs::create_directories(onC("Fido/net/4.msg"));
  ASSERT_EQ(::mkfifo(onC("Fido/net/5.msg").c_str(), 0666), 0);
  writeFile(onC("Fido/net/4.msg/7.msg"), "in a directory below");
  std::map<std::string, std::string> heads;
  const auto read = [&](const std::string& name, std::string_view head) { heads[name] = head; };
  files.readHeads("C:\\FIDO\\NET", {"2.msg", "1.msg", "3.msg", "4.msg", "5.msg", "6.msg", "linked.msg", "4.msg/7.msg"}, 4, read);
  std::map<std::string, std::string> expected{{"1.msg", "abcd"}, {"2.msg", "abc"}};
  if (::geteuid() != 0) expected["linked.msg"] = "root";
  EXPECT_EQ(heads, expected);
  heads.clear();
  files.readHeads("C:\\FIDO\\NONE", {"1.msg"}, 4, read);
  EXPECT_TRUE(heads.empty());
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

// Every path is walked beneath its drive: a sysop's links inside it work for
// every operation, one leading outside makes a missing path (76), reported
// once, and nothing outside is read, written, created or deleted.
TEST_F(PosixFileSystemTest, PathsStayBeneathTheirDrive) {
  writeFile(onD("secret"), "outside");
  fs::create_directory_symlink("NodeList", onC("Fido/Linked"));
  fs::create_directory_symlink(onC("Fido/NodeList"), onC("Fido/Absolute"));
  fs::create_symlink("NodeList/POINTS24.123", onC("Fido/list.lnk"));
  fs::create_directory_symlink(d.path(), onC("Fido/Away"));
  fs::create_symlink(onD("secret"), onC("Fido/secret.lnk"));
  std::vector<std::string> reported;
  files.reportRefusalsTo([&](const std::string& why) { reported.push_back(why); });

  EXPECT_TRUE(files.fileExists("linked\\points24.123"));
  EXPECT_TRUE(files.fileExists("absolute\\points24.123"));
  EXPECT_TRUE(files.fileExists("list.lnk"));
  files.open("Linked\\new.log", OpenMode::Append, Share::DenyNone)->write("x");
  EXPECT_EQ(readFile(onC("Fido/NodeList/new.log")), "x");
  files.changeDirectory("absolute");
  EXPECT_EQ(files.currentDirectory(), "C:\\Fido\\Absolute");
  EXPECT_EQ(files.findFirst("*.123"), "POINTS24.123");
  files.changeDirectory("\\fido");

  const std::function<void()> refused[] = {
      [&] { files.open("away\\secret", OpenMode::Input, Share::DenyNone); },
      [&] { files.open("away\\secret", OpenMode::Output, Share::DenyNone); },
      [&] { files.open("away\\new", OpenMode::Append, Share::DenyNone); },
      [&] { files.open("secret.lnk", OpenMode::Binary, Share::DenyNone); },
      [&] { files.removeFile("away\\secret"); },
      [&] { files.createFile("away\\new"); },
      [&] { files.createFile("moved.$$$")->moveOver("away\\secret"); },
      [&] { files.createDirectory("away\\made"); },
      [&] { files.lockFile("away\\korvane.lck"); },
      [&] { files.changeDirectory("away"); },
  };
  for (const auto& operation : refused) EXPECT_EQ(testing::runErrorOf(operation), 76);
  EXPECT_FALSE(files.directoryExists("AWAY"));  // reported by the name asked for
  EXPECT_TRUE(files.directoryExists("linked"));
  EXPECT_FALSE(files.fileExists("away\\secret"));
  EXPECT_FALSE(files.fileExists("secret.lnk"));
  EXPECT_EQ(files.findFirst("away\\*.*"), "");
  EXPECT_EQ(files.findFirst("secret.*"), "");  // a link leaving the drive is not listed
  EXPECT_EQ(readFile(onD("secret")), "outside");
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(d.path()), {}).size(), 2u);  // secret and Mail
  const std::string leaves = " taken as missing: link Away leads outside the drive";
  EXPECT_EQ(reported, (std::vector<std::string>{"away\\secret" + leaves, "away\\new" + leaves,
                                                "secret.lnk taken as missing: link secret.lnk leads outside the drive",
                                                "away\\made" + leaves, "away\\korvane.lck" + leaves, "away" + leaves,
                                                "AWAY" + leaves, "away\\" + leaves}));  // each once
}

// Run as root, a directory link of another user leads only into that user's
// own directory: toward root's, every open through it, reading or writing,
// is refused as a missing path (76), the report names the link, and nothing
// is created there.
TEST_F(PosixFileSystemTest, ADirectoryLinkOfAnotherUserLeadsOnlyIntoThatUsersDirectory) {
  KORVANE_REQUIRE_ROOT();
  constexpr uid_t kNobody = 65534;
  struct Open {
    const char* name;
    OpenMode mode;
    Access access;
  };
  const Open opens[] = {
      {"list", OpenMode::Input, Access::Read},          {"created", OpenMode::Output, Access::Write},
      {"appended", OpenMode::Append, Access::Write},
      {"binary", OpenMode::Binary, Access::ReadWrite},
  };
  for (const uid_t directoryOwner : {uid_t{0}, kNobody}) {
    const bool refused = directoryOwner == 0;
    SCOPED_TRACE(refused ? "toward root's directory" : "toward nobody's directory");
    const std::string link = refused ? "ToRoots" : "ToNobodys";
    const std::string target = onC(link + ".dir");
    writeFile(target + "/list", "inside");
    ASSERT_EQ(::chown(target.c_str(), directoryOwner, directoryOwner), 0);
    fs::create_directory_symlink("../" + link + ".dir", onC("Fido/" + link));
    ASSERT_EQ(::lchown(onC("Fido/" + link).c_str(), kNobody, kNobody), 0);
    std::vector<std::string> reported;
    files.reportRefusalsTo([&](const std::string& why) { reported.push_back(why); });
    std::vector<std::string> expected;
    for (const Open& o : opens) {
      const std::string path = link + "\\" + o.name;
      EXPECT_EQ(testing::runErrorOf([&] { files.open(path, o.mode, Share::DenyNone, o.access); }), refused ? 76 : 0)
          << path;
      expected.push_back(path + " taken as missing: link " + link + " belongs to nobody, what it points at to root");
    }
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(target), {}).size(), refused ? 1u : std::size(opens));
    EXPECT_EQ(reported, refused ? expected : std::vector<std::string>{});
  }
}

// A directory the program is told to use exists when the walk can enter it:
// the drive's root too, a file of that name or a missing one not.
TEST_F(PosixFileSystemTest, ADirectoryExistsWhereTheWalkCanEnterIt) {
  const struct {
    const char* dosPath;
    bool exists;
  } cases[] = {
      {"nodelist", true}, {"C:\\FIDO\\NODELIST\\", true}, {"C:\\", true},     {"D:mail", true},
      {"setup.fd", false}, {"none", false},                      {"none\\deeper", false}, {"Q:\\fido", false},
  };
  for (const auto& c : cases) EXPECT_EQ(files.directoryExists(c.dosPath), c.exists) << c.dosPath;
}

// Files the program creates or deletes are tested for as entries: a link
// counts as itself, dangling or not, so that it is neither followed nor made
// anew; files it reads are tested for through their links.
TEST_F(PosixFileSystemTest, EntriesAndFilesAreTestedForApart) {
  fs::create_symlink("nowhere", onC("Fido/FDPOINT.$$$"));
  fs::create_symlink("setup.fd", onC("Fido/setup.lnk"));
  EXPECT_TRUE(files.entryExists("fdpoint.$$$"));
  EXPECT_FALSE(files.fileExists("fdpoint.$$$"));
  EXPECT_TRUE(files.entryExists("setup.lnk"));
  EXPECT_TRUE(files.fileExists("setup.lnk"));
  EXPECT_FALSE(files.entryExists("NodeList"));
  EXPECT_FALSE(files.entryExists("none"));
  files.removeFile("FDPOINT.$$$");
  EXPECT_FALSE(fs::is_symlink(onC("Fido/FDPOINT.$$$")));
  EXPECT_FALSE(fs::exists(onC("Fido/nowhere")));
}

// An entry removed as a semaphore is removed whoever holds it open (the
// sharing rule that keeps removeFile from deleting it does not hold), found
// in any case, a link deleted itself; a name nothing has is no failure, a
// directory of that name is.
TEST_F(PosixFileSystemTest, RemovingAnEntryIgnoresWhoHoldsIt) {
  writeFile(onC("Fido/IMSLEEP.NOW"), "");
  const auto held = files.open("imsleep.now", OpenMode::Binary, Share::DenyReadWrite, Access::Read);
  EXPECT_EQ(testing::runErrorOf([&] { files.removeFile("imsleep.now"); }), 70);
  EXPECT_TRUE(files.removeEntry("imsleep.now"));
  EXPECT_FALSE(fs::exists(onC("Fido/IMSLEEP.NOW")));

  fs::create_symlink("setup.fd", onC("Fido/fdfreeze.all"));
  EXPECT_TRUE(files.removeEntry("FDFREEZE.ALL"));
  EXPECT_FALSE(fs::is_symlink(onC("Fido/fdfreeze.all")));
  EXPECT_TRUE(fs::exists(onC("Fido/setup.fd")));

  EXPECT_FALSE(files.removeEntry("imsleep.now"));
  EXPECT_FALSE(files.removeEntry("NOPE\\imsleep.now"));
  const RunError directory = testing::runFailureOf([&] { files.removeEntry("nodelist"); });
  EXPECT_EQ(directory.number, 75);
  EXPECT_EQ(directory.file, "nodelist");
  EXPECT_TRUE(fs::is_directory(onC("Fido/NodeList")));
  EXPECT_EQ(testing::runErrorOf([&] { files.removeEntry("*.now"); }), 64);
}

// The replacing file takes the permissions, owner and group of the replaced
// one, without its setuid, setgid and sticky bits; without one it gets 0644
// less the umask. (Run as root, the replaced file here is the directory
// owner's, whose file may pass its owner on.)
TEST_F(PosixFileSystemTest, AMovedFileKeepsTheReplacedFilesModeAndOwner) {
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(onC("Fido").c_str(), 65534, 65534), 0);
  }
  struct Case {
    mode_t replaced;
    mode_t kept;
  };
  struct stat status;
  for (const Case& c : {Case{0640, 0640}, Case{07754, 0754}}) {
    SCOPED_TRACE(c.replaced);
    writeFile(onC("Fido/FDPOINT.PVT"), "old");
    if (root) {
      ASSERT_EQ(::chown(onC("Fido/FDPOINT.PVT").c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(onC("Fido/FDPOINT.PVT").c_str(), c.replaced), 0);  // after chown, which clears setuid
    files.createFile("FDPOINT.$$$")->moveOver("FDPOINT.PVT");
    ASSERT_EQ(::stat(onC("Fido/FDPOINT.PVT").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.kept);
    if (root) {
      EXPECT_EQ(status.st_uid, 65534u);
      EXPECT_EQ(status.st_gid, 65534u);
    }
  }

  const mode_t mask = ::umask(027);
  files.createFile("FDPOINT.$$$")->moveOver("NEW.PVT");
  ::umask(mask);
  ASSERT_EQ(::stat(onC("Fido/NEW.PVT").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// A directory the user may not search is no missing one where the answer
// matters: a search for a list, the existence of a named list and the
// deletion of a semaphore in it are error 75, naming what was asked for. The
// same calls in a directory the user may search answer as usual. Run as
// nobody in a child process (root may search any directory).
TEST_F(PosixFileSystemTest, ADirectoryThatMayNotBeSearchedIsARefusalNotAnAbsence) {
  KORVANE_REQUIRE_ROOT();
  for (const char* directory : {"Closed", "Open"}) {
    writeFile(onC(std::string("Fido/") + directory + "/imsleep.now"), "");
    writeFile(onC(std::string("Fido/") + directory + "/POINTS.001"), "");
  }
  writeFile(onC("Fido/Closed/Sem/imsleep.now"), "");  // the walk to its directory is refused
  fs::permissions(c.path(), fs::perms(0755));
  fs::permissions(onC("Fido/Closed"), fs::perms(0700));
  fs::permissions(onC("Fido/Open"), fs::perms(0777));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(100);
    int failed = 0;
    const auto expect = [&](bool holds, int bit) { failed |= holds ? 0 : bit; };
    expect(testing::runFailureOf([&] { files.removeEntry("Closed\\imsleep.now"); }).file == "Closed\\imsleep.now", 1);
    expect(testing::runErrorOf([&] { files.removeEntry("Closed\\imsleep.now"); }) == 75, 2);
    expect(testing::runErrorOf([&] { files.findAll("Closed\\POINTS.???"); }) == 75, 4);
    expect(testing::runFailureOf([&] { files.removeEntry("Closed\\Sem\\imsleep.now"); }).file ==
               "Closed\\Sem\\imsleep.now",
           128);
    expect(testing::runFailureOf([&] { files.findFirst("Closed\\Sem\\*.now"); }).number == 75, 256);
    expect(testing::runErrorOf([&] { files.fileExists("Closed\\POINTS.001"); }) == 75, 8);
    expect(files.removeEntry("Open\\imsleep.now"), 16);
    expect(files.findAll("Open\\POINTS.???") == std::vector<std::string>{"POINTS.001"}, 32);
    expect(files.fileExists("Open\\POINTS.001"), 64);
    ::_exit(failed);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "bits of the expectations that failed";
  EXPECT_TRUE(fs::exists(onC("Fido/Closed/imsleep.now")));
  EXPECT_TRUE(fs::exists(onC("Fido/Closed/Sem/imsleep.now")));
  EXPECT_FALSE(fs::exists(onC("Fido/Open/imsleep.now")));
}

// Run as root, a replaced file that belongs to neither root nor its
// directory's owner (one another user planted in a sticky directory) passes
// nothing on: the new file is root's with the default mode, and the move says
// whose the replaced file was. Root's own and the directory owner's pass on.
TEST_F(PosixFileSystemTest, APlantedFileGivesItsOwnerToNoReplacement) {
  KORVANE_REQUIRE_ROOT();
  fs::permissions(onC("Fido"), fs::perms(01777));
  struct Case {
    uid_t replacedOwner;
    uid_t directoryOwner;
    uid_t newOwner;
    mode_t newMode;
    const char* foreignOwner;
  };
  const Case cases[] = {
      {65534, 0, 0, 0644, "nobody"},
      {65534, 65534, 65534, 0666, ""},
      {0, 65534, 0, 0666, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replacedOwner);
    ASSERT_EQ(::chown(onC("Fido").c_str(), c.directoryOwner, c.directoryOwner), 0);
    writeFile(onC("Fido/FDPOINT.PVT"), "planted");
    ASSERT_EQ(::chown(onC("Fido/FDPOINT.PVT").c_str(), c.replacedOwner, c.replacedOwner), 0);
    ASSERT_EQ(::chmod(onC("Fido/FDPOINT.PVT").c_str(), 0666), 0);
    const mode_t mask = ::umask(022);
    const Replacement replacement = files.createFile("FDPOINT.$$$")->moveOver("FDPOINT.PVT");
    ::umask(mask);
    struct stat status;
    ASSERT_EQ(::stat(onC("Fido/FDPOINT.PVT").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, c.newOwner);
    EXPECT_EQ(status.st_mode & 07777, c.newMode);
    EXPECT_EQ(replacement.foreignOwner, c.foreignOwner);
  }
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

// Run as root, a configuration file is read only as root's own, checked on
// the descriptor it is read from, and only where every directory from its
// own up to "/" is root's and writable by nobody else (unless sticky). A link
// of another user's is not followed at all; root's own link is followed and
// what it points at counts.
TEST_F(PosixFileSystemTest, AConfigurationFileIsReadOnlyAsRootsOwn) {
  KORVANE_REQUIRE_ROOT();
  constexpr uid_t kNobody = 65534;
  writeFile(onC("Fido/setup.fd"), "root's");
  writeFile(onC("Fido/nobodys.kr"), "");
  ASSERT_EQ(::chown(onC("Fido/nobodys.kr").c_str(), kNobody, kNobody), 0);
  fs::create_symlink("setup.fd", onC("Fido/planted.kr"));
  ASSERT_EQ(::lchown(onC("Fido/planted.kr").c_str(), kNobody, kNobody), 0);
  fs::create_symlink("nobodys.kr", onC("Fido/roots.kr"));
  fs::create_symlink("setup.fd", onC("Fido/link.kr"));
  writeFile(onC("Open/setup.fd"), "root's");
  writeFile(onC("Sticky/setup.fd"), "root's");
  writeFile(onC("Below/Deep/setup.fd"), "root's");
  struct Case {
    const char* name;
    const char* why;  // empty: read
    int error;        // when neither read nor refused
    std::string posixPath = {};
  };
  const std::string open = "users other than root may write its directory";
  const std::string below =
      "users other than root may write the directory " + onC("Below") + " on its path";
  const Case cases[] = {
      {"setup.fd", "", 0},
      {"link.kr", "", 0},
      {"missing.kr", "", 53},
      {"planted.kr", "", 53},  // nobody's link is not followed: missing
      {"nobodys.kr", "it belongs to nobody, not to root", 0, onC("Fido/nobodys.kr")},
      {"roots.kr", "it belongs to nobody, not to root", 0, onC("Fido/roots.kr")},
      {"C:\\Open\\setup.fd", open.c_str(), 0, onC("Open/setup.fd")},
      {"C:\\Open\\missing.kr", open.c_str(), 0, onC("Open/missing.kr")},
      {"C:\\Sticky\\setup.fd", "", 0},
      {"C:\\Below\\Deep\\setup.fd", below.c_str(), 0, onC("Below/Deep/setup.fd")},
  };
  fs::permissions(onC("Open"), fs::perms(0777));
  fs::permissions(onC("Sticky"), fs::perms(01777));
  fs::permissions(onC("Below"), fs::perms(0775));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      const std::unique_ptr<File> file = files.openConfigFile(c.name);
      EXPECT_TRUE(*c.why == '\0' && c.error == 0);
      EXPECT_EQ(file->readAt(0, 100), "root's");
    } catch (const UntrustedFile& untrusted) {
      EXPECT_EQ(untrusted.why, c.why);
      EXPECT_EQ(untrusted.posixPath, c.posixPath);
    } catch (const RunError& error) {
      EXPECT_EQ(error.number, c.error);
    }
  }
}

// The check runs on the file that is read: a name swapped for another file
// after the open changes nothing that was opened.
TEST_F(PosixFileSystemTest, AConfigurationFileIsReadFromTheOpenThatWasChecked) {
  writeFile(onC("Fido/setup0.kr"), "checked");
  const std::unique_ptr<File> file = files.openConfigFile("SETUP0.KR");
  writeFile(onC("Fido/other"), "swapped in");
  fs::rename(onC("Fido/other"), onC("Fido/setup0.kr"));
  EXPECT_EQ(file->readAt(0, 100), "checked");
}

// A failure names the file as the operation was given it: the error line and
// the error screen show that name, whatever step named a file before.
TEST(PosixFileSystemFailures, NameTheFileTheyConcern) {
  TempDirectory c;
  writeFile(c.path() / "held.txt", "x");
  fs::create_directories(c.path() / "Dir");
  PosixFileSystem files{{{'C', c.path().string()}}, c.path().string()};
  const auto held = files.open("HELD.TXT", OpenMode::Binary, Share::DenyReadWrite, Access::Read);
  struct Case {
    const char* what;
    std::function<void()> step;
    int number;
    std::string file;
  };
  const Case cases[] = {
      {"open", [&] { files.open("C:\\NONE.TXT", OpenMode::Input, Share::DenyNone); }, 53, "C:\\NONE.TXT"},
      {"open held", [&] { files.open("held.txt", OpenMode::Input, Share::DenyNone); }, 70, "held.txt"},
      {"open a directory", [&] { files.open("dir", OpenMode::Input, Share::DenyNone); }, 75, "dir"},
      {"remove", [&] { files.removeFile("NOPE\\X.TXT"); }, 76, "NOPE\\X.TXT"},
      {"remove held", [&] { files.removeFile("held.txt"); }, 70, "held.txt"},
      {"create into nowhere", [&] { files.createFile("NOPE\\X.$$$"); }, 76, "NOPE\\X.$$$"},
      {"move a new file gone",
       [&] {
         const auto created = files.createFile("gone.$$$");
         fs::remove(c.path() / "gone.$$$");
         created->moveOver("new.txt");
       },
       53, "gone.$$$"},
      {"move onto held", [&] { files.createFile("moved.$$$")->moveOver("HELD.txt"); }, 70, "HELD.txt"},
      {"move into nowhere", [&] { files.createFile("moved.$$$")->moveOver("NOPE\\new.txt"); }, 76, "NOPE\\new.txt"},
      {"lock", [&] { files.lockFile("NOPE\\korvane.lck"); }, 76, "NOPE\\korvane.lck"},
      {"enter", [&] { files.changeDirectory("C:\\NOPE"); }, 76, "C:\\NOPE"},
      {"drive", [&] { files.changeDrive("Q:\\FD"); }, 68, "Q:\\FD"},
      {"search", [&] { files.findFirst("Q:X.*"); }, 68, "Q:X.*"},
      {"wildcard", [&] { files.open("*.TXT", OpenMode::Input, Share::DenyNone); }, 64, "*.TXT"},
      {"POSIX path", [&] { files.dosPathOf("relative/fd"); }, 76, "relative/fd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunError failure = testing::runFailureOf(c.step);
    EXPECT_EQ(failure.number, c.number);
    EXPECT_EQ(failure.file, c.file);
  }
}

// A file's own failures (a read on a closed file, a mode it was not opened
// for) name it by the name it was opened by.
TEST(PosixFileSystemFailures, AFilesFailuresNameItAsItWasOpened) {
  TempDirectory c;
  writeFile(c.path() / "POINTS.TXT", "x");
  PosixFileSystem files{{{'C', c.path().string()}}, c.path().string()};
  auto file = files.open("c:\\points.txt", OpenMode::Input, Share::DenyNone);
  RunError failure = testing::runFailureOf([&] { file->write("x"); });
  EXPECT_EQ(failure.number, 54);
  EXPECT_EQ(failure.file, "c:\\points.txt");
  file->close();
  failure = testing::runFailureOf([&] { file->size(); });
  EXPECT_EQ(failure.number, 52);
  EXPECT_EQ(failure.file, "c:\\points.txt");
}

}  // namespace
}  // namespace korvane
