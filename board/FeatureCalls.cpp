#include "board/FeatureCalls.h"

#include "audio/AudioClipManager.h"
#include "board/BubbleBoard.h"
#include "features/BoosterManager.h"
#include "features/Bottle.h"
#include "features/Bubble.h"
#include "features/CannonBubbleManager.h"
#include "play/GameplayController.h"

namespace FeatureCalls {

namespace {
AudioClipManager* Player() {
    return AudioClipManager::isSound ? AudioClipManager::instance : nullptr;
}
}  // namespace

void Pop() {
    if (auto* a = Player()) a->Pop();
}
void Bounce() {
    if (auto* a = Player()) a->Bounce();
}
// The cues below have no clip yet; the sound work gives each its AudioClipManager operation.
void MetaPop() {}
void SpikePop() {}
void SpikeHit() {}
void BounceHit() {}
void DeathActive() {}
void DeathHit() {}
void UnLockEnd() {}
void Fire() {}
void Water() {}
void Vine() {}
void Sun() {}
void Dragon1() {}
void Dragon2() {}
void Burst() {}
void Shoot() {}

void DrainLanterns(GameplayController* gc) {
    // The lanterns do not fill yet, so there is nothing to empty.
    (void)gc;
}

void SetActiveAntiBooster(GameplayController* gc, int kind) {
    // The booster bar has no anti boosters yet.
    (void)gc;
    (void)kind;
}

CannonBubbleManager* CannonOf(Bubble* b) {
    if (b == nullptr) return nullptr;
    if (b->ShowingPart != nullptr)
        if (auto* c = b->ShowingPart->GetComponentInChildren<CannonBubbleManager>(true)) return c;
    return b->gameObject()->GetComponent<CannonBubbleManager>();
}

void SetUpCannon(CannonBubbleManager* cannon, int x, int y, const std::vector<int>& settings) {
    // The cannon keeps no origin or settings until it can fire.
    (void)cannon;
    (void)x;
    (void)y;
    (void)settings;
}

void SpecialBubbleStep(BubbleBoard& board, Bubble* root, std::vector<Bubble*>& list,
                       bool isSpecial) {
    // Powers clear no cells yet: a powered shot stays where it landed.
    (void)board;
    (void)root;
    (void)list;
    (void)isSpecial;
}

void OpenGift(BubbleBoard& board, Bubble* root) {
    // Gifts hold no prize yet and stay as they are.
    (void)board;
    (void)root;
}

}  // namespace FeatureCalls
