// The board's grid: placement, loading from the level data, geometry, neighbour links, the
// lowest-bubble values and the per-frame step.
#include "board/BubbleBoard.h"

#include <algorithm>
#include <cmath>

#include "board/BoardPlay.h"
#include "data/BubbleIDs.h"
#include "data/BubbleKinds.h"
#include "data/GlobalData.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "features/Bubble.h"
#include "features/BubblePlay.h"
#include "features/CannonBubbleManager.h"
#include "features/FeatureCalls.h"

using engine::SceneObject;
using engine::Vector3;

// Looks for the controller on the object named GameSceneController first and searches the whole
// world only if that finds none. The pointer can still be null afterwards, so the other methods
// test it before each use.
void BubbleBoard::Awake() {
    tmpTransform = gameObject();
    RandomRange.assign(BubbleIDs::RandomRange.begin(), BubbleIDs::RandomRange.end());
    if (auto* sceneController = world().Find("GameSceneController"))
        _gameplayController = sceneController->GetComponent<IBoardPlay>();
    if (_gameplayController == nullptr)
        _gameplayController = world().FindObjectOfType<IBoardPlay>();
}

// needUpdateMoving is static and outlives a board, so a scroll request left by an earlier board
// has to be dropped before the first Update.
void BubbleBoard::Start() {
    needUpdateBoard = false;
    needUpdateMoving = false;
}

void BubbleBoard::Update() {
    IBoardPlay* gc = _gameplayController;
    if (gc == nullptr || !gc->GameStarted() || gc->GameEnded()) return;
    if (needUpdateBoard) {
        // Cleared before the processing, so that a request raised while it runs is kept for the
        // next frame.
        needUpdateBoard = false;
        UpdateProcessList();
        UpdateWinLose();
    }
    if (needUpdateMoving) StartScroll();
    if (!gc->FlyingBubbles().empty()) UpdateFlyingBubble();
}

float BubbleBoard::RowPitch() const {
    return Bubble::BUBBLE_RADIUS + reduceY;
}

// True for a row that is not shifted. Rows below the level's bottom have a negative y, and the
// test holds there too: with isStartWithLeft set, y = 4 is unshifted and y = -1, whose remainder
// is -1, is shifted.
bool BubbleBoard::CheckLeftDisplacement(int y) const {
    return ((y % 2) == 0) == mapData.isStartWithLeft;
}

bool BubbleBoard::IsNormalID(int ID) {
    return BubbleIDs::IsNormalID(ID);
}

bool BubbleBoard::isRandomID(int value) const {
    return std::find(RandomRange.begin(), RandomRange.end(), value) != RandomRange.end();
}

int BubbleBoard::GetRandomNormalBubble(int value) const {
    return BubbleIDs::GetRandomNormalBubble(value, mapData.randomlist);
}

Vector3 BubbleBoard::IndexToPosition(int x, int y) {
    Vector3 p = CellPosition(x, y);
    p.z = -1;
    return p;
}

Vector3 BubbleBoard::CellPosition(int x, int y) const {
    const float R = Bubble::BUBBLE_RADIUS;
    const float shift = CheckLeftDisplacement(y) ? 0.f : R / 2;
    return {R * static_cast<float>(x) + shift,
            RowPitch() * static_cast<float>(y - mapData.mapSizeY), -0.5f};
}

Bubble* BubbleBoard::BubbleAt(int x, int y) const {
    // Level rows count upwards and array rows downwards from the ceiling. With mapSizeY = 10, cell
    // (5, 7) lies in array row 3, at index 3 * 12 + 5 = 41.
    const int r = mapData.mapSizeY - y;
    if (x < 0 || x >= COLUMNS || r < 0 || r >= lengthY) return nullptr;
    return _bubblesArray[static_cast<size_t>(r * COLUMNS + x)];
}

bool BubbleBoard::IsValidPosition(int x, int y) {
    const int r = mapData.mapSizeY - y;
    if (x < 0 || x >= COLUMNS || r < 0 || r >= lengthY) return false;
    // Array rows 1, 3, 5 and so on offer only 11 cells, so their last column is refused even when
    // it is empty.
    if (r % 2 == 1 && x == COLUMNS - 1) return false;
    return _bubblesArray[static_cast<size_t>(r * COLUMNS + x)] == nullptr;
}

// Growing appends empty rows at the bottom. The row width is fixed, so the index of an existing
// cell stays the same, but references into the array do not survive the resize. A negative r
// changes nothing.
void BubbleBoard::EnsureRows(int r) {
    while (r >= lengthY) {
        lengthY += 2;
        _bubblesArray.resize(static_cast<size_t>(lengthY * COLUMNS), nullptr);
    }
}

