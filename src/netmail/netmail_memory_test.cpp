#include "netmail/netmail_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

namespace korvane {
namespace {

TEST(NetmailMemory, EachSerialIsAboveTheLastOneUsed) {
  struct Case {
    std::uint32_t clock;
    std::optional<std::uint32_t> last;
    std::uint32_t next;
  };
  const Case cases[] = {
      {0x2a1ea240, std::nullopt, 0x2a1ea240},  // nothing remembered: the clock's
      {0x2a1ea240, 0x2a1ea23f, 0x2a1ea240},    // the clock's is above the last
      {0x2a1ea240, 0x2a1ea240, 0x2a1ea241},    // the same minute: one above the last
      {0x2a1ea240, 0x2a1ea2ff, 0x2a1ea300},    // the clock went back
      {0xa, 0xfffffffe, 0xffffffff},
      {0xa, 0xffffffff, 0xa},                  // none above: the clock's
  };
  for (const Case& c : cases) EXPECT_EQ(nextSerial(c.clock, c.last), c.next) << std::hex << c.clock;
}

ReportedHostLine told(const std::string& list, std::int64_t size, DateTime on, const std::string& line = "Host,1") {
  return {list, {size, 0x0123456789abcdefULL}, hostLineHash(line), on};
}

std::string hex16(std::uint64_t value) {
  char text[20];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

TEST(NetmailMemory, ItsFileHoldsWhatItWasGiven) {
  NetmailMemory memory;
  memory.lastSerial = 0x2a1ea241;
  memory.reported = {told("POINTS.066", 4096, {2026, 12, 17}), told("LIST NAME.001", 0, {1997, 3, 7}, "Host,2")};
  const std::string text = formatNetmailMemory(memory);
  EXPECT_EQ(text.substr(0, text.find("\r\n", 17) + 2),
            "serial 2a1ea241\r\ntold 20261217 4096 0123456789abcdef " + hex16(hostLineHash("Host,1")) +
                " POINTS.066\r\n");
  const ReadMemory read = parseNetmailMemory(text);
  EXPECT_EQ(read.damagedLines, 0);
  EXPECT_EQ(read.memory.lastSerial, memory.lastSerial);
  ASSERT_EQ(read.memory.reported.size(), 2u);
  EXPECT_EQ(read.memory.reported[1].listFile, "LIST NAME.001");
  EXPECT_EQ(read.memory.reported[1].version, memory.reported[1].version);
  EXPECT_EQ(read.memory.reported[1].hostLine, hostLineHash("Host,2"));
  EXPECT_EQ(read.memory.reported[1].toldOn.year, 1997);
  // LF alone ends a line too; the highest serial counts, wherever it stands.
  EXPECT_EQ(parseNetmailMemory("serial b\nserial a\n").memory.lastSerial, 0xbu);
  EXPECT_EQ(parseNetmailMemory("").damagedLines, 0);
}

// A damaged line is passed over; what the rest of the file says is used. A
// line without its end was cut: even a serial in it may have lost digits.
TEST(NetmailMemory, ADamagedFileIsReadAsFarAsItGoes) {
  const std::string good = "serial 2a1ea241\r\ntold 20261217 4096 00000000000000aa 00000000000000ff NAME\r\n";
  const char* const damaged[] = {
      "serial\r\n",
      "serial 2a1ea24g\r\n",
      "serial 100000000\r\n",  // above 32 bits
      "serial -1\r\n",
      "Serial 1\r\n",
      "told 20261217 4096 00000000000000aa 00000000000000ff\r\n",  // no name
      "told 2026121 4096 aa ff NAME\r\n",
      "told 20261317 4096 aa ff NAME\r\n",
      "told 20261217 4096 1797000000.1 ff NAME\r\n",  // a version by date, as an older program wrote it
      "told 20261217 x aa ff NAME\r\n",
      "told 20261217 4096 aa fg NAME\r\n",
      "\x01\x02\x03\r\n",
      "serial 2a1ea2ff",  // cut
  };
  for (const char* line : damaged) {
    // A cut line can only be the last.
    const bool cut = !std::string_view(line).ends_with('\n');
    for (const std::string& text : {cut ? good + line : line + good, good + line}) {
      const ReadMemory read = parseNetmailMemory(text);
      EXPECT_EQ(read.damagedLines, 1) << text;
      EXPECT_EQ(read.memory.lastSerial, 0x2a1ea241u) << text;
      ASSERT_EQ(read.memory.reported.size(), 1u) << text;
      EXPECT_EQ(read.memory.reported[0].version, (ListContent{4096, 0xaa})) << text;
    }
  }
}

TEST(NetmailMemory, AReportIsFoundForItsLineAndVersionOnly) {
  NetmailMemory memory;
  memory.reported = {told("POINTS.066", 4096, {2026, 12, 17}, "Host,20001,Seven_Box")};
  const ListContent version = memory.reported[0].version;
  EXPECT_NE(findReported(memory, "POINTS.066", version, "Host,20001,Seven_Box"), nullptr);
  EXPECT_EQ(findReported(memory, "POINTS.066", version, "Host,20002,Sue's_Box"), nullptr);
  EXPECT_EQ(findReported(memory, "POINTS.073", version, "Host,20001,Seven_Box"), nullptr);
  for (const ListContent other : {ListContent{4097, version.hash}, ListContent{4096, version.hash + 1}}) {
    EXPECT_EQ(findReported(memory, "POINTS.066", other, "Host,20001,Seven_Box"), nullptr);
  }
}

// The content is the bytes the list had at its open, whatever its date; one
// changed byte is another content.
TEST(NetmailMemory, AListsContentIsItsBytesAtItsOpen) {
  struct FakeList : File {
    explicit FakeList(std::string bytes, std::int64_t sizeAtOpen) : bytes(std::move(bytes)), sizeAtOpen(sizeAtOpen) {}
    std::int64_t size() override { return static_cast<std::int64_t>(bytes.size()); }
    std::string readAt(std::int64_t offset, std::size_t count) override {
      return bytes.substr(static_cast<std::size_t>(std::min<std::int64_t>(offset, size())), count);
    }
    LineRead readLine(std::string&) override { return LineRead::End; }
    void write(std::string_view) override {}
    void writeAt(std::int64_t, std::string_view) override {}
    void truncate(std::int64_t) override {}
    bool changedSinceOpen() override { return false; }
    FileVersion versionAtOpen() override { return {sizeAtOpen, 0, 0}; }
    void close() override {}
    std::string bytes;
    std::int64_t sizeAtOpen;
  };
  // Longer than one piece of the read, so that the pieces are joined.
  std::string list(200 * 1024, 'x');
  const auto content = [](const std::string& bytes, std::int64_t atOpen) {
    FakeList file(bytes, atOpen);
    return contentOf(file);
  };
  const std::int64_t size = static_cast<std::int64_t>(list.size());
  const ListContent whole = content(list, size);
  EXPECT_EQ(whole, (ListContent{size, hostLineHash(list)}));
  EXPECT_EQ(content(list + "added since", size), whole);
  std::string changed = list;
  changed[150 * 1024] = 'y';
  EXPECT_NE(content(changed, size), whole);
  EXPECT_EQ(content("", 0), (ListContent{0, hostLineHash("")}));
}

// Kept: what was told within a year, of a list still there in the version
// told. Gone: the rest, and all but the newest entries past the limit.
TEST(NetmailMemory, OldReportsAreForgotten) {
  const DateTime today{2026, 12, 17};
  NetmailMemory memory;
  memory.reported = {
      told("A.001", 1, {2025, 12, 17}),  // 365 days ago: kept
      told("B.001", 1, {2025, 12, 16}),  // 366 days ago: gone
      told("C.001", 1, {2026, 12, 1}),   // its list is gone
      told("NOW.066", 1, {2026, 12, 1}),  // another version of the list read now
      told("NOW.066", 2, {2026, 12, 1}),  // the version read now
      told("D.001", 1, {2024, 2, 29}),
  };
  const std::set<std::string> present = {"A.001", "B.001", "D.001", "NOW.066"};
  forgetOldReports(memory, today, "NOW.066", {2, 0x0123456789abcdefULL},
                   [&](const std::string& name) { return present.count(name) > 0; });
  std::vector<std::string> kept;
  for (const ReportedHostLine& entry : memory.reported) kept.push_back(entry.listFile + "/" + std::to_string(entry.version.size));
  EXPECT_EQ(kept, (std::vector<std::string>{"A.001/1", "NOW.066/2"}));

  for (const std::size_t count : {kMostReported, kMostReported + 1}) {
    memory.reported.clear();
    for (std::size_t i = 0; i < count; ++i) {
      memory.reported.push_back(told("L.001", 1, {2026, 1 + static_cast<int>(i % 12), 1}, std::to_string(i)));
    }
    forgetOldReports(memory, today, "NOW.066", {}, [](const std::string&) { return true; });
    ASSERT_EQ(memory.reported.size(), kMostReported);
    // The oldest goes first: line 0, told in January.
    EXPECT_EQ(memory.reported.front().hostLine == hostLineHash("0"), count == kMostReported);
  }
}

}  // namespace
}  // namespace korvane
