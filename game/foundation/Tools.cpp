#include "game/foundation/Tools.h"

#include <cmath>

#include "engine/figure/Figure.h"
#include "engine/figure/UIFigure.h"

namespace Corvane::Tools {

namespace {
template <class F>
void Play(F* figure, const std::string& anim, bool loop, bool resetBone, bool clearTrack) {
    if (!figure) return;
    if (resetBone) figure->skeleton().SetToSetupPose();
    if (clearTrack) figure->state().ClearTracks();
    figure->state().SetAnimation(0, anim, loop);
}
}  // namespace

void Tools::SetAnim(engine::Figure* figure, const std::string& anim, bool loop, bool resetBone, bool clearTrack) {
    Play(figure, anim, loop, resetBone, clearTrack);
}
void Tools::SetAnim(engine::UIFigure* figure, const std::string& anim, bool loop, bool resetBone, bool clearTrack) {
    Play(figure, anim, loop, resetBone, clearTrack);
}

int Tools::GetRandomByRate(const std::vector<int>& rate) {
    std::vector<long long> totals;
    long long total = 0;
    for (int r : rate) {
        total += r;
        totals.push_back(total);
    }
    int r = total > 0 ? engine::Random::Range(0, static_cast<int>(total)) : 0;
    for (size_t i = 0; i < totals.size(); ++i)
        if (totals[i] >= r) return static_cast<int>(i);
    return -1;
}

double Tools::ConvertToUnixTime(engine::DateTime time) { return static_cast<double>(time.milliseconds()) / 1000.0; }
engine::DateTime Tools::ConvertFromUnixTime(double timeStamp) {
    return engine::DateTime(static_cast<int64_t>(std::llround(timeStamp * 1000.0)));
}

}  // namespace Corvane::Tools
