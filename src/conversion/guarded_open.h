#pragma once

#include <functional>
#include <memory>

#include "driver/program.h"

namespace korvane {

// Runs opens of a list or the private nodelist under the freeze retry (the
// mailer is paused and the opens run once more), then arms the conversion's
// handler, which stays in force while the list is worked on.
void openForConversion(Program& p, const std::function<void()>& opens);

// Closes the file if it is open.
void closeFile(std::unique_ptr<File>& file);

}  // namespace korvane
