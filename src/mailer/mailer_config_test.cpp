/*
 * Tests readMailerConfig and its helpers. The cases cover the directory rule of resolveMailerPath,
 * NUL-ended strings, and the same field offsets under two file names. They also cover empty
 * directory fields, the address list ending at a zone-0 record, the 32767 limit, and the errors
 * for a missing or short file. The last case checks that only a bounded stretch of bytes is read,
 * even from a huge file. The fixture points the program at C:\FD\setup.fd on drive C: and creates
 * the FD directory under the test platform's root.
 */
#include "mailer/mailer_config.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/mailer_file.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::TestPlatform;

using testing::MailerFileBuilder;

class MailerConfigTest : public ::testing::Test {
 protected:
  MailerConfigTest() {
    p.run.mailerConfigFile = "C:\\FD\\setup.fd";
    p.run.mailerDrive = "C:";
    std::filesystem::create_directories(tp.posixPath("FD"));
  }
  void install(const MailerFileBuilder& file, const std::string& name = "FD/setup.fd") {
    testing::writeFile(tp.posixPath(name), file.bytes());
  }
  bool isDirectory(const std::string& relative) { return std::filesystem::is_directory(tp.posixPath(relative)); }
  // The number of the RunError that readMailerConfig throws.
  int runErrorOf() {
    return testing::runErrorOf([&] { readMailerConfig(p); });
  }

  TestPlatform tp;
  Program p{tp.platform};
};

TEST(ResolveMailerPath, FollowsTheDirectoryRule) {
  testing::TestPlatform tp;
  Program p(tp.platform);
  p.mailer.mailerHomePath = "C:\\fd";
  p.run.mailerDrive = "D:";
  struct Case {
    std::string field, resolved;
  };
  const std::vector<Case> cases = {
      {"netmail", "C:\\FD\\NETMAIL"},     // relative: below home, upper-cased
      {"\\mail\\net", "D:\\MAIL\\NET"},   // from the root: on the mailer's drive
      {"e:\\mail\\", "e:\\mail\\"},       // a drive given: unchanged, case kept
      {"", "C:\\fd\\"},                   // empty: home itself
      {"x", "C:\\FD\\X"},
  };
  for (const Case& c : cases) EXPECT_EQ(resolveMailerPath(p, c.field), c.resolved) << c.field;
}

TEST(ReadMailerString, EndsAtNulOrAtTheEndOfTheData) {
  // A NUL at index 2 splits the data into "ab" and "cd".
  const std::string data("ab\0cd", 5);
  EXPECT_EQ(readMailerString(data, 0), "ab");
  // An offset on the NUL itself, or at or past the end, gives an empty string.
  EXPECT_EQ(readMailerString(data, 2), "");
  EXPECT_EQ(readMailerString(data, 3), "cd");
  EXPECT_EQ(readMailerString(data, 5), "");
  EXPECT_EQ(readMailerString(data, 99), "");
}

TEST_F(MailerConfigTest, ReadsFrontDoorAndInterMailFilesAtTheSameOffsets) {
  // The file's name plays no part in the parsing: both names are read at the same offsets.
  for (const std::string name : {"FD/setup.fd", "IM/FD.SYS"}) {
    SCOPED_TRACE(name);
    const std::string dosName = name == "FD/setup.fd" ? "C:\\FD\\setup.fd" : "C:\\IM\\FD.SYS";
    p.run.mailerConfigFile = dosName;
    MailerFileBuilder file;
    file.home("C:\\FD\\")
        .netmail("netmail\\")
        .nodelist("\\nodelist")
        .sysop("Hans Muster")
        .semaphore("sema\\")
        .address(1, {2, 345, 6, 0})
        .address(2, {2, 345, 6, 7})
        .address(3, {0, 0, 0, 0})
        .address(4, {2, 1, 1, 1});
    install(file, name);
    // Removed on each pass, so the directory check below shows that readMailerConfig itself
    // created it.
    std::filesystem::remove_all(tp.posixPath("FD/SEMA"));

    readMailerConfig(p);

    EXPECT_EQ(p.mailer.mailerHomePath, "C:\\FD");
    EXPECT_EQ(p.mailer.netmailPath, "C:\\FD\\NETMAIL");
    EXPECT_EQ(p.settings.nodelistPath, "C:\\NODELIST");
    EXPECT_EQ(p.settings.sysopName, "Hans Muster");
    EXPECT_EQ(p.mailer.semaphorePath, "C:\\FD\\SEMA");
    EXPECT_TRUE(isDirectory("FD/SEMA"));
    // The zone-0 third record is stored and then ends the loop, so the fourth record is never read
    // and the seven entries after the third stay empty; point 7 is appended as ".7", point 0 adds
    // nothing.
    const std::array<std::string, 10> addresses = {"2:345/6", "2:345/6.7", "0:0/0"};
    EXPECT_EQ(p.mailer.systemAddresses, addresses);
    EXPECT_EQ(p.mailer.mainAddress, "2:345/6");
    // The configuration file is left byte for byte as it was.
    EXPECT_EQ(testing::readFile(tp.posixPath(name)), file.bytes());
  }
}

