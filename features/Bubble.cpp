// The bubble's identity, look, lantern powers and motion. Its endings are in BubbleEndings.cpp.
#include "features/Bubble.h"

#include "art/BubblePrefabManager.h"
#include "art/BubbleTemplates.h"
#include "data/BubbleIDs.h"
#include "data/BubbleKinds.h"
#include "engine/Animation.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/Templates.h"
#include "engine/World.h"
#include "features/BubblePlay.h"
#include "features/Effect.h"
#include "features/FeatureCalls.h"
#include "features/MovingQueue.h"

using engine::SceneObject;
using engine::Vector3;

// Has to run before SetBubbleColor or Move, which use m_transform unchecked. movingQueue may be
// null, and the tweens then jump straight to their destination.
void Bubble::Awake() {
    m_transform = gameObject();
    rigid = gameObject()->GetComponent<engine::Rigidbody2D>();
    movingQueue = gameObject()->GetComponent<MovingQueue>();
}

namespace {

// Builds a template under `parent` at world point `at`, keeping that point.
SceneObject* Place(const std::string& name, SceneObject* parent, Vector3 at) {
    SceneObject* o = engine::Templates::Instantiate(name, parent);
    o->SetPosition(at);
    return o;
}

}  // namespace

// Rebuilds the bubble for a new kind: drops the old look, stores the identity, builds the body,
// adds an overlay chosen by subID, then settles any replacement kind. The order matters, because
// overlays hang under the body and the last lines need the final ID.
void Bubble::SetBubbleColor(int typeId, int special_, bool /*animateTouch*/, int subID_,
                            int value) {
    // The overlay sits under the body, so its pointers are cleared too. With ShowingPart null, a
    // kind without a template ends up with no body, and the overlay step then does nothing.
    if (ShowingPart != nullptr) {
        ShowingPart->SetActive(false);
        world().Destroy(ShowingPart);
        ShowingPart = s_transform = AccessoryPart = a_transform = nullptr;
        anim = nullptr;
    }
    ID = typeId;
    special = special_;
    subID = subID_;
    dataValue = value;
    // Stays -1 unless GetPrefab reports that another kind was chosen in place of the one asked
    // for.
    int replacement = -1;
    const Vector3 at = m_transform->position();
    auto buildBody = [&](int kind) {
        const std::string name = BubblePrefabManager::GetPrefab(kind, replacement);
        if (name.empty()) return;
        ShowingPart = Place(name, m_transform, at);
        s_transform = ShowingPart;
        anim = ShowingPart->GetComponent<engine::Animator>();
    };
    auto overlay = [&](const std::string& name, Vector3 offset) {
        if (name.empty() || ShowingPart == nullptr) return;
        AccessoryPart = Place(name, ShowingPart, at + offset);
        AccessoryPart->SetLocalScale({1, 1, 1});
        a_transform = AccessoryPart;
    };
    // A morph bubble takes a random plain colour as its ID, so tests on ID see an ordinary colour,
    // while dataValue records that it is a morph. The passed value is dropped here.
    if (typeId == BubbleIDs::MORPH) {
        dataValue = BubbleIDs::MORPH;
        ID = BubbleIDs::RandomPlainColour();
        buildBody(ID);
        if (ShowingPart) ShowingPart->SetLocalScale({1, 1, 1});
        overlay("Question", {0, 0, -0.2f});
    } else {
        buildBody(typeId);
    }
    // Kept apart from replacement so that looking up a token's template cannot change the bubble's
    // own kind.
    int unused = -1;
    switch (subID) {
        case BubbleIDs::SUB_BADBOON:
            overlay(BubblePrefabManager::GetPrefab(BubbleIDs::TEMPLATE_BADBOON, unused),
                    {0, 0, -0.2f});
            break;
        case BubbleIDs::SUB_PLUS:
            overlay(BubblePrefabManager::GetPrefab(BubbleIDs::TEMPLATE_PLUS, unused),
                    {0, 0, -0.2f});
            break;
        case BubbleIDs::SUB_KID:
            overlay(BubblePrefabManager::GetPrefab(BubbleIDs::TEMPLATE_KID, unused),
                    {0, -0.04f, -0.2f});
            break;
        case BubbleIDs::SUB_LANTERN_FILLER:
            if (BubblePrefabManager::_instance) overlay("LanternFill", {0, 0, -0.2f});
            break;
        default:
            // For a chain or lock, dataValue is the kind held inside and is drawn as the overlay,
            // while ID stays the chain or lock. The lookup shares replacement, so a substituted
            // held kind is picked up below.
            if (BubbleIDs::IsChain(ID) || BubbleIDs::IsLock(ID)) {
                Lock = BubbleIDs::LockCodeOf(ID);
                overlay(BubblePrefabManager::GetPrefab(dataValue, replacement), {0, 0, 0.2f});
                // The held colour sits behind the gold.
                if (AccessoryPart)
                    if (auto* r = AccessoryPart->GetComponent<engine::SpriteRenderer>())
                        r->sortingOrder = BubbleTemplates::ORDER_HELD;
            }
            break;
    }
    // A chain or lock keeps its ID and takes the substitute as its held kind; any other bubble
    // becomes the substitute itself.
    if (replacement != -1) {
        if (BubbleIDs::IsChain(ID) || BubbleIDs::IsLock(ID)) {
            dataValue = replacement;
            Lock = BubbleIDs::LockCodeOf(ID);
        } else {
            ID = replacement;
        }
    }
    // Until AttachFire2 puts a part in place, each power pointer refers to the body, so a non-null
    // pointer does not prove that the power is attached.
    firePart = vinePart = sunPart = waterPart = ShowingPart;
    // Uses the ID after replacement, so a kind that resolves to ice is marked as well.
    if (ID == BubbleIDs::FROZEN) FrostedState = 1;
}

