#pragma once

// Runs the built program as a process: stdin closed, stdout a pipe, in a given
// directory with given extra environment; bounded in time.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace korvane::testing {

struct ProcessResult {
  int exitCode = -1;  // -1 when killed after the time limit
  std::string output;
};

inline ProcessResult runProcess(const std::vector<std::string>& arguments, const std::string& directory,
                                const std::map<std::string, std::string>& environment,
                                int timeoutSeconds = 30) {
  int out[2];
  if (pipe(out) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    dup2(out[1], 1);
    close(out[1]);
    close(0);  // no stdin at all, as under some schedulers
    if (chdir(directory.c_str()) != 0) _exit(127);
    for (const char* name : {"FD", "IM", "TASK", "KORVANE_DRIVES"}) unsetenv(name);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  ProcessResult result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      kill(child, SIGKILL);
      break;
    }
    pollfd descriptor{out[0], POLLIN, 0};
    if (poll(&descriptor, 1, static_cast<int>(left)) <= 0) continue;
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

}  // namespace korvane::testing
