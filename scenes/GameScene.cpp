/*
 * Builds the game scene in one pass, with helpers that each create a group of objects and store
 * pointers to them in the play component's PlaySceneRefs or in the scene controller. The order
 * carries the dependencies: templates and clips first, the launcher before the boosters that need
 * one of its slots, the controller before the popups whose buttons call it, and the endless
 * changes after the HUD and banners they alter. Popups, lit stars and result texts are created
 * here but left inactive until play needs them. The endless board's template is registered in
 * either mode; the mode decides whether the endless HUD and result popup are added.
 */
#include "scenes/GameScene.h"

#include "art/BubblePrefabManager.h"
#include "art/LanternTemplates.h"
#include "art/PlayTemplates.h"
#include "audio/AudioClipManager.h"
#include "board/BubbleBoard.h"
#include "data/GlobalData.h"
#include "engine/Animation.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/Templates.h"
#include "features/BoosterManager.h"
#include "features/Bottle.h"
#include "features/BubblePlay.h"
#include "features/Effect.h"
#include "features/FeatureTemplates.h"
#include "features/MovingQueue.h"
#include "features/TutorialController.h"
#include "play/ArrowController.h"
#include "play/GameManager.h"
#include "play/ScenePlay.h"
#include "scenes/CartPopups.h"
#include "scenes/EndlessScene.h"
#include "scenes/GameSceneController.h"
#include "scenes/PanelPause.h"
#include "scenes/SceneKit.h"

using engine::Color;
using engine::RenderLayer;
using engine::SceneObject;
using engine::Vector3;
using engine::World;

