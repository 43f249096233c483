/*
 * Turns landed shots into popped and dropped bubbles on a board that refills from above. A shot
 * that touches something in Update is snapped to a free cell by AddFlyingBubble, linked to its
 * neighbours and kept in _lastFlyingBubble. The next Update matches it, queues what must go in
 * _nextProcessList, lets KillPass remove that, and then drops whatever no longer hangs from the
 * top row or an anchor. The links between bubbles carry each search, so they must be set as soon
 * as a bubble gets its cell. InitBubbleBoard has to load mapData before rows are built, because
 * the shift of a row depends on it.
 */
#include "board/BubbleBoardEndless.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "board/BoardPlay.h"
#include "data/EndlessKinds.h"
#include "engine/Animation.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Sequence.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "features/Bubble.h"
#include "features/BubblePlay.h"

using engine::SceneObject;
using engine::Vector3;
namespace EK = EndlessKinds;

namespace {

bool Contains(const std::vector<Bubble*>& list, const Bubble* b) {
    return std::find(list.begin(), list.end(), b) != list.end();
}

// The animation component is switched on before Play. Bubbles without one are skipped, so callers
// can pass whatever they have.
void PlayTouched(Bubble* b) {
    if (b == nullptr || b->anim == nullptr) return;
    b->anim->enabled = true;
    b->anim->Play("Touched");
}

// The most steps a settling shot backs up along its path before it looks around for a cell.
constexpr int MAX_BACK_STEPS = 200;
// How many draws GetRandomColor tries before it searches the list for a colour.
constexpr int MAX_COLOUR_DRAWS = 32;
// Ticks between the sweeps that remove bubbles whose ending is over.
constexpr int64_t SWEEP_EVERY = 60;

}  // namespace

// ---- Lifecycle --------------------------------------------------------------------------------

void BubbleBoardEndless::Awake() {
    // The controller on the scene's own controller object is preferred, and any other one in the
    // world is the fallback. It can still end up null, which is why later code tests it before
    // use.
    if (auto* sceneController = world().Find("GameSceneController"))
        _gameplayController = sceneController->GetComponent<IBoardPlay>();
    if (_gameplayController == nullptr)
        _gameplayController = world().FindObjectOfType<IBoardPlay>();
}

void BubbleBoardEndless::Start() {
    // This gives one process step before any shot has landed, so UpdateWinLose also runs once at
    // the start.
    needUpdateBoard = true;
    SetDangerTicks(engine::Wait::TicksFor(DANGER_TIME));
}

void BubbleBoardEndless::OnDestroy() {
    // The line was instantiated without a parent, so it does not go away with the board object and
    // has to be destroyed here.
    if (dangerLine != nullptr) world().Destroy(dangerLine);
    dangerLine = nullptr;
}

void BubbleBoardEndless::Update() {
    // Counts paused frames too, so the sweep and the pulse of the danger line go on while the game
    // stands still.
    ++_ticks;
    IBoardPlay* gc = _gameplayController;
    if (gc != nullptr && gc->GameStarted() && !gc->GameEnded() && !gc->GamePaused()) {
        if (needUpdateBoard) {
            // Cleared before the step, not after it: UpdateProcessList may set the flag again to
            // ask for another step in the next frame, and clearing it afterwards would lose that
            // request.
            needUpdateBoard = false;
            UpdateProcessList();
            UpdateWinLose();
        }
        // Measuring comes first because both the sinking and the flight test below decide from
        // lowestBubblePos and highestBubblePos.
        UpdateBoardedBubbles();
        UpdateMoving();
        gc->SetNeedUpdateArrowPosition(true);
        if (!gc->FlyingBubbles().empty()) UpdateFlyingBubble();
    }
    if (!didFinishLoading) LoadStartingRows();
    if (_ticks % SWEEP_EVERY == 0) SweepEnded();
    UpdateDangerLook();
}

