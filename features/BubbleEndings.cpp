// How a bubble ends: popped, dropped or thrown up at victory, the points it reports, and what
// its kind sets off while it ends (thawing, gifts, kids, chains, the death bubble, powers).
#include <algorithm>
#include <vector>

#include "art/BubblePrefabManager.h"
#include "data/BubbleIDs.h"
#include "data/GlobalData.h"
#include "engine/Animation.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Templates.h"
#include "engine/World.h"
#include "features/Bubble.h"
#include "features/BubblePlay.h"
#include "features/BubblePoints.h"
#include "features/Effect.h"
#include "features/FeatureCalls.h"
#include "features/Kid.h"
#include "features/MovingQueue.h"
#include "features/PowerTimeline.h"

using engine::SceneObject;
using engine::Vector3;

namespace {

// A missing animator is skipped, so an ending still runs to its end when there is nothing to
// animate.
void PlayOn(engine::Animator* a, const char* clip) {
    if (a == nullptr) return;
    a->enabled = true;
    a->Play(clip);
}

void SetSpriteEnabled(SceneObject* o, bool on) {
    if (o == nullptr) return;
    if (auto* r = o->GetComponent<engine::SpriteRenderer>()) r->enabled = on;
}

// Only the direct children are switched off; the object itself stays active and can still play its
// own clip.
void DeactivateChildren(SceneObject* o) {
    if (o == nullptr) return;
    for (SceneObject* c : o->children()) c->SetActive(false);
}

// Shows a template at a world point and removes it after `seconds`.
void ShowFor(const std::string& name, Vector3 at, float seconds) {
    if (name.empty()) return;
    SceneObject* o = engine::Templates::Instantiate(name, nullptr);
    o->SetPosition(at);
    // The removal timer sits on the shown object itself, so it does not depend on the bubble that
    // asked for it.
    o->Invoke([o] { o->world().Destroy(o); }, seconds);
}

bool IsBumper(int id) {
    return BubbleIDs::IsABounce(id);
}

}  // namespace

// The first four parts are deactivated whole, while the rainbow and dragon parts lose only their
// sprite and stay active. After Defrost or UnLock the first four all point at the body, so this
// call then hides the body too.
void Bubble::HideAllPart() {
    for (SceneObject* p : {vinePart, firePart, waterPart, sunPart})
        if (p) p->SetActive(false);
    SetSpriteEnabled(rainbowPart, false);
    SetSpriteEnabled(dragonPart, false);
}

// Only the streak and the kid flag count here; lowest and count are ignored. With a streak of 3 a
// plain popped bubble gives 3 * 10 - 10 + 10 = 30 and a dropped one 3 * 40 + 20 = 140. Without a
// controller the streak is taken as 0.
int Bubble::CalculatePoint(Vector3 /*lowest*/, bool isUnlink, int /*count*/) {
    const bool kid = subID == BubbleIDs::SUB_KID;
    const IBubblePlay* gc = gameplayController;
    if (isUnlink) return Scoring::DroppedPoints(gc ? gc->ShootDropedCount() : 0, kid);
    return Scoring::PoppedPoints(gc ? gc->ShootScoredCount() : 0, kid);
}

void Bubble::GivePoints(int points) {
    // The flag is set even when no controller is there to receive the points.
    pointsGiven = true;
    if (gameplayController) gameplayController->GiveBubblePoint(points);
}

