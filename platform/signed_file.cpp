/*
 * Creates owner-only folders and files, checks a detached Ed25519 signature over an open file, and
 * starts an open file as a process. Checking and starting take a descriptor, not a name: the
 * download is written and closed, reopened with OpenForCheck, and that one descriptor goes to
 * VerifyEd25519File and, once it returns true, to StartOpenFile. Neither closes the descriptor,
 * and keeping this order is up to the caller.
 */
#include "platform/signed_file.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "platform/base64.h"

extern char** environ;

namespace tarnivo {

namespace {

constexpr std::size_t kEd25519KeyBytes = 32;
constexpr std::size_t kEd25519SignatureBytes = 64;

struct TPKeyFree {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct TMdCtxFree {
  void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};

bool DecodeKey(std::string_view sBase64, std::vector<unsigned char>& key) {
  std::optional<std::vector<std::uint8_t>> decoded = Base64Decode(sBase64);
  if (!decoded || decoded->size() != kEd25519KeyBytes) return false;
  key = std::move(*decoded);
  return true;
}

// The content of a regular file, mapped read-only for as long as it lives.
class TMappedFile {
public:
  explicit TMappedFile(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
    iSize_ = static_cast<std::size_t>(st.st_size);
    bOk_ = true;
    // mmap refuses a length of 0, so an empty file stays unmapped yet Ok, and Data() then points
    // at a static byte.
    if (iSize_ == 0) return;
    void* p = mmap(nullptr, iSize_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) {
      bOk_ = false;
      return;
    }
    p_ = static_cast<const unsigned char*>(p);
  }
  ~TMappedFile() {
    if (p_) munmap(const_cast<unsigned char*>(p_), iSize_);
  }
  TMappedFile(const TMappedFile&) = delete;
  TMappedFile& operator=(const TMappedFile&) = delete;
  bool Ok() const { return bOk_; }
  const unsigned char* Data() const {
    static const unsigned char kEmpty = 0;
    return p_ ? p_ : &kEmpty;
  }
  std::size_t Size() const { return iSize_; }

private:
  const unsigned char* p_ = nullptr;
  std::size_t iSize_ = 0;
  bool bOk_ = false;
};

}  // namespace

std::string CreatePrivateFolder(const std::string& sPrefix) {
  std::string s = sPrefix + "XXXXXX";
  // mkdtemp replaces the six X in place, hence the local, writable copy.
  if (!mkdtemp(s.data())) return {};
  return s;
}

int CreatePrivateFile(const std::string& sFile) {
  // O_CLOEXEC keeps the write descriptor out of started children; Linux will not execute a file
  // that is still open for writing.
  return open(sFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
}

bool WriteToFile(int fd, std::string_view sBytes) {
  for (std::size_t iDone = 0; iDone < sBytes.size();) {
    const ssize_t n = write(fd, sBytes.data() + iDone, sBytes.size() - iDone);
    if (n < 0 && errno == EINTR) continue;
    // A write may take only part: of 10000 bytes, 4096 may go first and the next round offers
    // 5904. A return of 0 counts as failure, or the loop could spin for ever.
    if (n <= 0) return false;
    iDone += static_cast<std::size_t>(n);
  }
  return true;
}

bool WritePrivateFile(const std::string& sFile, std::string_view sBytes) {
  const int fd = CreatePrivateFile(sFile);
  if (fd < 0) return false;
  const bool bOk = WriteToFile(fd, sBytes);
  // close comes first in the condition so that it runs after a failed write too; it can also
  // report a late write error.
  return close(fd) == 0 && bOk;
}

int OpenForCheck(const std::string& sFile) { return open(sFile.c_str(), O_RDONLY | O_NOFOLLOW); }

bool VerifyEd25519File(int fd, std::string_view sSignature, std::string_view sPublicKeyBase64) {
  std::vector<unsigned char> key;
  if (fd < 0 || sSignature.size() != kEd25519SignatureBytes || !DecodeKey(sPublicKeyBase64, key)) return false;
  const std::unique_ptr<EVP_PKEY, TPKeyFree> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
  const std::unique_ptr<EVP_MD_CTX, TMdCtxFree> ctx(EVP_MD_CTX_new());
  const TMappedFile content(fd);
  if (!pkey || !ctx || !content.Ok()) return false;
  // Ed25519 takes no separate digest, hence the null digest, and OpenSSL verifies it in one call
  // over the whole content.
  if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(sSignature.data()), sSignature.size(),
                          content.Data(), content.Size()) == 1;
}

bool StartOpenFile(int fd, const std::string& sName) {
  if (fd < 0) return false;
  // The child inherits the descriptor: this path names the very file that was checked, whatever
  // happened to its name since.
  const std::string sSelf = "/proc/self/fd/" + std::to_string(fd);
  std::string sArg0 = sName;
  char* argv[] = {sArg0.data(), nullptr};
  pid_t pid = 0;
  // posix_spawn returns an error number, not -1, so only 0 is success.
  return posix_spawn(&pid, sSelf.c_str(), nullptr, nullptr, argv, environ) == 0;
}

}  // namespace tarnivo
