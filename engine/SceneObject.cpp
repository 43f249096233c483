/*
 * Transforms here are lazy: a setter stores the local value and marks the subtree stale, and the
 * next read of a world value recomputes it, parents first. A clean object therefore has clean
 * ancestors, which lets marking stop at an object that is already stale. Activity works the other
 * way: a change is pushed down the tree at once, firing OnEnable or OnDisable on the way.
 * Component registration and running sequences are handed to the World.
 */
#include "engine/SceneObject.h"

#include <algorithm>
#include <cstring>

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

// Needs the _object that Attach sets, so a component's constructor cannot call this or the two
// sequence methods below.
World& Component::world() const {
    return _object->world();
}
uint64_t Component::StartSequence(Sequence sequence) {
    return _object->StartSequence(std::move(sequence));
}
void Component::StopAllSequences() {
    _object->StopAllSequences();
}

SceneObject::SceneObject(World& world, ObjectId id, std::string name)
    : _world(&world), _id(id), _name(std::move(name)) {}

// Frees the components with the object; children are plain pointers and are not deleted here.
SceneObject::~SceneObject() = default;

void SceneObject::Attach(std::unique_ptr<Component> component, bool ticks) {
    Component* raw = component.get();
    raw->_object = this;
    raw->_objectActive = _activeInHierarchy;
    _components.push_back(std::move(component));
    _world->RegisterComponent(raw, ticks);
    raw->Awake();
    // Tested after Awake, which may itself have cleared `enabled` or deactivated the object.
    if (_activeInHierarchy && raw->enabled && !_pendingDestroy) raw->OnEnable();
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    UpdateActiveInHierarchy(_parent ? _parent->_activeInHierarchy : true);
}

void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && _activeSelf;
    if (now != _activeInHierarchy) {
        _activeInHierarchy = now;
        // Every component gets the new flag before the first callback runs, so code called from
        // OnEnable or OnDisable sees the whole object in its new state.
        for (auto& c : _components) c->_objectActive = now;
        if (!now) _world->OnDeactivated(this);
        for (auto& c : _components) {
            if (!c->enabled) continue;
            if (now)
                c->OnEnable();
            else
                c->OnDisable();
        }
    }
    // Runs even when this object's state did not change; each child compares for itself, so an
    // unchanged one fires no callbacks. A child whose own flag is off stays inactive under an
    // active parent.
    for (auto* child : _children) child->UpdateActiveInHierarchy(_activeInHierarchy);
}

void SceneObject::MarkTransformChanged() {
    if (_worldDirty) return;  // already stale, and so is every descendant
    _worldDirty = true;
    for (auto* child : _children) child->MarkTransformChanged();
}

namespace {
// The same bits: a value written again (a clip holding a key, a tween at its end) leaves the
// cached world transform of the object and its subtree as it is. Bits, not ==, so that a write
// of -0 over 0 still lands.
template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void SceneObject::SetLocalPosition(Vector3 p) {
    if (SameBits(p, _localPosition)) return;
    _localPosition = p;
    _worldDirty = false;  // force the walk: children may be clean
    MarkTransformChanged();
}
void SceneObject::SetLocalRotation(float degrees) {
    if (SameBits(degrees, _localRotation)) return;
    _localRotation = degrees;
    _worldDirty = false;
    MarkTransformChanged();
}
void SceneObject::SetLocalScale(Vector3 s) {
    if (SameBits(s, _localScale)) return;
    _localScale = s;
    _worldDirty = false;
    MarkTransformChanged();
}

// Multiplies the parent's world matrix by the local one. For a parent at (10, 0) turned 90
// degrees, p is {0, 1, -1, 0, 10, 0}, so a child at local (2, 0) lands at x = 0*2 - 1*0 + 10 = 10,
// y = 1*2 + 0*0 + 0 = 2.
void SceneObject::ComputeWorld() const {
    if (!_worldDirty) return;
    const float r = _localRotation * Mathf::Deg2Rad;
    const float c = std::cos(r), s = std::sin(r);
    // Local matrix: translate * rotate * scale.
    const float l[6] = {c * _localScale.x, s * _localScale.x, -s * _localScale.y,
                        c * _localScale.y, _localPosition.x,  _localPosition.y};
    if (_parent) {
        // This call also refreshes the parent's _worldZ and _worldRotation, which are read
        // directly below.
        const float* p = _parent->worldMatrix();
        _m[0] = p[0] * l[0] + p[2] * l[1];
        _m[1] = p[1] * l[0] + p[3] * l[1];
        _m[2] = p[0] * l[2] + p[2] * l[3];
        _m[3] = p[1] * l[2] + p[3] * l[3];
        _m[4] = p[0] * l[4] + p[2] * l[5] + p[4];
        _m[5] = p[1] * l[4] + p[3] * l[5] + p[5];
        _worldZ = _parent->_worldZ + _localPosition.z;
        _worldRotation = _parent->_worldRotation + _localRotation;
    } else {
        std::copy(l, l + 6, _m);
        _worldZ = _localPosition.z;
        _worldRotation = _localRotation;
    }
    _worldDirty = false;
    // Counts recomputations, so several writes between two reads raise it by one.
    ++_transformVersion;
}

const float* SceneObject::worldMatrix() const {
    ComputeWorld();
    return _m;
}

uint64_t SceneObject::transformVersion() const {
    ComputeWorld();
    return _transformVersion;
}

float SceneObject::rotation() const {
    ComputeWorld();
    return _worldRotation;
}

Vector3 SceneObject::lossyScale() const {
    ComputeWorld();
    // The lengths of the matrix columns, so x and y are never negative, even for a mirrored
    // object.
    return {std::sqrt(_m[0] * _m[0] + _m[1] * _m[1]), std::sqrt(_m[2] * _m[2] + _m[3] * _m[3]),
            _parent ? _parent->lossyScale().z * _localScale.z : _localScale.z};
}

Vector3 SceneObject::TransformPoint(Vector3 p) const {
    ComputeWorld();
    return {_m[0] * p.x + _m[2] * p.y + _m[4], _m[1] * p.x + _m[3] * p.y + _m[5], _worldZ + p.z};
}

Vector3 SceneObject::InverseTransformPoint(Vector3 w) const {
    ComputeWorld();
    const float det = _m[0] * _m[3] - _m[2] * _m[1];
    // A parent scaled to zero on an axis has no inverse; the result is then the zero vector
    // instead of a division by zero.
    if (std::fabs(det) < 1e-12f) return {};
    const float dx = w.x - _m[4], dy = w.y - _m[5];
    return {(_m[3] * dx - _m[2] * dy) / det, (-_m[1] * dx + _m[0] * dy) / det, w.z - _worldZ};
}

void SceneObject::SetPosition(Vector3 w) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(w) : w);
}

