// The bubbles that change with every turn, played through a whole game scene: smoke covers,
// cannons, question marks and the launcher following them, and the badboon and plus triggers
// with their counter and the badboon's defeat.
#include <gtest/gtest.h>

#include "app/session/PlaySession.h"
#include "engine/Animation.h"
#include "engine/Render.h"
#include "features/Bubble.h"
#include "play/GameplayController.h"
#include "tests/board/BoardFixture.h"
#include "tests/play/PlayFixture.h"

namespace {

// Moves and star targets are set after the picture is read, so they replace whatever the picture
// helper put there.
MapData Level(const std::vector<std::string>& rows, int moves) {
    MapData level = board_test::LevelFromPicture(rows);
    level.moves = moves;
    level.targets = {1000, 2000, 3000};
    return level;
}

// Seconds of play, tick by tick.
void Play(PlaySession& s, float seconds) {
    // The condition is never true, so the session runs the full tick count at 60 a second. Adding
    // 0.5 rounds to the nearest tick: 1.45 s is 87 ticks even if the float product lands just
    // below 87.
    s.RunUntil([] { return false; }, static_cast<int64_t>(seconds * 60 + 0.5f));
}

}  // namespace

class TurnsTest : public PlayTest {};

TEST_F(TurnsTest, ASmokeCoverLiftsAfterOneShotAndComesBackAfterTheNext) {
    PlaySession s(
        1, 5,
        Level({"#72 . . . . . . . . . . R*", " . . . . . . . . . . .", ". . . . . . . . . . . ."},
              10));
    ASSERT_TRUE(s.WaitForStart());
    s.RunUntil([&] { return s.ReadyForShot(); }, 600);
    GameplayController* gc = s.controller();
    ASSERT_EQ(gc->lstSmokeBubble.size(), 1u);
    // The same object is watched through both shots, since the cover is switched off and on again
    // rather than replaced.
    engine::SceneObject* cover = gc->lstSmokeBubble[0]->ShowingPart->GetChild(0);
    ASSERT_TRUE(cover->activeSelf());
    // The shot is thrown 0.2 s after the release; the cover fades 0.5 s later for 0.9 s.
    s.Shoot(90);
    // The fade runs from 0.7 s to 1.6 s after the release, so 1.45 s falls inside it and 1.75 s,
    // after the next step, behind it.
    Play(s, 1.45f);
    EXPECT_TRUE(cover->activeSelf()) << "still fading";
    Play(s, 0.3f);
    EXPECT_FALSE(cover->activeSelf());
    // The first shot must have settled completely, so that the times below count from the second
    // release alone.
    s.RunUntil([&] { return s.AtRest() && s.ReadyForShot(); }, 2000);
    s.Shoot(90);
    // The cover is due back at 0.2 + 0.5 = 0.7 s, and the two looks at 0.65 s and 0.8 s stand on
    // either side of it.
    Play(s, 0.65f);
    EXPECT_FALSE(cover->activeSelf());
    Play(s, 0.15f);
    EXPECT_TRUE(cover->activeSelf()) << "covered again from 0.5 s after the throw";
}

