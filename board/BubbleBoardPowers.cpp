// The power step: what a bubble carrying lantern powers clears when it takes effect. Each
// combination paces the shot (the board's movingDelay, the controller's drop delay) and runs its
// blasts in a fixed order; every blast appends to _nextProcessList, gives each bubble its pop
// delay in steps of 0.05 s, and sets off the power bubbles it catches, so that blasts chain.
// Nothing pops here: the next process step pops the list in its order.
#include <algorithm>
#include <cstdlib>

#include "board/BoardPlay.h"
#include "board/BubbleBoard.h"
#include "data/BubbleIDs.h"
#include "data/BubbleKinds.h"
#include "features/Bubble.h"

namespace {

// The scan is linear and compares pointers, so it finds one given Bubble object, not a bubble
// equal to it.
bool Contains(const std::vector<Bubble*>& list, const Bubble* b) {
    return std::find(list.begin(), list.end(), b) != list.end();
}

// The bubble a blast measures its delays from: the start of the chain when there is one.
Bubble* DelayOrigin(Bubble* root) {
    return root->rootDelay != nullptr ? root->rootDelay : root;
}

int ColumnDistance(const Bubble* o, const Bubble* b) {
    return std::abs(o->_positionX - b->_positionX);
}

// Counts columns plus rows rather than a straight line: from cell (2, 5) to cell (5, 3) it gives 3
// + 2 = 5 steps, which is 0.25 s of pop delay.
int CellDistance(const Bubble* o, const Bubble* b) {
    return ColumnDistance(o, b) + std::abs(o->_positionY - b->_positionY);
}

// The extra pop delay of a bubble in a vine rectangle, by the combination that grew it.
int VineDelay(int effectID) {
    // These steps come on top of the cell distance that AddToContainer adds. With combination 4, a
    // bubble three rows above a root that is its own origin gets 3 + 12 = 15 steps, or 0.75 s, if
    // its count started at zero.
    switch (effectID) {
        case 4:
            return 12;
        case 5:
            return 32;
        case 6:
            return 40;
        case 7:
            return 80;
        case 11:
            return 85;
        case 12:
            return 30;
        case 15:
            return 60;
        default:
            return 0;
    }
}

}  // namespace

// Not a pure query: a lock bubble has its Lock field rewritten from its ID before the answer is
// looked up. Null counts as not removable.
bool BubbleBoard::CanRemovable(Bubble* b) {
    if (b == nullptr) return false;
    if (BubbleIDs::IsLock(b->ID)) b->Lock = BubbleIDs::LockCodeOf(b->ID);
    return BubbleKinds::Kind(b->ID).removable;
}

bool BubbleBoard::InProcessList(const Bubble* b) const {
    return Contains(_nextProcessList, b);
}

// Grid rows are stored from the ceiling down while y grows upwards, so y equal to mapSizeY is row
// 0. With mapSizeY 20 and lengthY 12, y from 9 to 20 is inside.
bool BubbleBoard::RowInGrid(int y) const {
    const int r = mapData.mapSizeY - y;
    return r >= 0 && r < lengthY;
}

