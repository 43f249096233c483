/*
 * Forwards calls from the board to the managers that carry them out, and skips a call whose
 * manager pointer is null. Pop and Bounce reach the audio manager through Player, which also
 * applies the sound switch, while the other cues end in NoClip and leave only a log message.
 * CannonOf finds the component that SetUpCannon takes, and its null result may be passed straight
 * on.
 */
#include "board/FeatureCalls.h"

#include <string>

#include "audio/AudioClipManager.h"
#include "board/BubbleBoard.h"
#include "engine/Log.h"
#include "features/BoosterManager.h"
#include "features/Bottle.h"
#include "features/Bubble.h"
#include "features/CannonBubbleManager.h"
#include "play/GameplayController.h"

namespace FeatureCalls {

namespace {
// Null means that sound is off or that no manager exists, so a caller needs one test for both. The
// switch is read again at each cue.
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

void DrainLanterns(GameplayController* gc) {
    if (gc && gc->bottles) gc->bottles->DrainLanterns();
}

void SetActiveAntiBooster(GameplayController* gc, int kind) {
    if (gc && gc->booster) gc->booster->SetActiveAntiBooster(kind);
}

CannonBubbleManager* CannonOf(Bubble* b) {
    if (b == nullptr) return nullptr;
    // A ShowingPart without a cannon does not end the search: the bubble's own game object is
    // asked next, and that answer is final.
    if (b->ShowingPart != nullptr)
        if (auto* c = b->ShowingPart->GetComponentInChildren<CannonBubbleManager>(true)) return c;
    return b->gameObject()->GetComponent<CannonBubbleManager>();
}

void SetUpCannon(CannonBubbleManager* cannon, int x, int y, const std::vector<int>& settings) {
    if (cannon) cannon->SetUp(x, y, settings);
}

void SpecialBubbleStep(BubbleBoard&, Bubble*, std::vector<Bubble*>&, bool) {
    // Powers clear no cells yet: a powered shot stays where it landed.
    engine::Log::DebugOnce("Not built yet: the power step of a powered shot");
}

void OpenGift(BubbleBoard&, Bubble*) {
    // Gifts hold no prize yet and stay as they are.
    engine::Log::DebugOnce("Not built yet: the prize of an opened gift");
}

}  // namespace FeatureCalls
