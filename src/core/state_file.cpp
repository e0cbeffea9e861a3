/*
 * Reads and replaces the node's small state files, all opened outside the sharing rule.
 * readStateFile returns the bytes or nothing, telling only a trust refusal; writeStateFile writes
 * the bytes whole under a temporary name and moves that over the target, removing an untrusted old
 * file first, and returns any failure instead of throwing. replaceStateFile only adds the telling
 * of that failure.
 */
#include "core/state_file.h"

#include <memory>

#include "core/log_file.h"
#include "platform/error_reason.h"
#include "platform/run_error.h"

namespace korvane {

namespace {

// The name a state file is written under until it is whole: its extension's
// last character a "$" ("KORVANE.NET" -> "KORVANE.NE$").
std::string temporaryStateName(const std::string& name) {
  std::string temporary = name;
  // An empty name is returned unchanged; a name without an extension loses its own last character
  // ("STATE" becomes "STAT$").
  if (!temporary.empty()) temporary.back() = '$';
  return temporary;
}

}  // namespace

std::optional<std::string> readStateFile(Program& p, const std::string& name) {
  try {
    const std::unique_ptr<File> file = p.platform.files.openConfigFile(name, Share::Unclaimed);
    const std::int64_t size = file->size();
    // Checked before reading, so a damaged large file is never pulled into memory; a file of
    // exactly kLongestStateFile is still read.
    if (size > kLongestStateFile) return std::nullopt;
    std::string bytes = file->readAt(0, static_cast<std::size_t>(size));
    file->close();
    return bytes;
  } catch (const UntrustedFile& untrusted) {
    // Only the trust refusal is logged; every other RunError is taken silently as a missing file.
    logMarkOrStderr(p, '?', name + " not used: " + untrusted.why);
    return std::nullopt;
  } catch (const RunError&) {
    return std::nullopt;
  }
}

namespace {

// Whether a run as root may not trust the file there now (a missing one it may).
bool untrusted(FileSystem& files, const std::string& name) {
  try {
    // Opened only to run the trust check; a missing or unreadable file counts as trusted here.
    files.openConfigFile(name, Share::Unclaimed)->close();
  } catch (const UntrustedFile&) {
    return true;
  } catch (const RunError&) {
  }
  return false;
}

}  // namespace

std::optional<RunError> writeStateFile(Program& p, const std::string& name, std::string_view bytes) {
  FileSystem& files = p.platform.files;
  try {
    const std::unique_ptr<NewFile> created = files.createFile(temporaryStateName(name));
    try {
      std::unique_ptr<File> file = created->open(OpenMode::Output, Share::DenyReadWrite);
      file->write(bytes);
      file->close();
      // Removing the untrusted entry first means moveOverHeld never takes it over.
      if (untrusted(files, name) && files.entryExists(name)) files.removeFile(name);
      created->moveOverHeld(name);
    } catch (const RunError&) {
      // Any failure after creation removes the temporary file, then rethrows to the outer catch,
      // which returns it.
      created->remove();
      throw;
    }
    return std::nullopt;
  } catch (const RunError& error) {
    return error;
  }
}

void replaceStateFile(Program& p, const std::string& name, std::string_view bytes, const std::string& followsFrom) {
  if (const std::optional<RunError> failed = writeStateFile(p, name, bytes)) {
    // For example "X not written (reason): followsFrom", with the reason from failureReason.
    logErrorForStderr(p, name + " not written (" + failureReason(*failed) + "): " + followsFrom);
  }
}

}  // namespace korvane
