#pragma once

// The DOS sharing rule between open file descriptions, in this process and in
// others: an open is refused when its access meets what another open of the
// file denies, or when what it denies meets another open's access.
//
// Each open holds read locks (fcntl open-file-description locks) on marker
// bytes far past any real data: one per access it has and one per access it
// denies. It takes its own markers first and only then looks for conflicting
// ones, so of two opens racing each other at least one sees the other.

#include <string>

#include "platform/files/file_system.h"

namespace korvane {

struct Sharing {
  bool reads = false;
  bool writes = false;
  Share share = Share::DenyNone;
};

// Claims the markers of one open on fd (open for reading, as read locks need).
// Throws RunError 70 (naming the file) when the rule refuses the open; the
// caller then closes fd, which drops whatever was claimed.
void claimSharing(int fd, const Sharing& sharing, const std::string& file);

// True when an open file description other than fd's has the file open.
bool openElsewhere(int fd, const std::string& file);

}  // namespace korvane
