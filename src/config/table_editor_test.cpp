/*
 * Tests drive runTableEditor with a scripted keyboard on a test platform, then read back the table
 * in p.settings and the cells of the test console. Each script ends with Esc unless the test
 * expects the run to stop another way, and run checks that every queued key was used: a key
 * swallowed by an unexpected notice, or one left over, shows up as a failure. SetUp creates every
 * name the tests type as an empty file, so fileMissing finds it and no notice waits for a key. The
 * table-driven tests refill the table for each case because runTableEditor edits it in place.
 */
#include "config/table_editor.h"

#include <vector>

#include <gtest/gtest.h>

#include "config/config_record.h"
#include "screen/primitives.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

// An extended key arrives as two characters, a NUL and then the key's code; each constant is one
// such key and is queued as a single entry.
const std::string kHome{'\0', 71}, kUp{'\0', 72}, kDown{'\0', 80}, kInsert{'\0', 82}, kDelete{'\0', 83}, kAltF{'\0', 33};
const std::string kEsc = "\x1B", kEnter = "\r";

class TableEditorTest : public ::testing::Test {
 protected:
  testing::TestPlatform tp;
  // p is built on tp.platform, so tp must be declared before it: members are initialised in
  // declaration order.
  Program p{tp.platform};
  Console& console = tp.console;

  void SetUp() override {
    // The table starts empty, whatever Program's construction put in it.
    p.settings.pointlistTable = {};
    // Every name the tests type exists, so no popup waits unless a test wants one.
    for (const char* name : {"A.1", "B.1", "C.1", "D.1", "E.1", "F.1", "G.1", "H.1", "I.1", "J.1", "NEW.1",
                             "GAP.1", "X.1", "NODELIST.1"}) {
      testing::writeFile(tp.posixPath(name), "");
    }
  }

  // Fills rows from the top, each with reference nodelist NODELIST, zone 2 and dimension 3; rows
  // after the given names keep what they held.
  void fill(std::initializer_list<const char*> names) {
    int r = 0;
    for (const char* name : names) p.settings.pointlistTable[r++] = {name, "NODELIST", "2", "3"};
  }

  // Each of the ten rows' pointlist names in row order, with an empty string for a free row; it is
  // compared against a padded list.
  static std::vector<std::string> names(const Settings& settings) {
    std::vector<std::string> result;
    for (const PointlistEntry& entry : settings.pointlistTable) result.push_back(entry.pointlistFile);
    return result;
  }
  std::vector<std::string> names() const { return names(p.settings); }

  // Rows given by name; an empty name leaves its row free.
  void setTable(const std::vector<std::string>& rows) {
    // Cleared first so that a row a case leaves empty is really free and not left over from the
    // case before.
    p.settings.pointlistTable = {};
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (!rows[r].empty()) p.settings.pointlistTable[r] = {rows[r], "NODELIST", "2", "3"};
    }
  }

  void run(const std::vector<std::string>& keys) {
    tp.keyboard.keys.assign(keys.begin(), keys.end());
    runTableEditor(p);
    // A key left over means the editor returned before the script expected it to.
    EXPECT_TRUE(tp.keyboard.keys.empty()) << "keys left after Esc";
  }

  // The highlighted row number (colour 11) on screen.
  int highlightedRow() const {
    int found = 0;
    for (int r = 1; r <= 10; ++r) {
      // Table row r is drawn on screen row 12 + r, with its number at column 7; for example, row 1
      // is on screen row 13.
      if (console.cell(12 + r, 7).colour == 11) {
        EXPECT_EQ(found, 0) << "two rows highlighted";
        found = r;
      }
    }
    return found;
  }

  std::string columns(int row, int first, int last) const {
    // Columns are 1-based and inclusive: columns(13, 7, 67) gives 61 characters, starting at index
    // 6.
    return console.rowText(row).substr(first - 1, last - first + 1);
  }
};

// Brings a list of names to ten entries with empty strings, the form that names() returns.
std::vector<std::string> padded(std::vector<std::string> names) {
  names.resize(10);
  return names;
}

