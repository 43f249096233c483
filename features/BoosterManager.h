// The booster bar: the seven counted boosters the player owns, their buttons with the counts, the
// use of a tapped booster on the level (rainbow and dragon egg on the loaded bubble, super aim,
// super swap's third launcher slot, the anti boosters that neutralise a bad kind), the super-aim
// colour hint on the board, and the store offers a booster without a count opens. Counts live in
// the engine's settings store under their keys; the bar re-reads a count before every use.
#pragma once

#include <array>
#include <set>
#include <string>

#include "data/Configurations.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

class IBoosterPlay;
class IStore;
class MovingQueue;
class PowerUpController;
namespace engine {
class Animator;
class World;
}  // namespace engine

class BoosterManager : public engine::Component {
  public:
    IBoosterPlay* gamePlayController = nullptr;
    engine::Animator* anim = nullptr;
    // The seven buttons. Children of each: 0 the icon, 1 the count badge, 2 the purchase badge,
    // 3 the count text.
    engine::SceneObject* rainBow = nullptr;
    engine::SceneObject* superSwap = nullptr;
    engine::SceneObject* superAim = nullptr;
    engine::SceneObject* dragonBubble = nullptr;
    engine::SceneObject* antiBadboon = nullptr;
    engine::SceneObject* antiDeath = nullptr;
    engine::SceneObject* antiLaternDrain = nullptr;
    // The launcher's third slot; its sprite is sprites[0] while super swap is on.
    engine::SceneObject* barrel = nullptr;
    std::array<std::string, 1> sprites{};
    IStore* shop = nullptr;
    MovingQueue* movingQueue = nullptr;
    // The power panel beside the bar; it sees the play through the bar's controller.
    PowerUpController* powerPanel = nullptr;
    // Where the bar rests once play begins (it waits below the screen until then).
    engine::Vector3 restPosition;

    // The cached counts, written by the store after a purchase.
    int _rainbowCount() const { return rainBowCount; }
    void _rainbowCount(int n) { rainBowCount = n; }
    int _superSwapCount() const { return superSwapCount; }
    void _superSwapCount(int n) { superSwapCount = n; }
    int _superAimCount() const { return superAimCount; }
    void _superAimCount(int n) { superAimCount = n; }
    int _dragonEggCount() const { return dragonEggCount; }
    void _dragonEggCount(int n) { dragonEggCount = n; }
    int _antiBadboonCount() const { return antiBadboonCount; }
    void _antiBadboonCount(int n) { antiBadboonCount = n; }
    int _antiDeathCount() const { return antiDeathCount; }
    void _antiDeathCount(int n) { antiDeathCount = n; }
    int _antiLaternDrainCount() const { return antiLaternDrainCount; }
    void _antiLaternDrainCount(int n) { antiLaternDrainCount = n; }
    // Super swap has been used in this level: the controller keeps three launcher bubbles.
    bool IsBubbleQueue() const { return isBubbleQueue; }

    // Builds the bar on the overlay (hidden until ShowBooster), the launcher's third-slot barrel
    // at `barrelSlot` and the power panel, with every button wired to UseBooster.
    static BoosterManager* Build(engine::World& world, engine::SceneObject* parent,
                                 engine::SceneObject* barrelSlot);

    // Level start (puzzle mode): reads the counts and shows them on the bar.
    void ShowBooster();
    void LoadBooster2();
    void UpdateBoosterItem(engine::SceneObject* button, int count);
    void SetInteractable(bool enable);
    void SetInteractableButton(engine::SceneObject* button, bool status);
    // The board made a bubble of a bad kind (a death or lantern-drain kind, or the badboon sub
    // type): its anti booster takes the dragon egg's place on the bar.
    void SetActiveAntiBooster(int kind);
    // A tapped button: ignored while the level ends or a shot is on its way; a booster without
    // a count opens the store; otherwise the booster acts and one is consumed.
    void UseBooster(engine::SceneObject* button);
    // Consumes one of `count`: stores count - 1 under `key` and shows it on the button.
    void SetBoosterItemCount(int count, const std::string& key, engine::SceneObject* button);
    // The super-aim colour hint for the loaded bubble of kind `id`, whose body is named `name`,
    // carrying the powers `effect`: tints what a shot of it cannot use.
    void UpdateColor(int id, const std::string& name, int effect);
    void ShowStorePopup();
    void ShowAddExtraBubblePopup();
    // A store popup is up: play ignores its input meanwhile.
    bool StoreOpen() const;
    // Slides the bar (its own sequences stopped first).
    void moveTo(engine::Vector3 destination, float duration, engine::Vector3 manipulate);
    // Play begins: the bar rises from below the screen to its rest position.
    void MoveBooster();

    // The button of a counted booster item; null for the items the store applies at once.
    engine::SceneObject* ButtonOf(Configurations::BoosterItem item) const;
    // The settings key of a counted item's count ("rainbow", ..., "antilaterndrain").
    static std::string KeyOf(Configurations::BoosterItem item);

    // The hint's two looks of a bubble's sprite.
    static engine::Color HintTint();
    static engine::Color HintClear();

  private:
    struct Entry;
    static const std::array<Entry, 7>& Entries();
    const Entry* EntryOf(const engine::SceneObject* button) const;
    void Apply(const Entry& entry, int count);
    bool PutOnLoadedBubble(int kind, int effect, bool dragon);
    void UseSuperAim();
    void UseSuperSwap();
    void UseAnti(const Entry& entry);
    // Lays the shown buttons out along the bar.
    void Arrange();

    int rainBowCount = 0, superSwapCount = 0, superAimCount = 0, dragonEggCount = 0,
        antiBadboonCount = 0, antiDeathCount = 0, antiLaternDrainCount = 0;
    bool isBubbleQueue = false;
    // Anti buttons used in this level: they stay off whatever SetInteractable says later.
    std::set<const engine::SceneObject*> _spent;
};
