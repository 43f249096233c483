// How a bubble and a kid see the play of their level: exactly the operations they call on the
// gameplay controller, which implements both. Declared here, below play, so that the bubble and
// the kid never include the controller.
#pragma once

#include <string>

#include "engine/Math.h"

class Bubble;
class IBoardCells;
class Kid;
namespace engine {
class SceneObject;
}

// The play field's walls and limits, in world units: class values of the controller (which
// measures them when a level starts), declared here so that the board and the bubble read them
// without it.
struct PlayField {
    static inline float LeftWall = -2.15f, RightWall = 2.2f;
    static inline float TopWall = 3.f, BotWall = 0.f;
    static inline float BotLimit = 0.f, TopLimit = 3.f;
};

class IBubblePlay {
  public:
    // In flight: the shot velocity for an aim angle in degrees.
    virtual engine::Vector3 GetVelocity(float angle) const = 0;
    // Where the aim meets a bumper (zero when it meets none), the aim angle that the shot takes
    // there, and forgetting the point once a shot has turned at it.
    virtual engine::Vector3 PunchPosition() const = 0;
    virtual float PunchAngle() const = 0;
    virtual void ClearPunch() = 0;

    // Endings: the points of a popped or dropped bubble and the streaks they depend on.
    virtual void GiveBubblePoint(int point) = 0;
    virtual int ShootScoredCount() const = 0;
    virtual int ShootDropedCount() const = 0;
    // What a popped sub type or kind sets off. The two triggers run on the controller, so that
    // they outlive the bubble.
    virtual void StartReduceShootTrigger(engine::Vector3 pos) = 0;
    virtual void StartAddShootTrigger(engine::Vector3 pos) = 0;
    virtual void PopLanternFill(int ID, engine::Vector3 Pos) = 0;
    virtual void DrainLanterns() = 0;
    virtual void ResetGiftBubble(Bubble* gift) = 0;
    // The board's cells (null before the board exists), and the template a new bubble (a
    // cannon's shot) is made from.
    virtual IBoardCells* BoardCells() const = 0;
    virtual const std::string& BubbleTemplate() const = 0;
    // A freed kid: the HUD's kid counter it flies to (null without one), its entry in the kid
    // list and one more rescued kid on the display.
    virtual engine::SceneObject* KidCounter() const = 0;
    virtual void AddKitToKitList(Kid* kid) = 0;
    virtual void UpdateTarget() = 0;
    // The death bubble: whether kids are still held, and the end of the level it sets off.
    virtual bool KidsLeftToRescue() const = 0;
    virtual bool GameEnded() const = 0;
    virtual void AnnounceDefeated() = 0;

  protected:
    ~IBubblePlay() = default;
};

class IKidPlay {
  public:
    // A freed kid has reached the side of the screen; after the last one the level is complete.
    virtual void KidArrived() = 0;

  protected:
    ~IKidPlay() = default;
};
