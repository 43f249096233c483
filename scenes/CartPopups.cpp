/*
 * Builds the store's objects in code and wires them to one CartController. BuildCart makes the
 * controller and its cart object, then each Build function makes a popup under the cart, stores
 * the pointers the controller needs in its public fields, and gives the buttons callbacks that
 * call back into it. Balance labels are collected in the controller's coinNumbers, so one update
 * can reach them all. Popups are built hidden; opening and closing them is left to the controller.
 * BuildCoinBadge adds one more balance label to a cart that already exists.
 */
#include "scenes/CartPopups.h"

#include "ads/MyAds.h"
#include "ads/MySdkManager.h"
#include "art/PlayTemplates.h"
#include "economy/CoinManager.h"
#include "engine/Animation.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "scenes/SceneKit.h"

using engine::Color;
using engine::RenderLayer;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using engine::World;

namespace {

// Above the scenes' own menus, under their fades.
constexpr int kOrder = PlayTemplates::ORDER_POPUP + 40;
const Color kPanelTitle = Color::FromBytes(92, 42, 14);
const Color kPanelCaption = Color::FromBytes(128, 62, 24);
const Color kPanelCoins = Color::FromBytes(140, 78, 0);

// The free coins come with a house video while ads are on, and after a short panel otherwise:
// the popups promise no video that will not come.
bool VideosOn() {
    // Ads() can give null, which counts as no videos. The builders ask this once, while they write
    // their texts, so a later change of isUseAds does not reword popups already built.
    const Vorta::MyAds* ads = Vorta::MySdkManager::Ads();
    return ads && ads->isUseAds;
}

engine::Text* Label(World& w, const std::string& name, const std::string& text, float size,
                    Vector3 at, SceneObject* parent, Color color, int order,
                    engine::TextAlign align = engine::TextAlign::Center) {
    auto* t =
        scenekit::MakeText(w, name, text, size, at, parent, color, order, RenderLayer::Overlay)
            ->GetComponent<engine::Text>();
    // Only light text gets an outline: white sums to 3.0 and has one, while kPanelTitle sums to
    // (92 + 42 + 14) / 255, about 0.58, and stays plain on the panel.
    t->outline = color.r + color.g + color.b > 1.5f;
    t->alignment = align;
    return t;
}

SceneObject* Sprite(World& w, const std::string& name, const std::string& sprite, Vector3 at,
                    SceneObject* parent, int order, Vector2 size) {
    auto* o = scenekit::MakeSprite(w, name, sprite, at, parent, order, RenderLayer::Overlay);
    o->GetComponent<engine::SpriteRenderer>()->size = size;
    return o;
}

engine::Button* Button(World& w, const std::string& name, const std::string& plate,
                       const std::string& caption, Vector3 at, Vector2 size, SceneObject* parent,
                       std::function<void()> onClick, int order) {
    return scenekit::MakeButton(w, name, plate, caption, at, size, parent, std::move(onClick),
                                order, RenderLayer::Overlay);
}

// A popup: its panel, its title, a close button at the top right and the popup clips.
SceneObject* Popup(World& w, SceneObject* cart, const std::string& name, const std::string& panel,
                   Vector2 size, const std::string& title, std::function<void()> onClose,
                   int order = kOrder) {
    // Positions follow from `size`: for the 5.6 by 8.6 store the title sits at y 3.75 and the
    // close button at (2.45, 4.0). The panel takes `order`, the title +2, the close button +3 and
    // its icon +4, so callers draw their own content from +1 upwards.
    auto* popup = w.CreateObject(name, cart);
    popup->SetLocalPosition({0, 0.2f, 0});
    Sprite(w, "Panel", panel, {0, 0, 0.5f}, popup, order, size);
    Label(w, "Title", title, 0.42f, {0, size.y / 2 - 0.55f, 0}, popup, kPanelTitle, order + 2);
    auto* close = Button(w, "Close", "button_round", "", {size.x / 2 - 0.35f, size.y / 2 - 0.3f, 0},
                         {0.72f, 0.72f}, popup, std::move(onClose), order + 3);
    Sprite(w, "Icon", "icon_close", {0, 0, -0.01f}, close->gameObject(), order + 4, {0.38f, 0.38f});
    popup->AddComponent<engine::Animator>();
    popup->SetActive(false);
    return popup;
}

// The balance as the popups show it: a coin and the number, kept by the cart.
void Balance(World& w, CartController* c, SceneObject* popup, Vector3 at, int order) {
    // The "0" is a placeholder until the cart writes the balance. The label is left-aligned, so a
    // longer number grows away from the coin instead of over it.
    Sprite(w, "BalanceCoin", "coin", at + Vector3(-0.42f, 0, 0), popup, order + 2, {0.36f, 0.36f});
    c->coinNumbers.push_back(Label(w, "Balance", "0", 0.32f, at + Vector3(-0.15f, 0, 0), popup,
                                   kPanelCoins, order + 2, engine::TextAlign::Left));
}

// A buy button: a green plate with a coin and the price.
engine::Text* PriceButton(World& w, const std::string& name, Vector3 at, Vector2 size,
                          SceneObject* parent, std::function<void()> onClick, int order,
                          const std::string& text) {
    // Returns the price label, not the button, because the price is what the controller rewrites
    // later. The coin keeps 0.3 from the left edge at any width: x is -0.4 on a 1.4 wide button
    // and -0.85 on a 2.3 wide one.
    auto* b = Button(w, name, "button_green", "", at, size, parent, std::move(onClick), order);
    Sprite(w, "Coin", "coin", {-size.x / 2 + 0.3f, 0, -0.01f}, b->gameObject(), order + 1,
           {0.32f, 0.32f});
    return Label(w, "Price", text, 0.28f, {0.12f, 0.01f, -0.01f}, b->gameObject(), Color::White(),
                 order + 1);
}

// Row i stands for item number i throughout: the same i picks the count label, the name, the
// sprite, the price and the item bought. A new or moved item has to keep all of these in step.
void BuildStore(World& w, CartController* c) {
    constexpr float kRow = 0.74f;
    auto* store = Popup(w, c->cart, "StorePopup", "panel", {5.6f, 8.6f}, "Store", [c] {
        // The scene is read when the button is pressed. In a game the store closes through
        // ClosePopup, in the home and map scenes through CloseStorePopup.
        c->scene == CartController::Scene::Game ? c->ClosePopup() : c->CloseStorePopup();
    });
    Balance(w, c, store, {0, 3.05f, 0}, kOrder);
    // Addresses of the named label fields, in item order, so that the loop can fill them by index.
    engine::Text** counts[7] = {
        &c->boosterTextCount.rainbowCount,        &c->boosterTextCount.superaimCount,
        &c->boosterTextCount.superswapCount,      &c->boosterTextCount.dragoneggCount,
        &c->boosterTextCount.antiBadboonCount,    &c->boosterTextCount.antiDeathCount,
        &c->boosterTextCount.antiLaternDrainCount};
    for (int i = 0; i < 7; ++i) {
        // Rows step down from 2.35 to 2.35 - 6 * 0.74 = -2.09. Plates 0.66 high leave a gap of
        // 0.08, and the last one ends at -2.42, above the free-coin button, whose top is at -3.22.
        const float y = 2.35f - kRow * static_cast<float>(i);
        auto* row = w.CreateObject("Item" + std::to_string(i), store);
        row->SetLocalPosition({0, y, 0});
        Sprite(w, "Plate", "panel_small", {0, 0, 0.2f}, row, kOrder + 1, {5.0f, 0.66f});
        Sprite(w, "Icon", CartController::ItemSprite(i), {-2.1f, 0, 0}, row, kOrder + 2,
               {0.52f, 0.52f});
        Label(w, "Name", CartController::ItemName(i), 0.26f, {-1.7f, 0.01f, 0}, row, kPanelTitle,
              kOrder + 2, engine::TextAlign::Left);
        *counts[i] =
            Label(w, "Count", "x0", 0.26f, {0.35f, 0.01f, 0}, row, kPanelCaption, kOrder + 2);
        // Only this loop adds to ItemPrices here, once per row, so an index into it is the item
        // number. The callback copies i, as the loop variable is gone by the time of a press.
        c->ItemPrices.push_back(PriceButton(
            w, "Buy", {1.65f, 0, 0}, {1.4f, 0.56f}, row, [c, i] { c->BuyItem(i); }, kOrder + 3,
            "0"));
    }
    // The number tells the controller where the free-coin popup was opened from: the store passes
    // 2, the warning passes 1.
    auto* free = Button(
        w, "GetCoinButton", "button_orange", "Free coins", {0, -3.55f, 0}, {2.6f, 0.66f}, store,
        [c] { c->OpenFreeCoinPopup(2); }, kOrder + 3);
    c->GetCoinStoreButton = free->gameObject();
    c->StorePopup = store;
}

void BuildFreeCoins(World& w, CartController* c) {
    // Orders from kOrder + 10 put this popup above the store and the one-item offer, whose own
    // sprites and labels end at kOrder + 4.
    auto* popup = Popup(
        w, c->cart, "GetFreeCoinPopup", "panel", {4.8f, 4.6f}, "Free coins",
        [c] { c->CloseFreeCoinPopup(); }, kOrder + 10);
    Sprite(w, "Coins", "coin", {0, 0.75f, 0}, popup, kOrder + 12, {0.9f, 0.9f});
    // The amount is written into the text once, so coinVideoCB must have its value before the
    // popups are built.
    const std::string coins = std::to_string(c->coinVideoCB);
    Label(w, "Text",
          VideosOn() ? "Watch a short house video\nand get " + coins + " coins."
                     : "Tap Get for " + coins + "\nfree coins.",
          0.27f, {0, -0.1f, 0}, popup, kPanelCaption, kOrder + 12);
    Balance(w, c, popup, {0, -0.85f, 0}, kOrder + 10);
    Button(
        w, "Watch", "button_green", VideosOn() ? "Watch" : "Get", {0, -1.6f, 0}, {2.3f, 0.72f},
        popup, [c] { c->ShowVideoCharBoot(); }, kOrder + 13);
    // Lies over the Watch button at the same height, larger (3.6 by 0.8 against 2.3 by 0.72) and
    // with a higher order, so it covers the button while it is shown.
    auto* pn =
        Sprite(w, "Getting", "panel_small", {0, -1.6f, -0.05f}, popup, kOrder + 15, {3.6f, 0.8f});
    Label(w, "Text", "Your coins are coming...", 0.26f, {0, 0, -0.01f}, pn, kPanelTitle,
          kOrder + 16);
    pn->SetActive(false);
    c->pn = pn;
    c->GetFreeCoinPopup = popup;
}

void BuildWarning(World& w, CartController* c) {
    // Shares the raised orders of the free-coin popup, since it too can come up over a popup that
    // starts at kOrder.
    auto* popup = Popup(
        w, c->cart, "NotEnoughPopup", "panel", {5.2f, 4.2f}, "Short of coins",
        [c] { c->CloseWarning(); }, kOrder + 10);
    Label(w, "Text",
          VideosOn() ? "Win levels or watch a video\nto get more coins."
                     : "Win levels or take your\nfree coins to get more.",
          0.27f, {0, 0.55f, 0}, popup, kPanelCaption, kOrder + 12);
    Balance(w, c, popup, {0, -0.2f, 0}, kOrder + 10);
    auto* get = Button(
        w, "GetCoinButton", "button_orange", "Free coins", {-1.2f, -1.25f, 0}, {2.2f, 0.7f}, popup,
        [c] { c->OpenFreeCoinPopup(1); }, kOrder + 13);
    c->GetCoinEnoughButton = get->gameObject();
    Button(
        w, "Ok", "button_blue", "OK", {1.2f, -1.25f, 0}, {2.2f, 0.7f}, popup,
        [c] { c->CloseWarning(); }, kOrder + 13);
    c->NotEnoughPopup = popup;
}

void BuildBuyOne(World& w, CartController* c) {
    // One popup serves every single-item offer: icon, desc and price are kept for the controller
    // to fill in for the item at hand. The false passed on closing says that the player closed it,
    // not a purchase.
    auto* popup = Popup(w, c->cart, "BuyBoosterPopup", "panel", {4.8f, 4.8f}, "Rainbow",
                        [c] { c->CloseBuyBoosterPopup(false); });
    c->icon = Sprite(w, "icon", "rainbow", {0, 0.95f, 0}, popup, kOrder + 2, {0.95f, 0.95f})
                  ->GetComponent<engine::SpriteRenderer>();
    c->desc = Label(w, "desc", "", 0.25f, {0, -0.05f, 0}, popup, kPanelCaption, kOrder + 2);
    Balance(w, c, popup, {0, -0.85f, 0}, kOrder);
    // BuyBooster without an argument buys whatever the controller's `item` is at the press, so
    // `item` must be set before the popup shows.
    c->price = PriceButton(
        w, "Buy", {0, -1.65f, 0}, {2.3f, 0.72f}, popup, [c] { c->BuyBooster(); }, kOrder + 3, "0");
    c->BuyBoosterPopup = popup;
}

void BuildExtraBubbles(World& w, CartController* c) {
    // The close button and "No, thanks" make the same call, so both decline the offer in the same
    // way.
    auto* popup = Popup(w, c->cart, "_10ExtraPopup", "panel", {4.8f, 5.0f}, "Out of bubbles!",
                        [c] { c->CloseAddExtraBubble(); });
    Sprite(w, "Bubbles", "bubble_random", {0, 1.05f, 0}, popup, kOrder + 2, {0.9f, 0.9f});
    Label(w, "Plus", "+10", 0.4f, {0.95f, 1.05f, 0}, popup, kPanelTitle, kOrder + 2);
    // Starts empty because the text depends on how many kids are left, which is known only when
    // the offer opens.
    c->txtExtraMessage =
        Label(w, "Message", "", 0.26f, {0, 0.05f, 0}, popup, kPanelCaption, kOrder + 2);
    Balance(w, c, popup, {0, -0.75f, 0}, kOrder);
    c->txtPrice10Extra = PriceButton(
        w, "Buy", {0, -1.5f, 0}, {2.4f, 0.72f}, popup, [c] { c->Buy10Extra(); }, kOrder + 3,
        "Buy 40");
    Button(
        w, "NoThanks", "button_blue", "No, thanks", {0, -2.2f, 0}, {2.0f, 0.5f}, popup,
        [c] { c->CloseAddExtraBubble(); }, kOrder + 3);
    c->_10ExtraPopup = popup;
}

void BuildConfirm(World& w, CartController* c) {
    // Nothing can be declined here: the close button and "Play on" both end in CloseConfirmPopup.
    auto* popup = Popup(w, c->cart, "ConfirmPopup", "panel_small", {5.2f, 3.2f}, "10 more bubbles!",
                        [c] { c->CloseConfirmPopup(); });
    Label(w, "Text", "The kids are counting on you.", 0.27f, {0, 0.2f, 0}, popup, kPanelCaption,
          kOrder + 2);
    Button(
        w, "PlayOn", "button_green", "Play on", {0, -0.75f, 0}, {2.3f, 0.72f}, popup,
        [c] { c->CloseConfirmPopup(); }, kOrder + 3);
    c->ConfirmPopup = popup;
}

}  // namespace

