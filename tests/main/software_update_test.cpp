// The software update: the version texts, the download of a signed installer from a loopback
// https site into a private folder, refused installers, stalled downloads, and the check that
// runs after a sign-in.
#include "main/software_update.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <memory>
#include <string>
#include <vector>

#include "fakes/http_server.h"
#include "fakes/ui_fake.h"
#include "fakes/zyl_server.h"
#include "gui_support.h"
#include "main/f_download.h"
#include "main_window_fixture.h"
#include "platform/files.h"
#include "platform/signed_file.h"
#include "test_support.h"
#include "ui_f_download.h"
#include "ui_f_main.h"

namespace tarnivo {
namespace {

// Follows a software update from the version comparison to the start of the installer. The
// download fixture serves an installer and its signature over loopback https, and
// DownloadAndRunInstaller works through three hooks: fetch into an open file, run, terminate. The
// run hook keeps what it is given instead of starting it, so a test can tell an accepted installer
// from a refused one by runs, the boxes shown and the Update.* folders left. Further on the
// download window takes the place of the fetch hook, and the sign-in tests have the version
// answered by the server.
TEST(SoftwareVersion, TextsAndComparison) {
  EXPECT_EQ(FormatVersion({1, 6, 0, 2}, false), "1.6.0.2");
  // Padded to fixed widths, 3+3+3+5 digits and three dots make 17 characters, so comparing
  // versions as text puts them in number order.
  EXPECT_EQ(FormatVersion({1, 6, 0, 2}, true), "001.006.000.00002");
  const struct {
    const char* sServer;
    const char* sOwn;
    bool bNewer;
  } cases[] = {
      {"001.006.000.00003", "001.006.000.00002", true},
      {"1.6.0.3", "001.006.000.00002", true},  // "1" sorts after "0"
      {"", "001.006.000.00002", false},
      {"001.006.000.00002", "001.006.000.00002", false},
      {"000.009.000.00000", "001.006.000.00002", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsNewerVersion(c.sServer, c.sOwn), c.bNewer) << c.sServer;
  const std::string sOwn = GetFileVersionStr("", true);
  EXPECT_EQ(sOwn.size(), 17u) << sOwn;
  EXPECT_FALSE(IsNewerVersion(sOwn, sOwn));
  EXPECT_EQ(GetFileVersionStr("/bin/sh", false), "");
}

// An Ed25519 key pair made for the test.
class TSigningKey {
public:
  TSigningKey() {
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init(ctx);
    EVP_PKEY_keygen(ctx, &key_);
    EVP_PKEY_CTX_free(ctx);
  }
  ~TSigningKey() { EVP_PKEY_free(key_); }
  // The raw key has 32 bytes, which make 44 base64 characters. EVP_EncodeBlock also writes a
  // closing zero, so the buffer needs 45; the returned length leaves that zero out of the result.
  std::string PublicBase64() const {
    unsigned char raw[32];
    std::size_t n = sizeof raw;
    EVP_PKEY_get_raw_public_key(key_, raw, &n);
    std::string s(48, '\0');
    const int iLen = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(s.data()), raw, static_cast<int>(n));
    s.resize(static_cast<std::size_t>(iLen));
    return s;
  }
  std::string Sign(const std::string& sData) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    std::string sig(64, '\0');
    std::size_t n = sig.size();
    // Ed25519 does its own hashing, so no digest is named and the data is signed in a single call.
    // The signature is 64 bytes long.
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_);
    EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &n,
                   reinterpret_cast<const unsigned char*>(sData.data()), sData.size());
    EVP_MD_CTX_free(ctx);
    return sig;
  }

private:
  EVP_PKEY* key_ = nullptr;
};

// The run of # is a shell comment, so the script stays valid, and 200000 bytes exceed the 16 KB of
// a TLS record: the body comes in several pieces.
const std::string kInstaller = "#!/bin/sh\necho installer\n" + std::string(200000, '#');
const std::string kPath = "/DEMO/TRNVO/tarnivoinstaller.exe";

