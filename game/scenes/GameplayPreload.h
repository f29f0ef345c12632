#pragma once
#include <cstddef>
#include <string>
#include <vector>

// What the gameplay scene reads when it is built and does not change from level to level (the
// figures' data), read a piece a frame while the splash shows, so that the frame that builds the
// scene does not parse every figure at once. Whatever is left when the scene comes is read
// there, as before: the same data either way.
class GameplayPreload {
public:
    GameplayPreload();
    // Reads the next piece; false once nothing is left.
    bool Step();
    bool done() const { return next_ >= figures_.size(); }

private:
    std::vector<std::string> figures_;
    size_t next_ = 0;
};
