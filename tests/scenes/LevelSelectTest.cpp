// The level map: where it opens, the marker's glide after a win, the play dialog and its offers,
// dragging with inertia inside the camera's bounds, the last level, the back key, and a map at
// rest that draws nothing new.
#include <gtest/gtest.h>

#include <cmath>

#include "economy/CoinManager.h"
#include "engine/Render.h"
#include "persistence/Keys.h"
#include "persistence/PlayerPrefs.h"
#include "scenes/BranchPairSetup.h"
#include "scenes/LevelSelectController.h"
#include "scenes/SelectLevel.h"
#include "tests/scenes/SceneFixture.h"

using C = LevelSelectController;
using engine::Vector2;
using engine::Vector3;

class LevelSelectTest : public SceneTest {
  protected:
    // Opens the map and waits until its sections are built and its fade has started.
    C* OpenMap() {
        BranchPairSetup::ResetAllValue();  // as the home and game scenes do before they open it
        Open("LevelSelect");
        EXPECT_TRUE(TickUntil([] { return C::FinishedSetup && !C::needPlayFadeIn; }, 120));
        return C::instance;
    }
    void Unlock(int upTo) {
        for (int level = 2; level <= upTo; ++level)
            Utilities::PlayerPrefs::SetBool(Keys::LevelUnlocked(level), true);
    }
    // Drags by `pixels` upwards (negative: downwards) over `steps` ticks, then releases.
    void Drag(float pixels, int steps = 10) {
        const Vector2 start{240, 300};
        Press(start);
        for (int i = 1; i <= steps; ++i)
            Move({start.x, start.y + pixels * static_cast<float>(i) / static_cast<float>(steps)});
        Release({start.x, start.y + pixels});
    }
    float CameraY() { return engine::Camera::main()->gameObject()->position().y; }
};

TEST_F(LevelSelectTest, AFreshInstallationOpensAtLevelOneWithTheMarkerOnIt) {
    C* map = OpenMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(C::CurrentID, 1);
    const Vector3 button = map->mapLoader->ButtonPosition(1);
    EXPECT_NEAR(map->SquirrelIcon->position().y, button.y + C::ICON_OFFSET.y, 1e-4);
    EXPECT_FLOAT_EQ(CameraY(), std::clamp(button.y + 1.f, map->minCam, map->maxCam));
    EXPECT_EQ(map->StarCounterDisplay->text, "0/900");
    // The scan over the levels stored every unlock key's default.
    Utilities::PlayerPrefs::Flush();
    const std::string saved = Utilities::PlayerPrefs::Serialize();
    EXPECT_NE(saved.find(Keys::LevelUnlocked(300) + " "), std::string::npos);
}

TEST_F(LevelSelectTest, TheStarCounterAddsEveryLevelsStoredStars) {
    Utilities::PlayerPrefs::SetInt(Keys::LevelStar(1), 3);
    Utilities::PlayerPrefs::SetInt(Keys::LevelStar(2), 2);
    Utilities::PlayerPrefs::SetInt(Keys::LevelStar(300), 1);
    C* map = OpenMap();
    EXPECT_EQ(map->StarCounterDisplay->text, "6/900");
    auto* second = map->mapLoader->GetButton(2);
    EXPECT_EQ(second->StarContainer->spriteName(), "map_stars_2");
    EXPECT_EQ(second->Lantern->spriteName(), "map_lantern_2");
}

TEST_F(LevelSelectTest, AfterAWinTheMarkerGlidesToTheNewLevelBeforeTheDialogOpens) {
    Unlock(2);
    C::LastVisit = 1;
    C::NewUnlockedLevel = 2;
    C::needUpdateMoveSquirrelIcon = true;
    C::ShowPlayDialog(2);  // the win menu's "Next"
    Open("LevelSelect");
    C* map = C::instance;
    const Vector3 from = map->mapLoader->ButtonPosition(1) + C::ICON_OFFSET;
    const Vector3 to = map->mapLoader->ButtonPosition(2) + C::ICON_OFFSET;
    Tick();
    EXPECT_LT(Vector3::Distance(map->SquirrelIcon->position(), from), 0.2f);
    // 1.1 s of glide: the dialog waits for the marker to land.
    for (int t = 0; t < 64; ++t) {
        Tick();
        ASSERT_FALSE(map->DialogShown()) << "tick " << t;
    }
    ASSERT_TRUE(TickUntil([&] { return map->DialogShown(); }, 20));
    EXPECT_LT(Vector3::Distance(map->SquirrelIcon->position(), to), 1e-3f);
    EXPECT_EQ(map->LevelText->text, "Level 2");
    EXPECT_EQ(C::NewUnlockedLevel, -1);
    EXPECT_EQ(C::CurrentID, 2);
}

TEST_F(LevelSelectTest, TheDialogShowsTheStarsAndTwoDifferentOffersEachTimeItOpens) {
    Utilities::PlayerPrefs::SetInt(Keys::LevelStar(1), 2);
    C* map = OpenMap();
    for (int round = 0; round < 12; ++round) {
        SelectLevel* button = map->mapLoader->GetButton(1);
        TapWorld(button->gameObject()->position());
        ASSERT_TRUE(TickUntil([&] { return map->DialogShown(); }, 40)) << round;
        EXPECT_TRUE(map->HighestStars[1]->activeSelf());
        EXPECT_FALSE(map->HighestStars[2]->activeSelf());
        EXPECT_NE(map->Item1.item, map->Item2.item);
        EXPECT_EQ(map->Item1.price->text,
                  std::to_string(CoinManager::BOOSTER_PRICE[static_cast<size_t>(map->Item1.item)]));
        Back();
        ASSERT_TRUE(TickUntil([&] { return !map->DialogShown(); }, 40));
    }
    EXPECT_EQ(Utilities::PlayerPrefs::GetInt(Keys::Name(Keys::LAST_VISITED_LEVEL), 0), 1);
}

