#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/program.h"
#include "platform/run_error.h"

namespace korvane {

// The semaphores that freeze the mailer's tasks while they exist.
inline constexpr std::array<const char*, 3> kFreezeFiles = {"imsleep.now", "fdfreeze.all", "fmfreeze.all"};

// Whether the run pauses and releases the mailer's tasks: not in shellMode,
// and not for a mailer described in a text file, which has no DOS task to
// pause.
bool pausesMailer(const Program& p);
// Creates the freeze semaphores and waits until every alive task has frozen;
// the log says how long each wait took. The 35 seconds of the wait limit
// bound all waits of the run together (Program::freeze), however often a
// retried open pauses the mailer again; the limit is logged and stops the
// run (StopRun) with exit code 8, without the closing log line. A stop
// request ends the wait. Nothing unless pausesMailer.
void freezeMailer(Program& p);
// Deletes imsleep.now, fdfreeze.all and fmfreeze.all where they exist,
// whoever else has them open: another process's sharing claim on one must not
// keep the mailer frozen. Each is tried whatever became of the others; what
// is returned says why each that stays is there (its error, naming the
// semaphore whatever failed on the way to it).
std::vector<RunError> releaseMailer(Program& p);
// The release left semaphores: the error line "mailer still frozen: NAME,
// ..." goes to the log and to stderr for those known to be there (the run
// made them, or a look finds them), "freeze semaphores not checked: NAME,
// ..." for those not even a look could find (a run out of descriptors that
// made none). What they mean for the exit code is the shutdown's to note.
void reportMailerStillFrozen(Program& p, const std::vector<RunError>& left);

// One run at a time per semaphore directory: a run that freezes the mailer
// holds a lock on that directory itself from before the freeze until after the
// release, so that no second run releases a freeze the first one still needs.
// Nothing deleted in the directory (a batch file clearing it) takes the lock
// away; where the file system cannot lock a directory, the lock is held on the
// file korvane.lck in it instead. The kernel drops the lock of a run that
// dies, whose leftover semaphores the next run then cleans up.
//
// Takes the lock (kept in Program::runLock); false when another live run
// holds it. Any other failure throws RunError, naming the directory.
bool takeRunLock(Program& p);
// Whether the shutdown may release the mailer: this run holds the lock or can
// take it now, or no lock can be taken at all (a missing directory); false
// only while another live run holds it. Where the lock file stands in, one
// that does not exist is held by nobody, and none is made.
bool mayRelease(Program& p);
// The locked directory's name, for messages.
std::string runLockName(const Program& p);

}  // namespace korvane
