#pragma once

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/run_error.h"
#include "platform/stop_request.h"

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
