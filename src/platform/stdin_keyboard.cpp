/*
 * Turns the bytes of a descriptor that is no terminal into keys. nextByte serves bytes put back in
 * pending_ before it reads the descriptor one byte at a time. readKey groups them into Enter,
 * extended keys and CP437 characters, and keeps afterCarriageReturn_ between calls so that a CR LF
 * split over two calls is still one Enter.
 */
#include "platform/stdin_keyboard.h"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/signal_stop.h"

namespace korvane {

std::optional<unsigned char> StdinKeyboard::nextByte() {
  if (!pending_.empty()) {
    const auto byte = static_cast<unsigned char>(pending_.front());
    pending_.erase(0, 1);
    return byte;
  }
  while (!ended_) {
    unsigned char byte = 0;
    const ssize_t count = read(fd_, &byte, 1);
    if (count == 1) return byte;
    // A signal that asks to stop ends the input; any other interruption does not.
    if (count < 0 && errno == EINTR && receivedStopSignal() == 0) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A non-blocking stdin: wait for it rather than spin.
      pollfd wait{fd_, POLLIN, 0};
      // An interrupted poll is retried unless a stop signal was recorded; any other poll failure
      // ends the input.
      if (poll(&wait, 1, -1) >= 0 || (errno == EINTR && receivedStopSignal() == 0)) continue;
    }
    ended_ = true;
  }
  return std::nullopt;
}

std::optional<std::string> StdinKeyboard::readKey() {
  for (;;) {
    const std::optional<unsigned char> byte = nextByte();
    if (!byte) return std::nullopt;
    // An LF right after a CR is dropped, so "\r\n" gives a single Enter while a lone LF or CR each
    // give one.
    const bool skipLineFeed = afterCarriageReturn_;
    afterCarriageReturn_ = *byte == '\r';
    if (*byte == '\n' && skipLineFeed) continue;
    if (*byte == '\n' || *byte == '\r') return std::string("\r");
    if (*byte == 0) {
      const std::optional<unsigned char> scanCode = nextByte();
      if (!scanCode) return std::nullopt;
      return std::string{'\0', static_cast<char>(*scanCode)};
    }
    const std::size_t length = utf8SequenceLength(*byte);
    if (length <= 1) return std::string(1, static_cast<char>(*byte));
    std::string sequence(1, static_cast<char>(*byte));
    while (sequence.size() < length) {
      const std::optional<unsigned char> next = nextByte();
      // Input that ends within a sequence leaves it short, and decodeUtf8 then decides.
      if (!next) break;
      sequence += static_cast<char>(*next);
    }
    if (const std::optional<char32_t> code = decodeUtf8(sequence)) {
      if (const std::optional<std::uint8_t> cp437 = unicodeToCp437(*code)) {
        return std::string(1, static_cast<char>(*cp437));
      }
      continue;  // a character the code page cannot show is no key
    }
    // For bytes that are not valid UTF-8, the lead byte is taken as CP437 and the bytes read after
    // it are put back, to be read as keys of their own.
    pending_.insert(0, sequence.substr(1));
    return std::string(1, static_cast<char>(*byte));
  }
}

}  // namespace korvane
