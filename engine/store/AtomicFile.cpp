/*
 * Writes and reads whole files through POSIX calls. Write fills a temporary named after the target
 * and the process id, flushes it, renames it over the target and then flushes the folder; that
 * order is what keeps the old content whole until the new one is complete. Read opens first and
 * then examines the open descriptor, with the size limit applied both before and during reading.
 * RemoveStaleTemporaries relies on the naming that Write uses, so the two must change together.
 */
#include "engine/store/AtomicFile.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {
namespace fs = std::filesystem;

bool AtomicFile::EnsureDirectory(const std::string& dir, std::string* error) {
    std::error_code ec, probe;
    fs::create_directories(dir, ec);
    // An error counts only when dir is still not a folder. The second error code keeps the reason
    // in ec intact for the message.
    if (ec && !fs::is_directory(dir, probe)) {
        if (error) *error = dir + ": " + ec.message();
        return false;
    }
    return true;
}

int AtomicFile::RemoveStaleTemporaries(const std::string& path) {
    fs::path target(path);
    fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string prefix = target.filename().string() + ".tmp.";
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        // Only digits may follow the prefix: for save.json, save.json.tmp.4312 is removed, while
        // save.json.tmp.43x stays.
        if (name.find_first_not_of("0123456789", prefix.size()) != std::string::npos) continue;
        std::error_code rm;
        // symlink_status does not follow links, so a link with a matching name is left in place.
        if (it->symlink_status(rm).type() == fs::file_type::regular && fs::remove(it->path(), rm)) ++removed;
    }
    return removed;
}

bool AtomicFile::Write(const std::string& path, const std::string& content, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(errno);
        return false;
    };
    fs::path target(path);
    std::string dir = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    // Kept in the target's own folder because rename cannot move a file across file systems.
    std::string tmp = path + ".tmp." + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + tmp);
    const char* p = content.data();
    size_t left = content.size();
    // write may take fewer bytes than asked: if 4 of 10 go out, the next round sends the remaining
    // 6. Empty content skips the loop and gives an empty file.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            // close and unlink may change errno, which fail reads for its message, so it is saved
            // and put back.
            int saved = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            errno = saved;
            return fail("cannot write " + tmp);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // Flushed before the rename; otherwise a power loss could leave the target's name on content
    // that never reached the disk.
    if (::fsync(fd) != 0) {
        int saved = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        errno = saved;
        return fail("cannot flush " + tmp);
    }
    ::close(fd);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return fail("cannot replace " + path);
    }
    // The rename itself is a change to the folder, so the folder is flushed too. The target
    // already has its new content, so the result stays true if the folder cannot be opened.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

std::optional<std::string> AtomicFile::Read(const std::string& path, size_t maxBytes, std::string* error) {
    auto refuse = [&](const std::string& why) -> std::optional<std::string> {
        if (error) *error = path + " " + why;
        return std::nullopt;
    };
    if (error) error->clear();
    // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // error was cleared above, so a missing file is told apart by its empty message.
        if (errno == ENOENT) return std::nullopt;
        return refuse(std::string("cannot be opened: ") + std::strerror(errno));
    }
    struct stat st {};
    // Examines the descriptor, not the path, so the file checked is the one read even if the path
    // is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        int saved = errno;
        ::close(fd);
        return refuse(std::string("cannot be examined: ") + std::strerror(saved));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file (a FIFO, device or socket)");
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return refuse(fmt::format("is {} bytes, more than the {} this file may have", st.st_size, maxBytes));
    }
    std::string out;
    out.reserve(static_cast<size_t>(st.st_size));
    char chunk[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            int saved = errno;
            ::close(fd);
            return refuse(std::string("cannot be read: ") + std::strerror(saved));
        }
        if (n == 0) break;
        // The size seen at the start may be stale: a file growing while it is read stops here.
        if (out.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            return refuse(fmt::format("grew past the {} bytes this file may have while it was read", maxBytes));
        }
        out.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

}  // namespace engine
