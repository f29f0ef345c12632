#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/figure/FigureData.h"
#include "engine/figure/Skeleton.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {

// Equal bit for bit (so 0 and -0 differ), any two NaN alike: their sign and payload depend on
// how the arithmetic was ordered.
bool SameBits(const Affine& a, const Affine& b) {
    const float x[] = {a.a, a.b, a.c, a.d, a.tx, a.ty}, y[] = {b.a, b.b, b.c, b.d, b.tx, b.ty};
    for (int i = 0; i < 6; ++i)
        if (!(std::isnan(x[i]) && std::isnan(y[i])) && std::memcmp(&x[i], &y[i], sizeof(float)) != 0) return false;
    return true;
}

// Turns that a kept cosine and sine could get wrong: back to a turn seen before, the same turn
// twice, the sign of zero, a turn that is not a number and the turn after it.
const float kTurns[] = {0, 90, 90, 30, 0, -0.0f, 0, std::numeric_limits<float>::quiet_NaN(), 45, 45.0001f, -720};

}  // namespace

// Objects and bones keep their rotation's cosine and sine between frames; what they give must
// be, bit for bit, the matrix of their values now.
TEST(KeptTurns, MatricesFollowEveryTurn) {
    Engine engine{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    GameObject* go = GameObject::Create("turning");
    go->SetLocalPosition({3, -2});
    go->SetLocalScale(Vec2{2, 0.5f});
    auto data = FigureData::Parse(R"({"bones": [{"name":"root"}, {"name":"arm","parent":"root","x":4}], "slots": []})");
    ASSERT_TRUE(data);
    Skeleton sk(data.get());
    Bone& arm = sk.bones()[1];
    for (float deg : kTurns) {
        SCOPED_TRACE(deg);
        go->SetLocalRotation(deg);
        EXPECT_TRUE(SameBits(go->LocalMatrix(), Affine::TRS({3, -2}, go->localRotation(), {2, 0.5f})));
        arm.rotation = deg;
        sk.UpdateWorldTransform();
        EXPECT_TRUE(SameBits(arm.world, sk.bones()[0].world * Affine::TRS({4, 0}, deg, {1, 1})));
        // A copy carries its turn along, and turns on its own.
        GameObject* copy = GameObject::Instantiate(go);
        EXPECT_TRUE(SameBits(copy->LocalMatrix(), go->LocalMatrix()));
        copy->SetLocalRotation(deg + 10);
        EXPECT_TRUE(SameBits(copy->LocalMatrix(), Affine::TRS({3, -2}, copy->localRotation(), {2, 0.5f})));
        GameObject::Destroy(copy);
    }
}