void BubbleBoardEndless::LoadStartingRows() {
    // With the defaults, one row per frame and ten rows, loading takes ten frames: the tenth call
    // raises currentLoadState to 10, which is above 9. The flag turns true only after the last row
    // is built, so that row is still made under the loading rules.
    for (int i = 0; i < loadingRowsPerFrame && !didFinishLoading; ++i) {
        CreateBubbleRow();
        ++currentLoadState;
        if (currentLoadState > initBubbleRow - 1) didFinishLoading = true;
    }
}

void BubbleBoardEndless::increaseBubbleType() {
    // Raises the highest colour that new rows may draw, up to the cap. Bubbles already on the
    // board keep their colours.
    bubbleTypes = std::min(bubbleTypes + 1, EK::MAX_GENERATED_COLOURS);
}

void BubbleBoardEndless::InitBubbleBoard() {
    didFinishLoading = false;
    mapData = MapData{};
    mapData.LoadEndlessMapData();
    SceneObject* board = gameObject();
    const Vector3 p = board->position();
    // Half a cell is added to the x the board has now. Column 0 of an unshifted row has local x 0,
    // so its centre ends up half a cell to the right of where the board stood.
    board->SetPosition({p.x + Bubble::BUBBLE_RADIUS / 2, START_Y, p.z});
    currentLoadState = 0;
    _currentRowCount = 0;
    // Made at most once, even if the board is set up again, and only when the template exists.
    // Without it the danger rule still works, just with nothing to see.
    if (dangerLine == nullptr && engine::Templates::Exists("EndlessDangerLine")) {
        dangerLine = engine::Templates::Instantiate("EndlessDangerLine", nullptr);
        dangerLine->SetPosition({0, BottomLimit, -0.2f});
    }
}

// ---- Geometry ---------------------------------------------------------------------------------

float BubbleBoardEndless::RowPitch() const {
    // BUBBLE_RADIUS serves here as the full distance between neighbouring cells, not as half a
    // width. reduceY changes the distance between rows only.
    return Bubble::BUBBLE_RADIUS + reduceY;
}

bool BubbleBoardEndless::CheckLeftDisplacement(int y) const {
    // True means the row is not shifted. With isStartWithLeft false, row 0 gives false and row 1
    // gives true. Shots can settle in rows below 0, and the test holds there as well, since -1 % 2
    // is -1 and so counts as odd.
    return ((y % 2) == 0) == mapData.isStartWithLeft;
}

Vector3 BubbleBoardEndless::CellPosition(int x, int y) const {
    const float R = Bubble::BUBBLE_RADIUS;
    const float shift = CheckLeftDisplacement(y) ? 0.f : R / 2;
    return {R * static_cast<float>(x) + shift, RowPitch() * static_cast<float>(y), -0.5f};
}

int BubbleBoardEndless::RowOf(float localY) const {
    // The inverse of CellPosition for y. Rounding to the nearest row matters below row 0: -0.6 of
    // a pitch gives row -1, where a plain cast would give 0.
    return static_cast<int>(std::nearbyint(localY / RowPitch()));
}

// The row must be known first, because the same x falls in different columns. At 1.7 R an
// unshifted row gives column 2, while a shifted one gives 1.7 - 0.5 = 1.2 and so column 1. The
// result is not limited to the width of the board.
int BubbleBoardEndless::ColumnOf(float localX, int y) const {
    const float s = CheckLeftDisplacement(y) ? 0.f : Bubble::BUBBLE_RADIUS / 2;
    return static_cast<int>(std::nearbyint((localX - s) / Bubble::BUBBLE_RADIUS));
}

Bubble* BubbleBoardEndless::GetBubbleAtGrid(int x, int y) const {
    // A cell outside the board is simply not found, so callers may ask for columns or rows that do
    // not exist and get null.
    for (Bubble* b : _bubbleList)
        if (b != nullptr && b->_positionX == x && b->_positionY == y) return b;
    return nullptr;
}

