// The scene script of every bubble: on the board, in flight and waiting in the launcher. It holds
// the bubble's identity and grid cell, builds its look from the kind's template, carries the
// lantern powers of a loaded shot, moves it in flight and in the launcher, and carries out its
// endings (pop, drop, thrown up at victory) when the board or the controller says so. It never
// removes itself from the grid and never decides a match.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Sequence.h"

namespace engine {
class Animator;
class Rigidbody2D;
}  // namespace engine

class Bubble;
class IBubblePlay;
class MovingQueue;

// Wall test called at each flight step with the new world position: 0 nothing, 1 the left wall
// was passed, 2 the right wall, 3 the top was reached, 4 the bubble was removed below the bottom.
using MotionDetectionDelegate = std::function<int(engine::Vector3, Bubble*)>;

class Bubble : public engine::Component {
  public:
    // Horizontal pitch between neighbouring cell centres, the collision half-size and the scale
    // of a board bubble. The controller sets all three from the play field when a level starts.
    static inline float BUBBLE_RADIUS = 0.43f;
    static inline float BUBBLE_COLLIDE_RADIUS = 0.32f;
    static inline float BUBBLE_SCALE = 1.f;

    bool isVisited = false;
    bool isAddedToContainer = false;
    engine::SceneObject* ShowingPart = nullptr;
    engine::SceneObject* AccessoryPart = nullptr;
    engine::SceneObject* firePart = nullptr;
    engine::SceneObject* vinePart = nullptr;
    engine::SceneObject* sunPart = nullptr;
    engine::SceneObject* waterPart = nullptr;

  private:
    engine::SceneObject* rainbowPart = nullptr;
    engine::SceneObject* dragonPart = nullptr;

  public:
    int ID = 0;
    int special = 0;
    int subID = -1;
    int dataValue = -1;
    int counterID = 0;
    int _positionX = -1;
    int _positionY = -1;
    Bubble* touchedBubble = nullptr;
    // Gates the thaw of frozen neighbours; the bubble template sets 0 so that popping beside ice
    // thaws it.
    int KillID = -1;
    int effectID = 0;
    int FrostedState = 0;
    int Lock = 0;
    bool markedToKill = false;
    bool isInSpecialList = false;
    bool isBounced = false;
    bool isForceKill = false;
    // Set once the bubble's ending has reported its points: an ending started but not yet
    // scored (a pop still waiting for its turn) is what the forecast of a won level adds.
    bool pointsGiven = false;
    std::vector<Bubble*> linkedBubbles;
    std::vector<Bubble*> linkedSpecialList;
    std::vector<Bubble*> ChainList;
    IBubblePlay* gameplayController = nullptr;
    MovingQueue* movingQueue = nullptr;
    bool isMoving = false;
    engine::Vector2 velocity;
    engine::SceneObject* m_transform = nullptr;
    engine::SceneObject* s_transform = nullptr;
    engine::SceneObject* a_transform = nullptr;
    engine::Animator* anim = nullptr;
    engine::Rigidbody2D* rigid = nullptr;

  private:
    bool isBlured = false;
    MotionDetectionDelegate motionDelegate;

  public:
    Bubble* rootDelay = nullptr;
    int dieDelayCount = 0;

    // Booster overlays of the loaded bubble (rainbow and dragon egg).
    engine::SceneObject* _rainbowPart() const { return rainbowPart; }
    void _rainbowPart(engine::SceneObject* part) { rainbowPart = part; }
    engine::SceneObject* _dragonPart() const { return dragonPart; }
    void _dragonPart(engine::SceneObject* part) { dragonPart = part; }
    // True while the super-aim colour hint tints the bubble.
    bool IsBlured() const { return isBlured; }
    void IsBlured(bool blured) { isBlured = blured; }
    // Installs the controller's wall test for the flight.
    void MotionDelegate(MotionDetectionDelegate d) { motionDelegate = std::move(d); }

    // Called when the bubble is created: takes its own node, body and motion component.
    void Awake() override;

    // Look and identity.
    void SetBubbleColor(int typeId, int special, bool animateTouch, int subID, int value);
    void UpdateEffectID(int ID);
    void AttachFire2(int ID);
    void SetPartVisible();
    void ChangeRandomColor();
    void ResetBadBubble();

    // Motion.
    engine::Sequence Move();
    void moveTo(engine::Vector3 destination, float duration, engine::Vector3 manipulate);
    void moveToLocal(engine::Vector3 destination, float duration, engine::Vector3 manipulate);
    engine::Sequence tweenTo(engine::Vector3 destination, float duration,
                             engine::Vector3 manipulate);
    engine::Sequence tweenToLocal(engine::Vector3 destination, float duration,
                                  engine::Vector3 manipulate);

    // Membership tests on the bubble's own ID. IsChain and IsLock also set `Lock` when true.
    bool IsChain();
    bool IsLock();
    bool IsNormalID() const;
    bool IsSmoke() const;
    bool IsCannon() const;
    bool IsABounce() const;

    // Endings.
    void HideAllPart();
    engine::Sequence Kill(engine::Vector3 lowest, int killLength);
    engine::Sequence Drop(engine::Vector3 lowest, int dropLength);
    engine::Sequence ShootUp(int point);
    // The points of this bubble popped, or dropped when `isUnlink`, at the controller's streaks
    // now (Scoring::PoppedPoints / DroppedPoints); the position and count do not change them.
    int CalculatePoint(engine::Vector3 lowest, bool isUnlink, int count);
    void DisconnectBubble(bool isKilled);
    engine::Sequence Defrost(int newID);
    engine::Sequence GetGift(Bubble* b);
    void UnLock();
    engine::Sequence UnLockChildren();
    engine::Sequence CreateKid(float delay);
    engine::Sequence ActiveDeath();
    void ActiveSunEffect();
    void ActiveSunFireEffect();

  private:
    // Hands the points of this bubble's ending to the controller, once.
    void GivePoints(int points);
    // The visual sequence of a bubble carrying lantern powers (or the rainbow) as it pops: its
    // combination's PowerTimeline, played beat by beat.
    engine::Sequence PowerSequence();
    // The physics body, added with the given angular drag when the bubble has none; dynamic.
    engine::Rigidbody2D* TakeBody(float angularDrag);

    // The common waits, made once and reused.
    const engine::Wait _wait025{0.25f};
    const engine::Wait _wait01{0.1f};
    const engine::Wait _wait1{1.f};
    const engine::Wait _wait05{0.5f};
    const engine::Wait _wait08{0.8f};
    const engine::Wait _wait02{0.2f};
    const engine::Wait _wait06{0.6f};
};
