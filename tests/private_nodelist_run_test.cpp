// Whole conversion runs, in-process, that write a private nodelist: the sample
// list under the sitename policies with and without flags, a boss found in the
// reference nodelist, and runs that end early, which leave the previous
// private nodelist as it was.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "config/config_record.h"
#include "driver/startup.h"
#include "support/conversion_fixture.h"
#include "support/forwarding_file_system.h"
#include "support/full_disk_file_system.h"
#include "support/node_run.h"
#include "support/swapping_file_system.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::crlf;
using testing::kSampleList;
using testing::kSampleOutput;
using testing::readFile;
using testing::TestPlatform;
using testing::writeFile;

const std::string kHeader = "\r\n----------  Fri 07 Mar 1997 " + testing::kProgramTitle + "\r\n";
const std::string kClosing = "- 14:05:09  have fun....\r\n";

using testing::sampleNodeSettings;

using testing::NodeRun;

const std::string kFourList = crlf({";A 4D list", "Boss,2:345/6", ",1,Four_Point,Town,Op,-Unpublished-,9600,"});

// The comment header and the copied lines of kFourList found as FOUR.010.
const std::string kFourIncluded =
    crlf({";" + std::string(78, '#'), ";FOUR.010, included by " + testing::kProgramTitle, ";", "Boss,2:345/6",
          ",1,Four_Point,Town,Op,-Unpublished-,9600,"});