TEST_F(TableEditorTest, DrawsTheFrameHeadersRowsAndKeyHelp) {
  fill({"POINTS24", "POINTS4D.TXT"});
  // Row 2 is replaced after fill, so the second table row shows a nodelist, zone and dimension
  // that differ from fill's.
  p.settings.pointlistTable[1] = {"POINTS4D.TXT", "NODELIST.999", "21", "4"};
  run({kEsc});
  EXPECT_EQ(columns(10, 5, 74), "\xDA" + std::string(68, '\xC4') + "\xBF");
  EXPECT_EQ(columns(11, 5, 74),
            "\xB3  # <ESC> to exit   Pointlist      ref. nodelist ref.zone  3D/4D    \xB3");
  EXPECT_EQ(columns(12, 6, 73), std::string(68, ' '));
  EXPECT_EQ(columns(13, 7, 67), "1                  POINTS24       NODELIST        2         3");
  EXPECT_EQ(columns(14, 7, 67), "2                  POINTS4D.TXT   NODELIST.999    21        4");
  EXPECT_EQ(columns(22, 7, 8), "10");
  EXPECT_EQ(columns(23, 5, 74),
            "\xC0" + std::string(17, '\xC4') + " <INS>, <DEL>, <ALT><F>, <ESC> " + std::string(20, '\xC4') + "\xD9");
  EXPECT_EQ(highlightedRow(), 1);
  // Only the current row's number gets the highlight colour; row 2's number keeps colour 3.
  EXPECT_EQ(console.cell(14, 7).colour, 3);
}

// Up on row 1 wraps to row 10. A digit selects its row, while "0" leaves the selection where it
// was. A capital P or H moves like Down or Up, the same characters as the second ones of kDown and
// kUp. A lower-case p and Alt-F move nothing.
TEST_F(TableEditorTest, RowSelectionByKeys) {
  const struct {
    std::vector<std::string> keys;
    int row;
  } cases[] = {
      {{kDown}, 2},          {{kUp}, 10},       {{kUp, kDown}, 1},  {{"7"}, 7},   {{"9", kDown}, 10},
      {{"7", "0"}, 7},       {{"P"}, 2},        {{"H"}, 10},        {{"p"}, 1},   {{kAltF}, 1},
      {{kDown, kDown, kDown}, 4},
  };
  for (const auto& c : cases) {
    // All ten rows are filled for each case, so every row can be selected and none is removed as
    // empty.
    fill({"A.1", "B.1", "C.1", "D.1", "E.1", "F.1", "G.1", "H.1", "I.1", "J.1"});
    tp.keyboard.keys.assign(c.keys.begin(), c.keys.end());
    tp.keyboard.keys.push_back(kEsc);
    runTableEditor(p);
    // The screen still shows the last drawing after Esc, so the highlight tells which row was
    // current.
    EXPECT_EQ(highlightedRow(), c.row) << ::testing::PrintToString(c.keys);
  }
}

