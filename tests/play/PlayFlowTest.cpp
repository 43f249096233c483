// The level's flow played headless through the real pointer path, on levels written as text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/session/PlaySession.h"
#include "board/BubbleBoard.h"
#include "board/IBubbleBoard.h"
#include "data/BubbleIDs.h"
#include "engine/Animation.h"
#include "engine/World.h"
#include "features/Bubble.h"
#include "persistence/Keys.h"
#include "play/ArrowController.h"
#include "play/GameManager.h"
#include "play/GameplayController.h"
#include "scenes/GameSceneController.h"
#include "scenes/LevelSelectController.h"
#include "tests/play/PlayFixture.h"

namespace {

// A full ceiling row of four colours over a second row: every colour is on the board.
// A level needs a kid to rescue: one waits at the right end of the ceiling row.
const std::vector<std::string> kColourRows = {
    "bbrryyggbbrR",
    "yyggbbrryyg",
};

// The colour rows with one kid at the far right, out of reach of the first shots: a level that
// goes on after them.
const std::vector<std::string> kColourRowsWithAKid = {
    "bbrryyggbbrB",
    "yyggbbrryyg",
};

// One kid held in a blue group right above the launcher; the forced first shot is blue.
const std::vector<std::string> kKidRows = {
    "rrrrrbBbrrrr",
};

}  // namespace

// Each test keeps its sessions in local variables, so they are destroyed before TearDown unloads
// the preferences and removes the save folder.
class PlayFlowTest : public PlayTest {};

TEST_F(PlayFlowTest, FirstTwoBubblesTakeTheForcedColoursAndTheCounterShowsEveryMove) {
    PlaySession s(1, 5, LevelFromRows(kColourRows, 20, 2, 3));
    ASSERT_TRUE(s.WaitForStart());
    s.RunUntil([&] { return s.ReadyForShot(); }, 600);
    GameplayController* gc = s.controller();
    ASSERT_NE(gc->_loadedBubble, nullptr);
    ASSERT_NE(gc->_waitingBubble, nullptr);
    EXPECT_EQ(gc->_loadedBubble->ID, 2);
    EXPECT_EQ(gc->_waitingBubble->ID, 3);
    // The two slots are filled out of the level's 20 moves, which leaves 18 in the queue, while
    // the counter includes the slots and still reads 20.
    EXPECT_EQ(gc->lstQueueBubble.size(), 18u);
    EXPECT_EQ(gc->txtRemain->text, "20");
}

TEST_F(PlayFlowTest, SwappingTwiceRestoresTheOrderAndAPowerStaysOnTheLoadedSlot) {
    PlaySession s(1, 5, LevelFromRows(kColourRows, 20, 2, 3));
    ASSERT_TRUE(s.WaitForStart());
    s.RunUntil([&] { return s.ReadyForShot(); }, 600);
    GameplayController* gc = s.controller();
    Bubble* first = gc->_loadedBubble;
    Bubble* second = gc->_waitingBubble;
    // A fire power put on the loaded bubble by the operation the lanterns use (the lantern panel
    // itself is not built yet).
    first->UpdateEffectID(BubbleIDs::FIRE);
    ASSERT_EQ(first->effectID, BubbleIDs::POWER_FIRE);

    s.TapSwap();
    ASSERT_TRUE(s.RunUntil([&] { return s.ReadyForShot(); }, 120));
    EXPECT_EQ(gc->_loadedBubble, second);
    EXPECT_EQ(gc->_waitingBubble, first);
    // The power does not travel with the bubble. The swap hands it to the bubble that is now
    // loaded and leaves the one now waiting with none, and the second swap has to bring it back in
    // the same way.
    EXPECT_EQ(second->effectID, 1);
    EXPECT_EQ(first->effectID, 0);

    s.TapSwap();
    ASSERT_TRUE(s.RunUntil([&] { return s.ReadyForShot(); }, 120));
    EXPECT_EQ(gc->_loadedBubble, first);
    EXPECT_EQ(gc->_waitingBubble, second);
    EXPECT_EQ(first->effectID, 1);
}

