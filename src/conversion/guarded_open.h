#pragma once

#include <functional>
#include <memory>

#include "core/program.h"

namespace korvane {

// Runs opens of a list or the private nodelist under the freeze retry (the
// mailer is paused and the opens run once more), then arms the conversion's
// handler, which stays in force while the list is worked on.
void openForConversion(Program& p, const std::function<void()>& opens);

// Runs a step that arms no handler of its own: once a list has been opened
// for conversion, a failure goes to the conversion's handler like any other
// failure of the row; before that the freeze retry of the run's start is in
// force (the mailer is paused and the step runs once more).
void runUnderArmedHandler(Program& p, const std::function<void()>& step);

// Closes the file if it is open.
void closeFile(std::unique_ptr<File>& file);

}  // namespace korvane
