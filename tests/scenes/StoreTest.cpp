// The store's popups in the three scenes: the home scene's state and back key, the map's warning
// that returns where it came from, the extra-bubbles offer of a lost level, the tutorial's
// one-time bonus, and the balance's count-up.
#include <gtest/gtest.h>

#include "ads/MySdkManager.h"
#include "app/session/PlaySession.h"
#include "economy/CoinManager.h"
#include "engine/Render.h"
#include "engine/SettingsStore.h"
#include "features/BoosterManager.h"
#include "features/Bottle.h"
#include "features/TutorialController.h"
#include "play/GameManager.h"
#include "play/GameplayController.h"
#include "scenes/CartController.h"
#include "scenes/GameSceneController.h"
#include "scenes/HomeScene.h"
#include "scenes/LevelSelectController.h"
#include "tests/scenes/SceneFixture.h"

namespace {

// One popup delay in ticks: 0.55 s at 60 ticks a second is 33. A step that swaps one popup for
// another waits two of these.
constexpr int kPopupTicks = 33;  // POPUP_DELAY_TIME

// Writes the setting directly instead of going through AddCoin, so no label counts up. Most tests
// call it before the scene opens.
void SetCoins(int coins) {
    engine::SettingsStore::Instance().SetInt(CoinManager::KEY_COIN, coins);
}

// Reloads the settings before reading, so a check sees the balance the store holds, not the one a
// label is still counting towards.
int StoredCoins() {
    engine::SettingsStore::Instance().Reload();
    return CoinManager::Balance();
}

// A null popup counts as down, and so does an active popup under a hidden parent.
bool Up(const engine::SceneObject* popup) {
    return popup && popup->activeInHierarchy();
}

}  // namespace

class StoreTest : public SceneTest {
  protected:
    // Opens the scene anew on each call, so take the cart from the latest call and drop the
    // pointer of an earlier one.
    CartController* OpenHome() {
        Open("HomeScene");
        Tick();
        return HomeScene::home->shop;
    }
    // The map with the play dialog of `level` up.
    LevelSelectController* OpenMapDialog(int level) {
        Open("LevelSelect");
        // The dialog is asked for only once the map has finished its setup. These checks are
        // EXPECT because gtest's fatal ASSERT needs a function that returns void, and this one
        // returns the map.
        EXPECT_TRUE(TickUntil([] { return LevelSelectController::FinishedSetup; }, 600));
        auto* map = LevelSelectController::instance;
        LevelSelectController::ShowPlayDialog(level);
        EXPECT_TRUE(TickUntil([&] { return map->DialogShown(); }, 200));
        return map;
    }
};

TEST_F(StoreTest, TheHomeStoreOpensClosesAndTakesTheBackKeyByTheHomeState) {
    CartController* cart = OpenHome();
    // Tapped by its place in the world, so the input path is tested along with the button.
    TapWorld(HomeScene::home->ShopBTN->gameObject()->position());
    ASSERT_TRUE(cart->IsOpen());
    EXPECT_EQ(HomeScene::home->state, Configurations::DELAY);
    Back();
    EXPECT_TRUE(cart->IsOpen()) << "a back key while the store opens does nothing";
    // The state leaves DELAY for SHOPPING only after the full popup delay; until then the back key
    // is ignored.
    Ticks(kPopupTicks);
    EXPECT_EQ(HomeScene::home->state, Configurations::SHOPPING);
    EXPECT_EQ(cart->ItemPrices[3]->text, "100");

    // Closed by the back key: NOTHING and the cart hidden 0.55 s later.
    Back();
    // The edge is exact: after 32 ticks the cart is still up, and the 33rd hides it.
    Ticks(kPopupTicks - 1);
    EXPECT_TRUE(cart->IsOpen());
    Tick();
    EXPECT_FALSE(cart->IsOpen());
    EXPECT_EQ(HomeScene::home->state, Configurations::NOTHING);
    // The store used up the back key, so the home scene must not have taken it as a wish to quit.
    EXPECT_FALSE(engine::Application::QuitRequested());

    // Closed in the same tick as it opened: the close replaces the pending SHOPPING.
    cart->OpenStorePopup();
    cart->CloseStorePopup();
    Ticks(kPopupTicks);
    EXPECT_FALSE(cart->IsOpen());
    EXPECT_EQ(HomeScene::home->state, Configurations::NOTHING);
    // A second full delay shows that the opening's SHOPPING was dropped and does not merely arrive
    // late.
    Ticks(kPopupTicks);
    EXPECT_EQ(HomeScene::home->state, Configurations::NOTHING);
}

