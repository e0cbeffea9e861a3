// A list whose very first line cannot be taken apart: the run ends with
// error 5 and names it "line 1", in the log and on stderr, whatever ends the
// line. (The count of lines starts at the first line, not at the one after.)

#include <string>

#include <gtest/gtest.h>

#include "support/conversion_fixture.h"
#include "support/node_run.h"

namespace korvane {
namespace {

using testing::crlf;
using testing::NodeRun;

TEST(FirstListLine, Error5OnTheFirstLineNamesLineOne) {
  struct Case {
    const char* what;
    std::string list;
    std::string text;
  };
  const Case cases[] = {
      {"a Host line without its fields", crlf({"Host,1,1/3", ",1,Point,Town,Name,8,300,"}), "Host,1,1/3"},
      {"a point line, LF", ",1,Broken,Town\nHost,1,1/2,T,S,9,300,\n", ",1,Broken,Town"},
      {"the only line, no line end", ",1,Broken,Town", ",1,Broken,Town"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NodeRun node(testing::oneRowSettings());
    node.write("POINTS24.001", c.list);
    EXPECT_EQ(node.run(), 5);
    EXPECT_NE(node.read("KORVANE.LOG").find("? 14:05:09  illegal function call (POINTS24.001 line 1)\r\n"),
              std::string::npos)
        << node.read("KORVANE.LOG");
    ASSERT_FALSE(node.tp.display.errorLines.empty());
    // stderr goes on to say what is wrong with the line.
    const std::string named = "illegal function call (POINTS24.001 line 1): \"" + c.text + "\": ";
    EXPECT_EQ(node.tp.display.errorLines.back().substr(0, named.size()), named);
  }
}

}  // namespace
}  // namespace korvane