// Blasts call back into this method for the power bubbles they catch, so it runs nested. Cases
// using += stretch the delay gathered so far, while cases using = replace it, so the final
// movingDelay depends on the order of the chain. An effectID outside 1 to 15 starts no blast but
// still reports the current movingDelay.
void BubbleBoard::UpdateProccessListForSpecialBubble(Bubble* root, std::vector<Bubble*>& list,
                                                     bool /*isSpecial*/) {
    (void)list;
    if (root == nullptr) return;
    IBoardPlay* gc = _gameplayController;
    auto setDrop = [gc](float s) {
        if (gc) gc->SetDropDelay(s);
    };
    auto addDrop = [gc](float s) {
        if (gc) gc->AddDropDelay(s);
    };
    const int x = root->_positionX, y = root->_positionY;
    switch (root->effectID) {
        case 1:  // fire
            movingDelay += 0.65f;
            addDrop(0.55f);
            FireProcess(root);
            break;
        case 2:  // water
            movingDelay += 1.65f;
            addDrop(1.55f);
            WaterProcess(root, y, y);
            break;
        case 3:  // fire + water
            movingDelay = 2.5f;
            FireProcess(root);
            // This call comes after the fire, so it follows the delay calls of chains the fire set
            // off, while chains set off by the water still come after it.
            setDrop(2.4f);
            WaterProcess(root, y - 1, y + 1);
            break;
        case 4:  // vine
            movingDelay += 1.2f;
            addDrop(1.2f);
            // Larger y is nearer the ceiling, so the vine climbs: a root at y 10 covers rows 11 to
            // 16 in its own column. Rows outside the grid are skipped later.
            VineBubbleProcess(root, x, x, y + 1, y + 6);
            break;
        case 5:  // fire + vine
            movingDelay = 3.0f;
            setDrop(2.2f);
            FireProcess(root);
            VineBubbleProcess(root, x - 1, x + 1, y + 1, y + 6);
            break;
        case 6:  // water + vine
            movingDelay = 3.0f;
            setDrop(2.8f);
            WaterProcess(root, y - 1, y + 1);
            VineBubbleProcess(root, x - 1, x + 1, y + 1, y + 6);
            break;
        case 7:  // fire + water + vine
            movingDelay = 6.0f;
            setDrop(4.5f);
            // One full-width rectangle of seven rows stands for the whole combination; no separate
            // fire or water blast runs.
            VineBubbleProcess(root, 0, COLUMNS - 1, y - 3, y + 3);
            break;
        case 8:  // sun
            movingDelay += 0.45f;
            addDrop(0.4f);
            SunBubbleProcess(root);
            break;
        case 9:  // fire + sun: the fire alone decides the area
            movingDelay = 1.0f;
            FireProcess(root);
            break;
        case 10:  // water + sun
            movingDelay = 3.3f;
            setDrop(3.0f);
            SunBubbleProcess(root);
            WaterProcess(root, y, y + 1);
            break;
        case 11:  // fire + water + sun
            movingDelay = 5.5f;
            setDrop(5.0f);
            VineBubbleProcess(root, 0, COLUMNS - 1, y - 3, y + 3);
            break;
        case 12:  // vine + sun
            movingDelay = 2.5f;
            setDrop(2.2f);
            SunBubbleProcess(root);
            VineBubbleProcess(root, x, x, y + 1, y + 6);
            break;
        case 13:  // fire + vine + sun
            movingDelay = 6.0f;
            setDrop(5.5f);
            FVSBubbleProcess(root);
            break;
        case 14:  // water + vine + sun
            movingDelay = 6.0f;
            setDrop(5.5f);
            WVSBubbleProcess(root);
            break;
        case 15:  // all four, or the dragon egg
            movingDelay = 4.0f;
            setDrop(7.3f);
            VineBubbleProcess(root, 0, COLUMNS - 1, y - 4, y + 4);
            break;
        default:
            break;
    }
    // The outermost step sets it last, after every chain it set off.
    if (gc) gc->SetWaitToFinishTime(movingDelay);
}

void BubbleBoard::FireProcess(Bubble* root) {
    if (root == nullptr) return;
    // The root is listed before the scan, so that neither this loop nor a blast set off from it
    // takes the root again as a target.
    _nextProcessList.push_back(root);
    std::vector<Bubble*> T;
    // Two rings on the hexagonal grid reach at most 6 + 12 = 18 cells around the root. The root's
    // own cell is reached again through its neighbours, and the list check below drops it.
    GetBubbleAround(root, T, 2);
    Bubble* o = DelayOrigin(root);
    for (Bubble* b : T) {
        if (InProcessList(b)) continue;
        // No longer power-free: a bubble the fire takes thaws no frozen neighbour.
        if (b->effectID == BubbleIDs::POWER_NONE) b->effectID = -1;
        // Rows do not count here. With the origin in column 4, the root's count at 0 and a fresh
        // bubble in column 6, the result is 2 + 0 + 10 = 12 steps, or 0.6 s.
        b->dieDelayCount += ColumnDistance(o, b) + root->dieDelayCount + 10;
        // Without an earlier origin the caught bubble becomes its own, so a blast it sets off
        // measures from there. Count and origin must both be written before the chained call
        // below, which reads them.
        b->rootDelay = root->rootDelay != nullptr ? root->rootDelay : b;
        if (b->effectID > 0) UpdateProccessListForSpecialBubble(b, _connectedList, false);
        b->isInSpecialList = true;
        _nextProcessList.push_back(b);
        if (!Contains(root->linkedSpecialList, b)) root->linkedSpecialList.push_back(b);
    }
}

