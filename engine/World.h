// The running game: every scene object, the scene manager, the timed sequences and the fixed
// tick that drives them. One World exists per run (tests make their own).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Render.h"
#include "engine/SceneObject.h"
#include "engine/Sequence.h"

namespace engine {

class Physics;
class Component;
class Renderer;
class Button;
class Camera;
class Animator;
class FocusScope;
class FocusRing;
struct DrawList;

// A background scene load: poll `isDone` and `progress`.
struct AsyncOperation {
    std::string sceneName;
    float progress = 0;
    bool isDone = false;
    int ticksLeft = 0;
};

struct SceneInfo {
    std::string name;
    int buildIndex = -1;
    std::function<void(World&)> build;  // creates the scene's objects
};

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of this run; set by the constructor of the newest World, cleared by its end.
    static World* Current();

    // Objects.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // Marks the object and its subtree for removal at the end of the tick.
    void Destroy(SceneObject* object);
    // Keeps the object (a root object) alive across scene loads.
    void DontDestroyOnLoad(SceneObject* object);
    SceneObject* Resolve(ObjectId id) const;
    // The first active object with that name, searching every root and its subtree.
    SceneObject* Find(const std::string& name) const;
    SceneObject* FindWithTag(const std::string& tag) const;
    std::vector<SceneObject*> RootObjects() const;
    size_t objectCount() const { return _liveObjects; }
    template <typename T>
    T* FindObjectOfType() const {
        for (auto& o : _slots)
            if (o && o->activeInHierarchy() && !o->destroyed())
                if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    // Scenes, registered by name in build order (index 0 is the start scene).
    void RegisterScene(std::string name, std::function<void(World&)> build);
    bool HasScene(const std::string& name) const;
    // Replaces the current scene at the end of this tick. Unknown names are logged and ignored.
    void LoadScene(const std::string& name);
    void LoadScene(int buildIndex);
    // Loads over a few ticks while the current scene keeps running; poll the operation.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    const std::string& activeSceneName() const { return _activeScene; }
    int activeSceneIndex() const;
    const std::vector<SceneInfo>& scenes() const { return _sceneList; }

    // One fixed tick. The order is fixed and each step has its reason:
    //  1. the tick count advances (waits and Time::time() of this tick read the new count);
    //  2. input for this tick is latched from what the platform polled since the last tick (so
    //     every script sees the same pointer state all tick long); a release that came with its
    //     own press is held back to the next tick, so a quick tap shows both edges;
    //  3. buttons take the press: the topmost one under the pointer is pressed, a release over it
    //     calls its onClick, and pointerOverUI is set while it holds the pointer (a click acts
    //     before any Update, and play input in Update can ignore a press that a button took);
    //     then the newest focus scope takes the keys (engine/Focus.h): they move its ring and
    //     press its buttons the same way, and keysOverUI tells play to leave them;
    //  4. Start of components new since the last tick, then Update of every enabled component of
    //     an active object, in creation order (scripts decide what happens this tick); components
    //     made during these calls start and update from the next tick on (a component with
    //     neither hook is never visited: see kTicks);
    //  5. due sequences resume, in the order they were started (flow and animation that reacts
    //     to this tick's decisions);
    //  6. animators advance their clips (so a clip started in steps 3-5 shows this tick);
    //  7. the physics step (bodies move after everything that pushed them);
    //  8. end-of-frame waits resume (they see the settled state of the tick);
    //  9. background scene loads count down; one that finishes queues its scene as the load of
    //     this tick (so it swaps at the same point of the tick as LoadScene does);
    // 10. structural changes queued during the tick apply last: destroys (OnDisable and
    //     OnDestroy, children first), then a scene load, which destroys the scene's objects that
    //     are not kept and builds the new scene (its components Start next tick, before Update);
    // 11. ended sequences are dropped from the list (only now, so the loops above never see it
    //     shrink under them and start order stays as it was);
    // 12. after the tick the runner hands the tick's audio commands to the device, then draws
    //     (BuildDrawList), which never changes state, and presents only when the list changed.
    void Tick(const InputFrame& input);
    // Ticks run so far; the first tick is 1. Time::frameCount() reads the current world's.
    int64_t tickCount() const { return _tickCount; }

    // Collects what is visible, in draw order, into `out` (cleared first).
    void BuildDrawList(DrawList& out) const;

    Physics& physics() { return *_physics; }
    InputState& input() { return _input; }
    const InputState& input() const { return _input; }

    // Sequences (used through SceneObject::StartSequence).
    uint64_t StartSequence(SceneObject* owner, Sequence sequence);
    void StopSequence(uint64_t id);
    void StopSequencesOf(const SceneObject* owner);
    size_t runningSequences() const;

    // Components register here; those with a Start or an Update (`ticks`) are started and
    // updated in creation order.
    void RegisterComponent(Component* component, bool ticks);
    // Kinds the world treats specially register themselves too.
    template <typename T>
    void Register(T* item);
    template <typename T>
    void Unregister(T* item);
    const std::vector<Camera*>& cameras() const { return _cameras; }
    // Renderers made earlier draw first among equals.
    uint64_t NextDrawOrder() { return _nextDrawOrder++; }
    // Focus scopes enabled later take the keys from earlier ones.
    uint64_t NextFocusOrder() { return _nextFocusOrder++; }
    // The scope that takes the keys now, and the button its ring is on (null while the ring is
    // away: no key was pressed since the pointer was last used).
    FocusScope* CurrentFocusScope() const;
    Button* FocusedButton() const;

  private:
    friend class SceneObject;
    struct Running {
        uint64_t id;
        SceneObject* owner;
        Sequence::Handle root;
        int executing = 0;     // > 0 while its code runs (it may stop itself)
        bool stopped = false;  // ended; its frame goes when it is no longer running
    };

    void ResumeDueSequences();
    void ResumeEndOfFrame();
    void Resume(Running& r);
    void EndSequence(Running& r);
    void ApplyDestroys();
    void ApplySceneLoad();
    void DestroyNow(SceneObject* object);
    void CompactSequences();
    void UpdateAsyncLoads();
    void OnDeactivated(SceneObject* object);

    std::vector<std::unique_ptr<SceneObject>> _slots;
    std::vector<uint32_t> _generations;
    std::vector<uint32_t> _freeSlots;
    std::vector<SceneObject*> _pendingDestroy;
    size_t _liveObjects = 0;
    uint64_t _nextCreation = 1;
    uint64_t _nextDrawOrder = 1;
    int64_t _tickCount = 0;

    std::vector<Component*> _components;  // those with a Start or an Update, in creation order
    bool _componentsDirty = false;

    std::vector<std::unique_ptr<Running>> _sequences;  // start order
    uint64_t _nextSequenceId = 1;
    bool _sequencesDirty = false;

    std::vector<SceneInfo> _sceneList;
    std::string _activeScene;
    std::string _pendingScene;
    std::vector<std::shared_ptr<AsyncOperation>> _asyncLoads;

    void UpdateButtons();
    void UpdateFocus();
    FocusRing* Ring();
    void AdvanceAnimators();

    std::vector<Renderer*> _renderers;
    std::vector<Button*> _buttons;
    std::vector<Camera*> _cameras;
    std::vector<Animator*> _animators;
    std::vector<FocusScope*> _focusScopes;
    uint64_t _nextFocusOrder = 1;
    bool _keyFocus = false;  // the last input was a key: the ring is shown
    ObjectRef<FocusRing> _focusRing;
    ObjectRef<Button> _keyPressed;  // pressed by a key, clicked when the key comes up
    template <typename T>
    std::vector<T*>& RegistryOf();

    // Scratch of BuildDrawList, kept so that a build at rest allocates nothing.
    struct DrawKey {
        RenderLayer layer;
        int sortingOrder;
        float z;
        uint64_t order;
        const Renderer* renderer;
    };
    mutable std::vector<DrawKey> _drawKeys;

    std::unique_ptr<Physics> _physics;
    InputState _input;
    World* _previousCurrent = nullptr;
};

template <>
inline std::vector<Renderer*>& World::RegistryOf<Renderer>() {
    return _renderers;
}
template <>
inline std::vector<Button*>& World::RegistryOf<Button>() {
    return _buttons;
}
template <>
inline std::vector<Camera*>& World::RegistryOf<Camera>() {
    return _cameras;
}
template <>
inline std::vector<Animator*>& World::RegistryOf<Animator>() {
    return _animators;
}
template <>
inline std::vector<FocusScope*>& World::RegistryOf<FocusScope>() {
    return _focusScopes;
}

template <typename T>
void World::Register(T* item) {
    RegistryOf<T>().push_back(item);
}
template <typename T>
void World::Unregister(T* item) {
    auto& list = RegistryOf<T>();
    for (auto& p : list)
        if (p == item) p = nullptr;
    std::erase(list, nullptr);
}

template <typename T>
ObjectRef<T>::ObjectRef(T* target) {
    if (!target) return;
    SceneObject* object;
    if constexpr (std::is_base_of_v<SceneObject, T>)
        object = target;
    else
        object = target->gameObject();
    _world = &object->world();
    _id = object->id();
    _component = target;
}

template <typename T>
T* ObjectRef<T>::Get() const {
    if (!_world || !_world->Resolve(_id)) return nullptr;
    return _component;
}

}  // namespace engine
