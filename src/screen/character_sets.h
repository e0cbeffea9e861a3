#pragma once

// The characters the line editor accepts in the setup fields; constants of the
// program. Membership is all that counts.

namespace korvane {

inline constexpr char nameCharacters[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ\\.:-_ "
    "\x84\x94\x81\xE1\x8E\x99\x9A ";
inline constexpr char fileNameCharacters[] =
    ",;<>()&%$!'=#*?abcdefghijklmno pqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.:-_1234567890/\\ ";
inline constexpr char numberCharacters[] = ".1234567890";
inline constexpr char tableNameCharacters[] =
    "#!$&abcdefghijklmno pqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.:-_.1234567890";

}  // namespace korvane
