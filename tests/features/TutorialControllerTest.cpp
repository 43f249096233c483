// The tutorials in a headless game scene on a small fixture board: when an entry shows, how each
// dismissal ends it (a lantern's by keys too), the input it holds meanwhile, the one-time booster
// gift and the seen entries kept in the save file.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>

#include "app/session/Autoplay.h"
#include "app/session/PlaySession.h"
#include "art/BubblePrefabManager.h"
#include "data/BubbleIDs.h"
#include "data/BubbleKinds.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "features/Bottle.h"
#include "features/Bubble.h"
#include "features/TutorialController.h"
#include "play/GameplayController.h"
#include "tests/data/TempFolder.h"
#include "tests/play/PlayFixture.h"

namespace {

constexpr int kLevel = 3;

MapData Board() {
    return LevelFromRows({"rrggbbyyrrgg", "RrggbbyyrrgG", "bbyyrrggbbyy"}, 20, 0, 1);
}

TutorialItem Entry(DismissMethod dismiss, TutorialAppear appear = TutorialAppear::afterReadyGo,
                   bool once = false, std::string sui = "") {
    TutorialArrowItem arrow;
    arrow.direction = sui.empty() ? Direction::up : Direction::down;
    arrow.xloc = 0;
    arrow.yloc = 0.5f;
    return TutorialItem(appear, dismiss, 1, kLevel, 0, -1.5f, once, true, false, false, false,
                        false, "tutorial_1_3_1", "", {arrow}, std::move(sui));
}

int64_t Ticks(float seconds) {
    return engine::Wait::TicksFor(seconds);
}

void Tap(PlaySession& s, engine::Vector3 at) {
    s.Tick({{{engine::InputEventType::PointerDown, s.ToScreen(at)}}});
    s.Tick({{{engine::InputEventType::PointerUp, s.ToScreen(at)}}});
}

// A tap on the field, and one on the swap slot, as a player's finger would make them.
void TapField(PlaySession& s) {
    Tap(s, {0.5f, 1.f, 0});
}
void Swap(PlaySession& s) {
    Tap(s, s.controller()->swapBubbleArea->gameObject()->position());
}

}  // namespace

class TutorialTest : public PlayTest {
  protected:
    // A session on the fixture board at kLevel whose tutorial list is `entries`, run until the
    // entry of the start has locked and unlocked play (or until play begins when none shows).
    std::unique_ptr<PlaySession> Start(std::vector<TutorialItem> entries, MapData board = Board()) {
        GlobalData::lstTutorial = std::move(entries);
        auto s = std::make_unique<PlaySession>(kLevel, 5, std::move(board));
        EXPECT_TRUE(s->WaitForStart());
        s->RunUntil([&] { return !s->controller()->isShooting; }, Ticks(0.8f) + 2);
        return s;
    }
    static TutorialController& Tutorial() { return *TutorialController::instance; }
    static bool Shown() {
        return Tutorial().helpContent->activeInHierarchy() ||
               Tutorial().tutorial->activeInHierarchy();
    }
    void TearDown() override {
        GlobalData::lstTutorial.clear();
        PlayTest::TearDown();
    }
};

TEST_F(TutorialTest, LevelsMatchTheirWorldAndTheLevelWithinIt) {
    TutorialItem tenth = Entry(DismissMethod::afterClick);
    tenth.world = 2;
    tenth.level = 10;
    TutorialItem first = tenth;
    first.world = 3;
    first.level = 1;
    const auto ready = TutorialAppear::afterReadyGo;
    EXPECT_TRUE(TutorialController::Matches(tenth, 20, ready));
    EXPECT_FALSE(TutorialController::Matches(tenth, 10, ready));
    EXPECT_TRUE(TutorialController::Matches(first, 21, ready));
    EXPECT_FALSE(TutorialController::Matches(first, 21, TutorialAppear::afterFirstThrow));
    EXPECT_EQ(TutorialController::AppearNamed("laternIsFull"), TutorialAppear::laternIsFull);
    EXPECT_FALSE(TutorialController::AppearNamed("lanternIsFull").has_value());
}

