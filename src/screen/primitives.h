#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/console.h"
#include "platform/terminal/keyboard.h"

namespace korvane {

// Thrown by waitKey when input has ended (no terminal, stdin at its end).
struct InputEnded {};

void printAt(Console& console, int row, int column, std::string_view text, int colour);
void drawBox(Console& console, int top, int left, int height, int width, int colour);
void showProgress(Console& console, int colour, int percent);
// printAt and showProgress for figures drawn far more often than they change
// (the progress bar and the zone and net beside it): the grid is written only
// when the percentage or text changed or something wrote over it; the cursor
// and colour end as after the full drawing either way.
void redrawAt(Console& console, int row, int column, std::string_view text, int colour);
void redrawProgress(Console& console, int colour, int percent);
void popupMessage(Console& console, Keyboard& keyboard, std::string_view text);
void clearArea(Console& console);
// Shows the screen, then blocks for a key; throws InputEnded at end of input.
std::string waitKey(Console& console, Keyboard& keyboard);
void clearScreen(Console& console);
void printLine(Console& console, std::string_view text);
void beep(Console& console);
// 40 - length / 2, rounded to nearest with halves to even.
int centredColumn(std::string_view text);
// The text at centredColumn of the row, in colour 3.
void printCentred(Console& console, int row, std::string_view text);
// The column of the two progress lines on row 12: round((80 - length) / 2 + 1),
// halves to even.
int progressLineColumn(std::string_view text);

}  // namespace korvane
