#pragma once

#include <string>

#include "core/program.h"

namespace korvane {

// A configuration file (the record, the mailer's configuration) that someone
// other than root could change steers no run as root: one line on stderr
// names it and why, and the program ends with kExitUntrustedConfiguration
// before it touches anything. Returns when the file may be used or is missing.
void requireTrustedConfigFile(Program& p, const std::string& dosPath);

// Paths the file system refused (a link leading outside the drive, one placed
// by another user) are logged as "?" lines for as long as the object lives.
class RefusalsLogged {
 public:
  explicit RefusalsLogged(Program& p);
  ~RefusalsLogged();
  RefusalsLogged(const RefusalsLogged&) = delete;
  RefusalsLogged& operator=(const RefusalsLogged&) = delete;

 private:
  Program& p_;
};

}  // namespace korvane
