/*
 * Runs the coin store that the home, map and game scenes share: it sells items, hands out free
 * coins and moves between its popups. Purchases go through BuyItem and BuyChecker to CoinManager,
 * which holds the balance; the labels here only show it. A popup change usually plays the hide
 * animation, then a sequence waits, deactivates the old popup and opens the next or hides the
 * cart. IndexPopup and popupidx remember where the player came from, so that closing leads back
 * there, and bonusCoin holds promotional coins that are taken back if the offer is declined.
 */
#include "scenes/CartController.h"

#include <algorithm>
#include <array>

#include "ads/MyAds.h"
#include "ads/MyLog.h"
#include "ads/MySdkManager.h"
#include "audio/AudioClipManager.h"
#include "economy/CoinManager.h"
#include "engine/Application.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "features/BoosterManager.h"
#include "features/TutorialController.h"
#include "play/GameManager.h"
#include "play/ScenePlay.h"
#include "scenes/HomeScene.h"
#include "scenes/LevelSelectController.h"
#include "scenes/SceneKit.h"

using PopupIndex = CartController::PopupIndex;

namespace {

// Time given to a popup's hide or open animation before the next step, so that popups do not
// overlap.
constexpr float WAIT = CoinManager::POPUP_DELAY_TIME;
// The free-coin panel's time on screen when the coins come without a video.
constexpr float FREE_COIN_PANEL_TIME = 1.5f;

struct ItemLook {
    const char* name;
    const char* sprite;
    const char* description;
};

// In Configurations::BoosterItem order.
const std::array<ItemLook, 12> kItems = {{
    {"Rainbow", "rainbow", "Your next bubble matches\nany colour it touches."},
    {"Super aim", "booster_superaim",
     "A longer aiming line and a colour\nhint for the rest of the level."},
    {"Super swap", "booster_superswap", "A third bubble to swap with\nfor the rest of the level."},
    {"Dragon egg", "dragon_egg", "Your next bubble carries\nall four lantern powers."},
    {"Anti badboon", "badboon", "Every badboon on the board\nloses its bite."},
    {"Anti death", "death", "Every death bubble on the\nboard is made harmless."},
    {"Anti drain", "lantern_drain", "Every lantern-drain bubble on\nthe board is made harmless."},
    {"10 bubbles", "bubble_random", "Ten more bubbles to shoot."},
    {"Blue lantern", "lantern_blue", "Fill the blue lantern now:\nits water power is ready."},
    {"Red lantern", "lantern_red", "Fill the red lantern now:\nits fire power is ready."},
    {"Yellow lantern", "lantern_yellow", "Fill the yellow lantern now:\nits sun power is ready."},
    {"Green lantern", "lantern_green", "Fill the green lantern now:\nits vine power is ready."},
}};

// Relies on the four fills standing next to each other in the enum, blue first; BuyItem also
// subtracts the blue one to get the colour, so red becomes 1.
bool IsLanternFill(int item) {
    return item >= Configurations::LANDTERNFILL_BLUE && item <= Configurations::LANDTERNFILL_GREEN;
}

}  // namespace

CartController::CartController() : coinVideoCB(CoinManager::COIN_VIDEO_CB) {}

void CartController::OnDestroy() {
    // A newer controller may already have taken the slot, and its pointer must stay.
    if (instance == this) instance = nullptr;
}

void CartController::Start() {
    SetcoinNumber(CoinManager::Balance());
    SetItemPrices();
    SetTextItem();
}

std::string CartController::ItemName(int boosterItem) {
    if (boosterItem < 0 || boosterItem >= static_cast<int>(kItems.size())) return "";
    return kItems[static_cast<size_t>(boosterItem)].name;
}

// The index is the item's place in kItems; one outside the table gets the coin picture instead of
// reading past the end.
std::string CartController::ItemSprite(int boosterItem) {
    if (boosterItem < 0 || boosterItem >= static_cast<int>(kItems.size())) return "coin";
    return kItems[static_cast<size_t>(boosterItem)].sprite;
}