// Sums power bits, so each power may be added only once: fire twice would give 1 + 1 = 2, the
// value for water. Kinds without a power are ignored.
void Bubble::UpdateEffectID(int powerID) {
    const int bit = BubbleKinds::Kind(powerID).power;
    if (bit == BubbleIDs::POWER_NONE) return;
    effectID += bit;
    // Tested after the addition, so the bird comes with whichever power completes the combination,
    // in any order.
    if (effectID == BubbleIDs::POWER_DRAGON && Effect::instance) Effect::instance->CreateBird();
}

// Adds only the look of a power; the bits are kept by UpdateEffectID. The part is built under the
// body, and nothing happens for a kind without a power, a body or a template.
void Bubble::AttachFire2(int powerID) {
    if (BubbleKinds::Kind(powerID).power == BubbleIDs::POWER_NONE || ShowingPart == nullptr) return;
    int unused = -1;
    const std::string name = BubblePrefabManager::GetPrefab(powerID, unused);
    if (name.empty()) return;
    SceneObject* part = Place(name, ShowingPart, m_transform->position());
    // Fire is given order 0 and water 1, so the two have a fixed order when both are attached.
    // Vine and sun keep the scale and order of their templates.
    auto sortAs = [&](int order) {
        part->SetLocalScale({1, 1, 1});
        if (auto* r = part->GetComponent<engine::SpriteRenderer>()) r->sortingOrder = order;
    };
    switch (powerID) {
        case BubbleIDs::FIRE:
            firePart = part;
            sortAs(0);
            break;
        case BubbleIDs::WATER:
            waterPart = part;
            sortAs(1);
            break;
        case BubbleIDs::VINE:
            vinePart = part;
            break;
        default:
            sunPart = part;
            break;
    }
}

// Works through scale alone, so a body that was set inactive stays inactive.
void Bubble::SetPartVisible() {
    if (s_transform) s_transform->SetLocalScale({1, 1, 1});
}

// Draws until the colour differs from the present ID, which needs at least two plain colours to
// come to an end. Only the sprite of the existing body is swapped, so overlays and attached power
// parts remain.
void Bubble::ChangeRandomColor() {
    int colour = ID;
    while (colour == ID) colour = BubbleIDs::RandomPlainColour();
    ID = colour;
    if (ShowingPart == nullptr) return;
    if (auto* r = ShowingPart->GetComponent<engine::SpriteRenderer>())
        r->SetSprite(SpriteManager::GetSprite(ID));
    anim = ShowingPart->GetComponent<engine::Animator>();
}

// Turns the bubble into an invisible, neutral one without removing it: the body object stays under
// a transparent sprite, and the grid position is untouched.
void Bubble::ResetBadBubble() {
    if (ShowingPart != nullptr) {
        // Walks a copy, because destroying a child may alter the body's own list.
        const std::vector<SceneObject*> children = ShowingPart->children();
        for (SceneObject* c : children) {
            c->SetActive(false);
            world().Destroy(c);
        }
        AccessoryPart = a_transform = nullptr;
        if (auto* r = ShowingPart->GetComponent<engine::SpriteRenderer>())
            r->SetSprite(SpriteManager::TransparentBubble);
    }
    ID = BubbleIDs::NEUTRALISED;
    subID = BubbleIDs::SUB_NONE;
}

