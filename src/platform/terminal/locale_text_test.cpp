/*
 * Tests useTerminalLocale on several LANG values, including UTF-8 names that are not installed,
 * and tests cp437ToLocale in a UTF-8 locale and in the C locale. LocaleScope gives each case its
 * own environment and puts the process's LC_CTYPE back, so the cases do not leak into each other.
 */
#include "platform/terminal/locale_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace korvane {
namespace {

// Sets the locale variables for one test and puts them and LC_CTYPE back.
class LocaleScope {
 public:
  // Unsets all three variables before setting LANG, so LANG alone decides the locale; LC_ALL or
  // LC_CTYPE would override it.
  LocaleScope(const char* lang) {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
    setenv("LANG", lang, 1);
    // Copied into a string because a later setlocale call may overwrite the text that setlocale
    // returns.
    savedLocale_ = std::setlocale(LC_CTYPE, nullptr);
  }
  ~LocaleScope() {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      if (saved_[i]) setenv(kNames[i], saved_[i]->c_str(), 1);
      else unsetenv(kNames[i]);
    }
    std::setlocale(LC_CTYPE, savedLocale_.c_str());
  }

 private:
  static constexpr const char* kNames[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::vector<std::optional<std::string>> saved_;
  std::string savedLocale_;
};

TEST(LocaleText, TellsWhetherTheTerminalLocaleIsUtf8) {
  const struct {
    const char* lang;
    bool utf8;
  } cases[] = {{"C", false}, {"POSIX", false}, {"C.UTF-8", true},
               // Named but not installed here: the terminal still speaks UTF-8.
               {"xx_NOWHERE.UTF-8", true}, {"xx_NOWHERE.utf8", true}, {"xx_NOWHERE.ISO-8859-1", false}};
  // The scope is made inside the loop, so the environment and LC_CTYPE are put back between cases.
  for (const auto& c : cases) {
    LocaleScope scope(c.lang);
    EXPECT_EQ(useTerminalLocale(), c.utf8) << c.lang;
  }
}

TEST(LocaleText, Utf8LocaleGetsUtf8) {
  LocaleScope scope("C.UTF-8");
  ASSERT_TRUE(useTerminalLocale());
  // 0xE1 is ß in code page 437 and becomes the two UTF-8 bytes C3 9F.
  EXPECT_EQ(cp437ToLocale("KORVANE/2 v1.82\xE1" "3"), "KORVANE/2 v1.82\xC3\x9F" "3");
  EXPECT_EQ(cp437ToLocale("\xDA\xC4\xBF"), "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90");
}

TEST(LocaleText, AsciiLocaleGetsNearestAsciiAndNoHighByte) {
  LocaleScope scope("C");
  ASSERT_FALSE(useTerminalLocale());
  EXPECT_EQ(cp437ToLocale("KORVANE/2 v1.82\xE1" "3"), "KORVANE/2 v1.82ss3");
  // The frame corners and lines become '+', '-' and '|' through transliteration.
  EXPECT_EQ(cp437ToLocale("\xDA\xC4\xBF\xB3"), "+-+|");
  // This covers all 256 byte values, NUL included. Each byte must give at least one output byte,
  // and none of them may be 0x80 or higher.
  std::string everyByte;
  for (int c = 0; c < 256; ++c) everyByte += static_cast<char>(c);
  const std::string shown = cp437ToLocale(everyByte);
  EXPECT_GE(shown.size(), 256u);
  for (unsigned char c : shown) EXPECT_LT(c, 0x80) << "byte " << static_cast<int>(c);
}

}  // namespace
}  // namespace korvane
