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

}  // namespace
}  // namespace korvane
