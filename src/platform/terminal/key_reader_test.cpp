#include "platform/terminal/key_reader.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace korvane {
namespace {

using namespace keycode;

// Bursts of bytes as a terminal sends them; between two bursts a wait for
// the next byte runs out (a blocking read just goes on).
class BurstBytes : public ByteSource {
 public:
  explicit BurstBytes(const std::vector<std::string>& bursts) {
    for (const std::string& burst : bursts) {
      if (!bytes_.empty()) bytes_.push_back(kNone);
      for (unsigned char byte : burst) bytes_.push_back(byte);
    }
  }
  int next(int waitMs) override {
    while (!bytes_.empty()) {
      const int byte = bytes_.front();
      bytes_.pop_front();
      if (byte != kNone || waitMs >= 0) return byte;
    }
    return kEnded;
  }

 private:
  std::deque<int> bytes_;
};

std::vector<std::string> keysOf(const std::vector<std::string>& bursts, const std::string& codeset = "UTF-8",
                                std::vector<KeySequence> terminalKeys = {}) {
  BurstBytes bytes(bursts);
  KeyReader reader(bytes, std::move(terminalKeys), codeset);
  std::vector<std::string> keys;
  while (std::optional<std::string> key = reader.readKey()) keys.push_back(*key);
  return keys;
}

std::string extended(char scanCode) { return std::string{'\0', scanCode}; }
const std::string kRefusedKey(1, kRefused);

TEST(KeyReaderTest, SequencesOfTheCommonTerminalsBecomeKeys) {
  const struct {
    const char* sequence;
    char scanCode;  // 0: no key of the program, swallowed whole
  } cases[] = {
      // Home: Linux console, PuTTY, screen and tmux; rxvt; xterm; xterm's keypad mode.
      {"\x1B[1~", kHome}, {"\x1B[7~", kHome}, {"\x1B[H", kHome}, {"\x1BOH", kHome},
      {"\x1B[4~", kEnd}, {"\x1B[8~", kEnd}, {"\x1B[F", kEnd}, {"\x1BOF", kEnd},
      {"\x1B[2~", kInsert}, {"\x1B[3~", kDelete},
      {"\x1B[A", kUp}, {"\x1B[B", kDown}, {"\x1B[C", kRight}, {"\x1B[D", kLeft},
      {"\x1BOA", kUp}, {"\x1BOB", kDown}, {"\x1BOC", kRight}, {"\x1BOD", kLeft},
      // With Shift, Ctrl or Alt they are the plain keys.
      {"\x1B[1;5H", kHome}, {"\x1B[1;2F", kEnd}, {"\x1B[3;2~", kDelete}, {"\x1B[2;5~", kInsert},
      {"\x1B[1;3A", kUp}, {"\x1B[7^", kHome}, {"\x1B[8$", kEnd}, {"\x1B[3@", kDelete},
      {"\x1B[a", kUp}, {"\x1BOd", kLeft},
      // Keys the program has no use for, and what no key sends.
      {"\x1B[5~", 0}, {"\x1B[15~", 0}, {"\x1B[[A", 0}, {"\x1BOP", 0}, {"\x1B[1;5P", 0},
      {"\x1B[27;5;13~", 0}, {"\x1B[?1;2c", 0}, {"\x1B[12;40R", 0}, {"\x1B[2a", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scanCodeOfSequence(c.sequence), c.scanCode) << c.sequence + 1;
    // Read from a terminal, a key and the letter typed after it.
    std::vector<std::string> expected;
    if (c.scanCode != 0) expected.push_back(extended(c.scanCode));
    expected.push_back("x");
    EXPECT_EQ(keysOf({std::string(c.sequence) + "x"}), expected) << c.sequence + 1;
  }
}

TEST(KeyReaderTest, EscAndControlBytes) {
  const struct {
    std::vector<std::string> bursts;
    std::vector<std::string> keys;
  } cases[] = {
      {{"\x1B"}, {"\x1B"}},
      {{"\x1B", "[A"}, {"\x1B", "[", "A"}},            // Esc, then typed later
      {{"\x1Bx"}, {"\x1B", "x"}},
      {{"\x1B\x1B[A"}, {"\x1B", extended(kUp)}},
      {{"\x1B" "f", "\x1B" "F"}, {extended(kAltF), extended(kAltF)}},
      {{"\x1B[1", "x"}, {"x"}},                        // broken off: swallowed
      {{"\x1B[1\x1B[B"}, {extended(kDown)}},
      {{"\x1B[1\r"}, {"\r"}},
      {{"\r\n"}, {"\r", "\r"}},
      {{"\x7F\b"}, {"\b", "\b"}},
      {{std::string("q\0\t", 3)}, {"q", kRefusedKey, "\t"}},
  };
  for (const auto& c : cases) EXPECT_EQ(keysOf(c.bursts), c.keys) << c.bursts[0];
}

// The terminal's description names its own sequences; they win.
TEST(KeyReaderTest, TheTerminalsDescribedSequencesComeFirst) {
  const std::vector<KeySequence> described = {{"\x1B[5~", kHome}, {"\x1BOw", kEnd}, {"\x1B[3~", kInsert}};
  EXPECT_EQ(keysOf({"\x1B[5~\x1BOw\x1B[3~\x1B[1~"}, "UTF-8", described),
            (std::vector<std::string>{extended(kHome), extended(kEnd), extended(kInsert), extended(kHome)}));
}

// Only the keys a description names by an escape sequence are taken: a
// missing capability or a single byte (a terminal whose Delete sends DEL)
// is left to the common sequences.
TEST(KeyReaderTest, DescribedKeysAreTheEscapeSequencesTheDescriptionNames) {
  const auto capability = [](const char* name) -> std::string {
    const std::string n = name;
    if (n == "kcuu1") return "\x1BOA";
    if (n == "kdch1") return "\x7F";
    if (n == "kslt") return "\x1B[4~";
    return "";
  };
  const std::vector<KeySequence> keys = describedKeys(capability);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].bytes, "\x1BOA");
  EXPECT_EQ(keys[0].scanCode, kUp);
  EXPECT_EQ(keys[1].bytes, "\x1B[4~");
  EXPECT_EQ(keys[1].scanCode, kEnd);
}

