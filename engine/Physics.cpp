/*
 * Mirrors scene objects into a Box2D world and answers overlap queries with hand-written shape
 * tests that never touch Box2D. A Rigidbody2D gets its body in Awake and gives it up in OnDestroy;
 * in between, Step pushes script changes to the bodies, advances the world, then writes dynamic
 * results back to the objects. The pair _lastWritten and _lastRotation tells a script's move from
 * the simulation's own. Colliders are kept in a plain list in the order they were added, which
 * Physics2D scans afresh for each query.
 */
#include "engine/Physics.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/World.h"

namespace engine {

struct Physics::Impl {
    b2World world{b2Vec2(0.f, -9.81f)};
};

namespace {
// Rigidbody2D keeps its body as void* so that the header needs no Box2D types; this is the cast
// back.
b2Body* BodyOf(const Rigidbody2D* r, void* body) {
    (void)r;
    return static_cast<b2Body*>(body);
}
}  // namespace

Physics::Physics() : _impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
Physics::~Physics() = default;

Vector2 Physics::gravity() const {
    b2Vec2 g = _impl->world.GetGravity();
    return {g.x, g.y};
}
void Physics::SetGravity(Vector2 g) {
    _impl->world.SetGravity(b2Vec2(g.x, g.y));
}

void Physics::Add(Collider2D* c) {
    _colliders.push_back(c);
}
// std::erase keeps the order of the rest, which the single-hit queries rely on.
void Physics::Remove(Collider2D* c) {
    std::erase(_colliders, c);
}

void Physics::Add(Rigidbody2D* r) {
    SceneObject* o = r->gameObject();
    b2BodyDef def;
    // A type set before Awake was only stored in _type, so it takes effect here.
    def.type = r->_type == RigidbodyType2D::Dynamic ? b2_dynamicBody : b2_kinematicBody;
    const Vector3 p = o->position();
    def.position.Set(p.x, p.y);
    def.angle = o->rotation() * Mathf::Deg2Rad;
    def.linearDamping = r->drag;
    def.angularDamping = r->angularDrag;
    def.gravityScale = r->gravityScale;
    b2Body* body = _impl->world.CreateBody(&def);
    // Falling bubbles pass through everything: no fixtures, only mass.
    b2MassData mass;
    mass.mass = r->mass > 0 ? r->mass : 1.f;
    mass.center.SetZero();
    // Inertia of a solid disc of radius 0.25, m * r^2 / 2: mass 1 gives 0.03125. It has to be
    // given by hand, as there is no fixture to derive it from.
    mass.I = 0.5f * mass.mass * 0.25f * 0.25f;
    body->SetMassData(&mass);
    body->SetEnabled(o->activeInHierarchy());
    r->_body = body;
    // Recording the starting pose keeps the first Step from taking it for a script's move.
    r->_lastWritten = p;
    r->_lastRotation = o->rotation();
    _bodies.push_back(r);
}

void Physics::Remove(Rigidbody2D* r) {
    if (r->_body) _impl->world.DestroyBody(static_cast<b2Body*>(r->_body));
    // With _body null, the later velocity and force calls on the component do nothing, and the
    // getters return zero.
    r->_body = nullptr;
    std::erase(_bodies, r);
}

void Physics::Step(float dt) {
    if (_bodies.empty()) return;
    // Bodies follow their transform when a script moved it (and kinematic ones always do).
    bool moving = false;
    for (auto* r : _bodies) {
        b2Body* b = static_cast<b2Body*>(r->_body);
        if (!b->IsEnabled()) continue;
        SceneObject* o = r->gameObject();
        const Vector3 p = o->position();
        // The comparison is exact: an untouched object leaves the body's own position and angle
        // alone, while any difference means a script's move, which overrides the simulation.
        if (p != r->_lastWritten || o->rotation() != r->_lastRotation)
            b->SetTransform(b2Vec2(p.x, p.y), o->rotation() * Mathf::Deg2Rad);
        b->SetLinearDamping(r->drag);
        b->SetAngularDamping(r->angularDrag);
        b->SetGravityScale(r->gravityScale);
        // Mass is a public field, so a change is noticed here by comparison. Zero or a negative
        // value leaves the body with the mass it already has.
        if (b->GetType() == b2_dynamicBody && r->mass > 0 && b->GetMass() != r->mass) {
            b2MassData mass;
            mass.mass = r->mass;
            mass.center.SetZero();
            mass.I = 0.5f * r->mass * 0.25f * 0.25f;
            b->SetMassData(&mass);
        }
        moving = moving || b->GetType() == b2_dynamicBody || b->GetAngularVelocity() != 0 ||
                 b->GetLinearVelocity().x != 0 || b->GetLinearVelocity().y != 0;
    }
    // Bodies have no fixtures, and only dynamic bodies are read back: a step with nothing but
    // kinematic bodies at rest (a board of settled bubbles) moves nothing, so it is left out.
    if (!moving) return;
    // 8 velocity and 3 position iterations.
    _impl->world.Step(dt, 8, 3);
    for (auto* r : _bodies) {
        b2Body* b = static_cast<b2Body*>(r->_body);
        if (!b->IsEnabled() || b->GetType() != b2_dynamicBody) continue;
        SceneObject* o = r->gameObject();
        const b2Vec2 p = b->GetPosition();
        // Box2D knows no depth, so the object keeps its own z.
        o->SetPosition({p.x, p.y, o->position().z});
        o->SetRotation(b->GetAngle() * Mathf::Rad2Deg);
        // Read back from the object, not copied from p: if setting the position rounds it, the
        // exact comparison in the next Step would otherwise see a move.
        r->_lastWritten = o->position();
        r->_lastRotation = o->rotation();
    }
}

// ---- Rigidbody2D --------------------------------------------------------------------------

void Rigidbody2D::Awake() {
    world().physics().Add(this);
}
void Rigidbody2D::OnDestroy() {
    world().physics().Remove(this);
}
// Step skips disabled bodies, so the object may have moved meanwhile; the body is placed at the
// current pose before it is enabled. Without a body yet, Add sets the same state.
void Rigidbody2D::OnEnable() {
    if (_body) {
        auto* b = BodyOf(this, _body);
        const Vector3 p = gameObject()->position();
        b->SetTransform(b2Vec2(p.x, p.y), gameObject()->rotation() * Mathf::Deg2Rad);
        b->SetEnabled(true);
        _lastWritten = p;
        _lastRotation = gameObject()->rotation();
    }
}
void Rigidbody2D::OnDisable() {
    if (_body) BodyOf(this, _body)->SetEnabled(false);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    _type = type;
    if (!_body) return;
    auto* b = BodyOf(this, _body);
    b->SetType(type == RigidbodyType2D::Dynamic ? b2_dynamicBody : b2_kinematicBody);
    if (type == RigidbodyType2D::Kinematic) {
        // A kinematic body in Box2D keeps moving at its velocity, so both velocities must be
        // cleared for it to stop.
        b->SetLinearVelocity(b2Vec2_zero);
        b->SetAngularVelocity(0);
    } else {
        // SetType recomputes the mass from fixtures, and there are none, so mass and inertia are
        // set again, as in Add.
        b2MassData data;
        data.mass = mass > 0 ? mass : 1.f;
        data.center.SetZero();
        data.I = 0.5f * data.mass * 0.25f * 0.25f;
        b->SetMassData(&data);
    }
}

Vector2 Rigidbody2D::velocity() const {
    if (!_body) return {};
    b2Vec2 v = BodyOf(this, _body)->GetLinearVelocity();
    return {v.x, v.y};
}
void Rigidbody2D::SetVelocity(Vector2 v) {
    if (_body) BodyOf(this, _body)->SetLinearVelocity(b2Vec2(v.x, v.y));
}
// Angular velocity is in degrees per second for callers and in radians inside Box2D.
float Rigidbody2D::angularVelocity() const {
    return _body ? BodyOf(this, _body)->GetAngularVelocity() * Mathf::Rad2Deg : 0.f;
}
void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (_body) BodyOf(this, _body)->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

// Force mode is also applied as an impulse, so the change in velocity does not depend on the dt
// given to Step. A force of 50 on mass 2 is an impulse of 1 and adds 0.5 to the velocity. The
// final true wakes a sleeping body.
void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (!_body || _type != RigidbodyType2D::Dynamic) return;
    const float scale = mode == ForceMode2D::Force ? kForceStep : 1.f;
    BodyOf(this, _body)->ApplyLinearImpulseToCenter(b2Vec2(force.x * scale, force.y * scale), true);
}

