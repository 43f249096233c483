/*
 * Draws the pictures of powers on the board; it does not touch the bubbles themselves. Cell
 * effects work out grid positions, TakeCell supplies an object for each from the EffectBubbles
 * pool or a template, and PlayCell starts its clip. HiddenEffect later hides the object and
 * returns it to the pool. Vine bushes use the same hiding step but keep one spare per type. Awake
 * must run first, because it sets the shared instance, the controller and the template names.
 */
#include "features/Effect.h"

#include <vector>

#include "art/EffectTemplates.h"
#include "engine/Animation.h"
#include "engine/Render.h"
#include "engine/Templates.h"
#include "engine/World.h"
#include "features/BirdFly.h"
#include "features/BoardCells.h"
#include "features/Bubble.h"
#include "features/BubblePlay.h"

using engine::SceneObject;
using engine::Vector3;

namespace {

// Earth cells with fire burn orange; the others keep their own colours.
engine::Color EarthTint(int type) {
    return type == 2 ? engine::Color{1.f, 0.62f, 0.38f, 1} : engine::Color::White();
}

const engine::Wait kStep{0.15f};

}  // namespace

void Effect::Awake() {
    instance = this;
    if (auto* scene = world().Find("GameSceneController"))
        gameplayController = scene->GetComponent<IBubblePlay>();
    if (gameplayController == nullptr) gameplayController = world().FindObjectOfType<IBubblePlay>();
    effect = EffectTemplates::CELL;
    for (size_t t = 0; t < LeafPrefabs.size(); ++t)
        LeafPrefabs[t] = EffectTemplates::VINE_BUSHES[t];
    Bird2 = EffectTemplates::BIRDS[0];
    bird3 = EffectTemplates::BIRDS[1];
    birds = {EffectTemplates::BIRDS[2], EffectTemplates::BIRDS[3]};
    BirdPrefab = EffectTemplates::BIRDS[0];
    DragonBurst = EffectTemplates::DRAGON_BURST;
    CombineFirstEffect = EffectTemplates::SUN_CHARGE;
}

void Effect::OnDestroy() {
    // Cleared only if it still points here, so a newer Effect that has taken over is not lost.
    if (instance == this) instance = nullptr;
}

// Gives 1 when row y starts further right than the next row, else 0; callers add it to find
// neighbouring columns. Without a board it uses the row's parity, and the + 2 keeps a negative row
// right: -3 gives -1, then 1.
int Effect::Shift(int y) const {
    IBoardCells* cells = gameplayController ? gameplayController->BoardCells() : nullptr;
    if (cells == nullptr) return ((y % 2) + 2) % 2;
    return cells->IndexToPosition(0, y).x > cells->IndexToPosition(0, y + 1).x ? 1 : 0;
}

SceneObject* Effect::TakeCell(int x, int y, SceneObject* parent) {
    IBoardCells* cells = gameplayController ? gameplayController->BoardCells() : nullptr;
    if (cells == nullptr || parent == nullptr) return nullptr;
    Vector3 at = cells->IndexToPosition(x, y);
    // A cell beyond the side walls (column -1, 12, or 11 of a shifted row) would draw outside
    // the field.
    const float R = Bubble::BUBBLE_RADIUS;
    // Callers may ask for cells off the field and get null. An x of 11 radii is kept, 11.5 is
    // refused.
    if (at.x < -R * 0.25f || at.x > 11.25f * R) return nullptr;
    while (!EffectBubbles.empty() && !EffectBubbles.front()) EffectBubbles.pop_front();
    SceneObject* cell = nullptr;
    // The front is the cell hidden longest ago. If it is in use or the pool is empty, a new one is
    // made.
    if (!EffectBubbles.empty() && !EffectBubbles.front()->activeSelf()) {
        cell = EffectBubbles.front().Get();
        EffectBubbles.pop_front();
        cell->SetActive(true);
    } else {
        cell = engine::Templates::Instantiate(effect, parent);
    }
    cell->SetParent(parent, false);
    at.z = -1.5f;
    cell->SetLocalPosition(at);
    cell->SetLocalScale({1, 1, 1});
    // A reused cell may still carry the orange tint of an earth effect.
    if (auto* r = cell->GetComponent<engine::SpriteRenderer>()) r->color = engine::Color::White();
    return cell;
}

