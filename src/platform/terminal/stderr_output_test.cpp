#include "platform/terminal/stderr_output.h"

#include <clocale>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Every line of stderr is "korvane: " + its text + a line end: the program's
// CP437 texts converted for the reader, a text of the host as it is.
TEST(StderrOutputTest, MakesEveryLineAndConvertsTheProgramsTexts) {
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  struct Case {
    const char* locale;
    TextEncoding encoding;
    std::string line;
  };
  const Case cases[] = {
      {"C", TextEncoding::Utf8, "korvane: Grüße\n"},
      {"C", TextEncoding::TerminalLocale, "korvane: Gr?sse\n"},
      {"C.UTF-8", TextEncoding::TerminalLocale, "korvane: Grüße\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    std::setlocale(LC_CTYPE, c.locale);
    std::ostringstream to;
    StderrOutput output(to, c.encoding);
    EXPECT_EQ(output.made("Gr\x81\xE1" "e"), c.line);
    output.line("Gr\x81\xE1" "e");
    output.hostLine("/srv/fidö");
    output.write("usage\n");
    EXPECT_EQ(to.str(), c.line + "korvane: /srv/fidö\nusage\n");
  }
  std::setlocale(LC_CTYPE, saved.c_str());
}

}  // namespace
}  // namespace korvane
