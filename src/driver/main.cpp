#include <csignal>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "core/run_end.h"
#include "driver/startup.h"
#include "driver/version_request.h"
#include "platform/files/posix_file_system.h"
#include "platform/posix_services.h"
#include "platform/process/signal_stop.h"

int main(int argc, char** argv) {
  using namespace korvane;
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  if (isVersionRequest(commandLine)) return printVersion(std::cout);
  // A file size limit (ulimit -f) must not kill the run half-way: a write past
  // it then fails with EFBIG and ends the run the orderly way, as a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  const char* driveValue = std::getenv("KORVANE_DRIVES");
  std::string workingDirectory;
  {
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer) == nullptr) {
      std::cerr << "korvane: the current directory cannot be read\n";
      return kExitCouldNotStart;
    }
    workingDirectory = buffer;
  }
  try {
    PosixFileSystem files(parseDriveMap(driveValue ? driveValue : ""), workingDirectory);
    SignalStop stop;  // before the terminal, which then leaves these signals alone
    Terminal terminal = openTerminal();
    Console console(*terminal.display);
    SystemClock clock;
    ProcessEnvironment environment;
    Platform platform{files, console, *terminal.keyboard, clock, environment, stop};
    return runProgram(commandLine, platform);
  } catch (const std::invalid_argument& error) {
    std::cerr << "korvane: " << error.what() << '\n';
    return kExitCouldNotStart;
  } catch (const std::exception& error) {
    // Unforeseen (out of memory, say): the terminal is restored by now.
    std::cerr << "korvane: " << error.what() << '\n';
    return kExitCouldNotStart;
  }
}