void BubbleBoard::GetBubbleAround(Bubble* root, std::vector<Bubble*>& container, int times) {
    if (times == 0 || root == nullptr) return;
    std::vector<std::pair<int, int>> P;
    UpdateAroundList(root->_positionX, root->_positionY, times, P, container);
}

void BubbleBoard::UpdateAroundList(int x, int y, int times, std::vector<std::pair<int, int>>& P,
                                   std::vector<Bubble*>& container) {
    if (times == 0) return;
    // Alternate rows are shifted by half a cell, which changes the diagonal neighbours: for x 4
    // they are columns 3 and 4 when s is 0, and columns 4 and 5 when s is 1.
    const int s = CheckLeftDisplacement(y) ? 0 : 1;
    const std::pair<int, int> around[6] = {{x - 1, y}, {x - 1 + s, y + 1}, {x + s, y + 1},
                                           {x + 1, y}, {x + s, y - 1},     {x - 1 + s, y - 1}};
    for (const auto& cell : around) {
        if (cell.first < 0 || cell.first >= COLUMNS || !RowInGrid(cell.second)) continue;
        if (std::find(P.begin(), P.end(), cell) != P.end()) continue;
        // The cell is recorded before looking for a bubble, so empty cells and bubbles that cannot
        // be removed are expanded too, and gaps do not stop the spread.
        P.push_back(cell);
        Bubble* b = BubbleAt(cell.first, cell.second);
        if (b != nullptr && !Contains(container, b) && CanRemovable(b)) container.push_back(b);
    }
    // The recursive calls append to P, which could invalidate iterators into it, so the loop walks
    // a copy.
    const std::vector<std::pair<int, int>> seen = P;
    for (const auto& cell : seen)
        UpdateAroundList(cell.first, cell.second, times - 1, P, container);
}

void BubbleBoard::WaterProcess(Bubble* root, int fromRow, int toRow) {
    if (root == nullptr) return;
    _nextProcessList.push_back(root);
    std::vector<Bubble*> T;
    GetBubblesOnRows(root, T, fromRow, toRow);
    for (Bubble* b : T) {
        // The band can include the root's own row, and earlier blasts may have listed some of its
        // bubbles, so both are passed over.
        if (b == nullptr || b == root || InProcessList(b)) continue;
        b->isInSpecialList = true;
        switch (root->effectID) {
            case 2:
                // The distance was already added while the rows were collected. A fresh bubble
                // four columns away in the root's row ends at 4 + 0 + 18 = 22 steps, or 1.1 s,
                // when the root's count is 0.
                b->dieDelayCount += root->dieDelayCount + 18;
                break;
            case 3:
                b->dieDelayCount += root->dieDelayCount + 30;
                break;
            case 6:
                b->dieDelayCount += root->dieDelayCount + 20;
                break;
            case 10:  // with the sun: the whole band at once, whatever the distance
                // Plain assignment discards the distance added by GetBubblesOnRows, which is what
                // makes the band pop together.
                b->dieDelayCount = root->dieDelayCount + 50;
                break;
            default:
                break;
        }
        // A bubble carrying water alone is taken without starting its own row blast; other powers
        // chain, with the delay set above as their base.
        if (b->effectID > 0 && b->effectID != BubbleIDs::POWER_WATER)
            UpdateProccessListForSpecialBubble(b, _connectedList, false);
        _nextProcessList.push_back(b);
    }
}

void BubbleBoard::GetBubblesOnRows(Bubble* root, std::vector<Bubble*>& container, int fromRow,
                                   int toRow) {
    Bubble* o = DelayOrigin(root);
    for (int y = fromRow; y <= toRow; ++y) {
        if (!RowInGrid(y)) continue;
        for (int x = 0; x < COLUMNS; ++x) {
            Bubble* b = BubbleAt(x, y);
            // Bubbles with effectID 9 or more are left out of the water: 8 is taken, 9 stays. The
            // vine has no such limit.
            if (b == nullptr || Contains(container, b) || !CanRemovable(b) || b->effectID >= 9)
                continue;
            // Collecting already writes the delay and the origin, so WaterProcess needs to add
            // just its base steps.
            b->dieDelayCount += CellDistance(o, b);
            b->rootDelay = o;
            container.push_back(b);
        }
    }
}