// A rainbow costs 20, so 19 coins is the largest balance that must be refused. The refusal may
// change neither the balance nor the booster count.
TEST_F(StoreTest, APurchaseWithTooFewCoinsWarnsAndTheWarningGoesBackToTheStore) {
    SetCoins(19);
    CartController* cart = OpenHome();
    cart->OpenStorePopup();
    Ticks(kPopupTicks);
    cart->BuyRainbow();
    // Two delays, because the store has to go before the warning takes its place. The way back
    // takes as long.
    Ticks(2 * kPopupTicks);
    EXPECT_TRUE(Up(cart->NotEnoughPopup));
    EXPECT_FALSE(Up(cart->StorePopup));
    EXPECT_EQ(HomeScene::home->state, Configurations::WARNING);
    EXPECT_EQ(StoredCoins(), 19);
    EXPECT_EQ(engine::SettingsStore::Instance().GetInt("rainbow", 0), 0);

    Back();
    Ticks(2 * kPopupTicks);
    EXPECT_TRUE(Up(cart->StorePopup));
    EXPECT_EQ(HomeScene::home->state, Configurations::SHOPPING);

    // Exactly the price is enough: 20 - 20 leaves 0, and both the stored count and its label show
    // one rainbow.
    SetCoins(20);
    cart->BuyRainbow();
    EXPECT_EQ(StoredCoins(), 0);
    EXPECT_EQ(engine::SettingsStore::Instance().GetInt("rainbow", 0), 1);
    EXPECT_EQ(cart->boosterTextCount.rainbowCount->text, "x1");
}

// The balance and its label part for a while: from 10, adding 5 stores 15 at once while the label
// shows 11 and needs four more ticks to reach 15.
TEST_F(StoreTest, AddCoinStoresAtOnceAndCountsTheLabelUpOneStepATick) {
    SetCoins(10);
    CartController* cart = OpenHome();
    engine::Text* label = cart->coinNumbers.front();
    cart->AddCoin(5);
    EXPECT_EQ(StoredCoins(), 15);
    EXPECT_EQ(label->text, "11") << "the first step is at once";
    // The second 15 checks that the count stops at the balance and does not run past it.
    for (const char* want : {"12", "13", "14", "15", "15"}) {
        Tick();
        EXPECT_EQ(label->text, want);
    }
}

// Both rounds start at 5 coins and must end at 5 plus coinVideoCB; they differ in what stands
// between the button and the payment. The label, the waiting time and the panel are checked for
// each.
TEST_F(StoreTest, TheFreeCoinButtonPaysOnlyAVideoWatchedToItsEndOrWithAdsOffAfterItsPanel) {
    for (const bool adsOn : {true, false}) {
        SCOPED_TRACE(adsOn ? "ads on" : "ads off");
        SetCoins(5);
        // Set before the manager is created and the scene opened, so that both start with this
        // round's choice.
        Vorta::MySdkManager::settings.isUseAds = adsOn;
        Vorta::MySdkManager::Create(world);
        CartController* cart = OpenHome();
        cart->ShowFreeCoinPopup(3);
        Ticks(kPopupTicks);
        ASSERT_TRUE(Up(cart->GetFreeCoinPopup));
        EXPECT_EQ(HomeScene::home->state, Configurations::GETFREECOIN);
        const std::string says =
            cart->GetFreeCoinPopup->Find("Text")->GetComponent<engine::Text>()->text;
        // The popup may speak of a video only when there is one to watch, so the two sides must
        // agree in both rounds.
        EXPECT_EQ(says.find("video") != std::string::npos, adsOn) << says;
        // Looks the button up and calls its handler directly, so no tap position is involved.
        auto watch = [&] {
            cart->GetFreeCoinPopup->Find("Watch")->GetComponent<engine::Button>()->onClick();
        };
        watch();
        if (adsOn) {
            // Closed a tick before its end, the video pays nothing.
            ASSERT_NE(world.Find("HouseRewarded"), nullptr);
            // The video lasts 5 * 60 = 300 ticks; 299 leaves it one short of its end.
            Ticks(5 * 60 - 1);
            world.Find("HouseRewarded")->Find("Close")->GetComponent<engine::Button>()->onClick();
            // Ten ticks are more than the few frames a payout takes, so a wrong payment would show
            // by now.
            Ticks(10);
            EXPECT_EQ(StoredCoins(), 5);
            // Watched to its end, it pays at the third frame end from its payout.
            watch();
            // The video ends at tick 300, which is the first frame end of the payout. Tick 301 is
            // the second and still pays nothing, and the single tick below is the third.
            Ticks(5 * 60 + 1);
            EXPECT_EQ(StoredCoins(), 5);
            Tick();
        } else {
            // With ads off no video opens; the panel stands in for it for 90 ticks and the coins
            // come as it goes, not before.
            EXPECT_EQ(world.Find("HouseRewarded"), nullptr);
            EXPECT_TRUE(Up(cart->pn));
            Ticks(89);
            EXPECT_EQ(StoredCoins(), 5);
            Tick();
            EXPECT_FALSE(Up(cart->pn));
        }
        EXPECT_EQ(StoredCoins(), 5 + cart->coinVideoCB);
        // Each round creates its own manager, so the old one is destroyed here and given a tick to
        // go before the next round begins.
        world.Destroy(Vorta::MySdkManager::me->gameObject());
        Tick();
    }
}