// Runs as a timed sequence: the stagger delay, the points, what the kind sets off, then one of
// three endings (forced break, plain burst or power timeline), and at last the object is switched
// off. The death bubble can leave early.
engine::Sequence Bubble::Kill(Vector3 lowest, int killLength) {
    IBubblePlay* gc = gameplayController;
    // Both flags are set ahead of the first wait, so they already hold during the stagger delay.
    isMoving = false;
    markedToKill = true;
    // Staggers a group of popping bubbles: a dieDelayCount of 4 waits 0.2 s, and 0 adds no delay.
    co_await engine::Wait(static_cast<float>(dieDelayCount) * 0.05f);
    // The streak is read after the delay, so a change made to it during the wait counts.
    GivePoints(CalculatePoint(lowest, false, killLength));

    if (ID == BubbleIDs::DEATH) {
        // With kids still held, the death bubble takes its own ending and skips the burst and the
        // final switch-off. With none left, or no controller, it pops like a plain bubble.
        if (gc && gc->KidsLeftToRescue()) {
            FeatureCalls::DeathActive();
            gameObject()->StartSequence(ActiveDeath());
            co_return;
        }
    } else if (IsSmoke()) {
        // The smoke cover is the body's first child. While it is active, its fade holds back the
        // rest of the ending for 0.9 s.
        SceneObject* cover =
            ShowingPart && ShowingPart->childCount() > 0 ? ShowingPart->GetChild(0) : nullptr;
        if (cover && cover->activeSelf()) {
            PlayOn(cover->GetComponent<engine::Animator>(), "smoke_bubble_fade_out");
            co_await engine::Wait(0.9f);
            cover->SetActive(false);
        }
    } else if (BubbleIDs::IsLock(ID)) {
        // UnLock does nothing while Lock is 0 or less, so the code is set from ID first. UnLock
        // then replaces ID with dataValue and may swap the body, so the checks further down see
        // the freed kind.
        Lock = BubbleIDs::LockCodeOf(ID);
        UnLock();
        // The chained bubbles are freed in a sequence of their own, and this pop does not wait for
        // them.
        gameObject()->StartSequence(UnLockChildren());
    }

    // A forced kill passes over both the sub type effects and the power, so no kid is freed and no
    // shots are changed here. The points were already given above.
    if (isForceKill) {
        DeactivateChildren(ShowingPart);
        SetSpriteEnabled(ShowingPart, true);
        FeatureCalls::Pop();
        // Sub type effects belong to bubbles without a power; one with an effectID of 1 or more
        // goes straight to its timeline.
        PlayOn(anim, "Break");
    } else if (effectID < 1) {
        switch (subID) {
            case BubbleIDs::SUB_BADBOON:
                if (AccessoryPart) AccessoryPart->SetActive(false);
                if (gc) gc->StartReduceShootTrigger(m_transform->position());
                co_await _wait02;
                break;
            case BubbleIDs::SUB_PLUS:
                if (AccessoryPart) AccessoryPart->SetActive(false);
                if (gc) gc->StartAddShootTrigger(m_transform->position());
                co_await _wait02;
                break;
            case BubbleIDs::SUB_KID:
                // CreateKid runs alongside and looks for the kid under ShowingPart only after its
                // own waits, so the burst is held back meanwhile.
                gameObject()->StartSequence(CreateKid(0.01f));
                co_await _wait06;
                break;
            case BubbleIDs::SUB_LANTERN_FILLER:
                if (AccessoryPart) AccessoryPart->SetActive(false);
                if (gc) gc->PopLanternFill(ID, m_transform->position());
                break;
            default:
                break;
        }
        // The burst.
        if (ID == BubbleIDs::CLOUD) {
            // A cloud hides its own sprite and lets its first child play the puff, then still goes
            // on to the common burst below.
            SetSpriteEnabled(ShowingPart, false);
            if (ShowingPart && ShowingPart->childCount() > 0) {
                SceneObject* puff = ShowingPart->GetChild(0);
                puff->SetActive(true);
                PlayOn(puff->GetComponent<engine::Animator>(), "EffectBurst");
            }
            co_await _wait05;
        }
        if (ID == BubbleIDs::LANTERN_DRAIN && gc) gc->DrainLanterns();
        // The extra child pictures are switched off so that they do not stay visible over the
        // burst. A morphing bubble is recognised by dataValue, not by ID.
        if (dataValue == BubbleIDs::MORPH || IsCannon()) DeactivateChildren(ShowingPart);
        FeatureCalls::Pop();
        PlayOn(anim, "Burst");
    } else {
        // The timeline is awaited, so the closing 1.1 s starts only after its last beat.
        co_await PowerSequence();
    }
    co_await engine::Wait(1.1f);
    gameObject()->SetActive(false);
}

