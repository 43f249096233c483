// The endless board: instead of reading a level file it generates rows of random bubbles, sinks
// slowly towards the launcher, adds a row on top whenever the top row has come down far enough,
// and loses the game when bubbles stay below the danger line for too long. It numbers its kinds
// its own way (data/EndlessKinds.h), has its own matching and dropping, and two instant effects:
// thunder pops a whole row, plasma every bubble of the shot's colour.
//
// It keeps no grid array: its bubbles live in one list and a cell lookup searches that list.
// Rows count upward from 0, the first row created, and are never renumbered; with the data's
// isStartWithLeft false, the even rows are the ones shifted right by half a pitch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/IBubbleBoard.h"
#include "data/MapData.h"
#include "engine/Math.h"

class Bubble;
class IBoardPlay;

class BubbleBoardEndless : public IBubbleBoard {
  public:
    static constexpr float DANGER_TIME = 10.0f;
    static constexpr float PULL_DOWN_TIME = 0.2f;
    // World y of the danger line.
    static constexpr float BottomLimit = -1.0f;
    // Sinking per frame: normally, once the lowest bubble is below SLOW_SINK_BELOW, and during a
    // pull-down.
    static constexpr float SINK_STEP = 0.005f;
    static constexpr float SLOW_SINK_STEP = 0.001f;
    static constexpr float SLOW_SINK_BELOW = 1.0f;
    static constexpr float PULL_DOWN_STEP = 0.02f;
    // A new row comes on top once the highest bubble is below this world y.
    static constexpr float NEW_ROW_BELOW = 4.0f;
    // The y the board starts at, and the most combo steps a run of matches counts.
    static constexpr float START_Y = 3.0f;
    static constexpr int MAX_COMBO = 15;

    bool needUpdateBoard = true;
    std::string BubblePrefab = "Bubble";
    IBoardPlay* _gameplayController = nullptr;
    MapData mapData;
    int _currentRowCount = 0;
    int _bubbleEachRow = 10;
    int bubbleTypes = 4;
    bool didFinishLoading = false;
    int loadingRowsPerFrame = 1;
    int initBubbleRow = 10;
    int currentLoadState = 0;
    std::vector<Bubble*> _bubbleList;
    float lowestBubblePos = NEW_ROW_BELOW, highestBubblePos = 0;
    int lowestBubbleY = 0;
    std::vector<Bubble*> _nextProcessList;
    std::vector<Bubble*> _connectedList;
    Bubble* _lastFlyingBubble = nullptr;
    float reduceY = 0;
    // Seconds left of a fast descent and before the danger line loses the game; both count
    // ticks underneath (see PullDownTicks, DangerTicks).
    float pullDownTime = 0;
    bool onWarning = false;
    float dangerTimer = DANGER_TIME;
    int THUNDER_RATE = 300, PLASMA_RATE = 500, CHANGING_RATE = 100, IRON_RATE = 100,
        SQUIRREL_RATE = 200;
    // The look of the danger line (the "EndlessDangerLine" template), made at InitBubbleBoard.
    engine::SceneObject* dangerLine = nullptr;

    // Hooks. Awake finds the controller; Start asks for a first process step and sets the danger
    // countdown; Update is the board's per-frame work and the loading of the starting rows;
    // OnDestroy removes the danger line.
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The interface.
    using IBubbleBoard::AddFlyingBubble;
    bool isDoneLoading() override { return didFinishLoading; }
    MapData* GetMapData() override { return &mapData; }
    std::vector<Bubble*>* GetBubbleList() override { return &_bubbleList; }
    void ClearBubbleList() override { _bubbleList.clear(); }
    void increaseBubbleType() override;
    void InitBubbleBoard() override;
    void UpdateWinLose() override;
    void AddFlyingBubble(Bubble* b) override;
    int GetRandomColor() override;
    void DropEveryThing() override;
    Bubble* MeetAnyBubble(engine::Vector3 pos, bool transparentCheck, Bubble* root) override;

    // Rows and cells.
    void CreateBubbleRow();
    Bubble* CreateBubbleAt(int x, int y, int color);
    bool CheckLeftDisplacement(int y) const;
    // Local position of cell (x, y) on the board, z -0.5.
    engine::Vector3 CellPosition(int x, int y) const;
    void SetBubbleLinks(Bubble* bubble);
    Bubble* GetBubbleAtGrid(int x, int y) const;

    // Matching and the two effects.
    void GetConnectedBubble(Bubble* bubble, std::vector<Bubble*>& container, int times,
                            int condition, int counter);
    void ActiveThunderEffect(Bubble* root);
    void ActivePlasmaEffect(int color);
    void UpdateProcessList();

    // The per-frame steps.
    void UpdateBoardedBubbles();
    void UpdateMoving();
    void UpdateFlyingBubble();

    // How strongly the danger line glows, 0 to 1: it starts to glow when the lowest bubble comes
    // within DANGER_GLOW_RANGE of it and pulses at full strength while bubbles are below it.
    static constexpr float DANGER_GLOW_RANGE = 2.0f;
    static float DangerGlow(float lowest, bool warning, int64_t tick);

  private:
    void LoadStartingRows();
    void KillPass(bool afterShot);
    void DropLoose(bool afterShot);
    void ProcessPlainShot(Bubble* s);
    void ProcessBlastShot(Bubble* s);
    void ProcessColourTakingShot(Bubble* s);
    void AppendToProcess(Bubble* b);
    // Takes a popped or dropped bubble off the board and remembers it until its ending is over.
    void TakeOff(Bubble* b);
    // Removes the objects of bubbles whose ending is over, so a long game does not pile them up.
    void SweepEnded();
    void UpdateDangerLook();
    void SetDangerTicks(int64_t ticks);
    void SetPullDownTicks(int64_t ticks);
    int RowOf(float localY) const;
    int ColumnOf(float localX, int y) const;
    float RowPitch() const;

    int64_t _dangerTicks = 0;
    int64_t _pullDownTicks = 0;
    int64_t _ticks = 0;
    std::vector<Bubble*> _ended;
};