std::string CartController::ExtraBubbleMessage(int kidsLeft) {
    const bool one = kidsLeft < 2;
    return "The only " + std::to_string(kidsLeft) + (one ? " pet" : " pets") +
           " to save\r\nGet 10 bubbles to save " + (one ? "it" : "them");
}

// --- The balance and the counts -------------------------------------------------------------

void CartController::SetcoinNumber(int coins) {
    const std::string text = std::to_string(coins);
    for (engine::Text* label : coinNumbers)
        if (label) label->text = text;
}

void CartController::SetItemPrices() {
    for (size_t i = 0; i < ItemPrices.size() && i < CoinManager::BOOSTER_PRICE.size(); ++i)
        if (ItemPrices[i]) ItemPrices[i]->text = std::to_string(CoinManager::BOOSTER_PRICE[i]);
}

// One index runs through counts, labels and KEYITEM and is also the booster item given to the bar,
// so all of them must keep the same order. The other five items take effect on purchase and have
// no count here.
void CartController::SetTextItem() {
    const std::array<int*, 7> counts = {&rainbowCount,        &superAimCount,    &superSwapCount,
                                        &dragonEggCount,      &antiBadboonCount, &antiDeathCount,
                                        &antiLaternDrainCount};
    const std::array<engine::Text*, 7> labels = {
        boosterTextCount.rainbowCount,        boosterTextCount.superaimCount,
        boosterTextCount.superswapCount,      boosterTextCount.dragoneggCount,
        boosterTextCount.antiBadboonCount,    boosterTextCount.antiDeathCount,
        boosterTextCount.antiLaternDrainCount};
    for (size_t i = 0; i < counts.size(); ++i) {
        *counts[i] = CoinManager::Count(CoinManager::KEYITEM[i]);
        if (labels[i]) labels[i]->text = "x" + std::to_string(*counts[i]);
        RefreshBoosterBar(static_cast<int>(i), *counts[i]);
    }
}

void CartController::RefreshBoosterBar(int boosterItem, int count) {
    if (!booster) return;
    if (auto* button = booster->ButtonOf(static_cast<Configurations::BoosterItem>(boosterItem)))
        booster->UpdateBoosterItem(button, count);
}

// The coins are stored at once and only the labels count up: from 100, a grant of 5 stores 105
// while they run from 101 to 105. The old balance is read before the change to give the starting
// number. A count still running is stopped, or two sequences would write the same labels in turn.
void CartController::AddCoin(int coin) {
    const int before = CoinManager::Balance();
    CoinManager::Change(coin);
    SetcoinNumber(before);
    if (_countUp) owner()->StopSequence(_countUp);
    _countUp = owner()->StartSequence(CountUp(before, coin));
}

engine::Sequence CartController::CountUp(int from, int coin) {
    int shown = from;
    for (int i = 0; i < coin; ++i) {
        SetcoinNumber(++shown);
        co_await engine::Wait(0.01f);
    }
    // A grant that went past the counter's limit ends on the stored balance.
    SetcoinNumber(CoinManager::Balance());
    // Marks the count as finished, so the next AddCoin has nothing to stop.
    _countUp = 0;
}

void CartController::MinusCoin(int coin) {
    CoinManager::Change(-coin);
    SetcoinNumber(CoinManager::Balance());
}

// The balance label is refreshed even after a refusal. Counts are read again only for an item that
// has a count key, since the others change no stock.
bool CartController::BuyChecker(int itemCost, const std::string& keyItem) {
    const bool bought = CoinManager::Spend(itemCost, keyItem);
    SetcoinNumber(CoinManager::Balance());
    if (bought && keyItem != CoinManager::KEYITEM[CoinManager::KEYITEM_NONE]) SetTextItem();
    return bought;
}