// Plays the list of beats that PowerTimeline holds for effectID. Each wait comes before its own
// step and they add up: waits of 0.1, 0 and 0.2 s put the steps at 0.1, 0.1 and 0.3 s. Without an
// Effect instance its steps are skipped, but waits, sounds and part changes go on.
engine::Sequence Bubble::PowerSequence() {
    // Where the bubble is when it pops: every beat of the timeline is placed from there.
    Effect* fx = Effect::instance;
    SceneObject* board = m_transform->parent();
    const int x = _positionX, y = _positionY;
    const Vector3 here = m_transform->position();
    // The point for beats marked low: a fixed x whatever the bubble's column, and three steps of
    // BUBBLE_RADIUS - 0.06 below it.
    const Vector3 low{-0.2f, here.y - 3 * (BUBBLE_RADIUS - 0.06f), -3};
    for (const PowerBeat& beat : PowerTimeline::For(effectID)) {
        if (beat.wait > 0) co_await engine::Wait(beat.wait);
        // A start column is either absolute or counted from the bubble: fromColumn 1 means column
        // 1, or column 6 for a bubble in column 5. The end column is always absolute and the rows
        // always count from y, so rowFrom -1 and rowTo 1 on row 8 cover rows 7 to 9.
        const int from = beat.fromColumn + (beat.fromBubble ? x : 0);
        switch (beat.step) {
            case PowerStep::Rest:
                break;
            case PowerStep::HideBody:
                if (ShowingPart) ShowingPart->SetActive(false);
                break;
            case PowerStep::HideAllParts:
                HideAllPart();
                break;
            case PowerStep::HideVine:
                if (vinePart) vinePart->SetActive(false);
                break;
            case PowerStep::ShowSun:
                if (sunPart) sunPart->SetActive(true);
                break;
            case PowerStep::HideRainbow:
                if (rainbowPart) rainbowPart->SetActive(false);
                break;
            case PowerStep::Burst:
                SetSpriteEnabled(ShowingPart, true);
                PlayOn(anim, "Burst");
                break;
            case PowerStep::CueFire:
                FeatureCalls::Fire();
                break;
            case PowerStep::CueWater:
                FeatureCalls::Water();
                break;
            case PowerStep::CueVine:
                FeatureCalls::Vine();
                break;
            case PowerStep::CueSun:
                FeatureCalls::Sun();
                break;
            case PowerStep::CueDragon1:
                FeatureCalls::Dragon1();
                break;
            case PowerStep::CueDragon2:
                FeatureCalls::Dragon2();
                break;
            case PowerStep::Fire:
                // Started rather than awaited, as are the other effect sequences here, so the next
                // beat keeps its time while the fire still spreads.
                if (fx) gameObject()->StartSequence(fx->ActiveFire(x, y, board));
                break;
            case PowerStep::Water:
                if (fx)
                    gameObject()->StartSequence(
                        fx->ActiveWaterCombineEffect(m_transform, from, beat.toColumn,
                                                     y + beat.rowFrom, y + beat.rowTo, beat.type));
                break;
            case PowerStep::FireSweep:
                if (fx)
                    gameObject()->StartSequence(fx->ActiveFireCombineEffect(
                        m_transform, from, beat.toColumn, y + beat.rowFrom, y + beat.rowTo));
                break;
            case PowerStep::Leaf:
                if (fx) fx->BreakLeafBubble(beat.low ? low : here, beat.type);
                break;
            case PowerStep::Sun:
                ActiveSunEffect();
                break;
            case PowerStep::SunFire:
                ActiveSunFireEffect();
                break;
            case PowerStep::EarthRun:
                if (fx) gameObject()->StartSequence(fx->ActiveEarthRun(x, y, board));
                break;
            case PowerStep::BurstDragon:
                if (fx) fx->BurstDragon(here);
                break;
            case PowerStep::Crystal:
                if (fx) fx->CreateCrystal();
                break;
            case PowerStep::EnableBird:
                if (fx) fx->EnableBird();
                break;
            case PowerStep::DisableBird:
                if (fx) fx->DisableBird();
                break;
        }
    }
}

