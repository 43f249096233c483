// The end of a level as the player sees it: from the shot that decides it to the end popup,
// something on screen moves at least every half second. Idle loops (the cat breathing, a held
// kid bobbing) are frozen while measuring: they play on every screen and say nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <vector>

#include "app/session/PlaySession.h"
#include "engine/Animation.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "play/GameplayController.h"
#include "tests/play/PlayFixture.h"

namespace {

void FreezeIdleLoops(engine::World& world) {
    std::vector<engine::Animator*> animators;
    for (engine::SceneObject* root : world.RootObjects())
        root->GetComponentsInChildren(animators, true);
    for (engine::Animator* a : animators) {
        // The freed kid plays its clips through state names ("idle" is "kid_idle").
        const engine::AnimationClip* clip = engine::AnimationClips::Find(a->currentName());
        if (!clip) clip = engine::AnimationClips::Find("kid_" + a->currentName());
        a->speed = clip && clip->loop ? 0.f : 1.f;
    }
}

struct Stillness {
    int64_t longest = 0;  // ticks in a row on which the picture did not change
    int64_t total = 0;    // ticks from the deciding shot to the popup
};

// Plays on from the moment the level is decided until its end popup shows.
Stillness MeasureToThePopup(PlaySession& s) {
    Stillness m;
    engine::DrawList previous, current;
    s.world().BuildDrawList(previous);
    int64_t run = 0;
    while (!s.Finished() && m.total < 60 * 60) {
        FreezeIdleLoops(s.world());
        s.Tick();
        ++m.total;
        s.world().BuildDrawList(current);
        run = current == previous ? run + 1 : 0;
        m.longest = std::max(m.longest, run);
        std::swap(previous, current);
    }
    return m;
}

}  // namespace

class EndSequenceLookTest : public PlayTest {};

TEST_F(EndSequenceLookTest, NothingStandsStillForHalfASecondBeforeTheEndPopup) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int moves;
    };
    const Case cases[] = {
        // One kid in a blue group right above the launcher: the first shot wins.
        {"win", {"rrrrrbBbrrrr"}, 5},
        // The kid sits behind metal that no shot opens: the only shot loses.
        {"lose", {"######R#####", "###########"}, 1},
    };
    for (const Case& c : cases) {
        PlaySession s(1, 5, LevelFromRows(c.rows, c.moves, 0, 0));
        ASSERT_TRUE(s.WaitForStart());
        ASSERT_TRUE(s.RunUntil([&] { return s.ReadyForShot(); }, 600));
        s.Shoot(90);
        ASSERT_TRUE(s.RunUntil([&] { return s.controller()->gameEnded; }, 600)) << c.name;
        const Stillness m = MeasureToThePopup(s);
        ASSERT_TRUE(s.Finished()) << c.name;
        std::cout << c.name << ": " << m.total << " ticks to the popup, longest still stretch "
                  << m.longest << " ticks\n";
        EXPECT_LE(m.longest, 30) << c.name;
    }
}
