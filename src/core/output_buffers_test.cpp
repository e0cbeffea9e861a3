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

// What was written ahead leaves the buffers but still counts in their sizes
// until the segment is started afresh or fileBuffer is emptied; a move
// carries the segment's part over to fileBuffer.
TEST(OutputBuffers, WrittenAheadCountsUntilItIsEmptied) {
  OutputBuffers buffers;
  EXPECT_EQ(buffers.segmentBound(), 1024u * 1024u);
  buffers.startSegment("Boss,2:1/1\r\n");
  buffers.segmentEnd() += ",1,a,b,c,d,300,\r\n";
  buffers.moveSegment();
  buffers.startSegment("Boss,2:1/2\r\n");
  buffers.segmentEnd() += ",1,a,b,c,d,300,\r\n";
  EXPECT_EQ(buffers.held(), "Boss,2:1/1\r\n,1,a,b,c,d,300,\r\nBoss,2:1/2\r\n,1,a,b,c,d,300,\r\n");
  buffers.heldWritten();
  EXPECT_EQ(buffers.held(), "");
  EXPECT_EQ(buffers.fileBufferSize(), 29u);
  EXPECT_EQ(buffers.segmentSize(), 29u);
  EXPECT_EQ(buffers.writtenAhead(), 58u);

  buffers.segmentEnd() += ",2,a,b,c,d,300,\r\n";
  EXPECT_EQ(buffers.segmentBuffer(), ",2,a,b,c,d,300,\r\n");
  EXPECT_EQ(buffers.segmentSize(), 46u);
  buffers.moveSegment();
  EXPECT_EQ(buffers.fileBuffer(), ",2,a,b,c,d,300,\r\n");
  EXPECT_EQ(buffers.fileBufferSize(), 75u);
  EXPECT_EQ(buffers.segmentSize(), 0u);
  EXPECT_EQ(buffers.writtenAhead(), 58u);
  buffers.clearFileBuffer();
  EXPECT_EQ(buffers.fileBufferSize(), 0u);
  EXPECT_EQ(buffers.writtenAhead(), 0u);

  buffers.startSegment("Boss,2:1/3\r\n");
  buffers.heldWritten();
  buffers.startSegment("Boss,2:1/4\r\n");  // a segment started afresh has nothing ahead
  EXPECT_EQ(buffers.segmentSize(), 12u);
  buffers.heldWritten();
  buffers.appendToFileBuffer("x");
  buffers.clear();
  EXPECT_EQ(buffers.held(), "");
  EXPECT_EQ(buffers.writtenAhead(), 0u);
  EXPECT_EQ(buffers.segmentSize(), 0u);
}

// A written fileBuffer stays in front of the buffers until it is passed to
// the file: dropping fileBuffer or both buffers leaves it, writing ahead takes
// it along first.
TEST(OutputBuffers, WrittenBytesStayInFrontUntilPassedOn) {
  OutputBuffers buffers;
  buffers.startSegment("Boss,2:1/1\r\n");
  buffers.moveSegment();
  buffers.startSegment("Boss,2:1/2\r\n");
  buffers.fileBufferWritten();
  EXPECT_EQ(buffers.unpassed(), "Boss,2:1/1\r\n");
  EXPECT_EQ(buffers.fileBuffer(), "");
  EXPECT_EQ(buffers.fileBufferSize(), 0u);
  EXPECT_EQ(buffers.segmentBuffer(), "Boss,2:1/2\r\n");

  buffers.appendToFileBuffer("x\r\n");
  buffers.clearFileBuffer();
  buffers.appendToFileBuffer("y\r\n");
  EXPECT_EQ(buffers.held(), "Boss,2:1/1\r\ny\r\nBoss,2:1/2\r\n");
  buffers.clear();
  EXPECT_EQ(buffers.held(), "Boss,2:1/1\r\n");

  buffers.startSegment("Boss,2:1/3\r\n");
  buffers.appendToFileBuffer("z\r\n");
  buffers.fileBufferWritten();
  EXPECT_EQ(buffers.unpassed(), "Boss,2:1/1\r\nz\r\n");
  buffers.unpassedPassed();
  EXPECT_EQ(buffers.unpassed(), "");
  EXPECT_EQ(buffers.held(), "Boss,2:1/3\r\n");

  buffers.appendToFileBuffer("w\r\n");
  buffers.fileBufferWritten();
  buffers.appendToFileBuffer("v\r\n");
  EXPECT_EQ(buffers.held(), "w\r\nv\r\nBoss,2:1/3\r\n");
  buffers.heldWritten();
  EXPECT_EQ(buffers.unpassed(), "");
  EXPECT_EQ(buffers.writtenAhead(), 3u + 12u);  // the unpassed bytes were never ahead
}

}  // namespace
}  // namespace korvane
