// The game's statics are put back in one place: when the last world ends, and with fresh engine
// services the art registers its templates again.
#include <gtest/gtest.h>

#include "art/PlayTemplates.h"
#include "audio/AudioClipManager.h"
#include "data/GlobalData.h"
#include "engine/Services.h"
#include "engine/Templates.h"
#include "engine/World.h"
#include "features/Bubble.h"
#include "persistence/Cryptor.h"
#include "play/GameplayController.h"
#include "scenes/LevelSelectController.h"

TEST(GameStatics, TheLastWorldToEndPutsThemBackAndAnInnerOneLeavesThem) {
    using Cryptor = Vorta::Cryptor::SimpleEncryptDecrypt;
    {
        // Each static gets a value that differs from its default, otherwise the checks after the
        // block could not tell a reset from an untouched value.
        engine::World outer;
        GlobalData::Level = 7;
        GlobalData::lstTutorial.push_back({});
        GameplayController::DROP_DELAY_TIME = 0.5f;
        GameplayController::LeftWall = -9.f;
        Bubble::BUBBLE_RADIUS = 0.6f;
        LevelSelectController::NewUnlockedLevel = 8;
        AudioClipManager::isSound = false;
        Cryptor::tempTextBegin = "x";
        { engine::World inner; }
        // The inner world has ended here while the outer one still lives. A reset on every world's
        // end would already show 50 and 0.43.
        EXPECT_EQ(GlobalData::Level, 7);
        EXPECT_EQ(Bubble::BUBBLE_RADIUS, 0.6f);
    }
    // The outer world was the last one, so its end restored the defaults: Level goes from 7 back
    // to 50, LeftWall from -9 to -2.15.
    EXPECT_EQ(GlobalData::Level, 50);
    EXPECT_TRUE(GlobalData::lstTutorial.empty());
    EXPECT_EQ(GameplayController::DROP_DELAY_TIME, 0.f);
    EXPECT_EQ(GameplayController::LeftWall, -2.15f);
    EXPECT_EQ(Bubble::BUBBLE_RADIUS, 0.43f);
    EXPECT_EQ(LevelSelectController::NewUnlockedLevel, -1);
    EXPECT_TRUE(AudioClipManager::isSound);
    EXPECT_EQ(Cryptor::tempTextBegin, "hjWyr");
}

TEST(GameStatics, FreshServicesGetTheArtRegisteredAgain) {
    PlayTemplates::Register();
    ASSERT_TRUE(engine::Templates::Exists("StarBurst"));
    engine::Services::Reset();
    EXPECT_FALSE(engine::Templates::Exists("StarBurst"));
    // The second call must notice that the registry is new. A flag kept from the first call across
    // the reset would leave "StarBurst" missing.
    PlayTemplates::Register();
    EXPECT_TRUE(engine::Templates::Exists("StarBurst"));
}
