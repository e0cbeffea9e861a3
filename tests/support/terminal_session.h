#pragma once

// A program run in a real terminal for tests: a detached tmux session of
// 80 x 25 (or another size) on a private server, whose screen is read back as text rows. The
// server's socket lives in a temporary directory of its own, removed with it.

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_platform.h"

extern char** environ;

namespace korvane::testing {

class TerminalSession {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  // Starts `command` (a shell command line) in `directory` with `environment`
  // added. When the command ends, "[exit N]" is printed where its cursor was
  // left, like a shell prompt, and the pane stays open for reading.
  TerminalSession(const std::filesystem::path& directory,
                  const std::map<std::string, std::string>& environment, const std::string& command,
                  int columns = kColumns, int rows = kRows)
      : rows_(rows), socket_(socketDirectory_.path() / "tmux") {
    std::vector<std::string> args = {"start-server", ";", "set-option", "-g", "status", "off", ";",
                                     "new-session", "-d", "-s", "main", "-x", std::to_string(columns),
                                     "-y", std::to_string(rows), "-c", directory.string()};
    for (const auto& [name, value] : environment) {
      args.push_back("-e");
      args.push_back(name + "=" + value);
    }
    args.insert(args.end(), {"sh", "-c", command + "\nprintf '[exit %d]' $?\nexec sleep 86400"});
    started_ = tmux(args).has_value();
  }

  ~TerminalSession() { tmux({"kill-server"}); }  // the socket goes with its directory
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  bool started() const { return started_; }

  // Polls the screen until `text` shows, for at most `limit`.
  bool waitFor(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      if (screen().find(text) != std::string::npos) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
  }

  // Keys by tmux's names: "Up", "Escape", "Enter", "BSpace", "M-f", "DC".
  void sendKeys(const std::vector<std::string>& keys) {
    std::vector<std::string> args = {"send-keys", "-t", "main"};
    args.insert(args.end(), keys.begin(), keys.end());
    tmux(args);
  }

  // Text typed as it stands (UTF-8), no key names.
  void type(const std::string& text) { tmux({"send-keys", "-t", "main", "-l", text}); }

  // The rows of the screen as UTF-8, trailing blanks removed.
  std::vector<std::string> rows() {
    std::vector<std::string> result;
    const std::string text = screen();
    std::size_t start = 0;
    while (start < text.size() && result.size() < static_cast<std::size_t>(rows_)) {
      const std::size_t end = text.find('\n', start);
      result.push_back(text.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    result.resize(static_cast<std::size_t>(rows_));
    return result;
  }

  std::string screen() { return tmux({"capture-pane", "-p", "-t", "main"}).value_or(""); }

  // The screen's lines as written: a line the window wrapped is one line
  // again, trailing blanks removed.
  std::vector<std::string> lines() {
    std::vector<std::string> result;
    std::string text = tmux({"capture-pane", "-p", "-J", "-t", "main"}).value_or("");
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      line.erase(line.find_last_not_of(' ') + 1);
      result.push_back(line);
      start = end + 1;
    }
    return result;
  }

 private:
  // -u: the screen comes back as UTF-8 whatever this process's locale.
  std::optional<std::string> tmux(std::vector<std::string> args) const {
    args.insert(args.begin(), {"-u", "-S", socket_.string(), "-f", "/dev/null"});
    return run(args);
  }

  // Runs tmux with the arguments; its standard output, or nullopt when it
  // could not be run or failed.
  static std::optional<std::string> run(const std::vector<std::string>& args) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    std::string program = "tmux";
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "tmux", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    if (spawned == 0) {
      char buffer[4096];
      ssize_t count = 0;
      while ((count = read(pipeEnds[0], buffer, sizeof buffer)) > 0 || (count < 0 && errno == EINTR)) {
        if (count > 0) output.append(buffer, static_cast<std::size_t>(count));
      }
    }
    close(pipeEnds[0]);
    if (spawned != 0) return std::nullopt;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return output;
  }

  int rows_;
  TempDirectory socketDirectory_;
  std::filesystem::path socket_;
  bool started_ = false;
};

}  // namespace korvane::testing
