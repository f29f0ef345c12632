#pragma once
#include <memory>
#include <string>

namespace engine {

// The folder of one player's files (the store, analytics, the notification schedule, the kept
// configuration), owned by one game process at a time. Open makes the folder when needed, checks
// that it can be written, and takes an advisory lock on its kLockName file, held until the
// object is destroyed; the kernel drops it when the process ends in any way, a crash included.
// A second process on the same folder is refused and told which process has it, so that it
// stops before writing anything: two writers of one store lose each other's progress.
class DataFolder {
public:
    static constexpr const char* kLockName = "quillmarch.lock";

    // The folder, owned; or null, with error saying which folder cannot be used and why (it
    // cannot be made, it is not a folder, it cannot be written, another process owns it).
    // Never throws.
    static std::unique_ptr<DataFolder> Open(const std::string& dir, std::string* error);
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    const std::string& dir() const { return dir_; }

private:
    DataFolder(std::string dir, int lockFd) : dir_(std::move(dir)), lockFd_(lockFd) {}
    std::string dir_;
    int lockFd_;
};

}  // namespace engine
