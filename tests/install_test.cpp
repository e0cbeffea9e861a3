// `make install` as a sysop runs it: what it asks apt for (a probe stands in
// for dpkg and apt-get), the files it puts under the prefix, a stripped
// program that runs from any directory, and `make uninstall` taking them away
// again; `make demo` asks apt for no more than the install does.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/process.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::readFile;
using testing::runProcess;
using testing::TempDirectory;
using testing::writeFile;

namespace fs = std::filesystem;

const std::string kBuildPackages = "cmake g++ make libncurses-dev";

// A directory put first in PATH: dpkg finds no package installed, apt-get
// writes each call to the record and succeeds without installing anything,
// sudo runs its command.
class AptProbe {
 public:
  AptProbe() {
    const fs::path bin = directory_.path() / "bin";
    fs::create_directories(bin);
    script(bin / "dpkg", "exit 1");
    script(bin / "apt-get", "echo \"apt-get $*\" >> '" + record().string() + "'");
    script(bin / "sudo", "exec \"$@\"");
    const char* path = std::getenv("PATH");
    path_ = bin.string() + ":" + (path == nullptr ? "/usr/bin:/bin" : path);
  }
  const std::string& path() const { return path_; }
  fs::path record() const { return directory_.path() / "apt-calls"; }
  std::string calls() const { return fs::exists(record()) ? readFile(record()) : ""; }

 private:
  static void script(const fs::path& file, const std::string& body) {
    writeFile(file, "#!/bin/sh\n" + body + "\n");
    fs::permissions(file, fs::perms::owner_all);
  }
  TempDirectory directory_;
  std::string path_;
};

testing::ProcessResult make(const AptProbe& probe, const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {"/usr/bin/make", "-s", "-C", KORVANE_SOURCE_DIR,
                                      std::string("BUILD=") + KORVANE_BUILD_DIR, "JOBS=2"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return runProcess(command, "/", {{"PATH", probe.path()}}, 300);
}

std::string aptCallsFor(const std::string& packages) {
  return "apt-get update -qq\napt-get install -y -qq " + packages + "\n";
}

TEST(Install, InstallAndDemoAskAptOnlyForWhatBuildingNeedsAndTheProgramIsStripped) {
  AptProbe probe;
  TempDirectory destdir;
  const std::string staging = "DESTDIR=" + destdir.path().string();
  const auto installed = make(probe, {"install", staging, "PREFIX=/usr/local"});
  ASSERT_EQ(installed.exitCode, 0) << installed.output << installed.errors;
  EXPECT_EQ(probe.calls(), aptCallsFor(kBuildPackages));

  const fs::path prefix = destdir.path() / "usr/local";
  for (const char* file : {"bin/korvane", "share/man/man1/korvane.1", "share/doc/korvane/README.md",
                           "share/doc/korvane/examples/node/setup0.kr",
                           "share/doc/korvane/examples/node/NODELIST.345", "share/doc/korvane/examples/crontab",
                           "share/doc/korvane/examples/korvane.service", "share/doc/korvane/examples/korvane.timer",
                           "share/doc/korvane/examples/korvane-report@.service",
                           "share/doc/korvane/examples/korvane-report",
                           "share/doc/korvane/examples/mailer", "share/doc/korvane/examples/korvane-fetch"}) {
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
  }
  // Stripped: neither a symbol table nor debugging information.
  const auto sections = runProcess({"/usr/bin/readelf", "-S", (prefix / "bin/korvane").string()}, "/", {});
  ASSERT_EQ(sections.exitCode, 0) << sections.errors;
  EXPECT_EQ(sections.output.find(".symtab"), std::string::npos);
  EXPECT_EQ(sections.output.find(".debug_info"), std::string::npos);

  TempDirectory elsewhere;
  const auto version = runProcess({(prefix / "bin/korvane").string(), "--version"}, elsewhere.path().string(),
                                  {{"LANG", "C.UTF-8"}, {"LC_ALL", ""}});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_NE(version.output.find("\nkorvane "), std::string::npos) << version.output;

  const auto removed = make(probe, {"uninstall", staging, "PREFIX=/usr/local"});
  ASSERT_EQ(removed.exitCode, 0) << removed.output << removed.errors;
  for (const auto& entry : fs::recursive_directory_iterator(destdir.path())) {
    EXPECT_TRUE(entry.is_directory()) << entry.path() << " left behind";
  }
  EXPECT_FALSE(fs::exists(prefix / "share/doc/korvane"));

  // In the same test: two makes at once would build in the same directory.
  AptProbe demoProbe;
  const auto demo = make(demoProbe, {"demo"});
  ASSERT_EQ(demo.exitCode, 0) << demo.output << demo.errors;
  EXPECT_NE(demo.output.find("== exit code 0"), std::string::npos) << demo.output;
  EXPECT_EQ(demoProbe.calls(), aptCallsFor(kBuildPackages));
}

// The tests, the fuzz targets and CI get the rest: GoogleTest, the terminal,
// the mailer and the tosser, the man page lint, the tracer, systemd-analyze,
// clang.
TEST(Install, TheTestsAskAptForTheirToolsToo) {
  AptProbe probe;
  const auto deps = runProcess({std::string(KORVANE_SOURCE_DIR) + "/scripts/install-deps", "check"}, "/",
                               {{"PATH", probe.path()}});
  ASSERT_EQ(deps.exitCode, 0) << deps.errors;
  EXPECT_EQ(probe.calls(), aptCallsFor(kBuildPackages +
                                       " libgtest-dev tmux ifcico crashmail groff-base man-db strace util-linux"
                                       " systemd clang libclang-rt-dev"));
}

}  // namespace
}  // namespace korvane
