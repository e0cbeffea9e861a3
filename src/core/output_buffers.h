#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "util/text_buffer.h"

namespace korvane {

// The private nodelist's two buffers in one piece of memory: fileBuffer (what
// was moved on and is not yet written) and right behind it segmentBuffer (a
// boss line and its point lines while they are read). A segment is built
// where it will be written, so moving it on copies nothing.
class OutputBuffers {
 public:
  std::string_view fileBuffer() const { return text_.view().substr(0, segmentStart_); }
  std::string_view segmentBuffer() const { return text_.view().substr(segmentStart_); }

  // segmentBuffer becomes text.
  void startSegment(std::string_view text) {
    text_.truncate(segmentStart_);
    text_.append(text);
  }
  // Where lines are added to segmentBuffer (its end is the end of the text):
  // only to be appended to.
  TextBuffer& segmentEnd() { return text_; }
  // segmentBuffer onto fileBuffer; segmentBuffer is empty after it.
  void moveSegment() { segmentStart_ = text_.size(); }

  // fileBuffer emptied; segmentBuffer stays as it is.
  void clearFileBuffer() {
    const std::size_t segment = text_.size() - segmentStart_;
    std::memmove(text_.data(), text_.data() + segmentStart_, segment);
    text_.truncate(segment);
    segmentStart_ = 0;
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

 private:
  TextBuffer text_;
  std::size_t segmentStart_ = 0;
};

}  // namespace korvane