// Each dismissal on both sides of its condition: the entry stays while it does not hold, and
// is hidden with its own waitDone as soon as it does.
TEST_F(TutorialTest, EachDismissalEndsTheEntryOnlyWhenItsConditionHolds) {
    struct Case {
        DismissMethod dismiss;
        int waitDone;
        void (*meet)(PlaySession&);  // what the player does; null: time passes
    };
    // What the lanterns do once the last lantern the entry filled has been used, and what the
    // store does when it opens a purchase.
    auto useLantern = [](PlaySession&) { --Tutorial().FillLantern; };
    auto openPurchase = [](PlaySession&) { Tutorial().isWaitingCoin = false; };
    const Case cases[] = {
        {DismissMethod::afterFiveSecond, 1, nullptr},
        {DismissMethod::afterClick, 2, TapField},
        {DismissMethod::eitherFiveSecondOrClick, 2, TapField},
        {DismissMethod::eitherFiveSecondOrClick, 1, nullptr},
        {DismissMethod::swapClick, 3, Swap},
        {DismissMethod::laternToFill, 4, useLantern},
        {DismissMethod::buySomething, 5, openPurchase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("dismissal " + std::to_string(static_cast<int>(c.dismiss)) + ", waitDone " +
                     std::to_string(c.waitDone));
        TutorialItem entry = Entry(c.dismiss);
        entry.fillBomb = entry.fillSnake = true;  // two lanterns: one use is not enough
        auto s = Start({entry});
        ASSERT_TRUE(Shown());
        EXPECT_TRUE(Tutorial().HoldsPlay());
        if (c.dismiss == DismissMethod::laternToFill) {
            --Tutorial().FillLantern;
            s->RunUntil([] { return false; }, 30);
            EXPECT_TRUE(Shown()) << "one of its two lanterns used";
        }
        if (c.meet) {
            if (c.meet != TapField) TapField(*s);  // a tap ends no wait but a touch wait
            // Only an entry that also times out must be met before 6 s (at 2 s here); the others
            // outlast the timer.
            const bool timed = c.dismiss == DismissMethod::eitherFiveSecondOrClick;
            s->RunUntil([] { return false; }, timed ? Ticks(2.f) : Ticks(6.f) + 10);
            EXPECT_TRUE(Shown()) << "before the player did anything";
            EXPECT_EQ(Tutorial().waitDone, 0);
            c.meet(*s);
        } else {
            if (c.dismiss == DismissMethod::afterFiveSecond) TapField(*s);  // no touch ends it
            s->RunUntil([] { return false; }, Ticks(6.f) - 5);
            EXPECT_TRUE(Shown()) << "just before 6 s";
        }
        s->RunUntil([] { return !Shown(); }, 40);
        EXPECT_FALSE(Shown());
        EXPECT_EQ(Tutorial().waitDone, c.waitDone);
        EXPECT_FALSE(Tutorial().HoldsPlay());
        // Hiding stopped the other waits: the 6 s timer of a touched entry never reports.
        s->RunUntil([] { return false; }, Ticks(6.f));
        EXPECT_EQ(Tutorial().waitDone, c.waitDone);
    }
}

TEST_F(TutorialTest, PlayIsLockedWhileTheEntryAsksAndFreeAfterwards) {
    GlobalData::lstTutorial = {Entry(DismissMethod::swapClick)};
    PlaySession s(kLevel, 5, Board());
    ASSERT_TRUE(s.WaitForStart());
    GameplayController& gc = *s.controller();
    auto* pause = Tutorial().PauseButton;
    ASSERT_NE(pause, nullptr);
    // The first 0.8 s hold every input, the shot and the swap alike.
    EXPECT_TRUE(gc.isShooting);
    s.Shoot(90);
    EXPECT_FALSE(gc._usingArrow);
    EXPECT_FALSE(gc.isThrowing);
    s.RunUntil([&] { return !gc.isShooting; }, Ticks(0.8f) + 2);
    EXPECT_FALSE(gc.isShooting);
    // Then the entry waits for a swap: no aim starts and the pause button is off.
    s.Shoot(90);
    EXPECT_FALSE(gc.isThrowing);
    EXPECT_FALSE(pause->interactable);
    Swap(s);
    s.RunUntil([&] { return s.ReadyForShot() && !Shown(); }, 120);
    EXPECT_TRUE(pause->interactable);
    s.Shoot(90);
    EXPECT_TRUE(gc.isThrowing);
}

TEST_F(TutorialTest, TheTouchThatEndsAClickEntryStartsNoAim) {
    auto s = Start({Entry(DismissMethod::afterClick)});
    GameplayController& gc = *s->controller();
    s->Shoot(90);
    EXPECT_FALSE(gc._usingArrow);
    EXPECT_FALSE(gc.isThrowing);
    s->RunUntil([] { return !Shown(); }, 10);
    EXPECT_FALSE(Shown());
    s->Shoot(90);
    EXPECT_TRUE(gc.isThrowing);
}

TEST_F(TutorialTest, AnEntryShownOnceStaysAwayAfterItWasSeenAndTheSaveFileWasRead) {
    TutorialItem once = Entry(DismissMethod::afterClick, TutorialAppear::afterReadyGo, true);
    TutorialItem always = Entry(DismissMethod::afterClick);
    for (bool showsOnce : {true, false}) {
        SCOPED_TRACE(showsOnce ? "shows once" : "shows every time");
        Utilities::PlayerPrefs::DeleteAll();
        {
            auto s = Start({showsOnce ? once : always});
            EXPECT_TRUE(Shown());
            // The next flush (a win, a level chosen on the map) carries it to the disk.
            Utilities::PlayerPrefs::Flush();
        }
        Utilities::PlayerPrefs::Unload();
        auto again = Start({showsOnce ? once : always});
        EXPECT_EQ(Shown(), !showsOnce);
        EXPECT_EQ(Tutorial().isWaitingClick, !showsOnce);
    }
}

// Each of the four boosters a tutorial gives: one the first time, nothing when its entry shows
// again in a later run (the gift's flag read back from the settings file), and never another's.
TEST_F(TutorialTest, ABoosterIsGivenOnceAndItsArrowPointsAtItsButton) {
    struct Gift {
        const char* sui;
        const char* button;
        const char* count;
        const char* promotion;
    };
    const Gift gifts[] = {{"RainbowBubble", "RainbowBubble", "rainbow", "Promo_Rainbow"},
                          {"PrecisionReticle", "SuperAim", "superaim", "Promo_SuperAim"},
                          {"BubbleQueue", "SuperSwap", "superswap", "Promo_SuperSwap"},
                          {"DragonBubble", "DragonEgg", "dragonegg", "Promo_DragonEgg"}};
    auto& store = engine::SettingsStore::Instance();
    for (size_t g = 0; g < std::size(gifts); ++g) {
        const Gift& gift = gifts[g];
        for (int showing = 1; showing <= 2; ++showing) {
            SCOPED_TRACE(std::string(gift.sui) + ", showing " + std::to_string(showing));
            store.Reload();
            GlobalData::lstTutorial = {
                Entry(DismissMethod::afterClick, TutorialAppear::afterReadyGo, false, gift.sui)};
            PlaySession s(kLevel, 5, Board());
            ASSERT_TRUE(s.WaitForStart());
            EXPECT_EQ(store.GetInt(gift.count, 0), 1);
            EXPECT_EQ(store.GetInt(gift.promotion, 0), 1);
            for (size_t other = g + 1; other < std::size(gifts); ++other)
                EXPECT_EQ(store.GetInt(gifts[other].count, 0), 0) << gifts[other].count;
            // The booster bar's button shows the gift, and the arrow points just above it.
            engine::SceneObject* button = s.world().Find(gift.button);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->GetChild(3)->GetComponent<engine::Text>()->text, "1");
            ASSERT_EQ(Tutorial().ArrowTargets().size(), 1u);
            const engine::Vector3 tip = Tutorial().ArrowTargets()[0];
            const engine::Vector3 at = button->position();
            EXPECT_NEAR(tip.x, at.x, 0.01f);
            EXPECT_GT(tip.y, at.y);
            EXPECT_LT(tip.y, at.y + 0.5f);
        }
    }
}

