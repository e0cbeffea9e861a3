#include "platform/terminal/terminal_display.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <string>

#include "platform/terminal/cp437.h"
#include "platform/terminal/locale_text.h"
#include "platform/terminal/stderr_output.h"

namespace korvane {

namespace {

// The curses colour of each of the eight DOS base colours.
constexpr short kBaseColours[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// A conversion moves the progress bar thousands of times; the terminal sees
// at most one picture per interval unless a picture is asked for.
constexpr std::int64_t kRefreshIntervalMs = 30;

std::int64_t steadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The terminal's line drawing letter (VT100 alternate character set) that
// stands for a code page 437 frame or shade character; 0 for other bytes.
// Double and mixed frame lines become single ones.
char lineDrawingLetter(std::uint8_t cp437) {
  // 0xB3 to 0xDA: the frame pieces, in code page order.
  constexpr char kFrames[] = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";
  if (cp437 >= 0xB3 && cp437 <= 0xDA) return kFrames[cp437 - 0xB3];
  switch (cp437) {
    case 0xB0: return 'h';  // light shade: board of squares
    case 0xB1:
    case 0xB2: return 'a';  // medium and dark shade: checker board
    case 0xDB:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF: return '0';  // blocks: solid block
    case 0xFE: return '~';  // small square: bullet
    default: return 0;
  }
}

// The one character of the locale's encoding that shows a code page 437 byte
// best: the character itself where the encoding has it, else the first
// character of its ASCII form ('s' for the ß of "ss"), else '?'.
wchar_t localeCharacterOf(std::uint8_t cp437) {
  const std::string shown = cp437ToLocale(std::string(1, static_cast<char>(cp437)));
  std::mbstate_t state{};
  wchar_t character = L'?';
  const std::size_t length = std::mbrtowc(&character, shown.data(), shown.size(), &state);
  if (length == 0 || length > shown.size() || !std::iswprint(static_cast<wint_t>(character))) return L'?';
  return character;
}

std::string capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

// Curses keeps a private copy of the terminal description, which the terminfo
// variables do not reach; tigetstr hands out that copy's strings.
void blankCapability(const char* name) {
  char* value = tigetstr(name);
  if (value != nullptr && value != reinterpret_cast<char*>(-1)) value[0] = '\0';
}

// newterm has queued the switch to the alternate screen in curses' own
// buffer: send it, switch back at once and take both switches out of the
// description, so the picture is drawn on the normal screen and stays there
// after endwin.
void stayOnNormalScreen() {
  const std::string leave = capability("rmcup");
  blankCapability("smcup");
  blankCapability("rmcup");
  if (leave.empty()) return;
  doupdate();
  putp(leave.c_str());  // putp writes through stdio, not the curses buffer
  std::fflush(stdout);
  clearok(curscr, TRUE);  // the normal screen still shows what was there before
}

int writeToStdout(int c) { return std::putchar(c); }

// Whether a grid row holds any text (a message on the bottom row).
bool holdsText(const Console& console, int row) {
  return console.rowText(row).find_first_not_of(' ') != std::string::npos;
}

std::string terminalType() {
  const char* type = std::getenv("TERM");
  return type == nullptr ? std::string() : type;
}

}  // namespace

CursesColour cursesColour(int dosColour, int terminalColours) {
  const int foreground = dosColour & 15;
  const int background = (dosColour >> 4) & 15;
  if (terminalColours >= 16) {
    return {static_cast<short>(kBaseColours[foreground & 7] + (foreground & 8)),
            static_cast<short>(kBaseColours[background & 7] + (background & 8)), false};
  }
  return {kBaseColours[foreground & 7], kBaseColours[background & 7], foreground >= 8};
}

// A terminal type the machine has no description of (putty, where the
// package ncurses-term is missing) is drawn as ansi, whose description every
// Debian system has (ncurses-base is essential): a wrong description at worst
// shows fewer colours, while none at all would leave the person without the
// screen.
void TerminalDisplay::openTerminal() {
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ != nullptr) return;
  const std::string type = terminalType();
  const std::string named = type.empty() ? "TERM is not set" : "TERM=" + type + " has no terminfo entry";
  screen_ = newterm("ansi", stdout, stdin);
  if (screen_ == nullptr) {
    refusal_ = named + ", nor has ansi";
    return;
  }
  errorLines_ += StderrOutput::madeOfHostText(named + "; the screen was drawn for ansi");
}

TerminalDisplay::TerminalDisplay() {
  const bool utf8 = useTerminalLocale();
  openTerminal();
  if (screen_ == nullptr) return;
  set_term(screen_);
  terminalKeys_ = describedKeys(capability);
  // A terminal that cannot place the cursor (TERM=dumb, an editor's shell
  // buffer) cannot show the grid, and one smaller than 80 x 24 would clip it
  // and lose the result line; they get the plain lines instead.
  if (capability("cup").empty()) {
    refusal_ = "TERM=" + terminalType() + " cannot place the cursor";
  } else if (LINES < kLeastRows || COLS < Console::kColumns) {
    refusal_ = "the window is " + std::to_string(COLS) + " x " + std::to_string(LINES) +
               ", smaller than 80 x " + std::to_string(kLeastRows);
  }
  if (!refusal_.empty()) {
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    errorLines_.clear();
    return;
  }
  folded_ = LINES < Console::kRows;
  stayOnNormalScreen();
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  typeahead(-1);  // the keys are TerminalKeyboard's: curses must not look at them
  if (has_colors()) {
    start_color();
    // Also keeps endwin from clearing the terminal's last row to reset its
    // colour: in a window of 24 rows that row holds the closing line.
    use_default_colors();
  }
  chooseGlyphs(utf8);
}

// The line drawing set is known only once curses has read the terminal's
// description.
void TerminalDisplay::chooseGlyphs(bool utf8) {
  for (int byte = 0; byte < 256; ++byte) {
    Glyph& glyph = glyphs_[static_cast<std::size_t>(byte)];
    const auto cp437 = static_cast<std::uint8_t>(byte);
    if (utf8) {
      glyph = Glyph{static_cast<wchar_t>(cp437ToUnicode(cp437)), A_NORMAL};
    } else if (const char letter = lineDrawingLetter(cp437); letter != 0) {
      // acs_map holds the terminal's own character and attribute for the
      // letter, or an ASCII stand-in where it has no line drawing set.
      const chtype drawn = NCURSES_ACS(letter);
      glyph = Glyph{static_cast<wchar_t>(drawn & A_CHARTEXT), static_cast<std::uint32_t>(drawn & A_ATTRIBUTES)};
    } else {
      glyph = Glyph{localeCharacterOf(cp437), A_NORMAL};
    }
  }
}

TerminalDisplay::~TerminalDisplay() {
  if (screen_ == nullptr) return;
  if (!finished_) endwin();
  delscreen(screen_);
}

const TerminalDisplay::Attributes& TerminalDisplay::attributesOf(std::uint8_t colour) {
  Attributes& known = attributes_[colour];
  if (known.known) return known;
  known.known = true;
  const CursesColour shown = cursesColour(colour, has_colors() ? COLORS : 0);
  known.bold = shown.bold;
  if (has_colors() && pairsUsed_ + 1 < COLOR_PAIRS) {
    known.pair = ++pairsUsed_;
    init_pair(known.pair, shown.foreground, shown.background);
  }
  return known;
}

int TerminalDisplay::gridRowOn(const Console& console, int terminalRow) const {
  if (folded_ && terminalRow == kLeastRows && holdsText(console, Console::kRows)) return Console::kRows;
  return terminalRow;
}

int TerminalDisplay::terminalRowOfCursor(const Console& console) const {
  return folded_ ? std::min(console.cursorRow(), kLeastRows) : console.cursorRow();
}

void TerminalDisplay::draw(const Console& console) {
  const int height = folded_ ? kLeastRows : Console::kRows;
  const int width = Console::kColumns;
  for (int row = 1; row <= height; ++row) {
    const int gridRow = gridRowOn(console, row);
    cchar_t line[Console::kColumns];
    for (int column = 1; column <= width; ++column) {
      const Cell& cell = console.cell(gridRow, column);
      const Attributes& shown = attributesOf(cell.colour);
      const Glyph& glyph = glyphs_[cell.ch];
      const wchar_t text[2] = {glyph.character, L'\0'};
      setcchar(&line[column - 1], text, (shown.bold ? A_BOLD : A_NORMAL) | static_cast<attr_t>(glyph.attributes),
               shown.pair, nullptr);
    }
    mvwadd_wchnstr(stdscr, row - 1, 0, line, width);
  }
  wmove(stdscr, terminalRowOfCursor(console) - 1, console.cursorColumn() - 1);
  const int visible = console.cursorVisible() ? 1 : 0;
  if (visible != cursorShown_) {
    curs_set(visible);
    cursorShown_ = visible;
  }
  wrefresh(stdscr);
}

// A change inside the interval is only noted; the next change after it, or
// the next forced refresh (before anything that may block or take long),
// draws the grid as it is then, so no change stays unshown.
void TerminalDisplay::refresh(const Console& console, bool force) {
  if (screen_ == nullptr || finished_) return;
  const std::int64_t now = steadyMs();
  if (!force && now - lastDraw_ < kRefreshIntervalMs) return;
  draw(console);
  lastDraw_ = now;
}

void TerminalDisplay::beep() {
  if (screen_ != nullptr && !finished_) ::beep();
}

void TerminalDisplay::finish(const Console& console) {
  if (screen_ == nullptr || finished_) return;
  draw(console);
  endwin();
  finished_ = true;
  // endwin leaves the cursor on the terminal's last line; the shell prompt
  // belongs where the program's cursor stands. In a folded window a cursor
  // left below row 24 (behind the closing "ready" line) gets a row of its
  // own: the window scrolls one row up. Where row 1 holds text (the setup's
  // "setup done" line) the first blank row is deleted instead, so that the
  // text stays in the window.
  const std::string move = capability("cup");
  const int row = terminalRowOfCursor(console);
  const int column = console.cursorColumn();
  tputs(tiparm(move.c_str(), row - 1, column - 1), 1, writeToStdout);
  if (folded_ && console.cursorRow() == Console::kRows && gridRowOn(console, row) != Console::kRows) {
    int blank = 1;
    while (blank <= kLeastRows && holdsText(console, blank)) ++blank;
    const std::string deleteLine = capability("dl1");
    if (blank > 1 && blank <= kLeastRows && !deleteLine.empty()) {
      tputs(tiparm(move.c_str(), blank - 1, 0), 1, writeToStdout);
      tputs(deleteLine.c_str(), 1, writeToStdout);
    } else {
      std::putchar('\n');
    }
    tputs(tiparm(move.c_str(), row - 1, column - 1), 1, writeToStdout);
  }
  std::fflush(stdout);
  stderr_.write(errorLines_);
  errorLines_.clear();
}

void TerminalDisplay::errorLine(std::string_view cp437) {
  // Written now, stderr would land in the middle of the screen.
  errorLines_ += stderr_.made(cp437);
  if (finished_ || screen_ == nullptr) {
    stderr_.write(errorLines_);
    errorLines_.clear();
  }
}

}  // namespace korvane