// Accepts null, so the result of TakeCell can be passed straight in.
void Effect::PlayCell(SceneObject* cell, const char* clip, float angle, float hideAfter) {
    if (cell == nullptr) return;
    cell->SetLocalRotation(angle);
    if (auto* a = cell->GetComponent<engine::Animator>()) {
        a->enabled = true;
        a->Play(clip);
    }
    // Type -1 sends the cell back to the shared pool instead of a bush slot.
    gameObject()->StartSequence(HiddenEffect(-1, cell, hideAfter));
}

void Effect::CreateFireBall(int x, int y, float angle, SceneObject* parent) {
    PlayCell(TakeCell(x, y, parent), "FireActive", angle, 0.9f);
}

// Spreads in three beats of 1, 6 and 12 cells, 19 in all, with the flames turned by their
// direction from the centre.
engine::Sequence Effect::ActiveFire(int x, int y, SceneObject* parent) {
    const int p = Shift(y);
    CreateFireBall(x, y, 0, parent);
    co_await kStep;
    CreateFireBall(x - 1, y, 90, parent);
    CreateFireBall(x + 1, y, -90, parent);
    for (int dx : {-1, 0}) {
        CreateFireBall(x + dx + p, y + 1, 0, parent);
        CreateFireBall(x + dx + p, y - 1, 180, parent);
    }
    co_await kStep;
    CreateFireBall(x - 2, y, 90, parent);
    CreateFireBall(x + 2, y, -90, parent);
    CreateFireBall(x - 2 + p, y + 1, 40, parent);
    CreateFireBall(x + 1 + p, y + 1, -40, parent);
    CreateFireBall(x - 2 + p, y - 1, 130, parent);
    CreateFireBall(x + 1 + p, y - 1, 230, parent);
    // Rows two away are shifted like row y itself, so p is not added.
    for (int dx = -1; dx <= 1; ++dx) {
        CreateFireBall(x + dx, y + 2, -20.f * static_cast<float>(dx), parent);
        CreateFireBall(x + dx, y - 2, 180 + 30.f * static_cast<float>(dx), parent);
    }
}

void Effect::CreateEarthBall(int x, int y, SceneObject* parent, int type) {
    SceneObject* cell = TakeCell(x, y, parent);
    if (cell == nullptr) return;
    // The tint must follow TakeCell, which resets the colour to white.
    if (auto* r = cell->GetComponent<engine::SpriteRenderer>()) r->color = EarthTint(type);
    PlayCell(cell, type == 3 ? "SunExplore" : "EarthActive", 0, 1.5f);
}

// The six direct neighbours. For x = 5 and p = 1, the rows above and below get columns 5 and 6;
// for p = 0, columns 4 and 5.
void Effect::RingOne(int x, int y, SceneObject* parent, int type) {
    const int p = Shift(y);
    for (auto [cx, cy] : {std::pair{x - 1, y},
                          {x + 1, y},
                          {x - 1 + p, y + 1},
                          {x + p, y + 1},
                          {x - 1 + p, y - 1},
                          {x + p, y - 1}})
        CreateEarthBall(cx, cy, parent, type);
}

// The twelve cells just outside RingOne: two on row y, four on the rows next to it and six on the
// rows two away.
void Effect::RingTwo(int x, int y, SceneObject* parent, int type) {
    const int p = Shift(y);
    for (auto [cx, cy] : {std::pair{x - 2, y},
                          {x + 2, y},
                          {x - 2 + p, y + 1},
                          {x + 1 + p, y + 1},
                          {x - 2 + p, y - 1},
                          {x + 1 + p, y - 1}})
        CreateEarthBall(cx, cy, parent, type);
    for (int dx = -1; dx <= 1; ++dx) {
        CreateEarthBall(x + dx, y + 2, parent, type);
        CreateEarthBall(x + dx, y - 2, parent, type);
    }
}

void Effect::ActiveEarth(int x, int y, SceneObject* parent) {
    CreateEarthBall(x, y, parent, 1);
    RingOne(x, y, parent, 1);
}

