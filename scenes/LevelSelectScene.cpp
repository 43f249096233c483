/*
 * Builds the level map scene in code and hands its parts to LevelSelectController. The map's
 * ground and buttons are World-layer objects that the camera scrolls past, while the top bar,
 * clouds, dialog and fade are drawn on the Overlay layer. The helpers store pointers in the
 * controller or its map loader, and the button callbacks lead back to the controller. Their order
 * matters: the map creates the loader that the clouds need, and the top bar must exist before the
 * coin badge is attached to it.
 */
#include "scenes/LevelSelectScene.h"

#include "art/PlayTemplates.h"
#include "engine/Animation.h"
#include "engine/Render.h"
#include "features/MovingQueue.h"
#include "scenes/BranchPairSetup.h"
#include "scenes/CartPopups.h"
#include "scenes/LevelSelectController.h"
#include "scenes/SceneKit.h"
#include "scenes/SelectLevel.h"

using engine::Color;
using engine::RenderLayer;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using engine::World;

namespace {

// Drawing order from back to front. The gaps leave room for parts stacked on their parent: a level
// button uses up to ORDER_BUTTON + 2 and still stays below the marker, and the dialog uses up to
// ORDER_DIALOG + 4.
constexpr int ORDER_GROUND = -100;
constexpr int ORDER_BUTTON = 10;
constexpr int ORDER_MARKER = 30;
constexpr int ORDER_CLOUD = 60;
constexpr int ORDER_BAR = 100;
constexpr int ORDER_DIALOG = PlayTemplates::ORDER_POPUP;
const Color kPanelTitle = Color::FromBytes(92, 42, 14);
const Color kPanelCaption = Color::FromBytes(128, 62, 24);

engine::Text* PanelText(World& w, const std::string& name, const std::string& text, float size,
                        Vector3 pos, SceneObject* parent, Color color, int order) {
    auto* t =
        scenekit::MakeText(w, name, text, size, pos, parent, color, order, RenderLayer::Overlay)
            ->GetComponent<engine::Text>();
    // Switched off after creation, so panel text is drawn plain whatever MakeText sets.
    t->outline = false;
    return t;
}

SceneObject* OverlaySprite(World& w, const std::string& name, const std::string& sprite,
                           Vector3 pos, SceneObject* parent, int order, Vector2 size = {}) {
    auto* o = scenekit::MakeSprite(w, name, sprite, pos, parent, order, RenderLayer::Overlay);
    // A size whose x is not above 0 leaves the sprite as MakeSprite made it, so a caller that
    // passes a size has to fill in both parts.
    if (size.x > 0) o->GetComponent<engine::SpriteRenderer>()->size = size;
    return o;
}

// One lantern button of level `level`'s place on the path.
void BuildLevelButton(World& w, SceneObject* buttons, int level) {
    // The base sprite doubles as the ring, while lantern, number and stars are its children and
    // move with it. Their small negative z offsets and higher orders place them in front.
    auto* object = scenekit::MakeSprite(w, "Level" + std::to_string(level), "map_button",
                                        BranchPairSetup::ButtonOffset(level) + Vector3(0, 0, -1),
                                        buttons, ORDER_BUTTON);
    object->GetComponent<engine::SpriteRenderer>()->size = {0.95f, 0.76f};
    auto* select = object->AddComponent<SelectLevel>();
    select->Ring = object->GetComponent<engine::SpriteRenderer>();
    select->Lantern = scenekit::MakeSprite(w, "Lantern", "map_lantern_0", {0, 0.38f, -0.01f},
                                           object, ORDER_BUTTON + 1)
                          ->GetComponent<engine::SpriteRenderer>();
    select->MapName =
        scenekit::MakeText(w, "MapName", std::to_string(level), 0.3f, {0, 0.36f, -0.02f}, object,
                           Color::White(), ORDER_BUTTON + 2)
            ->GetComponent<engine::Text>();
    select->StarContainer = scenekit::MakeSprite(w, "StarContainer", "map_stars_0",
                                                 {0, -0.3f, -0.02f}, object, ORDER_BUTTON + 2)
                                ->GetComponent<engine::SpriteRenderer>();
    object->AddComponent<engine::Animator>();
    auto* button = object->AddComponent<engine::Button>();
    // FollowKeyFocus follows focused buttons on the World layer only, so on another layer the map
    // would stop scrolling after the keys.
    button->layer = RenderLayer::World;
    // Taller than the 0.76 base sprite, so that the press area also takes in the lantern above it
    // and the stars below.
    button->size = {0.95f, 1.3f};
    button->onClick = [select] { select->Select(); };
    select->button = button;
}

// Sections count from 0 and are 10 units high: section 0 starts at y 0 with level 1, and section 3
// sits at y 30. The level numbers continue from one section to the next, and the ground is exactly
// as high as the spacing, so neighbours meet without a gap.
SceneObject* BuildSection(World& w, SceneObject* canvas, const std::string& name, int section) {
    auto* object = w.CreateObject(name, canvas);
    object->SetLocalPosition({0, 10.f * static_cast<float>(section), 0});
    auto* ground = scenekit::MakeSprite(w, "Ground", BranchPairSetup::ThemeSprite(section),
                                        {0, 0, 5}, object, ORDER_GROUND);
    ground->GetComponent<engine::SpriteRenderer>()->size = {6.f, 10.f};
    auto* buttons = w.CreateObject("Buttons", object);
    for (int i = 0; i < BranchPairSetup::LEVELS_PER_SECTION; ++i)
        BuildLevelButton(w, buttons, section * BranchPairSetup::LEVELS_PER_SECTION + 1 + i);
    return object;
}

void BuildMap(World& w, LevelSelectController* c) {
    auto* canvas = w.CreateObject("MapCanvas");
    auto* loader = canvas->AddComponent<BranchPairSetup>();
    c->MapCanvas = canvas;
    c->mapLoader = loader;
    // The level buttons on screen and the bar's home button take the keys.
    scenekit::TakeKeys(canvas)->wholeScene = true;
    // FirstMap holds section 0 and is kept apart from MapList, whose entries start at section 1.
    // Code that treats the sections alike has to handle both, as the controller's Start does when
    // it scales them.
    loader->FirstMap = BuildSection(w, canvas, "FirstMap", 0);
    for (int i = 0; i < BranchPairSetup::SECTION_OBJECTS; ++i)
        loader->MapList[static_cast<size_t>(i)] =
            BuildSection(w, canvas, "Map" + std::to_string(i), i + 1);
    auto* top = w.CreateObject("CloudTop", canvas);
    scenekit::MakeSprite(w, "Band", "map_cloud_band", {0, 11.f, 1}, top, ORDER_CLOUD)
        ->GetComponent<engine::SpriteRenderer>()
        ->size = {6.4f, 4.f};
    loader->CloudTop = top;

    // Glow and marker have no parent, so the scaling of the sections does not touch them and the
    // controller places them by world position. The glow's order is one below the buttons, which
    // puts it behind them.
    auto* shine =
        scenekit::MakeSprite(w, "Shine", "lantern_glow", {0, 0, 0.5f}, nullptr, ORDER_BUTTON - 1);
    shine->GetComponent<engine::SpriteRenderer>()->size = {1.6f, 1.6f};
    shine->GetComponent<engine::SpriteRenderer>()->color = Color::FromBytes(255, 214, 120, 200);
    c->Shine = shine;
    auto* marker =
        scenekit::MakeSprite(w, "SquirrelIcon", "cat_head", {0, 0, -2}, nullptr, ORDER_MARKER);
    marker->GetComponent<engine::SpriteRenderer>()->size = {0.84f, 0.7f};
    // MovingIcon fetches this component and calls it without a null check, so the marker cannot do
    // without it.
    marker->AddComponent<MovingQueue>();
    c->SquirrelIcon = marker;
}

void BuildTopBar(World& w, LevelSelectController* c) {
    // BuildLevelSelectScene finds this object by its name when it attaches the coin badge, so the
    // two strings must match.
    auto* bar = w.CreateObject("TopBar");
    auto* back = scenekit::MakeButton(
        w, "BackButton", "button_round", "", {-2.45f, 4.4f, 0}, {0.72f, 0.72f}, bar,
        [c] { c->BackToHomeScene(); }, ORDER_BAR, RenderLayer::Overlay);
    OverlaySprite(w, "Icon", "icon_home", {0, 0, -0.01f}, back->gameObject(), ORDER_BAR + 1,
                  {0.4f, 0.4f});
    // BackToHomeScene plays the press effect on this animator during its short wait before
    // leaving.
    back->gameObject()->AddComponent<engine::Animator>();
    c->BackButton = back->gameObject();
    auto* counter = OverlaySprite(w, "StarCounter", "counter_badge", {1.75f, 4.4f, 0}, bar,
                                  ORDER_BAR, {2.1f, 0.62f});
    OverlaySprite(w, "Star", "star_full", {-0.7f, 0, -0.01f}, counter, ORDER_BAR + 1,
                  {0.46f, 0.46f});
    // The text here is a placeholder: the controller's Start counts the saved stars and asks for a
    // refresh.
    c->StarCounterDisplay =
        scenekit::MakeText(w, "StarCounterDisplay", "0/900", 0.3f, {0.2f, 0.01f, -0.01f}, counter,
                           Color::White(), ORDER_BAR + 1, RenderLayer::Overlay)
            ->GetComponent<engine::Text>();
}

void BuildClouds(World& w, BranchPairSetup* loader) {
    auto* clouds = w.CreateObject("CloudWaitLoading");
    OverlaySprite(w, "Cover", "map_cloud_cover", {0, 0, 0}, clouds, ORDER_CLOUD, {6.6f, 11.f});
    clouds->AddComponent<engine::Animator>();
    // The cover starts hidden and is reached through the loader's pointer, which is why BuildMap
    // must have set the loader first.
    clouds->SetActive(false);
    loader->CloudWaitLoading = clouds;
}

// Returns pointers to the offer's parts, with placeholder contents that ShowBoosterItem replaces
// when the dialog opens. The count field receives the text that shows the booster's name, not a
// quantity.
BoosterItem BuildOffer(World& w, SceneObject* popup, const std::string& name, float x,
                       std::function<void()> onClick) {
    BoosterItem offer;
    auto* plate =
        scenekit::MakeButton(w, name, "panel_small", "", {x, -0.45f, 0}, {2.0f, 1.3f}, popup,
                             std::move(onClick), ORDER_DIALOG + 2, RenderLayer::Overlay);
    auto* o = plate->gameObject();
    plate->pressedScale = 0.95f;
    offer.icon = OverlaySprite(w, "Icon", "rainbow", {-0.52f, 0.08f, -0.01f}, o, ORDER_DIALOG + 3,
                               {0.62f, 0.62f})
                     ->GetComponent<engine::SpriteRenderer>();
    offer.count =
        PanelText(w, "Name", "", 0.2f, {0.3f, 0.28f, -0.01f}, o, kPanelTitle, ORDER_DIALOG + 3);
    OverlaySprite(w, "Coin", "coin", {0.05f, -0.2f, -0.01f}, o, ORDER_DIALOG + 3, {0.3f, 0.3f});
    offer.price = PanelText(w, "Price", "0", 0.26f, {0.5f, -0.2f, -0.01f}, o, kPanelCaption,
                            ORDER_DIALOG + 3);
    return offer;
}

// The outer menu holds the backdrop and the popup, so switching it shows or hides both, while the
// popup inside it can be animated alone.
void BuildPlayDialog(World& w, LevelSelectController* c) {
    auto* menu = w.CreateObject("ConfirmPlayMenu");
    auto* blocker = scenekit::MakePopupBlocker(w, "Backdrop", ORDER_DIALOG - 1);
    blocker->SetParent(menu, false);
    // The backdrop's own flag stays on, so its visibility follows the menu it was just moved
    // under.
    blocker->SetActive(true);
    auto* popup = w.CreateObject("ConfirmPlayPopup", menu);
    popup->SetLocalPosition({0, 0.3f, 0});
    OverlaySprite(w, "Panel", "panel", {0, 0, 0.5f}, popup, ORDER_DIALOG, {4.8f, 5.4f});
    c->LevelText = PanelText(w, "LevelText", "Level 1", 0.5f, {0, 2.05f, 0}, popup, kPanelTitle,
                             ORDER_DIALOG + 2);
    for (int i = 0; i < 3; ++i) {
        // The stars stand at x -1.1, 0 and 1.1, with the middle one raised from 1.02 to 1.2. The
        // empty slots stay visible, and the controller switches just the full stars lying slightly
        // in front of them.
        const Vector3 p{-1.1f + 1.1f * static_cast<float>(i), i == 1 ? 1.2f : 1.02f, 0};
        OverlaySprite(w, "StarSlot" + std::to_string(i), "star_empty", p, popup, ORDER_DIALOG + 2,
                      {0.86f, 0.86f});
        c->HighestStars[static_cast<size_t>(i)] =
            OverlaySprite(w, "Star" + std::to_string(i), "star_full", p + Vector3(0, 0, -0.01f),
                          popup, ORDER_DIALOG + 3, {0.86f, 0.86f});
    }
    PanelText(w, "OfferCaption", "Take a booster along", 0.24f, {0, 0.4f, 0}, popup, kPanelCaption,
              ORDER_DIALOG + 2);
    c->Item1 = BuildOffer(w, popup, "Item1", -1.1f, [c] { c->Item1_ShowBuyBoosterPopup(); });
    c->Item2 = BuildOffer(w, popup, "Item2", 1.1f, [c] { c->Item2_ShowBuyBoosterPopup(); });
    OverlaySprite(w, "Coin", "coin", {-0.35f, -1.3f, 0}, popup, ORDER_DIALOG + 2, {0.32f, 0.32f});
    c->PlayDialogRemailCoinText =
        PanelText(w, "Coins", "0", 0.28f, {0.1f, -1.3f, 0}, popup, kPanelCaption, ORDER_DIALOG + 2);
    c->PlayButton = scenekit::MakeButton(
        w, "PlayButton", "button_green", "Play", {0, -2.0f, 0}, {2.3f, 0.8f}, popup,
        [c] { c->PlayGame(); }, ORDER_DIALOG + 3, RenderLayer::Overlay);
    // Shares the play button's position. OpenPlayDialog shows one or the other, so they do not
    // overlap once the dialog is open.
    c->ComingSoonNotice = PanelText(w, "ComingSoon", "More levels are on their way!", 0.26f,
                                    {0, -2.0f, 0}, popup, kPanelCaption, ORDER_DIALOG + 2)
                              ->gameObject();
    auto* close = scenekit::MakeButton(
        w, "Close", "button_round", "", {2.05f, 2.4f, 0}, {0.7f, 0.7f}, popup,
        [c] { c->ClosePlayDialog(); }, ORDER_DIALOG + 3, RenderLayer::Overlay);
    OverlaySprite(w, "Icon", "icon_close", {0, 0, -0.01f}, close->gameObject(), ORDER_DIALOG + 4,
                  {0.38f, 0.38f});
    popup->AddComponent<engine::Animator>();
    scenekit::TakeKeys(popup, c->PlayButton);
    // DialogShown reads this flag, so a menu left active here would count as an open dialog, and
    // the home button would refuse to leave the map.
    menu->SetActive(false);
    c->ConfirmPlayMenu = menu;
    c->ConfirmPlayPopup = popup;
}

void BuildFade(World& w, LevelSelectController* c) {
    auto* fade = OverlaySprite(w, "FadeInScene", "panel", {0, 0, 3}, nullptr,
                               PlayTemplates::ORDER_FADE, {9.f, 13.f});
    fade->GetComponent<engine::SpriteRenderer>()->color = Color{0.08f, 0.06f, 0.14f, 1};
    // The controller uses this animator without a null check, both for the reduced-motion speed
    // and for the fades.
    fade->AddComponent<engine::Animator>();
    c->FadeInScene = fade;
}

}  // namespace

// The controller sits on the camera's object, and its Start uses the map loader and the sections
// without null checks, so the map must be complete before Start runs. The coin badge comes last
// because it needs both the cart and the finished top bar.
void BuildLevelSelectScene(World& world) {
    PlayTemplates::Register();
    auto* cam = scenekit::MakeCamera(world);
    auto* controller = cam->gameObject()->AddComponent<LevelSelectController>();
    BuildMap(world, controller);
    BuildTopBar(world, controller);
    BuildClouds(world, controller->mapLoader);
    BuildPlayDialog(world, controller);
    BuildFade(world, controller);
    CartController* cart = BuildCart(world, CartController::Scene::LevelSelect);
    BuildCoinBadge(world, world.Find("TopBar"), {-0.55f, 4.4f, 0}, cart, RenderLayer::Overlay,
                   [controller] { controller->OpenStore(); });
}