TEST_F(MailerConfigTest, EmptyDirectoryFieldsGiveTheHomeDirectory) {
  // With the directory fields empty, each resolves to home plus "\" and loses that backslash
  // again, giving "C:\FD"; the all-zero first record ends the address loop at once.
  install(MailerFileBuilder().home("C:\\FD").sysop("x"));
  readMailerConfig(p);
  EXPECT_EQ(p.mailer.netmailPath, "C:\\FD");
  EXPECT_EQ(p.settings.nodelistPath, "C:\\FD");
  EXPECT_EQ(p.mailer.semaphorePath, "C:\\FD");
  // A zone-0 first record still names the system.
  EXPECT_EQ(p.mailer.mainAddress, "0:0/0");
  EXPECT_EQ(p.mailer.systemAddresses[1], "");
}

TEST_F(MailerConfigTest, ReadsAllTenAddressesUpToTheLargestNumbers) {
  MailerFileBuilder file;
  // A zone-0 first record stops the loop even though nine full records follow it.
  file.home("C:\\FD").address(1, {0, 32767, 1, 0});
  for (int n = 2; n <= 10; ++n) file.address(n, {2, 300 + n, n, n == 10 ? 32767 : 0});
  install(file);
  readMailerConfig(p);
  EXPECT_EQ(p.mailer.systemAddresses[0], "0:32767/1");
  EXPECT_EQ(p.mailer.systemAddresses[1], "");
  // With a real first record all ten are read; 32767 in the tenth record is the largest number
  // whose high byte stays below 128.
  install(file.address(1, {1, 2, 3, 4}));
  readMailerConfig(p);
  EXPECT_EQ(p.mailer.mainAddress, "1:2/3.4");
  EXPECT_EQ(p.mailer.systemAddresses[1], "2:302/2");
  EXPECT_EQ(p.mailer.systemAddresses[9], "2:310/10.32767");
}

TEST_F(MailerConfigTest, ANumberAbove32767IsAnOverflow) {
  // 32768 has a high byte of 128, which readNumber rejects as an overflow.
  install(MailerFileBuilder().home("C:\\FD").address(1, {2, 345, 6, 0}).address(2, {2, 32768, 1, 0}));
  EXPECT_EQ(runErrorOf(), 6);
}

TEST_F(MailerConfigTest, AMissingOrShortFileFailsAndIsLeftAsItWas) {
  // The open is for reading only, so a missing file fails and is not created.
  EXPECT_EQ(runErrorOf(), 53);
  EXPECT_FALSE(std::filesystem::exists(tp.posixPath("FD/setup.fd")));

  // Each length ends before or inside a field read ahead of the semaphore
  // directory, so that directory is never created.
  for (std::size_t size : {0, 9406, 9500, 10060, 10069}) {
    SCOPED_TRACE(size);
    MailerFileBuilder file;
    install(file.home("C:\\FD").semaphore("SEMA").truncate(size));
    EXPECT_EQ(runErrorOf(), 62);
    EXPECT_EQ(testing::readFile(tp.posixPath("FD/setup.fd")), file.bytes());
    EXPECT_FALSE(isDirectory("FD/SEMA"));
  }
}

TEST_F(MailerConfigTest, ATextRunningToTheEndOfTheFileIsRead) {
  // The sysop name starts at byte 10069: one byte of it is enough.
  for (const auto& [size, sysop] : {std::pair<std::size_t, std::string>{10070, "H"}, {10072, "Han"}}) {
    install(MailerFileBuilder().home("C:\\FD").sysop("Hans").truncate(size));
    readMailerConfig(p);
    EXPECT_EQ(p.settings.sysopName, sysop);
  }
}

// Only the bytes of the fields are read: a file of 2 GiB (sparse, so the test
// costs no disk) is read as fast as a small one, and a text field without its
// NUL ends after 255 bytes instead of at the end of the file.
TEST_F(MailerConfigTest, OnlyTheFieldsAreRead) {
  // 255, 256 and 100000 bytes of name all come back as 255, as kLongestText cuts each text field.
  for (const std::size_t sysop : {255, 256, 100000}) {
    SCOPED_TRACE(sysop);
    MailerFileBuilder file;
    install(file.home("C:\\FD").sysop(std::string(sysop, 'S')));
    // Growing the file after the fields leaves their bytes untouched; only the length changes.
    std::filesystem::resize_file(tp.posixPath("FD/setup.fd"), std::uintmax_t{2} << 30);
    readMailerConfig(p);
    EXPECT_EQ(p.settings.sysopName, std::string(255, 'S'));
    EXPECT_EQ(p.mailer.mailerHomePath, "C:\\FD");
  }
}

}  // namespace
}  // namespace korvane
