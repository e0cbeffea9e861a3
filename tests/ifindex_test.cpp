// The private nodelist of a whole run, indexed by ifcico's nodelist compiler
// (ifindex) and read back point by point with ifinfo: the mailer side of the
// file, checked by software that is not ours.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "config/config_record.h"
#include "driver/startup.h"
#include "support/conversion_fixture.h"
#include "support/process.h"
#include "support/required_tool.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::crlf;
using testing::readFile;
using testing::runProcess;
using testing::TestPlatform;
using testing::writeFile;


const std::string kList = crlf({
    ";A pointlist",
    "Host,20001,123/45,Sample_Town,Jane_Boss,49-30-1234567,9600,CM,XA",
    ",1,Jane_Point,Sample_Town,Joe_Point,49-30-1234567,9600,XA",
    ",2,Home_Box,Other_Town,Ann_Point,49-30-7654321,14400,V32B,XA",
    "Host,20002,Some_Name,Town_Two,Sue_Boss,49-89-1,9600,",
    ",1,Sue_Point,Town_Two,Sue_P,49-89-1,9600,",
    // cancelled too; the boss line after it stays one the mailer reads
    "Host,20004,Down,Town_Four,Dan_Boss,49-50-1,9600,",
    ",1,Dan_Point,Town_Four,Dan_P,49-50-2,9600,",
    "Host,20003,2:123/46,Town_Three,Bob_Boss,49-40-555,2400,",
    "Pvt,3,Bob_Point,Town_Three,Bob_P,49-40-556,2400,",
});

// An ifcico configuration in root with the given nodelist lines; its name.
std::string writeIfcicoConfig(const std::string& root, const std::string& nodelistLines) {
  const std::string config = root + "/ifcico.conf";
  writeFile(config, "logfile " + root + "/iflog\n"
                    "debugfile " + root + "/ifdebug\n"
                    "address 2:999/999\n"
                    "inbound " + root + "/inbound\n"
                    "outbound " + root + "/outbound\n" +
                    nodelistLines);
  return config;
}

// ifinfo's answer as "Key" -> value; empty when the node is unknown.
std::map<std::string, std::string> lookUp(const std::string& config, const std::string& address,
                                          const std::string& directory) {
  const auto result = runProcess({testing::kIfinfo.program, "-I", config, address}, directory, {});
  std::map<std::string, std::string> fields;
  if (result.exitCode != 0) return fields;
  std::istringstream lines(result.output);
  std::string line;
  while (std::getline(lines, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const auto value = line.find_first_not_of(' ', colon + 1);
    fields[line.substr(0, colon)] = value == std::string::npos ? "" : line.substr(value);
  }
  return fields;
}

struct Expected {
  std::string address;
  std::string system;
  std::string sysop;
  std::string location;
  std::string phone;  // empty: no phone published
};

struct PolicyCase {
  std::string nameSource;
  std::string phonePolicy;
  std::vector<Expected> points;
};

TEST(IfindexReadsThePrivateNodelist, EveryConvertedPointIsFound) {
  KORVANE_REQUIRE_TOOL(testing::kIfindex);
  KORVANE_REQUIRE_TOOL(testing::kIfinfo);
  const PolicyCase cases[] = {
      {"S",
       "Y",
       {{"p1.f45.n123.z2", "Jane Point", "Joe.Point", "Sample Town", ""},
        {"p2.f45.n123.z2", "Home Box", "Ann.Point", "Other Town", "49-30-7654321"},
        {"p3.f46.n123.z2", "Bob Point", "Bob.P", "Town Three", "49-40-556"}}},
      {"T",
       "A",
       {{"p1.f45.n123.z2", "Sample Town", "Joe.Point", "Sample Town", "49-30-1234567"},
        {"p2.f45.n123.z2", "Other Town", "Ann.Point", "Other Town", "49-30-7654321"},
        {"p3.f46.n123.z2", "Town Three", "Bob.P", "Town Three", "49-40-556"}}},
      {"P",
       "N",
       {{"p1.f45.n123.z2", "Joe Point", "Joe.Point", "Sample Town", ""},
        {"p2.f45.n123.z2", "Ann Point", "Ann.Point", "Other Town", ""},
        {"p3.f46.n123.z2", "Bob P", "Bob.P", "Town Three", ""}}},
  };
  for (const PolicyCase& c : cases) {
    SCOPED_TRACE("name " + c.nameSource + " phone " + c.phonePolicy);
    TestPlatform tp;
    Settings settings;
    settings.pointlistTable = {};
    settings.pointlistTable[0] = {"POINTS", "NODELIST", "2", "3"};
    settings.phonePolicy = c.phonePolicy;
    settings.nodelistLookup = "N";
    settings.netmailOnError = "N";
    settings.systemNameSource = c.nameSource;
    settings.includeFlags = "Y";
    writeFile(tp.posixPath("setup0.kr"), buildConfigRecord(settings));
    writeFile(tp.posixPath("POINTS.001"), kList);
    ASSERT_EQ(runProgram("/C", tp.platform), 0);

    const std::string root = tp.root.path().string();
    const std::string config = writeIfcicoConfig(root, "nodelist " + root + "/FDPOINT.PVT\n");
    const auto indexed = runProcess({testing::kIfindex.program, "-I", config}, root, {});
    ASSERT_EQ(indexed.exitCode, 0) << readFile(root + "/iflog");
    EXPECT_NE(readFile(root + "/iflog").find("3 entries in nodelist"), std::string::npos)
        << readFile(root + "/iflog");

    for (const Expected& point : c.points) {
      SCOPED_TRACE(point.address);
      auto fields = lookUp(config, point.address, root);
      ASSERT_FALSE(fields.empty());
      EXPECT_EQ(fields["System"], point.system);
      EXPECT_TRUE(fields["Sysop"].starts_with(point.sysop + "@" + point.address)) << fields["Sysop"];
      EXPECT_EQ(fields["Location"], point.location);
      EXPECT_EQ(fields.count("PhoneNo") ? fields["PhoneNo"] : "", point.phone);
    }
    // The cancelled host's point is not in the list.
    EXPECT_TRUE(lookUp(config, "p1.f0.n20002.z2", root).empty());
  }
}

// The configuration the README gives: the real nodelist by its base name, the
// private nodelist beside it. The example node directory converted by the
// built program, then a node of each list looked up.
TEST(IfindexReadsThePrivateNodelist, BesideTheRealNodelist) {
  KORVANE_REQUIRE_TOOL(testing::kIfindex);
  KORVANE_REQUIRE_TOOL(testing::kIfinfo);
  testing::TempDirectory node;
  const std::string root = node.path().string();
  std::filesystem::copy(std::string(KORVANE_SOURCE_DIR) + "/examples/node", node.path());
  ASSERT_EQ(runProcess({KORVANE_BINARY, "/C"}, root, {{"KORVANE_DRIVES", "C=" + root}}).exitCode, 0);

  const std::string config = writeIfcicoConfig(root, "nodelist " + root + "/NODELIST\nnodelist FDPOINT.PVT\n");
  ASSERT_EQ(runProcess({testing::kIfindex.program, "-I", config}, root, {}).exitCode, 0) << readFile(root + "/iflog");
  EXPECT_EQ(lookUp(config, "f10.n2401.z2", root)["System"], "Brook Mailbox");
  EXPECT_EQ(lookUp(config, "p1.f10.n2401.z2", root)["System"], "Brook Home");
}

}  // namespace
}  // namespace korvane
