#include "engine/base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace engine {
namespace fs = std::filesystem;
namespace {

std::string& assetRootStorage() {
    static std::string root = "assets";
    return root;
}

// Unset until the platform (or a flag) names it; an empty name means the platform has none.
std::optional<std::string>& writableDirStorage() {
    static std::optional<std::string> dir;
    return dir;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, reporting what close says (a write can fail only there, on some file systems).
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

std::string whatItIs(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder, not a file";
    if (S_ISFIFO(mode)) return "it is a FIFO, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
    if (S_ISSOCK(mode)) return "it is a socket, not a file";
    return "it is not a regular file";
}

std::string tooLarge(ReadCap cap) {
    return "it is larger than the " + sizeInWords(cap.bytes) + " " + std::string(cap.kind) + " may be";
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;  // EFBIG under a file-size limit, ENOSPC, EIO: all the same here
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

// A name for a temporary file that no other writer will pick: six random letters.
std::string randomPart() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::string out(6, 'a');
    for (char& c : out) c = kLetters[random() % (sizeof kLetters - 1)];
    return out;
}

}  // namespace

std::string sizeInWords(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

void Files::setAssetRoot(std::string root) { assetRootStorage() = std::move(root); }
const std::string& Files::assetRoot() { return assetRootStorage(); }

std::optional<std::string> Files::assetPath(const std::string& relative) {
    const fs::path rel(relative);
    if (relative.empty() || rel.is_absolute()) return std::nullopt;
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    return (fs::path(assetRoot()) / rel).string();
}

FileBytes Files::readAsset(const std::string& relative, ReadCap cap) {
    const auto path = assetPath(relative);
    if (!path) return {};
    return read(*path, cap);
}

FileBytes Files::read(const std::string& path, ReadCap cap) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer that never comes.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {};
        return {.bytes = std::nullopt, .refusal = "it cannot be opened"};
    }
    struct stat st{};
    if (::fstat(fd.get(), &st) != 0) return {.bytes = std::nullopt, .refusal = "it cannot be opened"};
    if (!S_ISREG(st.st_mode)) return {.bytes = std::nullopt, .refusal = whatItIs(st.st_mode)};
    if (static_cast<std::uintmax_t>(st.st_size) > cap.bytes) return {.bytes = std::nullopt, .refusal = tooLarge(cap)};

    // One byte past the size stat gave tells a file that grows as it is read from one that does not.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() > cap.bytes) return {.bytes = std::nullopt, .refusal = tooLarge(cap)};
            bytes.resize(std::min(cap.bytes + 1, bytes.size() * 2));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {.bytes = std::nullopt, .refusal = "it cannot be read"};
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return {.bytes = std::move(bytes), .refusal = {}};
}

bool Files::isFile(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The XDG places, relative values ignored as the convention says. Without either there is no folder
// of the user's own to be had: the shared temporary folder is no place for it, where anyone can make
// the folder first and fill it with links.
std::string Files::defaultWritableDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/FrostyTreatStand";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return std::string(home) + "/.local/share/FrostyTreatStand";
    return {};
}

void Files::setWritableDir(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    writableDirStorage() = std::move(dir);
}

std::string Files::writableDir() {
    if (!writableDirStorage()) setWritableDir(defaultWritableDir());
    if (writableDirStorage()->empty()) return {};
    makeFolders(*writableDirStorage());
    return *writableDirStorage();
}

bool Files::makeFolders(const std::string& dir) {
    for (std::size_t end = dir.find('/', 1); end != std::string::npos; end = dir.find('/', end + 1))
        ::mkdir(dir.substr(0, end).c_str(), 0700);
    ::mkdir(dir.c_str(), 0700);
    struct stat st{};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Files::writeAtomically(const std::string& path, std::span<const std::uint8_t> bytes, const std::string& suffix) {
    // O_EXCL: the name must be new, so a link or a file someone left under it is never written through.
    std::string temp;
    int made = -1;
    for (int attempt = 0; attempt < 16 && made < 0; ++attempt) {
        temp = path + suffix + "-" + randomPart();
        made = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (made < 0 && errno != EEXIST) return false;
    }
    if (made < 0) return false;
    Descriptor fd(made);
    // fsync before the rename: after a power cut the name holds the old picture or the new one whole.
    const bool written = writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    if (!fd.close() || !written || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