namespace {

// Reference layout, world units (the camera shows x -3..3, y -5..5 at rest).
constexpr Vector3 kLoadedSlot{0, -3.45f, 0};
constexpr Vector3 kWaitingSlot{-1.3f, -3.95f, 0};
constexpr Vector3 kPostWaitingSlot{-2.3f, -3.72f, 0};
constexpr float kHudY = 4.52f;
// The play field under the HUD bar (whose lower edge is at 4.05): a board that fits hangs its
// ceiling row from kCeilingY, where shots stop too; a taller one rests with its lowest row two
// and a half rows above the aim line (the scroll keeps it two rows above BotLimit).
constexpr float kCeilingY = 3.f;
// Gives 0.44 world units from one row to the next.
constexpr float kRowPitch = 0.5f - 0.06f;  // at the reference width
// Half a row above the loaded bubble: -3.45 + 0.22 = -3.23. Two rows higher is -2.35, which is the
// same height as two and a half rows above the aim line, so the two distances given above agree.
constexpr float kBotLimit = kLoadedSlot.y + 0.5f * kRowPitch;

// Text on the cream popup panels: dark warm fills, each above 4.5:1 against the panel.
const Color kPanelTitle = Color::FromBytes(92, 42, 14);
const Color kPanelCaption = Color::FromBytes(128, 62, 24);
const Color kPanelCoins = Color::FromBytes(140, 78, 0);

// With the default size, whose x is 0, the sprite keeps the size MakeSprite gave it; a size counts
// as given when its x is positive.
SceneObject* OverlaySprite(World& w, const std::string& name, const std::string& sprite,
                           Vector3 pos, SceneObject* parent, int order, engine::Vector2 size = {}) {
    auto* o = scenekit::MakeSprite(w, name, sprite, pos, parent, order, RenderLayer::Overlay);
    if (size.x > 0) o->GetComponent<engine::SpriteRenderer>()->size = size;
    return o;
}

// The outline follows from the sum of the three colour channels. White gives 3 and is outlined;
// kPanelTitle gives (92 + 42 + 14) / 255, about 0.58, and is not. A new colour near 1.5 should be
// checked on its background, since a small change can flip the outline.
engine::Text* OverlayText(World& w, const std::string& name, const std::string& text, float size,
                          Vector3 pos, SceneObject* parent, int order, Color color = Color::White(),
                          engine::TextAlign align = engine::TextAlign::Center) {
    auto* o =
        scenekit::MakeText(w, name, text, size, pos, parent, color, order, RenderLayer::Overlay);
    auto* t = o->GetComponent<engine::Text>();
    t->alignment = align;
    // A dark fill needs no dark outline to read; the outline is for light text over the sky.
    t->outline = color.r + color.g + color.b > 1.5f;
    return t;
}

// Builds the launcher and the two touch areas. The three slots are empty objects that mark
// positions; their pointers go into gc, and the boosters later use PosWaitingPosition, so this has
// to run before they are built.
void BuildLauncher(World& w, PlaySceneRefs* gc) {
    auto* launcher = w.CreateObject("Launcher");
    scenekit::MakeSprite(w, "LauncherBase", "launcher_base", {0, -4.05f, 1}, launcher,
                         PlayTemplates::ORDER_LAUNCHER);
    gc->LoadedPosition = w.CreateObject("LoadedPosition", launcher);
    gc->LoadedPosition->SetLocalPosition(kLoadedSlot);
    gc->WaitingPosition = w.CreateObject("WaitingPosition", launcher);
    gc->WaitingPosition->SetLocalPosition(kWaitingSlot);
    gc->PosWaitingPosition = w.CreateObject("PosWaitingPosition", launcher);
    gc->PosWaitingPosition->SetLocalPosition(kPostWaitingSlot);
    // The ring is centred on the waiting slot by sharing its constant, so moving the slot moves
    // the ring and the swap area with it.
    scenekit::MakeSprite(w, "WaitingRing", "burst_ring", kWaitingSlot + Vector3(0, 0, 0.5f),
                         launcher, PlayTemplates::ORDER_LAUNCHER)
        ->SetLocalScale({0.55f, 0.55f, 1});

    auto* cat = PlayTemplates::BuildLauncherCat(w, launcher);
    cat->SetLocalPosition({1.72f, -3.95f, 0.5f});
    cat->SetLocalScale({0.72f, 0.72f, 1});
    gc->skeAnim = cat->GetComponent<engine::Animator>();

    auto* remain =
        scenekit::MakeText(w, "RemainCounter", "0", 0.36f, {-1.3f, -4.62f, 0}, launcher,
                           Color::FromBytes(255, 244, 214), PlayTemplates::ORDER_LAUNCHER + 3);
    remain->AddComponent<engine::Animator>();
    gc->txtRemain = remain->GetComponent<engine::Text>();

    // The aiming area covers the field above the launcher; the swap area is the waiting slot.
    auto* aim = w.CreateObject("AimArea");
    // Centre 0.1 and height 7.9 make the area run from y = -3.85 up to 4.05, the lower edge of the
    // HUD bar, across the full six units of the field. The swap area reaches up to -3.45, so the
    // two overlap in a strip 0.4 high; resizing either box changes which presses fall in both.
    aim->SetLocalPosition({0, 0.1f, 0});
    auto* aimBox = aim->AddComponent<engine::BoxCollider2D>();
    aimBox->size = {6.f, 7.9f};
    aimBox->isTrigger = true;
    gc->touchableArea = aimBox;
    auto* swap = w.CreateObject("SwapArea");
    swap->SetLocalPosition(kWaitingSlot);
    auto* swapBox = swap->AddComponent<engine::BoxCollider2D>();
    swapBox->size = {1.0f, 1.0f};
    swapBox->isTrigger = true;
    gc->swapBubbleArea = swapBox;

    // The arrow is built around LoadedPosition and its controller is given the same object, so the
    // slot must exist by now.
    gc->_shootArrow = ArrowController::AddTo(
        PlayTemplates::BuildArrow(w, launcher, gc->LoadedPosition), gc->LoadedPosition);
}

// Fills gc with the texts, icon and bar that show progress. The positions are offsets from kHudY,
// so the whole row moves with that one constant. Endless mode later hides part of this and hangs
// its best score from the parent of txtScore, so that text should stay a direct child of the HUD
// object.
void BuildHud(World& w, PlaySceneRefs* gc) {
    auto* hud = w.CreateObject("HUD");
    OverlaySprite(w, "HudBar", "hud_bar", {0, kHudY, 1}, hud, PlayTemplates::ORDER_HUD,
                  {6.2f, 0.95f});
    const Color cream = Color::FromBytes(255, 244, 214);
    gc->txtLevelLabels.push_back(
        OverlayText(w, "LevelLabel", "Level 1", 0.26f, {-2.75f, kHudY + 0.17f, 0}, hud,
                    PlayTemplates::ORDER_HUD + 2, cream, engine::TextAlign::Left));
    gc->txtScore =
        OverlayText(w, "Score", "0", 0.36f, {-2.75f, kHudY - 0.15f, 0}, hud,
                    PlayTemplates::ORDER_HUD + 2, Color::White(), engine::TextAlign::Left);

    auto* kidIcon = OverlaySprite(w, "KidCounter", "kid", {1.75f, kHudY, 0}, hud,
                                  PlayTemplates::ORDER_HUD + 2, {0.5f, 0.5f});
    kidIcon->AddComponent<engine::Animator>();
    gc->CFP = kidIcon;
    gc->txtTarget = OverlayText(w, "Target", "0/0", 0.34f, {2.05f, kHudY, 0}, hud,
                                PlayTemplates::ORDER_HUD + 2, cream, engine::TextAlign::Left);

    // The star bar: 100 rail units span the bar, from -50 at its left end to 50 at its right.
    constexpr float kBarWidth = 2.1f;
    auto* bar = w.CreateObject("StarBar", hud);
    bar->SetLocalPosition({0.05f, kHudY - 0.05f, 0});
    OverlaySprite(w, "Frame", "starbar_frame", {0, 0, 0.1f}, bar, PlayTemplates::ORDER_HUD + 1,
                  {kBarWidth + 0.08f, 0.3f});
    auto* fill = w.CreateObject("Fill", bar);
    fill->SetLocalPosition({0, 0, 0});
    auto* image = fill->AddComponent<engine::Image>("starbar_fill");
    image->size = {kBarWidth, 0.22f};
    image->sortingOrder = PlayTemplates::ORDER_HUD + 2;
    image->fillAmount = 0;
    gc->Starbar = image;
    // The rail is scaled by 2.1 / 100 = 0.021, which lets a mark's x be given in rail units
    // whatever the bar's width. A mark at 25 therefore lands 0.525 world units right of the bar's
    // centre.
    auto* rail = w.CreateObject("Marks", bar);
    rail->SetLocalScale({kBarWidth / 100.f, 1, 1});
    for (int i = 0; i < 3; ++i) {
        auto* mark = w.CreateObject("Mark" + std::to_string(i), rail);
        // The starting places are -25, 0 and 25 rail units. The mark itself is stored in
        // StarTargetFlags, so code that moves it works in rail units too.
        mark->SetLocalPosition({-50.f + 25.f * static_cast<float>(i + 1), 0.02f, -0.1f});
        auto* holder = w.CreateObject("Holder", mark);
        // Undoes the rail's horizontal scale: 0.021 times 100 / 2.1 is 1. Without it the stars
        // would be squeezed to about a fiftieth of their width.
        holder->SetLocalScale({100.f / kBarWidth, 1, 1});
        OverlaySprite(w, "Empty", "star_empty", {0, 0, 0}, holder, PlayTemplates::ORDER_HUD + 3,
                      {0.36f, 0.36f});
        // The lit star covers the empty one at the same spot, one sorting order higher, so earning
        // a star means activating this object; the empty star can stay where it is.
        auto* lit = OverlaySprite(w, "Lit", "star_full", {0, 0, -0.01f}, holder,
                                  PlayTemplates::ORDER_HUD + 4, {0.36f, 0.36f});
        lit->AddComponent<engine::Animator>();
        lit->SetActive(false);
        gc->StarTargetFlags[static_cast<size_t>(i)] = mark;
        gc->StarDisplayGame[static_cast<size_t>(i)] = lit;
    }
    gc->Particle = kidIcon;  // any object: the burst is made from the "StarBurst" template
}

// Builds the messages that appear over the field. Most are handed to gc, but the "BabySaved"
// banner is not, so its name is the handle left for finding it.
void BuildBanners(World& w, PlaySceneRefs* gc) {
    auto* kits = w.CreateObject("KitList");
    (void)kits;
    gc->ReadyGoText = PlayTemplates::BuildBanner(w, "ReadyGo", "Ready... Go!", {0, 0.6f, 0});
    gc->_10moveLeft =
        PlayTemplates::BuildBanner(w, "TenMovesLeft", "10 bubbles left!", {0, 0.6f, 0});
    PlayTemplates::BuildBanner(w, "BabySaved", "Kid saved!", {0, 1.6f, 0});

    // The names "FinishGame" and "LoseText" are looked up by the endless HUD, which changes the
    // wording to "Game over"; renaming either here would leave "Out of bubbles" in endless games.
    // The win text, lose text and tally start inactive so that neither result shows during play.
    auto* finish = w.CreateObject("FinishGame");
    finish->SetLocalPosition({0, 0.8f, 0});
    OverlayText(w, "WinText", "Well done!", 0.8f, {0, 0, 0}, finish, PlayTemplates::ORDER_BANNER,
                Color::FromBytes(255, 226, 120))
        ->gameObject()
        ->SetActive(false);
    OverlayText(w, "LoseText", "Out of bubbles", 0.62f, {0, 0, 0}, finish,
                PlayTemplates::ORDER_BANNER, Color::FromBytes(255, 170, 160))
        ->gameObject()
        ->SetActive(false);
    auto* tally = OverlayText(w, "WinTally", "0", 0.5f, {0, -0.75f, 0}, finish,
                              PlayTemplates::ORDER_BANNER, Color::White());
    tally->gameObject()->SetActive(false);
    gc->txtWinTally = tally;
    gc->Celebration = PlayTemplates::BuildCelebration(w)->GetComponent<engine::Animator>();
    auto* anim = finish->AddComponent<engine::Animator>();
    anim->SetState("Win", "finish_win");
    anim->SetState("Lose", "finish_lose");
    gc->FinishGameAnimator = anim;
}

SceneObject* PopupPanel(World& w, const std::string& name, const std::string& sprite,
                        engine::Vector2 size, const std::string& title) {
    auto* popup = w.CreateObject(name);
    popup->SetLocalPosition({0, 0.3f, 0});
    OverlaySprite(w, "Panel", sprite, {0, 0, 0.5f}, popup, PlayTemplates::ORDER_POPUP, size);
    OverlayText(w, "Title", title, 0.5f, {0, size.y / 2 - 0.55f, 0}, popup,
                PlayTemplates::ORDER_POPUP + 2, kPanelTitle);
    popup->AddComponent<engine::Animator>();
    popup->SetActive(false);
    return popup;
}

// The button callbacks capture scene as a raw pointer, so the controller must already exist and
// must outlive these popups. The stars and the score and coin texts go to gc, for the play code to
// fill, while the menus themselves go to the controller, which opens them.
void BuildPopups(World& w, PlaySceneRefs* gc, GameSceneController* scene) {
    // One order below the popups, so it dims the game but not the menu on top. At 9 by 13 it
    // overlaps the 6 by 10 camera view by 1.5 units on each side.
    auto* backdrop = OverlaySprite(w, "PopupBackground", "panel", {0, 0, 2}, nullptr,
                                   PlayTemplates::ORDER_POPUP - 1, {9.f, 13.f});
    backdrop->GetComponent<engine::SpriteRenderer>()->color = Color{0, 0, 0, 0.55f};
    backdrop->AddComponent<engine::Animator>();
    backdrop->SetActive(false);
    scene->PopupBackground = backdrop;

    auto* win = PopupPanel(w, "WinMenu", "panel", {4.8f, 5.4f}, "Level complete!");
    for (int i = 0; i < 3; ++i) {
        // The x values are -1.15, 0 and 1.15; the middle star is raised from 1.15 to 1.35 to form
        // an arch.
        const Vector3 p{-1.15f + 1.15f * static_cast<float>(i), i == 1 ? 1.35f : 1.15f, 0};
        OverlaySprite(w, "StarSlot" + std::to_string(i), "star_empty", p, win,
                      PlayTemplates::ORDER_POPUP + 2, {0.95f, 0.95f});
        // Placed over its empty slot and inactive, so a star that was not earned shows as the
        // empty sprite.
        auto* star =
            OverlaySprite(w, "Star" + std::to_string(i), "star_full", p + Vector3(0, 0, -0.01f),
                          win, PlayTemplates::ORDER_POPUP + 3, {0.95f, 0.95f});
        star->AddComponent<engine::Animator>();
        star->SetActive(false);
        gc->StarDisplay[static_cast<size_t>(i)] = star;
    }
    OverlayText(w, "ScoreCaption", "Score", 0.3f, {0, 0.35f, 0}, win,
                PlayTemplates::ORDER_POPUP + 2, kPanelCaption);
    gc->txtWinScore = OverlayText(w, "WinScore", "0", 0.48f, {0, -0.05f, 0}, win,
                                  PlayTemplates::ORDER_POPUP + 2, kPanelTitle);
    OverlayText(w, "CoinCaption", "Coins", 0.28f, {-0.45f, -0.62f, 0}, win,
                PlayTemplates::ORDER_POPUP + 2, kPanelCoins);
    gc->coinNumber = OverlayText(w, "Coins", "0", 0.34f, {0.45f, -0.62f, 0}, win,
                                 PlayTemplates::ORDER_POPUP + 2, kPanelCoins);
    PlayTemplates::BuildButton(w, win, "Home", "button_blue", "icon_home", "Home",
                               {-1.6f, -1.75f, 0}, [scene] { scene->GoToHomeScene(); });
    PlayTemplates::BuildButton(w, win, "Retry", "button_orange", "icon_retry", "Retry",
                               {0, -1.75f, 0}, [scene] { scene->RestartLevel(); });
    auto* next = PlayTemplates::BuildButton(w, win, "Next", "button_green", "icon_next", "Next",
                                            {1.6f, -1.75f, 0}, [scene] { scene->NextLevel(); });
    scenekit::TakeKeys(win, next->GetComponent<engine::Button>());
    scene->WinMenu = win;
    // Opened by NextLevel when the following level is not playable; the win menu stays up behind
    // it, so the player can still choose another button.
    auto* notice = OverlayText(w, "NextLevelNotice", "More levels are on their way!", 0.26f,
                               {0, -1.12f, 0}, win, PlayTemplates::ORDER_POPUP + 2, kPanelCaption)
                       ->gameObject();
    notice->AddComponent<engine::Animator>();
    notice->SetActive(false);
    scene->NextLevelNotice = notice;

    // Built in endless mode as well, although ShowLoseMenu opens the result popup there.
    auto* lose = PopupPanel(w, "LoseMenu", "panel_small", {4.8f, 2.9f}, "Level failed");
    OverlayText(w, "Hint", "The kids are still waiting!", 0.27f, {0, 0.2f, 0}, lose,
                PlayTemplates::ORDER_POPUP + 2, kPanelCaption);
    PlayTemplates::BuildButton(w, lose, "Home", "button_blue", "icon_home", "Home",
                               {-0.9f, -0.65f, 0}, [scene] { scene->GoToHomeScene(); });
    auto* retry =
        PlayTemplates::BuildButton(w, lose, "Retry", "button_green", "icon_retry", "Retry",
                                   {0.9f, -0.65f, 0}, [scene] { scene->RestartLevel(); });
    scenekit::TakeKeys(lose, retry->GetComponent<engine::Button>());
    scene->LoseMenu = lose;

    // Unlike the backdrop, this is left active and fully opaque, so it can cover the scene from
    // the start. The controller plays its fade clips.
    auto* fade = OverlaySprite(w, "Fade", "panel", {0, 0, 3}, nullptr, PlayTemplates::ORDER_FADE,
                               {9.f, 13.f});
    fade->GetComponent<engine::SpriteRenderer>()->color = Color{0.08f, 0.06f, 0.14f, 1};
    fade->AddComponent<engine::Animator>();
    scene->FadeObject = fade;
}

}  // namespace

