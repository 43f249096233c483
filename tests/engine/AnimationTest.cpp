/*
 * Plays small clips on hand-built object trees and checks what their tracks leave behind after a
 * counted number of ticks. A clip is registered under a name first, then an Animator plays it by
 * that name or by a state mapped to it. A track finds its target by child name, with an empty name
 * for the animator's own object. Time passes only through World::Tick, sixty to the second, so the
 * expected values follow from the tick count.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/Sequence.h"
#include "engine/World.h"

using namespace engine;

TEST(Animation, ClipPlayedByNameChangesItsTracksOverItsDuration) {
    AnimationClips::Register(
        {"test_pop",
         0.5f,
         false,
         {{"", TrackProperty::Scale, {{0, 1, 1}, {0.5f, 2, 2, Ease::Linear}}, {}},
          {"Face", TrackProperty::Offset, {{0, 0, 0}, {0.5f, 0, 1, Ease::Linear}}, {}},
          {"Face", TrackProperty::Alpha, {{0, 1}, {0.5f, 0, 0, Ease::Linear}}, {}}}});
    World w;
    auto* o = w.CreateObject("bubble");
    auto* face = w.CreateObject("Face", o);
    // A resting place other than zero shows that an Offset track adds to it: 0.1 + 0.5 = 0.6
    // halfway, and 0.1 + 1 = 1.1 at the end.
    face->SetLocalPosition({0, 0.1f, 0});
    auto* renderer = face->AddComponent<SpriteRenderer>();
    auto* animator = o->AddComponent<Animator>();
    animator->Play("test_pop");
    EXPECT_TRUE(animator->IsPlaying("test_pop"));

    for (int i = 0; i < 15; ++i) w.Tick({});  // a quarter second: halfway
    EXPECT_NEAR(o->localScale().x, 1.5f, 1e-3f);
    EXPECT_NEAR(face->localPosition().y, 0.6f, 1e-3f);
    EXPECT_NEAR(renderer->color.a, 0.5f, 1e-3f);

    // With the 15 ticks before, this makes 35, past the 30 that half a second takes.
    for (int i = 0; i < 20; ++i) w.Tick({});
    EXPECT_FALSE(animator->IsPlaying());
    EXPECT_NEAR(o->localScale().x, 2.f, 1e-4f) << "a finished clip holds its last key";
    EXPECT_NEAR(face->localPosition().y, 1.1f, 1e-4f);
}

// The renderer arrives after the key at time 0 has gone by. The track must therefore apply the
// sprite that is current on a later tick, not only act when a key is crossed.
TEST(Animation, ASpriteTrackDressesARendererAddedWhileItPlays) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path art = fs::temp_directory_path() / ("lr_blink_art_" + std::to_string(::getpid()));
    fs::create_directories(art);
    for (const char* name : {"test_eye_open", "test_eye_shut"})
        std::ofstream(art / (std::string(name) + ".svg")) << "<svg width=\"10\" height=\"10\"/>";
    Sprites::LoadFolder(art.string());
    // The files can go before the clip plays, since the checks below compare sprite names and draw
    // nothing.
    fs::remove_all(art);
    // A sprite key's value is an index into the list of names at the end of the track: 0 is the
    // open eye, 1 the shut one. Step switches at 0.5 s with nothing in between.
    AnimationClips::Register({"test_blink",
                              1.f,
                              false,
                              {{"Eye",
                                TrackProperty::Sprite,
                                {{0, 0}, {0.5f, 1, 0, Ease::Step}},
                                {"test_eye_open", "test_eye_shut"}}}});
    World w;
    auto* o = w.CreateObject("kid");
    auto* eye = w.CreateObject("Eye", o);
    auto* animator = o->AddComponent<Animator>();
    animator->Play("test_blink");
    w.Tick({});
    auto* look = eye->AddComponent<SpriteRenderer>();
    w.Tick({});
    EXPECT_EQ(look->spriteName(), "test_eye_open");
    for (int i = 0; i < 30; ++i) w.Tick({});
    EXPECT_EQ(look->spriteName(), "test_eye_shut");
}

// Code that waits for a clip's length relies on finding it finished, so the clip has to end on
// exactly the tick that Wait::TicksFor counts for the same length, neither before nor after.
TEST(Animation, AClipEndsOnTheTickItsWaitWould) {
    for (float length : {0.5f, 1.f, 1.5f, 2.f}) {
        SCOPED_TRACE(length);
        const std::string name = "test_len_" + std::to_string(length);
        AnimationClips::Register(
            {name, length, false, {{"", TrackProperty::Scale, {{0, 1, 1}, {length, 2, 2}}, {}}}});
        World w;
        auto* animator = w.CreateObject("o")->AddComponent<Animator>();
        animator->Play(name);
        const int64_t ticks = Wait::TicksFor(length);
        for (int64_t i = 0; i < ticks - 1; ++i) w.Tick({});
        EXPECT_TRUE(animator->IsPlaying()) << "one tick before its end";
        w.Tick({});
        EXPECT_FALSE(animator->IsPlaying());
    }
}

TEST(Animation, StatesMapToClipsAndUnknownNamesAreLoggedOnce) {
    AnimationClips::Register(
        {"test_idle",
         1.f,
         true,
         {{"", TrackProperty::Rotation, {{0, 0}, {1, 90, 0, Ease::Linear}}, {}}}});
    World w;
    auto* o = w.CreateObject("cat");
    auto* animator = o->AddComponent<Animator>();
    animator->SetState("dung im1", "test_idle");
    animator->Play("dung im1");
    // 90 ticks are 1.5 s, half a second into the second round of a one-second loop: half of 90
    // degrees is 45.
    for (int i = 0; i < 90; ++i) w.Tick({});
    EXPECT_TRUE(animator->IsPlaying("dung im1")) << "looping clips keep playing";
    EXPECT_NEAR(o->localRotation(), 45.f, 1e-2f);

    LogCapture log;
    // An unknown name must leave the running state alone, and asking for it again must not add a
    // second warning.
    animator->Play("no such clip");
    animator->Play("no such clip");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("\"no such clip\""));
    EXPECT_TRUE(animator->IsPlaying("dung im1"));
}
