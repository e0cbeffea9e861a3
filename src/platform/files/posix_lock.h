#pragma once

#include <memory>
#include <string>

#include <fcntl.h>

#include "platform/files/file_system.h"

namespace korvane {

// The claim of FileSystem::lockFile on a POSIX file: a write lock over the
// whole file held by its own open file description (fcntl F_OFD_SETLK), so
// that a second description conflicts even inside one process, and the kernel
// drops it when the process dies however it ends. The file is created when
// missing, never through a symbolic link, and must be a regular file. Error
// 70 while another description holds the claim. The name is taken in the
// directory open as the descriptor (or the current one); failures name the
// file dosName (name when none is given).
std::unique_ptr<FileLock> lockPosixFile(const std::string& name, int directory = AT_FDCWD,
                                        const std::string& dosName = {});

// The claim of FileSystem::lockDirectory: flock on a descriptor of the
// directory itself, which nothing deleted or created in it can take away; one
// open file description holds it at a time, and the kernel drops it when the
// process dies. Error 70 while another description holds it; nullptr where the
// file system cannot lock a directory (a network share may refuse it). The
// name is taken in the directory open as the descriptor (or the current one),
// failures name dosName (name when none is given).
std::unique_ptr<FileLock> lockPosixDirectory(const std::string& name, int directory = AT_FDCWD,
                                             const std::string& dosName = {});

}  // namespace korvane
