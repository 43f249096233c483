// The booster bar in play, tapped as a player taps it: what each booster does to the level, the
// count it spends from the settings store, the store offered instead when none is left, the anti
// buttons that take the dragon egg's place, the super-aim hint, and the bot that spends what it is
// given. Boards are small fixture levels: plain.json (groups of two beside the straight-up shot,
// a lone blue and a blue pair) and bad.json (death, lantern-drain and badboon bubbles).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/commands/PlayCommands.h"
#include "app/session/PlaySession.h"
#include "board/BubbleBoard.h"
#include "data/BubbleIDs.h"
#include "economy/Store.h"
#include "engine/Render.h"
#include "engine/SettingsStore.h"
#include "engine/World.h"
#include "features/BoosterManager.h"
#include "features/BoosterPlay.h"
#include "features/Bubble.h"
#include "features/Effect.h"
#include "features/PowerUpController.h"
#include "play/GameplayController.h"
#include "tests/play/PlayFixture.h"

using Configurations::BoosterItem;

namespace {

// LR_SOURCE_DIR has to be a string literal, because it is joined to the path by literal
// concatenation at compile time. The trailing slash matters too: file names are appended directly.
const std::string kFixtures = LR_SOURCE_DIR "/tests/fixtures/boosters/";

// The store seam: counts the offers the bar opens.
struct StoreSpy : IStore {
    // Both counters live as long as the fixture's spy, so a test that opens several sessions must
    // zero them between cases.
    int storeOpened = 0, textsRefreshed = 0;
    void OpenStorePopup() override { ++storeOpened; }
    void ShowBuyBoosterPopup(Configurations::BoosterItem) override {}
    void ShowAddExtraBubblePopup() override {}
    void SetTextItem() override { ++textsRefreshed; }
    bool IsOpen() const override { return false; }
};

// Reloads the settings before reading, so that what is checked is the stored count and not one
// still held in memory. The default of -1 keeps a missing key apart from a count of zero: an
// expected 0 passes only if a 0 was really written.
int Stored(BoosterItem item) {
    engine::SettingsStore::Instance().Reload();
    return engine::SettingsStore::Instance().GetInt(BoosterManager::KeyOf(item), -1);
}

// Counts the bubbles that satisfy the predicate. The list can hold null entries, and bubbles
// marked to be killed may still be in it, so both are skipped; otherwise a group that has just
// popped could still be counted.
int OnBoard(PlaySession& s, const std::function<bool(const Bubble&)>& which) {
    int n = 0;
    for (Bubble* b : *s.board()->GetBubbleList())
        if (b && !b->markedToKill && which(*b)) ++n;
    return n;
}

}  // namespace

class BoosterTest : public PlayTest {
  protected:
    // A session of a fixture level with these counts, ready for its first shot.
    std::unique_ptr<PlaySession> Open(const std::string& fixture, const BoosterCounts& counts) {
        // The counts go into the settings before the session exists, so the booster bar finds them
        // when it is built.
        GiveBoosters(counts);
        std::string error;
        MapData data;
        // An EXPECT and not an ASSERT, since a fatal assertion returns void and this function
        // returns a session.
        EXPECT_TRUE(data.LoadFromFile(kFixtures + fixture, error)) << error;
        auto s = std::make_unique<PlaySession>(1, 3, std::move(data));
        // The spy takes the store's place before the level starts, so any offer opened from then
        // on is counted. The bar keeps only a pointer: the spy is a fixture member and so outlives
        // every session a test holds locally.
        s->controller()->booster->shop = &store;
        s->WaitForStart();
        // The start alone is not enough, as the launcher may not be ready yet; the wait is bounded
        // at 600 so that a stuck level cannot hang the test.
        s->RunUntil([&] { return s->ReadyForShot(); }, 600);
        return s;
    }
    static engine::SceneObject* Button(PlaySession& s, BoosterItem item) {
        return s.controller()->booster->ButtonOf(item);
    }
    StoreSpy store;
};

