/*
 * Adding the scaler has to rescale its object at once from the current screen size, because the
 * checks run with no tick in between. Screen size, scale rate and walls are statics, so each test
 * sets up the screen before adding the component and puts 480 by 800 back at the end.
 */
#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "play/GameplayController.h"
#include "play/GameplayScaler.h"

using namespace engine;
using Policy = GameplayScaler::ScalePolicy;

TEST(GameplayScaler, ScalesToTheScreenByPolicy) {
    struct Case {
        int w, h;
        Policy policy;
        float scaleX, scaleY, percent;
    };
    // The scales compare with a ratio of 0.6: 1080 / 1920 = 0.5625, and 0.5625 / 0.6 = 0.9375.
    const Case cases[] = {
        {720, 1200, Policy::WIDTH_ONLY, 1, 1, 1},
        {720, 1200, Policy::BOTH_SIDE, 1, 1, 1},
        {1080, 1920, Policy::WIDTH_ONLY, 0.9375f, 1, 0.9375f},
        {1080, 1920, Policy::BOTH_SIDE, 0.9375f, 0.9375f, 0.9375f},
        {1080, 1920, Policy::HEIGHT_ONLY, 1, 1 / 0.6f, 1 / 0.6f},
        {480, 800, Policy::HEIGHT_ONLY, 1, 1 / 0.6f, 1 / 0.6f},
    };
    for (const Case& c : cases) {
        World w;
        Screen::SetSize(c.w, c.h);
        GameplayController::scaleRate = 1;
        auto* o = w.CreateObject("PlayField");
        auto* scaler = o->AddComponent<GameplayScaler>(c.policy);
        EXPECT_NEAR(o->localScale().x, c.scaleX, 1e-4f) << c.w << "x" << c.h;
        EXPECT_NEAR(o->localScale().y, c.scaleY, 1e-4f) << c.w << "x" << c.h;
        EXPECT_NEAR(scaler->percentScale, c.percent, 1e-4f);
        if (c.policy == Policy::BOTH_SIDE) {
            EXPECT_NEAR(GameplayController::scaleRate, c.percent, 1e-4f);
        }
        if (c.w == 1080) {
            EXPECT_FLOAT_EQ(scaler->baseRatio, 1152.f);
        }
    }
    Screen::SetSize(480, 800);
}

TEST(GameplayScaler, SetsTheWallsFromTheCameraWidth) {
    World w;
    Screen::SetSize(720, 1280);
    w.CreateObject("Main Camera")->AddComponent<Camera>()->orthographicSize = 5;
    w.CreateObject("PlayField")->AddComponent<GameplayScaler>();
    // The camera's half width is 5 x 720 / 1280 = 2.8125, and each wall stands 0.1 inside it.
    EXPECT_NEAR(GameplayController::LeftWall, -2.7125f, 1e-4f);
    EXPECT_NEAR(GameplayController::RightWall, 2.7125f, 1e-4f);
    Screen::SetSize(480, 800);
}
