// The puzzle board: the bubbles of one level in a hexagonally offset grid of 12 columns, built
// from the level file. It settles shots, finds the groups that pop and the bubbles left hanging,
// hands both to the controller's kill and drop lists, scrolls as its content shrinks and decides
// victory or defeat after every shot.
//
// Rows are counted as in the level file: y = 0 is the level's bottom row, y = mapSizeY the
// ceiling row; odd rows are shifted right by half a pitch. The grid array is indexed
// [mapSizeY - y][x], so array row 0 is the ceiling.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "board/IBubbleBoard.h"
#include "data/MapData.h"
#include "engine/Math.h"
#include "engine/Sequence.h"

class Bubble;
class IBoardPlay;

class BubbleBoard : public IBubbleBoard {
  public:
    static constexpr int COLUMNS = 12;

    bool needUpdateBoard = false;
    bool needUpdateDrop = false;
    std::string BubblePrefab = "Bubble";
    IBoardPlay* _gameplayController = nullptr;
    MapData mapData;
    float TopDest = 0;
    int _currentRowCount = 0;
    int _bubbleEachRow = 12;
    bool didFinishLoading = false;
    int bubbleCreatePerFrame = 5;
    int currentLoadState = 0;
    std::vector<Bubble*> _bubbleList;
    float lowestBubblePos = 0;
    float highestBubblePos = 0;
    int lowestBubbleY = 0;
    // The grid, row-major: cell (array row r, x) is _bubblesArray[r * COLUMNS + x].
    std::vector<Bubble*> _bubblesArray;
    int lengthY = 0;
    std::vector<Bubble*> _nextProcessList;
    std::vector<Bubble*> _connectedList;
    Bubble* _lastFlyingBubble = nullptr;
    std::vector<Bubble*> _CloudBubbles;
    float reduceY = -0.06f;
    float movingspeed = 0.03f;
    float bubbleBound = 0;
    float movingDelay = 0;
    engine::Wait zeroPointNine{0.9f};
    float distance = 0;
    static inline bool needUpdateMoving = false;
    engine::SceneObject* tmpTransform = nullptr;
    bool needMovingBack = false;
    int oldId = -1;
    int count = 0;
    std::vector<int> RandomRange;
    static inline bool isMeetAnyBubble = false;
    float drop_time = 0;
    bool needDelay = true;
    bool isMoving = false;
    bool isMovingBack = false;

    // Hooks. Awake takes the board's own node and finds the controller; Start clears the
    // pending requests; Update is the board's per-frame step while the game runs.
    void Awake() override;
    void Start() override;
    void Update() override;

    // The interface.
    using IBubbleBoard::AddFlyingBubble;
    bool isDoneLoading() override { return didFinishLoading; }
    MapData* GetMapData() override { return &mapData; }
    std::vector<Bubble*>* GetBubbleList() override { return &_bubbleList; }
    void ClearBubbleList() override { _bubbleList.clear(); }
    void InitBubbleBoard() override;
    bool IsMoving() override { return isMoving; }
    void SetNeedUpdateBoard(bool updateBoard) override { needUpdateBoard = updateBoard; }
    void UpdateWinLose() override;
    void AddFlyingBubble(Bubble* root, Bubble* metBubble) override;
    void AddFlyingBubble(Bubble* root, int x, int y) override;
    int GetRandomColor() override;
    bool IsValidPosition(int x, int y) override;
    void AddCannonBubble(Bubble* b, int x, int y) override;
    void DropEveryThing() override;
    Bubble* MeetAnyBubble(engine::Vector3 pos, bool transparentCheck, Bubble* root) override;
    engine::Vector3 IndexToPosition(int x, int y) override;
    void ResetBadBubbles(int typeID, int ID) override;
    void ResetGiftBubble(Bubble* root) override;

    // Builds the board from given level data (InitBubbleBoard does this for the current level).
    void InitBubbleBoard(const MapData& data);

    // Loading and the grid.
    void UpdateLoadingMap();
    Bubble* CreateBubbleAt(int x, int y, int id, int special, int subID, int dataValue);
    bool CheckLeftDisplacement(int y) const;
    void SetBubbleLinks(Bubble* bubble);
    void AddLinkedBubbles(Bubble* bubble, Bubble* temp);
    void UpdateBoardedBubbles();
    void CreateBubbleRow();
    bool isRandomID(int value) const;
    int GetRandomNormalBubble(int value) const;
    static bool IsNormalID(int ID);
    // The bubble in cell (x, y), or null for an empty cell or one outside the grid.
    Bubble* BubbleAt(int x, int y) const;
    // Local position of cell (x, y) with the z of a bubble placed by the board.
    engine::Vector3 CellPosition(int x, int y) const;

