/*
 * Keeps small state files between runs. Reading gives nothing for a file that the trust check
 * objects to, a missing file, one over kLongestStateFile, or any RunError, and only the trust
 * objection is logged. Writing puts the bytes under a temporary name and then renames it to the
 * real name, so the real name never holds a half-written file. A write failure is logged and
 * swallowed, so the run goes on without the saved state.
 */
#include "errors/state_file.h"

#include <memory>

#include "core/log_file.h"
#include "platform/run_error.h"

namespace korvane {

namespace {

// The name a state file is written under until it is whole: its extension's
// last character a "$" ("KORVANE.NET" -> "KORVANE.NE$").
std::string temporaryStateName(const std::string& name) {
  std::string temporary = name;
  // Only the last character changes, extension or not: "ABC" becomes "AB$"; an empty name stays
  // empty.
  if (!temporary.empty()) temporary.back() = '$';
  return temporary;
}

}  // namespace

std::optional<std::string> readStateFile(Program& p, const std::string& name) {
  FileSystem& files = p.platform.files;
  try {
    if (const std::optional<UntrustedFile> untrusted = files.checkTrustedConfigFile(name)) {
      logMarkOrStderr(p, '?', name + " not used: " + untrusted->why);
      return std::nullopt;
    }
    if (!files.fileExists(name)) return std::nullopt;
    const std::unique_ptr<File> file = files.open(name, OpenMode::Binary, Share::DenyWrite, Access::Read);
    const std::int64_t size = file->size();
    // An oversized file is ignored silently, the same as a missing one.
    if (size > kLongestStateFile) return std::nullopt;
    std::string bytes = file->readAt(0, static_cast<std::size_t>(size));
    file->close();
    return bytes;
  } catch (const RunError&) {
    return std::nullopt;
  }
}

void writeStateFile(Program& p, const std::string& name, std::string_view bytes) {
  FileSystem& files = p.platform.files;
  const std::string temporary = temporaryStateName(name);
  try {
    // A temporary left by an earlier failed write is removed before the new bytes go in.
    if (files.entryExists(temporary)) files.removeFile(temporary);
    std::unique_ptr<File> file = files.open(temporary, OpenMode::Output, Share::DenyReadWrite);
    file->write(bytes);
    file->close();
    if (files.checkTrustedConfigFile(name) && files.entryExists(name)) files.removeFile(name);
    files.renameFile(temporary, name);
  } catch (const RunError& error) {
    try {
      if (files.entryExists(temporary)) files.removeFile(temporary);
    } catch (const RunError&) {
      // The failure that brought us here is the one to tell.
    }
    // The error is only logged; the caller continues as if the state had been saved.
    logMarkOrStderr(p, '?', name + " not written (error " + std::to_string(error.number) + ")");
  }
}

}  // namespace korvane
