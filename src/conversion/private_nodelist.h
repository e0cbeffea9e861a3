#pragma once

#include <string>

#include "core/program.h"

namespace korvane {

// The private nodelist is replaced, never destroyed: the new one is written
// beside it under a temporary name and moved over it in one step once
// everything it should hold is in it (the whole table walk; in /EACH mode the
// row). A run that ends before that leaves the mailer the previous file as it
// was, byte for byte.

// The temporary name of a private nodelist: its directory, its base name (up
// to 8 characters before the first point) and the extension "$$$" ("$$~" for
// a private nodelist that itself ends in ".$$$").
std::string temporaryNameOf(const std::string& outputFileName);

// Before the conversion: the private nodelist of the settings is test-opened,
// so that one another process holds exclusively, and a name the run cannot
// write, fail here (under the freeze retry: the mailer pauses and the test
// runs once more); then the new one is started (startPrivateNodelist).
void preparePrivateNodelist(Program& p);

// Starts the new private nodelist of outputFileName: its temporary name
// becomes output.temporaryFileName; notes whether outputFileName exists. The
// first list's open creates the file.
void startPrivateNodelist(Program& p);
// Opens the new private nodelist for a list to be written to it (as
// output.privateNodelist), creating it under its temporary name at the first
// list (exclusively: a file of that name left by a run that was killed, or
// placed by someone, is removed, or another name taken, which then becomes
// output.temporaryFileName).
void openPrivateNodelist(Program& p, Share share);
// The walk (in /EACH mode: the row) has completed: the temporary file is moved
// over outputFileName in one step. When no list was written, there is no
// temporary file, and outputFileName is removed, as a run that builds the
// private nodelist from nothing leaves it -- unless a list was missing
// (listMissing): then it stays as it was, and the log says why. A failure
// before the rename (the temporary file gone or another file under its name,
// a failed flush) keeps the temporary file pending, so that the early end
// removes it; one after it (the directory's flush) is logged as the new file
// in place, not yet safe on disk, and leaves nothing pending. A replaced file
// that passed no owner on (run as root, another user's) is logged too.
void completePrivateNodelist(Program& p);
// An early end: a pending temporary file is closed and removed, and the log
// says that the private nodelist was left unchanged (or not written, where
// there was none) and which list was being read. Never fails; nothing happens when no temporary file is pending.
void abandonPrivateNodelist(Program& p);

}  // namespace korvane