CartController* BuildCart(World& world, CartController::Scene scene) {
    // The clips are registered once and shared by later scenes; finding the show clip is taken to
    // mean that the whole set is there.
    if (!engine::AnimationClips::Exists(CoinManager::POPUP_SHOW_ANIMATION))
        scenekit::RegisterSceneClips();
    // The controller sits on the parent of the cart object, so hiding the cart does not switch off
    // the controller that has to show it again.
    auto* controller = world.CreateObject("CartController")->AddComponent<CartController>();
    controller->scene = scene;
    auto* cart = world.CreateObject("Cart", controller->gameObject());
    // One order below the lowest popup panel, so it lies behind them all. It is left active itself
    // and so appears and vanishes with the cart.
    auto* blocker = scenekit::MakePopupBlocker(world, "Backdrop", kOrder - 1);
    blocker->SetParent(cart, false);
    blocker->SetActive(true);
    // Must be set before the builders run, as they parent their popups to it.
    controller->cart = cart;
    BuildStore(world, controller);
    BuildFreeCoins(world, controller);
    BuildWarning(world, controller);
    BuildBuyOne(world, controller);
    // In the other scenes _10ExtraPopup, ConfirmPopup and the two extra-bubble texts stay null, so
    // code shared between scenes must check them.
    if (scene == CartController::Scene::Game) {
        BuildExtraBubbles(world, controller);
        BuildConfirm(world, controller);
    }
    cart->SetActive(false);
    return controller;
}

