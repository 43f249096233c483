// The lantern panel: up to four paper lanterns below the board that fill with popped colours. A
// full lantern tapped puts its power on the loaded bubble (several lanterns combine on one shot);
// one not yet full offers its refill in the store. Lantern-drain bubbles empty them all, and a
// popped lantern filler fills one at once. The water's rise is the controller's (FillLantern).
#pragma once

#include <array>
#include <string>

#include "engine/Math.h"
#include "engine/Render.h"
#include "engine/SceneObject.h"
#include "engine/Sequence.h"

namespace engine {
class Animator;
}
namespace LanternTemplates {
struct PanelLook;
}
class BoosterManager;
class IStore;

// What the lantern panel asks of play.
class ILanternPlay {
  public:
    // The play state (Configurations::State, or 4 losing and 5 winning).
    virtual int State() const = 0;
    virtual void SetState(int value) = 0;
    // A shot is being thrown, flies or has not settled, or nothing is loaded.
    virtual bool ShotInProgress() const = 0;
    // The kind of the loaded bubble (-1 when none), for the booster bar's colour hint.
    virtual int LoadedBubbleID() const = 0;
    // The level's fill step for a lantern colour (0 blue, 1 red, 2 yellow, 3 green); 0 when the
    // level has no such lantern.
    virtual float LanternFill(int colour) const = 0;
    virtual void UpdateLoadedBubble(int powerID) = 0;
    virtual void SetBubbleSwapping(bool swapping) = 0;
    virtual void UpdateBottleStatus(int bubbleType, bool isForced) = 0;

  protected:
    ~ILanternPlay() = default;
};

class Bottle : public engine::Component {
  public:
    // The level at which the lantern-is-full tutorial was last shown, and whether it has been.
    static inline bool isShowed = false;
    static inline int lastLevel = -1;
    // Water at or above this may be used; the glow starts at 0.95.
    static constexpr float FULL = 0.999f;

    engine::SceneObject *bottleRed = nullptr, *bottleBlue = nullptr, *bottleGreen = nullptr,
                        *bottleYellow = nullptr;
    engine::Animator *redAnim = nullptr, *blueAnim = nullptr, *greenAnim = nullptr,
                     *yellowAnim = nullptr;
    engine::Image *redWater = nullptr, *blueWater = nullptr, *greenWater = nullptr,
                  *yellowWater = nullptr;
    engine::SceneObject *redEffect = nullptr, *blueEffect = nullptr, *greenEffect = nullptr,
                        *yellowEffect = nullptr;
    engine::SceneObject* lastEffect = nullptr;
    engine::SceneObject *ParticleRed = nullptr, *ParticleBlue = nullptr, *ParticleYellow = nullptr,
                        *ParticleGreen = nullptr;
    engine::SceneObject *RedDrainExplosion = nullptr, *BlueDrainExplosion = nullptr,
                        *GreenDrainExplosion = nullptr, *YellowDrainExplosion = nullptr;
    ILanternPlay* gamePlayController = nullptr;
    BoosterManager* booster = nullptr;
    // The store whose buy popup sells a refill.
    IStore* store = nullptr;
    // Shows the refill item's picture while its offer is up.
    engine::Image* BoosterIcon = nullptr;
    // The powers already put on the loaded bubble (1 fire, 2 water, 4 vine, 8 sun); the shot
    // clears it.
    int EffectID = 0;

    // Puts the panel's script on its look: the fields above from the look, each lantern's tap
    // calling UseBottle with its number.
    static Bottle* AddTo(const LanternTemplates::PanelLook& look);

    // Level start: shows each lantern whose fill value is above 0, the present ones side by side.
    void ShowBottles();
    // Play begins: the shown lanterns play their appear clip.
    void AppearBottles();
    // A tap on lantern `n` (1 red, 2 blue, 3 green, 4 yellow): puts its power on the loaded
    // bubble when full and allowed, else offers its refill.
    void UseBottle(int n);
    // Whether lantern `n`'s power may be added to the loaded bubble now.
    bool CheckValid(int n) const;
    engine::Sequence UseBottleInside(engine::SceneObject* effect, int powerID,
                                     engine::Animator* anim, engine::SceneObject* light,
                                     engine::Image* water, engine::SceneObject* particle,
                                     std::string deactiveName);
    // Empties a lantern, 0.02 every 0.02 s.
    engine::Sequence Reset(engine::Image* water);
    // A popped lantern filler of `colour` at `pos`: its flash, a particle flying to the lantern,
    // then the lantern full at once.
    engine::Sequence PopLanternFill(int colour, engine::Vector3 pos, engine::SceneObject* effect);
    // A particle aimed at `colour`'s lantern (none for other colours).
    engine::SceneObject* GetParticle(int colour, engine::Vector3 pos);
    // Empties every lantern of the level, whatever its water.
    void DrainLanterns();
    engine::Sequence DrainLantern(engine::SceneObject* explosion, engine::Animator* anim,
                                  engine::Image* water, std::string deactiveName);

    // One lantern by colour (0 blue, 1 red, 2 yellow, 3 green): the pieces the controller's fill
    // and the panel's own sequences work on. Null pieces for any other colour.
    struct Lantern {
        engine::SceneObject* bottle = nullptr;
        engine::Animator* anim = nullptr;
        engine::Image* water = nullptr;
        engine::SceneObject* effect = nullptr;
        engine::SceneObject* particle = nullptr;
        engine::SceneObject* drain = nullptr;
        int number = 0;         // the UseBottle argument
        int powerID = 0;        // the power kind it gives (5 fire, 6 water, 7 vine, 8 sun)
        const char* name = "";  // "Red", "Blue", "Green", "Yellow"
    };
    Lantern ByColour(int colour) const;
    Lantern ByNumber(int n) const;
    // The colour of lantern number `n`, or -1.
    static int ColourOfNumber(int n);
    // The lanterns used (a power put on a shot) since the level began, by lantern number - 1.
    const std::array<int, 4>& UsesByNumber() const { return _uses; }

  private:
    engine::Sequence Fly(engine::SceneObject* particle, engine::SceneObject* target, float seconds);
    std::array<engine::Vector3, 4> _slots{};
    std::array<int, 4> _uses{};
    engine::Wait _flashWait{0.45f}, _particleWait{1.3f}, _attachWait{1.05f}, _tutorialWait{0.4f},
        _resetStep{0.02f}, _fillerFlash{0.3f}, _drainWait{1.5f}, _particleLinger{0.5f};
};