// Member order matters: cert is built from tmp and site from cert, so they are declared in that
// order. The hooks read settings when they are called, which lets a test change a URL, key or
// timeout after construction.
struct UpdateDownloadTest : ::testing::Test {
  UpdateDownloadTest()
      : cert(tmp.path()), site(cert),
        hooks([this](const std::string& sUrl, int fd) { return DownloadUpdateFile(sUrl, settings, fd); },
              [this](int fd, const std::string& sFile) {
                runs.push_back(sFile);
                struct stat st {};
                fstat(fd, &st);
                sRunContent.assign(static_cast<std::size_t>(st.st_size), '\0');
                // pread reads from offset 0 whatever the position of the descriptor, so an earlier
                // read through it does not shorten the content.
                EXPECT_EQ(pread(fd, sRunContent.data(), sRunContent.size(), 0), st.st_size);
                // Group and others must have no rights at all: 0600 passes, 0644 leaves 044 and
                // fails.
                bPrivate = (st.st_mode & 0077) == 0;
                return true;
              },
              [this] { ++iTerminated; }) {
    settings.sInstallerUrl = site.Url(kPath);
    settings.sPublicKey = key.PublicBase64();
    settings.sCaFile = cert.CaFile();
    Serve(kInstaller, key.Sign(kInstaller));
  }
  void Serve(const std::string& sBody, const std::string& sSignature) {
    site.Route(kPath, test::CannedReply::Body(sBody, 200, "application/octet-stream"));
    site.Route(kPath + ".sig", test::CannedReply::Body(sSignature, 200, "application/octet-stream"));
  }
  std::vector<TFileInfo> UpdateFolders() const { return ListFolder(folder.str(), "Update.*", false, true); }

  test::TempDir tmp, folder;
  test::TestCertificate cert;
  test::FakeHttpServer site;
  TSigningKey key;
  TUpdateSettings settings;
  TUpdateHooks hooks;
  test::TFakeUserInterface ui;
  std::vector<std::string> runs;
  std::string sRunContent;
  bool bPrivate = false;
  int iTerminated = 0;
};

TEST_F(UpdateDownloadTest, ASignedInstallerRunsFromThePrivateFolderAndTheProgramEnds) {
  ASSERT_TRUE(DownloadAndRunInstaller(settings, folder.str(), hooks));
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(sRunContent, kInstaller);
  EXPECT_TRUE(bPrivate);
  EXPECT_EQ(iTerminated, 1);
  ASSERT_EQ(UpdateFolders().size(), 1u);
  struct stat st {};
  ASSERT_EQ(stat(UpdateFolders()[0].sPath.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(ui.boxes.empty());
  // The next check removes what is left of it, and nothing through a link of such a name.
  test::TempDir outside;
  test::WriteFileBytes(outside.file(kInstallerFileName), "not ours");
  ASSERT_EQ(symlink(outside.str().c_str(), folder.file("Update.link").c_str()), 0);
  // Two names match Update.* now, the real folder and the link. One is left afterwards, and
  // following the link would have deleted the outside file, which bears the installer's name for
  // that reason.
  DeleteLeftoverInstallers(folder.str());
  EXPECT_EQ(UpdateFolders().size(), 1u);  // the link, left alone
  EXPECT_TRUE(FileExists(outside.file(kInstallerFileName)));
}

TEST_F(UpdateDownloadTest, ARefusedInstallerIsDeletedAndTheProgramGoesOn) {
  const struct {
    const char* sCase;
    std::string sSignature;
    std::string sKey;
  } cases[] = {
      {"signed another file", key.Sign("autre chose"), key.PublicBase64()},
      {"no signature", "", key.PublicBase64()},
      {"signed by another key", TSigningKey().Sign(kInstaller), key.PublicBase64()},
      {"no key set", key.Sign(kInstaller), ""},
  };
  // boxes is emptied for each case, but runs and iTerminated are not: one wrong start would fail
  // the cases after it as well. The last case has a good signature and is still refused, because
  // without a key nothing can be checked.
  for (const auto& c : cases) {
    Serve(kInstaller, c.sSignature);
    settings.sPublicKey = c.sKey;
    ui.boxes.clear();
    EXPECT_FALSE(DownloadAndRunInstaller(settings, folder.str(), hooks)) << c.sCase;
    EXPECT_TRUE(runs.empty()) << c.sCase;
    EXPECT_EQ(iTerminated, 0);
    EXPECT_TRUE(UpdateFolders().empty()) << c.sCase;
    ASSERT_EQ(ui.boxes.size(), 1u) << c.sCase;
    EXPECT_EQ(ui.boxes[0].sText, kInstallerRejected);
  }
}

TEST_F(UpdateDownloadTest, OnlyHttpsAndAFailedDownloadSaysWhyInFrench) {
  // A plain http address is refused with a box and a false result, whereas the failed downloads
  // below throw EUpdateError.
  settings.sInstallerUrl = "http://127.0.0.1:1" + kPath;
  EXPECT_FALSE(DownloadAndRunInstaller(settings, folder.str(), hooks));
  EXPECT_EQ(ui.boxes.at(0).sText, kInstallerNotHttps);

  settings.sInstallerUrl = site.Url(kPath);
  // Short limits, in milliseconds, keep the test quick. The dripping reply sends within the 300 of
  // the receive limit again and again, so the 800 for the whole download is what ends it.
  settings.iConnectTimeoutMs = 200;
  settings.iReceiveTimeoutMs = 300;
  settings.iTotalTimeoutMs = 800;
  const struct {
    test::CannedReply reply;
    std::string sSaid;
  } cases[] = {
      {test::CannedReply::Stall(), "Téléchargement impossible : Le serveur n'a pas répondu à temps. Détail : "},
      // A byte before each silence ends: the whole download still has its limit.
      {test::CannedReply::Drip(50), "Téléchargement impossible : Le serveur n'a pas répondu à temps. Détail : "},
      {test::CannedReply::Broken(kInstaller), "Téléchargement impossible : La connexion au serveur a été interrompue."},
      {test::CannedReply::Body("absent", 404), "Téléchargement impossible : réponse 404"},
  };
  for (const auto& c : cases) {
    site.Route(kPath, c.reply);
    try {
      DownloadAndRunInstaller(settings, folder.str(), hooks);
      ADD_FAILURE() << c.sSaid;
    } catch (const EUpdateError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.sSaid, 0), 0u) << e.what();
    }
    EXPECT_TRUE(UpdateFolders().empty());
  }
  EXPECT_TRUE(runs.empty());
}

