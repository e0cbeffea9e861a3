// The man page as man-db and groff render it: no warning at the strictest
// level, no line wider than the 80 columns it is rendered for, every section
// a Debian user looks for, and the same exit codes as the README.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "support/required_tool.h"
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

const std::string kPage = KORVANE_MAN_PAGE;

TEST(ManPage, GroffFindsNothingToWarnAbout) {
  KORVANE_REQUIRE_TOOL(testing::kGroff);
  const CommandResult lint = runShell("groff -ww -z -man '" + kPage + "' 2>&1");
  EXPECT_EQ(lint.exitCode, 0);
  EXPECT_EQ(lint.output, "");
}

TEST(ManPage, ManRendersItWithoutWarningsWithin80Columns) {
  KORVANE_REQUIRE_TOOL(testing::kMan);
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

// The lines of text between the line starting with `from` and the next line
// starting with `next`.
std::vector<std::string> linesOfSection(const std::string& text, const std::string& from, const std::string& next) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (inside && line.starts_with(next)) break;
    if (line.starts_with(from)) inside = true;
    else if (inside) lines.push_back(line);
  }
  return lines;
}

bool allDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The codes of the README's exit code table ("| 0 | ...") and of the man
// page's EXIT STATUS (".TP" then ".B 0").
std::set<std::string> readmeExitCodes() {
  std::set<std::string> codes;
  for (const std::string& line :
       linesOfSection(readFile(std::string(KORVANE_SOURCE_DIR) + "/README.md"), "### Exit codes", "#")) {
    if (!line.starts_with("| ")) continue;
    const std::string code = line.substr(2, line.find(' ', 2) - 2);
    if (allDigits(code)) codes.insert(code);
  }
  return codes;
}

std::set<std::string> manPageExitCodes() {
  std::set<std::string> codes;
  bool afterTag = false;
  for (const std::string& line : linesOfSection(readFile(kPage), ".SH EXIT STATUS", ".SH")) {
    if (afterTag && line.starts_with(".B ") && allDigits(line.substr(3))) codes.insert(line.substr(3));
    afterTag = line == ".TP";
  }
  return codes;
}

TEST(ManPage, ListsTheExitCodesOfTheReadme) {
  const std::set<std::string> codes = manPageExitCodes();
  EXPECT_EQ(codes, (std::set<std::string>{"0", "1", "2", "3", "8", "10", "12", "13", "14", "129", "130", "143"}));
  EXPECT_EQ(codes, readmeExitCodes());
}

}  // namespace
}  // namespace korvane
