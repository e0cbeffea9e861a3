#pragma once

// A Program on a TestPlatform ready for the table walk: the log open in the
// temporary root (the current directory), the 102 policies (sitename, differing
// phones, flags) and no lookup, an empty table. Its files are opened through a
// RecordingFileSystem, which keeps every write. Beside it, what the tests of
// whole runs share: the sample list and its conversion, the old private
// nodelist an early end keeps (kOld), the freeze semaphores (kFreezeFiles) and
// the settings of a sample node.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "config/config_record.h"
#include "conversion/pointlist_reader.h"
#include "conversion/private_nodelist.h"
#include "core/log_file.h"
#include "mailer/semaphores.h"
#include "support/node_run.h"
#include "support/recording_file_system.h"
#include "support/test_platform.h"

namespace korvane::testing {

struct ConversionFixture {
  ConversionFixture() {
    p.run.programTitle = kProgramTitle;
    p.settings.pointlistTable = {};
    p.settings.privateNodelistFile = "FDPOINT.PVT";
    p.settings.nodelistPath = "C:\\";
    setPolicies("S", "Y", "Y");
    p.settings.nodelistLookup = "N";
    p.output.outputFileName = p.settings.privateNodelistFile;
    openLog(p, "KORVANE.LOG");
  }

  void setPolicies(const std::string& name, const std::string& phone, const std::string& flags) {
    p.settings.systemNameSource = name;
    p.settings.phonePolicy = phone;
    p.settings.includeFlags = flags;
  }

  void setRow(int row, const std::string& list, const std::string& zone = "2",
              const std::string& dimension = "3", const std::string& nodelist = "NODELIST") {
    p.settings.pointlistTable[static_cast<std::size_t>(row - 1)] = {list, nodelist, zone, dimension};
  }

  void write(const std::string& name, const std::string& bytes) { writeFile(tp.posixPath(name), bytes); }
  std::string read(const std::string& name) { return readFile(tp.posixPath(name)); }
  std::string output() { return read("FDPOINT.PVT"); }
  std::string log() { return read("KORVANE.LOG"); }
  bool exists(const std::string& name) { return std::filesystem::exists(tp.posixPath(name)); }

  // The table walk as the run does it: in one file, the private nodelist is
  // started under its temporary name and moved into place when the walk has
  // completed (an error leaves it under the temporary name).
  void convert() {
    if (p.run.eachMode) return convertAllLists(p);
    startPrivateNodelist(p);
    convertAllLists(p);
    completePrivateNodelist(p);
  }

  TestPlatform tp;
  RecordingFileSystem files{tp.files};
  Platform platform{files, tp.console, tp.keyboard, tp.clock, tp.environment};
  Program p{platform};
};

// Lines joined with CR LF, each ended by one.
inline std::string crlf(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A point line of the given length (flags fill it up), copied unchanged by a
// 4D include and, behind a Host line with the phone 9, by the 102 policies.
inline std::string pointLine(std::size_t length) {
  const std::string start = ",1,Point,T,S,8,300,";
  return start + std::string(length - start.size(), 'F');
}

// Point lines of at most 200 characters, each with its line end, that make
// exactly `bytes` bytes (at least 21).
inline std::string pointLines(std::size_t bytes) {
  constexpr std::size_t kLongest = 202;
  constexpr std::size_t kShortest = 21;
  std::string lines;
  while (bytes > 0) {
    std::size_t line = bytes <= kLongest ? bytes : std::min(kLongest, bytes - kShortest);
    lines += pointLine(line - 2) + "\r\n";
    bytes -= line;
  }
  return lines;
}

// The sample 3D list of the private nodelist's format (policy 102, lookup
// off) and what it converts to.
inline const std::string kSampleList = crlf({
    ";A sample pointlist",
    "Host,20001,123/45,Sample_Town,Jane_Boss,49-30-1234567,9600,CM,XA",
    ",1,Jane_Point,Sample_Town,Joe_Point,49-30-1234567,9600,XA",
    ",2,Home_Box,Other_Town,Ann_Point,49-30-7654321,14400,v32b,XA",
    "Host,20002,Some_Name,Town_Two,Sue_Boss,49-89-1,9600,",
    ",1,Sue_Point,Town_Two,Sue_P,49-89-1,9600,",
    "Host,20003,123/46,Town_Three,Bob_Boss,49-40-555,2400,",
    ",1,Bob_Point,Town_Three,Bob_P,49-40-555,2400,",
});

inline const std::string kSampleOutput = crlf({
    "Boss,2:123/45",
    ",1,Jane_Point,Sample_Town,Joe_Point,-unpublished-,9600,CM,XA",
    ",2,Home_Box,Other_Town,Ann_Point,49-30-7654321,14400,V32B,XA",
    "Boss,2:123/46",
    ",1,Bob_Point,Town_Three,Bob_P,-unpublished-,2400,",
});

// A private nodelist a run that ends early must leave as it was.
inline const std::string kOld = crlf({"Boss,2:999/1", ",1,Old_Point,Old_Town,Old_Op,-unpublished-,9600,"});

// The semaphores that freeze the mailer's tasks, as the program names them;
// a run that ends removes them.
inline const std::vector<std::string> kFreezeFiles(korvane::kFreezeFiles.begin(), korvane::kFreezeFiles.end());

// The settings the sample list is converted under in a whole run: row 1 is
// POINTS24 in zone 2 with the reference nodelist NODELIST; sitenames,
// differing phones, lookup and netmail off.
inline Settings sampleNodeSettings(const std::string& includeFlags) {
  Settings settings = oneRowSettings();
  settings.includeFlags = includeFlags;
  return settings;
}

}  // namespace korvane::testing