TEST_F(StoreTest, TheFreeCoinPopupOfTheMapsPlayDialogReopensItsDialogWhenClosed) {
    auto* map = OpenMapDialog(3);
    CartController* cart = CartController::instance;
    map->ClosePlayDialog();
    // The dialog has to be fully closed first, so that its return later can only come from closing
    // the free coin popup.
    Ticks(kPopupTicks + 2);
    cart->ShowFreeCoinPopup(4);
    Ticks(kPopupTicks);
    ASSERT_TRUE(Up(cart->GetFreeCoinPopup));
    cart->CloseFreeCoinPopup();
    ASSERT_TRUE(TickUntil([&] { return map->DialogShown(); }, 3 * kPopupTicks));
    EXPECT_FALSE(cart->IsOpen());
    // The map still knows which level the dialog was for, although the dialog had been closed in
    // between.
    EXPECT_EQ(map->LevelText->text, "Level 3");
}

// The same warning is reached by two ways, from the play dialog and from the store, and closing it
// must lead back to the one it came from. With no coins every priced purchase ends in it.
TEST_F(StoreTest, TheMapsWarningReturnsToWhereItWasOpenedFrom) {
    SetCoins(0);
    auto* map = OpenMapDialog(3);
    CartController* cart = CartController::instance;
    map->Item1_ShowBuyBoosterPopup();
    Ticks(2 * kPopupTicks);
    EXPECT_TRUE(Up(cart->NotEnoughPopup));
    // The dialog makes way for the warning; the two are not up together.
    EXPECT_FALSE(map->DialogShown());
    Back();
    ASSERT_TRUE(TickUntil([&] { return map->DialogShown(); }, 3 * kPopupTicks));
    EXPECT_FALSE(cart->IsOpen());
    EXPECT_EQ(map->LevelText->text, "Level 3");

    // The second way: the dialog is put away and given time to close before the store opens.
    map->ClosePlayDialog();
    Ticks(kPopupTicks + 2);
    map->OpenStore();
    Ticks(kPopupTicks);
    cart->BuyDragon();
    Ticks(2 * kPopupTicks);
    ASSERT_TRUE(Up(cart->NotEnoughPopup));
    cart->CloseWarning();
    Ticks(2 * kPopupTicks);
    EXPECT_TRUE(Up(cart->StorePopup));
    // On the map a back key may also leave the scene, so the scene name is checked after the store
    // has closed.
    Back();
    Ticks(kPopupTicks + 1);
    EXPECT_FALSE(cart->IsOpen());
    EXPECT_EQ(world.activeSceneName(), "LevelSelect") << "the back key closed the store first";
}