// Runs every booster through the same two taps on one session: first with a count of zero, which
// must open the store and change nothing, then with a count of one, which must act and leave zero.
// The per-booster predicate is checked after both taps, so a condition that was true from the
// start would fail the first half.
TEST_F(BoosterTest, EachBoosterActsForItsLastUnitAndWithNoneLeftOffersTheStoreInstead) {
    // The bubble stays the loaded one but changes its look: the rainbow part exists and the
    // ordinary sprite is switched off, so the two are not drawn over each other.
    auto rainbowLoaded = [](PlaySession& s) {
        Bubble* b = s.controller()->_loadedBubble;
        return b->effectID == BubbleIDs::POWER_RAINBOW && b->_rainbowPart() &&
               !b->ShowingPart->GetComponent<engine::SpriteRenderer>()->enabled &&
               s.controller()->State() == Configurations::USINGBOOSTER;
    };
    // Besides the bubble's own part, the dragon needs an effect prefab to be in place, which is
    // held by the global Effect instance and not by the session.
    auto dragonLoaded = [](PlaySession& s) {
        Bubble* b = s.controller()->_loadedBubble;
        return b->effectID == BubbleIDs::POWER_DRAGON && b->_dragonPart() &&
               Effect::instance->newPrefab &&
               s.controller()->State() == Configurations::USINGBOOSTER;
    };
    auto superAim = [](PlaySession& s) {
        return s.controller()->IsSuperAim() && s.controller()->_arrowUpgraded;
    };
    // Three things have to agree: the bar's queue flag, a third bubble actually present in the
    // launcher, and the barrel drawn with its super-swap sprite.
    auto superSwap = [](PlaySession& s) {
        const BoosterManager* bar = s.controller()->booster;
        return bar->IsBubbleQueue() && s.controller()->_postWaitingBubble &&
               bar->barrel->GetComponent<engine::SpriteRenderer>()->spriteName() ==
                   "barrel_superswap";
    };
    // Makes a predicate for an anti booster: no bad bubble is left and exactly the given number
    // are neutralised. The exact number shows that they were converted and not merely removed. The
    // inner lambda captures by value because it is called long after this one has returned.
    auto noneLeft = [](std::function<bool(const Bubble&)> bad, int neutral) {
        return [=](PlaySession& s) {
            return OnBoard(s, bad) == 0 && OnBoard(s, [](const Bubble& b) {
                                               return b.ID == BubbleIDs::NEUTRALISED;
                                           }) == neutral;
        };
    };
    struct Case {
        BoosterItem item;
        const char* fixture;
        std::function<bool(PlaySession&)> acted;
    };
    // Badboons are recognised by subID, while death and lantern-drain bubbles are recognised by
    // ID. The numbers follow the fixture: bad.json must end with two neutralised bubbles for
    // badboon, two for death and one for the drain.
    const Case cases[] = {
        {Configurations::RAINBOW, "plain.json", rainbowLoaded},
        {Configurations::DRAGONEGG, "plain.json", dragonLoaded},
        {Configurations::SUPERAIM, "plain.json", superAim},
        {Configurations::SUPERSWAP, "plain.json", superSwap},
        {Configurations::ANTI_BADBOON, "bad.json",
         noneLeft([](const Bubble& b) { return b.subID == BubbleIDs::SUB_BADBOON; }, 2)},
        {Configurations::ANTI_DEATH, "bad.json",
         noneLeft([](const Bubble& b) { return b.ID == BubbleIDs::DEATH; }, 2)},
        {Configurations::ANTI_LATERNDRAIN, "bad.json",
         noneLeft([](const Bubble& b) { return b.ID == BubbleIDs::LANTERN_DRAIN; }, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(BoosterManager::KeyOf(c.item));
        // The spy is shared by all cases, so without this reset the second case would already
        // start with one opened store.
        store.storeOpened = store.textsRefreshed = 0;
        auto s = Open(c.fixture, {{c.item, 0}});
        // The button is fetched once and used after both taps, so the later checks show the same
        // object being redrawn from the new count.
        engine::SceneObject* button = Button(*s, c.item);
        EXPECT_TRUE(button->GetChild(2)->activeSelf()) << "the purchase badge of an empty count";
        EXPECT_FALSE(s->UseBooster(c.item));
        EXPECT_EQ(store.storeOpened, 1);
        EXPECT_FALSE(c.acted(*s));

        // The count is read again at the tap: one bought meanwhile is there to use.
        engine::SettingsStore::Instance().SetInt(BoosterManager::KeyOf(c.item), 1);
        EXPECT_TRUE(s->UseBooster(c.item));
        EXPECT_TRUE(c.acted(*s));
        // Still one: the tap that succeeded must not open a second offer.
        EXPECT_EQ(store.storeOpened, 1);
        EXPECT_EQ(store.textsRefreshed, 1) << "the store's labels follow the spent unit";
        EXPECT_EQ(Stored(c.item), 0);
        // With the last unit gone the button returns to its empty look: the count text in child 3
        // is blank, child 1 is hidden and the purchase badge in child 2 is back.
        EXPECT_EQ(button->GetChild(3)->GetComponent<engine::Text>()->text, "");
        EXPECT_FALSE(button->GetChild(1)->activeSelf());
        EXPECT_TRUE(button->GetChild(2)->activeSelf());
    }
}

TEST_F(BoosterTest, TapsWhileAShotIsOnItsWayOrTheLevelEndsDoNothing) {
    auto s = Open("plain.json", {{Configurations::RAINBOW, 3}});
    GameplayController* gc = s->controller();
    BoosterManager* bar = gc->booster;
    // Shoot only starts the shot, whereas PlayShot would carry it through; the test needs the
    // moment in between, when isShooting is set.
    s->Shoot(120);
    ASSERT_TRUE(s->RunUntil([&] { return gc->isShooting; }, 60));
    bar->UseBooster(Button(*s, Configurations::RAINBOW));
    EXPECT_EQ(Stored(Configurations::RAINBOW), 3);
    s->RunUntil([&] { return s->ReadyForShot(); }, 2000);
    // The ending states are set by hand, so the guard is tested without playing the level to a win
    // or a loss.
    for (int ending : {Configurations::STATE_LOSING, Configurations::STATE_WINNING}) {
        gc->SetState(ending);
        bar->UseBooster(Button(*s, Configurations::RAINBOW));
        EXPECT_EQ(Stored(Configurations::RAINBOW), 3) << ending;
    }
    // A second rainbow while one is loaded is refused as well.
    gc->SetState(Configurations::PLAYING);
    // This tap also serves as the control for the refusals above: the same button works once the
    // state allows it. The count goes from 3 to 2 here, and the refused second tap leaves it at 2.
    ASSERT_TRUE(s->UseBooster(Configurations::RAINBOW));
    EXPECT_FALSE(s->UseBooster(Configurations::RAINBOW));
    EXPECT_EQ(Stored(Configurations::RAINBOW), 2);
}

TEST_F(BoosterTest, TheRainbowPopsEveryNeighbouringGroupWhateverItsColour) {
    auto s = Open("plain.json", {{Configurations::RAINBOW, 1}});
    auto red = [](const Bubble& b) { return b.ID == BubbleIDs::RED; };
    auto green = [](const Bubble& b) { return b.ID == BubbleIDs::GREEN; };
    auto blue = [](const Bubble& b) { return b.ID == BubbleIDs::BLUE; };
    // Fixes the starting point: each colour has only a pair, which needs the rainbow as its third
    // member to pop. If the fixture changed, the zeros expected below would prove nothing.
    ASSERT_EQ(OnBoard(*s, red), 2);
    ASSERT_EQ(OnBoard(*s, green), 2);
    const int blues = OnBoard(*s, blue);
    ASSERT_TRUE(s->UseBooster(Configurations::RAINBOW));
    // Straight up, the shot settles under one red and one green bubble.
    ASSERT_TRUE(s->PlayShot(90));
    EXPECT_EQ(OnBoard(*s, red), 0);
    EXPECT_EQ(OnBoard(*s, green), 0);
    // The blues do not touch the landing place, so an unchanged number shows that the rainbow
    // clears its neighbours' groups and not the whole board.
    EXPECT_EQ(OnBoard(*s, blue), blues);
    // Loading the rainbow had put the controller into USINGBOOSTER; the shot has to bring it back,
    // or later taps and shots would find the wrong state.
    EXPECT_EQ(s->controller()->State(), Configurations::PLAYING);
}

TEST_F(BoosterTest, SuperSwapKeepsAThirdBubbleThatMovesUpAfterEveryShot) {
    auto s = Open("plain.json", {{Configurations::SUPERSWAP, 1}});
    GameplayController* gc = s->controller();
    // Taken before the booster is used, so that both later comparisons measure from the same
    // number.
    const int remaining = gc->RemainingBubbles();
    ASSERT_TRUE(s->UseBooster(Configurations::SUPERSWAP));
    Bubble* third = gc->_postWaitingBubble;
    Bubble* waiting = gc->_waitingBubble;
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(gc->RemainingBubbles(), remaining) << "the third bubble comes from the queue";
    // The third bubble must sit at the launcher's own waiting position; the small tolerance only
    // allows for float rounding.
    EXPECT_LT(engine::Vector3::Distance(third->gameObject()->position(),
                                        gc->PosWaitingPosition->position()),
              0.01f);
    ASSERT_TRUE(s->PlayShot(150));
    // Pointers are compared, so the very same bubbles must move up one place: waiting becomes
    // loaded and third becomes waiting. The freed third place is filled with a different bubble,
    // and the shot costs one bubble as usual.
    EXPECT_EQ(gc->_loadedBubble, waiting);
    EXPECT_EQ(gc->_waitingBubble, third);
    ASSERT_NE(gc->_postWaitingBubble, nullptr);
    EXPECT_NE(gc->_postWaitingBubble, third);
    EXPECT_EQ(gc->RemainingBubbles(), remaining - 1);
}

TEST_F(BoosterTest, AnAntiDeathMakesTheDeathBubblesHarmless) {
    // Straight up, the shot touches the two death bubbles with no colour beside it.
    auto unguarded = Open("bad.json", {});
    // The control run: without the booster this same shot loses the level, so surviving it below
    // can be credited to the anti booster.
    ASSERT_TRUE(unguarded->PlayShot(90));
    EXPECT_EQ(unguarded->Result(), "lose");
    // The first session is destroyed before the second opens, because the game keeps global
    // instances, such as Effect::instance, that two live sessions would share.
    unguarded.reset();

    auto s = Open("bad.json", {{Configurations::ANTI_DEATH, 1}});
    ASSERT_TRUE(s->UseBooster(Configurations::ANTI_DEATH));
    auto* tap = Button(*s, Configurations::ANTI_DEATH)->GetComponent<engine::Button>();
    EXPECT_FALSE(tap->interactable);
    // The bar's general switch turns buttons back on; a spent anti booster must stay off even
    // then.
    s->controller()->booster->SetInteractable(true);
    EXPECT_FALSE(tap->interactable) << "an anti booster serves once per level";
    ASSERT_TRUE(s->PlayShot(90));
    EXPECT_FALSE(s->Ended());
    EXPECT_EQ(s->Result(), "playing");
}

TEST_F(BoosterTest, BadKindsOnTheBoardShowTheirAntiButtonsInPlaceOfTheDragonEgg) {
    struct Case {
        const char* fixture;
        bool dragon, antiBadboon, antiDeath, antiDrain;
    } cases[] = {{"plain.json", true, false, false, false}, {"bad.json", false, true, true, true}};
    for (const Case& c : cases) {
        // No counts are given, so which buttons show depends on the kinds of bubble on the board
        // and not on what the player owns.
        auto s = Open(c.fixture, {});
        EXPECT_EQ(Button(*s, Configurations::DRAGONEGG)->activeSelf(), c.dragon) << c.fixture;
        EXPECT_EQ(Button(*s, Configurations::ANTI_BADBOON)->activeSelf(), c.antiBadboon);
        EXPECT_EQ(Button(*s, Configurations::ANTI_DEATH)->activeSelf(), c.antiDeath);
        EXPECT_EQ(Button(*s, Configurations::ANTI_LATERNDRAIN)->activeSelf(), c.antiDrain);
    }
}

// The tint marks bubbles that the loaded colour would not pop. With a blue loaded, a lone blue
// would only make a group of two and is tinted, a blue of the pair would make three and stays
// clear, and a red does not match at all.
TEST_F(BoosterTest, SuperAimTintsALoneBubbleOfTheLoadedColourButNotOneBesideItsColour) {
    auto s = Open("plain.json", {{Configurations::SUPERAIM, 1}});
    // The expected tints hold only for a blue shot, so another first colour must stop the test
    // here.
    ASSERT_EQ(s->controller()->_loadedBubble->ID, BubbleIDs::BLUE);
    ASSERT_TRUE(s->UseBooster(Configurations::SUPERAIM));
    BubbleBoard* board = s->board();
    // Reads the two halves of the hint together: the sprite's colour and the blurred flag. A
    // tinted bubble must have both, while for the pair only the colour is compared.
    auto look = [&](int x, int y) {
        Bubble* b = board->BubbleAt(x, y);
        return std::make_pair(b->ShowingPart->GetComponent<engine::SpriteRenderer>()->color,
                              b->IsBlured());
    };
    const auto tinted = std::make_pair(BoosterManager::HintTint(), true);
    EXPECT_EQ(look(0, 0), tinted) << "the lone blue";
    EXPECT_EQ(look(2, 0).first, BoosterManager::HintClear()) << "a blue of the pair";
    EXPECT_EQ(look(3, 0).first, BoosterManager::HintClear());
    EXPECT_EQ(look(4, 0), tinted) << "a red";
}

TEST_F(BoosterTest, TheBotSpendsWhatItIsGivenAndSaysSo) {
    AutoplayOptions o;
    o.levelFile = kFixtures + "bad.json";
    o.seed = 3;
    o.give = {{Configurations::ANTI_DEATH, 1}, {Configurations::RAINBOW, 0}};
    std::ostringstream out, err;
    ASSERT_EQ(RunAutoplay(o, out, err), 0) << err.str();
    const auto j = nlohmann::json::parse(out.str());
    // The whole object is compared, so the rainbow that was given with a count of zero must not
    // appear, not even as a zero entry.
    EXPECT_EQ(j["boosters"], nlohmann::json::parse(R"({"antideath": 1})"));
    EXPECT_EQ(Stored(Configurations::ANTI_DEATH), 0);

    // The same options without a give list: the key is then left out of the report altogether
    // instead of being an empty object.
    o.give.clear();
    std::ostringstream plain;
    ASSERT_EQ(RunAutoplay(o, plain, err), 0);
    EXPECT_FALSE(nlohmann::json::parse(plain.str()).contains("boosters"));
}

TEST_F(BoosterTest, AReplayStepTapsTheBoosterTheRunWasGiven) {
    // Given a rainbow, "booster:rainbow" pops the red and green pairs; without one the shot is a
    // plain blue that pops nothing.
    for (int given : {1, 0}) {
        // The options are built afresh for each pass, so the second one has no give list left over
        // from the first.
        ReplayOptions o;
        o.levelFile = kFixtures + "plain.json";
        o.seed = 3;
        std::string error;
        o.steps = *ParseStepList("booster:rainbow,90", error);
        if (given) o.give = {{Configurations::RAINBOW, given}};
        std::ostringstream out, err;
        // The run must succeed in both passes: a booster step with nothing to spend is no error,
        // and the shot after it is still played.
        ASSERT_EQ(RunReplay(o, out, err), 0) << err.str();
        int redOrGreen = 0;
        const auto report = nlohmann::json::parse(out.str());
        for (const auto& c : report["cells"])
            if (c["id"] == BubbleIDs::RED || c["id"] == BubbleIDs::GREEN) ++redOrGreen;
        // Four is the two reds and two greens the board starts with, all of which remain when the
        // plain blue lands.
        EXPECT_EQ(redOrGreen, given ? 0 : 4) << "given " << given;
        // The count lives in the settings and not in the options, so it is set to zero to keep one
        // pass from feeding the next.
        engine::SettingsStore::Instance().SetInt(BoosterManager::KeyOf(Configurations::RAINBOW), 0);
    }
}

TEST(BoosterGiveList, NamesAreTheCountKeysAndCountsWholeNumbers) {
    std::string error;
    // Covers the accepted edges: a space after a comma, a count of zero and the largest count,
    // 999.
    const auto ok = ParseGiveList("rainbow=2, antilaterndrain=0,superaim=999", error);
    ASSERT_TRUE(ok) << error;
    const BoosterCounts expected = {{Configurations::RAINBOW, 2},
                                    {Configurations::ANTI_LATERNDRAIN, 0},
                                    {Configurations::SUPERAIM, 999}};
    EXPECT_EQ(*ok, expected);
    // Each entry breaks one rule: empty list, missing equals sign, missing number, negative, above
    // 999, trailing letter, unknown name, wrong case, repeated name and trailing comma.
    for (const char* bad : {"", "rainbow", "rainbow=", "rainbow=-1", "rainbow=1000", "rainbow=2x",
                            "none=1", "Rainbow=1", "rainbow=1,rainbow=2", "rainbow=1,"}) {
        // Cleared each time so that a message from the previous entry cannot satisfy the checks
        // below.
        error.clear();
        EXPECT_FALSE(ParseGiveList(bad, error)) << bad;
        // rfind with position 0 matches only at the very start, so this is a prefix test. Together
        // with the newline check it makes sure the error is a single line naming its option.
        EXPECT_EQ(error.rfind("--give: ", 0), 0u) << bad;
        EXPECT_EQ(error.find('\n'), std::string::npos) << bad;
    }
}

// The power panel's meter: what each level of it opens, and what a chosen power costs.
namespace {
// Stands in for the gameplay controller behind the power panel. A test sets ended to steer the
// panel, and reads paused and powers to see what the panel did; chosen powers are recorded in
// order and not carried out. The remaining methods return fixed values or do nothing, so there is
// no board or loaded bubble to work with.
struct PlaySpy : IBoosterPlay {
    bool ended = false, paused = false;
    std::vector<int> powers;
    int State() const override { return 0; }
    void SetState(int) override {}
    bool ShotInProgress() const override { return false; }
    bool LauncherSwapping() const override { return false; }
    bool GameEnded() const override { return ended; }
    bool GamePaused() const override { return paused; }
    void SetGamePaused(bool p) override { paused = p; }
    Bubble* LoadedBubble() const override { return nullptr; }
    bool IsSuperAim() const override { return false; }
    void SetIsSuperAim(bool) override {}
    void PowerUp(int id) override { powers.push_back(id); }
    void UpdateBarrel() override {}
    const std::vector<Bubble*>* BoardBubbles() const override { return nullptr; }
    void ResetBadBubbles(int, int) override {}
};
}  // namespace

class PowerPanel : public PlayTest {};

TEST_F(PowerPanel, TheMeterOpensTwoPowersAtTenAndAllFourAtTwentyAndStaysHiddenBelow) {
    engine::World world;
    PlaySpy play;
    PowerUpController* panel = PowerUpController::Build(world, nullptr);
    // Set before the first update, since the panel learns through this pointer whether the game
    // has ended.
    panel->gamePlayController = &play;
    auto open = [](engine::SceneObject* b) {
        return b->GetComponent<engine::Button>()->interactable;
    };
    // The values lie on both sides of the thresholds: 9.5 is just short of ten, 10 opens the first
    // half exactly, and 25 is past twenty. The last row keeps 25 but ends the game, which must
    // close everything again.
    struct Case {
        float progress;
        bool ended, half, full;
    } cases[] = {{0, false, false, false},
                 {9.5f, false, false, false},
                 {10, false, true, false},
                 {25, false, true, true},
                 {25, true, false, false}};
    for (const Case& c : cases) {
        panel->progress = c.progress;
        play.ended = c.ended;
        panel->UpdatePower();
        SCOPED_TRACE(c.progress);
        // The panel itself follows the lower threshold, so it is never shown without a power to
        // choose.
        EXPECT_EQ(panel->gameObject()->activeSelf(), c.half);
        for (auto* b : {panel->PowerButton, panel->BtnBomb, panel->BtnWild})
            EXPECT_EQ(open(b), c.half);
        for (auto* b : {panel->BtnUpgradeArrow, panel->BtnMoreTurn}) EXPECT_EQ(open(b), c.full);
    }
    // The last case left the game ended, and that would keep the panel closed.
    play.ended = false;
    panel->progress = 20;
    panel->ShowPowerPanel();
    EXPECT_TRUE(play.paused);
    panel->ChoosePower(0);
    // Power 0 costs ten, so 20 falls to 10. Choosing also lifts the pause that opening the panel
    // had set.
    EXPECT_FLOAT_EQ(panel->progress, 10);
    EXPECT_FALSE(play.paused);
    // Filled up again because power 2 costs the full twenty and only ten are left.
    panel->progress = 20;
    panel->ChoosePower(2);
    EXPECT_FLOAT_EQ(panel->progress, 0);
    EXPECT_EQ(play.powers, (std::vector<int>{0, 2}));
}
