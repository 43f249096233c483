/*
 * Supplies what endless mode adds to the game scene: a board template found by name, changes to a
 * HUD that is already built, and a result popup. BuildHud works through the pointers in
 * PlaySceneRefs and looks up the finish banner by name, so the ordinary HUD and banners must exist
 * before it runs. The popup is created hidden, its buttons call the scene controller, and Show
 * fills it before it appears.
 */
#include "scenes/EndlessScene.h"

#include "art/PlayTemplates.h"
#include "board/BubbleBoardEndless.h"
#include "engine/Animation.h"
#include "engine/Render.h"
#include "engine/Templates.h"
#include "features/Bubble.h"
#include "features/BubblePlay.h"
#include "play/ScenePlay.h"
#include "play/Scoring.h"
#include "scenes/GameSceneController.h"
#include "scenes/SceneKit.h"

using engine::Color;
using engine::RenderLayer;
using engine::SceneObject;
using engine::Vector3;
using engine::World;

namespace {

// The same warm fills as the other popups' text on the cream panel.
const Color kPanelTitle = Color::FromBytes(92, 42, 14);
const Color kPanelCaption = Color::FromBytes(128, 62, 24);

// Sits two sorting orders above the popup's panel. The outline is switched off because the fills
// used here are dark and the panel is light.
engine::Text* PanelText(World& w, const std::string& name, const std::string& text, float size,
                        Vector3 pos, SceneObject* parent, Color color) {
    auto* o = scenekit::MakeText(w, name, text, size, pos, parent, color,
                                 PlayTemplates::ORDER_POPUP + 2, RenderLayer::Overlay);
    auto* t = o->GetComponent<engine::Text>();
    t->outline = false;
    return t;
}

}  // namespace

// The numbers are written while the popup is still inactive, so it does not open on the "0"
// placeholders.
void EndlessResultPopup::Show(int score, int best) {
    if (txtScore) txtScore->text = Scoring::FormatThousands(score);
    if (txtBest) txtBest->text = Scoring::FormatThousands(best);
    SceneObject* o = gameObject();
    o->SetActive(true);
    if (auto* anim = o->GetComponent<engine::Animator>()) anim->Play("OpenCoinPopup");
}

namespace endless_scene {

void RegisterBoard() {
    // The scene is built again on a restart, so the name may already be registered by an earlier
    // build.
    if (engine::Templates::Exists("BubbleBoardEndless")) return;
    engine::Templates::Register("BubbleBoardEndless", [](World& w, SceneObject* parent) {
        auto* o = w.CreateObject("BubbleBoardEndless", parent);
        // Ten bubbles a row sit one pitch in from the left wall; the board adds half a pitch.
        o->SetPosition({PlayField::LeftWall - 0.05f + Bubble::BUBBLE_RADIUS, 0, 0});
        auto* board = o->AddComponent<BubbleBoardEndless>();
        board->reduceY = -0.06f;  // the grid's row pitch, R - 0.06, as on the puzzle board
        return o;
    });
}

// Objects are switched off, not destroyed, so the pointers in gc stay valid for code that still
// writes to them.
void BuildHud(World& w, PlaySceneRefs* gc) {
    if (gc->CFP) gc->CFP->SetActive(false);
    if (gc->txtTarget) gc->txtTarget->gameObject()->SetActive(false);
    // Starbar is just the fill image; its parent also holds the frame and the star marks, so
    // hiding the parent hides the whole bar.
    if (gc->Starbar && gc->Starbar->gameObject()->parent())
        gc->Starbar->gameObject()->parent()->SetActive(false);
    if (gc->txtRemain) gc->txtRemain->gameObject()->SetActive(false);
    // The best score takes its height from the score text. The fallback repeats the normal HUD
    // position: 4.52 - 0.15 = 4.37.
    SceneObject* hud = gc->txtScore ? gc->txtScore->gameObject()->parent() : nullptr;
    const Vector3 at =
        gc->txtScore ? gc->txtScore->gameObject()->localPosition() : Vector3{-2.75f, 4.37f, 0};
    auto* best = scenekit::MakeText(w, "BestScore", "Best 0", 0.3f, {2.8f, at.y, 0}, hud,
                                    Color::FromBytes(255, 226, 120), PlayTemplates::ORDER_HUD + 2,
                                    RenderLayer::Overlay);
    gc->txtBestScore = best->GetComponent<engine::Text>();
    gc->txtBestScore->alignment = engine::TextAlign::Right;
    if (SceneObject* lose = w.Find("FinishGame"))
        if (SceneObject* text = lose->Find("LoseText"))
            if (auto* t = text->GetComponent<engine::Text>()) t->text = "Game over";
}

// The button callbacks keep the raw scene pointer, so the controller must live as long as the
// popup. The title sits 0.55 below the top edge: 4.2 / 2 - 0.55 = 1.55.
EndlessResultPopup* BuildResultPopup(World& w, GameSceneController* scene) {
    auto* popup = w.CreateObject("EndlessResult");
    popup->SetLocalPosition({0, 0.3f, 0});
    const engine::Vector2 size{4.8f, 4.2f};
    scenekit::MakeSprite(w, "Panel", "panel", {0, 0, 0.5f}, popup, PlayTemplates::ORDER_POPUP,
                         RenderLayer::Overlay)
        ->GetComponent<engine::SpriteRenderer>()
        ->size = size;
    PanelText(w, "Title", "Endless run over", 0.46f, {0, size.y / 2 - 0.55f, 0}, popup,
              kPanelTitle);
    auto* result = popup->AddComponent<EndlessResultPopup>();
    PanelText(w, "ScoreCaption", "Score", 0.3f, {-1.0f, 0.55f, 0}, popup, kPanelCaption);
    result->txtScore = PanelText(w, "Score", "0", 0.46f, {-1.0f, 0.08f, 0}, popup, kPanelTitle);
    PanelText(w, "BestCaption", "Best", 0.3f, {1.0f, 0.55f, 0}, popup, kPanelCaption);
    result->txtBest = PanelText(w, "Best", "0", 0.46f, {1.0f, 0.08f, 0}, popup, kPanelTitle);
    PlayTemplates::BuildButton(w, popup, "Home", "button_blue", "icon_home", "Home",
                               {-0.9f, -1.15f, 0}, [scene] { scene->GoToHomeScene(); });
    PlayTemplates::BuildButton(w, popup, "Retry", "button_green", "icon_retry", "Retry",
                               {0.9f, -1.15f, 0}, [scene] { scene->RestartLevel(); });
    popup->AddComponent<engine::Animator>();
    popup->SetActive(false);
    return result;
}

}  // namespace endless_scene