// In the first case, Down and Insert open an empty row 2 for editing; NEW.1 is typed, and four
// Enters pass the name, nodelist, zone and dimension cells, giving A.1, NEW.1, B.1, C.1. In the
// "capital R" case, S deletes A.1 and R inserts a row in its place. In the blank-name case, the
// "popup key" entry is the key the missing-file notice waits for.
TEST_F(TableEditorTest, InsertDeleteAndTheDenseRule) {
  const struct {
    const char* name;
    std::vector<std::string> table;
    std::vector<std::string> keys;
    std::vector<std::string> expected;
  } cases[] = {
      {"insert edits the new row at once", {"A.1", "B.1", "C.1"},
       {kDown, kInsert, "N", "E", "W", ".", "1", kEnter, kEnter, kEnter, kEnter, kEsc}, {"A.1", "NEW.1", "B.1", "C.1"}},
      {"an inserted row left empty goes again", {"A.1", "B.1", "C.1"},
       {kDown, kInsert, kEnter, kEsc}, {"A.1", "B.1", "C.1"}},
      {"insert into a full table loses row 10", {"A.1", "B.1", "C.1", "D.1", "E.1", "F.1", "G.1", "H.1", "I.1", "J.1"},
       {kInsert, kEnter, kEsc}, {"A.1", "B.1", "C.1", "D.1", "E.1", "F.1", "G.1", "H.1", "I.1"}},
      {"delete the only row", {"A.1"}, {kDelete, kEsc}, {}},
      {"delete moves the later rows up", {"A.1", "B.1", "C.1"}, {kDown, kDelete, kEsc}, {"A.1", "C.1"}},
      {"capital R inserts, capital S deletes", {"A.1", "B.1"}, {"S", "R", "X", ".", "1", kEnter, kEnter, kEnter,
       kEnter, kEsc}, {"X.1", "B.1"}},
      {"a name edited away removes its row", {"A.1", "B.1"},
       {kEnter, "\b", "\b", "\b", kEnter, kEsc}, {"B.1"}},
      {"a name beginning with a blank removes its row", {"A.1", "B.1"},
       {kEnter, kHome, " ", "X", kEnter, "popup key", kEnter, kEnter, kEnter, kEsc}, {"B.1"}},
      {"a name typed in lower case is stored in upper case", {"A.1"},
       {kEnter, kHome, "g", "a", "p", ".", "1", kEnter, kEnter, kEnter, kEnter, kEsc}, {"GAP.1"}},
      {"a digit on the free row after a gap closes it", {"A.1", "B.1", "C.1", "", "E.1"}, {"4", kEsc},
       {"A.1", "B.1", "C.1", "E.1"}},
      {"leaving the table closes a gap it was not on", {"A.1", "B.1", "C.1", "", "E.1"},
       {kDown, kDown, kDown, kDown, kEsc}, {"A.1", "B.1", "C.1", "E.1"}},
      {"leaving the table closes every gap", {"A.1", "", "", "D.1", "", "F.1", "", "", "", "J.1"}, {kEsc},
       {"A.1", "D.1", "F.1", "J.1"}},
      {"Esc on the free row of a gap closes it", {"A.1", "B.1", "C.1", "", "E.1"},
       {kDown, kDown, kDown, kEsc}, {"A.1", "B.1", "C.1", "E.1"}},
  };
  for (const auto& c : cases) {
    setTable(c.table);
    tp.keyboard.keys.assign(c.keys.begin(), c.keys.end());
    runTableEditor(p);
    EXPECT_TRUE(tp.keyboard.keys.empty()) << c.name;
    // The expected names are padded to ten, so any row that is not removed shows up as an extra
    // name.
    EXPECT_EQ(names(), padded(c.expected)) << c.name;
  }
}

TEST_F(TableEditorTest, EditsTheFourCellsOfARow) {
  fill({"A.1"});
  // The first Enter keeps A.1. Eight backspaces erase NODELIST, and the lower-case name is stored
  // as NODELIST.1. One backspace erases the zone 2 before 21 is typed, while the dimension takes
  // "4" with no backspace.
  run({kEnter, kEnter, "\b", "\b", "\b", "\b", "\b", "\b", "\b", "\b", "n", "o", "d", "e", "l", "i", "s", "t", ".",
       "1", kEnter, "\b", "2", "1", kEnter, "4", kEnter, kEsc});
  const PointlistEntry& row = p.settings.pointlistTable[0];
  EXPECT_EQ(row.pointlistFile, "A.1");
  EXPECT_EQ(row.referenceNodelist, "NODELIST.1");
  EXPECT_EQ(row.referenceZone, "21");
  EXPECT_EQ(row.dimension, "4");
  // The cells begin at columns 26, 41, 57 and 67: the name is padded to 15 characters, the
  // nodelist to 16 and the zone to 10.
  EXPECT_EQ(columns(13, 26, 67), "A.1" + std::string(12, ' ') + "NODELIST.1" + std::string(6, ' ') + "21" +
                                     std::string(8, ' ') + "4");
  EXPECT_EQ(console.cell(13, 41).colour, 3);
}

