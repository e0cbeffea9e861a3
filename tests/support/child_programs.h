#pragma once

// Programs that tests start in a terminal of their own: the test binary run
// with "--child NAME" runs the one registered under NAME instead of the tests,
// so that these halves are never counted as tests themselves.

#include <filesystem>
#include <iostream>
#include <map>
#include <string>

namespace korvane::testing {

using ChildProgram = int (*)();

inline std::map<std::string, ChildProgram>& childPrograms() {
  static std::map<std::string, ChildProgram> programs;
  return programs;
}

// For a namespace-scope initialiser: `const bool registered = registerChild(...)`.
inline bool registerChild(const std::string& name, ChildProgram program) {
  childPrograms()[name] = program;
  return true;
}

inline int runChild(const std::string& name) {
  const auto found = childPrograms().find(name);
  if (found == childPrograms().end()) {
    std::cerr << "no child program " << name << '\n';
    return 127;
  }
  return found->second();
}

// The shell command that runs a child program of this test binary.
inline std::string childCommand(const std::string& name) {
  return "'" + std::filesystem::read_symlink("/proc/self/exe").string() + "' --child " + name;
}

}  // namespace korvane::testing
