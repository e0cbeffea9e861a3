#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvane {

// The read buffer of a 3D list: blocks are appended at the back, lines are
// cut off the front. The consumed front is dropped once per block, so the
// buffer never holds more than the unconsumed rest and one block.
class LineCutter {
 public:
  void append(std::string_view block);
  // Characters read and not yet cut.
  std::size_t pending() const { return buffer_.size() - start_; }
  // The characters not yet cut as they would be had every bare LF been a
  // CR LF, so that a list written with Linux line ends leaves the same rest
  // at its end as its CR LF twin.
  std::size_t pendingAsCrLf() const;
  // The next line without its line end; the view lasts until the next append.
  // A line ends with CR and the LF after it, or with a CR or an LF alone (a
  // list edited on this host has bare LFs); a line whose CR is the last byte
  // read so far loses the LF at the front of the next block, never a
  // character of the next line. Error 5 when no line end is buffered.
  std::string_view cut();
  void clear();

 private:
  std::string buffer_;
  std::size_t start_ = 0;
  bool lineFeedDue_ = false;  // the last cut line's CR ended the buffer
};

}  // namespace korvane
