#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "conversion/line_fields.h"

namespace korvane {

// The read buffer of a 3D list. The list is read in large pieces, but lines
// are cut as if it came in blocks: a piece is loaded behind the bytes not yet
// cut, and its bytes are released to the cutting a block at a time, so that
// what may be cut at any moment is exactly what the blocks read so far hold.
// Lines are cut where they lie; the bytes not yet cut move to the front once
// per piece.
class LineCutter {
 public:
  // Room for up to count bytes behind those loaded; `loaded` says how many
  // were put there.
  std::span<char> space(std::size_t count);
  void loaded(std::size_t count) { loaded_ += count; }
  // Loaded bytes not yet released.
  std::size_t unreleased() const { return loaded_ - released_; }
  // The next count loaded bytes (fewer when fewer are left) become a block
  // that may be cut; a block of none still ends the wait for an LF (see cut).
  void release(std::size_t count);
  // Characters released and not yet cut.
  std::size_t pending() const { return released_ - start_; }
  // The text not yet cut as it would be had every line end (a bare LF, a
  // lone CR) been a CR LF, up to a Ctrl-Z: a list written with other line
  // ends leaves the same rest at its end as its CR LF twin, and nothing
  // behind the end of the text counts.
  std::size_t restAsCrLf() const;
  // The next line without its line end; the view lasts until the next call
  // of space. A line ends with CR and the LF after it, or with a CR or an LF
  // alone (a list edited on Linux has bare LFs); a line whose CR is the
  // last byte released so far loses the LF at the front of the next block,
  // never a character of the next line. A Ctrl-Z ends the line and the text:
  // what follows it is never cut. Error 5 when no line end is released,
  // unless the text is finished: its last line needs none.
  std::string_view cut();
  // The commas of the line cut last, found in the same pass as its end.
  const LineCommas& commas() const { return commas_; }
  // The characters released and not yet cut, as they stand.
  std::string_view uncut() const { return {buffer_.data() + start_, pending()}; }
  // Every byte has been released: the rest is the text's last line.
  void finish() { finished_ = true; }
  // A Ctrl-Z was cut: nothing after it belongs to the text.
  bool ended() const { return ended_; }
  // Drops the characters not yet cut: a check goes on past a line that cut
  // refused.
  void discardPending() { start_ = released_; }

 private:
  std::string buffer_;
  LineCommas commas_;
  std::size_t start_ = 0;     // the first byte not cut
  std::size_t released_ = 0;  // the end of the released bytes
  std::size_t loaded_ = 0;    // the end of the loaded bytes
  bool lineFeedDue_ = false;  // the last cut line's CR ended the released bytes
  bool finished_ = false;
  bool ended_ = false;
};

}  // namespace korvane
