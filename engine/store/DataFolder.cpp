/*
 * Claims a folder for one process. Open makes and checks the folder, locks a file in it, and only
 * then writes its process id there. The DataFolder it returns owns the locked descriptor, and its
 * destructor ends the claim.
 */
#include "engine/store/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "engine/store/AtomicFile.h"

namespace engine {

std::unique_ptr<DataFolder> DataFolder::Open(const std::string& dir, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<DataFolder> {
        if (error) *error = "the data folder " + dir + " cannot be used: " + why;
        return nullptr;
    };
    if (dir.empty()) return fail("no folder was given");
    std::string why;
    if (!AtomicFile::EnsureDirectory(dir, &why)) {
        std::error_code ec;
        auto st = std::filesystem::status(dir, ec);
        if (!ec && st.type() != std::filesystem::file_type::directory)
            return fail("it is not a folder");
        // The reason arrives as "folder: reason", and fail names the folder itself, so the part up
        // to the first ": " is cut.
        return fail(why.substr(why.find(": ") == std::string::npos ? 0 : why.find(": ") + 2));
    }
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return fail(std::string("it cannot be written (") + std::strerror(errno) + ")");
    std::string lockPath = (std::filesystem::path(dir) / kLockName).string();
    // There is no O_TRUNC, since the file may still hold the owner's pid. O_CLOEXEC keeps a
    // program started by exec from inheriting the descriptor and, with it, the lock.
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) return fail(std::string("its lock file cannot be opened (") + std::strerror(errno) + ")");
    // LOCK_NB fails at once with EWOULDBLOCK when the lock is taken, instead of waiting for the
    // owner.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int saved = errno;
        std::string holder;
        if (auto text = AtomicFile::Read(lockPath, 64, nullptr)) holder = text->substr(0, text->find('\n'));
        ::close(fd);
        if (saved == EWOULDBLOCK)
            return fail("another Quillmarch process" + (holder.empty() ? std::string() : " (pid " + holder + ")") +
                        " is using it; close that one first");
        return fail(std::string("it cannot be locked (") + std::strerror(saved) + ")");
    }
    // The process id is for the message of a refused second process; the lock is what counts.
    std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        int saved = errno;
        ::close(fd);
        return fail(std::string("it cannot be written (") + std::strerror(saved) + ")");
    }
    return std::unique_ptr<DataFolder>(new DataFolder(dir, fd));
}

DataFolder::~DataFolder() {
    // Closing the descriptor releases the lock; the lock file itself stays on disk.
    if (lockFd_ >= 0) ::close(lockFd_);
}

}  // namespace engine
