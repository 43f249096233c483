// How the booster bar and the power panel see the play of their level: exactly the operations
// they call on the gameplay controller, which implements them. Declared here, below play, so that
// the boosters never include the controller or the board.
#pragma once

#include <vector>

class Bubble;

class IBoosterPlay {
  public:
    // The play state (a Configurations::State value, or 4 and 5 while the level's end runs).
    virtual int State() const = 0;
    virtual void SetState(int value) = 0;
    // A shot is on its way (thrown, flying or still settling), nothing is loaded yet, or the
    // launcher swaps its bubbles. Boosters wait for both, so that what they change is the
    // bubble the player will shoot.
    virtual bool ShotInProgress() const = 0;
    virtual bool LauncherSwapping() const = 0;
    virtual bool GameEnded() const = 0;
    virtual bool GamePaused() const = 0;
    virtual void SetGamePaused(bool paused) = 0;

    // The launcher's loaded bubble (null while none is loaded).
    virtual Bubble* LoadedBubble() const = 0;
    // Super aim: the level's flag and the upgraded aim (PowerUp(2)); 0 and 1 change the loaded
    // bubble's kind, other values do nothing.
    virtual bool IsSuperAim() const = 0;
    virtual void SetIsSuperAim(bool value) = 0;
    virtual void PowerUp(int id) = 0;
    // Super swap: takes the next queued bubble into the third launcher slot with a colour drawn
    // from the board (nothing when the queue is empty).
    virtual void UpdateBarrel() = 0;

    // The board's bubbles (null before the board exists), and neutralising every bubble of a bad
    // kind: by sub type when `typeID` is 1, by kind otherwise.
    virtual const std::vector<Bubble*>* BoardBubbles() const = 0;
    virtual void ResetBadBubbles(int typeID, int ID) = 0;

  protected:
    ~IBoosterPlay() = default;
};