// Runs at each load of the scene, including a restart, so its registrations must tolerate having
// been done before.
void BuildGameScene(World& world) {
    FeatureTemplates::RegisterBubbles();
    FeatureTemplates::RegisterPlay();
    // One clip stands for the whole set: if "OpenCoinPopup" exists, RegisterSceneClips is taken to
    // have run already.
    if (!engine::AnimationClips::Exists("OpenCoinPopup")) scenekit::RegisterSceneClips();
    if (!engine::Templates::Exists("BubbleBoard"))
        engine::Templates::Register("BubbleBoard", [](World& w, SceneObject* parent) {
            auto* o = w.CreateObject("BubbleBoard", parent);
            o->AddComponent<BubbleBoard>();
            return o;
        });
    endless_scene::RegisterBoard();

    auto* cam = scenekit::MakeCamera(world);
    cam->gameObject()->AddComponent<MovingQueue>();
    // The sky goes with the camera so that the intro pan over a tall board never runs off it;
    // the village stays on the ground below the launcher.
    scenekit::MakeSprite(world, "Sky", "sky", {0, 0, 15}, cam->gameObject(), -100);
    scenekit::MakeSprite(world, "Village", "village", {0, -3.7f, 4}, nullptr, -90);
    world.CreateObject("BubblePrefabManager")->AddComponent<BubblePrefabManager>();
    AudioClipManager::Create(world);

    // The board finds the controller on the object named "GameSceneController".
    auto* root = world.CreateObject("GameSceneController");
    root->AddComponent<GameManager>();
    IScenePlay* play = AddGameplay(root);
    // Points at the play component's own record rather than a copy, so what the builders store
    // below is what the game and the controller later read through SceneRefs.
    PlaySceneRefs* gc = &play->SceneRefs();
    auto* board = world.CreateObject("BoardAttachPoint");
    gc->BoardAttachPoint = board;

    BuildLauncher(world, gc);
    // These limits are shared by the whole play field and not tied to one scene object, so each
    // build sets them again.
    PlayField::TopWall = kCeilingY;
    PlayField::TopLimit = kCeilingY;
    PlayField::BotLimit = kBotLimit;
    BuildHud(world, gc);
    BuildBanners(world, gc);

    auto* features = world.CreateObject("Features");
    // Takes the third slot as its anchor, which BuildLauncher has filled in above.
    gc->booster = BoosterManager::Build(world, features, gc->PosWaitingPosition);
    auto* tutorial = TutorialController::AddTo(world, features);
    tutorial->booster = gc->booster;
    world.CreateObject("Effect", features)->AddComponent<Effect>();
    CartController* cart = BuildCart(world, CartController::Scene::Game);
    cart->play = play;
    cart->booster = gc->booster;
    gc->bottles = Bottle::AddTo(LanternTemplates::BuildPanel(world, features, kLoadedSlot));
    // Play holds its input while the cart is up; the lanterns and the booster bar open the
    // store through it.
    gc->bottles->store = cart;
    gc->booster->shop = cart;

    // The controller joins the same object as the play component and is linked both ways: it
    // starts and pauses play, and play reaches the menus through gameSceneController.
    auto* scene = root->AddComponent<GameSceneController>();
    scene->gamePlayController = play;
    scene->shop = cart;
    gc->gameSceneController = scene;
    BuildPopups(world, gc, scene);
    // Must follow BuildHud and BuildBanners, because it hides and rewords what they made. Outside
    // endless mode EndlessResult is not set here, and ShowLoseMenu then opens the ordinary lose
    // menu.
    if (GlobalData::gameMode == GlobalData::ENDLESS_MODE) {
        endless_scene::BuildHud(world, gc);
        scene->EndlessResult = endless_scene::BuildResultPopup(world, scene);
    }
    // The tutorial's copy of PauseButton is taken after this call, the last step here that can set
    // it on the controller.
    BuildGameSceneMenus(world, scene);
    tutorial->PauseButton = scene->PauseButton;
}

// Stores just the builder under its name; templates and clips are registered when the builder
// runs. RestartLevel loads the scene by this same name, so the two must match.
void RegisterGameScene(World& world) {
    world.RegisterScene("GameScene", BuildGameScene);
}