TEST_F(PlayFlowTest, TenExtraBubblesOnAnEmptyLauncherFillTheWaitingThenTheLoadedSlot) {
    PlaySession s(1, 5, LevelFromRows(kColourRows, 20, 2, 3));
    ASSERT_TRUE(s.WaitForStart());
    s.RunUntil([&] { return s.ReadyForShot(); }, 600);
    GameplayController* gc = s.controller();
    // Nothing left to shoot.
    gc->lstQueueBubble.clear();
    for (Bubble** slot : {&gc->_loadedBubble, &gc->_waitingBubble}) {
        (*slot)->gameObject()->SetActive(false);
        *slot = nullptr;
    }
    // The queue and the slots were emptied directly, so the test raises the flag itself before it
    // asks for the counter's new text.
    gc->needUpdateRemainBubble = true;
    gc->UpdateHUD();
    EXPECT_EQ(gc->txtRemain->text, "0");

    gc->Add10ExtraShoot(10);
    EXPECT_EQ(gc->txtRemain->text, "10");
    EXPECT_EQ(gc->_waitingBubble, nullptr) << "the slots fill on the next play frame";
    ASSERT_TRUE(s.RunUntil([&] { return gc->_loadedBubble != nullptr; }, 60));
    EXPECT_NE(gc->_waitingBubble, nullptr);
    // Two of the ten went into the slots and eight stay queued. The counter includes both places,
    // so filling the slots must not change it.
    EXPECT_EQ(gc->lstQueueBubble.size(), 8u);
    EXPECT_EQ(gc->txtRemain->text, "10");
}

TEST_F(PlayFlowTest, TrajectoryStopsAtABubbleAndMirrorsAtAWall) {
    PlaySession s(1, 5, LevelFromRows(kColourRows, 20, 2, 3));
    ASSERT_TRUE(s.WaitForStart());
    GameplayController* gc = s.controller();
    ArrowController* arrow = gc->_shootArrow;
    float lowestBubbleY = 100;
    for (Bubble* b : *gc->_bubbleBoard->GetBubbleList())
        lowestBubbleY = std::min(lowestBubbleY, b->gameObject()->position().y);

    // The arrow is turned before UpdateArrow, since the dots are laid out for the rotation it has
    // at that call. Straight up there is no wall to meet, so no extender is needed.
    arrow->gameObject()->SetRotation(90);
    arrow->SetHighlightVisible(true);
    arrow->UpdateArrow(false);
    EXPECT_EQ(arrow->needExtend, 0);
    const auto up = arrow->VisibleDots();
    ASSERT_FALSE(up.empty());
    // The bound sits nine tenths of the collide radius under the lowest bubble's centre, a little
    // looser than the full radius, so a dot right at the contact point still passes.
    for (const auto& p : up) EXPECT_LT(p.y, lowestBubbleY - Bubble::BUBBLE_COLLIDE_RADIUS * 0.9f);
    EXPECT_GT(up.back().y, lowestBubbleY - 1.f) << "the dots reach up to the bubble";

    arrow->gameObject()->SetRotation(30);
    arrow->UpdateArrow(false);
    EXPECT_EQ(arrow->needExtend, 1);
    EXPECT_TRUE(arrow->extender->activeSelf());
    // A mirror at a side wall turns an angle a into 180 - a, so the line that came in at 30
    // degrees leaves at 150. The extender starts at the turning point, half a bubble radius inside
    // the wall, and the main arrow's dots may not pass that point.
    EXPECT_NEAR(arrow->extender->rotation(), 150.f, 0.01f);
    EXPECT_NEAR(arrow->extender->position().x,
                GameplayController::RightWall - Bubble::BUBBLE_RADIUS / 2, 1e-4);
    for (const auto& p : arrow->VisibleDots())
        EXPECT_LE(p.x, GameplayController::RightWall - Bubble::BUBBLE_RADIUS / 2 + 1e-4);
    EXPECT_TRUE(ArrowController::punchPosition == engine::Vector3{});
}

TEST_F(PlayFlowTest, ABouncedShotBelowTheBottomPopsWhereItIsAndEndsTheTurn) {
    PlaySession s(1, 5, LevelFromRows(kColourRows, 20, 2, 3));
    ASSERT_TRUE(s.WaitForStart());
    GameplayController* gc = s.controller();
    Bubble* b = gc->_waitingBubble;
    ASSERT_NE(b, nullptr);
    const float below = GameplayController::BotWall - Bubble::BUBBLE_RADIUS;
    // The test puts the controller into the middle of a shot by hand, with the waiting bubble as
    // the one in flight, so that onBubbleMove can be called directly with a chosen position and no
    // tick moves anything.
    gc->_flyingBubbles = {b};
    gc->isShooting = true;

    b->isBounced = false;
    EXPECT_EQ(gc->onBubbleMove({0, below, 0}, b), 0) << "an unbounced shot is never discarded";
    EXPECT_TRUE(gc->KillList.empty());

    // Only the bounce flag differs from the call above. The same position now ends the flight: the
    // bubble leaves the flying list, is marked and put on the kill list, and the shooting state is
    // cleared.
    b->isBounced = true;
    EXPECT_EQ(gc->onBubbleMove({0, below, 0}, b), 4);
    EXPECT_FALSE(gc->isShooting);
    EXPECT_TRUE(gc->NeedExecutingBubbleList);
    EXPECT_TRUE(b->isForceKill);
    EXPECT_TRUE(gc->_flyingBubbles.empty());
    EXPECT_EQ(gc->KillList, std::vector<Bubble*>{b});
    EXPECT_TRUE(b->markedToKill);
}

