#include "platform/terminal/key_reader.h"

#include <cstdint>
#include <utility>

#include "platform/terminal/cp437.h"

namespace korvane {

namespace {

using namespace keycode;

// The bytes of one key come together; a key typed after Esc comes later.
// Short enough that Esc answers at once, long enough for a slow line.
constexpr int kSequenceWaitMs = 25;

std::string extended(char scanCode) { return std::string{'\0', scanCode}; }
std::string refused() { return std::string(1, kRefused); }

char scanCodeOfFinal(char final) {
  switch (final) {
    case 'A': case 'a': return kUp;  // lower case: rxvt with Shift or Ctrl
    case 'B': case 'b': return kDown;
    case 'C': case 'c': return kRight;
    case 'D': case 'd': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    default: return 0;
  }
}

// The keypad keys as ESC [ n ~ numbers them (vt220, Linux console, PuTTY,
// screen; rxvt's 7 and 8).
char scanCodeOfNumber(std::string_view parameters) {
  const std::string_view first = parameters.substr(0, parameters.find(';'));
  if (first == "1" || first == "7") return kHome;
  if (first == "4" || first == "8") return kEnd;
  if (first == "2") return kInsert;
  if (first == "3") return kDelete;
  return 0;
}

}  // namespace

std::vector<KeySequence> describedKeys(std::string (*capability)(const char* name)) {
  const std::pair<const char*, char> names[] = {
      {"kcuu1", kUp},   {"kcud1", kDown},  {"kcub1", kLeft},  {"kcuf1", kRight}, {"khome", kHome},
      {"kend", kEnd},   {"kich1", kInsert}, {"kdch1", kDelete},
      {"kfnd", kHome},  {"kslt", kEnd},  // Home and End where it names them as a vt220 does
  };
  std::vector<KeySequence> keys;
  for (const auto& [name, scanCode] : names) {
    const std::string sequence = capability(name);
    if (sequence.size() > 1 && sequence[0] == kEscape) keys.push_back({sequence, scanCode});
  }
  return keys;
}

char scanCodeOfSequence(std::string_view sequence) {
  if (sequence.size() < 3 || sequence[0] != kEscape) return 0;
  const char introducer = sequence[1];
  const char final = sequence.back();
  const std::string_view parameters = sequence.substr(2, sequence.size() - 3);
  if (introducer == 'O') return scanCodeOfFinal(final);
  if (introducer != '[') return 0;
  // ESC [ [ A is a Linux console F key; ESC [ ? ... and the like are reports.
  if (!parameters.empty() && std::string_view("[<=>?").find(parameters[0]) != std::string_view::npos) return 0;
  // '~', and rxvt's '^' (Ctrl), '$' (Shift) and '@' (both).
  if (final == '~' || final == '^' || final == '$' || final == '@') return scanCodeOfNumber(parameters);
  // rxvt's Shift arrows ESC [ a ... are lower case; with parameters these are other things.
  if (final >= 'a' && !parameters.empty()) return 0;
  return scanCodeOfFinal(final);
}

KeyReader::KeyReader(ByteSource& bytes, std::vector<KeySequence> terminalKeys, const std::string& codeset)
    : bytes_(bytes), terminalKeys_(std::move(terminalKeys)), characters_(codeset) {}

int KeyReader::take(int waitMs) {
  if (pending_.empty()) return bytes_.next(waitMs);
  const int byte = pending_.front();
  pending_.pop_front();
  return byte;
}

std::optional<std::string> KeyReader::readKey() {
  for (;;) {
    const int byte = take(-1);
    if (byte == ByteSource::kEnded) return std::nullopt;
    if (byte == ByteSource::kNone) continue;
    if (byte == kEscape) {
      if (std::optional<std::string> key = afterEscape()) return key;
      continue;  // a sequence of a key the program has no use for
    }
    if (byte == '\r' || byte == '\n') return std::string(1, kEnter);
    if (byte == 0x7F || byte == kBackspace) return std::string(1, kBackspace);
    if (byte == 0) return refused();  // Ctrl-Space: half an extended key otherwise
    if (byte < 0x80) return std::string(1, static_cast<char>(byte));
    return typedCharacter(byte);
  }
}

std::optional<std::string> KeyReader::afterEscape() {
  const int next = take(kSequenceWaitMs);
  if (next == 'f' || next == 'F') return extended(kAltF);
  if (next != '[' && next != 'O') {
    if (next >= 0) giveBack(next);
    return std::string(1, kEscape);
  }
  std::string sequence{kEscape, static_cast<char>(next)};
  if (!readSequence(sequence)) return std::nullopt;
  for (const KeySequence& key : terminalKeys_) {
    if (key.bytes == sequence) return extended(key.scanCode);
  }
  if (const char scanCode = scanCodeOfSequence(sequence); scanCode != 0) return extended(scanCode);
  return std::nullopt;
}

// The rest of a control sequence up to its final byte: after ESC [ the
// parameters and intermediates (0x20 to 0x3F) and a final from 0x40 to 0x7E
// (or rxvt's '$'); after ESC O parameters and one final. False when it broke
// off, which swallows what came of it.
bool KeyReader::readSequence(std::string& sequence) {
  const bool controlSequence = sequence[1] == '[';
  for (;;) {
    const int byte = take(kSequenceWaitMs);
    if (byte < 0) return false;
    if (byte < 0x20 || byte > 0x7E) {
      giveBack(byte);  // a key of its own (Esc, Enter, a letter)
      return false;
    }
    sequence += static_cast<char>(byte);
    // The Linux console's F1 to F5: ESC [ [ and one letter.
    if (controlSequence && sequence == "\x1B[[") continue;
    if (sequence.size() == 4 && sequence.starts_with("\x1B[[")) return true;
    if (byte >= 0x40 || (controlSequence && byte == '$') || (!controlSequence && byte < 0x30)) return true;
  }
}

// A character of the locale's set from its first byte on. An undecodable one
// takes the high bytes that came with it, so that it is refused once.
std::string KeyReader::typedCharacter(int lead) {
  std::string bytes(1, static_cast<char>(lead));
  for (;;) {
    char32_t code = 0;
    switch (characters_.decode(bytes, code)) {
      case TypedCharacters::Outcome::Character: {
        const std::optional<std::uint8_t> cp437 = unicodeToCp437(code);
        // Below 0x20 code page 437 shows symbols where the keys Enter, Esc and
        // Backspace have their codes: a typed symbol must not act as one.
        if (!cp437 || *cp437 < 0x20) return refused();
        return std::string(1, static_cast<char>(*cp437));
      }
      case TypedCharacters::Outcome::Incomplete: {
        const int next = take(kSequenceWaitMs);
        if (next < 0) return refused();
        bytes += static_cast<char>(next);
        continue;
      }
      case TypedCharacters::Outcome::Invalid: {
        // An ASCII byte that broke the sequence off is a key of its own.
        const auto last = static_cast<unsigned char>(bytes.back());
        if (bytes.size() > 1 && last < 0x80) giveBack(last);
        for (int next = take(0); next != ByteSource::kNone; next = take(0)) {
          if (next < 0x80) {
            if (next >= 0) giveBack(next);
            break;
          }
        }
        return refused();
      }
    }
  }
}

}  // namespace korvane
