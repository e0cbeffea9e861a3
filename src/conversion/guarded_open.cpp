#include "conversion/guarded_open.h"

#include "errors/error_handler.h"

namespace korvane {

void openForConversion(Program& p, const std::function<void()>& opens) {
  withFreezeRetry(p, opens);
  armHandler(p, Handler::Conversion);
}

void runUnderArmedHandler(Program& p, const std::function<void()>& step) {
  if (p.errors.armed == Handler::Conversion) {
    step();
  } else {
    withFreezeRetry(p, step);
  }
}

void closeFile(std::unique_ptr<File>& file) {
  if (!file) return;
  file->close();
  file.reset();
}

}  // namespace korvane
