// The engine's services as one object: a fresh one forgets everything the last one was given,
// and it is never swapped under a living world.
#include <gtest/gtest.h>

#include "engine/Animation.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Services.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/World.h"

using namespace engine;

namespace {
// Gives the services values that differ from their defaults, such as volume 0.25 against 1 and
// seed 99 against 1. Anything that survives a reset then shows up in the checks.
void FillEveryService() {
    Application::SetAssetsPath("elsewhere");
    Application::Quit();
    AnimationClips::Register({"spin", 1.f, false, {}});
    Templates::Register(
        "thing", [](World& w, SceneObject* parent) { return w.CreateObject("thing", parent); });
    AudioClips::Register({"pop", 44100, {0.f}});
    AudioListener::SetVolume(0.25f);
    Screen::SetSize(100, 200);
    Random::InitState(99);
    Log::SetQuiet(true);
}
}  // namespace

TEST(Services, AFreshSetForgetsWhatTheLastOneWasGiven) {
    FillEveryService();
    // No World exists at this point, which Reset needs: with one alive it refuses and only logs.
    Services::Reset();
    EXPECT_EQ(Application::AssetsPath(), "assets");
    EXPECT_FALSE(Application::QuitRequested());
    EXPECT_FALSE(AnimationClips::Exists("spin"));
    EXPECT_FALSE(Templates::Exists("thing"));
    EXPECT_EQ(AudioClips::Count(), 0);
    EXPECT_EQ(AudioListener::volume(), 1.f);
    EXPECT_TRUE(AudioMixer::Take().empty());
    EXPECT_EQ(Screen::width(), 480);
    EXPECT_EQ(Screen::height(), 800);
    EXPECT_EQ(Random::Seed(), 1u);
    EXPECT_FALSE(Services::Current().quietLog);
    // FirstTime answers true once for a key and false afterwards. A fresh set has no memory of
    // earlier keys.
    EXPECT_TRUE(Services::Current().FirstTime("art"));
    EXPECT_FALSE(Services::Current().FirstTime("art"));
}

TEST(Services, AreNotReplacedWhileAWorldIsAlive) {
    AnimationClips::Register({"spin", 1.f, false, {}});
    World world;
    // Has to exist before Reset is called in order to catch the refusal.
    LogCapture log;
    Services::Reset();
    EXPECT_TRUE(log.Contains("not reset while a World is alive"));
    // The refusal leaves everything in place, so the clip registered before the World is still
    // there.
    EXPECT_TRUE(AnimationClips::Exists("spin"));
}

TEST(Services, EachWorldCountsItsOwnTicks) {
    World outer;
    outer.Tick({});
    outer.Tick({});
    {
        // While the inner World lives, the static Time calls report its count. When it ends they
        // return to the outer World's count, which is still 2.
        World inner;
        EXPECT_EQ(Time::frameCount(), 0);
        inner.Tick({});
        EXPECT_EQ(Time::frameCount(), 1);
    }
    EXPECT_EQ(Time::frameCount(), 2);
}
