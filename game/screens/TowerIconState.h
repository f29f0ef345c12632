#pragma once

// A tower of the icon row: behind the hero, under him, or still ahead. Indexes the sprite arrays.
enum class TowerIconState { Passed = 0, Standing = 1, Waiting = 2 };