void BubbleBoard::ClearCell(Bubble* b) {
    const int r = mapData.mapSizeY - b->_positionY;
    const int x = b->_positionX;
    if (x < 0 || x >= COLUMNS || r < 0 || r >= lengthY) return;
    Bubble*& cell = _bubblesArray[static_cast<size_t>(r * COLUMNS + x)];
    // The cell is emptied only while it still holds this bubble; another one may have taken the
    // place since.
    if (cell == b) cell = nullptr;
}

void BubbleBoard::InitBubbleBoard() {
    const int level = GlobalData::GetCurrentLevel();
    const MapData* data = GlobalData::FindLevel(level);
    if (data == nullptr) {
        MapData loaded;
        if (!loaded.LoadData(level)) {
            // A level that cannot be loaded leaves the previous map and grid as they were; only
            // the loading flag tells the caller.
            didFinishLoading = false;
            return;
        }
        InitBubbleBoard(loaded);
        return;
    }
    InitBubbleBoard(*data);
}

void BubbleBoard::InitBubbleBoard(const MapData& data) {
    didFinishLoading = false;
    // The data is copied, so the caller's object may go away after the call. The copy has to come
    // first, because the geometry and the loading below read mapData.
    mapData = data;
    const float R = Bubble::BUBBLE_RADIUS;
    // The board opens where its first scroll keeps it, so no row starts out of the field.
    TopDest = ScrollDest(mapData.mapSizeY);
    SceneObject* board = gameObject();
    board->SetPosition({PlayField::LeftWall - 0.05f + R / 2, TopDest, board->position().z});
    // The level fills rows 0 to mapSizeY, which is mapSizeY + 1 rows, and four spare ones hang
    // below for landing shots. With mapSizeY = 10 the 15 rows reach from y = 10 down to y = -4.
    lengthY = mapData.mapSizeY + 5;
    _bubblesArray.assign(static_cast<size_t>(lengthY * COLUMNS), nullptr);
    if (auto* cam = engine::Camera::main()) {
        const Vector3 c = cam->gameObject()->position();
        cam->gameObject()->SetPosition(
            {c.x, std::max(TopDest + PlayField::TopLimit + 1.5f, 0.f), c.z});
    }
    currentLoadState = 0;
    UpdateLoadingMap();
}

// Builds the remaining entries in one call, starting at currentLoadState, which moves on after
// each bubble. Loading counts as finished only once the last entry is built, so an empty list
// leaves didFinishLoading false.
void BubbleBoard::UpdateLoadingMap() {
    const auto& entries = mapData.bubbleData;
    for (size_t i = static_cast<size_t>(currentLoadState); i < entries.size(); ++i) {
        // The values are copies: the random ids replaced below stay in mapData as the level file
        // gave them. The data value is drawn only when the type itself is not random.
        auto [x, y, typeID, subType, dataValue] = entries[i];
        if (isRandomID(typeID))
            typeID = GetRandomNormalBubble(typeID);
        else if (isRandomID(dataValue))
            dataValue = GetRandomNormalBubble(dataValue);
        Bubble* b = CreateBubbleAt(x, y, typeID, 0, subType, dataValue);
        SceneObject* body = b->ShowingPart;
        if (BubbleIDs::IsSmoke(typeID)) {
            SceneObject* cover =
                body != nullptr && body->childCount() > 0 ? body->GetChild(0) : nullptr;
            if (cover != nullptr) {
                const BubbleKinds::BubbleKind& smoke = BubbleKinds::Kind(typeID);
                if (smoke.smallCover) cover->SetLocalScale({0.65f, 0.65f, 0});
                cover->SetActive(smoke.coveredAtStart);
            }
            if (_gameplayController) _gameplayController->AddToLstSmokeBubble(b);
        } else if (BubbleIDs::IsCannon(typeID)) {
            b->gameObject()->SetLocalRotation(180);
            const size_t k = static_cast<size_t>(BubbleKinds::Kind(typeID).index);
            CannonBubbleManager* cannon = FeatureCalls::CannonOf(b);
            static const std::vector<int> kNoSettings;
            if (cannon != nullptr) {
                // A negative index becomes a huge size_t and fails the bound check like one past
                // the end, so both give the cannon empty settings.
                cannon->SetUp(x, y, k < mapData.canon.size() ? mapData.canon[k] : kNoSettings);
                if (_gameplayController) _gameplayController->AddToListCannon(cannon);
            }
        }
        b->counterID = static_cast<int>(i);
        currentLoadState = static_cast<int>(i) + 1;
        if (i + 1 == entries.size()) {
            didFinishLoading = true;
            UpdateBoardedBubbles();
        }
    }
}

