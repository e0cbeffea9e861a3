#include "core/output_buffers.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

// The segment is built behind the file buffer; whatever happens to the file
// buffer (lines put in front of a segment, the buffer written and emptied)
// leaves the segment as it was, also once the memory has grown.
TEST(OutputBuffers, TheSegmentStaysBehindTheFileBuffer) {
  OutputBuffers buffers;
  buffers.startSegment(";\r\n");
  buffers.appendToFileBuffer("Boss,2:1/1\r\n");
  EXPECT_EQ(buffers.fileBuffer(), "Boss,2:1/1\r\n");
  EXPECT_EQ(buffers.segmentBuffer(), ";\r\n");

  buffers.startSegment("Boss,2:1/2\r\n");
  buffers.segmentEnd() += ",1,a,b,c,d,300,\r\n";
  buffers.moveSegment();
  EXPECT_EQ(buffers.fileBuffer(), "Boss,2:1/1\r\nBoss,2:1/2\r\n,1,a,b,c,d,300,\r\n");
  EXPECT_EQ(buffers.segmentBuffer(), "");

  const std::string big(100000, 'x');
  buffers.startSegment("Boss,2:1/3\r\n");
  buffers.segmentEnd() += big;
  buffers.appendToFileBuffer(big);
  EXPECT_EQ(buffers.segmentBuffer(), "Boss,2:1/3\r\n" + big);
  EXPECT_EQ(buffers.fileBuffer(), "Boss,2:1/1\r\nBoss,2:1/2\r\n,1,a,b,c,d,300,\r\n" + big);

  buffers.clearFileBuffer();
  EXPECT_EQ(buffers.fileBuffer(), "");
  EXPECT_EQ(buffers.segmentBuffer(), "Boss,2:1/3\r\n" + big);
  buffers.startSegment("Boss,2:1/4\r\n");
  EXPECT_EQ(buffers.segmentBuffer(), "Boss,2:1/4\r\n");
}

}  // namespace
}  // namespace korvane
