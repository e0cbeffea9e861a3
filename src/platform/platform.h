#pragma once

#include "platform/process/clock.h"
#include "platform/terminal/console.h"
#include "platform/process/environment.h"
#include "platform/files/file_system.h"
#include "platform/terminal/keyboard.h"
#include "platform/run_error.h"
#include "platform/process/stop_request.h"

namespace korvane {

// The system services the program uses; tests swap any of them.
struct Platform {
  FileSystem& files;
  Console& console;
  Keyboard& keyboard;
  Clock& clock;
  Environment& environment;
  StopRequest& stop = StopRequest::never();
};

}  // namespace korvane
