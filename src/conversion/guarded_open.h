#pragma once

#include <functional>
#include <memory>

#include "core/program.h"

namespace korvane {

// The steps of a conversion that meet the mailer's files say at the call what
// a failure of theirs does; which handler is armed is read only where a
// failure is delivered (errors/error_handler.h).

// An open that may wait for the mailer: on its first failure the mailer is
// paused and the open runs once more; a second failure is the general
// handler's.
void openUnderFreeze(Program& p, const std::function<void()>& opens);

// Where the table walk stands: before the run has opened a list for
// conversion, or after (from then on a failure is the conversion's).
enum class WalkPhase { BeforeFirstList, Converting };

// Opens a list and the private nodelist under the freeze retry, then arms
// the conversion's handler, which stays in force while the list is worked on.
void openForConversion(Program& p, WalkPhase& phase, const std::function<void()>& opens);

// A step of the walk that arms no handler of its own: before the first list
// is open, an open under the freeze; after it, a step of the conversion.
void stepOfWalk(Program& p, WalkPhase phase, const std::function<void()>& step);

// The move of the completed private nodelist: while another task holds the
// file it replaces (error 70), the mailer is paused and the move runs once
// more. Any other failure (a flush the disk refused) is never tried again.
void moveUnderFreeze(Program& p, const std::function<void()>& move);
// The same for a row's move in /EACH mode, once a list is open a step of the
// conversion like any other.
void moveInWalk(Program& p, WalkPhase phase, const std::function<void()>& move);

// Closes the file if it is open.
void closeFile(std::unique_ptr<File>& file);

}  // namespace korvane
