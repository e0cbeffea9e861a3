/*
 * Turns the bytes of a non-terminal descriptor into key texts. nextByte serves bytes pushed back
 * into pending_ before reading from the descriptor, and readKey loops only to swallow the LF of a
 * CR LF pair.
 */
#include "platform/terminal/stdin_keyboard.h"

#include "platform/terminal/cp437.h"

namespace korvane {

std::optional<unsigned char> StdinKeyboard::nextByte() {
  if (!pending_.empty()) {
    const auto byte = static_cast<unsigned char>(pending_.front());
    pending_.erase(0, 1);
    return byte;
  }
  const int byte = bytes_.next(-1);
  // A negative result from the source ends the input.
  if (byte < 0) return std::nullopt;
  return static_cast<unsigned char>(byte);
}

std::optional<std::string> StdinKeyboard::readKey() {
  for (;;) {
    const std::optional<unsigned char> byte = nextByte();
    if (!byte) return std::nullopt;
    // Updated for every byte, so "\r\n" gives one Enter, but "\r\r" and "\n\n" give two.
    const bool skipLineFeed = afterCarriageReturn_;
    afterCarriageReturn_ = *byte == '\r';
    if (*byte == '\n' && skipLineFeed) continue;
    if (*byte == '\n' || *byte == '\r') return std::string("\r");
    if (*byte == 0) {
      const std::optional<unsigned char> scanCode = nextByte();
      // A NUL at the very end yields nothing, and the half key is dropped.
      if (!scanCode) return std::nullopt;
      return std::string{'\0', static_cast<char>(*scanCode)};
    }
    const std::size_t length = utf8SequenceLength(*byte);
    // Either an ASCII byte or one that starts no multi-byte sequence, so it is taken as CP437.
    if (length <= 1) return std::string(1, static_cast<char>(*byte));
    std::string sequence(1, static_cast<char>(*byte));
    while (sequence.size() < length) {
      const std::optional<unsigned char> next = nextByte();
      // If input ends mid-sequence, decoding fails below and only the first byte comes out as a
      // key.
      if (!next) break;
      sequence += static_cast<char>(*next);
    }
    if (const std::optional<char32_t> code = decodeUtf8(sequence)) {
      const std::optional<std::uint8_t> cp437 = unicodeToCp437(*code);
      // A symbol code page 437 keeps below 0x20 would act as Enter or Esc.
      if (!cp437 || *cp437 < 0x20) return std::string(1, keycode::kRefused);
      return std::string(1, static_cast<char>(*cp437));
    }
    // For "\xC3A", the 'A' is pushed back and becomes the next key. Inserting at the front keeps
    // it ahead of bytes already pending.
    pending_.insert(0, sequence.substr(1));
    return std::string(1, static_cast<char>(*byte));
  }
}

}  // namespace korvane
