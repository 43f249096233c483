// The decoration of the lantern powers and the dragon blast on the board: fire balls, sun and
// earth bursts, water and fire sweeps across columns, vine bushes, the dragon burst and the
// escort birds. It removes no bubble (the board's processes do); the bubble's power timeline
// schedules these calls. Cells are grid cells of the board, placed through the board's own
// cell positions; the cell effects and bushes are pooled and reused.
#pragma once

#include <array>
#include <deque>
#include <string>

#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Sequence.h"

class IBubblePlay;

class Effect : public engine::Component {
  public:
    static inline Effect* instance = nullptr;

    IBubblePlay* gameplayController = nullptr;
    // Finished cell effects, oldest first, for reuse.
    std::deque<engine::ObjectRef<engine::SceneObject>> EffectBubbles;
    // The last vine bush of each type (0-3), for reuse.
    engine::ObjectRef<engine::SceneObject> Tree1Green, Tree3Green, Tree11Green, Tree3Red;
    std::string effect;
    std::array<std::string, 4> LeafPrefabs;
    std::string BirdPrefab, Bird2, bird3;
    std::array<std::string, 2> birds;
    std::string Crystal, DragonBurst, Particle, CombineFirstEffect;
    engine::ObjectRef<engine::SceneObject> tmp;
    // The four escort birds while they exist; the first carries BirdFly.
    engine::ObjectRef<engine::SceneObject> newPrefab, Bird2NewPrefab, bird4Prefab, bird5Prefab;

    static constexpr float BIRD_FLY_TIME = 2.f;
    static constexpr float VINE_TIME = 2.f;

    // Publishes instance, finds the controller and names its templates; OnDestroy unpublishes.
    void Awake() override;
    void OnDestroy() override;

    // Fire: the cell, 0.15 s later its six neighbours, 0.15 s later the second ring.
    engine::Sequence ActiveFire(int x, int y, engine::SceneObject* parent);
    void CreateFireBall(int x, int y, float angle, engine::SceneObject* parent);
    // The sun: earth on the cell and its neighbours; with fire, the second ring too.
    void ActiveEarth(int x, int y, engine::SceneObject* parent);
    void ActiveEarthFire(int x, int y, engine::SceneObject* parent);
    // The sun with two other powers: a charge, then a burst that runs out to both sides.
    engine::Sequence ActiveEarthRun(int x, int y, engine::SceneObject* parent);
    void CreateEarthBall(int x, int y, engine::SceneObject* parent, int type);
    // Sweeps column by column from fromColumn towards toColumn over the rows given.
    engine::Sequence ActiveFireCombineEffect(engine::SceneObject* bubbleNode, int fromColumn,
                                             int toColumn, int fromRow, int toRow);
    engine::Sequence ActiveWaterCombineEffect(engine::SceneObject* bubbleNode, int fromColumn,
                                              int toColumn, int fromRow, int toRow, int type);
    // A vine bush of a type (0 one, 1 three, 2 across the board, 3 red) at a world point.
    void BreakLeafBubble(engine::Vector3 position, int type);
    // Reuses the bush of a type or makes one; with a parent the position is local.
    engine::SceneObject* Spawner(int type, engine::Vector3 position, const std::string& templ,
                                 float time, engine::SceneObject* parent);
    // Hides an effect after `wait` and returns it to its pool (-1 cells, 0-3 bushes).
    engine::Sequence HiddenEffect(int type, engine::SceneObject* obj, float wait);
    void BurstDragon(engine::Vector3 position);
    void CreateCrystal();
    void CreateBird();
    void EnableBird();
    void DisableBird();
    engine::SceneObject* BirdFlying();

  private:
    // A cell effect from the pool, placed at cell (x, y) of the board node `parent`; null when
    // the cell lies beyond the side walls or there is no board.
    engine::SceneObject* TakeCell(int x, int y, engine::SceneObject* parent);
    // 1 when row y of the board is the one shifted by half a pitch.
    int Shift(int y) const;
    void PlayCell(engine::SceneObject* cell, const char* clip, float angle, float hideAfter);
    void RingOne(int x, int y, engine::SceneObject* parent, int type);
    void RingTwo(int x, int y, engine::SceneObject* parent, int type);
    engine::Sequence Sweep(engine::SceneObject* bubbleNode, int fromColumn, int toColumn,
                           int fromRow, int toRow, const char* clip, float hideAfter,
                           bool turnAlong);
    engine::ObjectRef<engine::SceneObject>& BushOf(int type);
};
