/*
 * Sorts the whole command-line arguments into a Request. unknownLongOption and holds compare whole
 * arguments exactly and case-sensitively. requestOf tries the rules in a fixed order.
 * refusedArguments lists every unknown long option, every --nodelist and every version request, so
 * its text matches a refusal only when requestOf returned Refused.
 */
#include "driver/long_options.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "driver/version_request.h"

namespace korvane {

namespace {

constexpr std::array<std::string_view, 4> kLongOptions = {"--help", "--version", "--check", "--nodelist"};

bool unknownLongOption(const std::string& argument) {
  return argument.starts_with("--") && std::find(kLongOptions.begin(), kLongOptions.end(), argument) == kLongOptions.end();
}

bool holds(const std::vector<std::string>& arguments, std::string_view option) {
  return std::find(arguments.begin(), arguments.end(), option) != arguments.end();
}

}  // namespace

Request requestOf(const std::vector<std::string>& arguments) {
  // An unknown long option refuses before anything else, even beside --help: {"--help", "--x"} is
  // Refused.
  if (std::any_of(arguments.begin(), arguments.end(), unknownLongOption)) return Request::Refused;
  // --help outranks --check: {"--check", "--help"} shows the help.
  if (holds(arguments, "--help")) return Request::Run;
  if (holds(arguments, "--check")) return Request::Check;
  // --nodelist reaches this point only when --check is absent.
  if (holds(arguments, "--nodelist")) return Request::Refused;
  if (std::any_of(arguments.begin(), arguments.end(), isVersionRequest)) {
    // A version request is accepted only when it stands alone: {"-v", "/C"} and {"--version",
    // "--version"} are both Refused.
    return arguments.size() == 1 && isVersionRequest(arguments.front()) ? Request::Version : Request::Refused;
  }
  return Request::Run;
}

std::string refusedArguments(const std::vector<std::string>& arguments) {
  std::string refused;
  for (const std::string& argument : arguments) {
    const bool outOfPlace = argument == "--nodelist" || isVersionRequest(argument);
    if (!unknownLongOption(argument) && !outOfPlace) continue;
    refused += (refused.empty() ? "" : " ") + argument;
  }
  return refused;
}

}  // namespace korvane
