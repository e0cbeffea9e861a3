#pragma once

// The numbers of the log's error table that the program raises itself; a
// RunError carries one, and the log's error line gives its text (FEHLER).

namespace korvane {

inline constexpr int kIllegalFunctionCall = 5;  // also a list line the conversion cannot take apart
inline constexpr int kOverflow = 6;
inline constexpr int kIndexOutOfRange = 9;      // logged as "variable overflow"
inline constexpr int kChangedWhileRead = 12;    // another program wrote to a list while it was read
inline constexpr int kTooLarge = 14;            // a list or nodelist far larger than any real one, not read
inline constexpr int kBadFileNumber = 52;       // a file used that is not open
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kRecordLocked = 70;        // another process holds the file
inline constexpr int kFileAccessError = 75;
inline constexpr int kPathNotFound = 76;

// The conversion's own, logged; the run goes on after them.
inline constexpr int kPointWithoutPhoneComma = 200;  // the point is left out
inline constexpr int kPointWithoutSpeedComma = 201;  // the point is written with empty flags
inline constexpr int kZonePrefixRemoved = 249;       // a Host line's address with a zone, fixed

}  // namespace korvane