TEST_F(LevelSelectTest, OnlyALongDragLeavesInertia) {
    struct Case {
        float pixels;  // 80 pixels move the camera by one unit
        float velocity;
    };
    for (const Case& c : {Case{-79, 0}, Case{-81, 0.2f}, Case{79, 0}, Case{81, -0.2f}}) {
        SCOPED_TRACE(c.pixels);
        Utilities::PlayerPrefs::DeleteAll();
        Unlock(60);  // the map opens mid-way, far from both ends
        C* map = OpenMap();
        const float before = CameraY();
        Drag(c.pixels);
        // The tick of the release already decays the speed and moves the camera by it.
        EXPECT_NEAR(CameraY() - before, -c.pixels / 80.f + c.velocity * C::SWIPE_DECAY, 1e-3f);
        if (c.velocity == 0) {
            EXPECT_EQ(map->velocity, 0.f);
            continue;
        }
        EXPECT_NEAR(map->velocity, c.velocity * C::SWIPE_DECAY, 1e-6f);
        // A rebuild of the sections holds the map still; then the speed decays tick by tick.
        ASSERT_TRUE(TickUntil([] { return C::FinishedSetup; }, 60));
        const float speed = map->velocity, after = CameraY();
        Tick();
        EXPECT_NEAR(map->velocity, speed * C::SWIPE_DECAY, 1e-6f);
        EXPECT_NEAR(CameraY() - after, speed * C::SWIPE_DECAY, 1e-4f);
    }
}

TEST_F(LevelSelectTest, TheCameraNeverLeavesItsBounds) {
    for (float pixels : {-30000.f, 30000.f}) {
        SCOPED_TRACE(pixels);
        Utilities::PlayerPrefs::DeleteAll();
        Unlock(pixels > 0 ? 1 : 300);
        C* map = OpenMap();
        const Vector2 start{240, 400};
        Press(start);
        for (int i = 1; i <= 30; ++i) {
            Move({start.x, start.y + pixels * static_cast<float>(i) / 30.f});
            ASSERT_GE(CameraY(), map->minCam);
            ASSERT_LE(CameraY(), map->maxCam);
        }
        Release({start.x, start.y + pixels});
        for (int i = 0; i < 200; ++i) {
            Tick();
            ASSERT_GE(CameraY(), map->minCam);
            ASSERT_LE(CameraY(), map->maxCam);
        }
    }
}

TEST_F(LevelSelectTest, LevelThreeHundredIsTheLastOnTheMapAndInTheDialog) {
    Unlock(300);
    C* map = OpenMap();
    EXPECT_EQ(C::CurrentID, 300);
    EXPECT_NEAR(CameraY(), map->maxCam, 1e-3f) << "the marker sits above level 300, at the top";
    auto* last = map->mapLoader->SectionObject(42)->Find("Buttons");
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(last->GetChild(i)->activeSelf(), 294 + 1 + i <= 300) << "level " << 295 + i;
    C::ShowPlayDialog(301);
    Tick();
    EXPECT_EQ(C::QueuedLevel, 300);
    ASSERT_TRUE(map->DialogShown());
    EXPECT_EQ(map->LevelText->text, "Level 300");
}

TEST_F(LevelSelectTest, ADragThatEndsOnAButtonChoosesNothing) {
    C* map = OpenMap();
    const Vector3 at =
        engine::Camera::main()->WorldToScreenPoint(map->mapLoader->ButtonPosition(1));
    Press(at.xy());
    for (int i = 1; i <= 6; ++i) Move({at.x, at.y - 5.f * static_cast<float>(i)});
    Release({at.x, at.y - 30});
    Ticks(30);
    EXPECT_FALSE(C::needShowPlayDialog);
    EXPECT_FALSE(map->DialogShown());
}

TEST_F(LevelSelectTest, TheBackKeyAndTheBackButtonGoHome) {
    OpenMap();
    Back();
    Tick();
    EXPECT_EQ(world.activeSceneName(), "HomeScene");

    C* map = OpenMap();
    TapOverlay(map->BackButton->position());
    EXPECT_EQ(world.activeSceneName(), "LevelSelect") << "after its button effect";
    Ticks(20);
    EXPECT_EQ(world.activeSceneName(), "HomeScene");
}

TEST_F(LevelSelectTest, ScrollingRebuildsTheSectionsUnderTheCloudsAndAMapAtRestDrawsNothingNew) {
    Unlock(150);
    C* map = OpenMap();
    Ticks(60);  // the fade-in ends
    engine::DrawList first, second;
    world.BuildDrawList(first);
    Ticks(30);
    world.BuildDrawList(second);
    EXPECT_TRUE(first == second) << "nothing moves on a map at rest";

    const int before = BranchPairSetup::LoadCounter;
    Drag(-900, 20);  // more than a section up
    EXPECT_GT(BranchPairSetup::LoadCounter, before);
    EXPECT_TRUE(map->mapLoader->CloudWaitLoading->activeSelf());
    ASSERT_TRUE(TickUntil([&] { return !map->mapLoader->CloudWaitLoading->activeSelf(); }, 120));
    // Every button of the window shows its own level.
    const int section = map->mapLoader->CurrentSection();
    for (int s = map->mapLoader->minMap; s <= map->mapLoader->maxMap; ++s) {
        auto* buttons = map->mapLoader->SectionObject(s)->Find("Buttons");
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(buttons->GetChild(i)->GetComponent<SelectLevel>()->ID, 7 * s + 1 + i);
    }
    EXPECT_GE(section, map->mapLoader->minMap);
    EXPECT_LE(section, map->mapLoader->maxMap);
}
