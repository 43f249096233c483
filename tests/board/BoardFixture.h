// A puzzle board built from a few lines of text, in a headless world with the controller and the
// level record beside it, on the reference play field (6 units wide, R = 0.5, walls at x = +-3).
//
// Rows are written from the ceiling down; the last line is row y = 0. Odd rows are the shifted
// ones, so they are indented by a space to read like the board. Tokens:
//   .  empty          B R Y G  blue red yellow green    P K  purple pink
//   M  metal          S spike      I ice      D death      C cloud     W rainbow kind
//   LB a lock holding blue (kind 19; LR, LY, ... likewise)   HB a row chain holding blue (16)
//   #n or #n:d  the raw kind n (with data value d)           a trailing * makes it a kid holder
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "art/BubblePrefabManager.h"
#include "board/BubbleBoard.h"
#include "data/MapData.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Templates.h"
#include "engine/World.h"
#include "features/Bubble.h"
#include "features/FeatureTemplates.h"
#include "persistence/PlayerPrefs.h"
#include "play/GameManager.h"
#include "play/GameplayController.h"
#include "tests/data/TempFolder.h"

namespace board_test {

inline int ColourOf(char c) {
    switch (c) {
        case 'B':
            return 0;
        case 'R':
            return 1;
        case 'Y':
            return 2;
        case 'G':
            return 3;
        case 'P':
            return 69;
        case 'K':
            return 70;
        default:
            return -1;
    }
}

inline char LetterOf(int id) {
    static const std::map<int, char> letters = {
        {0, 'B'},  {1, 'R'},  {2, 'Y'},  {3, 'G'},  {69, 'P'}, {70, 'K'}, {10, 'M'},
        {11, 'S'}, {12, 'I'}, {13, 'D'}, {63, 'C'}, {9, 'W'},  {19, 'L'}, {16, 'H'}};
    auto it = letters.find(id);
    return it == letters.end() ? '?' : it->second;
}

// One token of the picture: [kind, sub type, data value], or kind -2 for an empty cell.
inline std::array<int, 3> ParseToken(const std::string& t) {
    std::array<int, 3> out{-2, 0, -1};
    if (t == ".") return out;
    std::string s = t;
    if (!s.empty() && s.back() == '*') {
        out[1] = 51;
        s.pop_back();
    }
    if (s[0] == '#') {
        const auto colon = s.find(':');
        out[0] = std::stoi(s.substr(1, colon - 1));
        if (colon != std::string::npos) out[2] = std::stoi(s.substr(colon + 1));
    } else if ((s[0] == 'L' || s[0] == 'H') && s.size() == 2) {
        out[0] = s[0] == 'L' ? 19 : 16;
        out[2] = ColourOf(s[1]);
    } else if (ColourOf(s[0]) >= 0) {
        out[0] = ColourOf(s[0]);
    } else {
        out[0] =
            std::map<char, int>{{'M', 10}, {'S', 11}, {'I', 12}, {'D', 13}, {'C', 63}, {'W', 9}}.at(
                s[0]);
    }
    return out;
}

inline MapData LevelFromPicture(const std::vector<std::string>& rows) {
    MapData md;
    md.isStartWithLeft = true;
    md.mapSizeY = static_cast<int>(rows.size()) - 1;
    md.moves = 30;
    for (size_t i = 0; i < rows.size(); ++i) {
        std::istringstream in(rows[i]);
        std::string token;
        int x = 0;
        const int y = md.mapSizeY - static_cast<int>(i);
        while (in >> token) {
            const auto [id, sub, data] = ParseToken(token);
            if (id != -2) md.bubbleData.push_back({x, y, id, sub, data});
            if (sub == 51) ++md.target;
            ++x;
        }
    }
    return md;
}

class BoardFixture {
  public:
    // Saves go to a folder of the fixture's own: a board test that wins stores the win.
    TempFolder saves;
    engine::World world;
    GameplayController* gc = nullptr;
    GameManager* gm = nullptr;
    BubbleBoard* board = nullptr;

    explicit BoardFixture(const std::vector<std::string>& rows, uint64_t seed = 7)
        : BoardFixture(LevelFromPicture(rows), seed) {}