void Effect::ActiveEarthFire(int x, int y, SceneObject* parent) {
    CreateEarthBall(x, y, parent, 2);
    RingOne(x, y, parent, 2);
    RingTwo(x, y, parent, 2);
}

// A charge at the centre, then both rings, then a band seven rows high that runs out to both
// sides.
engine::Sequence Effect::ActiveEarthRun(int x, int y, SceneObject* parent) {
    IBoardCells* cells = gameplayController ? gameplayController->BoardCells() : nullptr;
    if (cells != nullptr && parent != nullptr) {
        SceneObject* charge = engine::Templates::Instantiate(CombineFirstEffect, parent);
        Vector3 at = cells->IndexToPosition(x, y);
        at.z = -1.6f;
        charge->SetLocalPosition(at);
        charge->Invoke([charge] { charge->world().Destroy(charge); }, 1.f);
    }
    // The charge lives for 1 s, so it overlaps the first earth cell by 0.15 s. The wait is kept
    // even when no charge could be made.
    co_await engine::Wait(0.85f);
    CreateEarthBall(x, y, parent, 3);
    co_await kStep;
    RingOne(x, y, parent, 3);
    co_await kStep;
    RingTwo(x, y, parent, 3);
    const int p = Shift(y);
    // Eleven steps reach from column 0 to column 11, so the wave crosses the field from any start;
    // TakeCell drops what falls outside.
    for (int i = 3; i <= 11; ++i) {
        co_await kStep;
        for (auto [cx, cy] : {std::pair{x - i, y},
                              {x + p - i, y + 1},
                              {x + p - i, y - 1},
                              {x - i + 1, y + 2},
                              {x - i + 1, y - 2},
                              {x + p - i + 1, y + 3},
                              {x + p - i + 1, y - 3},
                              {x + i, y},
                              {x + i - 1 + p, y + 1},
                              {x + i - 1 + p, y - 1},
                              {x + i - 1, y + 2},
                              {x + i - 1, y - 2},
                              {x + i - 2 + p, y + 3},
                              {x + i - 2 + p, y - 3}})
            CreateEarthBall(cx, cy, parent, 3);
        // The rings cover only two rows up and down, so the four middle cells of the third rows
        // are filled once here.
        if (i == 3)
            for (auto [cx, cy] :
                 {std::pair{x - 1 + p, y + 3}, {x + p, y + 3}, {x + p, y - 3}, {x - 1 + p, y - 3}})
                CreateEarthBall(cx, cy, parent, 3);
    }
}

// Draws one column per beat, all its rows together. Columns may run either way, so 8 to 3 goes
// left, and equal ends draw one column. Rows must ascend, or nothing is drawn.
engine::Sequence Effect::Sweep(SceneObject* bubbleNode, int fromColumn, int toColumn, int fromRow,
                               int toRow, const char* clip, float hideAfter, bool turnAlong) {
    SceneObject* parent = bubbleNode ? bubbleNode->parent() : nullptr;
    const int step = fromColumn <= toColumn ? 1 : -1;
    const float angle = !turnAlong ? 0.f : (step > 0 ? 270.f : 90.f);
    for (int c = fromColumn; step > 0 ? c <= toColumn : c >= toColumn; c += step) {
        for (int r = fromRow; r <= toRow; ++r)
            PlayCell(TakeCell(c, r, parent), clip, angle, hideAfter);
        co_await kStep;
    }
}

engine::Sequence Effect::ActiveFireCombineEffect(SceneObject* bubbleNode, int fromColumn,
                                                 int toColumn, int fromRow, int toRow) {
    return Sweep(bubbleNode, fromColumn, toColumn, fromRow, toRow, "FireActive", 1.f, true);
}

engine::Sequence Effect::ActiveWaterCombineEffect(SceneObject* bubbleNode, int fromColumn,
                                                  int toColumn, int fromRow, int toRow, int type) {
    return Sweep(bubbleNode, fromColumn, toColumn, fromRow, toRow,
                 type == 1 ? "WaterExplore" : "WaterActive", 1.4f, false);
}