void BubbleBoardEndless::SetBubbleLinks(Bubble* bubble) {
    const int x = bubble->_positionX;
    const int y = bubble->_positionY;
    // The two neighbours above and the two below depend on the shift of the row. For column 4 they
    // are columns 3 and 4 when the row is not shifted, and 4 and 5 when it is.
    const int s = CheckLeftDisplacement(y) ? 0 : 1;
    const int cells[6][2] = {{x - 1, y}, {x - 1 + s, y + 1}, {x + s, y + 1},
                             {x + 1, y}, {x - 1 + s, y - 1}, {x + s, y - 1}};
    for (const auto& c : cells) {
        Bubble* n = GetBubbleAtGrid(c[0], c[1]);
        if (n == nullptr || n == bubble) continue;
        // Links must run both ways, because a search can arrive from either side. Only the
        // neighbour's list is checked for a duplicate; the bubble's own is filled without a check,
        // so it should come here with no links.
        bubble->linkedBubbles.push_back(n);
        if (!Contains(n->linkedBubbles, bubble)) n->linkedBubbles.push_back(bubble);
    }
}

// ---- Rows -------------------------------------------------------------------------------------

void BubbleBoardEndless::CreateBubbleRow() {
    using engine::Random;
    for (int x = 0; x < _bubbleEachRow; ++x) {
        // The plain colour is drawn first even if a special kind replaces it, because the changing
        // and squirrel kinds are built from it.
        const int c = Random::Range(EK::FIRST_COLOUR, bubbleTypes + 1);
        int kind = c;
        // The starting rows hold plain colours only.
        if (didFinishLoading) {
            // The draws form a chain: a kind is tried only when those before it failed, so at most
            // one applies. A larger rate makes its kind rarer.
            if (Random::Range(0, THUNDER_RATE) == 0)
                kind = EK::THUNDER;
            else if (Random::Range(0, PLASMA_RATE) == 0)
                kind = EK::PLASMA;
            else if (Random::Range(0, CHANGING_RATE) == 0)
                kind = EK::ChangingOf(c);
            else if (Random::Range(0, IRON_RATE) == 0)
                kind = EK::IRON;
            else if (Random::Range(0, SQUIRREL_RATE) == 0)
                kind = EK::SquirrelOf(c);
        }
        CreateBubbleAt(x, _currentRowCount, kind);
    }
    // Raised after the row is filled, so the top row is _currentRowCount - 1. DropLoose relies on
    // that.
    ++_currentRowCount;
}

Bubble* BubbleBoardEndless::CreateBubbleAt(int x, int y, int color) {
    SceneObject* board = gameObject();
    SceneObject* obj = engine::Templates::Instantiate(BubblePrefab, board);
    Bubble* b = obj->GetComponent<Bubble>();
    if (b == nullptr) b = obj->AddComponent<Bubble>();
    // The parent is set before the local position and scale, since both are relative to the board.
    obj->SetParent(board, false);
    obj->SetLocalPosition(CellPosition(x, y));
    // The bubble template is drawn 0.6 units wide; the cell is R wide.
    obj->SetLocalScale({Bubble::BUBBLE_SCALE, Bubble::BUBBLE_SCALE, 1});
    b->SetBubbleColor(color, 0, false, 0, -1);
    // SetBubbleLinks reads the cell from these two fields, so they must be set before it is
    // called.
    b->_positionX = x;
    b->_positionY = y;
    b->gameplayController = _gameplayController ? _gameplayController->ForBubbles() : nullptr;
    _bubbleList.push_back(b);
    SetBubbleLinks(b);
    return b;
}

// ---- Per-frame steps --------------------------------------------------------------------------

void BubbleBoardEndless::UpdateBoardedBubbles() {
    // The starting values cover an empty board: the lowest position stays at 4, well above the
    // danger line, so no countdown starts. For the same reason a lowest bubble higher than 4 is
    // reported as 4.
    lowestBubblePos = NEW_ROW_BELOW;
    highestBubblePos = PlayField::BotWall;
    lowestBubbleY = 0;
    for (Bubble* b : _bubbleList) {
        if (b == nullptr) continue;
        const float y = b->gameObject()->position().y;
        if (y < lowestBubblePos) {
            lowestBubblePos = y;
            lowestBubbleY = b->_positionY;
        }
        if (y > highestBubblePos) highestBubblePos = y;
    }
    if (_gameplayController)
        _gameplayController->SetLowestBubble(lowestBubblePos, static_cast<float>(lowestBubbleY));
    // At most one row per call. The new row is measured in the next frame, so a large gap is
    // filled over several frames.
    if (highestBubblePos < NEW_ROW_BELOW) CreateBubbleRow();
}