// The plain sun covers the bubble's cell and the six around it; the fire version below adds a
// second ring of twelve, 19 cells in all.
void Bubble::ActiveSunEffect() {
    if (sunPart) sunPart->SetActive(false);
    if (Effect::instance)
        Effect::instance->ActiveEarth(_positionX, _positionY, m_transform->parent());
}

void Bubble::ActiveSunFireEffect() {
    if (sunPart) sunPart->SetActive(false);
    if (Effect::instance)
        Effect::instance->ActiveEarthFire(_positionX, _positionY, m_transform->parent());
}

// Reuses the body the bubble already has; angularDrag applies only to a newly added one. It also
// leaves `rigid` set, which Drop and ShootUp use after their waits.
engine::Rigidbody2D* Bubble::TakeBody(float angularDrag) {
    if (rigid == nullptr) rigid = gameObject()->GetComponent<engine::Rigidbody2D>();
    if (rigid == nullptr) {
        rigid = gameObject()->AddComponent<engine::Rigidbody2D>();
        rigid->angularDrag = angularDrag;
    }
    // Forces move only a body that is not kinematic, so this must come before the AddForce of the
    // callers.
    rigid->SetKinematic(false);
    return rigid;
}

// Pays the points at once, leaves the board, falls under physics and then breaks. Unlike Kill, it
// has no stagger delay and sets off neither a power nor a lock.
engine::Sequence Bubble::Drop(Vector3 lowest, int dropLength) {
    isMoving = false;
    markedToKill = true;
    if (subID == BubbleIDs::SUB_KID) {
        gameObject()->StartSequence(CreateKid(0));
    } else if (IsBumper(ID)) {
        if (ShowingPart) {
            // A falling bumper must not be hit any more, so whichever of the two collider kinds it
            // has is turned off.
            if (auto* c = ShowingPart->GetComponent<engine::CircleCollider2D>()) c->enabled = false;
            if (auto* c = ShowingPart->GetComponent<engine::BoxCollider2D>()) c->enabled = false;
        }
    } else if (IsSmoke() && ShowingPart && ShowingPart->childCount() > 0) {
        // The smoke cover vanishes at once here, without the fade that Kill plays.
        ShowingPart->GetChild(0)->SetActive(false);
    }
    GivePoints(CalculatePoint(lowest, true, dropLength));
    // Leaves the board but keeps its world position, so the fall starts where the bubble hung.
    m_transform->SetParent(nullptr, true);
    // The force acts for one 0.02 s physics step on a body of mass 1: a small hop, then the fall.
    TakeBody(0.12f)->AddForce(
        {engine::Random::Range(-60.f, 60.f), engine::Random::Range(60.f, 70.f)});
    co_await _wait08;
    // Gravity and forces stop acting on the body before the break clip plays.
    rigid->SetKinematic(true);
    if (AccessoryPart) AccessoryPart->SetActive(false);
    if (IsBumper(ID))
        FeatureCalls::BounceHit();
    else if (ID == BubbleIDs::METAL)
        FeatureCalls::MetaPop();
    else if (ID == BubbleIDs::SPIKE)
        FeatureCalls::SpikePop();
    else
        FeatureCalls::Pop();
    // Only the child sprites are hidden, so the body can still show the break clip.
    if ((IsBumper(ID) || IsCannon()) && ShowingPart)
        for (SceneObject* c : ShowingPart->children()) SetSpriteEnabled(c, false);
    PlayOn(anim, "Break");
    co_await engine::Wait(0.3f);
    co_await _wait08;
    gameObject()->SetActive(false);
}

