#pragma once
#include "game/screens/UIController.h"

// Whether the game has reached the main menu the player can tap: where start-up ends.
inline bool MainMenuShown() {
    if (!UIController::HasInstance()) return false;
    auto* ui = UIController::Instance();
    return ui->mainMenu && ui->mainMenu->activeInHierarchy();
}
