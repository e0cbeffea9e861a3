#pragma once

#include <iostream>
#include <ostream>
#include <string>
#include <string_view>

namespace korvane {

// How the reader of a stream takes the program's code page 437 texts: as
// UTF-8 (a cron mail, a pipe), or in the encoding the terminal's locale names.
enum class TextEncoding { Utf8, TerminalLocale };

// The program's one door to stderr: every line there is "korvane: ", its
// text for whoever reads it, and a line end, made here. The program's own
// texts are code page 437 and are converted here (line, made); a text the
// host gave (a command line argument, a host path refused) goes as it is
// (hostLine, madeOfHostText).
class StderrOutput {
 public:
  explicit StderrOutput(std::ostream& to = std::cerr, TextEncoding encoding = TextEncoding::TerminalLocale)
      : to_(to), encoding_(encoding) {}

  // Written at once.
  void line(std::string_view cp437) { write(made(cp437)); }
  void hostLine(std::string_view text) { write(madeOfHostText(text)); }
  // The lines made only, for a display that keeps them while its screen is
  // drawn (written there, they would land in the middle of the screen).
  std::string made(std::string_view cp437) const;
  static std::string madeOfHostText(std::string_view text);
  // Lines made already, or a text of lines of its own (a usage text).
  void write(std::string_view bytes);

 private:
  std::ostream& to_;
  TextEncoding encoding_;
};

// The lines of main, before any display: host texts, at once.
void writeStderrLine(std::string_view text);
void writeStderr(std::string_view bytes);

}  // namespace korvane
