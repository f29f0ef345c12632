#include "app/runner/AutoplayPlanner.h"

#include "game/screens/BaseItemPanel.h"
#include "tools/levels/LevelModel.h"

namespace runner {

AutoplayPlan PlanWithBaseHp(const LevelData& record, int32_t baseHp) {
    levels::LevelModel model = levels::LevelModel::Build(record);
    // Treasure and girl runs start with unlimited HP whatever the record says.
    if (!model.RunMode()) model.baseHp = baseHp;
    levels::LevelSolver solver(model);
    const levels::SolveResult solved = solver.Solve();
    AutoplayPlan plan;
    plan.complete = solved.complete;
    if (solved.winnable) {
        plan.winnable = true;
        plan.expectedHp = solved.bestHp;
        plan.route = solved.route;
    } else {
        plan.route = solver.PlayGreedy().route;
    }
    return plan;
}

AutoplayPlan PlanLevel(const LevelData& record, bool offerAffordable) {
    AutoplayPlan best = PlanWithBaseHp(record, record.details.base);
    const auto& offers = record.details.baseItems();
    // The game makes an offer only from two entries.
    // A treasure or girl run starts at the largest HP: a weapon would wrap it around.
    if (!offerAffordable || offers.size() < 2 || levels::LevelModel::Build(record).RunMode()) return best;
    for (int i = 0; i < 2; ++i) {
        AutoplayPlan with = PlanWithBaseHp(record, BaseItemPanel::HpWith(record.details.base, offers[static_cast<size_t>(i)]));
        with.offer = i;
        const bool better = with.winnable && (!best.winnable || with.expectedHp > best.expectedHp);
        if (better) best = std::move(with);
    }
    return best;
}

}  // namespace runner