// The impulse is divided by the inertia: torque 1 in Force mode on mass 1 adds 0.02 / 0.03125 =
// 0.64 radians per second.
void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!_body || _type != RigidbodyType2D::Dynamic) return;
    const float scale = mode == ForceMode2D::Force ? kForceStep : 1.f;
    BodyOf(this, _body)->ApplyAngularImpulse(torque * scale, true);
}

// ---- Colliders ----------------------------------------------------------------------------

void Collider2D::Awake() {
    world().physics().Add(this);
}
void Collider2D::OnDestroy() {
    world().physics().Remove(this);
}

Vector2 Collider2D::WorldCentre() const {
    return gameObject()->TransformPoint(Vector3(offset)).xy();
}

// The larger axis wins, so the shape stays a circle under uneven scale; fabs allows for mirrored
// objects. Radius 0.5 at scale (2, -3) gives 1.5.
float CircleCollider2D::WorldRadius() const {
    const Vector3 s = gameObject()->lossyScale();
    return radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

bool CircleCollider2D::OverlapPoint(Vector2 p) const {
    const float r = WorldRadius();
    return (p - WorldCentre()).SqrMagnitude() <= r * r;
}

bool CircleCollider2D::OverlapCircle(Vector2 c, float r) const {
    const float sum = WorldRadius() + r;
    return (c - WorldCentre()).SqrMagnitude() <= sum * sum;
}

// Testing in local space lets the unscaled size serve for a rotated or scaled box. Points on the
// edge count as inside.
bool BoxCollider2D::OverlapPoint(Vector2 p) const {
    const Vector3 local = gameObject()->InverseTransformPoint(p) - Vector3(offset);
    return std::fabs(local.x) <= size.x / 2 && std::fabs(local.y) <= size.y / 2;
}

bool BoxCollider2D::OverlapCircle(Vector2 c, float r) const {
    // In the box's own space (uniform scale assumed for the radius).
    const Vector3 s = gameObject()->lossyScale();
    // The floor keeps the division below from dividing by zero when the scale is zero.
    const float scale = std::max(1e-6f, std::max(std::fabs(s.x), std::fabs(s.y)));
    const Vector3 local = gameObject()->InverseTransformPoint(c) - Vector3(offset);
    // dx and dy are the distances from the centre to the box along each axis, zero within its
    // extent. For a unit box and a local centre of (0.8, 0.9) they are 0.3 and 0.4, so the squared
    // distance is 0.25; a world radius of 1.2 at scale 2 becomes 0.6, and 0.25 <= 0.36 is a hit.
    const float dx = std::max(0.f, std::fabs(local.x) - size.x / 2);
    const float dy = std::max(0.f, std::fabs(local.y) - size.y / 2);
    const float lr = r / scale;
    return dx * dx + dy * dy <= lr * lr;
}

// ---- Queries ------------------------------------------------------------------------------

namespace {
// Needs a current world.
Physics& CurrentPhysics() {
    return World::Current()->physics();
}
// Disabled and inactive colliders stay in the list until OnDestroy, so the queries filter them out
// here.
bool Usable(const Collider2D* c) {
    return c->enabled && c->gameObject()->activeInHierarchy() && !c->gameObject()->destroyed();
}
}  // namespace

Vector2 Physics2D::gravity() {
    return CurrentPhysics().gravity();
}
void Physics2D::SetGravity(Vector2 g) {
    CurrentPhysics().SetGravity(g);
}

// Hits come oldest first, so the last one is what OverlapPoint would return.
std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point) {
    std::vector<Collider2D*> hits;
    for (auto* c : CurrentPhysics().colliders())
        if (Usable(c) && c->OverlapPoint(point)) hits.push_back(c);
    return hits;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point) {
    auto& list = CurrentPhysics().colliders();
    // Walking backwards finds the newest collider first and stops there.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (Usable(*it) && (*it)->OverlapPoint(point)) return *it;
    return nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 centre, float radius) {
    std::vector<Collider2D*> hits;
    for (auto* c : CurrentPhysics().colliders())
        if (Usable(c) && c->OverlapCircle(centre, radius)) hits.push_back(c);
    return hits;
}

Collider2D* Physics2D::OverlapCircle(Vector2 centre, float radius) {
    auto& list = CurrentPhysics().colliders();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (Usable(*it) && (*it)->OverlapCircle(centre, radius)) return *it;
    return nullptr;
}

}  // namespace engine
