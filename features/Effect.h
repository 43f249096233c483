// The decoration of the lantern powers and the dragon blast on the board: fire balls, sun and
// earth bursts, water and fire sweeps across columns, vine bushes, the dragon burst and the
// escort birds. It removes no bubble (the board's processes do). The looks come with the effects
// work; until then every operation shows nothing and says once, in the debug log, that it is not
// built.
#pragma once

#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Sequence.h"

class Effect : public engine::Component {
  public:
    static inline Effect* instance = nullptr;

    static constexpr float BIRD_FLY_TIME = 2.f;
    static constexpr float VINE_TIME = 2.f;

    // Publishes instance; OnDestroy unpublishes it.
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

    // Cells are grid cells of the board whose node is `parent`.
    engine::Sequence ActiveFire(int x, int y, engine::SceneObject* parent);
    void ActiveEarth(int x, int y, engine::SceneObject* parent);
    void ActiveEarthFire(int x, int y, engine::SceneObject* parent);
    engine::Sequence ActiveEarthRun(int x, int y, engine::SceneObject* parent);
    engine::Sequence ActiveFireCombineEffect(engine::SceneObject* bubbleNode, int fromColumn,
                                             int toColumn, int fromRow, int toRow);
    engine::Sequence ActiveWaterCombineEffect(engine::SceneObject* bubbleNode, int fromColumn,
                                              int toColumn, int fromRow, int toRow, int type);
    void BreakLeafBubble(engine::Vector3 position, int type);
    void BurstDragon(engine::Vector3 position);
    void CreateCrystal();
    void CreateBird();
    void EnableBird();
    void DisableBird();
};
