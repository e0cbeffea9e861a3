#pragma once

#include "platform/process/stop_request.h"

namespace korvane {

// The stop request of this process: SIGTERM, SIGINT and SIGHUP are caught from
// construction on and only recorded (those the process was started to ignore
// stay ignored). Construct it before the terminal is set
// up, so that the terminal library leaves these signals to the program, and a
// Ctrl-C (SIGINT in cbreak mode) reaches it too. The handlers do not restart
// interrupted calls, so that a blocking wait for a key returns.
class SignalStop : public StopRequest {
 public:
  SignalStop();
  int signalNumber() override;
};

// The recorded signal, for platform code that waits in a system call (the
// keyboards) and must give up the wait when it is interrupted by one.
int receivedStopSignal();

}  // namespace korvane
