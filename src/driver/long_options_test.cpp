/*
 * Checks requestOf and refusedArguments against one table of argument lists. Each case gives the
 * expected request, and for a refusal also the expected list of refused arguments.
 */
#include "driver/long_options.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(LongOptions, AnArgumentStartingWithTwoDashesMustBeALongOptionInItsPlace) {
  struct Case {
    std::vector<std::string> arguments;
    Request request;
    // The expected space-joined text, compared only when request is Refused.
    std::string refused;
  };
  // The cases pin down the order of the rules. --HELP is refused because matching is
  // case-sensitive, and "--check --help" shows the help.
  for (const Case& c : std::vector<Case>{
           {{}, Request::Run, ""},
           {{"/C", "/EACH"}, Request::Run, ""},
           {{"-h"}, Request::Run, ""},
           {{"/shell", "-x"}, Request::Run, ""},  // DOS-style switches keep their rule
           {{"--help"}, Request::Run, ""},
           {{"/C", "--help"}, Request::Run, ""},
           {{"--version"}, Request::Version, ""},
           {{"-v"}, Request::Version, ""},
           {{"-V"}, Request::Version, ""},
           {{"-v", "/C"}, Request::Refused, "-v"},
           {{"/EACH", "-V"}, Request::Refused, "-V"},
           {{"-vx"}, Request::Run, ""},
           {{"--check"}, Request::Check, ""},
           {{"--check", "--nodelist", "N", "/srv/P.1"}, Request::Check, ""},
           {{"--check", "--help"}, Request::Run, ""},
           {{"--shell"}, Request::Refused, "--shell"},
           {{"/C", "--chek"}, Request::Refused, "--chek"},
           {{"--check", "--nodelists", "N"}, Request::Refused, "--nodelists"},
           {{"--HELP"}, Request::Refused, "--HELP"},
           {{"--"}, Request::Refused, "--"},
           {{"--help", "--x"}, Request::Refused, "--x"},
           {{"--version", "/C"}, Request::Refused, "--version"},
           {{"--version", "--version"}, Request::Refused, "--version --version"},
           {{"/C", "--nodelist", "N"}, Request::Refused, "--nodelist"},
       }) {
    // Only the first argument labels a failure, so cases that share a first argument share a
    // label.
    const std::string shown = c.arguments.empty() ? "(none)" : c.arguments.front() + " ...";
    EXPECT_EQ(requestOf(c.arguments), c.request) << shown;
    // The check runs only for refusals: for the Check case with --nodelist, refusedArguments would
    // still list --nodelist.
    if (c.request == Request::Refused) {
      EXPECT_EQ(refusedArguments(c.arguments), c.refused) << shown;
    }
  }
}

}  // namespace
}  // namespace korvane