TEST_F(TutorialTest, AnEntryForALevelWithoutAFileDoesNothing) {
    engine::Log::SetQuiet(true);
    const std::string previous = engine::Application::AssetsPath();
    TempFolder assets;  // a game with no level files at all
    engine::Application::SetAssetsPath(assets.Path());
    auto entry =
        Entry(DismissMethod::buySomething, TutorialAppear::afterReadyGo, true, "RainbowBubble");
    GlobalData::lstTutorial = {entry};
    {
        PlaySession s(kLevel, 5);
        s.RunUntil([] { return false; }, 600);
        EXPECT_FALSE(s.Started());
        EXPECT_FALSE(Shown());
        EXPECT_FALSE(Tutorial().HoldsPlay());
    }
    EXPECT_FALSE(engine::SettingsStore::Instance().HasKey("Promo_Rainbow"));
    EXPECT_FALSE(Utilities::PlayerPrefs::HasKey(Keys::TutorialSeen(kLevel)));
    engine::Application::SetAssetsPath(previous);
    engine::Log::SetQuiet(false);
}

TEST_F(TutorialTest, AMomentWithoutEntriesStillEndsTheWaitsOfTheLastOne) {
    TutorialItem lanterns = Entry(DismissMethod::laternToFill);
    lanterns.fillBomb = true;
    auto s = Start({lanterns});
    EXPECT_EQ(Tutorial().FillLantern, 1);
    Tutorial().isWaitingSwap = Tutorial().isWaitingClick = Tutorial().isWaitingCoin = true;
    Tutorial().ShowTutorial(kLevel, TutorialAppear::onWinEvent);
    EXPECT_EQ(Tutorial().FillLantern, 0);
    EXPECT_FALSE(Tutorial().isWaitingSwap || Tutorial().isWaitingClick || Tutorial().isWaitingCoin);
}

