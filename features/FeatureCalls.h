// Where the board and the bubble reach the parts of the game beside them: the sound cues of
// AudioClipManager, and the cannon on a cannon bubble. Each call names the operation it stands
// for. (The lanterns and boosters are reached through the play's views, the power step and gift
// prizes are the board's own operations.)
#pragma once

class Bubble;
class CannonBubbleManager;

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
void Explosion();

// The CannonBubbleManager on a cannon bubble's body, or null.
CannonBubbleManager* CannonOf(Bubble* b);

}  // namespace FeatureCalls
