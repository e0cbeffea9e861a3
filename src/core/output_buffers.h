#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "util/text_buffer.h"

namespace korvane {

// A segment held past this size goes to the file ahead of its move, in
// pieces: a real boss has a few hundred points (some ten kilobytes), and a
// list of one boss with millions of points must not be held whole.
constexpr std::size_t kSegmentBound = 1024 * 1024;

// The private nodelist's two buffers in one piece of memory: fileBuffer (what
// was moved on and is not yet written) and right behind it segmentBuffer (a
// boss line and its point lines while they are read). A segment is built
// where it will be written, so moving it on copies nothing.
//
// Written bytes go to the file in large pieces: a fileBuffer that is written
// (fileBufferWritten) stays in front of the buffers, as bytes that belong to
// the file but were not yet passed to it (unpassed), until a piece is full or
// the file is closed. They are passed on from where they were built: no byte
// is copied twice, and the memory serves every list of the run.
//
// Once a segment passes its bound, everything held is written ahead: the
// buffers then hold only the rest of what they logically hold, and the sizes
// the buffering rules go by count what was written ahead too.
class OutputBuffers {
 public:
  std::string_view fileBuffer() const { return text_.view().substr(fileStart_, segmentStart_ - fileStart_); }
  std::string_view segmentBuffer() const { return text_.view().substr(segmentStart_); }

  // The logical sizes, the part written ahead included.
  std::size_t fileBufferSize() const { return fileAhead_ + segmentStart_ - fileStart_; }
  std::size_t segmentSize() const { return segmentAhead_ + text_.size() - segmentStart_; }

  // segmentBuffer becomes text.
  void startSegment(std::string_view text) {
    text_.truncate(segmentStart_);
    text_.append(text);
    segmentAhead_ = 0;
  }
  // Where lines are added to segmentBuffer (its end is the end of the text):
  // only to be appended to.
  TextBuffer& segmentEnd() { return text_; }
  // segmentBuffer onto fileBuffer; segmentBuffer is empty after it.
  void moveSegment() {
    segmentStart_ = text_.size();
    fileAhead_ += segmentAhead_;
    segmentAhead_ = 0;
  }

  // fileBuffer written: its bytes join the unpassed ones; fileBuffer is
  // empty, segmentBuffer stays as it is.
  void fileBufferWritten() {
    fileStart_ = segmentStart_;
    fileAhead_ = 0;
  }
  // fileBuffer dropped; segmentBuffer stays as it is.
  void clearFileBuffer() {
    const std::size_t segment = text_.size() - segmentStart_;
    std::memmove(text_.data() + fileStart_, text_.data() + segmentStart_, segment);
    text_.truncate(fileStart_ + segment);
    segmentStart_ = fileStart_;
    fileAhead_ = 0;
  }
  // text added to fileBuffer, in front of segmentBuffer.
  void appendToFileBuffer(std::string_view text) {
    const std::size_t segment = text_.size() - segmentStart_;
    text_.extend(text.size());
    char* const at = text_.data() + segmentStart_;
    if (segment > 0) std::memmove(at + text.size(), at, segment);
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    segmentStart_ += text.size();
  }

  // The bytes written and not yet passed to the file, in order.
  std::string_view unpassed() const { return text_.view().substr(0, fileStart_); }
  // unpassed() is in the file now.
  void unpassedPassed() {
    const std::size_t rest = text_.size() - fileStart_;
    std::memmove(text_.data(), text_.data() + fileStart_, rest);
    text_.truncate(rest);
    segmentStart_ -= fileStart_;
    fileStart_ = 0;
  }

  std::size_t segmentBound() const { return segmentBound_; }
  void setSegmentBound(std::size_t bound) { segmentBound_ = bound; }
  // Everything held, the unpassed bytes, fileBuffer then segmentBuffer, as it
  // is written ahead.
  std::string_view held() const { return text_.view(); }
  // held() is in the file: the buffers hold nothing, their sizes stay.
  void heldWritten() {
    fileAhead_ += segmentStart_ - fileStart_;
    segmentAhead_ += text_.size() - segmentStart_;
    text_.truncate(0);
    fileStart_ = 0;
    segmentStart_ = 0;
  }
  // How much of fileBuffer and segmentBuffer is in the file already: the
  // file's last bytes (nothing is unpassed while a part is ahead).
  std::size_t writtenAhead() const { return fileAhead_ + segmentAhead_; }
  // Both buffers emptied, nothing written ahead; the unpassed bytes stay.
  void clear() {
    text_.truncate(fileStart_);
    segmentStart_ = fileStart_;
    fileAhead_ = 0;
    segmentAhead_ = 0;
  }

 private:
  TextBuffer text_;
  std::size_t fileStart_ = 0;  // the unpassed bytes end, fileBuffer starts
  std::size_t segmentStart_ = 0;
  std::size_t fileAhead_ = 0;     // of fileBuffer
  std::size_t segmentAhead_ = 0;  // of segmentBuffer
  std::size_t segmentBound_ = kSegmentBound;
};

}  // namespace korvane
