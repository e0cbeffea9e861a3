#include "platform/process/signal_stop.h"

#include <csignal>
#include <initializer_list>

namespace korvane {

namespace {

// A signal handler can reach nothing but static storage; this is the one
// piece of process-wide state, and only the handler writes it.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void recordStopSignal(int number) { stopSignal = number; }

}  // namespace

SignalStop::SignalStop() {
  struct sigaction action {};
  action.sa_handler = recordStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read returns with EINTR
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    // A signal the program was started to ignore (nohup, a background job)
    // stays ignored.
    struct sigaction before {};
    if (sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(number, &action, nullptr);
  }
}

int SignalStop::signalNumber() { return stopSignal; }

int receivedStopSignal() { return stopSignal; }

}  // namespace korvane
