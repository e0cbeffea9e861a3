#include "core/directories.h"

namespace korvane {

void enterDirectory(Program& p, const std::string& path, int driveTag, int directoryTag) {
  p.run.currentFileName = path;
  if (driveTag != 0) p.run.errorTag = driveTag;
  p.platform.files.changeDrive(path);
  if (directoryTag != 0) p.run.errorTag = directoryTag;
  p.platform.files.changeDirectory(path);
}

}  // namespace korvane
