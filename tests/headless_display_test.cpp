/*
 * Checks that HeadlessDisplay, behind a Console, writes to its stream only the lines given to
 * printLine, recoding the program's single-byte text to UTF-8 or to the terminal locale's
 * encoding, while the console grid still holds the box and positioned text. The locale test
 * changes LC_CTYPE for each case and restores it at the end.
 */
#include "platform/terminal/headless_display.h"

#include <gtest/gtest.h>

#include <clocale>
#include <sstream>
#include <string>
#include <utility>

#include "screen/primitives.h"

namespace korvane {
namespace {

TEST(HeadlessDisplayTest, WritesOnlyThePlainLinesAsUtf8) {
  std::ostringstream out;
  HeadlessDisplay display(out);
  Console console(display);
  clearScreen(console);
  drawBox(console, 2, 2, 23, 76, 3);
  printAt(console, 3, 10, "title", 3);
  beep(console);
  printLine(console, "");
  printLine(console, "Gr\x81\xE1" "e \xB2 KORVANE");
  console.present();
  console.finish();
  // The box, the positioned title and the beep put nothing on the stream; only the two printLine
  // calls do.
  EXPECT_EQ(out.str(), "\nGrüße ▓ KORVANE\n");
  EXPECT_EQ(console.rowText(3).substr(9, 5), "title");  // the grid still has the drawing
}

TEST(HeadlessDisplayTest, OnATerminalThePlainLinesTakeItsLocalesEncoding) {
  // Copied into a string because a later setlocale call may overwrite the returned text; it is
  // restored after the loop so later tests see the original locale.
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  for (const auto& [locale, expected] : {std::pair{"C", "Gr?sse + KORVANE\n"},
                                         std::pair{"C.UTF-8", "Grüße ┌ KORVANE\n"}}) {
    std::setlocale(LC_CTYPE, locale);
    std::ostringstream out;
    HeadlessDisplay display(out, HeadlessDisplay::Encoding::TerminalLocale);
    Console console(display);
    printLine(console, "Gr\x81\xE1" "e \xDA KORVANE");
    EXPECT_EQ(out.str(), expected) << locale;
  }
  std::setlocale(LC_CTYPE, saved.c_str());
}

}  // namespace
}  // namespace korvane
