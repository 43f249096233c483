// How the tutorials see the play of their level: exactly the operations the tutorial controller
// calls on the gameplay controller, which implements them. Declared here, below play, so that
// the tutorials never include the controller.
#pragma once

#include <vector>

class Bubble;

class ITutorialPlay {
  public:
    // The shot-in-progress flag: while it holds, shots, lanterns and boosters are refused. A
    // tutorial holds it for a moment when it appears.
    virtual bool IsShooting() const = 0;
    virtual void SetShooting(bool shooting) = 0;
    // One fill step of the lantern of `bubbleType`; forced fills it at once.
    virtual void UpdateBottleStatus(int bubbleType, bool isForced) = 0;
    // The board's bubbles (null before the board exists), for arrows that point at a kind.
    virtual const std::vector<Bubble*>* BoardBubbles() const = 0;
    // A rainbow or a dragon egg is on the launcher: no lantern adds its power until it is shot.
    virtual bool LauncherRefusesLanterns() const = 0;

  protected:
    ~ITutorialPlay() = default;
};