void BubbleBoard::VineBubbleProcess(Bubble* root, int fromCol, int toCol, int fromRow, int toRow) {
    if (root == nullptr) return;
    // The root goes first so that it is listed before the bubbles it catches. Where fire, water or
    // sun ran earlier in the same combination, it is already listed and gets skipped.
    std::vector<Bubble*> T{root};
    GetBubbleByGrowedVine(root, T, fromCol, toCol, fromRow, toRow);
    for (Bubble* b : T) {
        if (InProcessList(b)) continue;
        // A bubble carrying powers is taken whatever its kind.
        if (!CanRemovable(b) && b->effectID < 1) continue;
        if (b != root) {
            // Added before the chained call, because fire, water and sun blasts build on the count
            // of the bubble that sets them off.
            b->dieDelayCount += VineDelay(root->effectID);
            UpdateProccessListForSpecialBubble(b, _connectedList, false);
        }
        b->isInSpecialList = true;
        _nextProcessList.push_back(b);
    }
}

void BubbleBoard::GetBubbleByGrowedVine(Bubble* root, std::vector<Bubble*>& container, int fromCol,
                                        int toCol, int fromRow, int toRow) {
    // Columns are clamped because a three-wide vine at column 0 starts at -1.
    for (int x = std::max(fromCol, 0); x <= std::min(toCol, COLUMNS - 1); ++x)
        for (int y = fromRow; y <= toRow; ++y)
            if (RowInGrid(y))
                if (Bubble* b = BubbleAt(x, y)) AddToContainer(root, container, b);
}

// No removability test or duplicate check happens here; VineBubbleProcess makes both. A rectangle
// covering the root's own cell adds the root a second time, and the list check there drops it.
void BubbleBoard::AddToContainer(Bubble* root, std::vector<Bubble*>& container, Bubble* b) {
    Bubble* o = DelayOrigin(root);
    b->dieDelayCount += CellDistance(o, b);
    b->rootDelay = o;
    container.push_back(b);
}

void BubbleBoard::SunBubbleProcess(Bubble* root) {
    if (root == nullptr) return;
    _nextProcessList.push_back(root);
    Bubble* o = DelayOrigin(root);
    const std::vector<Bubble*> neighbours = root->linkedBubbles;
    for (Bubble* n : neighbours) {
        if (n == nullptr || InProcessList(n) || !CanRemovable(n) || n->effectID >= 9) continue;
        // A neighbour one column from the origin gets 1 + 0 + 6 = 7 steps, or 0.35 s, when both
        // counts start at 0.
        n->dieDelayCount += ColumnDistance(o, n) + root->dieDelayCount + 6;
        n->rootDelay = root->rootDelay != nullptr ? root->rootDelay : n;
        n->isInSpecialList = true;
        _nextProcessList.push_back(n);
        UpdateProccessListForSpecialBubble(n, _connectedList, false);
    }
}

void BubbleBoard::FVSBubbleProcess(Bubble* root) {
    SweepProcess(root, true);
}

void BubbleBoard::WVSBubbleProcess(Bubble* root) {
    SweepProcess(root, false);
}

// Seven rows around the root, column by column: power bubbles in the band pop without their
// own blast.
void BubbleBoard::SweepProcess(Bubble* root, bool fromLeft) {
    if (root == nullptr) return;
    root->isInSpecialList = true;
    _nextProcessList.push_back(root);
    for (int i = 0; i < COLUMNS; ++i) {
        const int c = fromLeft ? i : COLUMNS - 1 - i;
        // From the left, column 0 waits 70 steps (3.5 s) and each further column 5 more, so column
        // 2 waits 80, or 4 s. From the right, the last column waits 70 and each further one 4
        // more, so two columns in waits 78, or 3.9 s. The root's own count is not added.
        const int delay = fromLeft ? 5 * c + 70 : 4 * (COLUMNS - 1 - c) + 70;
        for (int y = root->_positionY - 3; y <= root->_positionY + 3; ++y) {
            if (!RowInGrid(y)) continue;
            Bubble* b = BubbleAt(c, y);
            if (b == nullptr || InProcessList(b) || !CanRemovable(b)) continue;
            b->isInSpecialList = true;
            b->dieDelayCount += delay;
            _nextProcessList.push_back(b);
        }
    }
}
