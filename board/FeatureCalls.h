// Where the board and the bubble reach the parts of the game that come later: sound cues, the
// lantern panel, the booster bar, cannons, the power step of powered shots and gift prizes. Each
// call names the operation it stands for; while its part does not exist yet the call does
// nothing but say once, in the debug log, that it is not built, so the road of a shot is
// complete and each part finds its call here.
#pragma once

#include <vector>

class Bubble;
class BubbleBoard;
class CannonBubbleManager;
class GameplayController;

namespace FeatureCalls {

// Sound cues (AudioClipManager).
void Pop();
void MetaPop();
void SpikePop();
void SpikeHit();
void Bounce();
void BounceHit();
void DeathActive();
void DeathHit();
void UnLockEnd();
void Fire();
void Water();
void Vine();
void Sun();
void Dragon1();
void Dragon2();
void Burst();
void Shoot();

// Bottle.DrainLanterns: empties every lantern.
void DrainLanterns(GameplayController* gc);
// BoosterManager.SetActiveAntiBooster: shows the anti booster for a bad kind (14, 64 or 13).
void SetActiveAntiBooster(GameplayController* gc, int kind);
// The CannonBubbleManager on a cannon bubble's body, or null.
CannonBubbleManager* CannonOf(Bubble* b);
// Gives a cannon its origin cell and the level's settings [range, freq, colours...].
void SetUpCannon(CannonBubbleManager* cannon, int x, int y, const std::vector<int>& settings);
// The power step of a powered shot or a touched power bubble (UpdateProccessListForSpecialBubble).
void SpecialBubbleStep(BubbleBoard& board, Bubble* root, std::vector<Bubble*>& list,
                       bool isSpecial);
// Turns an opened gift into its prize drawn from the level's gift table (GetRandomGiftBubble).
void OpenGift(BubbleBoard& board, Bubble* root);

}  // namespace FeatureCalls
