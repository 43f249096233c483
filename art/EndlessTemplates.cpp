/*
 * Registers templates for bubbles that are a body sprite with an optional mark on top, and for a
 * warning line with a glow and a countdown. Register walks the colour numbers, giving each a
 * plain, a squirrel and a changing template, then adds the special kinds by fixed names. Template
 * names for colours come from EndlessKinds, so a kind number leads to its look. Sizes and sorting
 * orders are taken from BubbleTemplates, which keeps these bubbles level with the others.
 */
#include "art/EndlessTemplates.h"

#include <array>
#include <string>

#include "art/BubbleTemplates.h"
#include "data/EndlessKinds.h"
#include "engine/Animation.h"
#include "engine/Render.h"
#include "engine/Templates.h"
#include "engine/World.h"

using engine::SceneObject;
using engine::World;

namespace EndlessTemplates {

namespace {

// Sprites of colours 1 to 9.
constexpr std::array<const char*, 9> kColourSprites = {
    "bubble_blue", "bubble_red",    "bubble_yellow", "bubble_green", "bubble_purple",
    "bubble_pink", "bubble_orange", "bubble_teal",   "bubble_white"};

// Makes square sprites only; DangerLine overwrites the size afterwards for its wide strips.
SceneObject* Sprite(World& w, SceneObject* parent, const std::string& name,
                    const std::string& sprite, float size, int order) {
    SceneObject* o = w.CreateObject(name, parent);
    auto* r = o->AddComponent<engine::SpriteRenderer>(sprite);
    r->size = {size, size};
    r->sortingOrder = order;
    return o;
}

// A bubble body, with an optional mark drawn over it; the body's animator plays the endings.
void Bubble(const std::string& name, const std::string& sprite, const std::string& mark = "") {
    // The capture copies the strings themselves although the parameters are references. This
    // matters because the builder outlives the caller's strings, such as the sprite name local to
    // the loop in Register.
    engine::Templates::Register(name, [=](World& w, SceneObject* parent) {
        SceneObject* body = Sprite(w, parent, name, sprite, BubbleTemplates::BODY_SIZE,
                                   BubbleTemplates::ORDER_BODY);
        body->AddComponent<engine::Animator>();
        // An empty mark adds no child, so code looking for "Mark" must expect plain bubbles to
        // have none.
        if (!mark.empty())
            Sprite(w, body, "Mark", mark, BubbleTemplates::BODY_SIZE,
                   BubbleTemplates::ORDER_OVERLAY);
        return body;
    });
}

void DangerLine() {
    engine::Templates::Register("EndlessDangerLine", [](World& w, SceneObject* parent) {
        SceneObject* line = w.CreateObject("EndlessDangerLine", parent);
        // Over the bubbles: the line stays in sight as the board comes down across it.
        auto* glow = Sprite(w, line, "Glow", "danger_glow", 1, BubbleTemplates::ORDER_OVERLAY + 1)
                         ->GetComponent<engine::SpriteRenderer>();
        glow->size = {6.4f, 0.9f};
        // Starts fully transparent, so the glow is unseen until its alpha is raised.
        glow->color.a = 0;
        Sprite(w, line, "Line", "danger_line", 1, BubbleTemplates::ORDER_OVERLAY + 2)
            ->GetComponent<engine::SpriteRenderer>()
            ->size = {6.2f, 0.14f};
        auto* count = w.CreateObject("Countdown", line);
        count->SetLocalPosition({0, -0.55f, -0.1f});
        auto* text = count->AddComponent<engine::Text>("10", 0.62f);
        text->color = engine::Color::FromBytes(255, 236, 222);
        text->sortingOrder = BubbleTemplates::ORDER_OVERLAY + 4;
        // Built hidden with "10" as its first text; it has to be activated to show.
        count->SetActive(false);
        return line;
    });
}

}  // namespace

// The guard looks for one template registered below, so "EndlessIron" must keep its name there, or
// repeated calls would register everything again.
void Register() {
    // Once per set of engine services: a fresh set (each test starts one) has no templates.
    if (engine::Templates::Exists("EndlessIron")) return;
    for (int c = 1; c <= EndlessKinds::MAX_GENERATED_COLOURS; ++c) {
        // Colours count from 1 and the array from 0: colour 1 takes bubble_blue, colour 9
        // bubble_white. MAX_GENERATED_COLOURS must not exceed the nine sprites.
        const std::string sprite = kColourSprites[static_cast<size_t>(c - 1)];
        Bubble(EndlessKinds::TemplateOf(c), sprite);
        Bubble(EndlessKinds::TemplateOf(EndlessKinds::SquirrelOf(c)), sprite, "squirrel_mark");
        Bubble(EndlessKinds::TemplateOf(EndlessKinds::ChangingOf(c)), sprite, "changing_mark");
    }
    Bubble("EndlessIron", "iron");
    Bubble("EndlessThunder", "thunder");
    Bubble("EndlessAnchor", "anchor");
    Bubble("EndlessPlasma", "plasma");
    Bubble("EndlessColourTaking", "bubble_random");
    Bubble("EndlessBlast", "blast");
    // Shares its body sprite with colour 9, so the coin mark is what tells them apart.
    Bubble("EndlessResource", "bubble_white", "coin");
    DangerLine();
}

}  // namespace EndlessTemplates
