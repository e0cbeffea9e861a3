#pragma once

#include <string>

namespace korvane {

struct Program;
struct StderrNote;

// Where the log's finished lines go: the run's log file (core/log_file.h),
// or whatever takes them instead, as a check (korvane --check) takes the
// lines a run would log and writes none.
class LogSink {
 public:
  virtual ~LogSink() = default;
  // A finished line without its line end, with what stderr adds to an error
  // line (core/error_echo.h). A failure throws RunError.
  virtual void logLine(Program& p, const std::string& line, const StderrNote& note) = 0;
};

// The log file open in the Program it is handed (LogState::file): where a
// Program's lines go unless something else takes them. It holds nothing, so
// every Program may start with the one.
LogSink& logFileSink();

}  // namespace korvane
