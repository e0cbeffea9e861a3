#include "platform/terminal/stdin_keyboard.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

namespace korvane {
namespace {

// A pipe holding `bytes`, its writing end closed.
class FilledPipe {
 public:
  explicit FilledPipe(const std::string& bytes) {
    EXPECT_EQ(pipe(ends_), 0);
    EXPECT_EQ(write(ends_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(ends_[1]);
  }
  ~FilledPipe() { close(ends_[0]); }
  int readEnd() const { return ends_[0]; }

 private:
  int ends_[2] = {-1, -1};
};

std::vector<std::string> allKeys(Keyboard& keyboard) {
  std::vector<std::string> keys;
  while (std::optional<std::string> key = keyboard.readKey()) keys.push_back(*key);
  return keys;
}

TEST(StdinKeyboardTest, BytesBecomeKeyTexts) {
  const struct {
    std::string bytes;
    std::vector<std::string> keys;
  } cases[] = {
      {"ab", {"a", "b"}},
      {"x\ny\r\nz\r\r", {"x", "\r", "y", "\r", "z", "\r", "\r"}},
      {std::string("\0H\0\x21", 4) + "\x1B", {std::string("\0H", 2), std::string("\0\x21", 2), "\x1B"}},
      {"\xC3\xA4\xC3\x9F", {"\x84", "\xE1"}},   // UTF-8 umlaut and sharp s
      {"\xE2\x82\xAC" "e", {std::string(1, keycode::kRefused), "e"}},  // no euro sign in the code page
      {"\x84\x81", {"\x84", "\x81"}},           // already code page 437
      {"\xC3" "A", {"\xC3", "A"}},               // not UTF-8 after all
      {"\xC3", {"\xC3"}},
      {std::string("\0", 1), {}},               // half an extended key at the end
  };
  for (const auto& c : cases) {
    FilledPipe pipe(c.bytes);
    StdinKeyboard keyboard(pipe.readEnd());
    EXPECT_EQ(allKeys(keyboard), c.keys) << c.bytes;
  }
}

TEST(StdinKeyboardTest, EndOfInputStaysEnded) {
  FilledPipe empty("");
  StdinKeyboard keyboard(empty.readEnd());
  EXPECT_EQ(keyboard.readKey(), std::nullopt);
  EXPECT_EQ(keyboard.readKey(), std::nullopt);

  StdinKeyboard closed(-1);  // a closed stdin reads as EBADF
  EXPECT_EQ(closed.readKey(), std::nullopt);
}

}  // namespace
}  // namespace korvane
