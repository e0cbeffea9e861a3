#include "platform/byte_source.h"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

#include "platform/signal_stop.h"

namespace korvane {

int DescriptorBytes::next(int waitMs) {
  // A stop signal that came before the wait would not interrupt it.
  if (fd_ < 0 || receivedStopSignal() != 0) ended_ = true;
  while (!ended_) {
    pollfd wait{fd_, POLLIN, 0};
    const int ready = poll(&wait, 1, waitMs);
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