void CartController::BuyItem(int boosterItem) {
    if (boosterItem < 0 || boosterItem > Configurations::LANDTERNFILL_GREEN) return;
    const int cost = CoinManager::Price(boosterItem);
    // Payment comes first: a refused purchase ends in the warning and changes nothing in play.
    if (!BuyChecker(cost, CoinManager::CountKey(boosterItem))) {
        Vorta::LogEvent("store", "not_enough_coins", ItemName(boosterItem));
        Warning();
        return;
    }
    Vorta::LogEvent("store", "purchase", ItemName(boosterItem) + ":" + std::to_string(cost));
    if (auto* audio = AudioClipManager::instance) audio->ReleaseButton();
    // Stocked boosters need no branch, as BuyChecker has already refreshed their counts; the ten
    // bubbles and the fills act on the level at once.
    if (boosterItem == Configurations::_10EXTRA) {
        if (play) play->Add10ExtraShoot(10);
        OpenConfirmPopup();
    } else if (IsLanternFill(boosterItem)) {
        if (play) play->UpdateBottleStatus(boosterItem - Configurations::LANDTERNFILL_BLUE, true);
        // True marks the promotional coins as spent, so closing does not take them back.
        CloseBuyBoosterPopup(true);
    }
}

bool CartController::IsInternetConnection() const {
    // The house network is on this machine: its videos need no connection.
    return engine::Application::InternetReachability() !=
               engine::NetworkReachability::NotReachable ||
           Vorta::MySdkManager::me != nullptr;
}

void CartController::ShowVideoCharBoot() {
    if (!IsInternetConnection()) return;
    if (auto* ads = Vorta::MySdkManager::Ads(); ads && ads->hasVideoAds()) {
        // The coins are the player's once the video has paid out, even if this scene is gone.
        engine::ObjectRef<CartController> self(this);
        // Copied now, because the callback must not read a member of a controller that may be
        // gone.
        const int coins = coinVideoCB;
        // A false result falls through to the panel below, so the coins still come.
        if (ads->ShowVideoAds([self, coins] {
                if (CartController* store = self.Get())
                    store->AddCoin(coins);
                else
                    CoinManager::Change(coins);
                Vorta::LogEvent("store", "free_coins", std::to_string(coins));
            }))
            return;
    }
    // No video to show (ads off): the coins come after a short panel.
    if (pn) pn->SetActive(true);
    owner()->StartSequence(GrantFreeCoinsLater());
}

engine::Sequence CartController::GrantFreeCoinsLater() {
    co_await engine::Wait(FREE_COIN_PANEL_TIME);
    AddCoin(coinVideoCB);
    Vorta::LogEvent("store", "free_coins", std::to_string(coinVideoCB));
    if (pn) pn->SetActive(false);
}

// --- Showing and hiding ---------------------------------------------------------------------

void CartController::SetHomeState(Configurations::State state) {
    // Without a home scene this does nothing, so steps shared by the scenes can call it unchecked.
    if (HomeScene::home) HomeScene::home->state = state;
}

bool CartController::Shown(const engine::SceneObject* popup) const {
    return popup && popup->activeInHierarchy();
}

bool CartController::IsOpen() const {
    return cart && cart->activeSelf();
}

// Callers open their popup after this call, since a hidden cart deactivates its popups as it comes
// up. A cart already on screen is left alone, which keeps the popup the player is coming from
// visible for its hide animation.
void CartController::ShowCart() {
    if (!cart || cart->activeSelf()) return;
    // A cart that was hidden has no popup open: each opens from its start.
    for (engine::SceneObject* popup : {StorePopup, GetFreeCoinPopup, NotEnoughPopup,
                                       BuyBoosterPopup, _10ExtraPopup, ConfirmPopup})
        if (popup) popup->SetActive(false);
    if (pn) pn->SetActive(false);
    cart->SetActive(true);
    SetcoinNumber(CoinManager::Balance());
}

void CartController::HideCart() {
    if (cart) cart->SetActive(false);
    // The id is dropped so that waitToDo does not try to stop that step later.
    _pendingStep = 0;
}

