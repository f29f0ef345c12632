/*
 * Works out how much gold the main levels pay and when that gold buys each gold-priced item, and
 * writes the result as Markdown. Section builds two running totals over the levels, one for the
 * plain claim and one raised by the arrow's average multiplier. The gold items are sorted by
 * price, and both totals are run against that one price list to find the level of each purchase.
 * The tables and closing summary are filled from these lists, which share their indexes.
 */
#include "tools/levels/LevelEconomy.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "tools/levels/LevelModel.h"

namespace levels {

namespace {
// The bounds are exclusive and the same on both sides of the centre: 44.9 gives 5, 45 gives 4 and
// -285 gives 2.
int Multiplier(double x) {
    const double d = std::abs(x);
    if (d < 45) return 5;
    if (d < 150) return 4;
    if (d < 285) return 3;
    return 2;
}

// Slow at both ends and fastest in the middle: 0.25 maps to 0.125, 0.5 to 0.5 and 0.75 to 0.875.
double InOutQuad(double t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; }

// When each gold item is first bought by a player whose balance after level k is gold[k]
// (k = 0 for before level 1), buying cheapest first; 0 when never.
std::vector<int> PurchaseLevels(const std::vector<int>& prices, const std::vector<long>& gold) {
    // Prices must rise, because an item that cannot be paid yet holds back those after it. With
    // prices 100 and 150 and totals 0, 100, 200, 300 the purchases fall at levels 1 and 3: at
    // level 2 only 100 is left after the first one.
    std::vector<int> at(prices.size(), 0);
    long spent = 0;
    size_t next = 0;
    for (size_t k = 0; k < gold.size() && next < prices.size(); ++k)
        while (next < prices.size() && gold[k] - spent >= prices[next]) {
            spent += prices[next];
            at[next++] = static_cast<int>(k);
        }
    return at;
}

std::string ItemName(const ItemData& item) {
    if (item.ItemType() == ::ItemType::Skin) return fmt::format("skin {}", item.Index());
    const char* kind = item.WeaponType() == ::WeaponType::Gun   ? "gun"
                       : item.WeaponType() == ::WeaponType::Axe ? "axe"
                                                                : "weapon";
    return fmt::format("{} {}", kind, item.Index());
}
}  // namespace

double LevelEconomy::AverageMultiplier() {
    constexpr int kSamples = 20000;  // over one full swing: out and back are mirror images
    long sum = 0;
    for (int i = 0; i < kSamples; ++i) {
        // Samples the middle of equal slices of time, not of distance. The arrow lingers near the
        // ends, so x2 covers about 61 % of the time and the average comes to about 2.63.
        const double t = (i + 0.5) / kSamples;
        sum += Multiplier(-450 + 900 * InOutQuad(t));
    }
    return static_cast<double>(sum) / kSamples;
}

int LevelEconomy::LevelGold(const LevelData& level) {
    int gold = 100;
    // The whole-number division comes first on purpose: 24 taps smash 2 towers, so a boss level
    // pays 100 + 50 * 2 = 200, and the 4 taps left over add nothing.
    if (level.target == LevelTarget::DefeatGiantBoss) gold += 50 * (kDuelTaps / 10);
    return gold;
}

std::string LevelEconomy::Section(const LevelDocument& main, const LevelDocument& challenges,
                                  const std::vector<ItemData>& items,
                                  const std::vector<LuckyWheelReward>& wheel) {
    const double mult = AverageMultiplier();
    // The leading 0 is the balance before level 1, so index k holds the total after k levels.
    std::vector<long> plain = {0}, video = {0};
    for (const LevelData& l : main.levels) {
        plain.push_back(plain.back() + LevelGold(l));
        // Rounded level by level, so the total is a sum of whole payments: about 263 for a normal
        // level and 526 for a boss level.
        video.push_back(video.back() + std::lround(LevelGold(l) * mult));
    }
    // A document shorter than the level asked for gives its last total. The leading 0 keeps the
    // list from being empty.
    auto at = [](const std::vector<long>& g, size_t level) { return g[std::min(level, g.size() - 1)]; };
    long challengeGold = 0;
    for (const LevelData& c : challenges.levels) challengeGold += c.reward;

    std::string out = "## Gold and prices\n\n";
    out += fmt::format(
        "A won level pays 100 gold, a boss level {} more ({} duel taps at punch level 0 smash {} "
        "towers, 50 each). The win screen's arrow, stopped at a random moment, multiplies by {:.2f} "
        "on average (with a video); the plain claim pays the sum as it is.\n\n",
        50 * (kDuelTaps / 10), kDuelTaps, kDuelTaps / 10, mult);
    out += "| gold earned | by level 10 | by level 50 | by level 100 | by level 150 |\n|---|---|---|---|---|\n";
    out += fmt::format("| plain claim | {} | {} | {} | {} |\n", at(plain, 10), at(plain, 50), at(plain, 100), at(plain, 150));
    out += fmt::format("| with the video (x{:.2f}) | {} | {} | {} | {} |\n\n", mult, at(video, 10), at(video, 50),
                       at(video, 100), at(video, 150));
    long rateSum = 0, coinSum = 0;
    for (const auto& w : wheel) {
        // Item slots count in the total rate too, so the result is an average over all spins: a
        // coin slot of 100 at rate 30 beside an item slot at rate 70 gives 30. Negative rates
        // count as 0.
        rateSum += std::max(0, w.rate);
        int32_t v = 0;
        if (w.type == LuckyWheelRewardType::Coin &&
            std::from_chars(w.value.data(), w.value.data() + w.value.size(), v).ec == std::errc())
            coinSum += static_cast<long>(std::max(0, w.rate)) * v;
    }
    out += fmt::format(
        "The {} challenges pay {} gold together. A lucky-wheel spin (free every 30 minutes) pays "
        "{} gold on average in coins, besides its item slots.\n\n",
        challenges.levels.size(), challengeGold, rateSum ? coinSum / rateSum : 0);

    std::vector<ItemData> gold;
    for (const auto& i : items)
        if (i.costType == CostType::Gold) gold.push_back(i);
    // Stable, so items of equal price keep their order from the item list and the table does not
    // shift between runs.
    std::stable_sort(gold.begin(), gold.end(), [](const ItemData& a, const ItemData& b) { return a.value < b.value; });
    std::vector<int> prices;
    for (const auto& i : gold) prices.push_back(i.value);
    const auto plainAt = PurchaseLevels(prices, plain), videoAt = PurchaseLevels(prices, video);
    out += "Each player buys the gold items cheapest first, as soon as the balance allows (video items are "
           "not counted):\n\n";
    out += "| item | id | price | bought after level (plain claim) | bought after level (video) |\n|---|---|---|---|---|\n";
    // PurchaseLevels leaves 0 for an item that was not bought. The 150 is fixed wording and fits a
    // main list of that length.
    auto when = [](int l) { return l > 0 ? std::to_string(l) : std::string("not by level 150"); };
    for (size_t i = 0; i < gold.size(); ++i)
        out += fmt::format("| {} | {} | {} | {} | {} |\n", ItemName(gold[i]), gold[i].itemId, gold[i].value,
                           when(plainAt[i]), when(videoAt[i]));
    auto gaps = [](const std::vector<int>& a) {
        int last = 0, widest = 0, bought = 0;
        for (int l : a) {
            // Purchases go in order, so the first item not bought ends the count. Levels 3, 3, 8,
            // 0 give 3 bought and a widest gap of 5; the wait before the first purchase counts as
            // a gap as well.
            if (l <= 0) break;
            widest = std::max(widest, l - last);
            last = l;
            ++bought;
        }
        return std::pair<int, int>(bought, widest);
    };
    const auto [pb, pw] = gaps(plainAt);
    const auto [vb, vw] = gaps(videoAt);
    out += fmt::format(
        "\nBy level 150 the plain player has bought {} of the {} gold items (at most {} levels between "
        "two purchases), the video player {} (at most {} levels apart).\n",
        pb, gold.size(), pw, vb, vw);
    return out;
}

}  // namespace levels