Bubble* BubbleBoard::CreateBubbleAt(int x, int y, int id, int special, int subID, int dataValue) {
    SceneObject* board = gameObject();
    SceneObject* obj = engine::Templates::Instantiate(BubblePrefab, board);
    Bubble* b = obj->GetComponent<Bubble>();
    if (b == nullptr) b = obj->AddComponent<Bubble>();
    obj->SetParent(board, false);
    obj->SetLocalPosition(CellPosition(x, y));
    const bool power = BubbleKinds::Kind(id).power != BubbleIDs::POWER_NONE;
    const float s = power ? 1.f : Bubble::BUBBLE_SCALE;
    obj->SetLocalScale({s, s, 1});
    b->SetBubbleColor(id, special, false, subID, dataValue);
    b->UpdateEffectID(id);
    b->_positionX = x;
    b->_positionY = y;
    b->gameplayController = _gameplayController ? _gameplayController->ForBubbles() : nullptr;
    _bubbleList.push_back(b);
    // The row must exist before the bubble is stored. With mapSizeY = 10 and 15 rows, y = -5 needs
    // array row 15, so the grid grows to 17 rows.
    EnsureRows(mapData.mapSizeY - y);
    const int r = mapData.mapSizeY - y;
    // A bubble outside the columns or above the ceiling is listed but gets no cell. In a cell
    // already taken, the newcomer replaces the older pointer, while the older bubble stays in
    // _bubbleList.
    if (r >= 0 && x >= 0 && x < COLUMNS) _bubblesArray[static_cast<size_t>(r * COLUMNS + x)] = b;
    // Needs the position fields set above. Neighbours built later link back to this bubble through
    // its cell, so the order of the level's entries does not matter.
    SetBubbleLinks(b);
    if (BubbleKinds::Kind(b->ID).holdsUp) _CloudBubbles.push_back(b);
    if (_gameplayController) {
        // The kind built, not the data value: a morph bubble keeps 26 there, but so may any
        // bubble a level file gives that data value.
        if (BubbleKinds::Kind(id).turn == BubbleKinds::Turn::Morph)
            _gameplayController->AddToLstQuestion(b);
        if (subID == BubbleIDs::SUB_BADBOON)
            _gameplayController->SetActiveAntiBooster(BubbleIDs::SUB_BADBOON);
        if (BubbleKinds::Kind(id).antiBooster) _gameplayController->SetActiveAntiBooster(id);
    }
    return b;
}

// Links both ways, but only the back link is checked for duplicates. The caller must not pass a
// pair that `bubble` already lists.
void BubbleBoard::AddLinkedBubbles(Bubble* bubble, Bubble* temp) {
    bubble->linkedBubbles.push_back(temp);
    auto& back = temp->linkedBubbles;
    if (std::find(back.begin(), back.end(), bubble) == back.end()) back.push_back(bubble);
}

void BubbleBoard::SetBubbleLinks(Bubble* bubble) {
    const int x = bubble->_positionX;
    const int y = bubble->_positionY;
    // In an unshifted row the neighbours above and below sit at x - 1 and x, in a shifted row at x
    // and x + 1. For x = 5 that is columns 4 and 5, or 5 and 6.
    const int s = CheckLeftDisplacement(y) ? 0 : 1;
    const int top = mapData.mapSizeY;
    auto link = [&](int cx, int cy) {
        if (Bubble* n = BubbleAt(cx, cy); n != nullptr && n != bubble) AddLinkedBubbles(bubble, n);
    };
    if (x - 1 >= 0) link(x - 1, y);
    if (x - 1 + s >= 0 && top - (y + 1) >= 0) link(x - 1 + s, y + 1);
    if (x + s <= 11 && top - (y + 1) >= 0) link(x + s, y + 1);
    if (x + 1 <= 11) link(x + 1, y);
    if (x + s <= 11 && top - (y - 1) < lengthY) link(x + s, y - 1);
    if (x - 1 + s >= 0 && top - (y - 1) < lengthY) link(x - 1 + s, y - 1);
}

// Scans from the bottom array row upwards and stops at the first bubble, as all bubbles of a row
// share one height. On an empty board the position falls back to the board's own y, lowestBubbleY
// keeps its last value and the controller is not told.
void BubbleBoard::UpdateBoardedBubbles() {
    lowestBubblePos = gameObject()->position().y;
    for (int r = lengthY - 1; r >= 0; --r) {
        for (int x = 0; x < COLUMNS; ++x) {
            Bubble* b = _bubblesArray[static_cast<size_t>(r * COLUMNS + x)];
            if (b == nullptr) continue;
            lowestBubblePos = b->gameObject()->position().y;
            lowestBubbleY = b->_positionY;
            if (_gameplayController)
                _gameplayController->SetLowestBubble(lowestBubblePos,
                                                     static_cast<float>(lowestBubbleY));
            return;
        }
    }
}

void BubbleBoard::CreateBubbleRow() {
    for (int x = 0; x < _bubbleEachRow; ++x)
        CreateBubbleAt(x, _currentRowCount, GetRandomColor(), 0, 0, -1);
    // A smaller y is lower on the board, so the next call builds the row beneath this one.
    --_currentRowCount;
}

