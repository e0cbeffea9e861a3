#include "platform/posix_services.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/test_platform.h"
#include "screen/primitives.h"

namespace korvane {
namespace {

// Under cron the reader of stdout may be gone before the run ends: writing the
// plain lines must not kill the program, whose exit code tells how the run went.
TEST(OpenTerminalTest, PlainLinesToAPipeWithoutReaderDoNotEndTheProgram) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int ends[2];
    if (pipe(ends) != 0 || dup2(ends[1], STDOUT_FILENO) < 0) _exit(10);
    close(ends[0]);  // nobody reads
    close(ends[1]);
    const int none = open("/dev/null", O_RDONLY);
    if (none < 0 || dup2(none, STDIN_FILENO) < 0) _exit(11);
    Terminal terminal = openTerminal();
    Console console(*terminal.display);
    printLine(console, "ready, have fun ....");
    console.finish();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
}

// Started with its standard descriptors closed, the program must not read its
// keys from, or write its lines into, the first files it opens (the log).
TEST(OpenTerminalTest, ClosedStandardDescriptorsAreNotHandedToFiles) {
  const testing::TempDirectory directory;
  const std::string name = (directory.path() / "KORVANE.LOG").string();
  testing::writeFile(name, "log line\r\n");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(STDIN_FILENO);
    close(STDOUT_FILENO);
    Terminal terminal = openTerminal();
    const int log = open(name.c_str(), O_RDWR | O_APPEND);
    Console console(*terminal.display);
    printLine(console, "ready, have fun ....");
    console.finish();
    const bool keyRead = terminal.keyboard->readKey().has_value();
    _exit(log > STDERR_FILENO && !keyRead ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(testing::readFile(name), "log line\r\n");
}

}  // namespace
}  // namespace korvane