void CartController::RefreshGetCoinButtons() {
    const bool available = IsInternetConnection();
    if (GetCoinEnoughButton) GetCoinEnoughButton->SetActive(available);
    if (GetCoinStoreButton) GetCoinStoreButton->SetActive(available);
}

// Holds one pending step at a time: closing the store within WAIT of opening it cancels
// ToShopping, which would otherwise set SHOPPING during the close. cart must be set, as the
// sequence runs on it.
void CartController::waitToDo(float delayTime, engine::Sequence (CartController::*nextstep)()) {
    if (_pendingStep) cart->StopSequence(_pendingStep);
    _pendingStep = cart->StartSequence(WaitToDo(delayTime, nextstep));
}

engine::Sequence CartController::WaitToDo(float delayTime,
                                          engine::Sequence (CartController::*nextstep)()) {
    co_await engine::Wait(delayTime);
    // Cleared before the step runs: from here on a new waitToDo starts beside it rather than
    // stopping it.
    _pendingStep = 0;
    co_await (this->*nextstep)();
}

// --- The store ------------------------------------------------------------------------------

void CartController::OpenStorePopup() {
    if (declinesOffers && scene == Scene::Game) return;
    SetHomeState(Configurations::DELAY);
    IndexPopup = PopupIndex::StorePopup;
    ShowCart();
    SetTextItem();
    RefreshGetCoinButtons();
    if (GetFreeCoinPopup) GetFreeCoinPopup->SetActive(false);
    scenekit::OpenPopup(StorePopup);
    Vorta::LogScreen("Store");
    waitToDo(WAIT, &CartController::ToShopping);
}

// Has no wait of its own but must be a sequence to fit the pointer waitToDo takes; co_return makes
// it one.
engine::Sequence CartController::ToShopping() {
    SetHomeState(Configurations::SHOPPING);
    co_return;
}

void CartController::CloseStorePopup() {
    if (!Shown(StorePopup)) return;
    scenekit::PlayHidePopup(StorePopup);
    waitToDo(WAIT, &CartController::AfterCloseStore);
}

engine::Sequence CartController::AfterCloseStore() {
    SetHomeState(Configurations::NOTHING);
    if (StorePopup) StorePopup->SetActive(false);
    HideCart();
    co_return;
}

// The back key's way out of the store in the game scene; it leaves the home state alone. The null
// popup leaves StorePopup active under the hidden cart, and the next ShowCart deactivates it.
void CartController::ClosePopup() {
    if (!Shown(StorePopup)) return;
    scenekit::PlayHidePopup(StorePopup);
    cart->StartSequence(HideLater(nullptr, 0.5f));
}

engine::Sequence CartController::HideLater(engine::SceneObject* popup, float seconds) {
    co_await engine::Wait(seconds);
    if (popup) popup->SetActive(false);
    HideCart();
}

// --- The warning ----------------------------------------------------------------------------

void CartController::Warning() {
    engine::SceneObject* from = nullptr;
    auto* map = LevelSelectController::instance;
    if (scene != Scene::Game) SetHomeState(Configurations::DELAY);
    if (scene == Scene::LevelSelect) {
        if (Shown(StorePopup)) {
            IndexPopup = PopupIndex::StartFromStorePopupInLevelSelect;
            from = StorePopup;
        } else {
            IndexPopup = PopupIndex::StartFromLevelSelect;
            from = map ? map->ConfirmPlayPopup : nullptr;
        }
    } else if (Shown(StorePopup)) {
        IndexPopup = PopupIndex::StorePopup;
        from = StorePopup;
    } else if (Shown(_10ExtraPopup)) {
        IndexPopup = PopupIndex::ExtraPopup;
        from = _10ExtraPopup;
    } else if (Shown(BuyBoosterPopup)) {
        IndexPopup = PopupIndex::BuyBooster;
        from = BuyBoosterPopup;
    }
    // Needed when the warning comes from the map's play dialog, which can be up while the cart is
    // hidden.
    ShowCart();
    scenekit::PlayHidePopup(from);
    cart->StartSequence(WarningLater(from));
}

