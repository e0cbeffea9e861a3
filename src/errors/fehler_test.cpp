/*
 * Tests FEHLER entry by entry with one fixed file name. It then checks that the file name goes in
 * unchanged, even when empty, and that 14 places its detail in parentheses.
 */
#include "errors/fehler.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Covers every case of the switch and three numbers that fall to the default: 3 below the table's
// first entry, 56 in a gap inside it, and 250 past its last.
TEST(Fehler, EveryErrorTextAfterMarkAndTime) {
  struct Case {
    int number;
    const char* tail;
  };
  // F stands for the file name F.TXT.
  const Case cases[] = {
      {4, "memory error"},
      {5, "illegal function call"},
      {6, "overflow"},
      {7, "out of memory"},
      {9, "variable overflow"},
      {11, "division by zero"},
      {12, "F.TXT changed while it was read"},
      {24, "device timeout"},
      {25, "device fault"},
      {40, "variable required"},
      {50, "field overflow"},
      {51, "internal error"},
      {52, "F.TXT wrong name"},
      {53, "F.TXT does not exist"},
      {54, "F.TXT wrong mode"},
      {55, "F.TXT file open"},
      {57, "device I/O error"},
      {61, "disk full (F.TXT)"},
      {62, "input past end of file  (F.TXT)"},
      {64, "bad filename  (F.TXT)"},
      {67, "too many opened files  (F.TXT)"},
      {68, "device not available: F.TXT"},
      {70, "record locked (F.TXT)"},
      {71, "disk not ready"},
      {72, "disk-media-defect"},
      {75, "file-access-error (F.TXT)"},
      {76, "path not found (F.TXT)"},
      {81, "invalid name (F.TXT)"},
      {200, "wrong pointentry (missing phone# or komma), stripped "},
      {201, "wrong pointentry (missing komma), stripped "},
      {249, "wrong hostentry, fixed "},
      {3, "undefined error # 3"},
      {56, "undefined error # 56"},
      {250, "undefined error # 250"},
  };
  // No detail is passed here, so the parameter's default applies. A failing case is reported with
  // its number so the entry can be found.
  for (const Case& c : cases) EXPECT_EQ(FEHLER(c.number, "F.TXT"), c.tail) << c.number;
}

TEST(Fehler, FileNameGoesInAsItStands) {
  EXPECT_EQ(FEHLER(53, "C:\\PL\\POINTS.TXT"), "C:\\PL\\POINTS.TXT does not exist");
  // An empty name still leaves the parentheses, so no placeholder text replaces a missing file.
  EXPECT_EQ(FEHLER(64, ""), "bad filename  ()");
  // The detail text is inserted exactly as given, and FEHLER does no number formatting of its own.
  EXPECT_EQ(FEHLER(14, "POINTS.TXT", "300000000 bytes"), "POINTS.TXT too large (300000000 bytes)");
}

}  // namespace
}  // namespace korvane