// The caller supplies the points, so no streak is read. The object is not marked as killed, and it
// is still active when the sequence ends.
engine::Sequence Bubble::ShootUp(int point) {
    FeatureCalls::Shoot();
    isMoving = true;
    GivePoints(point);
    m_transform->SetParent(nullptr, true);
    const bool endless = GlobalData::gameMode == GlobalData::ENDLESS_MODE;
    // By the same 0.02 s step and mass of 1 as in Drop, an upward force of 300 gives a speed of 6
    // units per second. Endless mode throws at 6 to 10.6, other modes at 5 to 7.
    const engine::Vector2 force = endless ? engine::Vector2(engine::Random::Range(-100.f, 150.f),
                                                            engine::Random::Range(300.f, 530.f))
                                          : engine::Vector2(engine::Random::Range(-20.f, 150.f),
                                                            engine::Random::Range(250.f, 350.f));
    TakeBody(0.15f)->AddForce(force);
    co_await _wait1;
    rigid->SetKinematic(true);
    FeatureCalls::Burst();
    PlayOn(anim, "Break");
    co_await _wait02;
    co_await _wait06;
}

// Takes this bubble out of its neighbours' lists and leaves its own list as it is. Only a killed
// bubble also thaws and opens gifts beside it.
void Bubble::DisconnectBubble(bool isKilled) {
    // The loop runs over a copy, so it stays valid if the links change while neighbours react.
    const std::vector<Bubble*> neighbours = linkedBubbles;
    for (Bubble* n : neighbours) {
        if (n == nullptr) continue;
        std::erase(n->linkedBubbles, this);
        if (!isKilled) continue;
        // A thaw needs a plain killer: no special list, no power and a KillID of 0. The frozen
        // neighbour takes the killer's ID, or its dataValue while the killer is still locked.
        if (!isInSpecialList && effectID == BubbleIDs::POWER_NONE && KillID == 0 &&
            n->FrostedState > 0 && !n->isInSpecialList)
            gameObject()->StartSequence(n->Defrost(Lock < 1 ? ID : dataValue));
        if (BubbleIDs::IsGift(n->ID)) gameObject()->StartSequence(GetGift(n));
    }
}

engine::Sequence Bubble::Defrost(int newID) {
    if (FrostedState <= 0) co_return;
    // The new kind is set before the wait, so it already holds while the ice is breaking.
    ID = newID;
    PlayOn(anim, "IceBreak");
    co_await _wait025;
    // Checked again because two popped neighbours can each start a thaw; the one that finishes
    // first clears the state, and the other then builds no second body.
    if (FrostedState > 0) {
        int unused = -1;
        const std::string name = BubblePrefabManager::GetPrefab(newID, unused);
        if (!name.empty()) {
            SceneObject* body = engine::Templates::Instantiate(name, m_transform);
            body->SetPosition(m_transform->position() + Vector3{0, 0, -0.1f});
            body->SetLocalScale({1, 1, 1});
            ShowingPart = s_transform = body;
            // The new body has no separate power parts, so the part pointers are aimed at it and
            // not left on the old ones.
            firePart = vinePart = sunPart = waterPart = body;
            anim = body->GetComponent<engine::Animator>();
        }
    }
    FrostedState = 0;
}

// Callers run this on the ending bubble's object, not on the gift, because the gift itself is
// switched off for the 0.3 s.
engine::Sequence Bubble::GetGift(Bubble* b) {
    b->gameObject()->SetActive(false);
    const std::string explosion =
        BubblePrefabManager::_instance ? BubblePrefabManager::_instance->giftExplosion : "";
    ShowFor(explosion, b->gameObject()->position() + Vector3{0, 0, -1}, 1.f);
    co_await engine::Wait(0.3f);
    // The gift is active again before the controller resets it.
    b->gameObject()->SetActive(true);
    if (gameplayController) gameplayController->ResetGiftBubble(b);
}

