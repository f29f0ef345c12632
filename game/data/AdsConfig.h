#pragma once
#include <cstdint>

// Ad pacing, all from the "AdsConfig" document.
struct AdsConfig {
    int32_t level = 0;             // least profile level before any interstitial
    int32_t time = 0;              // least seconds (game clock) between interstitials / after a reward
    int32_t towerCount = 0;        // floors taken between two interstitial requests
    int32_t weaponAdsPercent = 0;  // chance per level start of a video weapon pick-up
    int32_t weaponAdsLevel = 0;    // least level for that offer
    int32_t weaponAdsCount = 0;    // daily cap of such offers
};
