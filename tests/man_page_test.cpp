// The man page as man-db and groff render it: no warning at the strictest
// level, no line wider than the 80 columns it is rendered for, every section
// a Debian user looks for, and the same exit codes as the README.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <sys/wait.h>

#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::readFile;

struct CommandResult {
  int exitCode = -1;
  std::string output;
};

CommandResult runShell(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, count);
  const int status = pclose(pipe);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

// Why the lint cannot run here, empty when the tool is installed. A missing
// tool skips the test on a developer's machine but fails it in CI, where the
// lint must run.
std::string missingTool(const std::string& tool, const std::string& package) {
  if (runShell("command -v " + tool + " >/dev/null 2>&1").exitCode == 0) return {};
  const std::string why = tool + " is not installed (Debian package " + package + ")";
  const char* ci = std::getenv("CI");
  if (ci != nullptr && std::string(ci) == "true") ADD_FAILURE() << why << "; scripts/install-deps installs it";
  return why;
}

const std::string kPage = KORVANE_MAN_PAGE;

TEST(ManPage, GroffFindsNothingToWarnAbout) {
  if (const std::string why = missingTool("groff", "groff-base"); !why.empty()) GTEST_SKIP() << why;
  const CommandResult lint = runShell("groff -ww -z -man '" + kPage + "' 2>&1");
  EXPECT_EQ(lint.exitCode, 0);
  EXPECT_EQ(lint.output, "");
}

TEST(ManPage, ManRendersItWithoutWarningsWithin80Columns) {
  if (const std::string why = missingTool("man", "man-db"); !why.empty()) GTEST_SKIP() << why;
  const CommandResult warnings =
      runShell("MANWIDTH=80 MANPAGER=cat man --warnings -l '" + kPage + "' 2>&1 >/dev/null");
  EXPECT_EQ(warnings.exitCode, 0);
  EXPECT_EQ(warnings.output, "");

  const CommandResult page = runShell("LANG=C.UTF-8 MANWIDTH=80 MANPAGER=cat man -l '" + kPage + "' 2>/dev/null");
  ASSERT_EQ(page.exitCode, 0);
  for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "CONFIGURATION", "ENVIRONMENT",
                              "FILES", "EXIT STATUS", "EXAMPLES", "SEE ALSO"}) {
    EXPECT_NE(page.output.find("\n" + std::string(section) + "\n"), std::string::npos) << section;
  }
  std::size_t start = 0;
  while (start < page.output.size()) {
    std::size_t end = page.output.find('\n', start);
    if (end == std::string::npos) end = page.output.size();
    const std::string line = page.output.substr(start, end - start);
    std::size_t columns = 0;
    for (unsigned char c : line) columns += (c & 0xC0) != 0x80;  // one per UTF-8 character
    EXPECT_LE(columns, 80u) << line;
    start = end + 1;
  }
}

// The codes of the README's exit code table and of the man page's EXIT STATUS.
std::set<std::string> readmeExitCodes() {
  const std::string readme = readFile(std::string(KORVANE_SOURCE_DIR) + "/README.md");
  const std::size_t from = readme.find("### Exit codes");
  const std::size_t to = readme.find("\n#", from + 1);
  const std::string table = readme.substr(from, to - from);
  std::set<std::string> codes;
  const std::regex row(R"(\n\| (\d+) \|)");
  for (auto it = std::sregex_iterator(table.begin(), table.end(), row); it != std::sregex_iterator(); ++it)
    codes.insert((*it)[1]);
  return codes;
}

std::set<std::string> manPageExitCodes() {
  const std::string page = readFile(kPage);
  const std::size_t from = page.find(".SH EXIT STATUS");
  const std::string section = page.substr(from, page.find(".SH", from + 1) - from);
  std::set<std::string> codes;
  const std::regex item(R"(\.TP\n\.B (\d+)\n)");
  for (auto it = std::sregex_iterator(section.begin(), section.end(), item); it != std::sregex_iterator(); ++it)
    codes.insert((*it)[1]);
  return codes;
}

TEST(ManPage, ListsTheExitCodesOfTheReadme) {
  const std::set<std::string> codes = manPageExitCodes();
  EXPECT_EQ(codes, (std::set<std::string>{"0", "2", "3", "4", "6", "130"}));
  EXPECT_EQ(codes, readmeExitCodes());
}

}  // namespace
}  // namespace korvane
