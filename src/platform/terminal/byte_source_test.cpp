/*
 * Checks that DescriptorBytes on a pipe gives kNone when nothing comes within the wait, returns a
 * byte above 127 as its value, and gives kEnded once the writer has closed, and again on every
 * later call. A negative descriptor is ended from the start.
 */
#include "platform/terminal/byte_source.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace korvane {
namespace {

TEST(DescriptorBytesTest, WaitsAsLongAsAskedAndEndsForGood) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  DescriptorBytes bytes(ends[0]);
  EXPECT_EQ(bytes.next(0), ByteSource::kNone);
  EXPECT_EQ(bytes.next(5), ByteSource::kNone);
  ASSERT_EQ(write(ends[1], "\xF6", 1), 1);
  EXPECT_EQ(bytes.next(-1), 0xF6);
  close(ends[1]);
  EXPECT_EQ(bytes.next(-1), ByteSource::kEnded);
  EXPECT_EQ(bytes.next(0), ByteSource::kEnded);
  close(ends[0]);

  DescriptorBytes closed(-1);
  EXPECT_EQ(closed.next(-1), ByteSource::kEnded);
}

}  // namespace
}  // namespace korvane