// The cart must already be built, and it keeps a plain pointer to the label, so the badge has to
// last as long as the cart updates its numbers. The label starts with the stored balance, not "0",
// and so is right from the first frame.
engine::Button* BuildCoinBadge(World& world, SceneObject* parent, Vector3 at, CartController* cart,
                               RenderLayer layer, std::function<void()> openStore) {
    constexpr int order = 100;
    auto* badge = scenekit::MakeButton(world, "CoinBadge", "counter_badge", "", at, {2.1f, 0.62f},
                                       parent, std::move(openStore), order, layer);
    SceneObject* o = badge->gameObject();
    scenekit::MakeSprite(world, "Coin", "coin", {-0.72f, 0, -0.01f}, o, order + 1, layer)
        ->GetComponent<engine::SpriteRenderer>()
        ->size = {0.44f, 0.44f};
    auto* label = scenekit::MakeText(world, "Coins", std::to_string(CoinManager::Balance()), 0.3f,
                                     {0.05f, 0.01f, -0.01f}, o, Color::White(), order + 1, layer)
                      ->GetComponent<engine::Text>();
    cart->coinNumbers.push_back(label);
    // Only a picture on the badge, with no callback of its own: the whole badge is the button.
    auto* plus = scenekit::MakeSprite(world, "Plus", "button_green", {0.78f, 0, -0.01f}, o,
                                      order + 1, layer);
    plus->GetComponent<engine::SpriteRenderer>()->size = {0.46f, 0.46f};
    scenekit::MakeText(world, "Caption", "+", 0.36f, {0, 0.02f, -0.01f}, plus, Color::White(),
                       order + 2, layer);
    return badge;
}