engine::Sequence CartController::WarningLater(engine::SceneObject* from) {
    co_await engine::Wait(WAIT);
    if (from) from->SetActive(false);
    // The play dialog's menu goes too; ReopenPlayDialog brings the dialog back after the warning.
    if (scene == Scene::LevelSelect)
        if (auto* map = LevelSelectController::instance; map && map->ConfirmPlayMenu)
            map->ConfirmPlayMenu->SetActive(false);
    RefreshGetCoinButtons();
    scenekit::OpenPopup(NotEnoughPopup);
    co_await engine::Wait(WAIT);
    if (scene != Scene::Game) SetHomeState(Configurations::WARNING);
}

void CartController::CloseWarning() {
    if (!Shown(NotEnoughPopup)) return;
    if (scene != Scene::Game) SetHomeState(Configurations::DELAY);
    scenekit::PlayHidePopup(NotEnoughPopup);
    cart->StartSequence(CloseWarningLater());
}

engine::Sequence CartController::CloseWarningLater() {
    co_await engine::Wait(WAIT);
    if (NotEnoughPopup) NotEnoughPopup->SetActive(false);
    // Where the player lands depends on the scene and on IndexPopup. Home returns to the store,
    // the map to the store or the play dialog. In the game, a single-item or extra-bubble offer
    // ends with the cart hidden, and a store visit returns to the store.
    switch (scene) {
        case Scene::Home:
            scenekit::OpenPopup(StorePopup);
            co_await engine::Wait(WAIT);
            SetHomeState(Configurations::SHOPPING);
            break;
        case Scene::LevelSelect:
            if (IndexPopup == PopupIndex::StartFromLevelSelect) {
                ReopenPlayDialog();
                HideCart();
                co_return;
            }
            if (IndexPopup == PopupIndex::StartFromStorePopupInLevelSelect) {
                scenekit::OpenPopup(StorePopup);
                co_await engine::Wait(WAIT);
            }
            SetHomeState(Configurations::SHOPPING);
            break;
        case Scene::Game:
            if (IndexPopup == PopupIndex::BuyBooster) {
                // The promotional coins went unspent, so they are taken back.
                if (bonusCoin > 0) MinusCoin(bonusCoin);
                bonusCoin = 0;
                HideCart();
            } else if (IndexPopup == PopupIndex::ExtraPopup) {
                // The defeat sequence waits for the cart to go: it then opens the lose menu.
                co_await engine::Wait(WAIT);
                HideCart();
            } else {
                scenekit::OpenPopup(StorePopup);
            }
            break;
    }
}

// --- The free-coin popup --------------------------------------------------------------------

void CartController::ShowFreeCoinPopup(int indx) {
    ShowCart();
    if (StorePopup) StorePopup->SetActive(false);
    OpenFreeCoinPopup(indx);
}

// The index decides what makes way: 1 hides the warning in any scene, 2 hides the store or the
// warning but only at home, and other values open the popup without waiting. It is kept in
// popupidx for CloseFreeCoinLater.
void CartController::OpenFreeCoinPopup(int popupindex) {
    ShowCart();
    popupidx = popupindex;
    std::vector<engine::SceneObject*> hiding;
    if (scene == Scene::Home) {
        SetHomeState(Configurations::DELAY);
        if (popupindex == 2 && Shown(StorePopup)) hiding.push_back(StorePopup);
    }
    if ((popupindex == 1 || (popupindex == 2 && scene == Scene::Home)) && Shown(NotEnoughPopup))
        hiding.push_back(NotEnoughPopup);
    for (engine::SceneObject* popup : hiding) scenekit::PlayHidePopup(popup);
    cart->StartSequence(OpenFreeCoinLater(popupindex, std::move(hiding)));
}

