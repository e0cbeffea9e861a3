#include "conversion/line_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace korvane {
namespace {

// The chunked search must find exactly what a plain search finds: at every
// position, across the chunk boundaries, with bytes above 127 and a comma's
// neighbours (+ and -) around it.
TEST(CommaIn, FindsTheFirstCommaWhereverItStands) {
  for (std::size_t length = 0; length <= 20; ++length) {
    for (std::size_t comma = 0; comma <= length; ++comma) {
      for (char filler : {'a', '+', '-', '\xE1', '\x80', '\xFF'}) {
        std::string text(length, filler);
        if (comma < length) text[comma] = ',';
        if (comma + 3 < length) text[comma + 3] = ',';
        EXPECT_EQ(commaIn(text), text.find(','))
            << "length " << length << " comma " << comma << " filler " << int(filler);
      }
    }
  }
}

std::vector<std::size_t> plainCommas(const std::string& text, std::size_t wanted) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < text.size() && at.size() < wanted; ++i) {
    if (text[i] == ',') at.push_back(i);
  }
  return at;
}

// Every comma of a chunk counts, also one right after another and one after a
// byte whose test borrows (the zero-byte test of the portable chunk); the
// search stops at the wanted count and never reads past the text's end.
template <class Chunk>
void expectAllCommasFound() {
  std::mt19937 random(7);
  const char bytes[] = {',', ',', 'a', '-', '+', '\x2D', '\x01', '\0', '\xAC', '\xFF', '\x80'};
  for (int round = 0; round < 3000; ++round) {
    std::string text(random() % 70, ' ');
    for (char& c : text) c = bytes[random() % sizeof bytes];
    const std::size_t wanted = random() % 9;
    // On the heap with no slack after it, so that a read past the end is
    // seen by the address sanitizer.
    const std::unique_ptr<char[]> heap(new char[text.size()]);
    std::copy(text.begin(), text.end(), heap.get());
    const std::string_view exact(heap.get(), text.size());
    std::vector<std::size_t> at(wanted + 1, 999);
    const std::size_t found = findCommas<Chunk>(exact, at.data(), wanted);
    at.resize(found);
    EXPECT_EQ(at, plainCommas(text, wanted)) << "round " << round << " wanted " << wanted;
  }
}

// Every length on both sides of the two-word compare (8 and 16), with the one
// differing byte at every place.
TEST(SameField, EqualExactlyWhenEveryByteIs) {
  for (std::size_t length = 0; length <= 20; ++length) {
    const std::string a(length, '7');
    EXPECT_TRUE(sameField(a, std::string(length, '7'))) << length;
    EXPECT_FALSE(sameField(a, std::string(length + 1, '7'))) << length;
    for (std::size_t at = 0; at < length; ++at) {
      std::string b = a;
      b[at] = '8';
      EXPECT_FALSE(sameField(a, b)) << length << " at " << at;
    }
  }
}

TEST(FindCommas, PortableChunksFindEveryCommaInOrder) { expectAllCommasFound<WordChunk>(); }
TEST(FindCommas, TheMachinesChunksFindEveryCommaInOrder) { expectAllCommasFound<ByteChunk>(); }

}  // namespace
}  // namespace korvane
