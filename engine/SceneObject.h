// Scene objects and their components: the nodes every scene is made of. An object has a name, a
// tag, an active flag, a transform in its parent's space, children, owned components and the
// timed sequences it started.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Math.h"
#include "engine/Sequence.h"

namespace engine {

class World;
class SceneObject;

// The base of every scene script.
class Component {
  public:
    virtual ~Component() = default;

    // Called once, right after the component is added. May set up fields and add components.
    virtual void Awake() {}
    // Called once before the first Update that the component gets, at the start of that tick.
    virtual void Start() {}
    // Called every tick while the component is enabled and its object is active in the hierarchy.
    virtual void Update() {}
    // Called when the object becomes active in the hierarchy (also after Awake when it is).
    virtual void OnEnable() {}
    // Called when the object stops being active in the hierarchy, and before OnDestroy.
    virtual void OnDisable() {}
    // Called when the object is destroyed, at the end of the tick of its Destroy.
    virtual void OnDestroy() {}

    SceneObject* gameObject() const { return _object; }
    SceneObject* owner() const { return _object; }
    World& world() const;

    bool enabled = true;

    // Sequences a component starts belong to its object.
    uint64_t StartSequence(Sequence sequence);
    void StopAllSequences();

  private:
    friend class SceneObject;
    friend class World;
    SceneObject* _object = nullptr;
    uint64_t _creationOrder = 0;
    bool _started = false;
    // Its object's activeInHierarchy, kept here too: the draw list and the animators skip hidden
    // objects (closed popups, far parts of the map) without reading each object.
    bool _objectActive = true;
};

// Whether a component type has a Start or an Update of its own. Only those take part in the
// tick's walk over components: most components (renderers, colliders, animators, bubbles) have
// nothing to do there, and visiting every one of them each tick was most of a tick's cost.
template <typename T>
inline constexpr bool kTicks = !std::is_same_v<decltype(&T::Start), void (Component::*)()> ||
                               !std::is_same_v<decltype(&T::Update), void (Component::*)()>;

struct ObjectId {
    uint32_t slot = 0;
    uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
};

class SceneObject {
  public:
    SceneObject(World& world, ObjectId id, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    // Identity.
    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return _tag == tag; }
    ObjectId id() const { return _id; }
    World& world() const { return *_world; }
    uint64_t creationOrder() const { return _creationOrder; }

    // Activity: an object is active in the hierarchy when it and every ancestor are active.
    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    bool destroyed() const { return _pendingDestroy; }

    // Transform. Local values are in the parent's space; rotation is about z, in degrees.
    Vector3 localPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 p);
    float localRotation() const { return _localRotation; }
    void SetLocalRotation(float degrees);
    Vector3 localScale() const { return _localScale; }
    void SetLocalScale(Vector3 s);
    // Inline: contact tests and the aiming trajectory read the positions of every bubble, many
    // times a tick.
    Vector3 position() const {
        if (_worldDirty) ComputeWorld();
        return {_m[4], _m[5], _worldZ};
    }
    void SetPosition(Vector3 worldPosition);
    float rotation() const;
    void SetRotation(float worldDegrees);
    Vector3 lossyScale() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    void Translate(Vector3 delta) { SetLocalPosition(_localPosition + delta); }

    // Hierarchy. With keepWorld the object keeps its world position, rotation and scale.
    SceneObject* parent() const { return _parent; }
    void SetParent(SceneObject* parent, bool keepWorld = true);
    const std::vector<SceneObject*>& children() const { return _children; }
    int childCount() const { return static_cast<int>(_children.size()); }
    SceneObject* GetChild(int index) const { return _children.at(static_cast<size_t>(index)); }
    // A descendant by name or by a path of names ("Body/Head").
    SceneObject* Find(const std::string& path) const;
    int siblingIndex() const;
    void SetAsLastSibling();

    // Components.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned), kTicks<T>);
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : _children) {
            if (!includeInactive && !child->activeSelf()) continue;
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto* child : _children)
            if (includeInactive || child->activeSelf())
                child->GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    // Sequences owned by this object. Starting runs the sequence at once up to its first wait.
    // Returns an id for StopSequence; 0 when the object is inactive and nothing started.
    uint64_t StartSequence(Sequence sequence);
    void StopSequence(uint64_t id);
    void StopAllSequences();
    // Calls `fn` after `seconds` (a delayed call of an operation), owned like a sequence.
    uint64_t Invoke(std::function<void()> fn, float seconds);

    // Increments when the transform of this object or an ancestor changes (for cached world data).
    uint64_t transformVersion() const;

  private:
    friend class World;
    void Attach(std::unique_ptr<Component> component, bool ticks);
    void UpdateActiveInHierarchy(bool parentActive);
    void MarkTransformChanged();
    void ComputeWorld() const;

    World* _world;
    ObjectId _id;
    std::string _name;
    std::string _tag = "Untagged";
    uint64_t _creationOrder = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _pendingDestroy = false;
    bool _persistent = false;

    Vector3 _localPosition;
    float _localRotation = 0;
    Vector3 _localScale{1, 1, 1};
    SceneObject* _parent = nullptr;
    std::vector<SceneObject*> _children;
    std::vector<std::unique_ptr<Component>> _components;

    // World transform cache: a 2D affine matrix plus z, recomputed when stale.
    mutable bool _worldDirty = true;
    mutable float _m[6] = {1, 0, 0, 1, 0, 0};  // x' = m0*x + m2*y + m4, y' = m1*x + m3*y + m5
    mutable float _worldZ = 0;
    mutable float _worldRotation = 0;
    mutable uint64_t _transformVersion = 0;

  public:
    // The world matrix (for renderers): x' = m[0]x + m[2]y + m[4], y' = m[1]x + m[3]y + m[5].
    const float* worldMatrix() const;
};

// A reference that may outlive its target: reads as null once the target has been destroyed.
template <typename T = SceneObject>
class ObjectRef {
  public:
    ObjectRef() = default;
    ObjectRef(T* target);  // NOLINT: references are made from plain pointers everywhere
    T* Get() const;
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const ObjectRef& o) const {
        return _world == o._world && _id == o._id && _component == o._component;
    }

  private:
    World* _world = nullptr;
    ObjectId _id;
    T* _component = nullptr;
};

}  // namespace engine
