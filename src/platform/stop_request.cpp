#include "platform/stop_request.h"

namespace korvane {

namespace {

class NeverStopped : public StopRequest {
 public:
  int signalNumber() override { return 0; }
};

}  // namespace

StopRequest& StopRequest::never() {
  static NeverStopped none;  // holds no state: every Program may share it
  return none;
}

}  // namespace korvane
