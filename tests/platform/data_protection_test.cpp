/*
 * Exercises protecting a text under a per-user key file and reading it back, for good, clear and
 * damaged values and for a missing or unusable key. Every test gets its own temporary directory
 * with the registry folder inside it, so no key passes between tests. ProtectText runs first
 * wherever a key is needed, because it creates the key file; later steps then alter the value or
 * that file and read again.
 */
#include "platform/data_protection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "test_support.h"

namespace tarnivo {
namespace {

using test::TempDir;

class DataProtectionTest : public ::testing::Test {
protected:
  TempDir dir;
  // The key lives in a folder that does not exist yet, as on a new account.
  ScopedRegistryFolder folder{dir.str() + "/config/Veltrasco"};

  static unsigned Mode(const std::string& sPath) {
    struct stat st {};
    EXPECT_EQ(::stat(sPath.c_str(), &st), 0) << sPath;
    // The mask drops the file type but keeps the setuid, setgid and sticky bits. After a failed
    // stat the zeroed st gives 0, which matches neither expected mode.
    return st.st_mode & 07777;
  }
};

TEST_F(DataProtectionTest, ProtectedTextsReadBackAndHoldNothingInClear) {
  for (const std::string& sClear :
       std::vector<std::string>{"s3cret", "", "mot de passe été ; = \"x\"", std::string(300, 'k')}) {
    const std::string sProtected = ProtectText(sClear);
    EXPECT_TRUE(IsProtectedText(sProtected));
    EXPECT_TRUE(sProtected.starts_with("enc1:"));
    // An empty text is found at position 0 of any string, so the search only means something for
    // longer ones.
    if (sClear.size() > 3) {
      EXPECT_EQ(sProtected.find(sClear), std::string::npos);
    }
    // Printable: the value sits on one line of a settings file.
    EXPECT_EQ(sProtected.find_first_of("\r\n\t "), std::string::npos);
    EXPECT_EQ(UnprotectText(sProtected), sClear);
  }
  // A fresh nonce each time.
  EXPECT_NE(ProtectText("s3cret"), ProtectText("s3cret"));
}

TEST_F(DataProtectionTest, TheKeyFileIsTheUsersOnlyAndKeptAcrossCalls) {
  const std::string sProtected = ProtectText("s3cret");
  const std::string sKey = DataProtectionKeyFile();
  EXPECT_EQ(Mode(sKey), 0600u);
  EXPECT_EQ(Mode(dir.str() + "/config/Veltrasco"), 0700u);
  EXPECT_EQ(test::ReadFileBytes(sKey).size(), 32u);
  // A second call that made a new key would leave the first value unreadable on the next line.
  ProtectText("other");
  EXPECT_EQ(UnprotectText(sProtected), "s3cret");
}

TEST_F(DataProtectionTest, ClearValuesReadAsThemselves) {
  for (const char* sValue : {"s3cret", "", "enc1", "ENC1:abc"}) {
    EXPECT_FALSE(IsProtectedText(sValue)) << sValue;
    EXPECT_EQ(UnprotectText(sValue), sValue);
  }
}

TEST_F(DataProtectionTest, DamagedValuesOrAnotherKeyRaiseWithoutShowingTheValue) {
  const std::string sProtected = ProtectText("s3cret");
  std::string sFlipped = sProtected;
  // Index 10 lies past the five-character prefix, and choosing between A and B guarantees a
  // changed character.
  sFlipped[10] = sFlipped[10] == 'A' ? 'B' : 'A';
  const std::string cases[] = {sFlipped, sProtected.substr(0, sProtected.size() - 4), "enc1:", "enc1:not base64!",
                               "enc1:QUJD"};
  for (const std::string& sValue : cases) {
    try {
      UnprotectText(sValue);
      ADD_FAILURE() << sValue;
    } catch (const EDataProtectionError& e) {
      // For the bare prefix substr(5) is empty and would be found in every message.
      if (sValue.size() > 5) {
        EXPECT_EQ(std::string(e.what()).find(sValue.substr(5)), std::string::npos);
      }
    }
  }
  // Another user's key cannot read it.
  test::WriteFileBytes(DataProtectionKeyFile(), std::string(32, 'x'));
  EXPECT_THROW(UnprotectText(sProtected), EDataProtectionError);
}

// A key file that is there but unusable: neither protecting nor reading makes another in its
// place (values protected under it would be lost), and what is said names the file and the way
// out.
TEST_F(DataProtectionTest, AKeyFileThatCannotBeReadIsSaidWithItsPathAndWhatToDo) {
  const std::string sProtected = ProtectText("s3cret");
  const std::string sKey = DataProtectionKeyFile();
  for (const std::string& sDamage : {std::string(5, 'x'), std::string(33, 'x'), std::string()}) {
    test::WriteFileBytes(sKey, sDamage);
    // Call 0 protects and call 1 reads, so both paths meet each wrong length: 5, 33 and 0 bytes
    // instead of 32.
    for (int iCall = 0; iCall < 2; ++iCall) {
      try {
        if (iCall == 0)
          ProtectText("n3w");
        else
          UnprotectText(sProtected);
        ADD_FAILURE() << sDamage.size();
      } catch (const EKeyFileUnreadable& e) {
        const std::string sText = e.what();
        EXPECT_NE(sText.find(sKey), std::string::npos) << sText;
        EXPECT_NE(sText.find("supprimez-le"), std::string::npos) << sText;
        EXPECT_EQ(sText.find("s3cret"), std::string::npos);
      }
    }
    EXPECT_EQ(test::ReadFileBytes(sKey), sDamage);
  }
  std::filesystem::remove(sKey);
  // A directory at that path exists but yields no key, so it must count as unreadable, not as a
  // missing key to create.
  std::filesystem::create_directory(sKey);
  EXPECT_THROW(ProtectText("n3w"), EKeyFileUnreadable);
}

TEST_F(DataProtectionTest, ReadingWithoutAKeyRaisesAndMakesNone) {
  EXPECT_THROW(UnprotectText("enc1:" + std::string(40, 'A')), EDataProtectionError);
  EXPECT_FALSE(std::filesystem::exists(DataProtectionKeyFile()));
}

}  // namespace
}  // namespace tarnivo
