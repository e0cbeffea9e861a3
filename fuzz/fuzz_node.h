#pragma once

// What the fuzz targets share: the whole-program tests' node directory and
// run (support/node_run.h), and the invariants of the files a run writes. A
// broken invariant prints what broke it and aborts, so that libFuzzer keeps
// the input.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/node_run.h"

namespace korvane::fuzz {

inline std::string bytesOf(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Printable, with other bytes as \xNN; long texts shortened in the middle.
inline std::string shown(std::string_view text) {
  std::string out;
  const std::size_t limit = 2000;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.size() > limit && i == limit / 2) {
      out += " ... ";
      i = text.size() - limit / 2;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  return out;
}

inline void require(bool holds, const char* invariant, std::string_view text) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\nin: %s\n", invariant, shown(text).c_str());
  std::abort();
}

// The lines of a text the program wrote: every line ends with CR LF and holds
// no other CR or LF.
inline std::vector<std::string_view> crlfLines(std::string_view text, const char* what) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    require(end != std::string_view::npos, what, text);
    const std::string_view line = text.substr(0, end);
    require(line.find_first_of("\r\n") == std::string_view::npos, what, line);
    lines.push_back(line);
    text.remove_prefix(end + 2);
  }
  return lines;
}

// Every log line is an empty line or the date line of a run's opening record,
// a marked line ("+", "#", "?", "-", a blank and the time) or a continuation
// line indented by 12 blanks; the last one is the end of the run.
inline void checkLog(const std::string& log) {
  const auto lines = crlfLines(log, "log lines end with CR LF");
  require(!lines.empty() && lines.back().starts_with("- "), "the log ends with the end of the run", log);
  for (const std::string_view line : lines) {
    const bool marked = line.size() >= 12 && std::string_view("+#?-").find(line[0]) != std::string_view::npos &&
                        line[1] == ' ' && line[4] == ':' && line[7] == ':' && line.substr(10, 2) == "  ";
    require(line.empty() || line.starts_with("----------  ") || line.starts_with(std::string(12, ' ')) || marked,
            "a log line is marked, a date line or a continuation", line);
  }
}

// A converted private nodelist holds comments, Boss lines and point lines
// (a comma, the point number and the seven fields after it).
inline void checkConverted(const std::string& nodelist) {
  for (const std::string_view line : crlfLines(nodelist, "private nodelist lines end with CR LF")) {
    const bool point = line.starts_with(",") && std::count(line.begin(), line.end(), ',') >= 7;
    require(line.starts_with(";") || line.starts_with("Boss,") || point,
            "a converted line is a comment, a Boss line or a point line", line);
  }
}

using testing::NodeRun;
using testing::oneRowSettings;

// The run as `korvane /C`, then the invariants of its log; the run's exit
// code.
inline int runChecked(NodeRun& node) {
  const int exitCode = node.run();
  checkLog(node.read(kDefaultLogFile));
  return exitCode;
}

}  // namespace korvane::fuzz