TEST_F(TurnsTest, CannonsFireOneSecondAfterTheThrowInListOrder) {
    MapData level = Level(
        {"G Y G #78 . #79 G Y G Y G Y*", " Y G Y G Y G Y G Y G Y", ". . . . . . . . . . . ."}, 10);
    // The last number of the first two lists, 2 and 3, is the ID of the bubble that cannon fires,
    // as the checks below show.
    level.canon = {{0, 1, 2}, {0, 1, 3}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
    PlaySession s(1, 5, level);
    ASSERT_TRUE(s.WaitForStart());
    s.RunUntil([&] { return s.ReadyForShot(); }, 600);
    ASSERT_EQ(s.controller()->lstCannon.size(), 2u);
    s.Shoot(60);
    // Firing is due 0.2 + 1 = 1.2 s after the release. At 1.1 s the cell between the cannons is
    // still free, and at 1.3 s both have fired.
    Play(s, 1.1f);
    EXPECT_EQ(s.board()->BubbleAt(4, 2), nullptr);
    // Counted just before the cannons fire, so whatever the shot itself has changed by then is not
    // mistaken for their two bubbles.
    const size_t before = s.board()->_bubbleList.size();
    Play(s, 0.2f);
    // The first cannon takes the free cell between them, the second the nearest after it.
    ASSERT_NE(s.board()->BubbleAt(4, 2), nullptr);
    EXPECT_EQ(s.board()->BubbleAt(4, 2)->ID, 2);
    EXPECT_EQ(s.board()->_bubbleList.size(), before + 2);
    // New bubbles are appended, so the last entry belongs to the second cannon and proves the
    // firing order.
    EXPECT_EQ(s.board()->_bubbleList.back()->ID, 3);
}

TEST_F(TurnsTest, AQuestionMarkFadesToANewColourAndTheLauncherFollowsTheBoard) {
    PlaySession s(
        1, 5,
        Level({"#26 R R Y Y . . . . . . R*", " . . . . . . . . . . .", ". . . . . . . . . . . ."},
              10));
    ASSERT_TRUE(s.WaitForStart());
    s.RunUntil([&] { return s.ReadyForShot(); }, 600);
    GameplayController* gc = s.controller();
    ASSERT_EQ(gc->lstQuestion.size(), 1u);
    Bubble* morph = gc->lstQuestion[0];
    const int colour = morph->ID;
    auto* fade = morph->AccessoryPart->GetComponent<engine::Animator>();
    // A purple loaded bubble: no purple is on the board.
    gc->_loadedBubble->SetBubbleColor(69, 0, false, 0, -1);
    // Started directly instead of by a shot, so the times below count from this line. The fade
    // waits for the 0.8 s passed in: not yet at 0.75 s, running at 0.85 s.
    gc->StartSequence(gc->UpdateQuestionMarkBubbles(gc->zeroPointEight));
    Play(s, 0.75f);
    EXPECT_FALSE(fade->IsPlaying("Fade"));
    Play(s, 0.1f);
    EXPECT_TRUE(fade->IsPlaying("Fade"));
    Play(s, 0.35f);  // 1.2 s
    EXPECT_EQ(morph->ID, colour);
    EXPECT_EQ(gc->_loadedBubble->ID, 69);
    Play(s, 0.15f);  // 1.35 s: the colour changed at 1.3 s, the launcher compared at 1.28 s
    EXPECT_NE(morph->ID, colour);
    // The colour changes but the data value stays 26, so the bubble is still a question mark and
    // can change again.
    EXPECT_EQ(morph->dataValue, 26);
    // The new colours are drawn at random, so the test asks that the purple is gone and not which
    // colour replaced it.
    EXPECT_NE(gc->_loadedBubble->ID, 69);
}

TEST_F(TurnsTest, BadboonAndPlusTriggersTakeAndGiveTwoBubbles) {
    struct Case {
        const char* name;
        int moves;
        const char* order;  // "-" a badboon trigger, "+" a plus trigger, in one shot
        size_t queue;
        // The queue leaves out the loaded and waiting bubbles, and the counter is the sum of all
        // three. Seven moves are 5 + 1 + 1; a badboon makes that 3 + 1 + 1, shown as "5".
        bool loaded, waiting;
        const char* counter;
    } cases[] = {
        {"queue of five", 7, "-", 3, true, true, "5"},
        {"queue of one", 3, "-", 0, true, false, "1"},
        {"plus then badboon", 7, "+-", 5, true, true, "7"},
        {"badboon on an empty queue, then plus", 2, "-+", 0, false, false, "0"},
    };
    // In the last case two moves leave just the loaded and waiting bubbles. The badboon takes
    // both, and the plus that follows brings nothing back, while in the opposite order the two
    // cancel out.
    for (const Case& c : cases) {
        PlaySession s(
            1, 5,
            Level({"R R R R R R R R R R R R*", " . . . . . . . . . . .", ". . . . . . . . . . . ."},
                  c.moves));
        ASSERT_TRUE(s.WaitForStart());
        s.RunUntil([&] { return s.ReadyForShot(); }, 600);
        GameplayController* gc = s.controller();
        gc->minusAmount = 0;
        for (const char* t = c.order; *t; ++t) {
            if (*t == '-') {
                // The pending count goes up before its sequence starts. All triggers of a case
                // start in the same tick, with no play between them, so their order is the one
                // thing that separates "+-" from "-+".
                ++gc->ReduedShootBubble;
                gc->StartSequence(gc->ReduceShootTrigger({0, 1, 0}));
            } else {
                ++gc->AddedShootBubble;
                gc->StartSequence(gc->AddShootTrigger({0, 1, 0}));
            }
        }
        Play(s, 1.2f);
        EXPECT_EQ(gc->lstQueueBubble.size(), c.queue) << c.name;
        EXPECT_EQ(gc->_loadedBubble != nullptr, c.loaded) << c.name;
        EXPECT_EQ(gc->_waitingBubble != nullptr, c.waiting) << c.name;
        EXPECT_EQ(gc->txtRemain->text, c.counter) << c.name;
    }
}

// The supply is counted down to nothing: three moves, one spent by the shot, two taken by the
// badboon it sets off.
TEST_F(TurnsTest, ABadboonThatTakesTheLastBubblesLosesTheLevel) {
    MapData level =
        Level({"R R R R R B B B R R R R*", " . . . . . . . . . . .", ". . . . . . . . . . . ."}, 3);
    // Column 6 holds a single bubble, because the rows below are empty, so matching on the column
    // alone is enough.
    for (auto& b : level.bubbleData)
        if (b[0] == 6) b[3] = 14;  // the middle blue carries the badboon
    PlaySession s(1, 5, level);
    ASSERT_TRUE(s.WaitForStart());
    s.RunUntil([&] { return s.ReadyForShot(); }, 600);
    GameplayController* gc = s.controller();
    // The loaded bubble has to match the blues, or the shot would pop nothing and the badboon
    // would never be set off. The fixed seed provides it.
    ASSERT_EQ(gc->_loadedBubble->ID, 0);
    s.Shoot(90);
    // Stops on the tick the badboon is pending but has not yet taken anything, the one moment at
    // which the game must still be open.
    ASSERT_TRUE(s.RunUntil([&] { return gc->ReduedShootBubble > 0; }, 300));
    EXPECT_FALSE(gc->gameEnded) << "two bubbles are left when the blues pop";
    ASSERT_TRUE(s.RunUntil([&] { return gc->gameEnded; }, 600));
    EXPECT_EQ(gc->RemainingBubbles(), 0);
    // The pending count is back at zero once the two bubbles are taken, so nothing is left to be
    // subtracted again.
    EXPECT_EQ(gc->ReduedShootBubble, 0);
    EXPECT_EQ(gc->txtRemain->text, "0");
    // `gameEnded` comes before the end of the session, so the result is read after the closing
    // sequence has run out.
    s.RunUntil([&] { return s.Finished(); }, 3000);
    EXPECT_EQ(s.Result(), "lose");
}
