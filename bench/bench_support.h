#pragma once

// What the benchmark programs share: a temporary node directory that cleans
// up after itself, the program run as an unattended process with its peak
// memory, and the printing of figures.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "config/config_record.h"

namespace korvane::bench {

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it.
class TempDirectory {
 public:
  TempDirectory() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/korvane-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
    path_ = pattern;
  }
  ~TempDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A file written piece by piece, on the disk when finish() returns: a
// generated input still being written out would slow down whatever the disk
// does in the timed runs.
class DiskFile {
 public:
  explicit DiskFile(const std::string& path) : path_(path), fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)) {
    if (fd_ < 0) throw std::runtime_error("cannot write " + path_);
  }
  ~DiskFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  DiskFile(const DiskFile&) = delete;
  DiskFile& operator=(const DiskFile&) = delete;

  void write(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t count = ::write(fd_, bytes.data(), bytes.size());
      if (count <= 0) throw std::runtime_error("cannot write " + path_);
      bytes.remove_prefix(static_cast<std::size_t>(count));
    }
  }
  void finish() {
    const bool synced = ::fsync(fd_) == 0;
    ::close(fd_);
    fd_ = -1;
    if (!synced) throw std::runtime_error("cannot write " + path_);
  }

 private:
  std::string path_;
  int fd_;
};

inline void writeFile(const std::string& path, const std::string& bytes) {
  DiskFile file(path);
  file.write(bytes);
  file.finish();
}

// The flush a run makes before it moves its result into place, timed on its
// own: a copy of the file is written untimed, then only its fsync is timed.
// What it costs is the disk's, whatever the program does.
inline double flushSeconds(const std::string& file, const std::string& scratch) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in) throw std::runtime_error("cannot read " + file);
  DiskFile copy(scratch);
  copy.write(bytes);
  const auto start = std::chrono::steady_clock::now();
  copy.finish();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::filesystem::remove(scratch);
  return seconds;
}

inline std::size_t countLines(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Read in pieces, so that this process stays small (see runProcess).
inline std::size_t countFileLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<char> piece(1 << 16);
  std::size_t lines = 0;
  while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0)
    lines += countLines(std::string_view(piece.data(), static_cast<std::size_t>(in.gcount())));
  return lines;
}

// Runs make() in a child process and hands its result back. The inputs are
// generated there, so that this process never holds them: a forked child's
// peak memory counts what it inherited before its exec.
template <class Result>
Result inSubprocess(const std::function<Result()>& make) {
  static_assert(std::is_trivially_copyable_v<Result>);
  int channel[2];
  if (pipe(channel) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    close(channel[0]);
    try {
      const Result result = make();
      _exit(write(channel[1], &result, sizeof result) == static_cast<ssize_t>(sizeof result) ? 0 : 1);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "%s\n", error.what());
      _exit(1);
    }
  }
  close(channel[1]);
  Result result{};
  const ssize_t got = read(channel[0], &result, sizeof result);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (got != static_cast<ssize_t>(sizeof result) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("generating the inputs failed");
  return result;
}

// The built program: the first argument, else `korvane` beside this benchmark.
// Absolute, since it is started in the node directory.
inline std::string korvaneBinary(int argc, char** argv) {
  if (argc > 1) return std::filesystem::absolute(argv[1]).string();
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "korvane").string();
}

// A configuration record for one row (3D unless told), policy "sitename,
// differing phones, flags", the nodelist directory being the node directory
// itself, netmail reports off unless told.
inline void writeConfiguration(const TempDirectory& node, const std::string& pointlist,
                               const std::string& referenceNodelist, const std::string& lookup,
                               const std::string& dimension = "3", const std::string& netmailOnError = "N") {
  Settings settings;
  settings.pointlistTable[0] = {pointlist, referenceNodelist, "2", dimension};
  settings.logFile = kDefaultLogFile;
  settings.taskNumber = "0";
  settings.phonePolicy = "Y";
  settings.nodelistLookup = lookup;
  settings.sysopName = "Bench Sysop";
  settings.privateNodelistFile = "FDPOINT.PVT";
  settings.netmailOnError = netmailOnError;
  settings.systemNameSource = "S";
  settings.includeFlags = "Y";
  writeFile(node.file("setup0.kr"), buildConfigRecord(settings));
}

struct ProcessFigures {
  double seconds = 0;
  long peakKilobytes = 0;  // ru_maxrss of the child
  int exitCode = -1;
  std::string errors;  // what it wrote to stderr
};

// Runs arguments[0] (searched in PATH) in directory, stdin closed and stdout
// to /dev/null; stderr is kept in a file, not shown: a conversion's error
// lines (a benchmark's rejected hosts, say) would bury the figures, and a
// failing run says why through runSucceeded. The peak memory is this child's
// own (wait4), so figures of earlier runs never mask it; it includes the few
// hundred kilobytes the child inherits from this process before its exec.
inline ProcessFigures runProcess(const std::vector<std::string>& arguments,
                                 const std::string& directory,
                                 const std::vector<std::pair<std::string, std::string>>& environment = {}) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> errors(std::tmpfile(), std::fclose);
  if (!errors) throw std::runtime_error("no temporary file for stderr");
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    close(0);
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull < 0 || dup2(devNull, 1) < 0 || dup2(fileno(errors.get()), 2) < 0) _exit(126);
    if (chdir(directory.c_str()) != 0) _exit(126);
    for (const char* name : {"FD", "IM", "TASK", "KORVANE_DRIVES"}) unsetenv(name);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) throw std::runtime_error("wait4 failed");
  ProcessFigures figures;
  figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  figures.peakKilobytes = usage.ru_maxrss;
  figures.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::rewind(errors.get());
  char piece[4096];
  for (std::size_t got; (got = std::fread(piece, 1, sizeof piece, errors.get())) > 0;) figures.errors.append(piece, got);
  return figures;
}

// The figures of a korvane run that ended with exit code 0; else the run's
// exit code and what it said on stderr are the benchmark's failure.
inline ProcessFigures runSucceeded(ProcessFigures figures) {
  if (figures.exitCode != 0)
    throw std::runtime_error("korvane /C ended with exit code " + std::to_string(figures.exitCode) + ":\n" +
                             figures.errors);
  return figures;
}

// A conversion run in the node directory, as the mailer's batch file starts it.
inline ProcessFigures runConversion(const std::string& korvane, const TempDirectory& node) {
  return runSucceeded(
      runProcess({korvane, "/C"}, node.path(), {{"KORVANE_DRIVES", "C=" + node.path()}, {"TASK", "0"}}));
}

// Over several runs: the median time (a run the rest of the machine disturbed
// moves it little) and the highest peak memory seen.
struct Runs {
  std::vector<double> times;
  long peakKilobytes = 0;

  void add(const ProcessFigures& run) {
    times.push_back(run.seconds);
    peakKilobytes = std::max(peakKilobytes, run.peakKilobytes);
  }
  double seconds() const {
    if (times.empty()) return std::numeric_limits<double>::quiet_NaN();
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t middle = sorted.size() / 2;
    return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
  }
  double peakMegabytes() const { return static_cast<double>(peakKilobytes) / 1024.0; }
};

inline double megabytes(double bytes) { return bytes / (1024.0 * 1024.0); }

inline const char* verdict(bool met) { return met ? "met" : "MISSED"; }

}  // namespace korvane::bench
