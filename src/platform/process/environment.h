/*
 * Reads a named variable of the process environment; an absent one gives no value.
 */
#pragma once

#include <optional>
#include <string>

namespace korvane {

class Environment {
 public:
  virtual ~Environment() = default;
  virtual std::optional<std::string> get(const std::string& name) = 0;
};

}  // namespace korvane
