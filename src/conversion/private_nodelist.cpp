#include "conversion/private_nodelist.h"

#include <algorithm>

#include "conversion/guarded_open.h"
#include "conversion/nodelist_writer.h"
#include "core/log_file.h"
#include "platform/files/dos_path.h"
#include "util/text.h"

namespace korvane {

std::string temporaryNameOf(const std::string& outputFileName) {
  const std::string directory(directoryPart(outputFileName));
  const std::string name = outputFileName.substr(directory.size());
  const std::string base = name.substr(0, std::min<std::size_t>(name.find('.'), 8));
  const bool taken = upperCase(name.substr(base.size())) == ".$$$";
  return directory + base + (taken ? ".$$~" : ".$$$");
}

void startPrivateNodelist(Program& p) {
  OutputState& output = p.output;
  FileSystem& files = p.platform.files;
  closeFile(output.privateNodelist);
  output.previousExisted = files.fileExists(output.outputFileName);
  output.listMissing = false;
  output.temporaryFileName = temporaryNameOf(output.outputFileName);
  if (files.entryExists(output.temporaryFileName)) files.removeFile(output.temporaryFileName);
}

void completePrivateNodelist(Program& p) {
  OutputState& output = p.output;
  FileSystem& files = p.platform.files;
  closePrivateNodelist(p);
  const bool written = !output.temporaryFileName.empty() && files.entryExists(output.temporaryFileName);
  if (written) {
    files.renameFile(output.temporaryFileName, output.outputFileName);
  } else if (output.listMissing && files.entryExists(output.outputFileName)) {
    // A failed download must not take every point of the node out of the
    // mailer's nodelist until the list is back.
    logMarkOrStderr(p, '?', "private nodelist " + output.outputFileName +
                                " left unchanged: nothing converted, a list is missing");
  } else if (files.entryExists(output.outputFileName)) {
    files.removeFile(output.outputFileName);
  }
  output.temporaryFileName.clear();
  output.listMissing = false;
}

void abandonPrivateNodelist(Program& p) {
  OutputState& output = p.output;
  if (output.temporaryFileName.empty()) return;
  // Best effort: the run is ending already, and a temporary file that stays
  // behind harms nothing (the next run starts it afresh).
  try {
    closeFile(output.privateNodelist);
  } catch (const RunError&) {
    output.privateNodelist.reset();
  }
  try {
    if (p.platform.files.entryExists(output.temporaryFileName)) p.platform.files.removeFile(output.temporaryFileName);
  } catch (const RunError&) {
  }
  output.temporaryFileName.clear();
  std::string text =
      "private nodelist " + output.outputFileName + (output.previousExisted ? " left unchanged" : " not written");
  if (!p.conversion.listFileName.empty()) text += " (reading " + p.conversion.listFileName + ")";
  logMarkOrStderr(p, '?', text);
}

}  // namespace korvane
