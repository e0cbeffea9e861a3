#include "core/directories.h"

namespace korvane {

namespace {

// "X:" alone: what is left of a drive's root "X:\" once its trailing
// backslash is stripped. As a directory to enter it means that root; DOS
// would read it as the drive's current directory, which may be anywhere.
bool isBareDrive(const std::string& path) { return path.size() == 2 && path[1] == ':'; }

}  // namespace

void enterDirectory(Program& p, const std::string& path, StartStage driveStage, StartStage directoryStage) {
  if (driveStage != StartStage::Keep) p.run.errorTag = driveStage;
  p.platform.files.changeDrive(path);
  if (directoryStage != StartStage::Keep) p.run.errorTag = directoryStage;
  p.platform.files.changeDirectory(isBareDrive(path) ? path + "\\" : path);
}

}  // namespace korvane
