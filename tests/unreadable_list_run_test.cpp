// Whole runs, in-process, over lists the run cannot take although it found
// them: one far too large to be read, one gone between the search and its
// open. Each ends the run as an unreadable list does: the error line names
// the list, the previous private nodelist stays, the mailer is released.

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "conversion/list_line_reader.h"
#include "support/conversion_fixture.h"
#include "support/forwarding_file_system.h"
#include "support/node_run.h"

namespace korvane {
namespace {

using testing::crlf;
using testing::kOld;
using testing::kSampleList;
using testing::NodeRun;

const std::string kFourList = crlf({"Boss,2:345/6", ",1,Four_Point,Town,Op,-Unpublished-,9600,"});

// The run ended with the exit code, its error line in the log, the old
// private nodelist kept and the mailer released.
void expectEndedBy(NodeRun& r, int exitCode, int result, const std::string& errorLine) {
  EXPECT_EQ(result, exitCode);
  EXPECT_EQ(r.read("FDPOINT.PVT"), kOld);
  EXPECT_FALSE(r.exists("FDPOINT.$$$"));
  for (const std::string& name : testing::kFreezeFiles) EXPECT_FALSE(r.exists(name)) << name;
  const std::string log = r.read("KORVANE.LOG");
  EXPECT_NE(log.find(errorLine), std::string::npos) << log;
  EXPECT_TRUE(log.ends_with("- 14:05:09  have fun....\r\n")) << log;
}

// A sparse file one byte over the limit stands for a planted 20 GB one: it is
// refused by its size before it is read, so the mailer is not kept waiting.
// The side at the limit is opened in list_line_reader_test.
TEST(UnreadableListRun, AListOrNodelistOverTheSizeLimitIsRefusedUnread) {
  struct Case {
    const char* what;
    const char* dimension;
    const char* oversized;
  };
  const Case cases[] = {
      {"3D list", "3", "POINTS24.066"},
      {"4D list", "4", "POINTS24.066"},
      {"reference nodelist", "3", "NODELIST.001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings settings = testing::sampleNodeSettings("Y");
    settings.pointlistTable[0].dimension = c.dimension;
    settings.nodelistLookup = "Y";
    NodeRun r(settings);
    r.write("POINTS24.066", *c.dimension == '3' ? kSampleList : kFourList);
    r.write("NODELIST.001", "");
    r.write("FDPOINT.PVT", kOld);
    std::filesystem::resize_file(r.tp.posixPath(c.oversized), kLargestList + 1);
    expectEndedBy(r, kTooLarge, r.run(),
                  std::string("  ") + c.oversized + " too large (268435457 bytes, more than the 268435456 a list may have)");
  }
}

// The list is found, then removed by another program before the run opens it.
TEST(UnreadableListRun, A4DListGoneBetweenTheSearchAndTheIncludeEndsTheRun) {
  struct RemovedAfterTheSearch : testing::ForwardingFileSystem {
    RemovedAfterTheSearch(FileSystem& files, std::filesystem::path list)
        : ForwardingFileSystem(files), list(std::move(list)) {}
    std::vector<std::string> findAll(const std::string& pattern) override {
      std::vector<std::string> found = ForwardingFileSystem::findAll(pattern);
      std::filesystem::remove(list);
      return found;
    }
    std::filesystem::path list;
  };
  Settings settings = testing::sampleNodeSettings("Y");
  settings.pointlistTable[0].dimension = "4";
  NodeRun r(settings);
  r.write("POINTS24.066", kFourList);
  r.write("FDPOINT.PVT", kOld);
  RemovedAfterTheSearch files(r.tp.files, r.tp.posixPath("POINTS24.066"));
  expectEndedBy(r, kFileNotFound, r.run(files), "? 14:05:09  POINTS24.066 does not exist");
}

}  // namespace
}  // namespace korvane
