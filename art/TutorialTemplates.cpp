/*
 * Builds the tutorial's object tree and registers the clips that bring its pieces in and out.
 * Build returns pointers to the pieces; the cat, the panel, the message box and the arrow start
 * inactive, and the caller fills in the words and the icon. WrapLines breaks a message into lines,
 * and FitBox then sizes the box by counting those breaks. The cat is the launcher's rig, so its
 * idle clip comes from PlayTemplates::Register.
 */
#include "art/TutorialTemplates.h"

#include <sstream>
#include <vector>

#include "art/PlayTemplates.h"
#include "engine/Animation.h"
#include "engine/Services.h"

using engine::AnimationClip;
using engine::AnimationClips;
using engine::Color;
using engine::Ease;
using engine::RenderLayer;
using engine::SceneObject;
using engine::TrackProperty;
using engine::Vector3;
using engine::World;

namespace TutorialTemplates {

namespace {

// Dark warm text on the cream plates, as on the game's popups.
const Color kInk = Color::FromBytes(92, 42, 14);
constexpr float kBoxWidth = 5.0f;
constexpr float kBoxLine = 0.34f;
constexpr float kPanelWidth = 5.5f, kPanelHeight = 2.3f;

SceneObject* Plate(World& w, const std::string& name, const std::string& sprite,
                   engine::Vector2 size, SceneObject* parent, int order) {
    auto* o = w.CreateObject(name, parent);
    auto* r = o->AddComponent<engine::SpriteRenderer>(sprite);
    r->size = size;
    r->sortingOrder = order;
    r->layer = RenderLayer::Overlay;
    return o;
}

engine::Text* Words(World& w, const std::string& name, float size, Vector3 pos, SceneObject* parent,
                    int order) {
    auto* o = w.CreateObject(name, parent);
    o->SetLocalPosition(pos);
    auto* t = o->AddComponent<engine::Text>("", size);
    t->sortingOrder = order;
    t->layer = RenderLayer::Overlay;
    t->color = kInk;
    t->outline = false;
    return t;
}

// The launcher cat's rig, moved onto the overlay so that it stands in front of the HUD with the
// panel it presents.
// The holder plays the cat's entrance; the rig inside keeps its own idle.
SceneObject* BuildCat(World& w, SceneObject* parent) {
    auto* holder = w.CreateObject("TutorialCat", parent);
    auto* rig = PlayTemplates::BuildLauncherCat(w, holder);
    std::vector<engine::SpriteRenderer*> parts;
    rig->GetComponentsInChildren(parts, true);
    for (auto* r : parts) {
        r->layer = RenderLayer::Overlay;
        // Adds 170 + 4 - 40 = 134, which keeps the parts' order among themselves and lifts them
        // from 39-43 to 173-177, above the panel's plate at 172.
        r->sortingOrder += ORDER_TUTORIAL + 4 - PlayTemplates::ORDER_CAT;
    }
    rig->SetLocalScale({0.55f, 0.55f, 1});
    holder->AddComponent<engine::Animator>();
    holder->SetActive(false);
    return holder;
}

}  // namespace

void Register() {
    if (!engine::Services::Current().FirstTime("TutorialTemplates")) return;
    AnimationClips::Register(
        {"TutorialBoxIn",
         0.35f,
         false,
         {{"", TrackProperty::Scale, {{0, 0.4f, 0.4f}, {0.35f, 1, 1, Ease::OutBack}}, {}},
          {"", TrackProperty::Alpha, {{0, 0}, {0.2f, 1, 0, Ease::Out}}, {}}}});
    // The shrink stops at 0.02 and has no Active track, so hiding the object afterwards is left to
    // the caller.
    AnimationClips::Register({"CanvasScaleDown",
                              0.45f,
                              false,
                              {{"",
                                TrackProperty::Scale,
                                {{0, 1, 1}, {0.12f, 1.05f, 1.05f}, {0.45f, 0.02f, 0.02f, Ease::In}},
                                {}}}});
    // The arrow's sprite is its child "Look"; the bob runs along the arrow's own up, so a turned
    // arrow nudges the way it points.
    AnimationClips::Register({"TutorialArrowBob",
                              0.9f,
                              true,
                              {{"Look",
                                TrackProperty::Offset,
                                {{0, 0, -0.12f}, {0.45f, 0, 0.04f, Ease::InOut}, {0.9f, 0, -0.12f}},
                                {}}}});
    AnimationClips::Register(
        {"TutorialCatIn",
         0.4f,
         false,
         {{"", TrackProperty::Offset, {{0, 0, -0.5f}, {0.4f, 0, 0, Ease::OutBack}}, {}}}});
}

// The clip moves the child "Look", which leaves the arrow's own position and rotation free for
// whoever places it.
SceneObject* BuildArrow(World& w, SceneObject* parent) {
    auto* arrow = w.CreateObject("TutorialArrow", parent);
    auto* look = Plate(w, "Look", "tutorial_arrow", {0.6f, 0.8f}, arrow, ORDER_TUTORIAL + 6);
    (void)look;
    arrow->AddComponent<engine::Animator>()->Play("TutorialArrowBob");
    arrow->SetActive(false);
    return arrow;
}

TutorialLook Build(World& w, SceneObject* root) {
    Register();
    TutorialLook look;
    look.cat = BuildCat(w, root);

    look.panel = w.CreateObject("TutorialPanel", root);
    Plate(w, "Plate", "panel", {kPanelWidth, kPanelHeight}, look.panel, ORDER_TUTORIAL + 2);
    auto* icon = Plate(w, "Icon", "transparent", {1.15f, 1.15f}, look.panel, ORDER_TUTORIAL + 3);
    icon->SetLocalPosition({-1.85f, 0, 0});
    look.panelIcon = icon->GetComponent<engine::SpriteRenderer>();
    look.panelText = Words(w, "Text", 0.27f, {0.6f, 0, 0}, look.panel, ORDER_TUTORIAL + 3);
    look.panel->AddComponent<engine::Animator>();
    look.panel->SetActive(false);

    // The box and the arrow share this holder but are hidden one by one, so shrinking the box with
    // its clip leaves the arrow alone.
    auto* help = w.CreateObject("Help", root);
    look.helpContent = w.CreateObject("HelpContent", help);
    Plate(w, "Plate", "panel_small", {kBoxWidth, 1.2f}, look.helpContent, ORDER_TUTORIAL + 2);
    look.boxText = Words(w, "Text", 0.29f, {0, 0, 0}, look.helpContent, ORDER_TUTORIAL + 3);
    look.helpContent->AddComponent<engine::Animator>();
    look.helpContent->SetActive(false);
    look.arrow = BuildArrow(w, help);
    return look;
}

// The height is 0.55 plus 0.34 a line: three lines give 1.57, and an empty text counts as one
// line, 0.89. The text has to be set, breaks included, before the call. A null text, a missing
// parent or no "Plate" beside the text makes this do nothing.
void FitBox(engine::Text* text) {
    if (!text || !text->gameObject()->parent()) return;
    SceneObject* plate = text->gameObject()->parent()->Find("Plate");
    if (!plate) return;
    auto* r = plate->GetComponent<engine::SpriteRenderer>();
    int lines = 1;
    for (char c : text->text) lines += c == '\n' ? 1 : 0;
    // The panel's plate is 5.5 wide and fails this test, so a call with the panel's text leaves
    // its size as it is.
    if (r && r->size.x < kPanelWidth) r->size = {kBoxWidth, 0.55f + kBoxLine * lines};
}

// Fills a line until the next word and its space would pass the limit. With maxChars 4, "a bb ccc"
// gives "a bb", as 1 + 1 + 2 just fits, and then "ccc". Reading word by word folds runs of
// whitespace, line breaks in the input included, into one space. The last line gets no break,
// which FitBox would count as one more line.
std::string WrapLines(const std::string& text, size_t maxChars) {
    std::istringstream words(text);
    std::string out, line, word;
    while (words >> word) {
        if (!line.empty() && line.size() + 1 + word.size() > maxChars) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return out + line;
}

}  // namespace TutorialTemplates
