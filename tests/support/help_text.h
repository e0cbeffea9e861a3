#pragma once

// The help screen from its third row on, for a run without a mailer, as the
// help-mode tests expect it (trailing blanks removed).

#include <string>
#include <vector>

namespace korvane::testing {

inline std::vector<std::string> helpRowsWithoutMailer(const std::string& taskNumber) {
  return {
      "KORVANE's   parameters  results",
      "",
      "KORVANE.EXE /h       -> you just did so; shows help",
      "KORVANE.EXE /C       -> runs KORVANE configured",
      "KORVANE.EXE /SHELL   -> runs KORVANE configured in SHELL-mode,",
      "                        no release of FREEZE-files after running",
      "KORVANE.EXE /SETUP   -> runs KORVANE configuration",
      "KORVANE.EXE --check  -> checks the configured lists, converts nothing;",
      "                        --check [--nodelist NODELIST] FILE ... those files",
      "",
      "Please tell me by parameter, what to do!",
      "",
      "KORVANE  : Task No.:" + taskNumber + ", Setupfile : setup" + taskNumber + ".kr",
      "Read documentation for details",
  };
}

}  // namespace korvane::testing
