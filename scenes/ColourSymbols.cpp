/*
 * Puts a symbol on the coloured bubbles of the world layer while the option is on, so that colours
 * can also be told apart by shape. Start looks up the sprites, then Update reads the option each
 * frame and has Mark walk every root object, adding, refreshing or hiding a child named kSymbol.
 */
#include "scenes/ColourSymbols.h"

#include <string>
#include <vector>

#include "engine/Render.h"
#include "engine/World.h"
#include "scenes/OptionMenu.h"

namespace {

constexpr const char* kSymbol = "Symbol";
// A symbol is this wide on a bubble body 0.6 units wide: it reads without hiding the colour.
constexpr float kSymbolSize = 0.27f;
constexpr std::array<const char*, 6> kColours = {"blue",  "red",    "yellow",
                                                 "green", "purple", "pink"};

}  // namespace

void ColourSymbols::Start() {
    // Both arrays share the index of kColours: "red" is 1, so a body showing bubble_red gets
    // symbol_red.
    for (size_t i = 0; i < kColours.size(); ++i) {
        _colourSprites[i] = engine::Sprites::Find(std::string("bubble_") + kColours[i]);
        _symbolSprites[i] = engine::Sprites::Find(std::string("symbol_") + kColours[i]);
    }
    enabledNow = GameOptions::ColourSymbols();
}

void ColourSymbols::Update() {
    enabledNow = GameOptions::ColourSymbols();
    // Off, with no symbol left to hide, there is nothing to walk through.
    if (!enabledNow && !_anyShown) return;
    for (auto* root : world().RootObjects()) Mark(root);
    // Stays true for one Update after the option goes off, which gives Mark a last pass to hide
    // the symbols.
    _anyShown = enabledNow;
}

void ColourSymbols::Mark(engine::SceneObject* root) {
    std::vector<engine::SpriteRenderer*> renderers;
    // The list is taken before symbols are added, so new ones are not visited in this pass; later
    // passes skip them by name.
    root->GetComponentsInChildren(renderers);
    for (auto* r : renderers) {
        if (r->layer != engine::RenderLayer::World) continue;
        engine::SceneObject* body = r->gameObject();
        if (body->name() == kSymbol) continue;
        int colour = -1;
        for (size_t i = 0; i < _colourSprites.size(); ++i)
            if (r->sprite == _colourSprites[i]) colour = static_cast<int>(i);
        engine::SceneObject* symbol = body->Find(kSymbol);
        // A bubble that changes to a sprite without a colour loses its symbol here, but the child
        // is kept for reuse.
        if (colour < 0 || !enabledNow) {
            if (symbol) symbol->SetActive(false);
            continue;
        }
        if (!symbol) {
            symbol = world().CreateObject(kSymbol, body);
            auto* look = symbol->AddComponent<engine::SpriteRenderer>();
            look->size = {kSymbolSize, kSymbolSize};
            look->sortingOrder = r->sortingOrder + 1;
        }
        symbol->SetActive(true);
        auto* look = symbol->GetComponent<engine::SpriteRenderer>();
        look->SetSpriteId(_symbolSprites[static_cast<size_t>(colour)]);
        // Copied each frame so that the symbol fades together with its bubble.
        look->color.a = r->color.a;
        symbol->SetRotation(0);
    }
}