// Returns the slot itself, so HiddenEffect can store a bush through it. Types outside 0 to 2 share
// the last slot.
engine::ObjectRef<SceneObject>& Effect::BushOf(int type) {
    switch (type) {
        case 0:
            return Tree1Green;
        case 1:
            return Tree3Green;
        case 2:
            return Tree11Green;
        default:
            return Tree3Red;
    }
}

SceneObject* Effect::Spawner(int type, Vector3 position, const std::string& templ, float time,
                             SceneObject* parent) {
    engine::ObjectRef<SceneObject>& kept = BushOf(type);
    SceneObject* bush = nullptr;
    // The spare is reused only while hidden; if it is still showing, a second bush is made.
    if (kept && !kept->activeSelf()) {
        bush = kept.Get();
        bush->SetActive(true);
        bush->SetParent(parent, false);
    } else {
        bush = engine::Templates::Instantiate(templ, parent);
    }
    // The position is local under a parent and in world space without one.
    if (parent != nullptr)
        bush->SetLocalPosition(position);
    else
        bush->SetPosition(position);
    gameObject()->StartSequence(HiddenEffect(type, bush, time));
    return bush;
}

void Effect::BreakLeafBubble(Vector3 position, int type) {
    // The type indexes the prefab and clip tables, and a negative one would send the bush to the
    // cell pool.
    if (type < 0 || type > 3) return;
    SceneObject* bush = Spawner(type, {position.x, position.y, -3},
                                LeafPrefabs[static_cast<size_t>(type)], VINE_TIME, nullptr);
    if (auto* a = bush->GetComponent<engine::Animator>()) {
        a->enabled = true;
        a->Play(EffectTemplates::VINE_CLIPS[static_cast<size_t>(type)]);
    }
}

engine::Sequence Effect::HiddenEffect(int type, SceneObject* obj, float wait) {
    // The reference tells after the wait whether the object was destroyed meanwhile; the bare
    // pointer could not.
    engine::ObjectRef<SceneObject> ref(obj);
    co_await engine::Wait(wait);
    if (!ref) co_return;
    obj->SetActive(false);
    if (type < 0)
        EffectBubbles.push_back(ref);
    else
        BushOf(type) = ref;
}

void Effect::BurstDragon(Vector3 position) {
    SceneObject* burst = engine::Templates::Instantiate(DragonBurst, nullptr);
    burst->SetPosition({position.x, position.y, -3});
    burst->Invoke([burst] { burst->world().Destroy(burst); }, 1.2f);
    tmp = burst;
}

void Effect::CreateCrystal() {}

void Effect::CreateBird() {
    // Removes an earlier flock first, as the slots below are overwritten.
    DisableBird();
    auto make = [](const std::string& templ) {
        return engine::Templates::Instantiate(templ, nullptr);
    };
    SceneObject* lead = make(Bird2);
    // Only the lead bird gets BirdFly, through which EnableBird starts it; the other three just
    // play their clip.
    lead->AddComponent<BirdFly>();
    newPrefab = lead;
    Bird2NewPrefab = make(bird3);
    bird4Prefab = make(birds[0]);
    bird5Prefab = make(birds[1]);
}

void Effect::EnableBird() {
    if (BirdFly::instance) BirdFly::instance->FlyGo();
    for (auto* other : {&Bird2NewPrefab, &bird4Prefab, &bird5Prefab})
        if (*other)
            if (auto* a = (*other)->GetComponent<engine::Animator>()) a->Play("fly");
}

void Effect::DisableBird() {
    for (auto* b : {&newPrefab, &Bird2NewPrefab, &bird4Prefab, &bird5Prefab}) {
        // Emptying each slot afterwards makes repeated calls harmless, and EnableBird then skips
        // the missing birds.
        if (*b) {
            (*b)->SetActive(false);
            world().Destroy(b->Get());
        }
        *b = nullptr;
    }
}

SceneObject* Effect::BirdFlying() {
    SceneObject* b = engine::Templates::Instantiate(BirdPrefab, nullptr);
    // Shares `tmp` with BurstDragon, so it holds whichever object was made last. No removal is
    // scheduled here.
    tmp = b;
    return b;
}