// The tick count is what decides, and the seconds are only derived from it. Setting both in one
// place keeps the countdown on screen in step with the rule.
void BubbleBoardEndless::SetDangerTicks(int64_t ticks) {
    _dangerTicks = ticks;
    dangerTimer = static_cast<float>(ticks) / engine::Time::kTicksPerSecond;
}

void BubbleBoardEndless::SetPullDownTicks(int64_t ticks) {
    _pullDownTicks = ticks;
    pullDownTime = static_cast<float>(ticks) / engine::Time::kTicksPerSecond;
}

// One of three cases applies per frame. A running pull-down comes first, so the danger countdown
// does not move during it. Danger comes next and holds the board still. Otherwise the board sinks
// by 0.005, or by 0.001 once the lowest bubble is under 1, so the way from 1 to the line at -1
// takes about 2000 frames.
void BubbleBoardEndless::UpdateMoving() {
    SceneObject* board = gameObject();
    Vector3 p = board->position();
    if (_pullDownTicks > 0) {
        SetPullDownTicks(_pullDownTicks - 1);
        p.y -= PULL_DOWN_STEP;
    } else if (lowestBubblePos < BottomLimit) {
        // The board does not sink while in danger.
        SetDangerTicks(_dangerTicks - 1);
        if (_dangerTicks <= 0 && _gameplayController) _gameplayController->AnnounceDefeated();
        onWarning = true;
    } else {
        // Only starts the fast descent. This frame still sinks at the ordinary rate and the larger
        // steps begin with the next one.
        if (lowestBubblePos > PlayField::TopLimit)
            SetPullDownTicks(engine::Wait::TicksFor(PULL_DOWN_TIME));
        p.y -= lowestBubblePos < SLOW_SINK_BELOW ? SLOW_SINK_STEP : SINK_STEP;
        // Leaving danger restores the full ten seconds, so short spells below the line do not add
        // up.
        if (onWarning) {
            onWarning = false;
            SetDangerTicks(engine::Wait::TicksFor(DANGER_TIME));
        }
    }
    board->SetPosition(p);
}

void BubbleBoardEndless::UpdateFlyingBubble() {
    if (_gameplayController == nullptr) return;
    const float R = Bubble::BUBBLE_RADIUS;
    // A copy, so changes to the controller's list while a shot lands cannot disturb the loop.
    const std::vector<Bubble*> flying = _gameplayController->FlyingBubbles();
    for (Bubble* f : flying) {
        if (f == nullptr) continue;
        const Vector3 pos = f->gameObject()->position();
        // A shot more than a cell under the lowest bubble cannot touch anything yet, so the search
        // through the list is spared.
        if (pos.y < lowestBubblePos - R) continue;
        // The board has no bumpers, so whatever a shot meets holds it. A shot that somehow
        // passed every bubble settles above the top row.
        if (MeetAnyBubble(pos, false, nullptr) != nullptr || pos.y > highestBubblePos + R) {
            AddFlyingBubble(f);
            // One landing per frame at most, because _lastFlyingBubble has room for a single shot.
            // Others in flight are looked at again in the next frame.
            return;
        }
    }
}

// The test is a square, not a circle: offsets of 0.9 c in both x and y count as a hit although the
// centres are about 1.27 c apart. The first hit in list order is returned, which need not be the
// nearest bubble.
Bubble* BubbleBoardEndless::MeetAnyBubble(Vector3 pos, bool /*transparentCheck*/,
                                          Bubble* /*root*/) {
    const float c = Bubble::BUBBLE_COLLIDE_RADIUS;
    if (pos.y < lowestBubblePos - c) return nullptr;
    for (Bubble* b : _bubbleList) {
        if (b == nullptr) continue;
        const Vector3 p = b->gameObject()->position();
        if (std::fabs(p.y - pos.y) < c && std::fabs(p.x - pos.x) < c) return b;
    }
    return nullptr;
}

