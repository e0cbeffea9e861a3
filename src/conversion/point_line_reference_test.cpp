// Generated 3D lists, their lines taken as the reader takes them, the point
// lines converted once with the reader's point line conversion and once with a
// plain one written straight from the rules below: the private nodelist and
// the log must agree byte for byte.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "conversion/guarded_open.h"
#include "conversion/line_parser.h"
#include "conversion/nodelist_writer.h"
#include "conversion/private_nodelist.h"
#include "conversion/run_sink.h"
#include "errors/error_handler.h"
#include "errors/list_warnings.h"
#include "support/conversion_fixture.h"

namespace korvane {
namespace {

using testing::ConversionFixture;

std::vector<std::string> splitAtCommas(std::string_view line) {
  std::vector<std::string> fields(1);
  for (const char c : line) {
    if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

std::string upperCaseAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// A point line: the first field is dropped; number, system name, location,
// sysop and phone each end with a comma (too few commas before the phone:
// error 5; none after it: error 200 naming the system name, nothing
// written). A point with the boss's phone under the phone policy "S" is left
// out. The speed ends with a comma, else error 201 and empty flags. A point
// with the boss's phone takes the boss's flags (the Host line's tail after the
// speed). Written: ",number,name,location,sysop,phone,speed,flags" where the
// name is the location ("T"), the system name ("S") or the sysop; the phone
// is "-unpublished-" under "N", and under "Y" when it is the boss's; the flags
// upper-cased under "Y", else left off. The policy is taken from the settings
// themselves, not from its decoded form.
void referencePointLine(Program& p, const PublicationPolicy&, std::string_view line) {
  const Settings& settings = p.settings;
  std::vector<std::string> fields = splitAtCommas(line);
  if (fields.size() < 6) throw RunError{5};
  const std::string& number = fields[1];
  const std::string& systemName = fields[2];
  const std::string& location = fields[3];
  const std::string& sysop = fields[4];
  if (fields.size() == 6) {
    logPointWithoutPhoneComma(p, systemName);
    return;
  }
  const std::string& phone = fields[5];
  const bool bossPhone = phone == p.host.bossPhone;
  if (bossPhone && settings.phonePolicy == "S") return;
  const std::string& speed = fields[6];
  std::string flags;
  if (fields.size() == 7) {
    logPointWithoutSpeedComma(p);
  } else {
    for (std::size_t i = 7; i < fields.size(); ++i) flags += (i > 7 ? "," : "") + fields[i];
  }
  if (bossPhone) {
    const std::string& tail = p.host.bossTail;
    const auto comma = tail.find(',');
    flags = comma == std::string::npos ? tail : tail.substr(comma + 1);
  }
  const std::string& name = settings.systemNameSource == "T"   ? location
                            : settings.systemNameSource == "S" ? systemName
                                                               : sysop;
  const bool hidden = settings.phonePolicy == "N" || (settings.phonePolicy == "Y" && bossPhone);
  std::string converted = "," + number + "," + name + "," + location + "," + sysop + "," +
                          (hidden ? "-unpublished-" : phone) + "," + speed + ",";
  if (settings.includeFlags == "Y") converted += upperCaseAscii(flags);
  p.output.buffers.segmentEnd() += converted + "\r\n";
}

// Made-up lists with every kind of line the reader meets, faulty ones
// included; the same seed gives the same list.
class ListGenerator {
 public:
  explicit ListGenerator(unsigned seed) : random_(seed) {}

  std::string list(bool withFatalLine) {
    std::string text = line(";A generated list") + line(";");
    if (chance(30)) text += line("Zone," + pick({"2", "3", "21"}) + ",Points,Europe,Desk,-Unpublished-,300");
    const int lines = 5 + static_cast<int>(random_() % 300);
    const int fatalAt = withFatalLine ? static_cast<int>(random_() % lines) : -1;
    for (int i = 0; i < lines; ++i) {
      if (i == fatalAt) text += line(",1,Broken,Town");
      const unsigned kind = random_() % 100;
      if (kind < 10) {
        text += hostLine();
      } else if (kind < 12) {
        text += pick({line(";comment"), "\r\n", line("Region,24,East,Leipzig,R,49-1,300,XA")});
      } else {
        text += pointLine();
      }
    }
    return text;
  }

 private:
  static std::string line(const std::string& text) { return text + "\r\n"; }
  bool chance(unsigned percent) { return random_() % 100 < percent; }
  std::string pick(std::initializer_list<std::string> items) { return items.begin()[random_() % items.size()]; }
  std::string word(const std::string& stem) { return stem + std::to_string(random_() % 50); }
  std::string phone() {
    if (chance(10)) return "-Unpublished-";
    return chance(50) ? bossPhone_ : "49-" + std::to_string(random_() % 90 + 10) + "-" + std::to_string(random_() % 9000);
  }
  std::string flags() {
    return pick({"", "XA", "xa,v34", "CM,XA,V34,V42B", "V32b,xA,Ü,é", "cm,,x", "MO"});
  }

  std::string hostLine() {
    bossPhone_ = "49-" + std::to_string(random_() % 90 + 10) + "-" + std::to_string(random_() % 9000);
    const std::string net = std::to_string(random_() % 900 + 1);
    const std::string address = pick({net + "/" + std::to_string(random_() % 300 + 1),
                                      net + "/" + std::to_string(random_() % 300 + 1),
                                      "2:" + net + "/1", "12:" + net + "/2", "Some_Name", "Down"});
    const std::string front = "Host," + std::to_string(20000 + random_() % 100) + "," + address + "," +
                              word("Town") + "," + word("Sysop") + ",";
    switch (random_() % 4) {
      case 0:
        return line(front + bossPhone_ + ",9600");  // ends with its speed
      case 1:
        return line(front + "-Unpublished-,300," + flags());
      default:
        return line(front + bossPhone_ + "," + pick({"9600", "33600"}) + "," + flags());
    }
  }

  std::string pointLine() {
    const std::string front = pick({"", "", "", "Pvt", "Hold", "Down"}) + "," + std::to_string(random_() % 40 + 1) +
                              "," + word("System") + "," + word("Place") + "," + word("Point") + ",";
    const unsigned kind = random_() % 100;
    if (kind < 3) return line(front + phone());  // no comma after the phone
    if (kind < 6) return line(front + phone() + "," + pick({"9600", ""}));  // none after the speed
    return line(front + phone() + "," + pick({"9600", "14400", ""}) + "," + flags());
  }

  std::mt19937 random_;
  std::string bossPhone_ = "49-30-1";
};

struct RunResult {
  std::string nodelist;
  std::string log;
};

using PointLineConversion = void (*)(Program& p, const PublicationPolicy& policy, std::string_view line);

// The lines of one list as the 3D reader dispatches them: Zone and Host lines
// by the reader's own handlers, point lines under an accepted Host by the
// given conversion.
void readLines(Program& p, PointLineConversion convertPoint, std::string_view list) {
  const PublicationPolicy policy = publicationPolicy(p.settings);
  std::shared_ptr<NetmailRun> netmail;
  RunSink sink(netmail);
  ListReading reading(sink);
  while (!list.empty()) {
    const std::size_t end = list.find("\r\n");
    const std::string_view line = list.substr(0, end);
    list.remove_prefix(end + 2);
    if (line.empty() || line.front() == ';' || line.starts_with("Region")) continue;
    if (line.starts_with("Zone")) {
      handleZoneLine(p, line);
    } else if (line.starts_with("Host")) {
      handleHostLine(p, line, reading);
    } else if (!p.host.skipPoints) {
      convertPoint(p, policy, line);
    }
  }
}

// The lists read one after the other into one private nodelist, errors going
// to the conversion's handler as in a run; an error that ends the run keeps
// what was written.
RunResult convertWith(PointLineConversion convertPoint, const std::vector<std::string>& lists,
                      const std::string (&policy)[3]) {
  ConversionFixture run;
  Program& p = run.p;
  run.setPolicies(policy[0], policy[1], policy[2]);
  startPrivateNodelist(p);
  p.output.privateNodelist = p.platform.files.open(p.output.temporaryFileName, OpenMode::Append, Share::DenyWrite);
  armHandler(p, Handler::Conversion);
  try {
    for (std::size_t i = 0; i < lists.size(); ++i) {
      p.conversion.row = static_cast<int>(i) + 1;
      run.setRow(p.conversion.row, "LIST" + std::to_string(i));
      p.conversion.listFileName = "LIST" + std::to_string(i) + ".001";
      resetSegment(p);
      try {
        readLines(p, convertPoint, lists[i]);
      } catch (const RunError& error) {
        raiseError(p, error);
      }
      moveSegment(p);
    }
  } catch (const StopRun&) {
  }
  writeFileBuffer(p);
  closePrivateNodelist(p);
  return {run.read("FDPOINT.$$$"), run.log()};
}

TEST(PointLineReference, GeneratedListsConvertAsWithThePlainRulesUnderEveryPolicy) {
  const std::string names[] = {"O", "T", "S"};
  const std::string phones[] = {"Y", "A", "S", "N"};
  const std::string flags[] = {"N", "Y"};
  int runs = 0;
  std::size_t bytesWritten = 0;
  for (unsigned seed = 1; seed <= 10; ++seed) {
    for (const std::string& name : names) {
      for (const std::string& phone : phones) {
        for (const std::string& flag : flags) {
          ListGenerator generator(seed * 100 + static_cast<unsigned>(runs));
          std::vector<std::string> lists = {generator.list(false)};
          if (seed % 3 == 0) lists.push_back(generator.list(seed % 2 == 0));
          const std::string policy[3] = {name, phone, flag};
          const RunResult fast = convertWith(convertPointLine, lists, policy);
          const RunResult reference = convertWith(referencePointLine, lists, policy);
          SCOPED_TRACE("run " + std::to_string(runs) + " policy " + name + phone + flag);
          ASSERT_EQ(fast.nodelist, reference.nodelist);
          ASSERT_EQ(fast.log, reference.log);
          bytesWritten += fast.nodelist.size();
          ++runs;
        }
      }
    }
  }
  EXPECT_EQ(runs, 240);
  EXPECT_GT(bytesWritten, 240u * 3000u);  // the lists really convert
}

}  // namespace
}  // namespace korvane