TEST_F(UpdateDownloadTest, TheSignatureIsFetchedAsItsSixtyFourBytesOnly) {
  const std::string sSignature = key.Sign(kInstaller);
  const std::string sSigUrl = settings.sInstallerUrl + ".sig";
  const struct {
    test::CannedReply reply;
    std::string sFetched;
  } cases[] = {
      {test::CannedReply::Body(sSignature, 200, "application/octet-stream"), sSignature},
      {test::CannedReply::Body(sSignature + "\n", 200, "application/octet-stream"), ""},
      {test::CannedReply::Body(std::string(8 * 1024 * 1024, 's'), 200, "application/octet-stream"), ""},
      {test::CannedReply::Body(sSignature, 404, "application/octet-stream"), ""},
  };
  for (const auto& c : cases) {
    site.Route(kPath + ".sig", c.reply);
    // A reply that is too long counts as no signature instead of being cut: one newline makes 65
    // bytes and gives an empty text.
    EXPECT_EQ(FetchInstallerSignature(sSigUrl, settings), c.sFetched);
  }
  // A signature past its size refuses the installer.
  site.Route(kPath + ".sig", test::CannedReply::Body(sSignature + std::string(1000, ' ')));
  // The first 64 of the 1064 bytes are a good signature, so cutting the reply to size would accept
  // this installer.
  EXPECT_FALSE(DownloadAndRunInstaller(settings, folder.str(), hooks));
  EXPECT_EQ(ui.boxes.at(0).sText, kInstallerRejected);
  EXPECT_TRUE(runs.empty());
}

TEST_F(UpdateDownloadTest, TheCheckedOpenFileIsWhatStarts) {
  const std::string sScript = folder.file("install.sh");
  const std::string sMarker = folder.file("ran");
  ASSERT_TRUE(WritePrivateFile(sScript, "#!/bin/sh\necho ok > '" + sMarker + "'\n"));
  EXPECT_FALSE(WritePrivateFile(sScript, "again"));  // never over an existing file
  const int fd = OpenForCheck(sScript);
  ASSERT_GE(fd, 0);
  // Renaming another file into its place changes nothing for the open file.
  ASSERT_TRUE(RenameFile(folder.file("install.sh"), folder.file("moved.sh")));
  // The path now leads to a script that never writes the marker, so the marker can come only from
  // the file held open by fd.
  test::WriteFileBytes(sScript, "#!/bin/sh\nexit 1\n");
  ASSERT_TRUE(StartOpenFile(fd, "install"));
  close(fd);
  EXPECT_TRUE(test::WaitUntil([&] { return FileExists(sMarker); }, 5000));
}