// The bonus equals the price of the fill, 15. Closing unspent gives 3 + 15 - 15 = 3, a repeat
// grants nothing and stays at 3, and buying after a new grant gives 3 + 15 - 15 = 3 again.
TEST_F(StoreTest, TheBuyLanternTutorialPaysItsFirstFillOnceAndTakesAnUnspentBonusBack) {
    const MapData level = LevelFromRows({"rrrrrbBbrrrr"}, 5, 0, 0);
    GameplayController::LevelOverride = &level;
    Open("GameScene");
    Tick();
    CartController* cart = CartController::instance;
    TutorialController* tutorial = TutorialController::instance;
    ASSERT_TRUE(cart && tutorial);
    SetCoins(3);

    // Closed without buying: the bonus goes again.
    tutorial->isWaitingCoin = true;
    cart->ShowBuyBoosterPopup(Configurations::LANDTERNFILL_RED);
    // Showing the popup uses up the flag, so each later part of the test has to set it again.
    EXPECT_FALSE(tutorial->isWaitingCoin);
    EXPECT_EQ(StoredCoins(), 18);
    EXPECT_EQ(cart->price->text, "15");
    cart->CloseBuyBoosterPopup(false);
    EXPECT_EQ(StoredCoins(), 3);
    Ticks(kPopupTicks + 1);
    EXPECT_FALSE(cart->IsOpen());

    // The bonus was granted once: a second tutorial grants nothing.
    tutorial->isWaitingCoin = true;
    cart->ShowBuyBoosterPopup(Configurations::LANDTERNFILL_RED);
    EXPECT_EQ(StoredCoins(), 3);
    cart->CloseBuyBoosterPopup(false);
    Ticks(kPopupTicks + 1);

    // On a fresh installation, buying the fill keeps the balance where it was.
    engine::SettingsStore::Instance().DeleteKey(CoinManager::PROMOTION);
    tutorial->isWaitingCoin = true;
    cart->ShowBuyBoosterPopup(Configurations::LANDTERNFILL_RED);
    cart->BuyBooster();
    EXPECT_EQ(StoredCoins(), 3);
    Ticks(kPopupTicks + 1);
    EXPECT_FALSE(cart->IsOpen());
    // The override points at this test's local level, so it must be cleared before that level goes
    // out of scope.
    GameplayController::LevelOverride = nullptr;
}

class StoreInPlayTest : public PlayTest {};

// The coins go 40 to 30 for the super swap and 30 to 15 for the fill. The first purchase is kept
// as a count, the second acts on the lantern at once.
TEST_F(StoreInPlayTest,
       ABoosterBoughtInPlayReachesTheBarAndALanternFillFillsItsLanternForItsPrice) {
    SetCoins(40);
    MapData level = LevelFromRows({"rrrrrbBbrrrr"}, 5, 0, 0);
    // A quarter full, so that tapping the lantern offers a refill instead of using its power.
    level.horzFill = 0.25f;
    PlaySession s(1, 5, level);
    ASSERT_TRUE(s.WaitForStart());
    CartController* cart = CartController::instance;
    // The test answers the popups itself, so the cart must not decline them first.
    cart->declinesOffers = false;
    auto stored = [](const char* key) {
        engine::SettingsStore::Instance().Reload();
        return engine::SettingsStore::Instance().GetInt(key, 0);
    };

    cart->OpenStorePopup();
    // A condition that is never true makes RunUntil run for the whole number of ticks, here one
    // popup delay.
    s.RunUntil([] { return false; }, kPopupTicks);
    cart->BuySuperSwap();
    EXPECT_EQ(StoredCoins(), 30);
    EXPECT_EQ(stored("superswap"), 1);
    engine::SceneObject* button = s.controller()->booster->ButtonOf(Configurations::SUPERSWAP);
    // The count label is found by its position among the button's children, so reordering them
    // breaks this check.
    EXPECT_EQ(button->GetChild(3)->GetComponent<engine::Text>()->text, "1")
        << "the bar shows the bought booster at once";
    cart->ClosePopup();
    ASSERT_TRUE(s.RunUntil([&] { return !cart->IsOpen(); }, kPopupTicks + 2));

    // A lantern that is not full offers its refill; bought, it is full and counts nothing.
    EXPECT_FALSE(s.TapLantern(0));
    ASSERT_TRUE(Up(cart->BuyBoosterPopup));
    EXPECT_EQ(cart->price->text, "15");
    cart->BuyBooster();
    EXPECT_EQ(StoredCoins(), 15);
    for (const std::string& key : CoinManager::KEYITEM)
        EXPECT_EQ(stored(key.c_str()), key == "superswap" ? 1 : 0) << key;
    ASSERT_TRUE(s.RunUntil([&] { return !cart->IsOpen(); }, kPopupTicks + 2));
    EXPECT_EQ(s.controller()->bottles->ByColour(0).water->fillAmount, 1.f);
    EXPECT_TRUE(s.TapLantern(0)) << "the filled lantern puts its power on the loaded bubble";
}