TEST(KeyReaderTest, TypedCharactersInTheLocalesCharacterSet) {
  const struct {
    const char* codeset;
    std::vector<std::string> bursts;
    std::vector<std::string> keys;
  } cases[] = {
      {"UTF-8", {"\xC3\xA4\xC3\x9F" "a"}, {"\x84", "\xE1", "a"}},
      {"UTF-8", {"\xE2\x82\xAC"}, {kRefusedKey}},          // no euro sign in code page 437
      {"UTF-8", {"\xE2\x99\xAA\xE2\x86\x90"}, {kRefusedKey, kRefusedKey}},  // symbols at Enter's and Esc's codes
      {"UTF-8", {"\xC3" "A"}, {kRefusedKey, "A"}},
      {"UTF-8", {"\xC3", "\xA4"}, {kRefusedKey, kRefusedKey}},  // the rest came too late
      {"UTF-8", {"\xFF\xFE" "b"}, {kRefusedKey, "b"}},
      {"ISO-8859-1", {"\xF6\xE4\xFC\xDF"}, {"\x94", "\x84", "\x81", "\xE1"}},
      {"ISO-8859-1", {"\xA4"}, {kRefusedKey}},              // the currency sign
      {"ISO-8859-15", {"\xA4\xD6"}, {kRefusedKey, "\x99"}},  // the euro sign; Ö
      {"ANSI_X3.4-1968", {"\xC3\xB6" "x"}, {kRefusedKey, "x"}},  // LANG=C: refused once
      {"NO-SUCH-SET", {"a\xF6"}, {"a", kRefusedKey}},
  };
  for (const auto& c : cases) EXPECT_EQ(keysOf(c.bursts, c.codeset), c.keys) << c.codeset << " " << c.bursts[0];
}

}  // namespace
}  // namespace korvane
