// The store of a scene (home, map or game): shows the balance, performs every purchase and opens
// and closes the store's popups: the booster store, the free-coin popup, the not-enough-coins
// warning, the offer of one item, and in the game scene the ten-extra-bubbles offer of a lost
// level with its confirmation. Popups open with "OpenCoinPopup" and close with "HideCoinPopup"
// and POPUP_DELAY_TIME later; the cart object that holds them is shown while any is open. In the
// home scene the popups keep the scene's `state`, which its back key goes by.
#pragma once

#include <string>
#include <vector>

#include "data/Configurations.h"
#include "economy/Store.h"
#include "engine/SceneObject.h"

namespace engine {
class Text;
class SpriteRenderer;
class Button;
}  // namespace engine
class BoosterManager;
class IScenePlay;

// The seven count labels of the store.
struct BoosterTextCount {
    engine::Text* rainbowCount = nullptr;
    engine::Text* superaimCount = nullptr;
    engine::Text* superswapCount = nullptr;
    engine::Text* dragoneggCount = nullptr;
    engine::Text* antiBadboonCount = nullptr;
    engine::Text* antiDeathCount = nullptr;
    engine::Text* antiLaternDrainCount = nullptr;
};

class CartController : public engine::Component, public IStore {
  public:
    // Where the warning or the free-coin popup was opened from.
    enum class PopupIndex {
        StorePopup = 0,
        ExtraPopup = 1,
        StartFromLevelSelect = 2,
        StartFromStorePopupInLevelSelect = 3,
        BuyBooster = 10,
    };
    // The scene the cart is in: some popups behave by it.
    enum class Scene { Home, LevelSelect, Game };

    static inline CartController* instance = nullptr;

    Scene scene = Scene::Game;
    // The object shown while any popup is open; the popups are its children and their
    // sequences run on it, so hiding it ends them.
    engine::SceneObject* cart = nullptr;
    engine::SceneObject* StorePopup = nullptr;
    engine::SceneObject* GetFreeCoinPopup = nullptr;
    engine::SceneObject* NotEnoughPopup = nullptr;
    engine::SceneObject* BuyBoosterPopup = nullptr;
    engine::SceneObject* _10ExtraPopup = nullptr;
    engine::SceneObject* ConfirmPopup = nullptr;
    // The buy-one-item popup's parts.
    engine::SpriteRenderer* icon = nullptr;
    engine::Text* price = nullptr;
    engine::Text* desc = nullptr;
    // The extra-bubbles offer's message and price.
    engine::Text* txtExtraMessage = nullptr;
    engine::Text* txtPrice10Extra = nullptr;
    // The free-coin buttons of the warning and of the store: shown while coins can be had.
    engine::SceneObject* GetCoinEnoughButton = nullptr;
    engine::SceneObject* GetCoinStoreButton = nullptr;
    // The panel shown while the free-coin action runs without a video.
    engine::SceneObject* pn = nullptr;

    std::vector<engine::Text*> coinNumbers;
    std::vector<engine::Text*> ItemPrices;
    BoosterTextCount boosterTextCount;
    BoosterManager* booster = nullptr;
    // The level being played (game scene only).
    IScenePlay* play = nullptr;

    int rainbowCount = 0, superAimCount = 0, superSwapCount = 0, dragonEggCount = 0;
    int antiBadboonCount = 0, antiDeathCount = 0, antiLaternDrainCount = 0;
    Configurations::BoosterItem item = Configurations::RAINBOW;
    int bonusCoin = 0;
    int coinVideoCB;
    PopupIndex IndexPopup = PopupIndex::StorePopup;
    // A player who never buys (the bots and replays of the headless drivers): what the lanterns
    // and the booster bar would open, and a lost level's offer of extra bubbles, are declined
    // before they show.
    bool declinesOffers = false;
    int popupidx = -1;

    CartController();
    // Awake publishes `instance`; OnDestroy unpublishes it.
    void Awake() override { instance = this; }
    void OnDestroy() override;
    // Start shows the stored balance, the prices and the counts.
    void Start() override;

