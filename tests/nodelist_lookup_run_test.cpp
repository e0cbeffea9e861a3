// Whole runs in-process that look a host up in the reference nodelist: a stop
// while the nodelist is read.

#include <gtest/gtest.h>

#include "support/conversion_fixture.h"
#include "support/forwarding_file_system.h"
#include "support/node_run.h"

namespace korvane {
namespace {

using testing::crlf;
using testing::kOld;
using testing::NodeRun;

// The reference nodelist's file, whose reading raises a signal at a given
// line and counts the lines read after it.
class SignalAtALine : public testing::ForwardingFileSystem {
 public:
  SignalAtALine(FileSystem& files, TestStopRequest& stop, int signalLine)
      : ForwardingFileSystem(files), stop_(stop), signalLine_(signalLine) {}
  std::unique_ptr<File> open(const std::string& path, OpenMode mode, Share share, Access access) override {
    auto file = ForwardingFileSystem::open(path, mode, share, access);
    if (!path.starts_with("NODELIST")) return file;
    return std::make_unique<Signalling>(std::move(file), *this);
  }
  int linesRead = 0;
  int linesAfterTheSignal = 0;

 private:
  class Signalling : public File {
   public:
    Signalling(std::unique_ptr<File> inner, SignalAtALine& files) : inner_(std::move(inner)), files_(files) {}
    std::int64_t size() override { return inner_->size(); }
    std::string readAt(std::int64_t offset, std::size_t count) override { return inner_->readAt(offset, count); }
    LineRead readLine(std::string& line) override {
      if (files_.stop_.number != 0) ++files_.linesAfterTheSignal;
      if (++files_.linesRead == files_.signalLine_) files_.stop_.number = 15;
      return inner_->readLine(line);
    }
    void write(std::string_view bytes) override { inner_->write(bytes); }
    void writeAt(std::int64_t offset, std::string_view bytes) override { inner_->writeAt(offset, bytes); }
    void truncate(std::int64_t size) override { inner_->truncate(size); }
    bool changedSinceOpen() override { return inner_->changedSinceOpen(); }
    FileVersion versionAtOpen() override { return inner_->versionAtOpen(); }
    void close() override { inner_->close(); }

   private:
    std::unique_ptr<File> inner_;
    SignalAtALine& files_;
  };

  TestStopRequest& stop_;
  int signalLine_;
};

// A signal while a large reference nodelist is read into the index stops the
// run at once, not when the whole nodelist is read: the orderly end of any
// stop, with the mailer released and the old private nodelist kept.
TEST(NodelistLookupRun, ASignalWhileTheNodelistIsReadStopsTheRun) {
  Settings settings = testing::oneRowSettings();
  settings.nodelistLookup = "Y";
  NodeRun r(settings);
  std::string nodelist = crlf({"Zone,2,Europe,Somewhere,Zone_Op,49-1-1,9600,CM", "Host,246,Net,T,O,49-246-0,300,"});
  constexpr int kNodes = 20'000;
  for (int node = 1; node <= kNodes; ++node) {
    nodelist += crlf({"," + std::to_string(node) + ",Node,T,O,49-246-" + std::to_string(node) + ",300,"});
  }
  r.write("NODELIST.066", nodelist);
  r.write("POINTS24.066", crlf({"Host,1,Node,T,S,49-246-" + std::to_string(kNodes) + ",300,", ",1,P,T,S,1-1,300,"}));
  r.write("FDPOINT.PVT", kOld);
  SignalAtALine files(r.tp.files, r.tp.stop, 100);

  EXPECT_EQ(r.run(files), 143);
  // A line is a fraction of a microsecond: a thousand are far within the second.
  EXPECT_EQ(files.linesRead, 100 + files.linesAfterTheSignal);
  EXPECT_LT(files.linesAfterTheSignal, 1'000);
  EXPECT_EQ(r.read("FDPOINT.PVT"), kOld);
  EXPECT_FALSE(r.exists("FDPOINT.$$$"));
  for (const std::string& name : testing::kFreezeFiles) EXPECT_FALSE(r.exists(name)) << name;
  EXPECT_TRUE(r.read("KORVANE.LOG")
                  .ends_with(crlf({"? 14:05:09  Error at Node, comparing to actual nodelist, please wait !",
                                   "? 14:05:09  private nodelist FDPOINT.PVT left unchanged (reading POINTS24.066)",
                                   "- 14:05:09  run stopped by SIGTERM"})))
      << r.read("KORVANE.LOG");
}

}  // namespace
}  // namespace korvane