// The list is taken by value, so it lives in the sequence and outlasts the caller's vector.
engine::Sequence CartController::OpenFreeCoinLater(int popupindex,
                                                   std::vector<engine::SceneObject*> hiding) {
    if (popupindex == 1 || (popupindex == 2 && scene == Scene::Home)) {
        co_await engine::Wait(WAIT);
        for (engine::SceneObject* popup : hiding) popup->SetActive(false);
    }
    scenekit::OpenPopup(GetFreeCoinPopup);
    Vorta::LogScreen("FreeCoins");
    co_await engine::Wait(WAIT);
    SetHomeState(Configurations::GETFREECOIN);
}

void CartController::CloseFreeCoinPopup() {
    if (!Shown(GetFreeCoinPopup)) return;
    if (scene == Scene::Home) SetHomeState(Configurations::DELAY);
    scenekit::PlayHidePopup(GetFreeCoinPopup);
    cart->StartSequence(CloseFreeCoinLater());
}

// At home the cart simply goes. Elsewhere an index of 3 or more hides it without looking at
// IndexPopup, and 4 also asks for the play dialog again; lower ones use IndexPopup to find the way
// back.
engine::Sequence CartController::CloseFreeCoinLater() {
    co_await engine::Wait(WAIT);
    if (scene == Scene::Home) {
        SetHomeState(Configurations::NOTHING);
        HideCart();
        co_return;
    }
    if (GetFreeCoinPopup) GetFreeCoinPopup->SetActive(false);
    if (popupidx >= 3) {
        if (popupidx == 4) ReopenPlayDialog();
        HideCart();
        co_return;
    }
    if (IndexPopup == PopupIndex::ExtraPopup) {
        // The defeat sequence waits for the cart to go: it then opens the lose menu.
        co_await engine::Wait(WAIT);
    } else if (IndexPopup == PopupIndex::StartFromLevelSelect) {
        ReopenPlayDialog();
    }
    HideCart();
}

// The cart goes at once instead of after WAIT, and at home NOTHING replaces the DELAY that
// CloseFreeCoinPopup sets.
void CartController::HideFreeCoinPopup() {
    CloseFreeCoinPopup();
    if (scene == Scene::Home) SetHomeState(Configurations::NOTHING);
    HideCart();
}

// Does nothing outside the map, so CloseBuyBoosterLater can call it in the game too.
void CartController::ReopenPlayDialog() {
    if (scene != Scene::LevelSelect) return;
    if (auto* map = LevelSelectController::instance) map->NeedUpdateBoosterItem = false;
    // The dialog the store was opened from, or the level last chosen on the map.
    const int level = LevelSelectController::QueuedLevel > 0 ? LevelSelectController::QueuedLevel
                                                             : LevelSelectController::LastVisit;
    // LastVisit can be -1 for no visit, so the level is raised to at least 1.
    LevelSelectController::ShowPlayDialog(std::max(1, level));
}

// --- The offer of one item ------------------------------------------------------------------

void CartController::ShowBuyBoosterPopup(Configurations::BoosterItem boosterItem) {
    if (declinesOffers) return;
    const int i = std::clamp(static_cast<int>(boosterItem), 0, static_cast<int>(kItems.size()) - 1);
    ShowBuyBoosterPopup(boosterItem, CoinManager::Price(boosterItem), ItemSprite(i),
                        kItems[static_cast<size_t>(i)].description);
}

void CartController::ShowBuyBoosterPopup(Configurations::BoosterItem boosterItem, int itemPrice,
                                         const std::string& iconSprite,
                                         const std::string& description) {
    if (auto* tutorial = TutorialController::instance) {
        // The buy-lantern tutorial pays for its first fill, once per installation.
        if (tutorial->isWaitingCoin) bonusCoin += CoinManager::GrantPromotion(itemPrice);
        tutorial->isWaitingCoin = false;
    }
    item = boosterItem;
    if (price) price->text = std::to_string(itemPrice);
    if (icon) icon->SetSprite(iconSprite);
    if (desc) desc->text = description;
    if (auto* title = BuyBoosterPopup ? BuyBoosterPopup->Find("Title") : nullptr)
        if (auto* label = title->GetComponent<engine::Text>()) label->text = ItemName(boosterItem);
    ShowCart();
    // A cart that was already up kept its store popup, so it is hidden here without an animation.
    if (StorePopup) StorePopup->SetActive(false);
    scenekit::OpenPopup(BuyBoosterPopup);
    Vorta::LogScreen("BuyItem");
}

