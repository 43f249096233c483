/*
 * Builds the game scene's pause button, pause menu and settings popup, and watches for presses
 * beside the open menu. Control runs both ways: the buttons and the watcher call the
 * GameSceneController, and the controller receives pointers to the menus and buttons made here.
 * The callbacks hold the raw controller pointer, so it must be non-null and live as long as these
 * objects.
 */
#include "scenes/PanelPause.h"

#include <cmath>

#include "art/PlayTemplates.h"
#include "engine/Animation.h"
#include "engine/Input.h"
#include "engine/Render.h"
#include "scenes/ColourSymbols.h"
#include "scenes/GameSceneController.h"
#include "scenes/SceneKit.h"

using engine::Color;
using engine::RenderLayer;
using engine::Vector3;

void PanelPause::Update() {
    if (!panel || !scene || !panel->activeInHierarchy() || !engine::Input::GetMouseButtonDown(0))
        return;
    const Vector3 at = engine::OverlayScreenToWorld(engine::Input::mousePosition().xy());
    const Vector3 centre = panel->position();
    // Half the size is allowed on each side of the centre, and the edge itself counts as inside.
    // With the menu at (0, 0.3) and a size of 4 by 5, a press at (0, 3) is 2.7 from the centre,
    // more than 2.5, and so outside. The size is a plain field and does not follow the menu's
    // animated scale.
    if (std::fabs(at.x - centre.x) > panelSize.x / 2 ||
        std::fabs(at.y - centre.y) > panelSize.y / 2)
        scene->ClosePauseIfClickOutside();
}

void BuildGameSceneMenus(engine::World& world, GameSceneController* scene) {
    constexpr int order = PlayTemplates::ORDER_POPUP;
    auto* pause = scenekit::MakeButton(
        world, "PauseButton", "button_round", "", {-2.55f, -4.5f, 0}, {0.68f, 0.68f}, nullptr,
        [scene] { scene->PauseButtonAction(); }, PlayTemplates::ORDER_HUD, RenderLayer::Overlay);
    scenekit::MakeSprite(world, "Icon", "icon_pause", {0, 0, -0.01f}, pause->gameObject(),
                         PlayTemplates::ORDER_HUD + 1, RenderLayer::Overlay)
        ->GetComponent<engine::SpriteRenderer>()
        ->size = {0.36f, 0.36f};
    pause->gameObject()->AddComponent<engine::Animator>();
    pause->interactable = false;  // play opens it once the level has begun
    scene->PauseButton = pause;

    auto* menu = world.CreateObject("PauseMenu");
    menu->SetLocalPosition({0, 0.3f, 0});
    // One size feeds both the panel picture and the press test, so what looks like panel also
    // counts as panel.
    const engine::Vector2 size{4.f, 5.f};
    auto* panel = scenekit::MakeSprite(world, "Panel", "panel", {0, 0, 0.5f}, menu, order,
                                       RenderLayer::Overlay);
    panel->GetComponent<engine::SpriteRenderer>()->size = size;
    auto* title = scenekit::MakeText(world, "Title", "Paused", 0.5f, {0, 1.85f, 0}, menu,
                                     Color::FromBytes(92, 42, 14), order + 2, RenderLayer::Overlay);
    title->GetComponent<engine::Text>()->outline = false;
    scene->ResumeButton =
        PlayTemplates::BuildButton(world, menu, "Resume", "button_green", "icon_next", "Resume",
                                   {0, 0.95f, 0}, [scene] { scene->ResumeButtonAction(); })
            ->GetComponent<engine::Button>();
    PlayTemplates::BuildButton(world, menu, "Restart", "button_orange", "icon_retry", "Restart",
                               {0, 0.1f, 0}, [scene] { scene->RestartLevel(); });
    PlayTemplates::BuildButton(world, menu, "Home", "button_blue", "icon_home", "Home",
                               {0, -0.75f, 0}, [scene] { scene->GoToHomeScene(); });
    PlayTemplates::BuildButton(world, menu, "Settings", "button_red", "icon_music", "Settings",
                               {0, -1.6f, 0}, [scene] { scene->OpenSetting(); });
    menu->AddComponent<engine::Animator>();
    auto* watcher = menu->AddComponent<PanelPause>();
    // The watcher measures from the menu root, whose x and y match the panel picture's centre.
    // Moving the picture within the menu would shift it away from the tested area.
    watcher->panel = menu;
    watcher->panelSize = size;
    watcher->scene = scene;
    menu->SetActive(false);
    scene->PauseMenu = menu;

    scene->gameObject()->AddComponent<ColourSymbols>();
    // The controller keeps the whole look and, in OptionMenu, a second pointer to the same popup
    // root.
    scene->options = BuildOptionMenu(world, [scene] { scene->CloseSetting(); });
    scene->OptionMenu = scene->options.menu;
}