// ---- Scrolling --------------------------------------------------------------------------------

void BubbleBoard::StartScroll() {
    // A look-up takes three passes through here: out by `distance`, back by the same amount, then
    // a normal scroll once `distance` is zero. needMovingBack picks the return pass.
    if (!needMovingBack) {
        UpdateBoardedBubbles();
        if (_gameplayController) _gameplayController->SetNeedUpdateArrowPosition(true);
        gameObject()->StartSequence(UpdateMoving(distance));
    } else {
        // Set before the sequence starts, because UpdateMoving reads it once at its beginning to
        // know that it is the return pass.
        isMovingBack = true;
        gameObject()->StartSequence(UpdateMoving(-distance));
    }
    needMovingBack = false;
    needUpdateMoving = false;
}

// Starts the return pass at once, without waiting for Update. `d` is the distance of the way out,
// so its sign is turned here.
void BubbleBoard::MovingBack(float d) {
    isMovingBack = true;
    gameObject()->StartSequence(UpdateMoving(-d));
    needMovingBack = false;
    needUpdateMoving = false;
}

float BubbleBoard::ScrollDest(int rows) const {
    // A board taller than the field rests with its lowest bubble two rows above BotLimit; a
    // shorter one hangs from TopLimit.
    const float p = RowPitch();
    // rows + 1 counts the ceiling row too. The lowest bubble hangs p * rows below the board's
    // origin, so adding p * (rows + 2) to BotLimit leaves it 2 * p above that limit.
    if (p * static_cast<float>(rows + 1) >= PlayField::TopLimit - PlayField::BotLimit)
        return PlayField::BotLimit + p * static_cast<float>(rows + 2);
    return PlayField::TopLimit;
}

// Moves the board over several frames. With d = 0 it scrolls to the place ScrollDest gives for the
// lowest bubble; otherwise it shifts the board by d, downwards when d is positive, as one half of
// a look-up. Each path that ends here lets the controller shoot again.
engine::Sequence BubbleBoard::UpdateMoving(float d) {
    SceneObject* board = gameObject();
    IBoardPlay* gc = _gameplayController;
    isMoving = true;
    float dest = 0;
    float range = 0;
    const bool lookUp = d != 0;
    const bool returnHalf = isMovingBack;
    if (!lookUp) {
        dest = ScrollDest(mapData.mapSizeY - lowestBubbleY);
        range = board->position().y - dest;
        // The exact comparison works because a finished scroll sets y to its destination instead
        // of adding steps up to it. Shooting has to be released here too, or it would stay blocked
        // when there is nothing to scroll.
        if (range == 0) {
            isMoving = false;
            if (gc) gc->SetShooting(false);
            co_return;
        }
        movingDelay = needDelay ? movingDelay + drop_time : 0.f;
        co_await engine::Wait(movingDelay);
        drop_time = 0;
        movingDelay = 0;
    } else {
        range = d;
        dest = board->position().y - d;
        if (returnHalf) {
            // Holds the drop list back for about as long as the return takes: the number of steps
            // times the frame time, plus 0.3 s. A distance of 0.6 at 0.03 per frame is 20 frames,
            // about 0.63 s in all at 60 frames per second.
            if (gc) gc->AddDropDelay(std::fabs(d) / movingspeed * engine::Time::deltaTime() + 0.3f);
            co_await engine::Wait(movingDelay + 0.3f);
        } else {
            if (gc) gc->SetWaitToKill(true);
            co_await engine::NextFrame{};
        }
    }
    // movingspeed is a distance per frame, not per second. The loop stops once no more than one
    // step is left, and the rest is set directly, so the board cannot swing around its
    // destination. A range of 0.1 goes 0.07, 0.04, 0.01 and then snaps.
    while (std::fabs(range) > movingspeed) {
        Vector3 p = board->position();
        p.y += range > 0 ? -movingspeed : movingspeed;
        board->SetPosition(p);
        range = board->position().y - dest;
        co_await engine::NextFrame{};
    }
    if (lookUp) {
        if (!returnHalf && gc) gc->SetWaitToKill(false);
        Vector3 p = board->position();
        board->SetPosition({p.x, dest, p.z});
        // The way out asks for the return; the return clears `distance`, so that the request below
        // leads to a normal scroll instead of another look-up.
        needMovingBack = !returnHalf;
        if (returnHalf) {
            distance = 0;
            movingDelay = 0;
        }
        needUpdateMoving = true;
        isMovingBack = false;
    } else {
        Vector3 p = board->position();
        board->SetPosition({p.x, dest, p.z});
    }
    // The stored height is a world position, so it is stale after the move and has to be measured
    // again for the controller.
    UpdateBoardedBubbles();
    isMoving = false;
    if (gc) gc->SetShooting(false);
}
