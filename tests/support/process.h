#pragma once

// Runs the built program as a process: stdin closed, stdout and stderr pipes,
// in a given directory with given extra environment; bounded in time. A
// process can also be started and finished later, so that a test can act
// while it runs (send it a signal, start a second one).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace korvane::testing {

struct ProcessResult {
  int exitCode = -1;  // -1 when killed after the time limit
  std::string output;
  std::string errors;
};

class RunningProcess {
 public:
  RunningProcess(const std::vector<std::string>& arguments, const std::string& directory,
                 const std::map<std::string, std::string>& environment) {
    int out[2];
    int err[2];
    if (pipe(out) != 0) return;
    if (pipe(err) != 0) {
      close(out[0]);
      close(out[1]);
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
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
    out_ = out[0];
    err_ = err[0];
  }
  RunningProcess(const RunningProcess&) = delete;
  RunningProcess& operator=(const RunningProcess&) = delete;
  ~RunningProcess() {
    if (pid_ > 0 && !finished_) finish(0);
  }

  void signal(int number) const {
    if (pid_ > 0) kill(pid_, number);
  }

  // Reads its output and errors until both end, at most timeoutSeconds; then
  // it is killed.
  ProcessResult finish(int timeoutSeconds = 30) {
    finished_ = true;
    ProcessResult result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    char buffer[4096];
    pollfd descriptors[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    std::string* const targets[2] = {&result.output, &result.errors};
    while (descriptors[0].fd >= 0 || descriptors[1].fd >= 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) {
        kill(pid_, SIGKILL);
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
    close(out_);
    close(err_);
    int status = 0;
    waitpid(pid_, &status, 0);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  bool finished_ = false;
};

inline ProcessResult runProcess(const std::vector<std::string>& arguments, const std::string& directory,
                                const std::map<std::string, std::string>& environment,
                                int timeoutSeconds = 30) {
  return RunningProcess(arguments, directory, environment).finish(timeoutSeconds);
}

// Polls until the condition holds, at most timeoutSeconds; whether it did.
inline bool eventually(const std::function<bool()>& condition, int timeoutSeconds = 30) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace korvane::testing
