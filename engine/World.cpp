/*
 * Runs the simulation tick by tick over objects, components, coroutines and scenes. Destroy and
 * LoadScene only mark and queue; ApplyDestroys and ApplySceneLoad act at the end of the tick, so
 * object pointers met earlier in it stay valid. Objects live in reusable slots and are identified
 * by slot plus generation. One counter stamps objects and components alike, and that stamp, not
 * the slot, gives their age.
 */
#include "engine/World.h"

#include <algorithm>
#include <unordered_set>

#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/Services.h"
#include "engine/Time.h"

namespace engine {
namespace {
World* g_current = nullptr;
constexpr int kAsyncLoadTicks = 3;
}  // namespace

// Worlds stack through _previousCurrent: the newest is current and hands back to the one before
// it, so they have to end newest first.
World::World() : _physics(std::make_unique<Physics>()), _previousCurrent(g_current) {
    g_current = this;
}

World::~World() {
    // Sequences first: their frames may hold references to objects.
    for (auto& r : _sequences)
        if (r->root) r->root.destroy();
    _sequences.clear();
    // The run ends like a scene unload: every object gets its OnDisable and OnDestroy, so scene
    // scripts can let go of their static instances.
    _pendingScene.clear();
    for (auto* root : RootObjects()) Destroy(root);
    ApplyDestroys();
    _renderers.clear();
    _buttons.clear();
    _cameras.clear();
    _animators.clear();
    _focusScopes.clear();
    _components.clear();
    _slots.clear();
    if (g_current == this) g_current = _previousCurrent;
    // The game's static instances outlive scenes but not the run: the last world to end puts
    // them back, so the next world starts as the first one did.
    if (!g_current) StaticState::ResetAll();
}

World* World::Current() {
    return g_current;
}

// ---- Objects ------------------------------------------------------------------------------

SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
    // A freed slot is taken again before the list grows. Generations start at 1 and rise with each
    // removal: once the object in slot 4 goes, ObjectId{4, 1} no longer resolves, even when a new
    // object lives there as {4, 2}.
    uint32_t slot;
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(_slots.size());
        _slots.emplace_back();
        _generations.push_back(1);
    }
    _slots[slot] =
        std::make_unique<SceneObject>(*this, ObjectId{slot, _generations[slot]}, std::move(name));
    SceneObject* object = _slots[slot].get();
    object->_creationOrder = _nextCreation++;
    ++_liveObjects;
    if (parent) object->SetParent(parent, false);
    return object;
}

// Marks everything below `object` but queues just the top, since ApplyDestroys walks down again.
// The memory stays until then. Null or an already marked object is ignored.
void World::Destroy(SceneObject* object) {
    if (!object || object->_pendingDestroy) return;
    // The whole subtree goes; its sequences end now, as they would on deactivation.
    std::vector<SceneObject*> stack{object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->_pendingDestroy = true;
        StopSequencesOf(o);
        for (auto* child : o->_children) stack.push_back(child);
    }
    _pendingDestroy.push_back(object);
}

void World::DontDestroyOnLoad(SceneObject* object) {
    if (!object) return;
    if (object->_parent) {
        Log::Warning("DontDestroyOnLoad: \"" + object->name() +
                     "\" is not a root object; its root is kept");
        while (object->_parent) object = object->_parent;
    }
    // ApplySceneLoad tests this flag on roots only, and a kept root keeps its whole subtree.
    object->_persistent = true;
}

// An object marked by Destroy still resolves until ApplyDestroys raises its slot's generation.
SceneObject* World::Resolve(ObjectId id) const {
    if (id.slot >= _slots.size() || _generations[id.slot] != id.generation) return nullptr;
    return _slots[id.slot].get();
}

// Slots are reused, so their order says nothing about age; the lowest creation order wins instead.
// Of two matches, one made 7th in slot 0 and one made 3rd in slot 5, the latter is returned.
SceneObject* World::Find(const std::string& name) const {
    SceneObject* best = nullptr;
    for (auto& o : _slots)
        if (o && !o->_pendingDestroy && o->_activeInHierarchy && o->_name == name)
            if (!best || o->_creationOrder < best->_creationOrder) best = o.get();
    return best;
}

