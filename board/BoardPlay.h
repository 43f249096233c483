// How the board sees the play of its level: exactly the operations the board calls on the
// gameplay controller, which implements them. The board hands the results of a shot over
// through the kill and drop lists and the per-frame flags set here; only the end of a level is
// a direct call (AnnounceVictory, AnnounceDefeated). The play field's walls and limits are the
// PlayField values.
#pragma once

#include <vector>

#include "engine/Math.h"

class Bubble;
class CannonBubbleManager;
class IBubblePlay;

class IBoardPlay {
  public:
    // The controller as the board's bubbles see it; the board hands it to every bubble it makes.
    virtual IBubblePlay* ForBubbles() = 0;

    // The board's per-frame step runs while the game has started and has not ended.
    virtual bool GameStarted() const = 0;
    virtual bool GameEnded() const = 0;

    // Shots in flight, in shooting order; a landed shot leaves the list (and the end-of-level
    // and drop waits it was holding start again from zero).
    virtual const std::vector<Bubble*>& FlyingBubbles() const = 0;
    virtual void ShotLanded(Bubble* shot) = 0;
    // The velocity of a shot for an aim angle in degrees (bumpers turn shots with it).
    virtual engine::Vector3 GetVelocity(float angle) const = 0;

    // The resolution of a shot: the kill and drop lists, the streaks, what the listed sub types
    // count, the lantern fill, the combo, and the flags the controller's next frame acts on.
    virtual void AddBubbleToKillList(Bubble* b) = 0;
    virtual void AddBubbleToDropList(Bubble* b) = 0;
    // After the kill pass: a shot that popped something extends the scoring streak, one that
    // popped nothing ends both streaks.
    virtual void CountScoredShot() = 0;
    virtual void CountDroppedShot() = 0;
    virtual void CountReduceShootBubble() = 0;
    virtual void CountAddedShootBubble() = 0;
    virtual void AddRescuedKidBubble() = 0;
    virtual void UpdateBottleStatus(int bubbleType, bool isForced) = 0;
    virtual void GiveComboReward(bool drop, int size) = 0;
    virtual void SetShotResolvedFlags() = 0;
    // The wait before the drop list falls (DROP_DELAY_TIME), and holding the kill list while the
    // board looks up (WAIT_TO_KILL).
    virtual void SetDropDelay(float seconds) = 0;
    virtual void AddDropDelay(float seconds) = 0;
    virtual void SetWaitToKill(bool wait) = 0;
    // How long the end of the level waits after the shot (waitToFinishTime): a blast's length.
    virtual void SetWaitToFinishTime(float seconds) = 0;

    // Victory or defeat after a process step.
    virtual bool AllKidsRescued() const = 0;
    virtual bool HasAnyChance() const = 0;
    virtual void AnnounceVictory() = 0;
    virtual void AnnounceDefeated() = 0;

    // The scroll: the lowest board bubble (world y and row), aiming again after it, and the next
    // shot allowed once it ends.
    virtual void SetLowestBubble(float position, float row) = 0;
    virtual void SetNeedUpdateArrowPosition(bool update) = 0;
    virtual void SetShooting(bool shooting) = 0;

    // The turn-driven bubbles the controller updates after each shot.
    virtual void AddToLstQuestion(Bubble* b) = 0;
    virtual void RemoveToLstQuestion(Bubble* b) = 0;
    virtual void AddToLstSmokeBubble(Bubble* b) = 0;
    virtual void RemoveToLstSmokeBubble(Bubble* b) = 0;
    virtual void AddToListCannon(CannonBubbleManager* c) = 0;
    virtual void RemoveToListCannon(CannonBubbleManager* c) = 0;

    // Features the board's bubbles set off: the anti booster for a bad kind on the board, and
    // draining the lanterns.
    virtual void SetActiveAntiBooster(int kind) = 0;
    virtual void DrainLanterns() = 0;

    // The endless board: whether play is paused, the combo count it keeps, the resources its
    // bubbles count, the launcher colours compared with the board again next frame, and the
    // score with the target of the current stage (present false without a level record).
    struct ScoreMarks {
        bool present = false;
        int score = 0;
        int target = 0;
    };
    virtual bool GamePaused() const = 0;
    virtual int ComboCount() const = 0;
    virtual void SetComboCount(int inc) = 0;
    virtual void IncreaseResource() = 0;
    virtual void SetNeedUpdateBullet() = 0;
    virtual ScoreMarks EndlessScoreMarks() const = 0;

  protected:
    ~IBoardPlay() = default;
};
