#pragma once

#include <string>

#include "core/program.h"

namespace korvane {

// Whether the run pauses and releases the mailer's tasks: not in shellMode,
// and not for a mailer described in a text file, which has no DOS task to
// pause.
bool pausesMailer(const Program& p);
// Creates the freeze semaphores and waits (at most 35 seconds) until every
// alive task has frozen; the limit is logged and stops the run (StopRun) with
// exit code 8, without the closing log line. A stop request ends the wait.
// Nothing unless pausesMailer.
void freezeMailer(Program& p);
// Deletes imsleep.now, fdfreeze.all and fmfreeze.all, each if it exists.
void releaseMailer(Program& p);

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