TEST_F(PlayFlowTest, TheRescueCounterFollowsTheKidHalfASecondAfterTheBoardCountsIt) {
    PlaySession s(1, 5, LevelFromRows(kKidRows, 5, 0, 0));
    ASSERT_TRUE(s.WaitForStart());
    ASSERT_TRUE(s.RunUntil([&] { return s.ReadyForShot(); }, 600));
    GameManager* gm = s.manager();
    GameplayController* gc = s.controller();
    s.Shoot(90);
    // The board's own count comes first. The checks right after it show that the number on screen
    // has not followed yet.
    ASSERT_TRUE(s.RunUntil([&] { return gm->result == 1; }, 300));
    EXPECT_EQ(gc->displayTarget, 0);
    EXPECT_EQ(gc->txtTarget->text, "0/1");
    // The condition is never true, so RunUntil spends all its ticks. At 60 ticks a second the half
    // second is 30 ticks, and after 24 the counter must still stand at 0.
    s.RunUntil([] { return false; }, 24);  // 0.4 s
    EXPECT_EQ(gc->displayTarget, 0);
    EXPECT_FALSE(gm->isCompleted);
    s.RunUntil([&] { return gc->displayTarget == 1; }, 66);  // by 1.5 s
    EXPECT_EQ(gc->displayTarget, 1);
    EXPECT_EQ(gc->txtTarget->text, "1/1");
    EXPECT_FALSE(gm->isCompleted) << "the level completes when the kid lands, not before";
    EXPECT_TRUE(s.RunUntil([&] { return gm->isCompleted; }, 600));
}

TEST_F(PlayFlowTest, AWinThrowsUpTheRestAndItsScoreStarsUnlockAndCoinsReachTheFiles) {
    // The purse starts at 40 rather than empty, so the checks can tell coins that are added from
    // coins that overwrite the old amount. It is set before the session is made.
    engine::SettingsStore::Instance().SetInt(Keys::Name(Keys::COIN), 40);
    PlaySession s(1, 5, LevelFromRows(kKidRows, 5, 0, 0));
    ASSERT_TRUE(s.WaitForStart());
    ASSERT_TRUE(s.PlayShot(90));
    ASSERT_TRUE(s.RunUntil([&] { return s.Finished(); }, 3000));
    EXPECT_EQ(s.Result(), "win");
    GameManager* gm = s.manager();
    // The shots left over after the rescue are thrown up and used, so a finished win has none
    // remaining.
    EXPECT_EQ(s.controller()->RemainingBubbles(), 0);
    EXPECT_EQ(s.controller()->skeAnim->currentName(), "thang");
    EXPECT_TRUE(GameSceneController::instance->WinMenu->activeSelf());
    EXPECT_EQ(s.controller()->coinNumber->text, std::to_string(40 + s.Stars()));
    // The expected values are taken from the running session first, because ReadStoredWin unloads
    // and reloads both stores. The last field is the unlock of level 2.
    const StoredWin want{gm->CurrentScore, s.Stars(), 40 + s.Stars(), true};
    EXPECT_EQ(ReadStoredWin(1), want);
}