    // What the lanterns and the booster bar open.
    void OpenStorePopup() override;
    void ShowBuyBoosterPopup(Configurations::BoosterItem boosterItem) override;
    void ShowAddExtraBubblePopup() override;
    bool IsOpen() const override;

    void SetcoinNumber(int coins);
    void SetItemPrices();
    void SetTextItem() override;
    void AddCoin(int coin);
    void MinusCoin(int coin);
    bool BuyChecker(int itemCost, const std::string& keyItem);
    void BuyItem(int boosterItem);
    void BuyRainbow() { BuyItem(Configurations::RAINBOW); }
    void BuySuperAim() { BuyItem(Configurations::SUPERAIM); }
    void BuySuperSwap() { BuyItem(Configurations::SUPERSWAP); }
    void BuyDragon() { BuyItem(Configurations::DRAGONEGG); }
    void BuyAntiBadboon() { BuyItem(Configurations::ANTI_BADBOON); }
    void BuyAntiDeath() { BuyItem(Configurations::ANTI_DEATH); }
    void BuyAntiLaternDrain() { BuyItem(Configurations::ANTI_LATERNDRAIN); }
    void Buy10Extra() { BuyItem(Configurations::_10EXTRA); }
    // The buy popup's button: the item it offers.
    void BuyBooster() { BuyItem(item); }
    // A booster offer of the map's play dialog.
    void BuyBooster(int boosterItem) { BuyItem(boosterItem); }
    bool IsInternetConnection() const;
    // The free-coin action: the rewarded video, and its coins once it has paid out.
    void ShowVideoCharBoot();

    void CloseStorePopup();
    void ClosePopup();
    void Warning();
    void CloseWarning();
    void ShowFreeCoinPopup(int indx);
    void OpenFreeCoinPopup(int popupindex);
    void CloseFreeCoinPopup();
    void HideFreeCoinPopup();
    void ShowBuyBoosterPopup(Configurations::BoosterItem boosterItem, int itemPrice,
                             const std::string& iconSprite, const std::string& description);
    void CloseBuyBoosterPopup(bool isInnsideBuyItemMethod);
    void CloseAddExtraBubble();
    void OpenConfirmPopup();
    void CloseConfirmPopup();
    // The back key with a popup open: closes the topmost one. False when none is open.
    bool CloseTopPopup();

    // The one-line name and the description of an item, as the buy popup shows them.
    static std::string ItemName(int boosterItem);
    static std::string ItemSprite(int boosterItem);
    // "The only 1 pet to save\r\nGet 10 bubbles to save it" for `kidsLeft` kids.
    static std::string ExtraBubbleMessage(int kidsLeft);

  private:
    void SetHomeState(Configurations::State state);
    bool Shown(const engine::SceneObject* popup) const;
    void ShowCart();
    void HideCart();
    void RefreshGetCoinButtons();
    void waitToDo(float delayTime, engine::Sequence (CartController::*nextstep)());
    engine::Sequence WaitToDo(float delayTime, engine::Sequence (CartController::*nextstep)());
    engine::Sequence ToShopping();
    engine::Sequence AfterCloseStore();
    // Waits, hides `popup` (when given) and then the cart.
    engine::Sequence HideLater(engine::SceneObject* popup, float seconds);
    engine::Sequence WarningLater(engine::SceneObject* from);
    engine::Sequence CloseWarningLater();
    engine::Sequence OpenFreeCoinLater(int popupindex, std::vector<engine::SceneObject*> hiding);
    engine::Sequence CloseFreeCoinLater();
    engine::Sequence ShowBuyBoosterLater();
    engine::Sequence CloseBuyBoosterLater();
    engine::Sequence OpenConfirmLater();
    engine::Sequence CountUp(int from, int coin);
    engine::Sequence GrantFreeCoinsLater();
    void ReopenPlayDialog();
    // Hands a count to the booster bar's button of that booster (game scene).
    void RefreshBoosterBar(int boosterItem, int count);
    uint64_t _pendingStep = 0;
    uint64_t _countUp = 0;
};