    explicit BoardFixture(const MapData& data, uint64_t seed = 7) {
        engine::Log::SetQuiet(true);
        engine::Application::SetPersistentDataPath(saves.Path());
        Utilities::PlayerPrefs::Unload();
        if (engine::Sprites::Count() == 0) engine::Sprites::LoadFolder(LR_SOURCE_DIR "/assets/art");
        engine::Random::InitState(seed);
        saved = {Bubble::BUBBLE_RADIUS,         Bubble::BUBBLE_COLLIDE_RADIUS,
                 Bubble::BUBBLE_SCALE,          GameplayController::LeftWall,
                 GameplayController::RightWall, GameplayController::TopWall,
                 GameplayController::TopLimit,  GameplayController::BotLimit};
        Bubble::BUBBLE_RADIUS = 0.5f;
        Bubble::BUBBLE_COLLIDE_RADIUS = 0.5f - 0.14f;
        Bubble::BUBBLE_SCALE = 0.5f / 0.6f;
        GameplayController::LeftWall = -3;
        GameplayController::RightWall = 3;
        GameplayController::TopWall = 3.5f;
        GameplayController::TopLimit = 3;
        GameplayController::BotLimit = -2;
        GameplayController::DROP_DELAY_TIME = 0;
        BubbleBoard::needUpdateMoving = false;

        FeatureTemplates::RegisterBubbles();
        world.CreateObject("BubblePrefabManager")->AddComponent<BubblePrefabManager>();
        auto* scene = world.CreateObject("GameSceneController");
        gc = scene->AddComponent<GameplayController>();
        // The controller's frame work and the board's own per-frame step stay off: tests drive
        // the board's steps one by one and read the controller's lists and flags.
        gc->enabled = false;
        gc->gameStarted = false;
        gm = world.CreateObject("GameManager")->AddComponent<GameManager>();
        board = world.CreateObject("BubbleBoard")->AddComponent<BubbleBoard>();
        level = data;
        gm->targetKid = level.target;
        board->InitBubbleBoard(level);
    }

    ~BoardFixture() {
        Utilities::PlayerPrefs::Unload();
        Bubble::BUBBLE_RADIUS = saved[0];
        Bubble::BUBBLE_COLLIDE_RADIUS = saved[1];
        Bubble::BUBBLE_SCALE = saved[2];
        GameplayController::LeftWall = saved[3];
        GameplayController::RightWall = saved[4];
        GameplayController::TopWall = saved[5];
        GameplayController::TopLimit = saved[6];
        GameplayController::BotLimit = saved[7];
        BubbleBoard::needUpdateMoving = false;
    }

    // A shot of `kind` at world point `at`, flying with `velocity` (world units per frame).
    Bubble* MakeShot(int kind, engine::Vector3 at, engine::Vector2 velocity = {0, 0.25f},
                     int effect = 0) {
        auto* obj = engine::Templates::Instantiate("Bubble", nullptr);
        Bubble* b = obj->GetComponent<Bubble>();
        obj->SetPosition(at);
        b->gameplayController = gc;
        b->SetBubbleColor(kind, 0, false, 0, -1);
        b->effectID = effect;
        b->velocity = velocity;
        b->isMoving = true;
        gc->_flyingBubbles.push_back(b);
        return b;
    }

    // World centre of cell (x, y).
    engine::Vector3 CellWorld(int x, int y) {
        return board->gameObject()->TransformPoint(board->CellPosition(x, y));
    }

    // Settles a shot of `kind` straight into cell (x, y) and runs the board's step on it.
    Bubble* ShootInto(int kind, int x, int y, int effect = 0) {
        Bubble* b = MakeShot(kind, CellWorld(x, y), {0, 0.25f}, effect);
        board->AddFlyingBubble(b, x, y);
        Step();
        return b;
    }

    // The board's process step on the landed shot.
    void Step() {
        board->needUpdateBoard = false;
        board->UpdateProcessList();
    }

    // Flies a shot with the controller's wall test until the board settles it (or 300 frames).
    void Fly(Bubble* b) {
        b->MotionDelegate([this](engine::Vector3 p, Bubble* s) { return gc->onBubbleMove(p, s); });
        gc->gameObject()->StartSequence(b->Move());
        for (int i = 0; i < 300 && b->isMoving; ++i) {
            world.Tick(engine::InputFrame{});
            board->UpdateFlyingBubble();
        }
    }

    // Runs the world for `seconds`.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i)
            world.Tick(engine::InputFrame{});
    }

    // The grid as text, from the ceiling down to row `lowest`, in the picture's tokens.
    std::vector<std::string> Picture(int lowest = 0) const {
        std::vector<std::string> rows;
        for (int y = level.mapSizeY; y >= lowest; --y) {
            std::string row = y % 2 != 0 ? " " : "";
            const int columns = y % 2 != 0 ? 11 : 12;
            for (int x = 0; x < columns; ++x) {
                if (x > 0) row += ' ';
                const Bubble* b = board->BubbleAt(x, y);
                row += b == nullptr ? "." : std::string(1, LetterOf(b->ID));
            }
            rows.push_back(row);
        }
        return rows;
    }

    // Cells of a list of bubbles, as "x,y" texts in list order.
    static std::vector<std::string> Cells(const std::vector<Bubble*>& list) {
        std::vector<std::string> out;
        for (const Bubble* b : list)
            out.push_back(std::to_string(b->_positionX) + "," + std::to_string(b->_positionY));
        return out;
    }

    MapData level;

  private:
    std::array<float, 8> saved{};
};

}  // namespace board_test
