/*
 * Encrypts passwords with AES-256-GCM under a random key kept in a file of the user's registry
 * folder, and decrypts them. ProtectText packs nonce, ciphertext and tag into one buffer and
 * writes it as Base64 behind a mark; UnprotectText cuts the buffer at the same offsets. Both get
 * the key from UserKey, which may create it only for ProtectText. Every failure is thrown as an
 * exception with a French message.
 */
#include "platform/data_protection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "platform/base64.h"
#include "platform/files.h"
#include "platform/registry.h"

namespace tarnivo {

namespace {

constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;

using TKey = std::array<unsigned char, kKeyBytes>;

[[noreturn]] void Fail(const std::string& sWhat) {
  throw EDataProtectionError("Protection des mots de passe : " + sWhat);
}

// Said of a key file that is there but cannot be used, with the way out.
[[noreturn]] void FailUnreadable(const std::string& sFile, const std::string& sWhy) {
  throw EKeyFileUnreadable("Protection des mots de passe : le fichier de clé " + sFile + " ne peut pas être lu (" +
                           sWhy +
                           "). Aucun mot de passe ne peut être lu ni enregistré sous sa protection. Rétablissez ce "
                           "fichier (ses droits de lecture pour votre compte, ou sa copie de sauvegarde) ; à défaut, "
                           "supprimez-le : une nouvelle clé sera créée, et les mots de passe enregistrés devront être "
                           "saisis de nouveau.");
}

// Reads exactly the key's bytes from an open descriptor, which must be a file of just them.
bool ReadKey(int fd, TKey& key) {
  std::size_t done = 0;
  while (done < key.size()) {
    // A read may return fewer bytes than asked or be interrupted, so it is repeated; the end of
    // the file before 32 bytes is a failure.
    const ssize_t n = ::read(fd, key.data() + done, key.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  unsigned char extra;
  // One more read must meet the end of the file: a file of 33 bytes is refused.
  return ::read(fd, &extra, 1) == 0;
}

// Continues after partial and interrupted writes until all n bytes are written.
bool WriteAll(int fd, const unsigned char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// Closes the descriptor on every way out, exceptions included.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// False means only that the file does not exist. Any other trouble throws, so UserKey does not go
// on to create a key while an unusable file is there.
bool LoadKey(const std::string& sFile, TKey& key) {
  // O_NOFOLLOW makes a symbolic link fail with ELOOP, and O_NONBLOCK keeps the open from waiting
  // on a pipe before fstat can refuse it.
  Fd f{::open(sFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
  if (f.fd < 0) {
    if (errno == ENOENT) return false;
    FailUnreadable(sFile, errno == ELOOP ? "c'est un lien symbolique" : std::strerror(errno));
  }
  struct stat st {};
  if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) FailUnreadable(sFile, "ce n'est pas un fichier");
  if (!ReadKey(f.fd, key)) FailUnreadable(sFile, "fichier endommagé");
  return true;
}

// The user's key, made on first use. Two programs making it at once: the one that loses the
// exclusive creation reads the other's.
TKey UserKey(bool bCreate) {
  const std::string sFile = DataProtectionKeyFile();
  TKey key{};
  if (LoadKey(sFile, key)) return key;
  // A new key could not decrypt an existing value, so reading never makes one.
  if (!bCreate) Fail("aucune clé pour cet utilisateur");
  const std::string sFolder = ExtractFileDir(sFile);
  if (!DirectoryExists(sFolder) && !ForceDirectories(sFolder)) Fail("dossier de clé impossible à créer");
  ::chmod(sFolder.c_str(), 0700);
  if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) Fail("tirage de clé impossible");
  // The process number gives each program its own temporary file. The key takes its final name
  // only once it is completely written and synchronised, so another program does not read half a
  // key.
  const std::string sTemp = sFile + ".new" + std::to_string(::getpid());
  {
    Fd f{::open(sTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600)};
    if (f.fd < 0) Fail("fichier de clé impossible à créer");
    if (!WriteAll(f.fd, key.data(), key.size()) || ::fsync(f.fd) != 0) {
      ::unlink(sTemp.c_str());
      Fail("fichier de clé impossible à écrire");
    }
  }
  // link() fails when another program created the key meanwhile: that key is the one.
  const bool bLinked = ::link(sTemp.c_str(), sFile.c_str()) == 0;
  ::unlink(sTemp.c_str());
  // When the link fails, the key drawn here is replaced by the one in the file; without such a
  // file there is nothing to share and the call fails.
  if (!bLinked && !LoadKey(sFile, key)) Fail("fichier de clé impossible à créer");
  return key;
}

// The allocation may give null, which the callers test before use; freeing null does nothing.
struct CipherCtx {
  EVP_CIPHER_CTX* p = EVP_CIPHER_CTX_new();
  ~CipherCtx() { EVP_CIPHER_CTX_free(p); }
};

}  // namespace

std::string DataProtectionKeyFile() { return RegistryFolder() + "protection.key"; }

bool IsProtectedText(std::string_view sValue) { return sValue.starts_with(kProtectedTextMark); }

std::string ProtectText(std::string_view sClear) {
  const TKey key = UserKey(true);
  // The layout is 12 bytes of nonce, the ciphertext, as long as the text, and 16 of tag: 8
  // characters take 36 bytes, or 48 in Base64.
  std::vector<unsigned char> out(kNonceBytes + sClear.size() + kTagBytes);
  // GCM needs a different nonce for each encryption under one key; the same text therefore gives a
  // different value each time.
  if (RAND_bytes(out.data(), kNonceBytes) != 1) Fail("tirage impossible");
  CipherCtx ctx;
  int len = 0;
  // The steps depend on this order: the tag can be fetched only after the final call.
  if (!ctx.p || EVP_EncryptInit_ex(ctx.p, EVP_aes_256_gcm(), nullptr, key.data(), out.data()) != 1 ||
      EVP_EncryptUpdate(ctx.p, out.data() + kNonceBytes, &len, reinterpret_cast<const unsigned char*>(sClear.data()),
                        static_cast<int>(sClear.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.p, out.data() + kNonceBytes + len, &len) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_GET_TAG, kTagBytes, out.data() + kNonceBytes + sClear.size()) != 1)
    Fail("chiffrement impossible");
  return std::string(kProtectedTextMark) + Base64Encode(out);
}

std::string UnprotectText(std::string_view sValue) {
  // A value without the mark is returned as it stands.
  if (!IsProtectedText(sValue)) return std::string(sValue);
  std::optional<std::vector<std::uint8_t>> decoded = Base64Decode(sValue.substr(kProtectedTextMark.size()));
  // 28 bytes, nonce and tag alone, are the protected form of an empty text.
  if (!decoded || decoded->size() < kNonceBytes + kTagBytes) Fail("valeur protégée invalide");
  std::vector<std::uint8_t>& in = *decoded;
  const TKey key = UserKey(false);
  const std::size_t n = in.size() - kNonceBytes - kTagBytes;
  std::string clear(n, '\0');
  CipherCtx ctx;
  int len = 0;
  // The tag must be set before the final call, which checks it and fails for another key or a
  // changed value. The decrypted text is returned only after that check.
  const bool ok = ctx.p && EVP_DecryptInit_ex(ctx.p, EVP_aes_256_gcm(), nullptr, key.data(), in.data()) == 1 &&
                  EVP_DecryptUpdate(ctx.p, reinterpret_cast<unsigned char*>(clear.data()), &len,
                                    in.data() + kNonceBytes, static_cast<int>(n)) == 1 &&
                  EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_SET_TAG, kTagBytes, in.data() + kNonceBytes + n) == 1 &&
                  EVP_DecryptFinal_ex(ctx.p, reinterpret_cast<unsigned char*>(clear.data()) + len, &len) == 1;
  if (!ok) Fail("valeur protégée illisible avec la clé de cet utilisateur");
  return clear;
}

}  // namespace tarnivo