// ---- Settling a shot --------------------------------------------------------------------------

void BubbleBoardEndless::AddFlyingBubble(Bubble* b) {
    if (b == nullptr) return;
    if (_gameplayController) _gameplayController->ShotLanded(b);
    b->isMoving = false;
    SceneObject* obj = b->gameObject();
    obj->SetTag("bubble");
    // The world position is kept while the parent changes, so the local position read below is the
    // place of impact in board coordinates.
    obj->SetParent(gameObject(), true);

    // Each step back covers a tenth of the velocity, small enough to stop near the first free cell
    // on the path.
    const Vector3 step{b->velocity.x / 10, b->velocity.y / 10, 0};
    Vector3 back = step;
    const float R = Bubble::BUBBLE_RADIUS;
    const float left = PlayField::LeftWall + R / 2;
    const float right = PlayField::RightWall - R / 2;
    Vector3 local = obj->localPosition();
    // The row comes first because ColumnOf needs its shift.
    int y = RowOf(local.y);
    int x = ColumnOf(local.x, y);
    // Back up along the path until the cell is free; a shot that cannot (it had no speed) takes
    // the free cell below.
    for (int i = 0; GetBubbleAtGrid(x, y) != nullptr; ++i) {
        if (i >= MAX_BACK_STEPS) {
            while (GetBubbleAtGrid(x, y) != nullptr) --y;
            // The loop above ends because the list is finite, so some row further down must be
            // free in this column.
            break;
        }
        Vector3 w = obj->position() - back;
        if (w.x <= left) {
            w.x = left;
            // A path that bounced off a wall is followed back round the bounce: at the wall the
            // sideways part of the step changes sign while the vertical part stays.
            back.x = -back.x;
        } else if (w.x >= right) {
            w.x = right;
            back.x = -back.x;
        }
        obj->SetPosition(w);
        local = obj->localPosition();
        y = RowOf(local.y);
        x = ColumnOf(local.x, y);
    }
    obj->SetLocalPosition(CellPosition(x, y));
    b->_positionX = x;
    b->_positionY = y;
    SetBubbleLinks(b);
    // The shot joins the list only now. Had it been there during the search, the cell it carried
    // from before could have counted as taken. Being at the front also makes it the first one
    // ActivePlasmaEffect counts.
    _bubbleList.insert(_bubbleList.begin(), b);

    PlayTouched(b);
    std::vector<Bubble*> neighbours;
    // With no root, the search gives each neighbour a delay of 0 and makes it its own root. Depth
    // 1 with condition 1 collects the direct neighbours of whatever kind.
    b->rootDelay = nullptr;
    GetConnectedBubble(b, neighbours, 1, 1, 0);
    for (Bubble* n : neighbours) PlayTouched(n);
    // Touching is enough for these two, with no match needed. They only queue bubbles here; the
    // removal waits for the next process step.
    for (Bubble* n : neighbours) {
        if (n->ID == EK::THUNDER) {
            ActiveThunderEffect(n);
        } else if (n->ID == EK::PLASMA) {
            ActivePlasmaEffect(b->ID);
            // The plasma bubble is not of the shot's colour, so the effect does not queue it and
            // it is added by hand. A thunder bubble lies in its own row and queues itself.
            AppendToProcess(n);
        }
    }
    _lastFlyingBubble = b;
    needUpdateBoard = true;
}

void BubbleBoardEndless::AppendToProcess(Bubble* b) {
    // Two effects, or an effect and a match, can name the same bubble. It keeps its first place in
    // the queue, though its delay may have been overwritten.
    if (!Contains(_nextProcessList, b)) _nextProcessList.push_back(b);
}

void BubbleBoardEndless::ActiveThunderEffect(Bubble* t) {
    for (Bubble* c : _bubbleList) {
        if (c == nullptr || c->_positionY != t->_positionY) continue;
        // The delay grows with the distance, so the pop spreads outwards: from thunder in column
        // 3, the bubble in column 7 waits 4.
        c->dieDelayCount = std::abs(c->_positionX - t->_positionX);
        AppendToProcess(c);
    }
}

