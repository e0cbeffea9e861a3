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
// itself, netmail reports off unless told. More pointlists than one fill as
// many rows, alike but for their list.
inline void writeConfiguration(const TempDirectory& node, const std::vector<std::string>& pointlists,
                               const std::string& referenceNodelist, const std::string& lookup,
                               const std::string& dimension = "3", const std::string& netmailOnError = "N") {
  Settings settings;
  for (std::size_t row = 0; row < pointlists.size(); ++row)
    settings.pointlistTable.at(row) = {pointlists[row], referenceNodelist, "2", dimension};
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
inline void writeConfiguration(const TempDirectory& node, const std::string& pointlist,
                               const std::string& referenceNodelist, const std::string& lookup,
                               const std::string& dimension = "3", const std::string& netmailOnError = "N") {
  writeConfiguration(node, std::vector<std::string>{pointlist}, referenceNodelist, lookup, dimension, netmailOnError);
}

inline double cpuSecondsOf(const rusage& usage) {
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct ProcessFigures {
  double seconds = 0;
  double cpuSeconds = 0;  // user and system time of the child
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
  figures.cpuSeconds = cpuSecondsOf(usage);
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

// The job's physical floor: the list's bytes copied into a new file, which is
// flushed and renamed over the last copy (cat LIST > tmp && sync tmp && mv tmp
// TARGET), done in this process, its wall and CPU time taken as a run's.
inline ProcessFigures copyFloor(const std::string& list, const std::string& scratch, const std::string& target) {
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  const auto start = std::chrono::steady_clock::now();
  const int in = ::open(list.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) throw std::runtime_error("cannot read " + list);
  {
    DiskFile copy(scratch);
    std::vector<char> piece(128 * 1024);
    for (ssize_t got; (got = ::read(in, piece.data(), piece.size())) != 0;) {
      if (got < 0) throw std::runtime_error("cannot read " + list);
      copy.write(std::string_view(piece.data(), static_cast<std::size_t>(got)));
    }
    ::close(in);
    copy.finish();
  }
  if (::rename(scratch.c_str(), target.c_str()) != 0) throw std::runtime_error("cannot rename " + scratch);
  ProcessFigures figures;
  figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  getrusage(RUSAGE_SELF, &after);
  figures.cpuSeconds = cpuSecondsOf(after) - cpuSecondsOf(before);
  figures.exitCode = 0;
  return figures;
}

inline double median(std::vector<double> values) {
  if (values.empty()) return std::numeric_limits<double>::quiet_NaN();
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Over several runs: the median times (a run the rest of the machine disturbed
// moves it little) and the highest peak memory seen.
struct Runs {
  std::vector<double> times;
  std::vector<double> cpuTimes;
  long peakKilobytes = 0;

  void add(const ProcessFigures& run) {
    times.push_back(run.seconds);
    cpuTimes.push_back(run.cpuSeconds);
    peakKilobytes = std::max(peakKilobytes, run.peakKilobytes);
  }
  double seconds() const { return median(times); }
  double cpuSeconds() const { return median(cpuTimes); }
  double peakMegabytes() const { return static_cast<double>(peakKilobytes) / 1024.0; }
};

// The median of the ratios of runs taken in turns, pair by pair: a pair sees
// the machine in one state, so the ratio holds where the machine's speed
// drifts. wall: of the wall times, else of the CPU times.
inline double pairedRatio(const Runs& a, const Runs& b, bool wall) {
  const std::vector<double>& x = wall ? a.times : a.cpuTimes;
  const std::vector<double>& y = wall ? b.times : b.cpuTimes;
  std::vector<double> ratios;
  for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i) ratios.push_back(x[i] / y[i]);
  return median(ratios);
}

inline double megabytes(double bytes) { return bytes / (1024.0 * 1024.0); }

inline const char* verdict(bool met) { return met ? "met" : "MISSED"; }

}  // namespace korvane::bench