class ExtraBubblesTest : public PlayTest {
  protected:
    // One bubble against a kid behind metal: the level is lost with the first shot.
    void LoseTheOnlyShot(PlaySession& s) {
        CartController::instance->declinesOffers = false;
        ASSERT_TRUE(s.WaitForStart());
        s.PlayShot(90);
        ASSERT_TRUE(s.RunUntil([] { return Up(CartController::instance->_10ExtraPopup); }, 3000));
        // The popup is already visible here; one more delay lets it finish opening before a test
        // answers it.
        s.RunUntil([] { return false; }, kPopupTicks);
    }
};

// The offer costs 40, so 45 coins leave 5. The lost level must come back to life: not ended, no
// lose menu, and a shot can be played.
TEST_F(ExtraBubblesTest, BoughtTheyResumePlayWithTenMoreShotsAtStateZero) {
    SetCoins(45);
    PlaySession s(1, 5, LevelFromRows({"######R#####", "###########"}, 1, 0, 0));
    LoseTheOnlyShot(s);
    CartController* cart = CartController::instance;
    EXPECT_EQ(cart->txtExtraMessage->text, "The only 1 pet to save\r\nGet 10 bubbles to save it");
    EXPECT_EQ(cart->txtPrice10Extra->text, "Buy 40");
    cart->Buy10Extra();
    EXPECT_EQ(StoredCoins(), 5);
    s.RunUntil([] { return false; }, kPopupTicks);
    ASSERT_TRUE(Up(cart->ConfirmPopup));
    EXPECT_FALSE(Up(cart->_10ExtraPopup));
    // The back key closes the confirmation too.
    s.Tick({{{engine::InputEventType::Back, {}}}});
    ASSERT_TRUE(s.RunUntil([&] { return !cart->IsOpen(); }, kPopupTicks + 2));
    // A few ticks after the cart has closed let play resume before its state is read.
    s.RunUntil([] { return false; }, 3);
    GameplayController* gc = s.controller();
    EXPECT_EQ(gc->State(), 0);
    EXPECT_FALSE(gc->gameEnded);
    // The level's only shot is spent, so the ten bought ones are all there are.
    EXPECT_EQ(gc->RemainingBubbles(), 10);
    EXPECT_FALSE(GameSceneController::instance->LoseMenu->activeSelf());
    EXPECT_TRUE(s.PlayShot(90)) << "play goes on";
}

// Both ways of not buying must end the same: a lost level, its menu up and the coins untouched. 39
// is one coin short of the price, while 100 would have been enough.
TEST_F(ExtraBubblesTest, DeclinedOrUnaffordableTheyLeadToTheLoseMenu) {
    struct Case {
        const char* name;
        int coins;
    };
    for (const Case& c : {Case{"declined with the back key", 100}, Case{"too few coins", 39}}) {
        SCOPED_TRACE(c.name);
        SetCoins(c.coins);
        PlaySession s(1, 5, LevelFromRows({"######R#####", "###########"}, 1, 0, 0));
        LoseTheOnlyShot(s);
        CartController* cart = CartController::instance;
        if (c.coins >= CoinManager::COST_10EXTRA) {
            s.Tick({{{engine::InputEventType::Back, {}}}});
        } else {
            cart->Buy10Extra();
            s.RunUntil([] { return false; }, 2 * kPopupTicks);
            ASSERT_TRUE(Up(cart->NotEnoughPopup));
            EXPECT_FALSE(Up(cart->_10ExtraPopup));
            // Here the warning does not lead back to the offer; closing it lets the level end as
            // lost.
            cart->CloseWarning();
        }
        ASSERT_TRUE(s.RunUntil([&] { return s.Finished(); }, 1000));
        EXPECT_EQ(s.Result(), "lose");
        EXPECT_FALSE(cart->IsOpen());
        EXPECT_TRUE(GameSceneController::instance->LoseMenu->activeSelf());
        EXPECT_EQ(StoredCoins(), c.coins) << "nothing was bought";
    }
}

// Zero takes the singular like one: 0 gives "pet" and "it", 2 gives "pets" and "them".
TEST(ExtraBubbleMessage, SaysPetOrPetsByTheKidsLeft) {
    EXPECT_EQ(CartController::ExtraBubbleMessage(0),
              "The only 0 pet to save\r\nGet 10 bubbles to save it");
    EXPECT_EQ(CartController::ExtraBubbleMessage(2),
              "The only 2 pets to save\r\nGet 10 bubbles to save them");
}