SceneObject* World::FindWithTag(const std::string& tag) const {
    SceneObject* best = nullptr;
    for (auto& o : _slots)
        if (o && !o->_pendingDestroy && o->_activeInHierarchy && o->_tag == tag)
            if (!best || o->_creationOrder < best->_creationOrder) best = o.get();
    return best;
}

std::vector<SceneObject*> World::RootObjects() const {
    std::vector<SceneObject*> roots;
    for (auto& o : _slots)
        if (o && !o->_parent && !o->_pendingDestroy) roots.push_back(o.get());
    std::sort(roots.begin(), roots.end(),
              [](auto* a, auto* b) { return a->_creationOrder < b->_creationOrder; });
    return roots;
}

void World::RegisterComponent(Component* component, bool ticks) {
    component->_creationOrder = _nextCreation++;
    if (ticks) _components.push_back(component);
}

void World::OnDeactivated(SceneObject* object) {
    StopSequencesOf(object);
}

void World::ApplyDestroys() {
    if (_pendingDestroy.empty()) return;
    std::vector<SceneObject*> doomed;
    std::unordered_set<SceneObject*> seen;
    // OnDisable and OnDestroy may call Destroy again, so the queue is moved out before the walk
    // and the loop goes on until no new entries appear.
    while (!_pendingDestroy.empty()) {
        auto batch = std::move(_pendingDestroy);
        _pendingDestroy.clear();
        for (auto* root : batch) {
            // Children before parents, so OnDestroy of a child still sees its parent.
            std::vector<SceneObject*> order{root};
            // Breadth first, then read backwards: A with children B and C, and D under B, lists A
            // B C D and is torn down D C B A.
            for (size_t i = 0; i < order.size(); ++i)
                for (auto* child : order[i]->_children) order.push_back(child);
            for (auto it = order.rbegin(); it != order.rend(); ++it) {
                SceneObject* o = *it;
                // An object destroyed on its own and again with its parent goes once.
                if (!seen.insert(o).second) continue;
                for (auto& c : o->_components) {
                    if (o->_activeInHierarchy && c->enabled) c->OnDisable();
                    c->OnDestroy();
                }
                doomed.push_back(o);
            }
        }
    }
    // Has to come before the objects are freed, because the test reads each component's object.
    std::erase_if(_components, [](Component* c) { return c->_object->_pendingDestroy; });
    for (auto* o : doomed) {
        if (o->_parent && !o->_parent->_pendingDestroy) {
            auto& siblings = o->_parent->_children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), o), siblings.end());
        }
    }
    // Freeing comes last, after the callbacks and parent lookups are done. The slot number is
    // copied first because `o` is gone after the reset.
    for (auto* o : doomed) {
        const uint32_t slot = o->_id.slot;
        ++_generations[slot];
        _freeSlots.push_back(slot);
        --_liveObjects;
        _slots[slot].reset();
    }
}

// ---- Scenes -------------------------------------------------------------------------------

void World::RegisterScene(std::string name, std::function<void(World&)> build) {
    // A name registered again gets the new builder and keeps its index.
    for (auto& s : _sceneList)
        if (s.name == name) {
            s.build = std::move(build);
            return;
        }
    const int index = static_cast<int>(_sceneList.size());
    _sceneList.push_back({std::move(name), index, std::move(build)});
}

bool World::HasScene(const std::string& name) const {
    return std::any_of(_sceneList.begin(), _sceneList.end(),
                       [&](auto& s) { return s.name == name; });
}

namespace {
std::string SceneNames(const std::vector<SceneInfo>& list) {
    std::string names;
    for (auto& s : list) names += (names.empty() ? "\"" : ", \"") + s.name + "\"";
    return names.empty() ? "none registered" : names;
}
}  // namespace

void World::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene \"" + name +
                   "\" cannot be loaded: it is not registered (expected one of " +
                   SceneNames(_sceneList) + ")");
        return;
    }
    // The request waits for ApplySceneLoad; a later one in the same tick replaces it.
    _pendingScene = name;
}

void World::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(_sceneList.size())) {
        Log::Error("Scene index " + std::to_string(buildIndex) +
                   " cannot be loaded (expected 0 to " +
                   std::to_string(static_cast<int>(_sceneList.size()) - 1) + ")");
        return;
    }
    _pendingScene = _sceneList[static_cast<size_t>(buildIndex)].name;
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    if (!HasScene(name)) {
        LoadScene(name);  // logs
        // Counts as done with progress still 0, so a caller polling isDone does not wait forever.
        op->isDone = true;
        return op;
    }
    op->ticksLeft = kAsyncLoadTicks;
    _asyncLoads.push_back(op);
    return op;
}

