// The controller's side of the lanterns: a fill step of a colour's lantern, the water rising a
// tick at a time, a popped lantern filler, and a lantern's power put on the loaded bubble.
#include <array>

#include "art/LanternTemplates.h"
#include "audio/AudioClipManager.h"
#include "data/BubbleIDs.h"
#include "data/BubbleKinds.h"
#include "engine/Animation.h"
#include "engine/Render.h"
#include "features/Bottle.h"
#include "features/Bubble.h"
#include "play/ArrowController.h"
#include "play/GameManager.h"
#include "play/GameplayController.h"

using engine::Vector3;

namespace {

// The power kinds by bit: fire, water, vine, sun.
constexpr std::array<int, 4> POWER_KINDS = {BubbleIDs::FIRE, BubbleIDs::WATER, BubbleIDs::VINE,
                                            BubbleIDs::SUN};

// The attachments a bubble carries, in the order of POWER_KINDS; a part that is the body itself
// is no attachment.
std::array<engine::SceneObject*, 4> PowerParts(const Bubble& b) {
    auto own = [&](engine::SceneObject* p) { return p == b.ShowingPart ? nullptr : p; };
    return {own(b.firePart), own(b.waterPart), own(b.vinePart), own(b.sunPart)};
}

void HideBody(Bubble& b) {
    if (!b.ShowingPart) return;
    if (auto* r = b.ShowingPart->GetComponent<engine::SpriteRenderer>()) r->enabled = false;
}

}  // namespace

bool GameplayController::ShotInProgress() const {
    return !gameStarted || gameEnded || isShooting || isThrowing || !_loadedBubble ||
           _loadedBubble->isMoving;
}

int GameplayController::LoadedBubbleID() const {
    return _loadedBubble ? _loadedBubble->ID : -1;
}

float GameplayController::LanternFill(int colour) const {
    const GameManager* gm = manager();
    if (!gm || Endless()) return 0;
    switch (colour) {
        case BubbleIDs::BLUE:
            return gm->horzFill;
        case BubbleIDs::RED:
            return gm->bombFill;
        case BubbleIDs::YELLOW:
            return gm->fireFill;
        case BubbleIDs::GREEN:
            return gm->snakeFill;
        default:
            return 0;
    }
}

void GameplayController::UpdateBottleStatus(int bubbleType, bool isForced) {
    const Bottle::Lantern l = bottles ? bottles->ByColour(bubbleType) : Bottle::Lantern{};
    if (l.water)
        StartSequence(FillLantern(l.water, LanternFill(bubbleType), l.anim,
                                  std::string(l.name) + "Active", isForced));
    if (auto* audio = AudioClipManager::instance) audio->LanternFill();
}

engine::Sequence GameplayController::FillLantern(engine::Image* water, float fillAmount,
                                                 engine::Animator* anim, std::string activeName,
                                                 bool forced) {
    if (water->fillAmount >= 1) co_return;
    if (!forced) {
        float step = 0.005f, total = 0;
        while (true) {
            water->fillAmount = std::min(1.f, water->fillAmount + step);
            total += step;
            if (water->fillAmount > 0.8f) step = 0.01f;
            if (total > fillAmount) break;
            co_await engine::NextFrame{};
        }
    } else {
        water->fillAmount = 1;
    }
    if (water->fillAmount >= 0.95f && anim) anim->Play(activeName);
}

void GameplayController::PopLanternFill(int ID, Vector3 Pos) {
    if (!bottles) return;
    const Bottle::Lantern l = bottles->ByColour(ID);
    if (l.number == 0) return;
    bottles->StartSequence(bottles->PopLanternFill(ID, Pos, l.effect));
}

void GameplayController::UpdateLoadedBubble(int powerID) {
    Bubble* b = _loadedBubble;
    if (!b) return;
    b->gameObject()->SetLocalScale({1, 1, 1});
    HideBody(*b);
    b->AttachFire2(powerID);
    b->UpdateEffectID(powerID);
    LanternTemplates::DressPowers(PowerParts(*b));
    if (_shootArrow) _shootArrow->UpdateDotColor(b->ID, b->effectID);
    // The sun alone or with one other power shoots three rays; with more it blasts instead.
    switch (b->effectID) {
        case 8:
        case 9:
        case 10:
        case 12:
            CreateBranchArrow();
            break;
        default:
            if (b->effectID == 11 || b->effectID > 12) DestroyBranchArrow();
            break;
    }
}

void GameplayController::DressPoweredCopy(Bubble* copy) {
    if (!copy || copy->effectID < 1 || copy->effectID > BubbleIDs::POWER_DRAGON) return;
    for (int kind : POWER_KINDS)
        if (copy->effectID & BubbleKinds::Kind(kind).power) copy->AttachFire2(kind);
    HideBody(*copy);
    LanternTemplates::DressPowers(PowerParts(*copy));
}
