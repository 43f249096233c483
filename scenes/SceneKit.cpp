#include "scenes/SceneKit.h"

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
    MakeSprite(world, "Sky", "sky", {0, 0, 5}, backdrop, -100);
    MakeSprite(world, "Village", "village", {0, -3.7f, 4}, backdrop, -90);
    return backdrop;
}

SceneObject* MakeTitle(World& world, SceneObject* parent, Vector3 position) {
    auto* title = MakeSprite(world, "Title", "title_logo_back", position, parent, 10);
    MakeText(world, "TitleText", "Lantern Rescue", 0.44f, {0, 0.02f, 0}, title,
             Color::FromBytes(255, 248, 225), 11);
    return title;
}

void RegisterSceneClips() {
    AnimationClips::Register(
        {"title_card_in",
         0.8f,
         false,
         {{"", TrackProperty::Scale, {{0, 0.85f, 0.85f}, {0.8f, 1, 1, Ease::OutBack}}, {}},
          {"", TrackProperty::Offset, {{0, 0, -0.4f}, {0.8f, 0, 0, Ease::Out}}, {}}}});
    AnimationClips::Register(
        {"lantern_rise",
         1.6f,
         false,
         {{"", TrackProperty::Offset, {{0, 0, -0.3f}, {1.6f, 0, 0, Ease::InOut}}, {}},
          {"", TrackProperty::Rotation, {{0, -4}, {0.8f, 3}, {1.6f, 0}}, {}}}});
    // Popups open and close with these two, as every popup of the game does.
    AnimationClips::Register(
        {"OpenCoinPopup",
         0.4f,
         false,
         {{"", TrackProperty::Scale, {{0, 0.3f, 0.3f}, {0.4f, 1, 1, Ease::OutBack}}, {}}}});
    AnimationClips::Register({"HideCoinPopup",
                              0.5f,
                              false,
                              {{"",
                                TrackProperty::Scale,
                                {{0, 1, 1}, {0.15f, 1.06f, 1.06f}, {0.5f, 0.01f, 0.01f, Ease::In}},
                                {}}}});
}

}  // namespace scenekit
