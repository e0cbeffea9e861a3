#include "conversion/line_cutter.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/run_error.h"

namespace korvane {
namespace {

// Loads the bytes and releases them as one block.
void append(LineCutter& cutter, std::string_view block) {
  const std::span<char> room = cutter.space(block.size());
  std::copy(block.begin(), block.end(), room.begin());
  cutter.loaded(block.size());
  cutter.release(block.size());
}

std::vector<std::string> cutAll(LineCutter& cutter) {
  std::vector<std::string> lines;
  while (cutter.pending() > 0) lines.emplace_back(cutter.cut());
  return lines;
}

TEST(LineCutter, CutsCrLfLinesAndEmptyLines) {
  LineCutter cutter;
  append(cutter, "Host,1\r\n\r\n,1,a\r\n");
  EXPECT_EQ(cutAll(cutter), (std::vector<std::string>{"Host,1", "", ",1,a"}));
}

TEST(LineCutter, ACrEndingOneBlockTakesTheLineFeedStartingTheNext) {
  LineCutter cutter;
  append(cutter, ",1,a\r");
  EXPECT_EQ(cutter.cut(), ",1,a");
  append(cutter, "\nHost,2\r\n");
  EXPECT_EQ(cutAll(cutter), (std::vector<std::string>{"Host,2"}));
}

TEST(LineCutter, ALoneCrEndsItsLineWithoutEatingTheNext) {
  LineCutter cutter;
  append(cutter, "a\rHost\r\n");
  EXPECT_EQ(cutAll(cutter), (std::vector<std::string>{"a", "Host"}));
}

TEST(LineCutter, ABareLineFeedEndsALineAsCrLfDoes) {
  LineCutter cutter;
  append(cutter, "Host,1\n\n,1,a\r\n,2,b\n\r,3,c\n");
  EXPECT_EQ(cutAll(cutter), (std::vector<std::string>{"Host,1", "", ",1,a", ",2,b", "", ",3,c"}));
}

// Every line end counts as CR LF, and nothing behind a Ctrl-Z counts.
TEST(LineCutter, TheRestCountsEveryLineEndAsCrLfUpToACtrlZ) {
  struct Case {
    std::string text;
    std::size_t rest;
  };
  const Case cases[] = {
      {"one\r\n\nab\r\ncd\n", 15},
      {"abcd\r", 6},
      {"abcd\n", 6},
      {"abcd\r\n", 6},
      {"ab\n\rcd", 8},
      {"ab\x1A", 2},
      {"ab\x1A" "cdefgh", 2},
      {"ab\r\n\x1A" "cd\r\n", 4},
      {"\x1A" "abcdefgh", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LineCutter cutter;
    append(cutter, c.text);
    EXPECT_EQ(cutter.restAsCrLf(), c.rest);
  }
  LineCutter cutter;
  append(cutter, "one\r\n\nab\r\ncd\n");
  EXPECT_EQ(cutter.cut(), "one");
  EXPECT_EQ(cutter.restAsCrLf(), 10u);  // the LF at the front is a bare one
}

TEST(LineCutter, ALineWithoutItsCrIsError5) {
  LineCutter cutter;
  append(cutter, "a\r\nno end");
  EXPECT_EQ(cutter.cut(), "a");
  try {
    cutter.cut();
    FAIL() << "no error";
  } catch (const RunError& error) {
    EXPECT_EQ(error.number, 5);
  }
}

TEST(LineCutter, OnceFinishedTheRestIsTheLastLine) {
  LineCutter cutter;
  append(cutter, "a\r\nno end");
  cutter.finish();
  EXPECT_EQ(cutAll(cutter), (std::vector<std::string>{"a", "no end"}));
  EXPECT_FALSE(cutter.ended());
}

// A Ctrl-Z ends the text wherever it stands: at a line's start, inside a
// line, behind its line end; nothing after it is cut, line ends or not.
TEST(LineCutter, ACtrlZEndsTheText) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a\r\nb\x1A", {"a", "b"}},
      {"a\r\nb\x1A\r\nc\r\n", {"a", "b"}},
      {"a\r\n\x1A" "b\r\nc", {"a", ""}},
      {"a\x1A" + std::string(300, 'x'), {"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    LineCutter cutter;
    append(cutter, c.text);
    EXPECT_EQ(cutAll(cutter), c.lines);
    EXPECT_TRUE(cutter.ended());
    EXPECT_EQ(cutter.unreleased(), 0u);
  }
}

TEST(LineCutter, KeepsTheUncutRestAcrossBlocks) {
  LineCutter cutter;
  append(cutter, "one\r\ntw");
  EXPECT_EQ(cutter.cut(), "one");
  append(cutter, "o\r\n");
  EXPECT_EQ(cutAll(cutter), (std::vector<std::string>{"two"}));
}

// The plain reference of the list reader's cutting: every block appended to
// one string, lines cut off its front.
class PlainCutter {
 public:
  void append(std::string_view block) {
    if (ended_) return;
    buffer_.erase(0, start_);
    start_ = 0;
    if (lineFeedDue_ && !block.empty() && block.front() == '\n') block.remove_prefix(1);
    lineFeedDue_ = false;
    buffer_ += block;
  }
  std::size_t pending() const { return buffer_.size() - start_; }
  std::size_t restAsCrLf() const {
    const std::size_t end = std::min(buffer_.find('\x1A', start_), buffer_.size());
    std::size_t size = 0;
    for (std::size_t i = start_; i < end; ++i) {
      const bool lineEnd = buffer_[i] == '\r' || (buffer_[i] == '\n' && (i == start_ || buffer_[i - 1] != '\r'));
      size += lineEnd ? 2 : buffer_[i] != '\n';
    }
    return size;
  }
  void finish() { finished_ = true; }
  bool ended() const { return ended_; }
  std::string cut() {
    const std::size_t end = buffer_.find_first_of(std::string_view("\r\n\x1A", 3), start_);
    if (end == std::string::npos && !finished_) throw RunError{5};
    std::string line = buffer_.substr(start_, end - start_);
    if (end == std::string::npos || buffer_[end] == '\x1A') {
      ended_ = end != std::string::npos;
      start_ = buffer_.size();
      return line;
    }
    start_ = end + 1;
    if (buffer_[end] == '\r') {
      if (start_ == buffer_.size()) {
        lineFeedDue_ = true;
      } else if (buffer_[start_] == '\n') {
        ++start_;
      }
    }
    return line;
  }

 private:
  std::string buffer_;
  std::size_t start_ = 0;
  bool lineFeedDue_ = false;
  bool finished_ = false;
  bool ended_ = false;
};

struct Reading {
  std::size_t block;
  std::size_t limit;  // lines are cut while more than this is pending
  std::size_t piece;  // blocks loaded at a time
};

// The lines the list reader's loop cuts from the text, "error 5" where it
// stops; the rest at the end is cut while more than 5 characters remain, the
// last line without its line end too; a Ctrl-Z ends the reading.
template <class Cut>
std::vector<std::string> readAsTheListReader(const std::string& text, const Reading& r, Cut& cutter) {
  std::vector<std::string> lines;
  try {
    for (std::size_t position = 0; position < text.size() && !cutter.ended(); position += r.block) {
      if constexpr (std::is_same_v<Cut, PlainCutter>) {
        cutter.append(std::string_view(text).substr(position, r.block));
      } else {
        if (cutter.unreleased() == 0) {
          const std::string_view piece = std::string_view(text).substr(position, r.piece * r.block);
          const std::span<char> room = cutter.space(r.piece * r.block);
          std::copy(piece.begin(), piece.end(), room.begin());
          cutter.loaded(piece.size());
        }
        cutter.release(r.block);
      }
      if (position + r.block >= text.size()) cutter.finish();
      while (cutter.pending() > r.limit) lines.emplace_back(cutter.cut());
    }
    while (cutter.restAsCrLf() > 5) lines.emplace_back(cutter.cut());
  } catch (const RunError& error) {
    lines.push_back("error " + std::to_string(error.number));
  }
  return lines;
}

// Large pieces released block by block cut exactly the lines, and fail at
// exactly the place, that blocks appended one by one give: on random texts
// of lines of many lengths (some longer than the limit), every kind of line
// end (CR LF split across block ends too), Ctrl-Z at the end and inside,
// a last line without its end.
TEST(LineCutter, PiecesCutAsTheBlocksDo) {
  std::mt19937 random(8192);
  const char* const ends[] = {"\r\n", "\r\n", "\r\n", "\n", "\r", "\n\r"};
  const Reading readings[] = {{8192, 200, 128}, {8192, 200, 3}, {64, 20, 1}, {64, 20, 5}, {64, 20, 128}};
  std::size_t errors = 0;
  for (int text = 0; text < 60; ++text) {
    const Reading& r = readings[text % std::size(readings)];
    std::string list;
    const std::size_t size = r.block == 8192 ? 200000 : 3000;
    const std::size_t longest = text % 3 == 0 ? r.limit + 10 : r.limit;
    while (list.size() < size) {
      list += std::string(random() % (longest + 1), 'a' + static_cast<char>(random() % 26));
      list += ends[random() % std::size(ends)];
    }
    if (text % 4 == 1) list += "\x1a";
    // A Ctrl-Z inside the text, lines and a piece of a line after it.
    if (text % 5 == 2) list.insert(list.size() / 2 + random() % 100, "\x1a");
    if (text % 4 == 3) list.resize(list.size() - 1 - random() % 10);
    LineCutter pieces;
    PlainCutter blocks;
    const std::vector<std::string> expected = readAsTheListReader(list, r, blocks);
    EXPECT_EQ(readAsTheListReader(list, r, pieces), expected) << "text " << text;
    errors += expected.back().starts_with("error");
  }
  EXPECT_GT(errors, 5u);  // the texts with longer lines reach the error
}

}  // namespace
}  // namespace korvane
