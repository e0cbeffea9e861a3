#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/files/drive_map.h"

namespace korvane {
namespace {

TEST(DriveMapTest, ReadsLettersAndHostDirectories) {
  EXPECT_EQ(parseDriveMap(""), (DriveMap{{'C', "/"}}));
  EXPECT_EQ(parseDriveMap("C=/srv/fido;D=/mnt/d"), (DriveMap{{'C', "/srv/fido"}, {'D', "/mnt/d"}}));
  EXPECT_EQ(parseDriveMap("c=/srv//fido/;d=/"), (DriveMap{{'C', "/srv/fido"}, {'D', "/"}}));
  EXPECT_EQ(parseDriveMap("E=/x;"), (DriveMap{{'E', "/x"}}));
  // A comma is a character of a directory name like any other...
  EXPECT_EQ(parseDriveMap("C=/srv/a,b;D=/x,1=y"), (DriveMap{{'C', "/srv/a,b"}, {'D', "/x,1=y"}}));
}

// ...but not where it stands for the semicolon between two drives: the
// message names the separator.
TEST(DriveMapTest, ACommaBetweenDrivesIsNamed) {
  for (const char* value : {"C=/srv/fido,D=/mnt/d", "C=/srv/fido;D=/mnt/d,e=/e"}) {
    try {
      parseDriveMap(value);
      ADD_FAILURE() << "accepted " << value;
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find("drives are separated by \";\", not \",\""), std::string::npos)
          << error.what();
    }
  }
}

TEST(DriveMapTest, RefusesMalformedValuesWithAReason) {
  const char* const malformed[] = {"C:/srv", "C=srv/fido", "C=", "=/srv", "1=/srv",
                                   "CD=/srv", "C=/a;c=/b", ";"};
  for (const char* value : malformed) {
    try {
      parseDriveMap(value);
      ADD_FAILURE() << "accepted " << value;
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find("KORVANE_DRIVES"), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace korvane
