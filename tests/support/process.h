#pragma once

// Runs the built program as a process: stdin closed, stdout and stderr pipes,
// in a given directory with given extra environment; bounded in time.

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
  std::string errors;  // what it wrote on stderr
};

inline ProcessResult runProcess(const std::vector<std::string>& arguments, const std::string& directory,
                                const std::map<std::string, std::string>& environment,
                                int timeoutSeconds = 30) {
  int out[2];
  int err[2];
  if (pipe(out) != 0) return {};
  if (pipe(err) != 0) {
    close(out[0]);
    close(out[1]);
    return {};
  }
  pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    close(err[0]);
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[1]);
    close(err[1]);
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
  close(err[1]);
  ProcessResult result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  char buffer[4096];
  pollfd descriptors[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* const targets[2] = {&result.output, &result.errors};
  while (descriptors[0].fd >= 0 || descriptors[1].fd >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      kill(child, SIGKILL);
      break;
    }
    if (poll(descriptors, 2, static_cast<int>(left)) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (descriptors[i].fd < 0 || descriptors[i].revents == 0) continue;
      const ssize_t n = read(descriptors[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        descriptors[i].fd = -1;  // poll skips it from now on
        continue;
      }
      targets[i]->append(buffer, static_cast<std::size_t>(n));
    }
  }
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

}  // namespace korvane::testing