void SceneObject::SetRotation(float worldDegrees) {
    SetLocalRotation(_parent ? worldDegrees - _parent->rotation() : worldDegrees);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    if (parent == _parent) return;
    // The walk starts at `parent` itself, so an object is also refused as its own parent.
    for (auto* p = parent; p; p = p->_parent)
        if (p == this) {
            Log::Error("SetParent: \"" + _name + "\" cannot become a child of its own descendant");
            return;
        }
    // Read before the links change, because these values are computed through the old parent.
    const Vector3 worldPos = position();
    const float worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    _parent = parent;
    if (parent) parent->_children.push_back(this);
    if (keepWorld) {
        // World scale 2 under a parent of scale 4 gives local 0.5. The fields are written
        // directly, since the subtree is marked once below.
        const Vector3 parentScale = parent ? parent->lossyScale() : Vector3::One();
        _localScale = {parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                       parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                       _localScale.z};
        _localRotation = parent ? worldRot - parent->rotation() : worldRot;
        _localPosition = parent ? parent->InverseTransformPoint(worldPos) : worldPos;
    }
    _worldDirty = false;
    MarkTransformChanged();
    UpdateActiveInHierarchy(parent ? parent->_activeInHierarchy : true);
}

// In a path the first name must be a direct child, and if the rest is not found there, the next
// child of the same name is tried. A plain name is looked for among the direct children first,
// then depth first below each, so in "Body/Head" Head may lie at any depth under Body.
SceneObject* SceneObject::Find(const std::string& path) const {
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (auto* child : _children) {
        if (child->_pendingDestroy) continue;
        if (child->_name == head) {
            if (slash == std::string::npos) return child;
            if (auto* found = child->Find(path.substr(slash + 1))) return found;
        }
    }
    if (slash == std::string::npos)
        for (auto* child : _children)
            if (auto* found = child->Find(path)) return found;
    return nullptr;
}

int SceneObject::siblingIndex() const {
    if (!_parent) return 0;
    auto& s = _parent->_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void SceneObject::SetAsLastSibling() {
    if (!_parent) return;
    auto& s = _parent->_children;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    s.push_back(this);
}

uint64_t SceneObject::StartSequence(Sequence sequence) {
    return _world->StartSequence(this, std::move(sequence));
}

void SceneObject::StopSequence(uint64_t id) {
    _world->StopSequence(id);
}
void SceneObject::StopAllSequences() {
    _world->StopSequencesOf(this);
}

namespace {
// Takes `fn` by value so that the coroutine frame owns it through the wait. Even 0 seconds waits
// one tick, so `fn` never runs inside Invoke.
Sequence DelayedCall(std::function<void()> fn, float seconds) {
    co_await Wait(seconds);
    fn();
}
}  // namespace

uint64_t SceneObject::Invoke(std::function<void()> fn, float seconds) {
    return StartSequence(DelayedCall(std::move(fn), seconds));
}

}  // namespace engine