// Two wins of one level: the first throws up four bubbles, the second one. Each thrown bubble is
// worth 500; the stored best score and stars are the first win's, read at the second's start.
TEST_F(PlayFlowTest, ASecondLowerWinKeepsTheBestScoreAndStarsAndAddsItsCoins) {
    // The third star is lowered to 2500 so that four thrown bubbles earn it and one does not. The
    // wins differ by 1500 points, so a first score from 2500 up to 3499 gives a second from 1000
    // to 1999, which is one star.
    const std::array<int, 3> stars{1000, 2000, 2500};
    // The session ends with each call, so the second win can know the first only through what was
    // stored. The checks inside are EXPECT because the lambda returns a value, and the ASSERT
    // macros need a void function.
    auto win = [&](int moves, int wantStars) {
        PlaySession s(1, 5, LevelFromRows(kKidRows, moves, 0, 0, stars));
        EXPECT_TRUE(s.WaitForStart());
        // Read before the shot, while it still holds what the level start loaded.
        const int storedBest = s.manager()->CurrentHighScore;
        EXPECT_TRUE(s.PlayShot(90));
        EXPECT_TRUE(s.RunUntil([&] { return s.Finished(); }, 3000));
        EXPECT_EQ(s.Result(), "win");
        EXPECT_EQ(s.Stars(), wantStars) << s.manager()->CurrentScore;
        return std::pair{storedBest, s.manager()->CurrentScore};
    };
    const auto [bestBeforeFirst, first] = win(5, 3);
    EXPECT_EQ(bestBeforeFirst, 0);
    EXPECT_EQ(ReadStoredWin(1), (StoredWin{first, 3, 3, true}));
    const auto [bestBeforeSecond, second] = win(2, 1);
    EXPECT_EQ(bestBeforeSecond, first) << "the stored best is read when the level starts";
    EXPECT_EQ(first - second, 3 * 500);
    // Best score and stars keep the higher result, but coins add up: 3 from the first win and 1
    // from the second make 4.
    EXPECT_EQ(ReadStoredWin(1), (StoredWin{first, 3, 3 + 1, true}));
}

TEST_F(PlayFlowTest, WinningTheLastLevelUnlocksNoFurtherLevel) {
    PlaySession s(300, 5, LevelFromRows(kKidRows, 5, 0, 0));
    ASSERT_TRUE(s.WaitForStart());
    ASSERT_TRUE(s.PlayShot(90));
    ASSERT_TRUE(s.RunUntil([&] { return s.Finished(); }, 3000));
    EXPECT_EQ(s.Result(), "win");
    Utilities::PlayerPrefs::Unload();
    EXPECT_EQ(Utilities::PlayerPrefs::GetInt(Keys::LevelStar(300)), s.Stars());
    // HasKey is asked instead of reading the value, because a missing entry and a stored false
    // would read the same.
    EXPECT_FALSE(Utilities::PlayerPrefs::HasKey(Keys::LevelUnlocked(301)));
}

TEST_F(PlayFlowTest, RunningOutLosesAfterTheDeclinedOfferAndStoresNothing) {
    // The kid sits behind metal that no shot can open.
    PlaySession s(1, 5, LevelFromRows({"######R#####", "###########"}, 1, 0, 0));
    ASSERT_TRUE(s.WaitForStart());
    // The level has one move, so this shot empties the launcher with the kid still on the board.
    ASSERT_TRUE(s.PlayShot(90));
    ASSERT_TRUE(s.RunUntil([&] { return s.Finished(); }, 3000));
    EXPECT_EQ(s.Result(), "lose");
    EXPECT_EQ(s.controller()->State(), 4);
    EXPECT_EQ(s.controller()->skeAnim->currentName(), "thua");
    EXPECT_TRUE(GameSceneController::instance->LoseMenu->activeSelf());
    EXPECT_FALSE(Utilities::PlayerPrefs::HasKey(Keys::LevelStar(1)));
    EXPECT_FALSE(Utilities::PlayerPrefs::HasKey(Keys::LevelUnlocked(2)));
}

TEST_F(PlayFlowTest, ATapDuringTheIntroPanSkipsToTheReadyGoBanner) {
    auto rows = std::vector<std::string>(9, "bbrryyggbbrr");
    // The repeated row holds no kid, and a level needs one, so the ceiling row is replaced by one
    // that has it.
    rows[0] = kColourRows[0];
    auto ticksToStart = [&](bool tap) {
        PlaySession s(1, 5, LevelFromRows(rows, 20, 0, 1));
        s.RunUntil([&] { return s.controller()->allLoadingDone; }, 60);
        s.RunUntil([] { return false; }, 40);  // the pan is under way
        if (tap) {
            // Checked on both sides of the press, to show that the pan was still running and that
            // the press itself ends it, before the finger is lifted.
            EXPECT_FALSE(s.controller()->startGamePhase1Ended);
            s.Tick({{{engine::InputEventType::PointerDown, {240, 400}}}});
            EXPECT_TRUE(s.controller()->startGamePhase1Ended);
            s.Tick({{{engine::InputEventType::PointerUp, {240, 400}}}});
        }
        EXPECT_TRUE(s.WaitForStart());
        EXPECT_FALSE(s.controller()->isShooting) << "the tap aims nothing";
        return s.frames();
    };
    const int64_t panned = ticksToStart(false);
    const int64_t skipped = ticksToStart(true);
    // Both counts include the same loading and the 40 ticks of waiting, so the difference is what
    // the tap saved. It has to be more than half a second.
    EXPECT_LT(skipped, panned - 30);
}

