#include "platform/files/posix_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/required_tool.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::readFile;
using testing::TempDirectory;
using testing::writeFile;

class PosixFileTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return (root.path() / name).string(); }

  std::vector<std::string> linesOf(const std::string& content) {
    writeFile(path("list.txt"), content);
    auto file = openPosixFile(path("list.txt"), OpenMode::Input, Share::DenyWrite, Access::Read);
    std::vector<std::string> lines;
    std::string line;
    while (file->readLine(line) != LineRead::End) lines.push_back(line);
    return lines;
  }

  TempDirectory root;
};

using Lines = std::vector<std::string>;

TEST_F(PosixFileTest, InputReadsDosTextLines) {
  EXPECT_EQ(linesOf(""), Lines{});
  EXPECT_EQ(linesOf("one\r\ntwo\nthree\r\n\r\nfour"), (Lines{"one", "two", "three", "", "four"}));
  EXPECT_EQ(linesOf("a\rb\r\nlast\r"), (Lines{"a", "b", "last"}));  // a lone CR ends a line too
  EXPECT_EQ(linesOf("a\n\rb\r\r\n"), (Lines{"a", "", "b", ""}));  // LF CR is two line ends
  EXPECT_EQ(linesOf("a\r\nb\x1A" "c\r\n"), (Lines{"a", "b"}));    // Ctrl-Z ends the text
  const std::string blockLine(65535, 'x');  // its CR ends the first read block, its LF starts the next
  EXPECT_EQ(linesOf(blockLine + "\r\ny\r\n"), (Lines{blockLine, "y"}));
}

TEST_F(PosixFileTest, ALineLongerThanTheLimitIsCutAndItsRestSkipped) {
  struct Case {
    std::size_t length;
    LineRead read;
  };
  for (const Case& k : {Case{kLongestLine, LineRead::Whole}, Case{kLongestLine + 1, LineRead::Cut},
                        Case{10 * kLongestLine + 3, LineRead::Cut}}) {
    // Ended by each line end, and by the end of the file.
    for (const std::string end : {"\r\n", "\n", "\r", ""}) {
      const std::string next = end.empty() ? "" : "next\r\n";
      writeFile(path("list.txt"), std::string(k.length, 'x') + end + next);
      auto file = openPosixFile(path("list.txt"), OpenMode::Input, Share::DenyWrite, Access::Read);
      std::string line;
      EXPECT_EQ(file->readLine(line), k.read) << k.length;
      EXPECT_EQ(line, std::string(std::min(k.length, kLongestLine), 'x')) << k.length;
      if (!next.empty()) {
        EXPECT_EQ(file->readLine(line), LineRead::Whole);
        EXPECT_EQ(line, "next");
      }
      EXPECT_EQ(file->readLine(line), LineRead::End);
    }
  }
}

// The file system follows a reader's links itself, beneath the drive; the
// open never does, so that no link swapped in after that walk is followed.
TEST_F(PosixFileTest, NoOpenFollowsALink) {
  writeFile(path("target"), "keep");
  std::filesystem::create_symlink(path("target"), path("link"));
  std::filesystem::create_symlink(path("nowhere"), path("dangling"));
  for (const std::string name : {"link", "dangling"}) {
    for (const OpenMode mode : {OpenMode::Output, OpenMode::Append, OpenMode::Binary}) {
      EXPECT_EQ(testing::runErrorOf([&] { openPosixFile(path(name), mode, Share::DenyNone, Access::Write); }), 75)
          << name;
    }
    for (const OpenMode mode : {OpenMode::Input, OpenMode::Binary}) {
      EXPECT_EQ(testing::runErrorOf([&] { openPosixFile(path(name), mode, Share::DenyNone, Access::Read); }), 75)
          << name;
    }
  }
  EXPECT_EQ(readFile(path("target")), "keep");
  EXPECT_FALSE(std::filesystem::exists(path("nowhere")));
}

// A second name of a file may lie anywhere: writing through it would change
// a file outside the node's own, so no writing open takes a file with two.
TEST_F(PosixFileTest, WritingOpensRefuseAFileWithASecondName) {
  writeFile(path("elsewhere"), "keep");
  std::filesystem::create_hard_link(path("elsewhere"), path("KORVANE.LOG"));
  for (const OpenMode mode : {OpenMode::Output, OpenMode::Append, OpenMode::Binary}) {
    EXPECT_EQ(testing::runErrorOf([&] { openPosixFile(path("KORVANE.LOG"), mode, Share::DenyNone, Access::Write); }),
              75);
  }
  EXPECT_EQ(readFile(path("elsewhere")), "keep");
  auto reader = openPosixFile(path("KORVANE.LOG"), OpenMode::Input, Share::DenyNone, Access::Read);
  std::string line;
  EXPECT_EQ(reader->readLine(line), LineRead::Whole);
  EXPECT_EQ(line, "keep");
  std::filesystem::remove(path("elsewhere"));  // one name again: written as before
  openPosixFile(path("KORVANE.LOG"), OpenMode::Append, Share::DenyNone, Access::Write)->write("+");
  EXPECT_EQ(readFile(path("KORVANE.LOG")), "keep+");
}

