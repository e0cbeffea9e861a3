#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "core/run_end.h"
#include "driver/check_mode.h"
#include "driver/long_options.h"
#include "driver/startup.h"
#include "driver/version_request.h"
#include "mailer/mailer_file.h"
#include "platform/files/posix_file_system.h"
#include "platform/posix_services.h"
#include "platform/process/signal_stop.h"
#include "platform/terminal/headless_display.h"
#include "platform/terminal/stderr_output.h"
#include "platform/terminal/stdin_keyboard.h"

namespace {

// The directory the program was started in; nothing, said on stderr, when it
// cannot be read.
std::optional<std::string> startDirectory() {
  char buffer[4096];
  if (getcwd(buffer, sizeof buffer) != nullptr) return buffer;
  korvane::writeStderrLine("the current directory cannot be read");
  return std::nullopt;
}

// The start directory becomes the current drive and directory. A node of a
// mailer file names every directory it uses: it may be started anywhere (cron
// starts it in a home directory no drive holds); its file, named relative to
// the start directory, is then found from there.
std::unique_ptr<korvane::PosixFileSystem> startFileSystem(const korvane::DriveMap& drives,
                                                          const std::string& workingDirectory,
                                                          korvane::Environment& environment) {
  using namespace korvane;
  try {
    return std::make_unique<PosixFileSystem>(drives, workingDirectory);
  } catch (const std::invalid_argument&) {
    if (!mailerFileSelected(environment)) throw;
  }
  if (const std::string mailerFile = environment.get("KORVANE_MAILER").value_or(""); mailerFile.front() != '/') {
    ::setenv("KORVANE_MAILER", (workingDirectory + "/" + mailerFile).c_str(), 1);
  }
  return std::make_unique<PosixFileSystem>(drives, workingDirectory, PosixFileSystem::Start::Anywhere);
}

// The drives of a run, from KORVANE_DRIVES.
korvane::DriveMap runDrives() {
  const char* value = std::getenv("KORVANE_DRIVES");
  return korvane::parseDriveMap(value ? value : "");
}

// The check draws no screen. The record's rows are found with the run's
// drives, as a run started here finds them; files named are read anywhere on
// the host, by any user, from any directory: C: is the root.
int checkLists(const std::vector<std::string>& arguments) {
  using namespace korvane;
  const std::optional<std::string> directory = startDirectory();
  if (!directory) return kExitCouldNotStart;
  ProcessEnvironment environment;
  std::unique_ptr<PosixFileSystem> files;
  try {
    files = checkReadsRecord(arguments) ? startFileSystem(runDrives(), *directory, environment)
                                        : std::make_unique<PosixFileSystem>(parseDriveMap(""), *directory);
  } catch (const std::exception& error) {
    writeStderrLine(error.what());
    return kExitCouldNotStart;
  }
  HeadlessDisplay display(std::cout);
  Console console(display);
  StdinKeyboard keyboard(STDIN_FILENO);
  SystemClock clock;
  Platform platform{*files, console, keyboard, clock, environment};
  return runCheck(arguments, platform, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace korvane;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string commandLine;
  for (const std::string& argument : arguments) {
    if (!commandLine.empty()) commandLine += ' ';
    commandLine += argument;
  }
  switch (requestOf(arguments)) {
    case Request::Version:
      return printVersion(std::cout);
    case Request::Refused:
      writeStderrLine("not an option here: " + refusedArguments(arguments));
      writeStderr(std::string(kUsage) + "\n");
      return kExitCouldNotStart;
    case Request::Check:
      return checkLists(arguments);
    case Request::Run:
      break;
  }
  // A file size limit (ulimit -f) must not kill the run half-way: a write past
  // it then fails with EFBIG and ends the run the orderly way, as a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::optional<std::string> workingDirectory = startDirectory();
  if (!workingDirectory) return kExitCouldNotStart;
  ProcessEnvironment environment;
  try {
    const std::unique_ptr<PosixFileSystem> fileSystem =
        startFileSystem(runDrives(), *workingDirectory, environment);
    PosixFileSystem& files = *fileSystem;
    SignalStop stop;  // before the terminal, which then leaves these signals alone
    Terminal terminal = openTerminal();
    Console console(*terminal.display);
    SystemClock clock;
    Platform platform{files, console, *terminal.keyboard, clock, environment, stop};
    return runProgram(commandLine, platform);
  } catch (const std::exception& error) {
    // A start directory outside every drive, a malformed KORVANE_DRIVES, or
    // the unforeseen (out of memory, say): the terminal is restored by now.
    writeStderrLine(error.what());
    return kExitCouldNotStart;
  }
}