    // Scrolling.
    engine::Sequence UpdateMoving(float d);
    void MovingBack(float d);
    void StartScroll();

    // Shots: flight check, contact, settling, processing.
    void UpdateFlyingBubble();
    void CalculateVelocity(Bubble* root, Bubble* b);
    void AppendFlyingBubble(Bubble* root, int x, int y, int indY);
    engine::Sequence MoveTouchedBubble(Bubble* root, Bubble* touchedBubble);
    void GetConnectedBubble(Bubble* bubble, std::vector<Bubble*>& container,
                            bool isCheckSecuredBubble, int times, int condition, int counter);
    void ClearVisited(bool isReset);
    void UpdateProcessList();
    void GetLockedChainList(Bubble* bubble);
    std::vector<Bubble*> GetNormalList() const;

    // The power step of a bubble carrying lantern powers (effectID 1-15): by its combination,
    // the pacing values change and the blasts below list what it clears into _nextProcessList,
    // each bubble with its pop delay. `list` and `isSpecial` are passed on and never read.
    void UpdateProccessListForSpecialBubble(Bubble* root, std::vector<Bubble*>& list,
                                            bool isSpecial);
    engine::Sequence WaitBoardMoving(float waitBoardMoving, Bubble* root);
    // Fire: the removable bubbles within two neighbour steps.
    void FireProcess(Bubble* root);
    // Water: whole rows fromRow..toRow.
    void WaterProcess(Bubble* root, int fromRow, int toRow);
    // Vine: a rectangle of cells (columns clamped to the grid).
    void VineBubbleProcess(Bubble* root, int fromCol, int toCol, int fromRow, int toRow);
    // Sun: the direct neighbours.
    void SunBubbleProcess(Bubble* root);
    // Seven rows around the root, swept from the left (FVS) or from the right (WVS).
    void FVSBubbleProcess(Bubble* root);
    void WVSBubbleProcess(Bubble* root);
    void GetBubbleAround(Bubble* root, std::vector<Bubble*>& container, int times);
    void GetBubblesOnRows(Bubble* root, std::vector<Bubble*>& container, int fromRow, int toRow);
    void GetBubbleByGrowedVine(Bubble* root, std::vector<Bubble*>& container, int fromCol,
                               int toCol, int fromRow, int toRow);
    // Whether the processes may take `b`; a lock also gets its orientation code.
    static bool CanRemovable(Bubble* b);
    // Draws a prize from one section of the level's gift table ("A|B|F,..." entries, F "0"
    // disabled) and dresses the gift as it; false when the section holds no enabled prize.
    bool GetRandomGiftBubble(Bubble* root, const std::string& giftDB);

  private:
    // The cell search of the fire blast: cells within `times` steps of (x, y), P the cells seen.
    void UpdateAroundList(int x, int y, int times, std::vector<std::pair<int, int>>& P,
                          std::vector<Bubble*>& container);
    void AddToContainer(Bubble* root, std::vector<Bubble*>& container, Bubble* b);
    void SweepProcess(Bubble* root, bool fromLeft);
    bool InProcessList(const Bubble* b) const;
    bool RowInGrid(int y) const;
    void KillPass();
    void DropSearch();
    void ProcessNormalShot(Bubble* s);
    void ProcessRainbowShot(Bubble* s);
    // Takes a bubble off the controller's morph, smoke or cannon list; true when it was on one.
    bool LeaveTurnLists(Bubble* b);
    // The free cell nearest to a local point (the fallback of a shot that cannot back up).
    void TakeFromFlight(Bubble* root);
    void NearestFreeCell(engine::Vector3 local, int& x, int& y, int& r) const;
    void EnsureRows(int r);
    void ClearCell(Bubble* b);
    int RowOf(float localY) const;
    int ColumnOf(float localX, int y) const;
    float RowPitch() const;
    // Where the normal scroll puts the board (its ceiling row's world y) when its lowest bubble
    // lies `rows` rows below the ceiling row.
    float ScrollDest(int rows) const;
};