int World::activeSceneIndex() const {
    for (auto& s : _sceneList)
        if (s.name == _activeScene) return s.buildIndex;
    return -1;
}

void World::UpdateAsyncLoads() {
    for (auto& op : _asyncLoads) {
        // Over 3 ticks progress goes 0.3, 0.6, 0.9, and ApplySceneLoad makes it 1. If loads of two
        // scenes come due together, the one later in the list wins; the other stays at 0 ticks and
        // asks again next tick.
        if (op->ticksLeft > 0) --op->ticksLeft;
        op->progress = 0.9f * static_cast<float>(kAsyncLoadTicks - op->ticksLeft) / kAsyncLoadTicks;
        if (op->ticksLeft == 0) _pendingScene = op->sceneName;
    }
}

void World::ApplySceneLoad() {
    if (_pendingScene.empty()) return;
    // Taken out before anything runs, so a LoadScene called from OnDestroy or from the builder is
    // kept for the next tick.
    const std::string name = std::move(_pendingScene);
    _pendingScene.clear();
    for (auto* root : RootObjects())
        if (!root->_persistent) Destroy(root);
    ApplyDestroys();
    _activeScene = name;
    // Completes every load of this scene, including one still counting down when LoadScene got
    // there first.
    for (auto& op : _asyncLoads)
        if (op->sceneName == name) {
            op->progress = 1;
            op->isDone = true;
        }
    std::erase_if(_asyncLoads, [](auto& op) { return op->isDone; });
    for (auto& s : _sceneList)
        if (s.name == name && s.build) s.build(*this);
}

// ---- Sequences ----------------------------------------------------------------------------

uint64_t World::StartSequence(SceneObject* owner, Sequence sequence) {
    // A result of 0 means nothing was started; real ids begin at 1.
    if (!sequence.Valid()) return 0;
    if (!owner || !owner->_activeInHierarchy || owner->_pendingDestroy) {
        Log::Warning("A timed sequence cannot start on \"" +
                     (owner ? owner->name() : std::string("null")) + "\": the object is inactive");
        return 0;
    }
    auto handle = sequence.Release();
    handle.promise().root = handle;
    handle.promise().leaf = handle;
    const uint64_t id = _nextSequenceId++;
    // Held by pointer because code run by Resume may start more sequences and grow the list, and
    // the Running reference has to survive that.
    _sequences.push_back(std::make_unique<Running>(Running{id, owner, handle}));
    // The body runs up to its first wait right here, so it may be over before the caller gets the
    // id.
    Resume(*_sequences.back());
    return id;
}

// Continues the leaf, but the sequence is over when the root is done. The old wait is cleared
// first. `executing` stays above zero while the body runs, so a stop from inside only sets
// `stopped`, and the frame is destroyed here after it suspends.
void World::Resume(Running& r) {
    auto& promise = r.root.promise();
    promise.wait.kind = WaitKind::None;
    ++r.executing;
    promise.leaf.resume();
    --r.executing;
    if (r.root.done() || r.stopped) EndSequence(r);
}

void World::EndSequence(Running& r) {
    r.stopped = true;
    if (r.executing > 0 || !r.root) return;  // ends when it next suspends
    r.root.destroy();
    // The empty handle tells later loops that the entry is finished; CompactSequences removes it.
    r.root = {};
    _sequencesDirty = true;
}

void World::StopSequence(uint64_t id) {
    for (auto& r : _sequences)
        if (r->id == id && r->root) EndSequence(*r);
}

void World::StopSequencesOf(const SceneObject* owner) {
    for (auto& r : _sequences)
        if (r->owner == owner && r->root) EndSequence(*r);
}

size_t World::runningSequences() const {
    size_t n = 0;
    for (auto& r : _sequences) n += r->root && !r->stopped;
    return n;
}

