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

namespace {

// An existing file is opened for reading, which another process's exclusive
// hold refuses. A missing one is not made for the test (nor removed by name
// after it, which could take another's file made meanwhile): the run's
// temporary file is created beside it, exclusively, and removed while it is
// still the run's own; a run that ends early then leaves none where there was
// none. An entry that is no file (a link leading nowhere, a directory) is
// nothing the run writes to.
void testPrivateNodelist(FileSystem& files, const std::string& name) {
  if (files.fileExists(name)) {
    files.open(name, OpenMode::Binary, Share::DenyNone, Access::Read)->close();
    return;
  }
  if (files.entryExists(name) || files.directoryExists(name)) throw RunError{kFileAccessError, name};
  try {
    files.createFile(temporaryNameOf(name))->remove();
  } catch (RunError& failure) {
    failure.file = name;  // the name the sysop configured, in the directory that refused it
    throw;
  }
}

}  // namespace

void preparePrivateNodelist(Program& p) {
  // Each try names the file again: pausing the mailer names its semaphores
  // in between.
  openUnderFreeze(p, [&] { testPrivateNodelist(p.platform.files, p.settings.privateNodelistFile); });
  openUnderFreeze(p, [&] { startPrivateNodelist(p); });
}

void startPrivateNodelist(Program& p) {
  OutputState& output = p.output;
  closeFile(output.privateNodelist);
  output.created.reset();
  output.previousExisted = p.platform.files.fileExists(output.outputFileName);
  output.listMissing = false;
  output.temporaryFileName = temporaryNameOf(output.outputFileName);
}

void openPrivateNodelist(Program& p, Share share) {
  OutputState& output = p.output;
  closeFile(output.privateNodelist);
  if (!output.created) {
    output.created = p.platform.files.createFile(output.temporaryFileName);
    output.temporaryFileName = output.created->name();
  }
  output.privateNodelist = output.created->open(OpenMode::Append, share);
}

namespace {

// The temporary file takes the private nodelist's name. Once renamed it is no
// longer pending, even when the directory's flush after the rename failed:
// the log then says that the new file is in place, not that the old one
// stayed.
void moveIntoPlace(Program& p) {
  OutputState& output = p.output;
  Replacement replacement;
  try {
    replacement = output.created->moveOver(output.outputFileName);
  } catch (const MovedNotFlushed& failure) {
    output.created.reset();
    output.temporaryFileName.clear();
    logMarkOrStderr(p, '?', "private nodelist " + output.outputFileName + " in place, not yet safe on disk");
    throw RunError(failure);
  }
  if (!replacement.foreignOwner.empty()) {
    logMarkOrStderr(p, '?', "private nodelist " + output.outputFileName + " belonged to " + replacement.foreignOwner +
                                ": replaced as root's own, with the default mode");
  }
}

}  // namespace

void completePrivateNodelist(Program& p) {
  OutputState& output = p.output;
  FileSystem& files = p.platform.files;
  closePrivateNodelist(p);
  if (output.created) {
    moveIntoPlace(p);
  } else if (output.listMissing && files.entryExists(output.outputFileName)) {
    // A failed download must not take every point of the node out of the
    // mailer's nodelist until the list is back.
    logMarkOrStderr(p, '?', "private nodelist " + output.outputFileName +
                                " left unchanged: nothing converted, a list is missing");
  } else if (files.entryExists(output.outputFileName)) {
    files.removeFile(output.outputFileName);
  }
  output.created.reset();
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
  if (output.created) output.created->remove();
  output.created.reset();
  output.temporaryFileName.clear();
  std::string text =
      "private nodelist " + output.outputFileName + (output.previousExisted ? " left unchanged" : " not written");
  if (!p.conversion.listFileName.empty()) text += " (reading " + p.conversion.listFileName + ")";
  logMarkOrStderr(p, '?', text);
}

}  // namespace korvane