// A rainbow or a dragon egg on the launcher takes no lantern power, and may leave no lantern that
// opens an offer: an entry waiting for either gives up rather than hold play for ever.
TEST_F(TutorialTest, ALoadedBoosterBubbleEndsTheWaitsForALanternOrAPurchase) {
    for (DismissMethod dismiss : {DismissMethod::laternToFill, DismissMethod::buySomething}) {
        SCOPED_TRACE("dismissal " + std::to_string(static_cast<int>(dismiss)));
        TutorialItem entry = Entry(dismiss);
        entry.fillBomb = true;
        auto s = Start({entry});
        ASSERT_TRUE(Tutorial().HoldsPlay());
        s->RunUntil([] { return false; }, 30);
        EXPECT_TRUE(Tutorial().HoldsPlay()) << "a plain bubble on the launcher: the wait holds";
        GameplayController::Instance->SetState(Configurations::USINGBOOSTER);
        s->RunUntil([] { return !Tutorial().HoldsPlay(); }, 5);
        EXPECT_FALSE(Tutorial().HoldsPlay());
    }
}

// Level 5 as shipped: after the first shot an entry of the lantern-fill moment fills the red
// lantern and shows nothing (its message is no illustrated one), and the entry of the same shot
// that names that message waits until the player has used the lantern.
TEST_F(TutorialTest, ALanternFillEntryFillsUnseenAndTheNextEndsWhenTheLanternIsUsed) {
    GlobalData::lstTutorial.clear();
    ASSERT_TRUE(GlobalData::LoadTutorial());
    PlaySession s(5, 7);
    ASSERT_TRUE(s.WaitForStart());
    s.AnswerTutorial();
    const Bottle::Lantern red = s.controller()->bottles->ByColour(BubbleIDs::RED);
    ASSERT_NE(red.water, nullptr);
    EXPECT_LT(red.water->fillAmount, 1.f);
    ASSERT_TRUE(s.PlayShot(Autoplay::Choose(s).angle));
    ASSERT_TRUE(s.RunUntil([] { return Shown(); }, 600));
    EXPECT_GE(red.water->fillAmount, 1.f);
    EXPECT_EQ(Tutorial().ItemShowing.tutorialAppear, TutorialAppear::afterFirstThrow);
    EXPECT_EQ(Tutorial().FillLantern, 1) << "the fill entry's lantern is not counted twice";
    s.RunUntil([] { return false; }, Ticks(6.f) + 10);
    EXPECT_TRUE(Shown()) << "the lantern not used yet";
    EXPECT_EQ(Tutorial().waitDone, 0);
    ASSERT_TRUE(s.TapLantern(BubbleIDs::RED));
    s.RunUntil([] { return !Shown(); }, Ticks(4.f));
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Tutorial().waitDone, 4);
}

