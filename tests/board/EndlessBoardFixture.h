// An endless board in a headless world with the controller and the level record beside it, on
// the reference play field (6 units wide, R = 0.5, walls at x = +-3), in endless mode.
//
// Pictures list rows from the top row down; the last line is row y = 0 (an even row, so the
// shifted one). Tokens: 1-9 plain colours, T thunder, P plasma, I iron, A anchor, . empty.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "art/BubblePrefabManager.h"
#include "board/BubbleBoardEndless.h"
#include "data/EndlessKinds.h"
#include "data/GlobalData.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Templates.h"
#include "engine/World.h"
#include "features/Bubble.h"
#include "features/FeatureTemplates.h"
#include "play/GameManager.h"
#include "play/GameplayController.h"

namespace endless_test {

inline int KindOf(const std::string& t) {
    if (t == "T") return EndlessKinds::THUNDER;
    if (t == "P") return EndlessKinds::PLASMA;
    if (t == "I") return EndlessKinds::IRON;
    if (t == "A") return EndlessKinds::ANCHOR;
    return std::stoi(t);
}

class EndlessBoardFixture {
  public:
    engine::World world;
    GameplayController* gc = nullptr;
    GameManager* gm = nullptr;
    BubbleBoardEndless* board = nullptr;

    explicit EndlessBoardFixture(uint64_t seed = 7) {
        engine::Log::SetQuiet(true);
        if (engine::Sprites::Count() == 0) engine::Sprites::LoadFolder(LR_SOURCE_DIR "/assets/art");
        engine::Random::InitState(seed);
        GlobalData::gameMode = GlobalData::ENDLESS_MODE;
        saved = {Bubble::BUBBLE_RADIUS,         Bubble::BUBBLE_COLLIDE_RADIUS,
                 Bubble::BUBBLE_SCALE,          GameplayController::LeftWall,
                 GameplayController::RightWall, GameplayController::TopLimit};
        Bubble::BUBBLE_RADIUS = 0.5f;
        Bubble::BUBBLE_COLLIDE_RADIUS = 0.5f - 0.14f;
        Bubble::BUBBLE_SCALE = 0.5f / 0.6f;
        GameplayController::LeftWall = -3;
        GameplayController::RightWall = 3;
        GameplayController::TopLimit = 3;

        FeatureTemplates::RegisterBubbles();
        world.CreateObject("BubblePrefabManager")->AddComponent<BubblePrefabManager>();
        auto* scene = world.CreateObject("GameSceneController");
        gc = scene->AddComponent<GameplayController>();
        // The controller's own frame work stays off; the board's step runs once the test sets
        // gameStarted.
        gc->enabled = false;
        gm = world.CreateObject("GameManager")->AddComponent<GameManager>();
        auto* o = world.CreateObject("BubbleBoardEndless");
        o->SetPosition({-2.55f, 0, 0});
        board = o->AddComponent<BubbleBoardEndless>();
        board->reduceY = -0.06f;
        board->InitBubbleBoard();
        board->Start();
    }

    ~EndlessBoardFixture() {
        Bubble::BUBBLE_RADIUS = saved[0];
        Bubble::BUBBLE_COLLIDE_RADIUS = saved[1];
        Bubble::BUBBLE_SCALE = saved[2];
        GameplayController::LeftWall = saved[3];
        GameplayController::RightWall = saved[4];
        GameplayController::TopLimit = saved[5];
        GlobalData::gameMode = GlobalData::PUZZLE_MODE;
    }

    // Builds the board from a picture in place of the starting rows, with its top row at world
    // y `topY`.
    void Build(const std::vector<std::string>& rows, float topY = 3.0f) {
        board->didFinishLoading = true;
        const int count = static_cast<int>(rows.size());
        for (int i = 0; i < count; ++i) {
            std::istringstream in(rows[static_cast<size_t>(i)]);
            std::string token;
            for (int x = 0; in >> token; ++x)
                if (token != ".") board->CreateBubbleAt(x, count - 1 - i, KindOf(token));
        }
        board->_currentRowCount = count;
        MoveRowTo(count - 1, topY);
        // The extent the per-frame step would find, without its new row on top.
        board->lowestBubblePos = CellWorld(0, 0).y;
        board->highestBubblePos = topY;
    }

    // Puts the board so that row `row` is at world y `y`.
    void MoveRowTo(int row, float y) {
        engine::SceneObject* o = board->gameObject();
        o->SetPosition({o->position().x, y - board->CellPosition(0, row).y, 0});
    }

    engine::Vector3 CellWorld(int x, int y) {
        return board->gameObject()->TransformPoint(board->CellPosition(x, y));
    }

    // A shot of `kind` that lands in cell (x, y) and the board's process step on it.
    Bubble* ShootInto(int kind, int x, int y) {
        auto* obj = engine::Templates::Instantiate("Bubble", nullptr);
        Bubble* b = obj->GetComponent<Bubble>();
        obj->SetPosition(CellWorld(x, y));
        b->gameplayController = gc;
        b->SetBubbleColor(kind, 0, false, 0, -1);
        b->velocity = {0, 0.25f};
        b->isMoving = true;
        gc->_flyingBubbles.push_back(b);
        board->AddFlyingBubble(b);
        board->needUpdateBoard = false;
        board->UpdateProcessList();
        return b;
    }

    // The board's per-frame work, `n` times, with the game running.
    void Frames(int n) {
        gc->gameStarted = true;
        for (int i = 0; i < n; ++i) board->Update();
    }

    static std::vector<std::string> Cells(const std::vector<Bubble*>& list) {
        std::vector<std::string> out;
        for (const Bubble* b : list)
            out.push_back(std::to_string(b->_positionX) + "," + std::to_string(b->_positionY));
        return out;
    }

  private:
    std::array<float, 6> saved{};
};

}  // namespace endless_test
