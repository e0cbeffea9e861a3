#include "platform/byte_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace korvane {
namespace {

std::uint64_t plainFromTo(std::uint64_t word, unsigned char low, unsigned char high) {
  std::uint64_t marked = 0;
  for (int byte = 0; byte < 8; ++byte) {
    const auto value = static_cast<unsigned char>(word >> (8 * byte));
    if (value >= low && value <= high) marked |= std::uint64_t{0x80} << (8 * byte);
  }
  return marked;
}

// Every byte value at every place of a word, among random neighbours (a carry
// or borrow into the next byte would mark or hide it), at both ends of the
// ranges the program uses and at the ends of the byte.
template <unsigned char Low, unsigned char High>
void expectRangeMarkedExactly() {
  std::mt19937_64 random(Low * 256 + High);
  for (int value = 0; value < 256; ++value) {
    for (int place = 0; place < 8; ++place) {
      for (int round = 0; round < 4; ++round) {
        std::uint64_t word = random();
        word = (word & ~(std::uint64_t{0xFF} << (8 * place))) | std::uint64_t(value) << (8 * place);
        ASSERT_EQ((bytesFromTo<Low, High>(word)), plainFromTo(word, Low, High))
            << std::hex << "word " << word << " range " << int(Low) << "-" << int(High);
      }
    }
  }
}

TEST(BytesFromTo, MarksEachByteOfTheRangeAndNoOther) {
  expectRangeMarkedExactly<'a', 'z'>();
  expectRangeMarkedExactly<',', ','>();
  expectRangeMarkedExactly<'\r', '\r'>();
  expectRangeMarkedExactly<'\n', '\n'>();
  expectRangeMarkedExactly<0x00, 0x00>();
  expectRangeMarkedExactly<0x7F, 0x7F>();
  expectRangeMarkedExactly<0x00, 0x7F>();
}

std::vector<std::size_t> plainLineEnds(const std::string& text, std::size_t wanted) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < text.size() && at.size() < wanted; ++i) {
    if (text[i] == '\r' || text[i] == '\n') at.push_back(i);
  }
  return at;
}

// Every length up to two chunks and one byte (so on both sides of one chunk
// and of two, and every last partial chunk), with a CR and an LF at every pair
// of places, among bytes that differ from them in one bit or only in the high
// bit; wanted below, at and above what the text holds. On the heap with no
// slack after it, so that a read past the end is seen by the address
// sanitizer.
template <class Chunk>
void expectFirstWantedBytesFound() {
  for (std::size_t length = 0; length <= 2 * Chunk::kBytes + 1; ++length) {
    for (std::size_t cr = 0; cr <= length; ++cr) {
      for (std::size_t lf = 0; lf <= length; ++lf) {
        const char filler = "a\x0C\x0E\x8D\x8A\x0B\x0F"[(cr + lf + length) % 7];
        std::string text(length, filler);
        if (cr < length) text[cr] = '\r';
        if (lf < length) text[lf] = '\n';
        const std::unique_ptr<char[]> heap(new char[text.size()]);
        std::copy(text.begin(), text.end(), heap.get());
        const std::string_view exact(heap.get(), text.size());
        for (std::size_t wanted = 0; wanted <= 3; ++wanted) {
          std::vector<std::size_t> at(wanted + 1, 999);
          at.resize(findBytes<Chunk, '\r', '\n'>(exact, at.data(), wanted));
          ASSERT_EQ(at, plainLineEnds(text, wanted))
              << "chunk " << Chunk::kBytes << " length " << length << " CR " << cr << " LF " << lf << " wanted "
              << wanted;
        }
      }
    }
  }
}

TEST(FindBytes, PortableChunksFindTheFirstWantedBytesInOrder) { expectFirstWantedBytesFound<WordChunk>(); }
TEST(FindBytes, TheMachinesChunksFindTheFirstWantedBytesInOrder) { expectFirstWantedBytesFound<ByteChunk>(); }

struct PlainLine {
  std::size_t end;
  std::vector<std::size_t> commas;
};

PlainLine plainLine(std::string_view text, std::size_t wanted) {
  PlainLine line{text.size(), {}};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      line.end = i;
      break;
    }
    if (text[i] == ',' && line.commas.size() < wanted) line.commas.push_back(i);
  }
  return line;
}

// A line's end and its commas in one pass: random texts of commas, line ends
// and bytes one bit from either, of every length up to three chunks, on the
// heap with no slack after them (a read past the end is seen by the address
// sanitizer); wanted below and above the commas a line holds.
template <class Chunk>
void expectLineScannedAsPlainly() {
  std::mt19937 random(static_cast<unsigned>(Chunk::kBytes));
  const char bytes[] = {',', ',', ',', '\r', '\n', 'a', '-', '.', '\xAC', '\x0C', '\x8A'};
  for (int round = 0; round < 20000; ++round) {
    const std::size_t length = random() % (3 * Chunk::kBytes + 2);
    const std::unique_ptr<char[]> heap(new char[length]);
    for (std::size_t i = 0; i < length; ++i) heap[i] = bytes[random() % (round % 2 ? 3 : std::size(bytes))];
    const std::string_view text(heap.get(), length);
    const std::size_t wanted = random() % 9;
    std::size_t comma[9];
    const LineScan scan = scanLine<Chunk, '\r', '\n'>(text, comma, wanted);
    const PlainLine expected = plainLine(text, wanted);
    ASSERT_EQ(scan.end, expected.end) << text;
    ASSERT_EQ(std::vector<std::size_t>(comma, comma + scan.commas), expected.commas) << text;
  }
}

TEST(ScanLine, PortableChunksFindTheLineEndAndItsCommas) { expectLineScannedAsPlainly<WordChunk>(); }
TEST(ScanLine, TheMachinesChunksFindTheLineEndAndItsCommas) { expectLineScannedAsPlainly<ByteChunk>(); }

}  // namespace
}  // namespace korvane