TEST_F(PlayFlowTest, TheCatTurnsWorriedAndTheBannerShowsWhenTenBubblesAreLeft) {
    struct Case {
        int moves;
        bool calmAtStart, bannerAfterFirstShot;
    };
    // With 11 moves the first shot brings the count down to 10, which changes the cat and shows
    // the banner. With 10 the cat is worried from the start, and the shot leaves 9, so no banner
    // comes.
    for (const Case c : {Case{11, true, true}, Case{10, false, false}}) {
        PlaySession s(1, 5, LevelFromRows(kColourRows, c.moves, 0, 1));
        ASSERT_TRUE(s.WaitForStart());
        s.RunUntil([&] { return s.ReadyForShot(); }, 600);
        GameplayController* gc = s.controller();
        EXPECT_EQ(gc->BigCatState == 0, c.calmAtStart) << c.moves;
        EXPECT_EQ(gc->skeAnim->currentName(), c.calmAtStart ? "dung im1" : "lolang1");
        s.Shoot(60);
        bool bannerShown = false;
        s.RunUntil(
            [&] {
                // The plate may come and go within the 300 ticks, so it is looked at on each of
                // them and a single sighting is remembered. Returning false keeps the run going to
                // its end.
                bannerShown = bannerShown || gc->_10moveLeft->Find("Plate")->activeSelf();
                return false;
            },
            300);
        EXPECT_EQ(gc->BigCatState, 1) << c.moves;
        EXPECT_EQ(bannerShown, c.bannerAfterFirstShot) << c.moves;
    }
}

TEST_F(PlayFlowTest, RetryRestartsTheLevelAndNextQueuesTheFollowingOnOnTheMap) {
    PlaySession s(1, 7);
    ASSERT_TRUE(s.WaitForStart());
    ASSERT_TRUE(s.PlayShot(90));
    // The restart is followed by a tick and a new wait for the start. The controller, manager and
    // board are then asked for again through the session, so no pointer from before the restart is
    // used.
    GameSceneController::instance->RestartLevel();
    s.Tick();
    ASSERT_TRUE(s.WaitForStart());
    EXPECT_EQ(GlobalData::GetCurrentLevel(), 1);
    EXPECT_EQ(s.manager()->CurrentScore, 0);
    EXPECT_EQ(s.controller()->RemainingBubbles(), s.board()->mapData.moves);

    GameSceneController::instance->NextLevel();
    s.Tick();
    // The next level is not started here. The request is left in two statics of the level select,
    // a flag for the dialog and the level number, 1 + 1 = 2.
    EXPECT_TRUE(LevelSelectController::needShowPlayDialog);
    EXPECT_EQ(LevelSelectController::QueuedLevel, 2);
}

TEST_F(PlayFlowTest, AQuickTapInTheAimingAreaShootsAlongTheTappedLine) {
    using engine::InputEventType;
    struct Case {
        const char* name;
        InputEventType down, up;
    };
    for (const Case& c :
         {Case{"mouse click", InputEventType::PointerDown, InputEventType::PointerUp},
          Case{"finger tap", InputEventType::TouchDown, InputEventType::TouchUp}}) {
        SCOPED_TRACE(c.name);
        PlaySession s(1, 5, LevelFromRows(kColourRows, 20, 2, 3));
        ASSERT_TRUE(s.WaitForStart());
        ASSERT_TRUE(s.RunUntil([&] { return s.ReadyForShot(); }, 600));
        GameplayController* gc = s.controller();
        const int before = gc->RemainingBubbles();
        // The point lies 2.5 units straight above the loaded slot, so the line to it is vertical
        // and the shot must have no sideways speed.
        const engine::Vector2 tap =
            s.ToScreen(gc->LoadedPosition->position() + engine::Vector3(0, 2.5f, 0));
        // Press and release inside one tick, as a quick click or tap arrives.
        s.Tick({{{c.down, tap}, {c.up, tap}}});
        Bubble* shot = nullptr;
        ASSERT_TRUE(s.RunUntil(
            [&] {
                // The bubble is picked up on the first tick it is in the flying list, while its
                // velocity is still that of the launch.
                if (!gc->_flyingBubbles.empty()) shot = gc->_flyingBubbles.front();
                return shot != nullptr;
            },
            60));
        EXPECT_EQ(gc->RemainingBubbles(), before - 1);
        EXPECT_NEAR(shot->velocity.x, 0.f, 1e-3f) << "straight up, along the tapped line";
        EXPECT_GT(shot->velocity.y, 0.f);
    }
}