TEST(PrivateNodelistRun, SampleListWithAndWithoutFlags) {
  struct Case {
    std::string flags;
    std::string policy;
    std::string output;
  };
  const Case cases[] = {
      {"Y", "including flags", kSampleOutput},
      {"N", "no flags",
       crlf({"Boss,2:123/45", ",1,Jane_Point,Sample_Town,Joe_Point,-unpublished-,9600,",
             ",2,Home_Box,Other_Town,Ann_Point,49-30-7654321,14400,", "Boss,2:123/46",
             ",1,Bob_Point,Town_Three,Bob_P,-unpublished-,2400,"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("flags " + c.flags);
    NodeRun r(sampleNodeSettings(c.flags));
    writeFile(r.tp.posixPath("POINTS24.066"), kSampleList);
    ASSERT_EQ(r.run(), 0);
    EXPECT_EQ(r.read("FDPOINT.PVT"), c.output);
    EXPECT_EQ(r.read("KORVANE.LOG"),
              kHeader + crlf({"# 14:05:09  using sitename, including differing phone#, " + c.policy,
                              "+ 14:05:09  converting POINTS24.066",
                              "? 14:05:09  Error at Some_Name , canceled !"}) +
                  kClosing);
    EXPECT_EQ(r.tp.console.beepCount(), 0);
  }
}

TEST(PrivateNodelistRun, ABossFoundInTheReferenceNodelist) {
  Settings settings = sampleNodeSettings("Y");
  settings.nodelistLookup = "Y";
  NodeRun r(settings);
  writeFile(r.tp.posixPath("NODELIST.059"), crlf({
                                             ";S Nodelist for Friday, February 28, 1997",
                                             "Zone,2,Europe,Somewhere,Zone_Op,49-1-1,9600,CM",
                                             "Host,246,Net_246,Town,Net_Op,49-246-0,9600,CM",
                                             ",5,Other_Box,Town,Other_Op,49-246-5,9600,",
                                             "Hub,100,Sue's_Box,Town_Two,Sue_Boss,49-89-1,9600,XA",
                                         }));
  // Older by its day number and by its file date (written a moment after the
  // newer one, it could otherwise carry a later date): never read.
  const std::filesystem::path older = r.tp.posixPath("NODELIST.012");
  writeFile(older, "");
  std::filesystem::last_write_time(older, std::filesystem::last_write_time(r.tp.posixPath("NODELIST.059")) -
                                              std::chrono::hours(24));
  writeFile(r.tp.posixPath("POINTS24.066"), crlf({"Host,20002,Sue's_Box,Town_Two,Sue_Boss,49-89-1,9600,XA",
                                             ",1,Sue_Point,Town_Two,Sue_P,49-89-1,9600,",
                                             ",2,Own_Line,Town_Two,Sam_P,49-89-2,2400,v42b"}));
  ASSERT_EQ(r.run(), 0);
  EXPECT_EQ(r.read("FDPOINT.PVT"), crlf({"Boss,2:246/100", ",1,Sue_Point,Town_Two,Sue_P,-unpublished-,9600,XA",
                                        ",2,Own_Line,Town_Two,Sam_P,49-89-2,2400,V42B"}));
  EXPECT_EQ(r.read("KORVANE.LOG"),
            kHeader + crlf({"# 14:05:09  using sitename, including differing phone#, including flags",
                            "+ 14:05:09  converting POINTS24.066",
                            "? 14:05:09  Error at Sue's_Box, comparing to actual nodelist, please wait !",
                            "? 14:05:09  Error at 246/100 , compared to actual nodelist",
                            "            changed to Boss,2:246/100"}) +
                kClosing);
}

// Errors 200 and 249 are logged and the run goes on; 201 leaves the beep.
TEST(PrivateNodelistRun, FaultyLinesAreLoggedAndTheRunGoesOn) {
  NodeRun r(sampleNodeSettings("N"));
  writeFile(r.tp.posixPath("POINTS24.066"), crlf({"Host,20001,2:123/45,Town,Jane,49-30-1,9600,CM",
                                             ",1,Short_Line,Town,Joe,49-30-5",
                                             ",2,No_Flags,Town,Ann,49-30-7,14400"}));
  ASSERT_EQ(r.run(), 0);
  EXPECT_EQ(r.read("FDPOINT.PVT"), crlf({"Boss,2:123/45", ",2,No_Flags,Town,Ann,49-30-7,14400,"}));
  EXPECT_EQ(r.read("KORVANE.LOG"),
            kHeader + crlf({"# 14:05:09  using sitename, including differing phone#, no flags",
                            "+ 14:05:09  converting POINTS24.066",
                            "? 14:05:09  wrong hostentry, fixed (2:123/45)",
                            "? 14:05:09  wrong pointentry (missing phone# or komma), stripped (2:Short_Line)",
                            "? 14:05:09  wrong pointentry (missing komma), stripped "}) +
                kClosing);
  EXPECT_EQ(r.tp.console.beepCount(), 1);
}

// What the mailer had before a run that ends early, and still has after it.
const std::string kOldPrivateNodelist =
    crlf({"Boss,2:999/1", ",1,Old_Point,Old_Town,Old_Op,-unpublished-,9600,", "Boss,2:999/2",
          ",1,Other_Point,Old_Town,Other_Op,49-99-2,9600,", ",2,Third_Point,Old_Town,Third_Op,-unpublished-,2400,"});

// A node of two rows, the sample list POINTS24.066 and SECOND.001, whose
// mailer has the old private nodelist.
struct TwoListNode : NodeRun {
  explicit TwoListNode(const std::string& secondList) : NodeRun(settings()) {
    write("POINTS24.066", kSampleList);
    write("SECOND.001", secondList);
    write("FDPOINT.PVT", kOldPrivateNodelist);
  }
  static Settings settings() {
    Settings settings = sampleNodeSettings("Y");
    settings.pointlistTable[1] = {"SECOND", "NODELIST", "2", "3"};
    return settings;
  }
};

// Nothing of a run that ends early reaches the mailer: the new private
// nodelist was written under its temporary name, which is removed, and the
// log says which list was being read. The first list had been converted.
TEST(PrivateNodelistRun, ARunThatEndsEarlyLeavesThePreviousPrivateNodelistAsItWas) {
  struct Case {
    const char* what;
    std::string secondList;
    std::int64_t diskRoom;  // bytes the disk takes besides the log; -1 for no limit
    std::string errorLine;
    int exitCode;
  };
  const Case cases[] = {
      {"a point line with too few fields", kSampleList + crlf({",1,Broken,Town"}), -1,
       "? 14:05:09  illegal function call (SECOND.001 line 9)", 5},
      {"a full disk", kSampleList, static_cast<std::int64_t>(kSampleOutput.size()) + 10,
       "? 14:05:09  disk full (FDPOINT.$$$)", 61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TwoListNode r(c.secondList);
    testing::FullDiskFileSystem fullDisk(r.tp.files, c.diskRoom < 0 ? INT64_MAX : c.diskRoom, "KORVANE.LOG");
    EXPECT_EQ(r.run(fullDisk), c.exitCode);
    EXPECT_EQ(r.read("FDPOINT.PVT"), kOldPrivateNodelist);
    EXPECT_FALSE(r.exists("FDPOINT.$$$"));
    EXPECT_EQ(r.read("KORVANE.LOG"),
              kHeader + crlf({"# 14:05:09  using sitename, including differing phone#, including flags",
                              "+ 14:05:09  converting POINTS24.066", "? 14:05:09  Error at Some_Name , canceled !",
                              "+ 14:05:09  converting SECOND.001", "? 14:05:09  Error at Some_Name , canceled !",
                              c.errorLine,
                              "? 14:05:09  private nodelist FDPOINT.PVT left unchanged (reading SECOND.001)"}) +
                  kClosing);
    EXPECT_EQ(r.tp.console.beepCount(), 1);
    for (const std::string& name : testing::kFreezeFiles) EXPECT_FALSE(r.exists(name)) << name;
  }
}

// A completed walk replaces the private nodelist, even when the mailer held
// it at the move: it is paused again and the move tried once more.
TEST(PrivateNodelistRun, ACompletedWalkReplacesThePrivateNodelist) {
  NodeRun r(sampleNodeSettings("Y"));
  writeFile(r.tp.posixPath("POINTS24.066"), kSampleList);
  writeFile(r.tp.posixPath("FDPOINT.PVT"), kOldPrivateNodelist);
  // The mailer opens the old file once the run has written the new one, and
  // closes it when the run pauses it again.
  struct HeldAtTheMove : testing::ForwardingFileSystem {
    using ForwardingFileSystem::ForwardingFileSystem;
    Replacement moveNewFile(NewFile& file, const std::string& to) override {
      if (++moves == 1) {
        auto mailer = open(to, OpenMode::Input, Share::DenyWrite, Access::Read);
        ForwardingFileSystem::moveNewFile(file, to);
      }
      return ForwardingFileSystem::moveNewFile(file, to);
    }
    int moves = 0;
  } files(r.tp.files);
  EXPECT_EQ(r.run(files), 0);
  EXPECT_EQ(files.moves, 2);
  EXPECT_EQ(r.read("FDPOINT.PVT"), kSampleOutput);
  EXPECT_FALSE(r.exists("FDPOINT.$$$"));
}

// The new private nodelist is moved into place only while its temporary name
// is still the file the run wrote: gone, or another file under its name (a
// hard link to a file elsewhere), the run ends with the error, the old private
// nodelist stays, and the other file keeps its bytes, owner and mode.
TEST(PrivateNodelistRun, ANewPrivateNodelistNotItselfAtItsMoveIsNotMoved) {
  testing::TempDirectory elsewhere;
  const std::filesystem::path victim = elsewhere.path() / "victim";
  struct Case {
    const char* what;
    bool linked;
    int exitCode;
    std::string errorLine;
  };
  const Case cases[] = {
      {"removed", false, 53, "? 14:05:09  FDPOINT.$$$ does not exist errortag  9"},
      {"a hard link to a file elsewhere", true, 75, "? 14:05:09  file-access-error (FDPOINT.$$$) errortag  9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NodeRun r(sampleNodeSettings("Y"));
    writeFile(r.tp.posixPath("POINTS24.066"), kSampleList);
    writeFile(r.tp.posixPath("FDPOINT.PVT"), kOldPrivateNodelist);
    writeFile(victim, "untouched");
    std::filesystem::permissions(victim, std::filesystem::perms(0600));
    const std::filesystem::path temporary = r.tp.posixPath("FDPOINT.$$$");
    testing::SwappingFileSystem files(r.tp.files, testing::SwapMoment::Move, [&] {
      std::filesystem::remove(temporary);
      if (c.linked) std::filesystem::create_hard_link(victim, temporary);
    });
    EXPECT_EQ(r.run(files), c.exitCode);
    EXPECT_EQ(r.read("FDPOINT.PVT"), kOldPrivateNodelist);
    EXPECT_EQ(readFile(victim), "untouched");
    EXPECT_EQ(std::filesystem::status(victim).permissions(), std::filesystem::perms(0600));
    EXPECT_TRUE(r.read("KORVANE.LOG")
                    .ends_with(crlf({c.errorLine, "? 14:05:09  private nodelist FDPOINT.PVT left unchanged"}) +
                               kClosing))
        << r.read("KORVANE.LOG");
    std::filesystem::remove(temporary);
  }
}

// In /EACH mode each row's file is moved into place when its row completes:
// rows 1 and 2 are replaced, the failing row 3 keeps its old file.
TEST(PrivateNodelistRun, EachModeReplacesTheRowsThatCompleted) {
  Settings settings = sampleNodeSettings("Y");
  settings.pointlistTable[1] = {"SECOND", "NODELIST", "2", "3"};
  settings.pointlistTable[2] = {"THIRD", "NODELIST", "2", "3"};
  NodeRun r(settings);
  writeFile(r.tp.posixPath("POINTS24.066"), kSampleList);
  writeFile(r.tp.posixPath("SECOND.001"), kSampleList);
  writeFile(r.tp.posixPath("THIRD.001"), kSampleList + crlf({",1,Broken,Town"}));
  for (const char* name : {"FDPOINT.1", "FDPOINT.2", "FDPOINT.3"}) writeFile(r.tp.posixPath(name), kOldPrivateNodelist);
  EXPECT_EQ(runProgram("/C /EACH", r.tp.platform), 5);
  EXPECT_EQ(r.read("FDPOINT.1"), kSampleOutput);
  EXPECT_EQ(r.read("FDPOINT.2"), kSampleOutput);
  EXPECT_EQ(r.read("FDPOINT.3"), kOldPrivateNodelist);
  EXPECT_FALSE(r.exists("FDPOINT.$$$"));
  EXPECT_TRUE(r.read("KORVANE.LOG")
                  .ends_with(crlf({"? 14:05:09  illegal function call (THIRD.001 line 9)",
                                   "? 14:05:09  private nodelist FDPOINT.3 left unchanged (reading THIRD.001)"}) +
                             kClosing));
}

// A signal during the conversion ends it at the next block: the same orderly
// end, with a closing line that says the run was stopped.
TEST(PrivateNodelistRun, ASignalDuringTheConversionStopsTheRunTheOrderlyWay) {
  TwoListNode r(kSampleList);
  struct SignalAtTheSecondList : testing::ForwardingFileSystem {
    SignalAtTheSecondList(FileSystem& files, TestStopRequest& stop) : ForwardingFileSystem(files), stop(stop) {}
    std::unique_ptr<File> open(const std::string& path, OpenMode mode, Share share, Access access) override {
      if (path == "SECOND.001") stop.number = 15;
      return ForwardingFileSystem::open(path, mode, share, access);
    }
    TestStopRequest& stop;
  } files(r.tp.files, r.tp.stop);
  EXPECT_EQ(r.run(files), 143);
  EXPECT_EQ(r.read("FDPOINT.PVT"), kOldPrivateNodelist);
  EXPECT_FALSE(r.exists("FDPOINT.$$$"));
  EXPECT_TRUE(r.read("KORVANE.LOG")
                  .ends_with(crlf({"+ 14:05:09  converting SECOND.001",
                                   "? 14:05:09  private nodelist FDPOINT.PVT left unchanged (reading SECOND.001)",
                                   "- 14:05:09  run stopped by SIGTERM"})));
  for (const std::string& name : testing::kFreezeFiles) EXPECT_FALSE(r.exists(name)) << name;
  EXPECT_EQ(r.tp.console.rowText(24).substr(59, 20), "ready, have fun ....");
}

// A signal that comes while a list is being read (here once its first piece
// is read, by the list's own file) is heard before the list's end: a 3D list
// at its next block, a 4D list at its next percent. The run ends the orderly
// way: 143, the old private nodelist kept, the mailer released.
TEST(PrivateNodelistRun, ASignalDuringAListsReadStopsTheRunBeforeItsEnd) {
  // Forwards the list's file, raising the stop at its first read.
  class SignalAtTheFirstRead : public File {
   public:
    SignalAtTheFirstRead(std::unique_ptr<File> file, TestStopRequest& stop, int& reads)
        : file_(std::move(file)), stop_(stop), reads_(reads) {}
    std::int64_t size() override { return file_->size(); }
    std::string readAt(std::int64_t offset, std::size_t count) override { return file_->readAt(offset, count); }
    std::size_t readInto(std::int64_t offset, std::span<char> into) override {
      ++reads_;
      stop_.number = 15;
      return file_->readInto(offset, into);
    }
    LineRead readLine(std::string& line) override {
      ++reads_;
      stop_.number = 15;
      return file_->readLine(line);
    }
    void write(std::string_view bytes) override { file_->write(bytes); }
    void writeAt(std::int64_t offset, std::string_view bytes) override { file_->writeAt(offset, bytes); }
    void truncate(std::int64_t size) override { file_->truncate(size); }
    bool changedSinceOpen() override { return file_->changedSinceOpen(); }
    FileVersion versionAtOpen() override { return file_->versionAtOpen(); }
    void close() override { file_->close(); }
   private:
    std::unique_ptr<File> file_;
    TestStopRequest& stop_;
    int& reads_;
  };
  struct SignalInTheSecondList : testing::ForwardingFileSystem {
    SignalInTheSecondList(FileSystem& files, TestStopRequest& stop) : ForwardingFileSystem(files), stop(stop) {}
    std::unique_ptr<File> open(const std::string& path, OpenMode mode, Share share, Access access) override {
      std::unique_ptr<File> file = ForwardingFileSystem::open(path, mode, share, access);
      if (path != "SECOND.001") return file;
      return std::make_unique<SignalAtTheFirstRead>(std::move(file), stop, reads);
    }
    TestStopRequest& stop;
    int reads = 0;
  };
  // Far more than a block of lines, and far more than a percent of them.
  std::string points;
  for (int point = 1; point <= 2000; ++point) {
    points += ",1,Point_" + std::to_string(point) + ",Town,Op,49-30-" + std::to_string(point) + ",9600,XA\r\n";
  }
  for (const char* dimension : {"3", "4"}) {
    SCOPED_TRACE(dimension);
    Settings settings = TwoListNode::settings();
    settings.pointlistTable[1].dimension = dimension;
    const std::string list = std::string(dimension) == "3" ? "Host,20001,123/45,Town,Boss,49-30-1,9600,XA\r\n" + points
                                                           : "Boss,2:123/45\r\n" + points;
    TwoListNode r(list);
    r.write("setup0.kr", buildConfigRecord(settings));
    SignalInTheSecondList files(r.tp.files, r.tp.stop);
    EXPECT_EQ(r.run(files), 143);
    EXPECT_LE(files.reads, 2);  // heard long before the list's end
    EXPECT_EQ(r.read("FDPOINT.PVT"), kOldPrivateNodelist);
    EXPECT_FALSE(r.exists("FDPOINT.$$$"));
    EXPECT_TRUE(r.read("KORVANE.LOG")
                    .ends_with(crlf({"? 14:05:09  private nodelist FDPOINT.PVT left unchanged (reading SECOND.001)",
                                     "- 14:05:09  run stopped by SIGTERM"})));
    for (const std::string& name : testing::kFreezeFiles) EXPECT_FALSE(r.exists(name)) << name;
  }
}

// A signal that comes as the new private nodelist is moved into place: the
// run has completed (exit 0, the closing line of a completed run), the mailer
// is released. In /EACH mode the rows left are what the signal stops.
TEST(PrivateNodelistRun, ASignalAtTheMoveLeavesACompletedRun) {
  struct Case {
    const char* arguments;
    int exitCode;
    std::string secondFile;  // after the run
    std::string closing;
  };
  const Case cases[] = {
      {"/C", 0, kOldPrivateNodelist, "- 14:05:09  have fun....\r\n"},
      {"/C /EACH", 143, kOldPrivateNodelist, "- 14:05:09  run stopped by SIGTERM\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    TwoListNode r(kSampleList);
    for (const char* name : {"FDPOINT.1", "FDPOINT.2"}) r.write(name, kOldPrivateNodelist);
    struct SignalAtTheMove : testing::ForwardingFileSystem {
      SignalAtTheMove(FileSystem& files, TestStopRequest& stop) : ForwardingFileSystem(files), stop(stop) {}
      Replacement moveNewFile(NewFile& file, const std::string& to) override {
        stop.number = 15;
        return ForwardingFileSystem::moveNewFile(file, to);
      }
      TestStopRequest& stop;
    } files(r.tp.files, r.tp.stop);
    EXPECT_EQ(r.run(files, c.arguments), c.exitCode);
    const bool each = c.exitCode != 0;
    EXPECT_EQ(r.read(each ? "FDPOINT.1" : "FDPOINT.PVT"), kSampleOutput + (each ? "" : kSampleOutput));
    EXPECT_EQ(r.read("FDPOINT.2"), c.secondFile);
    EXPECT_TRUE(r.read("KORVANE.LOG").ends_with(c.closing)) << r.read("KORVANE.LOG");
    for (const std::string& name : testing::kFreezeFiles) EXPECT_FALSE(r.exists(name)) << name;
  }
}

// Configured lists that are missing (a failed download) never empty the
// private nodelist: when nothing was converted it stays as it was, and the
// log says why, also when another list is there but writes nothing. Lists
// that are there but hold nothing replace it as always.
TEST(PrivateNodelistRun, MissingListsNeverEmptyThePrivateNodelist) {
  struct Case {
    const char* what;
    const char* list;  // POINTS24.066; nullptr: missing
    const char* four;  // FOUR.010 of a second row, configured as 4D; nullptr: no second row
    bool previous;     // an old private nodelist was there
    bool kept;
    const char* after;  // the private nodelist after the run; nullptr: none
  };
  const Case cases[] = {
      {"the only list missing", nullptr, nullptr, true, true, kOldPrivateNodelist.c_str()},
      {"the only list empty", "", nullptr, true, false, ""},
      {"the only list missing, no private nodelist before", nullptr, nullptr, false, false, nullptr},
      {"one list missing, the other an empty 4D list", nullptr, "", true, true, kOldPrivateNodelist.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings settings = sampleNodeSettings("Y");
    if (c.four != nullptr) settings.pointlistTable[1] = {"FOUR", "NODELIST", "2", "4"};
    NodeRun r(settings);
    if (c.list != nullptr) writeFile(r.tp.posixPath("POINTS24.066"), c.list);
    if (c.four != nullptr) writeFile(r.tp.posixPath("FOUR.010"), c.four);
    if (c.previous) writeFile(r.tp.posixPath("FDPOINT.PVT"), kOldPrivateNodelist);
    EXPECT_EQ(r.run(), 0);
    EXPECT_EQ(r.exists("FDPOINT.PVT"), c.after != nullptr);
    if (c.after != nullptr) {
      EXPECT_EQ(r.read("FDPOINT.PVT"), c.after);
    }
    const std::string keptLine = "? 14:05:09  private nodelist FDPOINT.PVT left unchanged: nothing converted, a list is missing\r\n";
    EXPECT_EQ(r.read("KORVANE.LOG").ends_with(keptLine + kClosing), c.kept) << r.read("KORVANE.LOG");
  }
}

// A list that another program changes while the run reads it (a transfer
// still writing it) ends the run as a read error does, naming the list. What
// was added after the open is not read: a list kept growing cannot keep the
// run reading past the size limit it passed at the open.
TEST(PrivateNodelistRun, AListThatChangedWhileReadEndsTheRun) {
  struct Case {
    const char* what;
    const char* dimension;
    std::function<void(const std::filesystem::path&)> change;
    std::string unread = "";  // no log line says a thing of the added part
  };
  const auto grow = [](const std::filesystem::path& list) {
    std::ofstream(list, std::ios::app) << ",9,Late,Town,Op,49-1,9600,\r\n";
  };
  const auto growBy = [](const std::string& bytes) {
    return [bytes](const std::filesystem::path& list) { std::ofstream(list, std::ios::app) << bytes; };
  };
  const Case cases[] = {
      {"3D, grown", "3", grow},
      {"3D, cut", "3", [](const std::filesystem::path& list) { std::filesystem::resize_file(list, 40); }},
      {"3D, rewritten in place", "3",
       [](const std::filesystem::path& list) {
         std::filesystem::last_write_time(list, std::filesystem::last_write_time(list) + std::chrono::seconds(1));
       }},
      {"4D, grown", "4", grow},
      {"4D, cut to nothing", "4", [](const std::filesystem::path& list) { std::filesystem::resize_file(list, 0); }},
      {"3D, grown by a Boss line", "3", growBy("Boss,2:999/9\r\n,1,Late,Town,Op,49-1,9600,\r\n"), "really is 4D"},
      {"4D, grown by a line longer than any", "4", growBy(std::string(kLongestLine + 1, 'x') + "\r\n"),
       "line longer than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings settings = sampleNodeSettings("Y");
    settings.pointlistTable[0].dimension = c.dimension;
    NodeRun r(settings);
    writeFile(r.tp.posixPath("POINTS24.066"), *c.dimension == '3' ? kSampleList : kFourList);
    writeFile(r.tp.posixPath("FDPOINT.PVT"), kOldPrivateNodelist);
    struct ChangedAfterTheOpen : testing::ForwardingFileSystem {
      ChangedAfterTheOpen(FileSystem& files, std::filesystem::path list, const Case& c)
          : ForwardingFileSystem(files), list(std::move(list)), c(c) {}
      std::unique_ptr<File> open(const std::string& path, OpenMode mode, Share share, Access access) override {
        auto file = ForwardingFileSystem::open(path, mode, share, access);
        // Opened to be converted (not just for its date).
        if (path == "POINTS24.066" && share == Share::DenyWrite) c.change(list);
        return file;
      }
      std::filesystem::path list;
      const Case& c;
    } files(r.tp.files, r.tp.posixPath("POINTS24.066"), c);
    EXPECT_EQ(r.run(files), 12);
    EXPECT_EQ(r.read("FDPOINT.PVT"), kOldPrivateNodelist);
    EXPECT_FALSE(r.exists("FDPOINT.$$$"));
    // (A 4D list read first is read under the run's start handler, whose
    // error lines carry the errortag.)
    const std::string log = r.read("KORVANE.LOG");
    EXPECT_NE(log.find("? 14:05:09  POINTS24.066 changed while it was read"), std::string::npos) << log;
    if (!c.unread.empty()) {
      EXPECT_EQ(log.find(c.unread), std::string::npos) << log;
    }
    EXPECT_TRUE(log.ends_with(
        crlf({"? 14:05:09  private nodelist FDPOINT.PVT left unchanged (reading POINTS24.066)"}) + kClosing))
        << log;
  }
}

// The missing reference nodelist ends the run with its error line.
TEST(PrivateNodelistRun, AMissingReferenceNodelistEndsTheRunWithItsErrorLine) {
  Settings settings = sampleNodeSettings("Y");
  settings.nodelistLookup = "Y";
  NodeRun r(settings);
  writeFile(r.tp.posixPath("POINTS24.066"), kSampleList);
  writeFile(r.tp.posixPath("FDPOINT.PVT"), kOldPrivateNodelist);
  ASSERT_EQ(r.run(), 53);
  EXPECT_EQ(r.read("KORVANE.LOG"),
            kHeader + crlf({"# 14:05:09  using sitename, including differing phone#, including flags",
                            "+ 14:05:09  converting POINTS24.066",
                            "? 14:05:09  Error at Some_Name, comparing to actual nodelist, please wait !",
                            "? 14:05:09  NODELIST.001 does not exist",
                            "? 14:05:09  private nodelist FDPOINT.PVT left unchanged (reading POINTS24.066)"}) +
                kClosing);
  EXPECT_EQ(r.read("FDPOINT.PVT"), kOldPrivateNodelist);
  EXPECT_EQ(r.tp.console.beepCount(), 2);  // the lookup's and the run's end
}

// The wait limit ends the run from inside the freeze: the run unwinds to its
// shutdown, which releases the mailer and leaves the private nodelist alone;
// the log says why, and the exit code is 8.
TEST(PrivateNodelistRun, AMailerTaskThatNeverFreezesEndsTheRunAtTheWaitLimit) {
  NodeRun r(sampleNodeSettings("Y"));
  writeFile(r.tp.posixPath("imalive.1"), "");
  writeFile(r.tp.posixPath("POINTS24.066"), kSampleList);
  writeFile(r.tp.posixPath("FDPOINT.PVT"), "old");
  EXPECT_EQ(r.run(), 8);
  EXPECT_EQ(r.read("FDPOINT.PVT"), "old");
  for (const std::string& name : testing::kFreezeFiles) {
    EXPECT_FALSE(std::filesystem::exists(r.tp.posixPath(name))) << name;
  }
  EXPECT_EQ(r.read("KORVANE.LOG"),
            "? 14:05:44  C:\\imfrozen.1 not there after 35 seconds, mailer not frozen, run abandoned\r\n");
  EXPECT_EQ(r.tp.console.rowText(24).substr(59, 20), "ready, have fun ....");
}

// A 3D list, a missing one and a 4D list: in one file in table order, or with
// /EACH one file per row, the missing row's file kept as it was (the log says
// why), the first empty row's file deleted and the configured file left alone.
TEST(PrivateNodelistRun, ThreeRowsInOneFileAndOneFilePerRow) {
  Settings settings = sampleNodeSettings("Y");
  settings.pointlistTable[1] = {"GONE", "NODELIST", "2", "3"};
  settings.pointlistTable[2] = {"FOUR", "NODELIST", "2", "4"};
  const auto logOf = [](const std::string& output, const std::string& kept) {
    return kHeader + crlf({"# 14:05:09  using sitename, including differing phone#, including flags",
                           "+ 14:05:09  converting POINTS24.066", "? 14:05:09  Error at Some_Name , canceled !",
                           "? 14:05:09  Error: GONE not available !"}) +
           kept + crlf({"+ 14:05:09  including FOUR.010 to " + output}) + kClosing;
  };
  for (const bool each : {false, true}) {
    SCOPED_TRACE(each ? "/EACH" : "one file");
    NodeRun r(settings);
    writeFile(r.tp.posixPath("POINTS24.066"), kSampleList);
    writeFile(r.tp.posixPath("FOUR.010"), kFourList);
    for (const char* old : {"FDPOINT.2", "FDPOINT.4"}) writeFile(r.tp.posixPath(old), "old");
    ASSERT_EQ(runProgram(each ? "/C /EACH" : "/C", r.tp.platform), 0);
    if (each) {
      EXPECT_EQ(r.read("FDPOINT.1"), kSampleOutput);
      EXPECT_EQ(r.read("FDPOINT.2"), "old");
      EXPECT_EQ(r.read("FDPOINT.3"), kFourIncluded);
      EXPECT_FALSE(std::filesystem::exists(r.tp.posixPath("FDPOINT.4")));
      EXPECT_FALSE(std::filesystem::exists(r.tp.posixPath("FDPOINT.PVT")));
      EXPECT_EQ(r.read("KORVANE.LOG"),
                logOf("FDPOINT.3",
                      crlf({"? 14:05:09  private nodelist FDPOINT.2 left unchanged: nothing converted, a list is missing"})));
    } else {
      EXPECT_EQ(r.read("FDPOINT.PVT"), kSampleOutput + kFourIncluded);
      EXPECT_EQ(r.read("FDPOINT.2"), "old");
      EXPECT_EQ(r.read("KORVANE.LOG"), logOf("FDPOINT.PVT", ""));
    }
    EXPECT_EQ(r.tp.console.beepCount(), 0);
  }
}

// A 4D list that another program holds: once a list has been converted its
// open fails to the conversion's handler (logged without an errortag); as the
// run's first list, under the freeze retry of the run's start, it is tried
// once more and then logged by the general handler.
TEST(PrivateNodelistRun, AHeld4DListIsReportedByTheHandlerInForce) {
  struct Case {
    bool after3D;
    std::string log;
  };
  const Case cases[] = {
      {true, crlf({"+ 14:05:09  converting POINTS24.066", "? 14:05:09  Error at Some_Name , canceled !",
                   "+ 14:05:09  including FOUR.010 to FDPOINT.PVT", "? 14:05:09  record locked (FOUR.010)",
                   "? 14:05:09  private nodelist FDPOINT.PVT not written (reading FOUR.010)"})},
      {false, crlf({"+ 14:05:09  including FOUR.010 to FDPOINT.PVT",
                    "? 14:05:09  record locked (FOUR.010) errortag  9",
                    "? 14:05:09  private nodelist FDPOINT.PVT not written (reading FOUR.010)"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after3D ? "after a 3D list" : "first list");
    Settings settings = sampleNodeSettings("Y");
    settings.pointlistTable[c.after3D ? 1 : 0] = {"FOUR", "NODELIST", "2", "4"};
    NodeRun r(settings);
    writeFile(r.tp.posixPath("POINTS24.066"), kSampleList);
    writeFile(r.tp.posixPath("FOUR.010"), kFourList);
    auto holder = r.tp.files.open("FOUR.010", OpenMode::Binary, Share::DenyReadWrite, Access::ReadWrite);
    ASSERT_EQ(r.run(), 70);
    EXPECT_EQ(r.read("KORVANE.LOG"),
              kHeader + "# 14:05:09  using sitename, including differing phone#, including flags\r\n" + c.log +
                  kClosing);
    EXPECT_EQ(r.tp.console.beepCount(), 1);
    EXPECT_FALSE(r.exists("FDPOINT.PVT"));  // there was none, and a run that ends early makes none
  }
}

// A list edited on Linux ends its lines in bare LFs: it converts as its
// CR LF twin does, and so does a list that mixes both.
TEST(PrivateNodelistRun, ALinuxLineEndedListConvertsAsItsCrLfTwin) {
  std::string bareFeeds, mixed;
  bool bare = false;
  for (const char c : kSampleList) {
    if (c != '\r') bareFeeds += c;
    if (c == '\n') bare = !bare;
    if (c != '\r' || !bare) mixed += c;
  }
  for (const std::string& list : {bareFeeds, mixed}) {
    SCOPED_TRACE(list.size());
    NodeRun r(sampleNodeSettings("Y"));
    writeFile(r.tp.posixPath("POINTS24.066"), list);
    ASSERT_EQ(r.run(), 0);
    EXPECT_EQ(r.read("FDPOINT.PVT"), kSampleOutput);
    EXPECT_EQ(r.read("KORVANE.LOG"),
              kHeader + crlf({"# 14:05:09  using sitename, including differing phone#, including flags",
                              "+ 14:05:09  converting POINTS24.066", "? 14:05:09  Error at Some_Name , canceled !"}) +
                  kClosing);
  }
}

// A link named like the private nodelist, pointing nowhere, is refused at the
// run's test-open: nothing is created where it points.
TEST(PrivateNodelistRun, ADanglingLinkAsPrivateNodelistIsRefused) {
  NodeRun r(sampleNodeSettings("Y"));
  writeFile(r.tp.posixPath("POINTS24.066"), kSampleList);
  std::filesystem::create_symlink(r.tp.posixPath("elsewhere/victim"), r.tp.posixPath("FDPOINT.PVT"));
  std::filesystem::create_directory(r.tp.posixPath("elsewhere"));
  ASSERT_EQ(r.run(), 75);
  EXPECT_FALSE(std::filesystem::exists(r.tp.posixPath("elsewhere/victim")));
  const std::string log = r.read("KORVANE.LOG");
  EXPECT_NE(log.find("? 14:05:09  file-access-error (FDPOINT.PVT) errortag"), std::string::npos) << log;
  EXPECT_EQ(log.find("converting"), std::string::npos) << log;
}

// Another program makes the private nodelist just after the run found none:
// the run's test of the name neither writes into that file nor removes it
// (the run's list is missing, so it stays as it was).
TEST(PrivateNodelistRun, AFileMadeUnderTheNameDuringItsTestIsLeftAlone) {
  struct PlacedAfterTheLook : testing::ForwardingFileSystem {
    PlacedAfterTheLook(FileSystem& files, std::filesystem::path placed)
        : ForwardingFileSystem(files), placed(std::move(placed)) {}
    bool fileExists(const std::string& path) override {
      const bool exists = ForwardingFileSystem::fileExists(path);
      if (path == "FDPOINT.PVT" && !done) writeFile(placed, "placed");
      done = true;
      return exists;
    }
    std::filesystem::path placed;
    bool done = false;
  };
  NodeRun r(sampleNodeSettings("Y"));
  PlacedAfterTheLook files(r.tp.files, r.tp.posixPath("FDPOINT.PVT"));
  EXPECT_EQ(r.run(files), 0);
  EXPECT_EQ(r.read("FDPOINT.PVT"), "placed");
  EXPECT_FALSE(r.exists("FDPOINT.$$$"));
}

// A FIFO as list is refused at its open instead of blocking the run while the
// mailer is frozen. Should the open block after all, the test opens the other
// end after its time limit, so that it fails instead of hanging.
TEST(PrivateNodelistRun, AFifoAsListEndsTheRunPromptlyWithItsLogLine) {
  for (const char* dimension : {"3", "4"}) {
    SCOPED_TRACE(dimension);
    Settings settings = sampleNodeSettings("Y");
    settings.pointlistTable[0].dimension = dimension;
    NodeRun r(settings);
    const std::string fifo = r.tp.posixPath("POINTS24.066").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto run = std::async(std::launch::async, [&] { return r.run(); });
    if (run.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ADD_FAILURE() << "the run waits on the FIFO";
      const int writer = ::open(fifo.c_str(), O_RDWR);
      ::close(writer);
    }
    EXPECT_EQ(run.get(), 75);
    const std::string log = r.read("KORVANE.LOG");
    EXPECT_NE(log.find("? 14:05:09  file-access-error (POINTS24.066) errortag"), std::string::npos) << log;
    EXPECT_TRUE(log.ends_with(kClosing)) << log;
  }
}

// One line of 10 MB in a 4D list is skipped with a log line; the lines around
// it are copied. The reader holds at most 64 KiB of it (bench_long_line
// measures the time and memory of much longer lines).
TEST(PrivateNodelistRun, AHugeLineInA4DListIsSkippedWithALogLine) {
  Settings settings = sampleNodeSettings("Y");
  settings.pointlistTable[0] = {"FOUR", "NODELIST", "2", "4"};
  NodeRun r(settings);
  const std::string huge(10u << 20, 'x');
  writeFile(r.tp.posixPath("FOUR.010"), crlf({";A 4D list", "Boss,2:345/6", huge, ",1,Four_Point,Town,Op,-Unpublished-,9600,"}));
  ASSERT_EQ(r.run(), 0);
  EXPECT_EQ(r.read("FDPOINT.PVT"), kFourIncluded);
  EXPECT_EQ(r.read("KORVANE.LOG"),
            kHeader + crlf({"# 14:05:09  using sitename, including differing phone#, including flags",
                            "+ 14:05:09  including FOUR.010 to FDPOINT.PVT",
                            "? 14:05:09  line longer than 65536 characters skipped in FOUR.010"}) +
                kClosing);
}

}  // namespace
}  // namespace korvane
