#include "config/table_editor.h"

#include "platform/terminal/keyboard.h"
#include "screen/character_sets.h"
#include "screen/line_editor.h"
#include "screen/primitives.h"
#include "util/text.h"

namespace korvane {

namespace {

using Table = std::array<PointlistEntry, 10>;

constexpr int kRows = 10;
constexpr int kRowNumberColumn = 7;
constexpr int kHighlight = 11;

// Each cell: its column and the width it is drawn and edited in.
constexpr int kNameColumn = 26, kNodelistColumn = 41, kZoneColumn = 57, kDimensionColumn = 67;
constexpr int kNameWidth = 12, kZoneWidth = 3, kDimensionWidth = 1;

// The keys by the code of the key text's last character, so that the
// letters of the same code (P, H, R, S) act as the extended keys do.
using namespace keycode;
constexpr unsigned char kLastCodeThatActs = 71;

int screenRow(int row) { return 12 + row; }

void drawHeader(Console& console) {
  clearArea(console);
  drawBox(console, 10, 5, 14, 70, 3);
  printAt(console, 11, 8, "# <ESC> to exit", 3);
  // The headings of the two narrow columns start two columns left of them.
  printAt(console, 11, kNameColumn, "Pointlist", 3);
  printAt(console, 11, kNodelistColumn, "ref. nodelist", 3);
  printAt(console, 11, kZoneColumn - 2, "ref.zone", 3);
  printAt(console, 11, kDimensionColumn - 2, "3D/4D", 3);
}

// Rows from `row` on move down one; the old row 10 is lost.
void insertRow(Table& table, int row) {
  for (int r = kRows; r > row; --r) table[r - 1] = table[r - 2];
  table[row - 1] = PointlistEntry{};
}

// Rows after `row` move up one; row 10 becomes free.
void removeRow(Table& table, int row) {
  for (int r = row; r < kRows; ++r) table[r - 1] = table[r];
  table[kRows - 1] = PointlistEntry{};
}

// A row whose name is empty or starts with a blank (or NUL) ends the table
// when it is loaded again, so it is not kept where the user stands.
bool rowIsFree(const PointlistEntry& entry) {
  const std::string& name = entry.pointlistFile;
  return name.empty() || name[0] == ' ' || name[0] == '\0';
}

void editCell(Program& p, int row, int column, int width, const char* allowed, std::string& cell) {
  Console& console = p.platform.console;
  console.setCursor(row, column);
  console.setCursorVisible(true);
  editLine(console, p.platform.keyboard, width, width, cell, allowed);
}

void noticeIfMissing(Program& p, const std::string& name, PointNames pointNames) {
  if (fileMissing(p.platform.files, name, pointNames)) {
    popupMessage(p.platform.console, p.platform.keyboard, kMissingFileNotice);
  }
}

void rewriteCell(Console& console, int row, int column, const std::string& cell, int width) {
  printAt(console, row, column, fitWidth(cell, static_cast<std::size_t>(width)), 3);
}

void editRow(Program& p, PointlistEntry& entry, int row) {
  Console& console = p.platform.console;
  editCell(p, row, kNameColumn, kNameWidth, tableNameCharacters, entry.pointlistFile);
  entry.pointlistFile = upperCase(entry.pointlistFile);
  if (entry.pointlistFile.empty()) return;  // the row goes at the end of the pass
  noticeIfMissing(p, entry.pointlistFile, PointNames::Tested);
  rewriteCell(console, row, kNameColumn, entry.pointlistFile, kNameWidth);

  editCell(p, row, kNodelistColumn, kNameWidth, tableNameCharacters, entry.referenceNodelist);
  entry.referenceNodelist = upperCase(entry.referenceNodelist);
  noticeIfMissing(p, entry.referenceNodelist, PointNames::NotTested);
  rewriteCell(console, row, kNodelistColumn, entry.referenceNodelist, kNameWidth);

  editCell(p, row, kZoneColumn, kZoneWidth, numberCharacters, entry.referenceZone);
  rewriteCell(console, row, kZoneColumn, entry.referenceZone, kZoneWidth);

  editCell(p, row, kDimensionColumn, kDimensionWidth, "34", entry.dimension);
  rewriteCell(console, row, kDimensionColumn, entry.dimension, kDimensionWidth);
}

}  // namespace

bool fileMissing(FileSystem& files, const std::string& name, PointNames pointNames) {
  if (name.empty()) return false;
  if (name.find('.') != std::string::npos) {
    return pointNames == PointNames::Tested && files.findFirst(name).empty();
  }
  if (name.size() >= 8) return false;
  // The name itself first: a failure (a drive that is not there) names it.
  return !files.fileExists(name) && files.findFirst(name + ".*").empty();
}

void drawTable(Console& console, const Table& table, int currentRow) {
  for (int r = 1; r <= kRows; ++r) {
    const PointlistEntry& entry = table[r - 1];
    const int row = screenRow(r);
    printAt(console, row, kRowNumberColumn, std::to_string(r), r == currentRow ? kHighlight : 3);
    rewriteCell(console, row, kNameColumn, entry.pointlistFile, kNameWidth);
    rewriteCell(console, row, kNodelistColumn, entry.referenceNodelist, kNameWidth);
    rewriteCell(console, row, kZoneColumn, entry.referenceZone, kZoneWidth);
    rewriteCell(console, row, kDimensionColumn, entry.dimension, kDimensionWidth);
  }
  printAt(console, 23, 23, " <INS>, <DEL>, <ALT><F>, <ESC> ", 3);
}

void runTableEditor(Program& p) {
  Console& console = p.platform.console;
  Table& table = p.settings.pointlistTable;
  drawHeader(console);
  int currentRow = 1;
  for (;;) {
    drawTable(console, table, currentRow);
    const std::string key = waitKey(console, p.platform.keyboard);
    if (key.size() == 1 && key[0] >= '1' && key[0] <= '9') currentRow = key[0] - '0';
    auto code = static_cast<unsigned char>(key.back());
    switch (code) {
      case kDown: currentRow = currentRow % kRows + 1; break;
      case kInsert:
        insertRow(table, currentRow);
        code = kEnter;  // the new row is edited at once
        break;
      case kDelete: removeRow(table, currentRow); break;
      case kUp: currentRow = currentRow == 1 ? kRows : currentRow - 1; break;
      default: break;
    }
    if (code > kLastCodeThatActs) continue;
    drawTable(console, table, currentRow);
    if (code == kEnter) editRow(p, table[currentRow - 1], screenRow(currentRow));
    if (rowIsFree(table[currentRow - 1])) removeRow(table, currentRow);
    if (code == kEscape) break;
  }
  // A row passed over with Down stays empty between filled ones; the next
  // load would stop there and lose the rows after it.
  for (int r = kRows; r >= 1; --r) {
    if (rowIsFree(table[r - 1])) removeRow(table, r);
  }
}

}  // namespace korvane
