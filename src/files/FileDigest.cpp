#include "files/FileDigest.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <new>
#include <vector>

#include "files/Descriptor.h"
#include "files/RuntimeError.h"

// The digest comes from OpenSSL's libcrypto rather than code of our own: a
// number that a signed report carries should come from the implementation
// that the whole system's security already relies on and checks, and it
// uses the processor's SHA instructions where there are some. On the
// benchmark machine it takes 0.28 s of processor time for the 368 MB
// ten-million-sample file, where a plain implementation (coreutils'
// sha256sum) takes 0.93 s: the difference between a report within a second
// and one beyond it.

namespace hystrel {
namespace {

FileState StateFrom(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::uint64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
          static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

struct ContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// A SHA-256 being taken.
class Sha256 {
 public:
  Sha256() : context_(EVP_MD_CTX_new()) {
    if (!context_ || EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1) {
      throw std::bad_alloc();
    }
  }
  void Add(const void* bytes, std::size_t count) {
    if (EVP_DigestUpdate(context_.get(), bytes, count) != 1) throw std::bad_alloc();
  }
  std::string Hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context_.get(), digest, &length) != 1) throw std::bad_alloc();
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int k = 0; k < length; ++k) {
      hex += kDigits[digest[k] >> 4];
      hex += kDigits[digest[k] & 15];
    }
    return hex;
  }

 private:
  std::unique_ptr<EVP_MD_CTX, ContextFree> context_;
};

[[noreturn]] void Changed(const std::string& path) {
  throw FileChanged("The data file " + path +
                    " has changed since it was analysed, so its digest would not be that of "
                    "the data the results come from.");
}

}  // namespace

std::optional<FileState> StateOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return StateFrom(info);
}

FileDigest DigestOf(const std::string& path, const FileState& analysed) {
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (file.Get() < 0) {
    const int err = errno;
    FailWithErrno(ErrorNumberForOpen(err), "cannot open", path, err);
  }
  const auto state = [&] {
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) {
      const int err = errno;
      FailWithErrno(ErrorNumberForIo(err), "cannot examine", path, err);
    }
    return StateFrom(info);
  };
  if (state() != analysed) Changed(path);
  ::posix_fadvise(file.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  Sha256 sha;
  std::vector<char> block(std::size_t{1} << 20);
  for (;;) {
    const ssize_t count = ::read(file.Get(), block.data(), block.size());
    if (count == 0) break;
    if (count < 0) {
      const int err = errno;
      if (err == EINTR) continue;
      FailWithErrno(ErrorNumberForIo(err), "cannot read", path, err);
    }
    sha.Add(block.data(), static_cast<std::size_t>(count));
  }
  const FileState after = state();
  if (after != analysed) Changed(path);
  return {after, sha.Hex()};
}

void ConfirmUnchanged(const std::string& path, const FileState& digested) {
  if (StateOf(path) != digested) Changed(path);
}

std::string Sha256Hex(std::string_view bytes) {
  Sha256 sha;
  sha.Add(bytes.data(), bytes.size());
  return sha.Hex();
}

}  // namespace hystrel