// Swaps the lock for the bubble it held: the accessory becomes the body. Lock and ID change even
// when there is no picture to swap.
void Bubble::UnLock() {
    if (Lock <= 0) return;
    Lock = 0;
    ID = dataValue;
    if (s_transform == nullptr) return;
    s_transform->SetLocalRotation(0);
    SceneObject* oldBody = ShowingPart;
    // The accessory moves out to stand beside the lock's body, so that it no longer hangs under
    // the part that breaks.
    if (AccessoryPart) AccessoryPart->SetParent(s_transform->parent(), true);
    // This must play before `anim` is pointed at the new body, since the clip belongs to the lock.
    PlayOn(anim, "LockBreak");
    if (AccessoryPart == nullptr) return;
    ShowingPart = s_transform = AccessoryPart;
    anim = ShowingPart->GetComponent<engine::Animator>();
    ShowingPart->SetLocalPosition({0, 0, 0});
    ShowingPart->SetLocalScale({1, 1, 1});
    // The new body takes the old one's drawing order, so it stays in the same layer among the
    // other bubbles.
    if (auto* r = ShowingPart->GetComponent<engine::SpriteRenderer>())
        if (auto* old = oldBody->GetComponent<engine::SpriteRenderer>())
            r->sortingOrder = old->sortingOrder;
    firePart = vinePart = sunPart = waterPart = ShowingPart;
    // The accessory is now the body. If the pointer stayed, Kill and Drop would hide the body when
    // they hide the accessory.
    AccessoryPart = a_transform = nullptr;
}

engine::Sequence Bubble::UnLockChildren() {
    // A copy is walked because the list could change during the waits between two chains.
    const std::vector<Bubble*> chains = ChainList;
    for (Bubble* c : chains) {
        if (c) c->UnLock();
        co_await _wait01;
    }
}

// Sends a face to the HUD counter, frees the kid and then updates the target. The target is
// updated even when no counter, registry or kid is found.
engine::Sequence Bubble::CreateKid(float delay) {
    IBubblePlay* gc = gameplayController;
    engine::SceneObject* counter = gc ? gc->KidCounter() : nullptr;
    co_await engine::Wait(delay);
    FeatureCalls::UnLockEnd();
    // Remembered before the next wait, because a dropped bubble falls on meanwhile and the kid
    // must appear where it was freed.
    const Vector3 P = m_transform->position();
    BubblePrefabManager* registry = BubblePrefabManager::_instance;
    SceneObject* faceObject = nullptr;
    if (registry) {
        faceObject = engine::Templates::Instantiate(registry->face, nullptr);
        faceObject->SetPosition(P);
    }
    co_await _wait05;
    if (faceObject) {
        if (auto* mover = faceObject->GetComponent<MovingQueue>(); mover && counter)
            mover->moveTo(counter->position(), 0.6f);
        // Removed 0.02 s after the 0.6 s flight ends. Without a counter the face stays in place
        // and is removed all the same.
        faceObject->Invoke([faceObject] { faceObject->world().Destroy(faceObject); }, 0.62f);
    }
    Kid* kid = ShowingPart ? ShowingPart->GetComponentInChildren<Kid>(true) : nullptr;
    if (kid != nullptr) {
        if (gc) gc->AddKitToKitList(kid);
        // Drop hides AccessoryPart at the end of its fall; clearing the pointer keeps that from
        // reaching the freed kid.
        AccessoryPart = a_transform = nullptr;
        SceneObject* k = kid->gameObject();
        // Detached, so that switching off the bubble's object does not hide the kid as well.
        k->SetParent(nullptr, true);
        k->SetLocalScale({1, 1, 1});
        k->SetPosition(P + Vector3{0, -0.2f, -0.5f});
        kid->Move();
    }
    co_await engine::Wait(0.02f);
    if (registry && counter) ShowFor(registry->Particle, counter->position(), 0.8f);
    if (gc) gc->UpdateTarget();
}

engine::Sequence Bubble::ActiveDeath() {
    IBubblePlay* gc = gameplayController;
    PlayOn(anim, "DeathExplose");
    FeatureCalls::DeathHit();
    co_await _wait08;
    // Asked after the wait, since the level may have ended while the clip was playing.
    if (gc && !gc->GameEnded()) gc->AnnounceDefeated();
}
