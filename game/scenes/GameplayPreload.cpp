/*
 * Lists the figure names once, then asks the library for one of them per Step.
 */
#include "game/scenes/GameplayPreload.h"

#include "engine/figure/FigureLibrary.h"

GameplayPreload::GameplayPreload() : figures_(engine::FigureLibrary::AvailableNames()) {}

bool GameplayPreload::Step() {
    if (done()) return false;
    engine::FigureLibrary::Get(figures_[next_++]);
    return !done();
}
