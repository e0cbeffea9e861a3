#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/console.h"
#include "platform/terminal/keyboard.h"

namespace korvane {

// The one-line field editor of every prompt and table cell. Edits text in
// place at the cursor's position, drawn fieldWidth columns wide in colour 49;
// returns on Enter (text as edited) or Esc (text as it was at the call).
// Typing starts in replace mode, where a character replaces the one left of
// the cursor; a text that grows past maxLength loses characters at its start.
// Only characters of allowedCharacters are taken, others beep. Throws
// InputEnded when the keys run out.
void editLine(Console& console, Keyboard& keyboard, int maxLength, int fieldWidth, std::string& text,
              std::string_view allowedCharacters);

}  // namespace korvane
