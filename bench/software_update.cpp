// The software update's installer: a 128 MB file fetched from a loopback peer, written to its
// private file as it arrives, then its Ed25519 signature checked on the file, as the update does.
// Goal: one download and check takes about the installer's size in memory, the file's pages once
// (counter "peak_per_installer_byte" under 1.3). Holding the answer in memory and reading the file
// again for the check took two copies of it (2.0 and more).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <signal.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench_memory.h"
#include "bench_process.h"
#include "platform/http.h"
#include "platform/signed_file.h"

namespace {

using namespace tarnivo;

constexpr std::size_t kInstallerBytes = std::size_t{128} << 20;
constexpr const char* kPeakArgument = "--peak-of-one-update";

std::string Base64(const unsigned char* p, std::size_t n) {
  std::string s(4 * ((n + 2) / 3) + 1, '\0');
  s.resize(
      static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(s.data()), p, static_cast<int>(n))));
  return s;
}

// An installer, its signature and the public key, in the temporary folder; removed at the end.
struct TSignedInstaller {
  TSignedInstaller() {
    const auto tmp = std::filesystem::temp_directory_path();
    const std::string sId = std::to_string(::getpid());
    sFile = (tmp / ("tarnivo_bench_installer_" + sId)).string();
    sDownload = (tmp / ("tarnivo_bench_download_" + sId)).string();
    std::string bytes(kInstallerBytes, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    FILE* f = std::fopen(sFile.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    EVP_PKEY* key = nullptr;
    EVP_PKEY_CTX* kctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init(kctx);
    EVP_PKEY_keygen(kctx, &key);
    EVP_PKEY_CTX_free(kctx);
    unsigned char raw[32];
    std::size_t n = sizeof raw;
    EVP_PKEY_get_raw_public_key(key, raw, &n);
    sPublicKey = Base64(raw, n);
    sSignature.assign(64, '\0');
    std::size_t iSig = sSignature.size();
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key);
    EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sSignature.data()), &iSig,
                   reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
  }
  ~TSignedInstaller() {
    std::filesystem::remove(sFile);
    std::filesystem::remove(sDownload);
  }
  std::string sFile, sDownload, sSignature, sPublicKey;
};

// A loopback peer in a process of its own that answers every GET with the file.
class TFileServer {
public:
  explicit TFileServer(const std::string& sFile) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener, 4);
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    iPort = ntohs(addr.sin_port);
    pid_ = ::fork();
    if (pid_ != 0) {
      ::close(listener);
      return;
    }
    for (int iServed = 0; iServed < 1000; ++iServed) {
      const int conn = ::accept(listener, nullptr, nullptr);
      if (conn < 0) break;
      std::string request;
      char buf[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t r = ::read(conn, buf, sizeof buf);
        if (r <= 0) break;
        request.append(buf, static_cast<std::size_t>(r));
      }
      const int fd = ::open(sFile.c_str(), O_RDONLY);
      struct stat st {};
      ::fstat(fd, &st);
      const std::string header =
          "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(st.st_size) + "\r\nConnection: close\r\n\r\n";
      if (::write(conn, header.data(), header.size()) < 0) {
      }
      off_t off = 0;
      while (off<st.st_size&& ::sendfile(conn, fd, &off, static_cast<std::size_t>(st.st_size - off))> 0) {
      }
      ::close(fd);
      ::close(conn);
    }
    ::_exit(0);
  }
  ~TFileServer() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(iPort) + "/tarnivoinstaller.exe"; }
  int iPort = 0;

private:
  pid_t pid_ = -1;
};

// The update's own steps: the answer to its file as it comes, then the check on the file.
bool DownloadAndCheck(const std::string& sUrl, const std::string& sFile, const std::string& sSignature,
                      const std::string& sPublicKey) {
  std::filesystem::remove(sFile);
  const int out = CreatePrivateFile(sFile);
  if (out < 0) return false;
  HttpSettings settings;
  settings.iMaxResponseBytes = std::size_t{1} << 30;
  THttpClient client(settings);
  HttpRequest request;
  request.sUrl = sUrl;
  request.onBody = [out](std::string_view piece) { return WriteToFile(out, piece); };
  const bool bDownloaded = client.Perform(request).Ok();
  ::close(out);
  const int in = OpenForCheck(sFile);
  const bool bValid = bDownloaded && VerifyEd25519File(in, sSignature, sPublicKey);
  if (in >= 0) ::close(in);
  return bValid;
}

// The peak memory of one download and check beyond what the process held before.
double PeakBytesOfOneUpdate(const TSignedInstaller& installer, const std::string& sUrl) {
  return bench::PeakBytesOfChild(std::string(kPeakArgument) + " '" + sUrl + "' '" + installer.sDownload + "' '" +
                                 Base64(reinterpret_cast<const unsigned char*>(installer.sSignature.data()), 64) +
                                 "' '" + installer.sPublicKey + "'");
}

void BM_DownloadAndCheckInstaller(benchmark::State& state) {
  const TSignedInstaller installer;
  const TFileServer server(installer.sFile);
  for (auto _ : state)
    if (!DownloadAndCheck(server.Url(), installer.sDownload, installer.sSignature, installer.sPublicKey))
      state.SkipWithError("the installer did not download and verify");
  state.counters["peak_per_installer_byte"] = PeakBytesOfOneUpdate(installer, server.Url()) / kInstallerBytes;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kInstallerBytes));
}

BENCHMARK(BM_DownloadAndCheckInstaller)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  tarnivo::bench::StartAsTheProgram(argv);
  return bench::PeakOrBenchmarksMain(argc, argv, kPeakArgument, 4, [](char** arguments) {
    unsigned char sig[66];
    if (EVP_DecodeBlock(sig, reinterpret_cast<const unsigned char*>(arguments[2]),
                        static_cast<int>(std::strlen(arguments[2]))) < 64)
      return false;
    return DownloadAndCheck(arguments[0], arguments[1], std::string(reinterpret_cast<char*>(sig), 64), arguments[3]);
  });
}
