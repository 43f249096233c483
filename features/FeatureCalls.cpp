#include "features/FeatureCalls.h"

#include <string>

#include "audio/AudioClipManager.h"
#include "engine/Log.h"
#include "features/Bubble.h"
#include "features/CannonBubbleManager.h"

namespace FeatureCalls {

namespace {
AudioClipManager* Player() {
    return AudioClipManager::isSound ? AudioClipManager::instance : nullptr;
}

void NoClip(const char* cue) {
    engine::Log::DebugOnce(std::string("Not built yet: sound cue ") + cue);
}
}  // namespace

void Pop() {
    if (auto* a = Player()) a->Pop();
}
void Bounce() {
    if (auto* a = Player()) a->Bounce();
}
// The cues below have no AudioClipManager operation yet; the sound work gives each its own.
void MetaPop() {
    NoClip("MetaPop");
}
void SpikePop() {
    NoClip("SpikePop");
}
void SpikeHit() {
    NoClip("SpikeHit");
}
void BounceHit() {
    NoClip("BounceHit");
}
void DeathActive() {
    NoClip("DeathActive");
}
void DeathHit() {
    NoClip("DeathHit");
}
void UnLockEnd() {
    NoClip("UnLockEnd");
}
void Fire() {
    NoClip("Fire");
}
void Water() {
    NoClip("Water");
}
void Vine() {
    NoClip("Vine");
}
void Sun() {
    NoClip("Sun");
}
void Dragon1() {
    NoClip("Dragon1");
}
void Dragon2() {
    NoClip("Dragon2");
}
void Burst() {
    NoClip("Burst");
}
void Shoot() {
    NoClip("Shoot");
}

CannonBubbleManager* CannonOf(Bubble* b) {
    if (b == nullptr) return nullptr;
    if (b->ShowingPart != nullptr)
        if (auto* c = b->ShowingPart->GetComponentInChildren<CannonBubbleManager>(true)) return c;
    return b->gameObject()->GetComponent<CannonBubbleManager>();
}

}  // namespace FeatureCalls