// Where the kernel lets anyone link any file (fs.protected_hardlinks 0), a
// second name in a node directory may be /etc/shadow: run as root, a file
// with a second name that not everyone may read is not read (error 75); one
// everyone may read, or one with a single name, is.
TEST_F(PosixFileTest, RunAsRootAFileWithASecondNameOnlyRootMayReadIsNotRead) {
  KORVANE_REQUIRE_ROOT();
  struct Case {
    const char* what;
    std::filesystem::perms mode;
    bool secondName;
    bool read;
  };
  const Case cases[] = {
      {"0600, two names", std::filesystem::perms(0600), true, false},
      {"0640, two names", std::filesystem::perms(0640), true, false},
      {"0604, two names", std::filesystem::perms(0604), true, true},
      {"0600, one name", std::filesystem::perms(0600), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(path("shadow"));
    std::filesystem::remove(path("POINTS4D.999"));
    writeFile(path("shadow"), "root:secret\r\n");
    std::filesystem::permissions(path("shadow"), c.mode);
    if (c.secondName) std::filesystem::create_hard_link(path("shadow"), path("POINTS4D.999"));
    const std::string name = path(c.secondName ? "POINTS4D.999" : "shadow");
    for (const OpenMode mode : {OpenMode::Input, OpenMode::Binary}) {
      if (c.read) {
        EXPECT_EQ(openPosixFile(name, mode, Share::DenyNone, Access::Read)->readAt(0, 4), "root");
      } else {
        EXPECT_EQ(testing::runErrorOf([&] { openPosixFile(name, mode, Share::DenyNone, Access::Read); }), 75);
      }
    }
  }
}

TEST_F(PosixFileTest, ABinaryWriteOpenCreatesButNeverTruncates) {
  writeFile(path("imsleep.now"), "held");
  openPosixFile(path("imsleep.now"), OpenMode::Binary, Share::DenyNone, Access::Write)->close();
  EXPECT_EQ(readFile(path("imsleep.now")), "held");
}

TEST_F(PosixFileTest, OnlyRegularFilesOpen) {
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(path("dir"));
  for (const std::string& name : {path("fifo"), path("dir"), std::string("/dev/null")}) {
    for (const OpenMode mode : {OpenMode::Input, OpenMode::Binary}) {
      // No reader or writer is at the other end of the FIFO: a blocking open would never return.
      EXPECT_EQ(testing::runErrorOf([&] { openPosixFile(name, mode, Share::DenyNone, Access::Read); }), 75) << name;
    }
  }
  EXPECT_EQ(testing::runErrorOf([&] { openPosixFile(path("fifo"), OpenMode::Append, Share::DenyNone, Access::Read); }),
            75);
}

TEST_F(PosixFileTest, OutputAppendAndBinaryWriteWhereTheyShould) {
  writeFile(path("out"), "old content");
  auto output = openPosixFile(path("out"), OpenMode::Output, Share::DenyWrite, Access::Read);
  output->write("new");
  EXPECT_EQ(readFile(path("out")), "new");  // in the file at once, not buffered
  output->close();

  writeFile(path("log"), "abc");
  auto append = openPosixFile(path("log"), OpenMode::Append, Share::DenyWrite, Access::Read);
  append->write("def");
  append->write("\r\n");
  EXPECT_EQ(readFile(path("log")), "abcdef\r\n");

  auto created = openPosixFile(path("new.log"), OpenMode::Append, Share::DenyNone, Access::Read);
  created->write("x");
  EXPECT_EQ(readFile(path("new.log")), "x");

  auto binary = openPosixFile(path("setup.kr"), OpenMode::Binary, Share::DenyReadWrite, Access::ReadWrite);
  binary->writeAt(4, "xy");
  EXPECT_EQ(binary->size(), 6);
  EXPECT_EQ(binary->readAt(3, 10), std::string("\0xy", 3));  // short at the end of the file
  EXPECT_EQ(binary->readAt(6, 10), "");
}

// A cut reaches back into what was written; what is written after it follows
// the bytes kept. A cut is never longer than the file.
TEST_F(PosixFileTest, AnAppendCutsBackAndWritesOnAtTheCut) {
  writeFile(path("list.$$$"), "abc");
  auto file = openPosixFile(path("list.$$$"), OpenMode::Append, Share::DenyWrite, Access::Read);
  file->write(std::string(200 * 1024, 'x'));
  file->write("tail");
  file->truncate(3 + 1000);
  EXPECT_EQ(file->size(), 1003);
  file->write("after");
  file->truncate(file->size() - 2);
  EXPECT_EQ(testing::runErrorOf([&] { file->truncate(file->size() + 1); }), 5);
  EXPECT_EQ(testing::runErrorOf([&] { file->truncate(-1); }), 5);
  file->close();
  EXPECT_EQ(readFile(path("list.$$$")), "abc" + std::string(1000, 'x') + "aft");
  file->close();  // closing twice is harmless
  auto binary = openPosixFile(path("list.$$$"), OpenMode::Binary, Share::DenyNone, Access::Write);
  EXPECT_EQ(testing::runErrorOf([&] { binary->truncate(0); }), 54);
}

TEST_F(PosixFileTest, ReadIntoReadsStraightIntoTheBuffer) {
  writeFile(path("list"), "0123456789");
  auto binary = openPosixFile(path("list"), OpenMode::Binary, Share::DenyWrite, Access::Read);
  std::string into(8, '-');
  EXPECT_EQ(binary->readInto(6, into), 4u);  // short at the end of the file
  EXPECT_EQ(into, "6789----");
  EXPECT_EQ(binary->readInto(10, into), 0u);
}

// A file opened only for reading is read as far as it reached at the open:
// one that another user keeps growing meanwhile cannot keep the run reading
// (its change is seen by changedSinceOpen).
TEST_F(PosixFileTest, AReadOnlyOpenReadsNoFurtherThanTheSizeAtTheOpen) {
  writeFile(path("list"), "one\r\ntwo\r\n");
  auto input = openPosixFile(path("list"), OpenMode::Input, Share::DenyNone, Access::Read);
  auto binary = openPosixFile(path("list"), OpenMode::Binary, Share::DenyNone, Access::Read);
  auto writer = openPosixFile(path("list"), OpenMode::Binary, Share::DenyNone, Access::ReadWrite);
  std::ofstream(path("list"), std::ios::app) << "three\r\n" << std::string(kLongestLine + 1, 'x');
  std::string line;
  for (const std::string expected : {"one", "two"}) {
    EXPECT_EQ(input->readLine(line), LineRead::Whole);
    EXPECT_EQ(line, expected);
  }
  EXPECT_EQ(input->readLine(line), LineRead::End);
  EXPECT_TRUE(input->changedSinceOpen());
  std::string into(4, '-');
  EXPECT_EQ(binary->readInto(7, into), 3u);  // the last byte there at the open, and no further
  EXPECT_EQ(into, "o\r\n-");
  EXPECT_EQ(binary->readInto(10, into), 0u);
  // A file the run may write is read as it is now.
  EXPECT_EQ(writer->readAt(10, 7), "three\r\n");
}

TEST_F(PosixFileTest, AReadOnlyOpenNeverCreates) {
  EXPECT_EQ(testing::runErrorOf([&] { openPosixFile(path("none"), OpenMode::Binary, Share::DenyNone, Access::Read); }), 53);
  EXPECT_EQ(testing::runErrorOf([&] { openPosixFile(path("none"), OpenMode::Input, Share::DenyNone, Access::Read); }), 53);
  EXPECT_FALSE(std::filesystem::exists(path("none")));
  openPosixFile(path("made"), OpenMode::Binary, Share::DenyNone, Access::Write);
  EXPECT_TRUE(std::filesystem::exists(path("made")));
}

TEST_F(PosixFileTest, OperationsMustFitTheOpenMode) {
  writeFile(path("f"), "data\r\n");
  auto input = openPosixFile(path("f"), OpenMode::Input, Share::DenyNone, Access::Read);
  auto reader = openPosixFile(path("f"), OpenMode::Binary, Share::DenyNone, Access::Read);
  auto writer = openPosixFile(path("f"), OpenMode::Binary, Share::DenyNone, Access::Write);
  auto append = openPosixFile(path("f"), OpenMode::Append, Share::DenyNone, Access::Read);
  std::string line;
  EXPECT_EQ(testing::runErrorOf([&] { input->write("x"); }), 54);
  EXPECT_EQ(testing::runErrorOf([&] { reader->readLine(line); }), 54);
  EXPECT_EQ(testing::runErrorOf([&] { reader->writeAt(0, "x"); }), 54);
  EXPECT_EQ(testing::runErrorOf([&] { writer->readAt(0, 1); }), 54);
  EXPECT_EQ(testing::runErrorOf([&] { append->readAt(0, 1); }), 54);
  EXPECT_EQ(testing::runErrorOf([&] { reader->readAt(-1, 1); }), 5);
  input->close();
  input->close();  // closing twice is harmless
  EXPECT_EQ(testing::runErrorOf([&] { input->readLine(line); }), 52);
  EXPECT_EQ(readFile(path("f")), "data\r\n");
}

}  // namespace
}  // namespace korvane
