#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/log_sink.h"
#include "core/output_buffers.h"
#include "platform/platform.h"

namespace korvane {

class ListFaults;

// One row of the pointlist table; an empty pointlistFile marks a free row.
struct PointlistEntry {
  std::string pointlistFile;
  std::string referenceNodelist;
  std::string referenceZone;
  std::string dimension;
};

// The log of a run that configures none, and the one it falls back to when the
// configured log cannot be opened.
inline constexpr char kDefaultLogFile[] = "KORVANE.LOG";
// The private nodelist of a record that names none.
inline constexpr char kDefaultPrivateNodelist[] = "FDPOINT.PVT";

// The settings of the configuration record, held without surrounding blanks.
// nodelistPath and sysopName come from the mailer's configuration when it
// names a sysop, else from the record.
struct Settings {
  std::array<PointlistEntry, 10> pointlistTable;  // rows 1-10 at index 0-9
  std::string logFile = kDefaultLogFile;
  std::string taskNumber = "0";
  std::string phonePolicy;
  std::string nodelistLookup;
  std::string nodelistPath;
  std::string sysopName;
  std::string privateNodelistFile;
  std::string netmailOnError;
  std::string systemNameSource;
  std::string includeFlags;
};

// Values read from the mailer's configuration file.
struct MailerValues {
  std::string mailerHomePath;
  std::string netmailPath;
  std::string semaphorePath;
  std::array<std::string, 10> systemAddresses;
  std::string mainAddress;
  // A mailer described in a text file: whether it names the sysop, and the
  // files created after a netmail report so that the tosser sends it.
  bool sysopNamed = false;
  std::vector<std::string> rescanFiles;
};

// Where the run was when an error came: its error line ends "errortag N".
enum class StartStage {
  Keep = 0,               // enterDirectory: the stage in force stays
  StartingUp = 1,         // the log, the environment, the mailer's configuration
  Running = 2,            // start-up done
  MailerDrive = 4,        // entering the mailer's system directory
  MailerDirectory = 5,
  NodelistDrive = 8,      // entering the nodelist directory of the record
  NodelistDirectory = 9,
};

// The mailer installation a run works with: none (the start directory
// stands for it), FrontDoor (FD set; it wins over IM), InterMail (IM set, FD
// not), or a text file describing it (KORVANE_MAILER, FD and IM unset). What
// each does is the table in mailer/mailer_kind.h.
enum class MailerKind { None, FrontDoor, InterMail, TextFile };

// How far the run has gone, recorded as it goes: what its shutdown owes
// (driver/shutdown.h).
enum class RunStage {
  // Nothing changed yet and nothing to restore: a run refused here (no
  // configuration file, another live run, a file it must not trust) only
  // closes what it opened.
  Untouched,
  // The mode is under way: the shutdown releases the mailer (freezes an
  // interrupted run left too), lets go of the one-run lock, restores the start
  // directory and says "ready, have fun ....".
  Started,
  // The conversion's walk: a new private nodelist may be pending, which an
  // early end abandons, the old one kept.
  Converting,
};

// The run's pauses of the mailer: the written 35 seconds of waiting bound
// all of them together, however often a retried open pauses it again.
struct MailerFreeze {
  std::int64_t waitedMilliseconds = 0;  // all waits of the run together
  bool tasksFrozen = false;             // a wait has seen every alive task frozen
  bool semaphoreMade = false;           // the run has made a freeze semaphore
};

// How the run ends (core/run_end.h): what ended it (the first end recorded
// counts) and what its shutdown met on the way out. closeOf (core/run_end.h)
// turns it into the exit code, the closing log line and stderr's reason.
struct RunEnd {
  int exitCode = 0;         // the table in run_end.h; 0 while nothing has ended the run
  int signal = 0;           // why: the signal that stopped the run, 0 for none
  bool closingLine = true;  // the log's closing line is due
  // The error line logged last when the end was noted: the one that says why,
  // and whether stderr showed it.
  std::string why = {};
  bool whyShown = false;
  int mailerLeft = 0;  // the error number of the first freeze semaphore the release left
  // A failure of the shutdown's own last steps: its number and its text.
  int shutdownFailure = 0;
  std::string shutdownReason = {};
};

// The run's flags and names fixed at start-up, and how far it has gone and
// how it ends.
struct RunState {
  std::string programTitle;
  std::string lineBreak = "\r\n";
  std::string todayText;
  std::string startDirectory;
  std::string commandLine;
  bool eachMode = false;
  bool shellMode = false;
  MailerKind mailer = MailerKind::None;
  std::string mailerSystemPath;
  std::string mailerConfigFile;
  std::string mailerDrive;
  std::string configFile;
  StartStage errorTag = StartStage::StartingUp;
  RunStage stage = RunStage::Untouched;
  RunEnd end;
  // The walk has completed and its private nodelist is in place: a signal
  // that comes now still ends the run, but it completed all the same.
  bool completed = false;
  // Why KORVANE.LOG of the start directory could not be opened at start-up;
  // 0 when it is open. Error 70 (another program holds it) stops the run only
  // once the semaphore lock has told whether that is a live conversion.
  int startLogError = 0;
  // Where the start-up log was sought: "the current directory", or a mailer
  // file's nodelist directory.
  std::string startLogPlace = "the current directory";
};

// The current host of a 3D list; carried from list to list.
struct HostContext {
  // The net of the last Host line until the screen shows it (with the progress).
  std::optional<std::string> netToShow;
  std::string bossAddress;
  std::string bossPhone;
  std::string bossTail;
  bool skipPoints = false;
};

// The private nodelist and its two buffers.
struct OutputState {
  OutputBuffers buffers;
  std::string bossLine;
  std::string outputFileName;
  // The file the lines are written to: beside outputFileName under a
  // temporary name until it is moved over it; empty when none is pending.
  std::string temporaryFileName;
  // The file under the temporary name, once the run has created it: whether
  // a new private nodelist was written is whether this is set.
  std::unique_ptr<NewFile> created;
  std::unique_ptr<File> privateNodelist;
  // Whether outputFileName existed when its new file was started, and whether
  // a list meant for it was missing.
  bool previousExisted = false;
  bool listMissing = false;
};

// The table walk's state for the row being converted.
struct ConversionState {
  int row = 0;                 // 1-10 while a row is processed
  std::string listFileName;    // the list file found for the row
  std::unique_ptr<File> list;
  std::string referenceNodelistName;  // the file name of the row's reference nodelist, once found
  bool lookupHit = false;
  std::int64_t bytesDone = 0;
  int lastProgress = 0;        // the last percentage shown
  std::string missingMessage;  // the row-16 message, empty until a list was missing
  // The dated files already said to have a newer one beside them: a
  // reference nodelist that several rows share is said once a run.
  std::vector<std::string> newerDatedFilesNoted;
};

// Which handler a failure goes to; one is armed at a time.
enum class Handler { General, Conversion };

struct ErrorState {
  std::int16_t errorNumber = 0;
  Handler armed = Handler::General;
};

// What of the log's error lines went to stderr (core/error_echo.h).
struct ErrorEchoState {
  int shown = 0;
  int withheld = 0;
  std::string logPlace;  // the log the withheld lines are in, as a POSIX path
  std::string lastError;
  bool lastErrorShown = false;
  bool endReasonTold = false;  // a line on stderr said why the run ends already
  // The faults of the list being read go here rather than to stderr
  // (core/list_faults.h); null while none is gathered.
  ListFaults* listFaults = nullptr;
  // The list being read, as its reader names it (ListNamedOnStderr); empty
  // while none is.
  std::string listBeingRead;
};

struct LogState {
  std::unique_ptr<File> file;
  std::string name;  // the log open now, as it was opened
  // Where each finished line goes: the file above, unless another sink takes
  // the lines (a check's, which writes none).
  LogSink* sink = &logFileSink();
};

// All program-wide state of one run. Two Programs never share anything.
struct Program {
  explicit Program(Platform& platform) : platform(platform) {}
  Platform& platform;
  Settings settings;
  MailerValues mailer;
  RunState run;
  HostContext host;
  OutputState output;
  ConversionState conversion;
  ErrorState errors;
  LogState log;
  ErrorEchoState errorEcho;
  // The one-run lock of the semaphore directory, from before the mailer is
  // frozen until it is released.
  std::unique_ptr<FileLock> runLock;
  // What the run's pauses of the mailer did (mailer/semaphores.h).
  MailerFreeze freeze;
};

// Arms the handler that the next failure goes to (the error handlers tell
// which one is armed in which phase of a run).
inline void armHandler(Program& p, Handler handler) { p.errors.armed = handler; }

}  // namespace korvane
