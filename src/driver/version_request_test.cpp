/*
 * Checks that only the three exact version arguments count as a version request, and that case
 * variants, surrounding blanks, extra arguments and slash forms do not.
 */
#include "driver/version_request.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(VersionRequest, OnlyTheExactCommandLineAsksForTheVersion) {
  for (const char* version : {"--version", "-v", "-V"}) EXPECT_TRUE(isVersionRequest(version)) << version;
  for (const char* other : {"", "--VERSION", "--Version", " --version", "--version ", "--version /C",
                            "/C --version", "-version", "--versions", "/V", "/v", "-vv", "-v ", "-V /C", "v"}) {
    EXPECT_FALSE(isVersionRequest(other)) << '"' << other << '"';
  }
}

}  // namespace
}  // namespace korvane