// Flies the bubble one step per frame while isMoving holds. The flag and velocity must be set
// before it starts, and the flight ends when other code clears the flag.
engine::Sequence Bubble::Move() {
    IBubblePlay* gc = gameplayController;
    while (isMoving) {
        auto* collider = gameObject()->GetComponent<engine::CircleCollider2D>();
        const Vector3 punch = gc ? gc->PunchPosition() : Vector3{};
        // A zero punch position means there is no punch. As it is also zero without a controller,
        // gc is known to be set inside this branch.
        if (collider != nullptr && collider->enabled && !(punch == Vector3{}) &&
            collider->OverlapPoint(punch.xy())) {
            velocity = gc->GetVelocity(gc->PunchAngle()).xy();
            gc->ClearPunch();
            isBounced = true;
            // With the collider off and the punch cleared, one punch turns the bubble only once.
            collider->enabled = false;
        }
        Vector3 p = m_transform->position();
        // Velocity is a distance per step, not per second: 0.1 moves the bubble 0.12 each frame.
        p.x += velocity.x * 1.2f;
        p.y += velocity.y * 1.2f;
        m_transform->SetPosition(p);
        if (motionDelegate) {
            const int hit = motionDelegate(p, this);
            // Only the side walls are handled here; after any other answer the loop goes on unless
            // isMoving has been cleared.
            if (hit == 1 || hit == 2) {
                FeatureCalls::Bounce();
                velocity.x = -velocity.x;
                p = m_transform->position();
                // Puts the bubble back inside the wall, 0.215 from it at the default 0.43. Left
                // beyond the wall, it could be reported again on the next step and have its
                // direction flipped back.
                p.x = hit == 1 ? PlayField::LeftWall + BUBBLE_RADIUS * 0.5f
                               : PlayField::RightWall - BUBBLE_RADIUS * 0.5f;
                m_transform->SetPosition(p);
            }
        }
        co_await engine::NextFrame{};
    }
}

// Stops running sequences first, because Move and the tweens share isMoving and would otherwise
// pull the bubble two ways.
void Bubble::moveTo(Vector3 destination, float duration, Vector3 manipulate) {
    gameObject()->StopAllSequences();
    gameObject()->StartSequence(tweenTo(destination, duration, manipulate));
}

void Bubble::moveToLocal(Vector3 destination, float duration, Vector3 manipulate) {
    gameObject()->StopAllSequences();
    gameObject()->StartSequence(tweenToLocal(destination, duration, manipulate));
}

// Without a MovingQueue the bubble jumps at once and the duration is ignored. A tween cut short by
// moveTo leaves isMoving true, and the tween that replaces it clears the flag at its end.
engine::Sequence Bubble::tweenTo(Vector3 destination, float duration, Vector3 manipulate) {
    isMoving = true;
    if (movingQueue)
        co_await movingQueue->tweenTo(destination, duration, manipulate, nullptr, 0);
    else
        m_transform->SetPosition(destination);
    isMoving = false;
}

engine::Sequence Bubble::tweenToLocal(Vector3 destination, float duration, Vector3 manipulate) {
    isMoving = true;
    if (movingQueue)
        co_await movingQueue->tweenToLocal(destination, duration, manipulate, nullptr);
    else
        m_transform->SetLocalPosition(destination);
    isMoving = false;
}

// A false result leaves the earlier Lock value in place, so Lock is meaningful only after a true
// one. IsLock works the same way.
bool Bubble::IsChain() {
    if (!BubbleIDs::IsChain(ID)) return false;
    Lock = BubbleIDs::LockCodeOf(ID);
    return true;
}

bool Bubble::IsLock() {
    if (!BubbleIDs::IsLock(ID)) return false;
    Lock = BubbleIDs::LockCodeOf(ID);
    return true;
}

// This and the tests below change nothing and go by the current ID, so a morph bubble answers as
// the plain colour it was given.
bool Bubble::IsNormalID() const {
    return BubbleIDs::IsNormalID(ID);
}
bool Bubble::IsSmoke() const {
    return BubbleIDs::IsSmoke(ID);
}
bool Bubble::IsCannon() const {
    return BubbleIDs::IsCannon(ID);
}
bool Bubble::IsABounce() const {
    return BubbleIDs::IsABounce(ID);
}
