/*
 * Counts a cannon's turns and fires when enough have passed. A firing searches outward from the
 * cannon's cell, picks one of the listed colours at random for the first free cell, and enters the
 * shot on the board before it flies there. The controller and board are reached through the Bubble
 * found on the cannon's object or above it; without them nothing is fired. SetUp has to come
 * before the first turn, as it supplies the cell, frequency and colours.
 */
#include "features/CannonBubbleManager.h"

#include <cmath>
#include <set>
#include <utility>

#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Templates.h"
#include "features/BoardCells.h"
#include "features/Bubble.h"
#include "features/BubblePlay.h"
#include "features/FeatureCalls.h"
#include "features/MovingQueue.h"

using engine::Vector3;

namespace {

// How far the search may stray from the grid: a column beyond either side and this many rows
// around the cannon. Cells outside the grid are searched through (they never qualify), so the
// bound only ends the search of a board with no empty cell.
constexpr int SEARCH_ROWS = 48;

}  // namespace

void CannonBubbleManager::Awake() {
    anim = gameObject()->GetComponent<engine::Animator>();
    gameObject()->SetLocalRotation(gameObject()->localRotation() - 90);
}

void CannonBubbleManager::SetUp(int x, int y, const std::vector<int>& settings) {
    _OrgPositionX = x;
    _OrgPositionY = y;
    range = settings.size() > 0 ? settings[0] : 0;
    freq = settings.size() > 1 ? settings[1] : 0;
    // The minimum keeps a list shorter than two entries from being read past its end. Settings {4,
    // 3, 1, 5} give range 4, freq 3 and colours 1 and 5; a colour listed twice comes up more
    // often.
    randomrange.assign(settings.begin() + std::min<std::ptrdiff_t>(2, std::ssize(settings)),
                       settings.end());
    count = 0;
}

Bubble* CannonBubbleManager::CannonBubble() const {
    for (engine::SceneObject* o = gameObject(); o != nullptr; o = o->parent())
        if (auto* b = o->GetComponent<Bubble>()) return b;
    return nullptr;
}

void CannonBubbleManager::Randomchance() {
    ++count;
    // With freq 3 the third turn fires; 0 or 1 fires on every turn. The count restarts even when
    // no shot was possible, so a blocked cannon waits a full period again.
    if (count >= freq) {
        SetBubbleLinks();
        count = 0;
    }
}

bool CannonBubbleManager::SetBubbleLinks() {
    Bubble* self = CannonBubble();
    IBubblePlay* gc = self ? self->gameplayController : nullptr;
    IBoardCells* cells = gc ? gc->BoardCells() : nullptr;
    if (cells == nullptr) return false;
    if (randomrange.empty()) {
        if (!_warned)
            engine::Log::Warning(
                "A cannon with no colour in the level's cannon settings skips "
                "its turns (expected at least one colour chance above 0)");
        _warned = true;
        return false;
    }
    std::vector<std::pair<int, int>> L{{_OrgPositionX, _OrgPositionY}};
    std::set<std::pair<int, int>> seen(L.begin(), L.end());
    for (size_t i = 0; i < L.size(); ++i) {
        const auto [x, y] = L[i];
        // Odd rows sit half a cell to the right. From column 4 the neighbours in the rows above
        // and below are 4 and 5 on an odd row, 3 and 4 on an even one.
        const int s = (y % 2 != 0) ? 1 : 0;
        const std::pair<int, int> around[6] = {{x - 1, y}, {x - 1 + s, y + 1}, {x + s, y + 1},
                                               {x + 1, y}, {x + s, y - 1},     {x - 1 + s, y - 1}};
        for (const auto& cell : around) {
            if (cell.first < -1 || cell.first > 12 ||
                std::abs(cell.second - _OrgPositionY) > SEARCH_ROWS)
                continue;
            // Marking cells when they are first met keeps any cell from entering the queue twice.
            if (!seen.insert(cell).second) continue;
            L.push_back(cell);
            if (cells->IsValidPosition(cell.first, cell.second)) {
                const int pick = engine::Random::Range(0, static_cast<int>(randomrange.size()));
                CreateBubbleCannonShot(randomrange[static_cast<size_t>(pick)], cell.first,
                                       cell.second);
                return true;
            }
        }
    }
    return false;
}

Bubble* CannonBubbleManager::CreateBubbleCannonShot(int id, int x, int y) {
    Bubble* self = CannonBubble();
    IBubblePlay* gc = self ? self->gameplayController : nullptr;
    IBoardCells* cells = gc ? gc->BoardCells() : nullptr;
    if (cells == nullptr) return nullptr;
    engine::SceneObject* obj = engine::Templates::Instantiate(gc->BubbleTemplate(), nullptr);
    obj->SetPosition(self->gameObject()->position());
    Bubble* shot = obj->GetComponent<Bubble>();
    if (shot == nullptr) shot = obj->AddComponent<Bubble>();
    shot->gameplayController = gc;
    shot->SetBubbleColor(id, 0, false, 0, -1);
    cells->AddCannonBubble(shot, x, y);
    const Vector3 from{obj->localPosition().x, obj->localPosition().y, -1};
    const Vector3 to = cells->IndexToPosition(x, y);
    // Radians to degrees: a target straight to the right gives 0, one straight up 90.
    const float angle = std::atan2(to.y - from.y, to.x - from.x) * 57.29578f;
    self->gameObject()->SetLocalRotation(angle);
    if (anim != nullptr) {
        anim->enabled = true;
        anim->Play("CannonShot");
    }
    FeatureCalls::Explosion();
    if (shot->movingQueue != nullptr)
        shot->movingQueue->moveToLocal(to, 0.2f);
    else
        obj->SetLocalPosition(to);
    return shot;
}
