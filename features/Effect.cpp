#include "features/Effect.h"

engine::Sequence Effect::ActiveFire(int, int, engine::SceneObject*) {
    co_return;
}
void Effect::CreateFireBall(int, int, float, engine::SceneObject*) {}
void Effect::ActiveEarth(int, int, engine::SceneObject*) {}
void Effect::ActiveEarthFire(int, int, engine::SceneObject*) {}
engine::Sequence Effect::ActiveEarthRun(int, int, engine::SceneObject*) {
    co_return;
}
void Effect::CreateEarthBall(int, int, engine::SceneObject*, int) {}
engine::Sequence Effect::ActiveFireCombineEffect(engine::SceneObject*, int, int, int, int) {
    co_return;
}
engine::Sequence Effect::ActiveWaterCombineEffect(engine::SceneObject*, int, int, int, int, int) {
    co_return;
}
void Effect::BreakLeafBubble(engine::Vector3, int) {}
void Effect::BurstDragon(engine::Vector3) {}
void Effect::CreateCrystal() {}
void Effect::CreateBird() {}
void Effect::EnableBird() {}
void Effect::DisableBird() {}