TEST_F(TutorialTest, KeysAloneAnswerAnEntryThatWaitsForALantern) {
    TutorialItem entry = Entry(DismissMethod::laternToFill);
    entry.fillBomb = true;
    MapData withRed = Board();
    withRed.bombFill = 0.1f;  // the red lantern is on the panel
    auto s = Start({entry}, withRed);
    ASSERT_EQ(Tutorial().FillLantern, 1);
    GameplayController::Instance->UpdateBottleStatus(BubbleIDs::RED, true);  // as the level's do
    s->RunUntil([] { return false; }, Ticks(1.f));
    engine::World& w = *engine::World::Current();
    const auto* red = w.Find("RedLantern")->GetComponent<engine::Button>();

    // The first key shows the ring on the lantern the entry fills; Enter uses it.
    s->Tick({{engine::InputEvent::KeyDown(engine::Key::Down),
              engine::InputEvent::KeyUp(engine::Key::Down)}});
    EXPECT_EQ(w.FocusedButton(), red);
    s->Tick({{engine::InputEvent::KeyDown(engine::Key::Enter)}});
    s->Tick({{engine::InputEvent::KeyUp(engine::Key::Enter)}});
    EXPECT_TRUE(s->RunUntil([] { return !Tutorial().HoldsPlay(); }, Ticks(4.f)));

    // Answered: from the next tick the keys are the aim's again.
    s->Tick();
    s->Tick({{engine::InputEvent::KeyDown(engine::Key::Left)}});
    EXPECT_FALSE(w.input().keysOverUI);
    EXPECT_EQ(w.FocusedButton(), nullptr);
}

// The shipped list against the message table: every entry names a message, every message that
// has a text is taught somewhere, and every moment's entry sits at a level of 1-300.
TEST_F(TutorialTest, TheShippedListTeachesEveryMessageAtItsOwnLevel) {
    GlobalData::lstTutorial.clear();
    ASSERT_TRUE(GlobalData::LoadTutorial());
    engine::World world;
    world.CreateObject("Registry")->AddComponent<BubblePrefabManager>();
    std::set<std::string> taught;
    for (const TutorialItem& item : GlobalData::lstTutorial) {
        const auto text = BubblePrefabManager::GetTutorialText(item.text);
        ASSERT_TRUE(text.has_value()) << item.text;
        EXPECT_FALSE(text->empty()) << item.text;
        // The key names its world and level: tutorial_W_L_n.
        EXPECT_EQ(item.text.rfind("tutorial_" + std::to_string(item.world) + "_" +
                                      std::to_string(item.level) + "_",
                                  0),
                  0u)
            << item.text;
        EXPECT_GE(item.level, 1);
        EXPECT_LE(item.level, 10);
        EXPECT_LE(item.world, 30);
        taught.insert(item.text);
    }
    for (const std::string& key : BubblePrefabManager::TutorialTextKeys()) {
        if (BubblePrefabManager::GetTutorialText(key)->empty()) continue;
        EXPECT_TRUE(taught.count(key)) << key << " is taught nowhere";
    }
}

