/*
 * Runs a kid from its idle to its landing at a side of the screen. Move picks the side, stores the
 * destination and starts tweenTo, which waits, flies and then reports to the play. NonActiveObj
 * runs beside the flight on its own clock and reads the stored destination, so that must be set
 * before the flight starts. The two edge distances are shared state, measured again for each
 * decision.
 */
#include "features/Kid.h"

#include <cmath>
#include <string>

#include "engine/Animation.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/TickTimer.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "features/BubblePlay.h"

using engine::Vector3;

namespace {

// Changes only whether the renderers draw; the active state of the nodes is left alone.
void SetRenderersEnabled(engine::SceneObject* object, bool enabled) {
    std::vector<engine::Renderer*> renderers;
    object->GetComponentsInChildren(renderers, true);
    for (auto* r : renderers) r->enabled = enabled;
}

}  // namespace

void Kid::Awake() {
    _transform = gameObject();
    auto& w = gameObject()->world();
    kitList = w.Find("KitList");
    babysaved = w.Find("BabySaved");
    // The play beside the scene controller is preferred; the search by type runs only when that
    // gives nothing.
    if (auto* scene = w.Find("GameSceneController")) gameplay = scene->GetComponent<IKidPlay>();
    if (gameplay == nullptr) gameplay = w.FindObjectOfType<IKidPlay>();
    if (auto* held = gameObject()->Find("InBubble"))
        Children[0] = held->GetComponent<engine::Animator>();
    if (auto* free = gameObject()->Find("Free"))
        Children[1] = free->GetComponent<engine::Animator>();
}

void Kid::Start() {
    StartSequence(ActiveNormalState());
}

bool Kid::FacesRight() const {
    return _transform->localScale().x > 0;
}

void Kid::Turn() {
    Vector3 s = _transform->localScale();
    s.x = -s.x;
    _transform->SetLocalScale(s);
}

// Without a main camera the edges fall back to x = -3 and x = 3. Only x and y count, so the depth
// of the kid or camera does not affect the choice of side.
void Kid::MeasureEdges() {
    auto* cam = engine::Camera::main();
    const Vector3 left = cam ? cam->ViewportToWorldPoint({0, 0.5f, 1}) : Vector3{-3, 0, 0};
    const Vector3 right = cam ? cam->ViewportToWorldPoint({1, 0.5f, 1}) : Vector3{3, 0, 0};
    const Vector3 p = _transform->position();
    distance1 = engine::Vector2::Distance(p.xy(), left.xy());
    distance2 = engine::Vector2::Distance(p.xy(), right.xy());
}

// With distance1 = 2 and distance2 = 4 the left edge is nearer, so a kid facing right is turned
// and one facing left stays as it is.
void Kid::FaceNearerEdge() {
    MeasureEdges();
    if ((distance2 < distance1 && !FacesRight()) || (distance1 <= distance2 && FacesRight()))
        Turn();
}

engine::Sequence Kid::ActiveNormalState() {
    co_await engine::Wait(0.05f);
    FaceNearerEdge();
    if (Children[1]) Children[1]->Play("idle");
}

void Kid::Move() {
    if (Children[0]) SetRenderersEnabled(Children[0]->gameObject(), false);
    if (Children[1]) {
        Children[1]->gameObject()->SetActive(true);
        SetRenderersEnabled(Children[1]->gameObject(), true);
    }
    MeasureEdges();
    finallyY = engine::Random::Range(-3.38f, 3.24f);
    if (distance1 <= distance2) {
        if (FacesRight()) Turn();
        destination = {-3, finallyY, 0};
    } else {
        destination = {3, finallyY, 0};
        if (!FacesRight()) Turn();
    }
    // The kid drops by 0.3 before the duration is worked out, so the flight time is based on the
    // lowered position.
    _transform->SetPosition(_transform->position() + Vector3(0, -0.3f, 0));
    // A quarter of a second per unit keeps the speed the same for near and far kids: 6 units take
    // 1.5 s.
    const float duration = Vector3::Distance(_transform->position(), destination) * 0.25f;
    StartSequence(tweenTo(destination, duration, 0.9f, {}));
}

engine::Sequence Kid::tweenTo(Vector3 dest, float duration, float delay, Vector3 manipulate) {
    co_await engine::Wait(delay);
    FaceNearerEdge();
    if (Children[1]) Children[1]->Play("fly_0" + std::to_string(engine::Random::Range(1, 6)));
    // Starts with the flight, not after it: 2.8 s from here the kid is set on its destination and
    // idles. A shorter flight keeps its flying clip until then; a longer one is cut short, because
    // the loop below then finds the distance closed.
    StartSequence(NonActiveObj(2.8f));
    const Vector3 start = _transform->position();
    engine::TickTimer timer(duration);
    while (Vector3::Distance(_transform->position(), dest) >= 0.05f && timer.running()) {
        timer.Step();
        const float elapsed = timer.elapsed();
        const float half = duration * 0.5f;
        float arc = 0;
        // Guards the fmod against a zero divisor. The arc grows with the seconds flown up to the
        // midpoint, then shrinks, capped at 1: a 1.5 s flight peaks at 0.75. Move passes a zero
        // offset, so its flights are straight.
        if (half > 0) {
            const float m = std::fmod(elapsed, 2 * half);
            arc = engine::Mathf::Clamp01(half - std::fabs(m - half));
        }
        _transform->SetPosition(
            Vector3::Lerp(start, dest, engine::Mathf::Clamp01(elapsed / duration)) +
            manipulate * arc);
        co_await engine::NextFrame{};
    }
    StartSequence(ShowBabySave());
    // Reported when the flight loop ends, whatever the 2.8 s timer has done by then.
    if (gameplay) gameplay->KidArrived();
}

engine::Sequence Kid::NonActiveObj(float t) {
    co_await engine::Wait(t);
    _transform->SetPosition(destination);
    if (Children[1]) Children[1]->Play("idle");
}

engine::Sequence Kid::ShowBabySave() {
    if (babysaved)
        if (auto* anim = babysaved->GetComponent<engine::Animator>()) anim->Play("BabysaveAppear");
    co_await engine::Wait(1.1f);
}

void Kid::SetParent() {
    if (kitList) _transform->SetParent(kitList, true);
}