// BuyItem passes true once a lantern fill is paid for, and the back key passes false. bonusCoin is
// reset either way, so the next offer does not take back the same coins again.
void CartController::CloseBuyBoosterPopup(bool isInnsideBuyItemMethod) {
    if (!Shown(BuyBoosterPopup)) return;
    if (!isInnsideBuyItemMethod && bonusCoin > 0) MinusCoin(bonusCoin);
    bonusCoin = 0;
    scenekit::PlayHidePopup(BuyBoosterPopup);
    cart->StartSequence(CloseBuyBoosterLater());
}

engine::Sequence CartController::CloseBuyBoosterLater() {
    co_await engine::Wait(WAIT);
    if (BuyBoosterPopup) BuyBoosterPopup->SetActive(false);
    ReopenPlayDialog();
    HideCart();
}

// --- The extra bubbles of a lost level ------------------------------------------------------

void CartController::ShowAddExtraBubblePopup() {
    if (declinesOffers) return;
    const GameManager* gm = GameManager::currentInstance;
    // With a target of 5 and 3 saved, 2 are left; the floor of 0 covers a target already passed.
    const int kidsLeft = gm ? std::max(0, gm->targetKid - gm->result) : 0;
    if (txtExtraMessage) txtExtraMessage->text = ExtraBubbleMessage(kidsLeft);
    if (txtPrice10Extra) txtPrice10Extra->text = "Buy " + std::to_string(CoinManager::COST_10EXTRA);
    ShowCart();
    if (StorePopup) StorePopup->SetActive(false);
    scenekit::OpenPopup(_10ExtraPopup);
    Vorta::LogScreen("ExtraBubbles");
}

void CartController::CloseAddExtraBubble() {
    if (!Shown(_10ExtraPopup)) return;
    scenekit::PlayHidePopup(_10ExtraPopup);
    cart->StartSequence(HideLater(_10ExtraPopup, WAIT));
}

// Called by BuyItem after the ten bubbles are paid for. The cart stays up until the confirmation
// is closed, which holds back the defeat sequence that waits for it.
void CartController::OpenConfirmPopup() {
    scenekit::PlayHidePopup(_10ExtraPopup);
    cart->StartSequence(OpenConfirmLater());
}

engine::Sequence CartController::OpenConfirmLater() {
    co_await engine::Wait(WAIT);
    if (_10ExtraPopup) _10ExtraPopup->SetActive(false);
    scenekit::OpenPopup(ConfirmPopup);
}

void CartController::CloseConfirmPopup() {
    if (!Shown(ConfirmPopup)) return;
    scenekit::PlayHidePopup(ConfirmPopup);
    cart->StartSequence(HideLater(ConfirmPopup, WAIT));
}

// --- The back key ---------------------------------------------------------------------------

bool CartController::CloseTopPopup() {
    if (!IsOpen()) return false;
    if (Shown(StorePopup))
        scene == Scene::Game ? ClosePopup() : CloseStorePopup();
    else if (Shown(NotEnoughPopup))
        CloseWarning();
    else if (Shown(GetFreeCoinPopup))
        CloseFreeCoinPopup();
    else if (Shown(_10ExtraPopup))
        CloseAddExtraBubble();
    else if (Shown(ConfirmPopup))
        CloseConfirmPopup();
    else if (Shown(BuyBoosterPopup))
        CloseBuyBoosterPopup(false);
    return true;
}