TEST_F(PlayFlowTest, ATapOnTheWaitingBubbleDuringTheThrowIsRefused) {
    PlaySession s(1, 5, LevelFromRows(kColourRowsWithAKid, 20, 2, 3));
    ASSERT_TRUE(s.WaitForStart());
    ASSERT_TRUE(s.RunUntil([&] { return s.ReadyForShot(); }, 600));
    GameplayController* gc = s.controller();
    Bubble* loaded = gc->_loadedBubble;
    Bubble* waiting = gc->_waitingBubble;
    s.Shoot(90);
    // The throw waits 0.2 s before the loaded bubble leaves; a tap on the swap slot lands inside.
    for (int i = 0; i < 4; ++i) s.Tick();
    // Four ticks are about 0.07 s of the 0.2 s wait. If the throw were already over, the refusal
    // checked below would prove nothing.
    ASSERT_TRUE(gc->isThrowing);
    s.TapSwap();
    ASSERT_TRUE(s.RunUntil([&] { return !gc->_flyingBubbles.empty(); }, 60));
    EXPECT_EQ(gc->_flyingBubbles.front(), loaded) << "the loaded bubble is the one thrown";
    EXPECT_FALSE(gc->bubbleSwapping);
    ASSERT_TRUE(s.RunUntil([&] { return s.ReadyForShot(); }, 2000));
    // Once the turn ends the waiting bubble moves up as after any shot, so the refused tap left
    // nothing behind that swaps later.
    EXPECT_EQ(gc->_loadedBubble, waiting);
}

TEST_F(PlayFlowTest, AnAimLevelWithOrBelowTheLauncherStaysInTheConeAndTheShotEnds) {
    struct Case {
        const char* name;
        engine::Vector3 offset;  // from the loaded slot, world units
        float expected;          // the aim that the shot takes, degrees
    };
    // The side matters below the launcher. The offset (-2.3, -0.3) points at about -172.6 degrees,
    // and limiting that number alone to 10..170 would give 10, the wrong side, so the expected aim
    // is 170.
    for (const Case& c : {Case{"level to the right", {2.5f, 0, 0}, 10.f},
                          Case{"level to the left", {-2.5f, 0, 0}, 170.f},
                          Case{"below on the right", {1.f, -0.3f, 0}, 10.f},
                          Case{"below on the left", {-2.3f, -0.3f, 0}, 170.f}}) {
        SCOPED_TRACE(c.name);
        PlaySession s(1, 5, LevelFromRows(kColourRowsWithAKid, 20, 2, 3));
        ASSERT_TRUE(s.WaitForStart());
        ASSERT_TRUE(s.RunUntil([&] { return s.ReadyForShot(); }, 600));
        GameplayController* gc = s.controller();
        const int before = gc->RemainingBubbles();
        const engine::Vector2 at = s.ToScreen(gc->LoadedPosition->position() + c.offset);
        // Press and release come in separate ticks, so the aim is held for a moment, unlike the
        // quick tap tested above.
        s.Tick({{{engine::InputEventType::PointerDown, at}}});
        s.Tick({{{engine::InputEventType::PointerUp, at}}});
        Bubble* shot = nullptr;
        ASSERT_TRUE(s.RunUntil(
            [&] {
                if (!gc->_flyingBubbles.empty()) shot = gc->_flyingBubbles.front();
                return shot != nullptr;
            },
            60));
        const float angle = std::atan2(shot->velocity.y, shot->velocity.x) * engine::Mathf::Rad2Deg;
        EXPECT_NEAR(angle, c.expected, 0.01f);
        // At 10 degrees the shot climbs slowly and crosses from wall to wall, so the turn gets up
        // to 3000 ticks, or 50 seconds, to end.
        EXPECT_TRUE(s.RunUntil([&] { return s.ReadyForShot(); }, 3000)) << "the turn ends";
        EXPECT_EQ(gc->RemainingBubbles(), before - 1);
    }
}
