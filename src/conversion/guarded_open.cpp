/*
 * Runs the file steps of a conversion under the failure handling their caller chooses.
 * withFreezeRetry pauses the mailer and runs a failed step once more. A WalkPhase of Converting
 * means the conversion's handler is already armed, so steps then run bare. openForConversion is
 * the one place that arms that handler and moves the phase forward.
 */
#include "conversion/guarded_open.h"

#include "errors/error_handler.h"

namespace korvane {

void openUnderFreeze(Program& p, const std::function<void()>& opens) { withFreezeRetry(p, opens); }

void openForConversion(Program& p, WalkPhase& phase, const std::function<void()>& opens) {
  withFreezeRetry(p, opens);
  // The handler is armed only after the opens succeed, so a failed open is still handled by the
  // freeze retry.
  armHandler(p, Handler::Conversion);
  phase = WalkPhase::Converting;
}

void stepOfWalk(Program& p, WalkPhase phase, const std::function<void()>& step) {
  if (phase == WalkPhase::Converting) {
    step();
  } else {
    withFreezeRetry(p, step);
  }
}

void moveUnderFreeze(Program& p, const std::function<void()>& move) {
  withFreezeRetry(p, [&] {
    try {
      move();
    } catch (const RunError& failure) {
      // Any error other than a locked record goes to the general handler first; every error is
      // then rethrown to withFreezeRetry.
      if (failure.number != kRecordLocked) generalErrorHandler(p, failure);
      throw;
    }
  });
}

void moveInWalk(Program& p, WalkPhase phase, const std::function<void()>& move) {
  if (phase == WalkPhase::Converting) {
    move();
  } else {
    moveUnderFreeze(p, move);
  }
}

void closeFile(std::unique_ptr<File>& file) {
  if (!file) return;
  file->close();
  file.reset();
}

}  // namespace korvane