void BubbleBoardEndless::ActivePlasmaEffect(int color) {
    int k = 1;
    for (Bubble* c : _bubbleList) {
        if (c == nullptr || c->ID != color) continue;
        // The delays run 1, 2, 3 in list order, so the bubbles go one after another wherever they
        // are.
        c->dieDelayCount = k++;
        AppendToProcess(c);
    }
}

// ---- Matching ---------------------------------------------------------------------------------

void BubbleBoardEndless::GetConnectedBubble(Bubble* bubble, std::vector<Bubble*>& container,
                                            int times, int condition, int counter) {
    if (times == 0) return;
    // A copy: the search below does not change links, but a neighbour list is small.
    const std::vector<Bubble*> links = bubble->linkedBubbles;
    for (Bubble* n : links) {
        if (n == nullptr || Contains(container, n)) continue;
        if (condition == 0 && (n->ID != bubble->ID || n->FrostedState != 0)) continue;
        // The root is handed on from bubble to bubble, so delays are measured from where the
        // search began. From a root at (2, 5), a bubble at (4, 4) gets 2 + 1 = 3.
        if (Bubble* rd = bubble->rootDelay) {
            n->dieDelayCount =
                std::abs(rd->_positionX - n->_positionX) + std::abs(rd->_positionY - n->_positionY);
            n->rootDelay = rd;
        } else {
            n->dieDelayCount = 0;
            n->rootDelay = n;
        }
        container.push_back(n);
        GetConnectedBubble(n, container, times - 1, condition, counter + 1);
    }
}

void BubbleBoardEndless::ProcessPlainShot(Bubble* s) {
    IBoardPlay* gc = _gameplayController;
    _connectedList.clear();
    s->dieDelayCount = 0;
    s->rootDelay = s;
    _connectedList.push_back(s);
    GetConnectedBubble(s, _connectedList, -1, 0, 0);
    // The shot counts itself, so it needs two more of its colour. A miss leaves it on the board
    // and ends the combo.
    if (_connectedList.size() < 3) {
        if (gc) gc->SetComboCount(0);
    } else {
        if (gc) {
            gc->SetComboCount(std::min(gc->ComboCount() + 1, MAX_COMBO));
            gc->GiveComboReward(false, 1);
        }
        for (Bubble* m : _connectedList) AppendToProcess(m);
    }
    _connectedList.clear();
    // Null tells UpdateProcessList that the shot is finished, which it passes to KillPass as
    // afterShot.
    _lastFlyingBubble = nullptr;
}

void BubbleBoardEndless::ProcessBlastShot(Bubble* s) {
    IBoardPlay* gc = _gameplayController;
    _connectedList.clear();
    s->dieDelayCount = 0;
    s->rootDelay = s;
    _connectedList.push_back(s);
    // Reaches bubbles of any kind up to two links away, so no colour or group size is asked for.
    GetConnectedBubble(s, _connectedList, 2, 1, 0);
    if (gc) {
        gc->SetComboCount(gc->ComboCount() + 1);
        gc->GiveComboReward(false, 1);
    }
    for (Bubble* m : _connectedList) _nextProcessList.push_back(m);
    _connectedList.clear();
    _lastFlyingBubble = nullptr;
}

void BubbleBoardEndless::ProcessColourTakingShot(Bubble* s) {
    int c = -1;
    const std::vector<Bubble*> links = s->linkedBubbles;
    for (Bubble* n : links) {
        if (n == nullptr || !EK::IsPlain(n->ID)) continue;
        _connectedList.clear();
        n->rootDelay = nullptr;
        GetConnectedBubble(n, _connectedList, -1, 0, 0);
        c = n->ID;
        // The neighbour was not put in the list first, but a partner leads back to it. One partner
        // therefore gives a size of 2 and none gives 0. Two of a colour suffice, since the shot is
        // the third.
        if (_connectedList.size() >= 2) {
            // It keeps its look and stays the shot to process: the next step matches it as c.
            s->ID = c;
            break;
        }
    }
    _connectedList.clear();
    // Still its old kind, so no neighbour had a partner. It takes the colour of the last plain
    // neighbour tried, or one drawn from the board if there was none, and stays as an ordinary
    // bubble.
    if (s->ID == EK::COLOUR_TAKING) {
        if (c == -1) c = GetRandomColor();
        s->ID = c;
        s->SetBubbleColor(c, 0, true, 0, -1);
        _lastFlyingBubble = nullptr;
    }
    needUpdateBoard = true;
}

