#include "platform/terminal/byte_source.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <initializer_list>

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include "platform/process/signal_stop.h"

namespace korvane {

namespace {

// Waits for the descriptor like poll, with the stop signals held back until
// the wait has begun: one that comes after the stop request was looked at
// interrupts the wait rather than going unnoticed until the next key.
int waitForInput(pollfd& wait, int waitMs) {
  sigset_t stopSignals;
  sigset_t before;
  sigemptyset(&stopSignals);
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&stopSignals, number);
  pthread_sigmask(SIG_BLOCK, &stopSignals, &before);
  int ready = -1;
  errno = EINTR;
  if (receivedStopSignal() == 0) {
    timespec limit{waitMs / 1000, (waitMs % 1000) * 1000000L};
    ready = ppoll(&wait, 1, waitMs < 0 ? nullptr : &limit, &before);
  }
  const int error = errno;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return ready;
}

}  // namespace

int DescriptorBytes::next(int waitMs) {
  if (fd_ < 0) ended_ = true;
  while (!ended_) {
    pollfd wait{fd_, POLLIN, 0};
    const int ready = waitForInput(wait, waitMs);
    if (ready == 0) return kNone;
    ssize_t count = -1;
    unsigned char byte = 0;
    if (ready > 0) count = read(fd_, &byte, 1);
    if (count == 1) return byte;
    // Nothing read: end of input, an error, or an interruption to wait out.
    const bool interrupted = count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK);
    ended_ = !interrupted || receivedStopSignal() != 0;
  }
  return kEnded;
}

}  // namespace korvane