void World::ResumeDueSequences() {
    const int64_t now = _tickCount;
    // By index, with the size read each round: a resumed body may append sequences, and those are
    // checked in this same pass.
    for (size_t i = 0; i < _sequences.size(); ++i) {
        Running& r = *_sequences[i];
        if (!r.root || r.stopped) continue;
        const WaitRequest& w = r.root.promise().wait;
        bool due = false;
        switch (w.kind) {
            case WaitKind::Ticks:
            case WaitKind::NextFrame:
                due = now >= w.dueTick;
                break;
            case WaitKind::Until:
                due = w.until && w.until();
                break;
            case WaitKind::None:
            case WaitKind::EndOfFrame:
                break;
        }
        if (due) Resume(r);
    }
}

// A body that asks for the end of the frame again has already been passed and waits for the next
// tick, while a sequence started during this loop with such a wait is still reached.
void World::ResumeEndOfFrame() {
    for (size_t i = 0; i < _sequences.size(); ++i) {
        Running& r = *_sequences[i];
        if (r.root && !r.stopped && r.root.promise().wait.kind == WaitKind::EndOfFrame) Resume(r);
    }
}

void World::CompactSequences() {
    if (!_sequencesDirty) return;
    std::erase_if(_sequences, [](auto& r) { return !r->root; });
    _sequencesDirty = false;
}

// ---- The tick -----------------------------------------------------------------------------

void World::UpdateButtons() {
    InputState& in = _input;
    if (!in.pointerDown() && !in.pointerUp() && !in.pointerHeld()) return;
    Camera* cam = Camera::main();
    auto hit = [&](Button* b) {
        if (!b->interactable || !b->enabled || !b->gameObject()->activeInHierarchy()) return false;
        // Overlay buttons are tested without the camera, so they still work when there is no main
        // one.
        const Vector3 world = b->layer == RenderLayer::Overlay
                                  ? OverlayScreenToWorld(in.pointerPosition())
                              : cam ? cam->ScreenToWorldPoint(in.pointerPosition())
                                    : Vector3{};
        return b->Contains(world.xy());
    };
    if (in.pointerDown()) {
        Button* top = nullptr;
        // Overlay beats world whatever the age; within a layer the later object wins. An overlay
        // button made 5th beats a world button made 9th, but that one loses to a world button made
        // 12th.
        for (auto* b : _buttons)
            if (hit(b) &&
                (!top || (b->layer == RenderLayer::Overlay && top->layer == RenderLayer::World) ||
                 (b->layer == top->layer &&
                  b->gameObject()->creationOrder() > top->gameObject()->creationOrder())))
                top = b;
        if (top) top->SetPressed(true);
    }
    // Releasing off the button clears the press without a click. Clicks are collected and run
    // after the walk, because onClick is game code that may change _buttons.
    std::vector<Button*> clicked;
    for (auto* b : _buttons) {
        if (!b->_pressed) continue;
        in.pointerOverUI = true;
        if (in.pointerUp()) {
            b->SetPressed(false);
            if (hit(b)) clicked.push_back(b);
        }
    }
    for (auto* b : clicked)
        if (b->onClick) b->onClick();
}

void World::AdvanceAnimators() {
    for (size_t i = 0; i < _animators.size(); ++i) {
        Animator* a = _animators[i];
        if (a && a->enabled && a->_objectActive && !a->gameObject()->destroyed())
            a->Advance(Time::kFrameTime);
    }
}

void World::Tick(const InputFrame& frame) {
    ++_tickCount;
    _input.Latch(frame);
    UpdateButtons();
    UpdateFocus();

    // Read before any Start, so components added by Start or Update below wait for the next tick.
    // Start has its own full pass, so the Starts of this tick all precede its first Update.
    const size_t count = _components.size();
    for (size_t i = 0; i < count && i < _components.size(); ++i) {
        Component* c = _components[i];
        if (c->_started || !c->enabled || c->_object->_pendingDestroy ||
            !c->_object->_activeInHierarchy)
            continue;
        c->_started = true;
        c->Start();
    }
    for (size_t i = 0; i < count && i < _components.size(); ++i) {
        Component* c = _components[i];
        // A component enabled after the Start pass went by it is not started yet, so it gets no
        // Update this tick.
        if (!c->_started || !c->enabled || c->_object->_pendingDestroy ||
            !c->_object->_activeInHierarchy)
            continue;
        c->Update();
    }

    ResumeDueSequences();
    AdvanceAnimators();
    _physics->Step(Time::kFrameTime);
    ResumeEndOfFrame();

    UpdateAsyncLoads();
    ApplyDestroys();
    ApplySceneLoad();
    CompactSequences();
}

}  // namespace engine