void BubbleBoardEndless::UpdateProcessList() {
    Bubble* s = _lastFlyingBubble;
    if (s != nullptr) {
        if (EK::IsPlain(s->ID))
            ProcessPlainShot(s);
        else if (s->ID == EK::BLAST)
            ProcessBlastShot(s);
        else if (s->ID == EK::COLOUR_TAKING)
            ProcessColourTakingShot(s);
        else
            _lastFlyingBubble = nullptr;
    }
    // A colour-taking shot that found its colour is matched on the next step; any other shot is
    // over with this one.
    KillPass(s != nullptr && _lastFlyingBubble == nullptr);
}

void BubbleBoardEndless::TakeOff(Bubble* b) {
    _ended.push_back(b);
}

void BubbleBoardEndless::KillPass(bool afterShot) {
    IBoardPlay* gc = _gameplayController;
    // The queue is moved to a copy and emptied first, so anything queued during the pass waits for
    // the next step.
    const std::vector<Bubble*> T = _nextProcessList;
    _nextProcessList.clear();
    for (Bubble* b : T) {
        if (b == nullptr || b->KillID != 0) continue;
        if (b->FrostedState == 0) std::erase(_bubbleList, b);
        if (EK::IsResource(b->ID) && gc) gc->IncreaseResource();
        b->DisconnectBubble(true);
        if (gc) gc->AddBubbleToKillList(b);
        TakeOff(b);
    }
    // The scoring streak, as on the puzzle board: a shot that popped something extends it. The
    // board does not scroll, so the next shot is allowed at once.
    if (afterShot && gc) {
        gc->CountScoredShot();
        gc->SetShooting(false);
    }
    // With nothing queued, no support has gone, so there is nothing to drop and no further step to
    // ask for.
    if (T.empty()) return;
    needUpdateBoard = true;
    DropLoose(afterShot);
    if (gc) {
        gc->SetShotResolvedFlags();
        gc->SetNeedUpdateBullet();
    }
}

// Collects everything reachable from the top row or an anchor and drops the rest. It must run
// after the popped bubbles are disconnected, since the search follows links.
void BubbleBoardEndless::DropLoose(bool afterShot) {
    IBoardPlay* gc = _gameplayController;
    const int top = _currentRowCount - 1;
    std::vector<Bubble*> held;
    for (Bubble* a : std::vector<Bubble*>(_bubbleList)) {
        // Iron is no starting point, so an iron bubble in the top row holds nothing by itself. It
        // is kept when it is linked to something that is held.
        if (a == nullptr || a->ID == EK::IRON) continue;
        if (a->_positionY != top && a->ID != EK::ANCHOR) continue;
        if (!Contains(held, a)) held.push_back(a);
        // Its delay from an earlier search may name a bubble that has gone since.
        a->rootDelay = nullptr;
        GetConnectedBubble(a, held, -1, 1, 0);
    }
    const std::unordered_set<const Bubble*> kept(held.begin(), held.end());
    // Collected first and removed afterwards, because erasing from _bubbleList while walking it
    // would invalidate the loop.
    std::vector<Bubble*> loose;
    for (Bubble* b : _bubbleList)
        if (b != nullptr && !kept.count(b)) loose.push_back(b);
    if (loose.empty()) return;
    if (gc) {
        gc->GiveComboReward(true, static_cast<int>(loose.size()));
        if (afterShot) gc->CountDroppedShot();
    }
    for (Bubble* d : loose) {
        std::erase(_bubbleList, d);
        if (EK::IsResource(d->ID) && gc) gc->IncreaseResource();
        d->DisconnectBubble(false);
        if (gc) gc->AddBubbleToDropList(d);
        TakeOff(d);
    }
}

