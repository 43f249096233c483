// The lanterns in play: filling from matched groups, the glow and the refill offer, powers put on
// the loaded bubble and combined, the blast they make, drains, lantern fillers, endless mode, and
// when the bot spends a full lantern. Each plays a small level through the session's pointer path.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "app/session/Autoplay.h"
#include "app/session/PlaySession.h"
#include "data/Configurations.h"
#include "economy/Store.h"
#include "engine/Animation.h"
#include "features/Bottle.h"
#include "features/Bubble.h"
#include "play/GameplayController.h"
#include "tests/play/PlayFixture.h"

namespace {

constexpr int BLUE = 0, RED = 1, YELLOW = 2, GREEN = 3;

// Records the offers the lanterns ask of the store.
class RecordingStore : public IStore {
  public:
    void OpenStorePopup() override {}
    void ShowBuyBoosterPopup(Configurations::BoosterItem item) override { offered = item; }
    void ShowAddExtraBubblePopup() override {}
    void SetTextItem() override {}
    bool IsOpen() const override { return false; }
    std::optional<Configurations::BoosterItem> offered;
};

struct Fills {
    float red = 0.2f, blue = 0.25f, green = 0.15f, yellow = 0.3f;
};

MapData WithFills(MapData level, Fills f) {
    level.bombFill = f.red;
    level.horzFill = f.blue;
    level.snakeFill = f.green;
    level.fireFill = f.yellow;
    return level;
}

float Step(const Fills& f, int colour) {
    return colour == RED ? f.red : colour == BLUE ? f.blue : colour == GREEN ? f.green : f.yellow;
}

class LanternTest : public PlayTest {
  protected:
    void Open(MapData level) {
        session.emplace(1, 7, std::move(level));
        ASSERT_TRUE(session->WaitForStart());
        ASSERT_TRUE(session->RunUntil([&] { return session->ReadyForShot(); }, 600));
        gc()->bottles->store = &store;
    }
    GameplayController* gc() { return session->controller(); }
    engine::Image* Water(int colour) { return gc()->bottles->ByColour(colour).water; }
    std::string Clip(int colour) { return gc()->bottles->ByColour(colour).anim->currentName(); }
    void Settle(int ticks = 200) {
        session->RunUntil([] { return false; }, ticks);
    }
    std::optional<PlaySession> session;
    RecordingStore store;
};

TEST_F(LanternTest, AGroupRaisesItsLanternByTheStepAndADroppedBubbleAddsNothing) {
    const Fills fills;
    // A row of the colour under the ceiling with a kid at its end, and two bubbles of another
    // colour hanging from it that drop when the row pops.
    struct Case {
        int colour;
        char row, kid;
        const char* hanging;
        int dropped;
    };
    const Case cases[] = {{RED, 'r', 'Y', "gg", GREEN},
                          {BLUE, 'b', 'Y', "rr", RED},
                          {GREEN, 'g', 'Y', "bb", BLUE},
                          {YELLOW, 'y', 'B', "gg", GREEN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        const std::string top = std::string(11, c.row) + c.kid;
        Open(WithFills(LevelFromRows({top, c.hanging}, 10, c.colour, c.colour), fills));
        ASSERT_TRUE(session->PlayShot(90));
        Settle();
        EXPECT_GE(Water(c.colour)->fillAmount, Step(fills, c.colour));
        EXPECT_LT(Water(c.colour)->fillAmount, Step(fills, c.colour) + 0.011f);
        EXPECT_EQ(Water(c.dropped)->fillAmount, 0.f);
    }
}

TEST_F(LanternTest, FillStepsMakeAFullLanternAndOneNotFullGlowsButOffersItsRefill) {
    // 0.25 fills in four steps, the fourth crossing 0.8 where the step doubles.
    Open(WithFills(LevelFromRows({"bgybgybgybgY"}, 10, RED, RED), {0.25f, 0.97f, 0.1f, 0.1f}));
    for (int i = 1; i <= 4; ++i) {
        gc()->UpdateBottleStatus(RED, false);
        Settle(80);
        if (i == 3) {
            EXPECT_LT(Water(RED)->fillAmount, 0.95f);
            EXPECT_NE(Clip(RED), "RedActive");
        }
    }
    EXPECT_GE(Water(RED)->fillAmount, Bottle::FULL);
    EXPECT_EQ(Clip(RED), "RedActive");

    gc()->UpdateBottleStatus(BLUE, false);
    Settle(200);
    EXPECT_GE(Water(BLUE)->fillAmount, 0.95f);
    EXPECT_LT(Water(BLUE)->fillAmount, Bottle::FULL);
    EXPECT_EQ(Clip(BLUE), "BlueActive");
    EXPECT_FALSE(session->TapLantern(BLUE));
    EXPECT_EQ(store.offered, Configurations::LANDTERNFILL_BLUE);
    EXPECT_EQ(gc()->bottles->EffectID, 0);
    EXPECT_NE(gc()->State(), Configurations::USINGLANTERN);
}

TEST_F(LanternTest, TappedLanternsPutTheirPowersOnTheLoadedBubbleOnceEach) {
    Open(WithFills(LevelFromRows({"bgybgybgybgY"}, 10, RED, RED), {}));
    // A forced fill (a lantern filler, a coin refill) is full at once and glows.
    gc()->UpdateBottleStatus(RED, true);
    gc()->UpdateBottleStatus(BLUE, true);
    session->Tick();
    EXPECT_EQ(Water(RED)->fillAmount, 1.f);
    EXPECT_EQ(Clip(RED), "RedActive");

    EXPECT_TRUE(session->TapLantern(RED));
    EXPECT_EQ(gc()->State(), Configurations::USINGLANTERN);
    EXPECT_TRUE(session->TapLantern(BLUE));
    EXPECT_FALSE(session->TapLantern(RED));  // its power is on already; it is emptying
    ASSERT_TRUE(session->RunUntil([&] { return session->ReadyForShot(); }, 600));
    Bubble* loaded = gc()->_loadedBubble;
    EXPECT_EQ(loaded->effectID, 3);
    EXPECT_EQ(gc()->bottles->EffectID, 3);
    EXPECT_NE(loaded->firePart, loaded->ShowingPart);
    EXPECT_NE(loaded->waterPart, loaded->ShowingPart);
    EXPECT_EQ(loaded->vinePart, loaded->ShowingPart);
    EXPECT_EQ(Water(RED)->fillAmount, 0.f);

    session->PlayShot(90);
    EXPECT_EQ(gc()->bottles->EffectID, 0);
    const SessionReport report = session->Report(false);
    EXPECT_EQ(report.lanternUses, (std::array<int, 4>{1, 1, 0, 0}));
}

TEST_F(LanternTest, TwoLanternsOnOneShotGiveTheCombinedBlast) {
    // Five rows without a group; the shot lands under the lowest one, in the middle. Water alone
    // takes only its own row, where nothing else is; fire takes what lies within two steps, some
    // of the rows above but not the lowest row's far ends. Together they make the fire blast and
    // take the rows beside the shot's, the lowest row whole.
    const std::vector<std::string> rows = {"bgybgybgybgY", "ygbygbygbygb", "gbygbygbygby",
                                           "bgybgybgybgy", "ygbygbygbygb"};
    struct Case {
        std::vector<int> lanterns;
        bool lowestRowCleared, rowAboveHit;
    };
    const Case cases[] = {{{RED}, false, true}, {{BLUE}, false, false}, {{RED, BLUE}, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.lanterns));
        Open(WithFills(LevelFromRows(rows, 10, RED, RED), {}));
        const SessionReport before = session->Report(true);
        int lowest = 1 << 20;
        for (const SessionCell& cell : *before.cells) lowest = std::min(lowest, cell.y);
        auto inRow = [](const SessionReport& r, int y) {
            return std::count_if(r.cells->begin(), r.cells->end(),
                                 [y](const SessionCell& cell) { return cell.y == y; });
        };
        for (int colour : c.lanterns) {
            gc()->UpdateBottleStatus(colour, true);
            session->Tick();
            ASSERT_TRUE(session->TapLantern(colour));
        }
        ASSERT_TRUE(session->PlayShot(90));
        Settle(400);
        const SessionReport report = session->Report(true);
        EXPECT_EQ(inRow(report, lowest) == 0, c.lowestRowCleared)
            << inRow(report, lowest) << " left in the lowest row";
        EXPECT_EQ(inRow(report, lowest + 1) < inRow(before, lowest + 1), c.rowAboveHit)
            << inRow(report, lowest + 1) << " left in the row above";
    }
}

TEST_F(LanternTest, TheBotTapsAFullLanternOnlyWhenItsBlastClearsMoreThanAPlainShot) {
    // Red loaded over rows with no red: no plain shot pops anything, a fire blast clears many.
    // Under a red row with a kid at each end the plain shot frees both; fire reaches one at most.
    struct Case {
        std::vector<std::string> rows;
        bool full, allowed;
        std::vector<int> tapped;
    };
    const std::vector<std::string> noRed = {"bgybgybgybgY", "ygbygbygbygb", "gbygbygbygby"};
    const Case cases[] = {{noRed, true, true, {RED}},
                          {noRed, true, false, {}},
                          {noRed, false, true, {}},
                          {{"RrrrrrrrrrrR"}, true, true, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows[0] + (c.full ? " full" : " empty") + (c.allowed ? "" : " off"));
        Open(WithFills(LevelFromRows(c.rows, 10, RED, RED), {}));
        if (c.full) gc()->UpdateBottleStatus(RED, true);
        session->Tick();
        EXPECT_EQ(Autoplay::Choose(*session, c.allowed).lanterns, c.tapped);
    }
}

TEST_F(LanternTest, ADrainEmptiesEveryPresentLanternEvenAnEmptyOne) {
    Open(WithFills(LevelFromRows({"%%%%%%%%%%%Y"}, 10, RED, RED), {0.2f, 0.25f, 0.15f, 0}));
    gc()->UpdateBottleStatus(RED, true);
    Water(BLUE)->fillAmount = 0.5f;
    ASSERT_TRUE(session->PlayShot(90));
    Settle(120);
    for (int colour : {RED, BLUE, GREEN}) {
        EXPECT_EQ(Water(colour)->fillAmount, 0.f) << colour;
        EXPECT_NE(Clip(colour).find("Deactive"), std::string::npos) << colour;
    }
    EXPECT_EQ(Clip(YELLOW).find("Deactive"), std::string::npos);
    EXPECT_FALSE(gc()->bottles->ByColour(YELLOW).bottle->activeSelf());
}

TEST_F(LanternTest, APoppedLanternFillerFillsItsLanternAtOnce) {
    Open(WithFills(LevelFromRows({".....r*....Y"}, 10, RED, RED), {0.1f, 0.1f, 0.1f, 0.1f}));
    ASSERT_TRUE(session->PlayShot(90));
    Settle(150);
    EXPECT_EQ(Water(RED)->fillAmount, 1.f);
    EXPECT_EQ(Clip(RED), "RedActive");
    EXPECT_EQ(Water(BLUE)->fillAmount, 0.f);
}

TEST_F(LanternTest, AnEndlessGameShowsNoLantern) {
    session.emplace(PlaySession::Endless{}, 7);
    ASSERT_TRUE(session->WaitForStart());
    for (float angle : {80.f, 100.f}) session->PlayShot(angle);
    for (int colour : {BLUE, RED, YELLOW, GREEN}) {
        EXPECT_FALSE(gc()->bottles->ByColour(colour).bottle->activeInHierarchy()) << colour;
        EXPECT_FALSE(session->TapLantern(colour));
    }
}

}  // namespace
