#include <cstdio>

// The game's entry point grows with the game; for now it says what exists.
int main() {
    std::puts("Quillmarch: the engine core is built; the playable game is not assembled yet.");
    return 0;
}
