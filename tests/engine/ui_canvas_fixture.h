/*
 * Gives each interface test a fresh engine, canvas and recorder. SetUp fixes the screen size
 * before the canvas is built; Draw then records one frame at a time.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/render/Screen.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui_fake_renderer.h"

// An engine with one screen-space canvas on a 1080 x 1920 screen, drawn into a recording renderer.
class UiCanvasFixture : public ::testing::Test {
protected:
    // Declared first, so it is constructed before the other members and destroyed after them.
    engine::Engine engine{engine::EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    engine::ui::Builder b;
    UiFakeRenderer r;
    engine::GameObject* root = nullptr;
    engine::Canvas* canvas = nullptr;

    void SetUp() override {
        engine::Screen::SetSize({1080, 1920});
        root = b.Canvas("Canvas");
        canvas = root->GetComponent<engine::Canvas>();
    }
    // Drops the previous recording, so pointers into it end here.
    void Draw() {
        r.Clear();
        canvas->DrawOverlay(r);
    }
};