// Every arrow of the shipped list that names what it points at (a HUD object, a kind on the
// board) stands on it in its own level, at the start and after the first shot, the moments a
// player meets. An arrow whose object is missing would stand at its fallback place instead.
TEST_F(TutorialTest, TheShippedArrowsPointAtWhatTheirMessagesName) {
    GlobalData::lstTutorial.clear();
    ASSERT_TRUE(GlobalData::LoadTutorial());
    const std::vector<TutorialItem> shipped = GlobalData::lstTutorial;
    std::map<int, int> levels;  // level -> moments with anchored arrows, as AppearBit
    const std::array<TutorialAppear, 2> moments = {TutorialAppear::afterReadyGo,
                                                   TutorialAppear::afterFirstThrow};
    for (const TutorialItem& item : shipped)
        for (const TutorialArrowItem& a : item.tutorialArrows)
            for (TutorialAppear m : moments)
                if (!a.hudAnchor.empty() && item.tutorialAppear == m)
                    levels[10 * (item.world - 1) + item.level] |= 1 << static_cast<int>(m);
    ASSERT_GT(levels.size(), 20u);

    // The arrow's tip is just short of what it names, on the side it points from.
    auto check = [&](PlaySession& s, int level) {
        TutorialController& t = Tutorial();
        const TutorialItem& item = t.ItemShowing;
        SCOPED_TRACE(item.text);
        ASSERT_EQ(t.ArrowTargets().size(), item.tutorialArrows.size());
        for (size_t i = 0; i < item.tutorialArrows.size(); ++i) {
            const TutorialArrowItem& a = item.tutorialArrows[i];
            const engine::Vector3 tip = t.ArrowTargets()[i];
            if (a.hudAnchor.empty()) continue;
            SCOPED_TRACE(a.hudAnchor + "/" + a.hudSUIButtonOverride);
            if (a.hudAnchor != "Board") {
                const engine::SceneObject* o = s.world().Find(a.hudAnchor);
                if (!o) {
                    ADD_FAILURE() << "level " << level << ": nothing shown is named so";
                    continue;
                }
                engine::Vector3 d = o->position() - tip;
                d.z = 0;
                EXPECT_LT(d.Magnitude(), 0.5f) << "level " << level;
                continue;
            }
            const std::string& kind = a.hudSUIButtonOverride;
            bool found = false;
            for (const Bubble* b : *s.controller()->BoardBubbles()) {
                if (!b || !b->gameObject()->activeInHierarchy()) continue;
                engine::Vector3 d = b->gameObject()->position() - tip;
                d.z = 0;
                if (d.Magnitude() > Bubble::BUBBLE_RADIUS) continue;
                using namespace BubbleIDs;
                const bool sub = (kind == "kid" && b->subID == SUB_KID) ||
                                 (kind == "badboon" && b->subID == SUB_BADBOON) ||
                                 (kind == "plus" && b->subID == SUB_PLUS);
                found = found || sub || kind == BubbleKinds::Kind(b->ID).name ||
                        (kind == "morph" && b->dataValue == MORPH);
            }
            EXPECT_TRUE(found) << "level " << level << ": no " << kind << " at the arrow's tip";
        }
    };
    auto waitForEntry = [&](PlaySession& s) {
        return s.RunUntil(
            [] { return Tutorial().HoldsPlay() && !Tutorial().ArrowTargets().empty(); }, 3000);
    };
    for (const auto& [level, at] : levels) {
        SCOPED_TRACE("level " + std::to_string(level));
        GlobalData::lstTutorial = shipped;
        PlaySession s(level, 7);
        ASSERT_TRUE(s.WaitForStart());
        if (at & 1) {
            ASSERT_TRUE(waitForEntry(s));
            check(s, level);
        }
        if ((at & 2) == 0) continue;
        s.AnswerTutorial();
        const Autoplay::Choice plan = Autoplay::Choose(s);
        if (plan.swapFirst) s.TapSwap();
        ASSERT_TRUE(s.PlayShot(plan.angle));
        // A purchase entry holds the first shot until its offer opens: answer it and shoot.
        if (s.controller()->SHOOT_COUNT == 0) {
            s.AnswerTutorial();
            ASSERT_TRUE(s.PlayShot(Autoplay::Choose(s).angle));
        }
        ASSERT_TRUE(waitForEntry(s));
        check(s, level);
    }
}
