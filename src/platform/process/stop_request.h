#pragma once

namespace korvane {

// Whether a signal (SIGTERM, SIGINT, SIGHUP) has asked the program to stop.
// The signal handler only records it; the run looks at its safe points and
// ends the orderly way, so that no file is left half-written.
class StopRequest {
 public:
  virtual ~StopRequest() = default;
  // The number of the signal that asked to stop; 0 while none has.
  virtual int signalNumber() = 0;
  // A request no signal ever reaches (the default of a Platform).
  static StopRequest& never();
};

class NeverStopped : public StopRequest {
 public:
  int signalNumber() override { return 0; }
};

inline StopRequest& StopRequest::never() {
  static NeverStopped none;  // holds no state: every Program may share it
  return none;
}

}  // namespace korvane
