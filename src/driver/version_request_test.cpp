#include "driver/version_request.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(VersionRequest, OnlyTheExactCommandLineAsksForTheVersion) {
  EXPECT_TRUE(isVersionRequest("--version"));
  for (const char* other : {"", "--VERSION", "--Version", " --version", "--version ", "--version /C",
                            "/C --version", "-version", "--versions", "/V"}) {
    EXPECT_FALSE(isVersionRequest(other)) << '"' << other << '"';
  }
}

}  // namespace
}  // namespace korvane
