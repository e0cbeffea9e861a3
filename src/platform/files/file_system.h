#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/run_error.h"

namespace korvane {

// What other processes may do with a file while it is open (the DOS sharing
// modes). Unclaimed stands outside the sharing rule: it claims nothing and no
// claim refuses it -- for the node's own state files, read whole at once and
// replaced by a rename, which another program's open must not block.
enum class Share { DenyNone, DenyWrite, DenyReadWrite, Unclaimed };

// How a file is opened. Input reads text lines, Output truncates or creates,
// Append writes at the end (creating a missing file). Binary gives positioned
// raw access with the access chosen and, with write access, creates a missing
// file without truncating an existing one, as DOS does; a read-only open never
// creates anything. Only regular files open (a FIFO, device, socket or
// directory is error 75, refused without waiting), and a writing open never
// follows a symbolic link as the last component of the name, nor writes a
// file that has a second name (a hard link) (both error 75): the program's
// files live in directories other programs share.
enum class OpenMode { Input, Output, Append, Binary };

// The most readLine keeps of one line. Nodelist and pointlist lines are under
// 200 characters; a longer line is damage, and holding it whole would let one
// file take any amount of memory.
inline constexpr std::size_t kLongestLine = 64 * 1024;

// What readLine found: the end of the file, a line, or the first kLongestLine
// bytes of a longer line (whose rest was read past, not held).
enum class LineRead { End, Whole, Cut };

enum class Access { Read, Write, ReadWrite };

// A file's size and modification time: which version of it was read.
struct FileVersion {
  std::int64_t size = 0;
  std::int64_t modifiedSeconds = 0;
  std::int64_t modifiedNanoseconds = 0;
  bool operator==(const FileVersion&) const = default;
};

// One open file. Every failure throws RunError with the log's error number
// and the name the file was opened by.
class File {
 public:
  virtual ~File() = default;
  virtual std::int64_t size() = 0;
  // Up to count bytes from the 0-based offset; fewer at the end of the file.
  virtual std::string readAt(std::int64_t offset, std::size_t count) = 0;
  // The same into the caller's buffer, up to its size; returns how many were
  // read. The system reads straight into it: a large list is read in large
  // pieces, and each byte should be copied once on its way in.
  virtual std::size_t readInto(std::int64_t offset, std::span<char> into) {
    const std::string bytes = readAt(offset, into.size());
    std::copy(bytes.begin(), bytes.end(), into.begin());
    return bytes.size();
  }
  // Next line of an Input file without its line end (CR LF, LF alone or CR
  // alone); End at the end of the file or at a Ctrl-Z. Time and memory are
  // linear in the bytes read, whatever the length of a line.
  virtual LineRead readLine(std::string& line) = 0;
  // Output and the Append modes: the bytes go to the end of what was written so far.
  virtual void write(std::string_view bytes) = 0;
  // Binary with write access: the bytes go to the 0-based offset.
  virtual void writeAt(std::int64_t offset, std::string_view bytes) = 0;
  // The Append modes: the file is cut back to its first size bytes (at most
  // its size); what is written next follows them.
  virtual void truncate(std::int64_t size) = 0;
  // Whether the file's size or modification time differ from what they were
  // at the open: another program wrote to it meanwhile (a transfer still
  // writing a list, say).
  virtual bool changedSinceOpen() = 0;
  // The file's size and modification time as the open found them.
  virtual FileVersion versionAtOpen() = 0;
  // Releases the file and its sharing claims; further calls are not allowed.
  virtual void close() = 0;
};

// What NewFile::moveOver did besides the move.
struct Replacement {
  // Run as root, the replaced file belonged to this user, neither root nor
  // its directory's owner: the new file did not take its owner and mode, and
  // is root's with 0644 less the umask. Empty otherwise.
  std::string foreignOwner;
};

// Thrown by NewFile::moveOver when the rename happened but the flush of the
// directory after it failed: the new file is in place, its name not yet safe
// on the disk.
struct MovedNotFlushed : RunError {};

// A file the run created itself, exclusively (FileSystem::createFile), to be
// put in place of another or given its final name. It stays the run's: every
// open of it and its move confirm that its name still is this very file (its
// device and inode), so nothing put in its place is written, moved or given
// another owner.
class NewFile {
 public:
  virtual ~NewFile() = default;
  // Its DOS name: the one asked for, or the free one taken instead.
  virtual const std::string& name() const = 0;
  // Opens it (Output, Append) under the sharing rule; error 75
  // when its name is another file now, 53 when it is gone; never creates it
  // again.
  virtual std::unique_ptr<File> open(OpenMode mode, Share share) = 0;
  // Gives it the name `to` in one step, replacing a file of that name: a
  // reader finds the old file or the new one, never none. It is flushed to
  // the disk first and takes the permissions, owner and group of the file it
  // replaces (as far as the process may set them; replacing none, 0644 less
  // the umask; run as root, only from a file that mayPassOwnership allows),
  // set on its own descriptor; it is moved only while its name still is this
  // file (error 75, or 53 when it is gone: the old file stays), and the
  // directory is flushed after (a failure there is MovedNotFlushed: the file
  // has its new name already). Refused (error 70) while another open holds
  // the file it replaces.
  virtual Replacement moveOver(const std::string& to) = 0;
  // moveOver outside the sharing rule (Share::Unclaimed): a file another open
  // holds is replaced all the same, its holder keeping the old one.
  virtual Replacement moveOverHeld(const std::string& to) = 0;
  // Gives it the name `to` only while no entry has exactly that name: false,
  // and nothing moved, when one has, even one another program made a moment
  // before. The name is taken as given, not matched to an entry spelt
  // otherwise (the directory is not read for it: the caller looked at the
  // directory once already). It gets 0644 less the umask; flushed and
  // confirmed as moveOver.
  virtual bool moveToNewName(const std::string& to) = 0;
  // Removes its name while the name is still this file; never fails.
  virtual void remove() = 0;
};

// Thrown by FileSystem::openConfigFile: a run as root may not use the file.
struct UntrustedFile {
  std::string posixPath;
  std::string why;  // "it belongs to nobody, not to root"
};

// One entry of a directory as the directory lists it: a link and a directory
// count as themselves.
struct ListedEntry {
  std::string name;
  std::int64_t ageSeconds = 0;  // since its last change, by the system's clock
};

// An exclusive claim taken by FileSystem::lockFile; given up when destroyed.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// The file system as DOS paths see it: drive letters, backslashes, a current
// drive and a current directory per drive, names matched without regard to
// case. Every failure throws RunError with the log's error number and the
// name the operation was given (a rename's failures name the new name, but
// for those that concern the file moved).
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Current drive and directory, e.g. "C:\FIDO\NODELIST" ("C:\" at a root),
  // in the case the POSIX directory entries have.
  virtual std::string currentDirectory() = 0;
  // Makes the drive of the path ("D:", "d:\x", "D") the current drive; a path
  // without a drive ("\FD", "NODELIST") lies on the current one and changes nothing.
  virtual void changeDrive(const std::string& drive) = 0;
  // Changes the current directory of the path's drive (the current drive when
  // none is given); does not change the current drive, as DOS CHDIR.
  virtual void changeDirectory(const std::string& dosPath) = 0;

  // True when a file (not a directory) of that name exists, its links followed
  // inside the drive: it only looks at the entry (whether it can be read, the
  // open tells). For files the program reads.
  virtual bool fileExists(const std::string& dosPath) = 0;
  // True when an entry other than a directory has that name, a symbolic link
  // counted as itself whatever it points at (a dangling one too): for files
  // the program creates or deletes, so that a name someone placed is neither
  // followed nor made anew.
  virtual bool entryExists(const std::string& dosPath) = 0;
  // First entry of the directory that matches the pattern's last component
  // ("*" and "?" allowed, case ignored), as the directory lists it without its
  // directory; empty when none matches. A missing directory matches nothing.
  virtual std::string findFirst(const std::string& pattern) = 0;
  // Every file of the directory that matches the pattern's last component
  // ("*" and "?" allowed, case ignored), as the directory lists it without its
  // directory, in byte order; found with one directory read. A missing
  // directory matches nothing.
  virtual std::vector<std::string> findAll(const std::string& pattern) = 0;
  // Every entry of the directory, whatever it is, with one read of the
  // directory; nothing for a missing one. For a directory other programs
  // write to, looked at once instead of name by name.
  virtual std::vector<ListedEntry> listEntries(const std::string& dosDirectory) = 0;
  // The first count bytes of each named entry of the directory that is a
  // regular file there, handed to `each` in the order given, read under the
  // rules of a read-only open (a link as the last name not followed, no FIFO
  // or device opened, a second name as open allows it) outside the sharing
  // rule. An entry that cannot be read (gone meanwhile, refused) is passed
  // over, as is a name with a "/" in it; a missing directory reads nothing. The directory is walked once,
  // not once per entry: for a directory of thousands of files, as
  // listEntries lists it.
  virtual void readHeads(const std::string& dosDirectory, const std::vector<std::string>& names, std::size_t count,
                         const std::function<void(const std::string& name, std::string_view head)>& each) = 0;

  virtual std::unique_ptr<File> open(const std::string& dosPath, OpenMode mode, Share share,
                                     Access access = Access::Read) = 0;
  virtual void removeFile(const std::string& dosPath) = 0;
  // Deletes the entry of that name (a link itself, never a directory),
  // whoever has it open: for a name the run made for others only to look at
  // (a semaphore), which no open elsewhere may keep. Where looking the name
  // up fails (EIO), the unlink is tried all the same. False when no entry has
  // that name, its directory is missing or no drive holds it; any other
  // failure (a read error, a directory of that name) throws RunError.
  virtual bool removeEntry(const std::string& dosPath) = 0;
  // Creates a new, empty file under that exact name, exclusively: never
  // through a link, never into a file already there; nobody but the process
  // may open it until it is moved. Entries of that name in any case (a file
  // left by a run that was killed, or one someone placed) are removed first;
  // where one cannot be, the name with its last character replaced by a
  // digit 0-9 is taken instead (error 75 when none is free).
  virtual std::unique_ptr<NewFile> createFile(const std::string& dosPath) = 0;
  // Creates the file when missing and takes a claim on it that one open file
  // description holds at a time, in this process or another; the claim ends
  // with the returned object or with the process. Error 70 while another
  // holds it.
  virtual std::unique_ptr<FileLock> lockFile(const std::string& dosPath) = 0;
  // The same claim on an existing directory itself: deleting or replacing
  // files in it cannot take it away. nullptr where the file system cannot
  // lock a directory.
  virtual std::unique_ptr<FileLock> lockDirectory(const std::string& dosPath) = 0;
  // Creates one directory; an existing entry of that name is error 75.
  virtual void createDirectory(const std::string& dosPath) = 0;
  // True when the path names a directory the walk can enter (a link to one
  // inside its drive too): for directories the program is told to use.
  virtual bool directoryExists(const std::string& dosPath) = 0;

  // The DOS form of a POSIX path ("/srv/fido/fd" -> "C:\FD"); throws RunError
  // 76 when no drive maps a directory holding it.
  virtual std::string dosPathOf(const std::string& posixPath) = 0;
  // The POSIX path a DOS path resolves to now, for the messages that tell the
  // sysop where a file is (a missing configuration, the log that holds more
  // errors); the program never opens by it.
  virtual std::string posixPath(const std::string& dosPath) = 0;
  // Where a name a failure reported lies on the host, for the sysop reading
  // the error far from the DOS view: "C:\NL is /srv/fido/NL" (a name not found
  // as far as it was looked for), or that no drive of KORVANE_DRIVES holds it
  // ("drive Q: is not in KORVANE_DRIVES (C=/srv/fido)"; a host path on no
  // drive likewise). Never fails; empty for an empty name.
  virtual std::string whereOnHost(const std::string& name) = 0;

  // Opens a configuration file for reading (Binary, deny write unless another
  // sharing mode is given), its links
  // followed inside the drive and none as its last name. Run as root, only
  // root's own file steers the run: the file, checked on the descriptor it is
  // read from, and every directory from its own up to "/" must be root's and
  // writable by nobody else (a directory may be sticky); else UntrustedFile is
  // thrown, also for a missing file whose directory fails the rule (someone
  // else may have removed it, or may place it later). A missing file is
  // RunError 53 (76 for a missing directory), as for open.
  virtual std::unique_ptr<File> openConfigFile(const std::string& dosPath, Share share = Share::DenyWrite) = 0;
  // Where the file system reports a path it refused (a link leading outside
  // the drive, one placed by another user): one line, once per run.
  virtual void reportRefusalsTo(std::function<void(const std::string&)> report) = 0;
};

}  // namespace korvane
