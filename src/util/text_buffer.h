#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <ostream>
#include <string_view>
#include <utility>

namespace korvane {

// Text built up at its end, for the private nodelist's buffers: room is taken
// first and written into after, so a line of known size is copied into place
// without the zero-filling a std::string's resize would do first.
class TextBuffer {
 public:
  TextBuffer() = default;
  TextBuffer(std::string_view text) { append(text); }  // NOLINT: stands for its text
  TextBuffer& operator=(std::string_view text) {
    clear();
    append(text);
    return *this;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {bytes_.get(), size_}; }
  char* data() { return bytes_.get(); }
  operator std::string_view() const { return view(); }  // NOLINT: read as its text

  // count more characters at the end, not yet written: where they start.
  char* extend(std::size_t count) {
    if (size_ + count > capacity_) grow(size_ + count);
    char* const at = bytes_.get() + size_;
    size_ += count;
    return at;
  }
  void append(std::string_view text) {
    if (!text.empty()) std::memcpy(extend(text.size()), text.data(), text.size());
  }
  TextBuffer& operator+=(std::string_view text) {
    append(text);
    return *this;
  }
  void clear() { size_ = 0; }
  // The first size characters are kept (size no more than there are).
  void truncate(std::size_t size) { size_ = std::min(size, size_); }

  friend bool operator==(const TextBuffer& buffer, std::string_view text) { return buffer.view() == text; }
  friend std::ostream& operator<<(std::ostream& out, const TextBuffer& buffer) { return out << buffer.view(); }

 private:
  void grow(std::size_t needed) {
    const std::size_t capacity = std::max(needed, 2 * capacity_);
    std::unique_ptr<char[]> bytes(new char[capacity]);
    if (size_ > 0) std::memcpy(bytes.get(), bytes_.get(), size_);
    bytes_ = std::move(bytes);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace korvane