// A row filled after a free one is still there at the next load, which
// stops at the first free row: the gaps close when the table is left, row 1
// too when the table is left on a later row.
TEST_F(TableEditorTest, ARowAfterAGapIsSavedWhereTheNextLoadReadsIt) {
  const struct {
    const char* name;
    std::vector<std::string> table;
    std::vector<std::string> keys;
    std::vector<std::string> expected;
  } cases[] = {
      {"row 5 filled with row 4 free", {"A.1", "B.1", "C.1"},
       {"5", kEnter, "G", "A", "P", ".", "1", kEnter, kEnter, kEnter, kEnter, kEsc}, {"A.1", "B.1", "C.1", "GAP.1"}},
      {"Esc on row 2 with row 1 free", {"", "B.1"}, {kDown, kEsc}, {"B.1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setTable(c.table);
    run(c.keys);
    EXPECT_EQ(names(), padded(c.expected));
    const std::string record = buildConfigRecord(p.settings);
    const std::string& last = c.expected.back();
    // In the record, row k's pointlist name is at offset 16 + (k - 1) * 30, padded with blanks to
    // 13 characters; for four rows, the last name starts at 106.
    EXPECT_EQ(record.substr(16 + (c.expected.size() - 1) * 30, 13), last + std::string(13 - last.size(), ' '));
    Settings loaded;
    applyConfigRecord(loaded, record, "C:\\");
    // Loading the record again must give the same rows, in the same places.
    EXPECT_EQ(names(loaded), padded(c.expected));
  }
}

TEST_F(TableEditorTest, WhichNamesGetTheMissingFileNotice) {
  // These files and the directory below are the only names the cases can find, besides those SetUp
  // writes.
  for (const char* name : {"POINTS.123", "EXACT", "LIST.TXT"}) testing::writeFile(tp.posixPath(name), "");
  std::filesystem::create_directory(tp.posixPath("DIRNAME"));
  const struct {
    const char* name;
    PointNames pointNames;
    bool missing;
  } cases[] = {
      {"POINTS", PointNames::Tested, false},        // POINTS.123 answers to POINTS.*
      {"points", PointNames::Tested, false},        // case is ignored
      {"EXACT", PointNames::Tested, false},         // a file of exactly the name
      {"NOSUCH", PointNames::Tested, true},
      {"NOSUCH7", PointNames::Tested, true},        // seven characters: tested
      {"NOSUCH78", PointNames::Tested, false},      // eight: not tested
      {"DIRNAME", PointNames::Tested, true},        // a directory is no file
      {"LIST.TXT", PointNames::Tested, false},
      {"LIST.T?T", PointNames::Tested, false},      // wildcards match as usual
      {"NONE.TXT", PointNames::Tested, true},
      {"NONE.TXT", PointNames::NotTested, false},   // reference nodelists with a point are not tested
      {"NOSUCH", PointNames::NotTested, true},
      {"", PointNames::NotTested, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fileMissing(tp.files, c.name, c.pointNames), c.missing) << c.name;
  }
}

TEST_F(TableEditorTest, AMissingFileIsANoticeOnTheMessageRowOnly) {
  fill({"A.1"});
  // Name NOPE (missing: popup, a key), nodelist NOLIST (missing: popup, a key).
  run({kEnter, kHome, "N", "O", "P", "E", kEnter, "x", "\b", "\b", "\b", "\b", "\b", "\b", "\b", "\b", "N", "O", "L", "I",
       "S", "T", kEnter, "y", kEnter, kEnter, kEsc});
  const PointlistEntry& row = p.settings.pointlistTable[0];
  EXPECT_EQ(row.pointlistFile, "NOPE");
  EXPECT_EQ(row.referenceNodelist, "NOLIST");
  EXPECT_EQ(console.beepCount(), 2);
  EXPECT_EQ(console.rowText(25), std::string(80, ' '));  // cleared after the key
}

TEST_F(TableEditorTest, ThePopupShowsOnRow25UntilAKey) {
  fill({"A.1"});
  tp.keyboard.keys = {kEnter, kHome, "N", "O", "P", "E", kEnter};
  // The keyboard throws InputEnded when the queue runs out while the notice is waiting, so the
  // notice is still on the screen.
  EXPECT_THROW(runTableEditor(p), InputEnded);  // the keys end while the notice waits
  EXPECT_EQ(console.rowText(25).substr(0, 22), "File does not exist ! ");
  EXPECT_EQ(console.cell(25, 1).colour, 14);
}

TEST_F(TableEditorTest, AFileErrorWhileTestingANameGoesToTheHandler) {
  fill({"A.1"});
  tp.keyboard.keys = {kEnter, kHome, "Q", ":", "X", kEnter, kEsc};
  // The failure reaches the armed handler as a RunError that carries the typed name, not the name
  // as it was before the edit.
  const RunError failure = testing::runFailureOf([&] { runTableEditor(p); });
  EXPECT_NE(failure.number, 0);
  EXPECT_EQ(failure.file, "Q:X");
}

}  // namespace
}  // namespace korvane
