#include "screen/line_editor.h"

#include <algorithm>

#include "platform/terminal/keyboard.h"
#include "screen/primitives.h"

namespace korvane {

namespace {

constexpr int kFieldColour = 49;
using namespace keycode;

class LineEditor {
 public:
  LineEditor(Console& console, int maxLength, int fieldWidth, std::string& text)
      : console_(console),
        row_(console.cursorRow()),
        column_(console.cursorColumn()),
        maxLength_(maxLength),
        fieldWidth_(fieldWidth),
        text_(text),
        original_(text) {
    const std::size_t end = text.find_last_not_of(' ');
    p_ = end == std::string::npos ? 0 : static_cast<int>(end) + 1;
  }

  // A field that would run past column 80 is drawn up to column 80 only (a
  // wider one would wrap onto the next row); a cursor further right stands
  // at column 80. The text itself is kept whole.
  void draw() {
    const int shown = std::clamp(Console::kColumns + 1 - column_, 0, fieldWidth_);
    const auto width = static_cast<std::size_t>(shown);
    printAt(console_, row_, column_, std::string(width, ' '), kFieldColour);
    printAt(console_, row_, column_, std::string_view(text_).substr(0, width), kFieldColour);
    console_.setCursor(row_, std::min(column_ + p_, Console::kColumns));
  }

  void extendedKey(char scanCode) {
    switch (scanCode) {
      case kInsert:
        insertMode_ = !insertMode_;
        p_ = std::max(p_ - 1, 0);
        break;
      case kEnd: p_ = length(); break;
      case kRight:
        if (++p_ > fieldWidth_) wrapWithBeep();
        break;
      case kLeft:
        if (--p_ < 0) wrapWithBeep();
        break;
      case kHome: p_ = 0; break;
      default: break;
    }
  }

  // Beyond the end of the text there is nothing to delete: the cursor only
  // moves left over the empty columns.
  void backspace() {
    if (--p_ < 0) {
      wrapWithBeep();
      return;
    }
    if (p_ < length()) text_.erase(static_cast<std::size_t>(p_), 1);
  }

  void type(char k) {
    // A cursor moved beyond the end of the text types where it stands: the
    // columns between are filled with blanks, as the field shows them.
    if (p_ > length()) text_.resize(static_cast<std::size_t>(p_), ' ');
    const int before = length();
    const auto at = static_cast<std::size_t>(p_);
    if (insertMode_) {
      text_.insert(at, 1, k);
    } else if (p_ > 0 && p_ < before) {
      text_[at - 1] = k;
    } else if (p_ == 0 && before > 0) {
      text_.assign(1, k);
    } else {
      text_ += k;
    }
    if (length() > maxLength_) text_.erase(0, static_cast<std::size_t>(length() - maxLength_));
    p_ = std::min(p_ + 1, maxLength_);
  }

  void restore() { text_ = original_; }

 private:
  int length() const { return static_cast<int>(text_.size()); }
  void wrapWithBeep() {
    beep(console_);
    p_ = 0;
  }

  Console& console_;
  const int row_;
  const int column_;
  const int maxLength_;
  const int fieldWidth_;
  std::string& text_;
  const std::string original_;
  int p_ = 0;
  bool insertMode_ = false;
};

}  // namespace

void editLine(Console& console, Keyboard& keyboard, int maxLength, int fieldWidth, std::string& text,
              std::string_view allowedCharacters) {
  LineEditor editor(console, maxLength, fieldWidth, text);
  for (;;) {
    editor.draw();
    const std::string key = waitKey(console, keyboard);
    if (key.size() == 2 && key[0] == '\0') {
      editor.extendedKey(key[1]);
      continue;
    }
    const char k = key.back();
    if (k == kEscape) {
      editor.restore();
      break;
    }
    if (k == kBackspace) {
      editor.backspace();
    } else if (k == kEnter) {
      break;
    } else if (k != '\0' && allowedCharacters.find(k) != std::string_view::npos) {
      editor.type(k);
    } else {
      beep(console);
    }
  }
  editor.draw();  // the field shows what the caller gets
}

}  // namespace korvane