TEST_F(UpdateDownloadTest, TheDownloadWindowFollowsTheBytes) {
  TFrmDownload frm;
  frm.WorkBegin(1000);
  frm.Work(400);
  EXPECT_TRUE(frm.isVisible());
  EXPECT_EQ(frm.windowTitle(), QString("Téléchargement"));
  EXPECT_EQ(frm.ui->pbDownload->value(), 400);
  test::SaveGrab(&frm, "download_window");
  frm.WorkEnd();
  EXPECT_FALSE(frm.isVisible());
  const std::string sFile = folder.file("downloaded");
  {
    const int fd = CreatePrivateFile(sFile);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(frm.DownloadFile(settings.sInstallerUrl, settings, fd));
    close(fd);
  }
  EXPECT_EQ(test::ReadFileBytes(sFile), kInstaller);
  EXPECT_EQ(frm.ui->pbDownload->value(), frm.ui->pbDownload->maximum());
  EXPECT_FALSE(frm.isVisible());
}

// "Annuler" (or closing the window) while the installer arrives: nothing is kept, nothing
// said, and the sign-in goes on.
TEST_F(UpdateDownloadTest, TheDownloadWindowCancels) {
  site.Route(kPath, test::CannedReply::Drip(20));
  for (bool bByClose : {false, true}) {
    TFrmDownload frm;
    EXPECT_EQ(frm.ui->btnCancel->text(), QString("Annuler"));
    // Only the fetch hook is replaced; Run and Terminate stay those of the fixture, so runs still
    // shows a wrong start.
    const TUpdateHooks withWindow([&](const std::string& sUrl, int fd) { return frm.DownloadFile(sUrl, settings, fd); },
                                  hooks.Run, hooks.Terminate);
    int iEvents = 0;
    ui.onProcessMessages = [&] {
      // Acts once, on the third round of events, when the slow reply is still coming in. The
      // EXPECT_GE below proves that this point was reached and that false did not come from an
      // earlier failure.
      if (++iEvents != 3) return;
      if (bByClose)
        frm.close();
      else
        frm.ui->btnCancel->click();
    };
    EXPECT_FALSE(DownloadAndRunInstaller(settings, folder.str(), withWindow));
    EXPECT_GE(iEvents, 3);
    EXPECT_FALSE(frm.isVisible());
    EXPECT_TRUE(UpdateFolders().empty());
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(runs.empty());
    // The callback refers to frm and iEvents, which end with this pass of the loop.
    ui.onProcessMessages = nullptr;
  }
}

class UpdateCheckTest : public test::MainWindowTest {
protected:
  // Must be called before the sign-in, which is when the version is asked for. An empty text means
  // that nothing newer is offered.
  void ServerVersion(const std::string& sVersion) {
    zyl.Server().Script("IZYLGeneralServices", "GetConfigValue",
                        test::ZylAnswer({test::ZylResponse("urn:GeneralServicesIntf-IZYLGeneralServices",
                                                           "GetConfigValue", {{"return", test::ZylText(sVersion)}})}));
  }
};

TEST_F(UpdateCheckTest, NoNewerVersionSignsInWithoutAsking) {
  test::WriteFileBytes(dir.file(kInstallerFileName), "leftover");
  ServerVersion("");
  auto frm = Open();
  frm->show();
  SignIn(*frm, "demo", test::kTestPassword);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_TRUE(frm->bInitComplete);
  EXPECT_FALSE(FileExists(dir.file(kInstallerFileName)));
}

TEST_F(UpdateCheckTest, ARefusedUpdateGoesOnWithTheSignIn) {
  // Sorts after the program's own padded version, so the question is certain to come.
  ServerVersion("999.000.000.00000");
  ui.ScriptAnswers({false});
  auto frm = Open();
  frm->show();
  SignIn(*frm, "demo", test::kTestPassword);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].sText, "Une mise à jour est disponible.\r\n\r\nSouhaitez-vous l'installer maintenant ?");
  EXPECT_TRUE(frm->bInitComplete);
  EXPECT_EQ(frm->ui->stprMain->currentWidget(), frm->ui->stpPlanif);
  // No download folder is made before the user has agreed.
  EXPECT_TRUE(ListFolder(dir.str(), "Update.*", false, true).empty());
}

}  // namespace
}  // namespace tarnivo