// ---- Win or lose, queue colour, the end -------------------------------------------------------

void BubbleBoardEndless::UpdateWinLose() {
    IBoardPlay* gc = _gameplayController;
    if (gc == nullptr) return;
    const IBoardPlay::ScoreMarks marks = gc->EndlessScoreMarks();
    // Without score marks nothing is decided here. Losing by the danger line is separate and
    // happens in UpdateMoving.
    if (!marks.present) return;
    if (marks.score < marks.target) {
        if (!gc->HasAnyChance()) gc->AnnounceDefeated();
    } else {
        // Acts only in puzzle mode: an endless game is never won here.
        gc->AnnounceVictory();
    }
}

int BubbleBoardEndless::GetRandomColor() {
    const int count = static_cast<int>(_bubbleList.size());
    if (count == 0) return -1;
    // Drawing from the bubbles on the board favours common colours and avoids ones that are gone.
    // A draw that hits a special kind is repeated.
    for (int i = 0; i < MAX_COLOUR_DRAWS; ++i) {
        const int index = count == 1 ? 0 : engine::Random::Range(0, count - 1);
        const Bubble* b = _bubbleList[static_cast<size_t>(index)];
        if (b != nullptr && EK::IsPlain(b->ID)) return b->ID;
    }
    // Few plain colours left: the first one in the list, or any colour in use when none is.
    for (const Bubble* b : _bubbleList)
        if (b != nullptr && EK::IsPlain(b->ID)) return b->ID;
    return engine::Random::Range(EK::FIRST_COLOUR, bubbleTypes + 1);
}

void BubbleBoardEndless::DropEveryThing() {
    // The list is emptied before the loop and the copy is walked, so removals need no care about
    // order.
    const std::vector<Bubble*> all = _bubbleList;
    _bubbleList.clear();
    for (Bubble* b : all) {
        if (b == nullptr) continue;
        b->DisconnectBubble(false);
        if (_gameplayController) _gameplayController->AddBubbleToDropList(b);
        TakeOff(b);
    }
    if (_gameplayController && !all.empty()) _gameplayController->SetShotResolvedFlags();
}

void BubbleBoardEndless::SweepEnded() {
    std::erase_if(_ended, [this](Bubble* b) {
        SceneObject* o = b->gameObject();
        // An object still active is still playing its ending. Once inactive, it is destroyed and
        // its pointer leaves the list in the same step, so it is not touched again.
        if (o->activeSelf()) return false;
        world().Destroy(o);
        return true;
    });
}

// ---- The danger line's look -------------------------------------------------------------------

float BubbleBoardEndless::DangerGlow(float lowest, bool warning, int64_t tick) {
    if (warning) {
        // Two pulses a second between 0.6 and 1.
        const float phase = static_cast<float>(tick % 30) / 30.f;
        return 0.8f + 0.2f * std::cos(phase * 2 * engine::Mathf::PI);
    }
    const float gap = lowest - BottomLimit;
    if (gap >= DANGER_GLOW_RANGE) return 0;
    // A lowest bubble at 0 has a gap of 1 and glows at 0.3. At the line it reaches 0.6, the low
    // end of the pulse. Below the line without a warning, as in a pull-down, the clamp keeps it
    // there.
    return std::clamp(1.f - gap / DANGER_GLOW_RANGE, 0.f, 1.f) * 0.6f;
}

void BubbleBoardEndless::UpdateDangerLook() {
    if (dangerLine == nullptr) return;
    const float glow = DangerGlow(lowestBubblePos, onWarning, _ticks);
    if (SceneObject* g = dangerLine->Find("Glow"))
        if (auto* r = g->GetComponent<engine::SpriteRenderer>()) r->color.a = glow;
    if (SceneObject* t = dangerLine->Find("Countdown")) {
        t->SetActive(onWarning);
        // Rounded up, so 9.2 seconds show as 10 and 0 appears only when the time is used up.
        if (auto* text = t->GetComponent<engine::Text>())
            text->text = std::to_string(static_cast<int>(std::ceil(dangerTimer)));
    }
}
