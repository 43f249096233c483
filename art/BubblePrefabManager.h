// The game scene's registry of bubble looks: which visual template draws a bubble number, turned
// by how much, and the effect templates the bubble endings show. One instance per game scene;
// without one, lookups answer with no template and bubbles are built without a look.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/SceneObject.h"

class BubblePrefabManager : public engine::Component {
  public:
    static inline BubblePrefabManager* _instance = nullptr;

    // Effect templates of the endings and the board.
    std::string RedParticle = "RedParticle", BlueParticle = "BlueParticle",
                GreenParticle = "GreenParticle", YellowParticle = "YellowParticle";
    std::string CloudExplosion = "CloudExplosion", LanternDrainExplosion = "LanternDrainExplosion",
                giftExplosion = "giftExplosion", face = "face", Particle = "Particle";

    // Publishes _instance and makes sure the bubble templates and clips are registered.
    void Awake() override;
    // Clears _instance when it is this registry.
    void OnDestroy() override;

    // The template name of bubble number `id`, or "" when there is no registry. `replacement`
    // receives a colour only when `id` is no kind (logged); callers start it at -1.
    static std::string GetPrefab(int id, int& replacement);
    std::string GetBubbleWithID(int id, int& replacement);

    // The rotation (degrees about z) the lookup last set on a template; every instance of it
    // carries that rotation.
    static float RotationOf(const std::string& templateName);

    // The tutorial message of `key` ("tutorial_1_5_2"): the tutorial list names its messages by
    // key. Nothing without a registry or for a key that is no message.
    static std::optional<std::string> GetTutorialText(const std::string& key);
    // Every message key, in the order of the game's message table.
    static const std::vector<std::string>& TutorialTextKeys();
    // The keys shown in the illustrated panel; a key's place selects its icon.
    std::vector<std::string> TutorialList;
    // The place of `key` in TutorialList, or -1 when it is not listed.
    int GetIndexOf(const std::string& key) const;
    // The icon sprite of each TutorialList place, in the same order.
    static const std::vector<std::string>& TutorialIconSprites();

    BubblePrefabManager();
};

// The sprites of the five normal templates and of a neutralised bubble.
class SpriteManager {
  public:
    // The sprite name of BubbleSprites entry `id` (0-4), or "" for any other id.
    static std::string GetSprite(int id);
    // The sprite of a bubble of colour `id`, the purple and pink ones included.
    static std::string ColourSprite(int id);
    static inline const std::string TransparentBubble = "transparent";
};
