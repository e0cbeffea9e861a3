// The test binary: the tests, or with "--child NAME" a program that a test
// starts in a terminal of its own.

#include <string_view>

#include <gtest/gtest.h>

#include "support/child_programs.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--child") return korvane::testing::runChild(argv[2]);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
