#include "features/Effect.h"

#include <string>

#include "engine/Log.h"

namespace {

void NotBuilt(const char* operation) {
    engine::Log::DebugOnce(std::string("Not built yet: Effect::") + operation);
}

}  // namespace

engine::Sequence Effect::ActiveFire(int, int, engine::SceneObject*) {
    NotBuilt("ActiveFire");
    co_return;
}
void Effect::ActiveEarth(int, int, engine::SceneObject*) {
    NotBuilt("ActiveEarth");
}
void Effect::ActiveEarthFire(int, int, engine::SceneObject*) {
    NotBuilt("ActiveEarthFire");
}
engine::Sequence Effect::ActiveEarthRun(int, int, engine::SceneObject*) {
    NotBuilt("ActiveEarthRun");
    co_return;
}
engine::Sequence Effect::ActiveFireCombineEffect(engine::SceneObject*, int, int, int, int) {
    NotBuilt("ActiveFireCombineEffect");
    co_return;
}
engine::Sequence Effect::ActiveWaterCombineEffect(engine::SceneObject*, int, int, int, int, int) {
    NotBuilt("ActiveWaterCombineEffect");
    co_return;
}
void Effect::BreakLeafBubble(engine::Vector3, int) {
    NotBuilt("BreakLeafBubble");
}
void Effect::BurstDragon(engine::Vector3) {
    NotBuilt("BurstDragon");
}
void Effect::CreateCrystal() {
    NotBuilt("CreateCrystal");
}
void Effect::CreateBird() {
    NotBuilt("CreateBird");
}
void Effect::EnableBird() {
    NotBuilt("EnableBird");
}
void Effect::DisableBird() {
    NotBuilt("DisableBird");
}
