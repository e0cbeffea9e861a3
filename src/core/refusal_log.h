#pragma once

#include "core/program.h"

namespace korvane {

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
