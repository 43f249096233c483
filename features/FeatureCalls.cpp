/*
 * Forwards each sound cue to the matching method of the sound player, and finds the cannon
 * component that belongs to a bubble. It holds no state of its own: each cue reads
 * AudioClipManager::instance afresh, so a cue raised while no player is published does nothing and
 * callers need no check.
 */
#include "features/FeatureCalls.h"

#include "audio/AudioClipManager.h"
#include "features/Bubble.h"
#include "features/CannonBubbleManager.h"

namespace FeatureCalls {

// Each cue goes to the game's sound player, which knows whether sound is on.
void Pop() {
    if (auto* a = AudioClipManager::instance) a->Pop();
}
void Bounce() {
    if (auto* a = AudioClipManager::instance) a->Bounce();
}
void MetaPop() {
    if (auto* a = AudioClipManager::instance) a->MetaPop();
}
void SpikePop() {
    if (auto* a = AudioClipManager::instance) a->SpikePop();
}
void SpikeHit() {
    if (auto* a = AudioClipManager::instance) a->SpikeHit();
}
void BounceHit() {
    if (auto* a = AudioClipManager::instance) a->BounceHit();
}
void DeathActive() {
    if (auto* a = AudioClipManager::instance) a->DeathActive();
}
void DeathHit() {
    if (auto* a = AudioClipManager::instance) a->DeathHit();
}
void UnLockEnd() {
    if (auto* a = AudioClipManager::instance) a->UnLockEnd();
}
void Fire() {
    if (auto* a = AudioClipManager::instance) a->Fire();
}
void Water() {
    if (auto* a = AudioClipManager::instance) a->Water();
}
void Vine() {
    if (auto* a = AudioClipManager::instance) a->Vine();
}
void Sun() {
    if (auto* a = AudioClipManager::instance) a->Sun();
}
void Dragon1() {
    if (auto* a = AudioClipManager::instance) a->Dragon1();
}
void Dragon2() {
    if (auto* a = AudioClipManager::instance) a->Dragon2();
}
void Burst() {
    if (auto* a = AudioClipManager::instance) a->Burst();
}
void Shoot() {
    if (auto* a = AudioClipManager::instance) a->Shoot();
}
void Explosion() {
    if (auto* a = AudioClipManager::instance) a->Explosion();
}

// Searches the bubble's showing part first, because the "BubbleCannon" template carries its cannon
// component on the built body and not on the bubble's node. The bubble's own object is the
// fallback, used when there is no showing part or when that part holds no cannon. A null bubble
// gives null.
CannonBubbleManager* CannonOf(Bubble* b) {
    if (b == nullptr) return nullptr;
    if (b->ShowingPart != nullptr)
        if (auto* c = b->ShowingPart->GetComponentInChildren<CannonBubbleManager>(true)) return c;
    return b->gameObject()->GetComponent<CannonBubbleManager>();
}

}  // namespace FeatureCalls
