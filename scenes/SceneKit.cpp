/*
 * Supplies the building blocks the scenes share: camera, sprites, texts, buttons, popup handling
 * and the named animation clips. The larger pieces are put together from MakeSprite and MakeText,
 * and each created object belongs to the world it was made in. OpenPopup and PlayHidePopup form a
 * pair that moves key focus and plays clips by name, so RegisterSceneClips has to run before those
 * clips are played.
 */
#include "scenes/SceneKit.h"

#include <algorithm>

#include "audio/AudioClipManager.h"
#include "engine/Animation.h"

namespace scenekit {

using namespace engine;

Camera* MakeCamera(World& world) {
    auto* object = world.CreateObject("Main Camera");
    object->SetTag("MainCamera");
    object->SetLocalPosition({0, 0, -10});
    auto* camera = object->AddComponent<Camera>();
    camera->orthographicSize = 5.f;
    camera->backgroundColor = Color::FromBytes(38, 30, 64);
    return camera;
}

SceneObject* MakeSprite(World& world, const std::string& name, const std::string& sprite,
                        Vector3 position, SceneObject* parent, int sortingOrder,
                        RenderLayer layer) {
    auto* object = world.CreateObject(name, parent);
    object->SetLocalPosition(position);
    auto* renderer = object->AddComponent<SpriteRenderer>(sprite);
    renderer->sortingOrder = sortingOrder;
    renderer->layer = layer;
    return object;
}

SceneObject* MakeText(World& world, const std::string& name, const std::string& text, float size,
                      Vector3 position, SceneObject* parent, Color color, int sortingOrder,
                      RenderLayer layer) {
    auto* object = world.CreateObject(name, parent);
    object->SetLocalPosition(position);
    auto* label = object->AddComponent<Text>(text, size);
    label->color = color;
    label->sortingOrder = sortingOrder;
    label->layer = layer;
    return object;
}

SceneObject* MakeBackdrop(World& world) {
    auto* backdrop = world.CreateObject("Backdrop");
    // The sky lies behind the village both in depth, 5 against 4, and in sorting order, -100
    // against -90.
    MakeSprite(world, "Sky", "sky", {0, 0, 5}, backdrop, -100);
    MakeSprite(world, "Village", "village", {0, -3.7f, 4}, backdrop, -90);
    return backdrop;
}

Button* MakeButton(World& world, const std::string& name, const std::string& plate,
                   const std::string& caption, Vector3 position, Vector2 size, SceneObject* parent,
                   std::function<void()> onClick, int sortingOrder, RenderLayer layer) {
    auto* object = MakeSprite(world, name, plate, position, parent, sortingOrder, layer);
    object->GetComponent<SpriteRenderer>()->size = size;
    // An empty caption creates no text object, which suits buttons that carry an icon instead.
    // Otherwise the text is half the button's height, capped at 0.42: a height of 0.68 gives 0.34,
    // while a height of 1 gives 0.42.
    if (!caption.empty())
        MakeText(world, "Caption", caption, std::min(0.42f, size.y * 0.5f), {0, 0.02f, -0.01f},
                 object, Color::White(), sortingOrder + 1, layer);
    auto* button = object->AddComponent<Button>();
    button->layer = layer;
    button->size = size;
    // The release sound comes before the action, since the action may change the scene. Both are
    // optional: a missing audio manager or an empty onClick is skipped.
    button->onClick = [onClick = std::move(onClick)] {
        if (auto* audio = AudioClipManager::instance) audio->ReleaseButton();
        if (onClick) onClick();
    };
    return button;
}

SceneObject* MakePopupBlocker(World& world, const std::string& name, int sortingOrder) {
    auto* backdrop =
        MakeSprite(world, name, "panel", {0, 0, 2}, nullptr, sortingOrder, RenderLayer::Overlay);
    auto* look = backdrop->GetComponent<SpriteRenderer>();
    look->size = {9.f, 13.f};
    look->color = Color{0, 0, 0, 0.55f};
    auto* blocker = backdrop->AddComponent<Button>();
    blocker->size = {9.f, 13.f};
    // A scale of 1 keeps the full-screen sheet from shrinking when it is pressed.
    blocker->pressedScale = 1;
    backdrop->SetActive(false);
    return backdrop;
}

// Reuses the root's scope if it has one, so repeated calls don't stack scopes. Enabling it again
// matters for a popup that PlayHidePopup has closed before. A null first leaves the earlier first
// selection in place.
FocusScope* TakeKeys(SceneObject* root, Button* first) {
    auto* scope = root->GetComponent<FocusScope>();
    if (!scope) scope = root->AddComponent<FocusScope>();
    scope->enabled = true;
    if (first) scope->firstSelected = first;
    return scope;
}

void OpenPopup(SceneObject* popup) {
    if (!popup) return;
    // The focus scope is made ready before the popup becomes active, and the clip starts only
    // after that, on an active object.
    TakeKeys(popup);
    popup->SetActive(true);
    if (auto* anim = popup->GetComponent<Animator>()) anim->Play("OpenCoinPopup");
}

void PlayHidePopup(SceneObject* popup) {
    // A popup that is already hidden is left alone, so calling this twice is harmless once it is
    // inactive. This only starts the clip: the popup is still active on return, and deactivating
    // it is a separate step.
    if (!popup || !popup->activeInHierarchy()) return;
    // A popup on its way out gives the keys back at once.
    if (auto* scope = popup->GetComponent<FocusScope>()) scope->enabled = false;
    if (auto* anim = popup->GetComponent<Animator>()) anim->Play("HideCoinPopup");
}

SceneObject* MakeTitle(World& world, SceneObject* parent, Vector3 position) {
    auto* title = MakeSprite(world, "Title", "title_logo_back", position, parent, 10);
    MakeText(world, "TitleText", "Lantern Rescue", 0.44f, {0, 0.02f, 0}, title,
             Color::FromBytes(255, 248, 225), 11);
    return title;
}

// In each track a key gives its time first, then its values and the ease used to reach it. The
// last key falls on the clip's length, and entrance clips end at scale 1 or offset 0, so the
// object comes to rest just as it was built.
void RegisterSceneClips() {
    AnimationClips::Register(
        {"title_card_in",
         0.8f,
         false,
         {{"", TrackProperty::Scale, {{0, 0.85f, 0.85f}, {0.8f, 1, 1, Ease::OutBack}}, {}},
          {"", TrackProperty::Offset, {{0, 0, -0.4f}, {0.8f, 0, 0, Ease::Out}}, {}}}});
    // The lantern starts 0.3 low and tilted by -4, swings past upright to 3 halfway through, and
    // is level again at 1.6 seconds.
    AnimationClips::Register(
        {"lantern_rise",
         1.6f,
         false,
         {{"", TrackProperty::Offset, {{0, 0, -0.3f}, {1.6f, 0, 0, Ease::InOut}}, {}},
          {"", TrackProperty::Rotation, {{0, -4}, {0.8f, 3}, {1.6f, 0}}, {}}}});
    // The map's cloud cover comes in from the side the player scrolls towards and leaves on the
    // other.
    auto slide = [](const char* name, float from, float to, Ease ease) {
        AnimationClips::Register(
            {name,
             0.45f,
             false,
             {{"", TrackProperty::Offset, {{0, 0, from}, {0.45f, 0, to, ease}}, {}}}});
    };
    // The numbers are vertical offsets. CloudTopIn drops from 11 above to its resting place, and
    // CloudTopOut carries on down to -11, so the pair reads as one movement; the CloudBot pair
    // mirrors it upwards. Each Out clip has to start at 0, where its In clip ended, or the cover
    // would jump.
    slide("CloudTopIn", 11, 0, Ease::Out);
    slide("CloudBotIn", -11, 0, Ease::Out);
    slide("CloudTopOut", 0, -11, Ease::In);
    slide("CloudBotOut", 0, 11, Ease::In);
    // A button's answer to a tap: a quick squash and spring back.
    for (const char* name : {"ButtonEffect", "ButtonEffect100", "ButtonEffect111"})
        AnimationClips::Register(
            {name,
             0.3f,
             false,
             {{"",
               TrackProperty::Scale,
               {{0, 1, 1}, {0.1f, 0.86f, 0.86f, Ease::Out}, {0.3f, 1, 1, Ease::OutBack}},
               {}}}});
    // Popups open and close with these two, as every popup of the game does.
    AnimationClips::Register(
        {"OpenCoinPopup",
         0.4f,
         false,
         {{"", TrackProperty::Scale, {{0, 0.3f, 0.3f}, {0.4f, 1, 1, Ease::OutBack}}, {}}}});
    // The popup swells to 1.06 at 0.15 seconds, then shrinks to 0.01 by 0.5. The small scale left
    // behind does not carry over to the next opening, because OpenCoinPopup sets its own start of
    // 0.3 and ends at 1.
    AnimationClips::Register({"HideCoinPopup",
                              0.5f,
                              false,
                              {{"",
                                TrackProperty::Scale,
                                {{0, 1, 1}, {0.15f, 1.06f, 1.06f}, {0.5f, 0.01f, 0.01f, Ease::In}},
                                {}}}});
}

}  // namespace scenekit
