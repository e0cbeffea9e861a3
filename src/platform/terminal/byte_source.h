#pragma once

namespace korvane {

// The bytes a keyboard reads, one at a time, with a limit on the wait, so
// that the bytes of one key (an escape sequence, a multibyte character) are
// told from keys typed one after the other.
class ByteSource {
 public:
  static constexpr int kNone = -1;   // no byte came within the wait
  static constexpr int kEnded = -2;  // the input has ended, or a signal asks to stop
  virtual ~ByteSource() = default;
  // The next byte (0-255); waitMs < 0 waits as long as it takes.
  virtual int next(int waitMs) = 0;
};

// The bytes of a file descriptor (a terminal, a pipe, a file). End of input,
// a read error and a stop signal end it for good; other interruptions and a
// non-blocking descriptor are waited out, never spun on.
class DescriptorBytes : public ByteSource {
 public:
  explicit DescriptorBytes(int fd) : fd_(fd) {}
  int next(int waitMs) override;

 private:
  int fd_;
  bool ended_ = false;
};

}  // namespace korvane
