// The controller of one level in the game scene: the intro, the per-frame work, the launcher and
// its queue, aiming and shooting, executing the board's kill and drop lists, scoring, and the
// victory and defeat sequences. The board does the grid work and reports back through the lists
// and flags below; only the end of a level is a direct call (AnnounceVictory, AnnounceDefeated).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardPlay.h"
#include "data/Configurations.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Sequence.h"
#include "features/BoosterPlay.h"
#include "features/Bottle.h"
#include "features/BubblePlay.h"
#include "features/TutorialPlay.h"
#include "play/KeyAim.h"
#include "play/ScenePlay.h"

class Bubble;
class IBubbleBoard;
class ArrowController;
class Kid;
class CannonBubbleManager;
class GameManager;
class MapData;

// The game scene sees the controller through IScenePlay and gives it its scene objects (the
// PlaySceneRefs fields); the board, the bubbles, the kids and the booster bar see it through
// IBoardPlay, IBubblePlay, IKidPlay and IBoosterPlay; the play field's walls and limits
// (LeftWall, TopLimit, ...) are its PlayField values.
class GameplayController : public engine::Component,
                           public PlaySceneRefs,
                           public IScenePlay,
                           public PlayField,
                           public IBoardPlay,
                           public IBubblePlay,
                           public IKidPlay,
                           public ILanternPlay,
                           public ITutorialPlay,
                           public IBoosterPlay {
  public:
    // Tuning.
    float moveTimeARow = 0.15f;
    float _FlyingSpeedDiv = 4.f;

    std::string BubblePrefab = "Bubble";

    int SHOOT_COUNT = 0;
    float LowestBubblePos = 0, LowestBubblePosY = 0;

    Bubble* _loadedBubble = nullptr;
    Bubble* _waitingBubble = nullptr;
    Bubble* _postWaitingBubble = nullptr;

    float shootDelay = 0;
    int BUBBLE_SHOOT = 0;
    std::string ModePuzzlePrefab = "BubbleBoard";
    std::string ModeEndlessPrefab = "BubbleBoardEndless";
    IBubbleBoard* _bubbleBoard = nullptr;
    int stateIdx = 1;

    engine::ObjectRef<ArrowController> _shootArrow1;
    engine::ObjectRef<ArrowController> _shootArrow2;
    bool _usingArrow = false, _displayingArrow = false, _arrowUpgraded = false;
    bool needUpdateArrowPosition = true;

    std::vector<Bubble*> _flyingBubbles;
    std::vector<Kid*> KitList;
    std::vector<Bubble*> lstQuestion;
    std::vector<Bubble*> lstSmokeBubble;
    std::vector<CannonBubbleManager*> lstCannon;
    engine::Vector3 MouseLastPosition;

    bool gameStarted = false, gameEnded = false, gamePaused = false, allLoadingDone = false,
         callStarted = false;
    bool bubbleSwapping = false;
    bool needUpdateStar = true;
    bool needUpdateBullet = true;
    bool needUpdateHUD = false;
    bool NeedUpdateQuestionBubble = false;
    bool isThrowing = false;

    std::string strTmp;

    int shootScoredCount = 0;
    int shootDropedCount = 0;
    bool isSuperAim = false;
    bool isAntiBadboon = false, isAntiDeath = false, isAntiLaternDrain = false;

    // The reusable waits, in their declared order; onePointThree holds 1.5 s.
    engine::Wait zeroPointSix{0.6f}, zeroPointEight{0.8f}, zeroPointFour{0.4f}, zeroPointOne{0.1f},
        zeroPointFive{0.5f}, zeroPointTwo{0.2f}, zeroPointTwentyFive{0.25f}, zeroPointThree{0.3f},
        oneSecond{1.f}, onePointThree{1.5f}, twoSecond{2.f}, threeSecond{3.f};

    std::vector<Bubble*> lstQueueBubble;  // the last element is the next bubble
    bool startGamePhase1Ended = false;
    float camMoveTime = 0;
    bool NeedUpdateFlyingBubbles = false;
    bool needUpdateRemainBubble = false;
    int displayTarget = 0;
    bool isRunningStarBar = false;
    float scale = 0;
    bool isShooting = false;
    std::string subBubbleTextPrefab = "SubBubbleText";
    std::string addBubbleTextPrefab = "AddBubbleText";
    int ReduedShootBubble = 0, AddedShootBubble = 0;
    int minusAmount = 0;
    int curState = 0, curIdx = 0;
    int BigCatState = 0;
    float waitToFinishTime = 0;
    int coinNum = 0;
    std::vector<Bubble*> KillList;
    std::vector<Bubble*> DropList;
    bool NeedExecutingBubbleList = false;
    int state = 0;

    // Class values.
    static inline float scaleRate = 1.f;
    static inline int WinStreak = 0;
    static inline float EXECUTE_DELAY_TIME = 0.f;
    static inline float DROP_DELAY_TIME = 0.f;
    static inline bool WAIT_TO_KILL = false;
    static inline bool needWait = false;
    static inline GameplayController* Instance = nullptr;
    static constexpr float SHOOT_DELAY_TIME = 0.5f;
    // A level to play in place of the current level's file (a level file given on the command
    // line); null plays the current level.
    static inline const MapData* LevelOverride = nullptr;

    // Hooks. Awake publishes Instance; Start clears the anti flags; Update is the per-frame work;
    // OnDestroy unpublishes Instance.
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The play state: a Configurations::State value or the plain numbers 4 (losing), 5 (winning)
    // and 0 (resumed after bought bubbles).
    int State() const override { return state; }
    void SetState(int value) override { state = value; }
    bool IsSuperAim() const override { return isSuperAim; }
    void SetIsSuperAim(bool value) override { isSuperAim = value; }

    // Level flow.
    void StartGame() override;
    PlaySceneRefs& SceneRefs() override { return *this; }
    void SetGamePaused(bool paused) override;
    void HoldStillBehindPopup();
    void AnnounceVictory() override;
    void AnnounceDefeated() override;
    bool HasAnyChance() const override;
    void UpdateHUD();
    void UpdateTarget() override;
    std::vector<Bubble*>& GetQueueBubble() { return lstQueueBubble; }
    void SetBubbleSwapping(bool swapping) override { bubbleSwapping = swapping; }
    void AddKitToKitList(Kid* kid) override;
    void InitBubbles();
    void SetAnimation(int animState, int idx);
    static int GetStateIndex(float angle);

    // Aiming and shooting.
    void UpdateTouchInput();
    void TouchBegan(engine::Vector3 p);
    void TouchMoved(engine::Vector3 p);
    void TouchEnded(engine::Vector3 p);
    void TouchCanceled(engine::Vector3 p) { (void)p; }
    void UpdateArrow();
    engine::Sequence WaitThrow(engine::Vector3 p);
    void ShootBubble(engine::Vector3 pos);
    engine::Vector3 GetVelocity(float angle) const override;
    static float GetArrow1Angle(float angle);
    static float GetArrow2Angle(float angle);
    // The wall test installed as every launcher bubble's motion delegate: 0 nothing, 1 left
    // wall, 2 right wall, 3 top, 4 discarded below the bottom after a bounce.
    int onBubbleMove(engine::Vector3 position, Bubble* b);
    void UpdateFlyingBubbles();
    void CreateBranchArrow();
    void DestroyBranchArrow();
    void PowerUp(int id) override;
    // The angle in degrees of a world point, measured at the loaded slot.
    float AngleTo(engine::Vector3 p) const;
    // The aim a touch at a world point gives: its angle, kept within the cone above the launcher
    // so that no shot flies level with the launcher or below it.
    float AimAngleTo(engine::Vector3 p) const;
    static constexpr float MIN_AIM_ANGLE = 10.f, MAX_AIM_ANGLE = 170.f;
    // Keys and a pad aim through the touch operations above, at the world point AimPointFor
    // gives: the turn keys (KeyAim) move the aim like a finger moving, a shoot key releases it
    // there, a swap key taps the waiting bubble.
    void UpdateKeyInput();
    // The first point on the aim line of `angle` inside the aiming area and off the swap area
    // (and off whatever `avoid` names, such as a button a pointer there would press), where a
    // touch aims exactly at `angle`.
    engine::Vector3 AimPointFor(float angle,
                                const std::function<bool(engine::Vector3)>& avoid = {}) const;
    // The aim the keys keep between shots (degrees).
    float KeyAimAngle() const { return _keyAimAngle; }

    // The queue.
    void InitPoolingBubble();
    Bubble* CreateQueueBubble();
    void CreateBubbleBullet(int id);
    void UpdateBarrel() override;
    void LoadBubbleBullet();
    void UpdateBulletBubbles();
    bool ExistInBubbleBoard(int ID) const;
    engine::Sequence SwappingBubble();
    void SwapShowingPartChild(engine::SceneObject* part);
    static void AddExtraShoot(int addNumber);
    void Add10ExtraShoot(int addNumber) override;
    // Moves any object like MovingQueue::tweenTo, without touching a mover's fields.
    engine::Sequence tweenTo(engine::SceneObject* obj, engine::Vector3 destination, float duration,
                             engine::Vector3 manipulate, float delayTime = 0);
    // Bubbles left to shoot: the queue plus every occupied launcher slot.
    int RemainingBubbles() const;

    // Resolution and scoring.
    void AddBubbleToKillList(Bubble* b) override;
    void AddBubbleToDropList(Bubble* b) override;
    engine::Sequence ExecuteBubbleLists();
    static engine::Vector3 CalculateLowestPosition(const std::vector<Bubble*>& list);
    void GiveBubblePoint(int point) override;
    void GiveComboReward(bool drop, int size) override;
    void SetComboCount(int inc) override;
    void AddRescuedKidBubble() override;
    void IncreaseResource() override;
    void PopLanternFill(int ID, engine::Vector3 Pos) override;
    void UpdateBottleStatus(int bubbleType, bool isForced) override;
    void ShowLoseMenu();
    engine::Sequence StarBarProcess();
    void ShowStarBar(int i);
    void ShowComboPopup(int combo);
    engine::Sequence StartVictorySequence();
    engine::Sequence StartDefeatSequence();
    engine::Sequence ShowWinMenuSequence(int star, int bonusCoin);
    engine::Sequence ShowLoseMenuSequence();

    // Turn-driven bubbles. Sequences are started on the controller's own object by their callers
    // (StartSequence(ReduceShootTrigger(pos))) so that they outlive the bubble that set them off.
    void AddToLstSmokeBubble(Bubble* b) override;
    void RemoveToLstSmokeBubble(Bubble* b) override;
    void AddToListCannon(CannonBubbleManager* c) override;
    void RemoveToListCannon(CannonBubbleManager* c) override;
    engine::Sequence UpdateSmokeBubble();
    engine::Sequence UpdateCannonBubble();
    engine::Sequence UpdateQuestionMarkBubbles(engine::Wait wait);
    engine::Sequence ReduceShootTrigger(engine::Vector3 pos);
    engine::Sequence AddShootTrigger(engine::Vector3 pos);

    // Kill, drop and throw-up sequences of bubbles that are still running (the headless driver
    // waits for them before it takes the next shot).
    int RunningEndings() const { return _runningEndings; }
    // The score the victory sequence will end with, foreseen the moment the level is won: the
    // score now, the points of every pop and drop still to report (the lists and the endings
    // started but not scored), the victory's drop of the board and SHOOT_UP_POINTS for each
    // bubble it will throw up. Once the level has ended no shot resolves, so the streak counters,
    // the lists and the launcher no longer change but through what this counts.
    int ForecastVictoryScore() const;
    // The bubbles the victory drops: every one still on the board, last of the board's list first.
    std::vector<Bubble*> VictoryDropBubbles() const;
    // How many bubbles the victory will throw up: the queue and the loaded and waiting slots, after
    // the supply changes of badboon and plus bubbles whose pops are still to come.
    int ForecastThrowUps() const;
    // Writes the won level's result for `score` (best score, stars, the next level's unlock) and
    // flushes it, with a grant of `grantCoins` coins in the same flush. Returns the stars.
    int StoreVictory(int score, int grantCoins);
    // The coins the win granted when it was announced; the win popup counts them up.
    int VictoryCoins() const { return _victoryCoins; }
    // The win or lose popup is up: the level's end sequence has finished.
    bool EndPopupShown = false;

    // The board's view (the rest of IBoardPlay is above).
    IBubblePlay* ForBubbles() override { return this; }
    bool GameStarted() const override { return gameStarted; }
    bool GameEnded() const override { return gameEnded; }
    const std::vector<Bubble*>& FlyingBubbles() const override { return _flyingBubbles; }
    void ShotLanded(Bubble* shot) override;
    void CountScoredShot() override;
    void CountDroppedShot() override { ++shootDropedCount; }
    void CountReduceShootBubble() override { ++ReduedShootBubble; }
    void CountAddedShootBubble() override { ++AddedShootBubble; }
    void SetShotResolvedFlags() override;
    void SetDropDelay(float seconds) override { DROP_DELAY_TIME = seconds; }
    void AddDropDelay(float seconds) override { DROP_DELAY_TIME += seconds; }
    void SetWaitToKill(bool wait) override { WAIT_TO_KILL = wait; }
    void SetWaitToFinishTime(float seconds) override { waitToFinishTime = seconds; }
    bool AllKidsRescued() const override;
    void SetLowestBubble(float position, float row) override;
    void SetNeedUpdateArrowPosition(bool update) override { needUpdateArrowPosition = update; }
    void SetShooting(bool shooting) override { isShooting = shooting; }
    void AddToLstQuestion(Bubble* b) override { lstQuestion.push_back(b); }
    void RemoveToLstQuestion(Bubble* b) override;
    void SetActiveAntiBooster(int kind) override;
    void DrainLanterns() override;
    bool GamePaused() const override { return gamePaused; }
    int ComboCount() const override;
    void SetNeedUpdateBullet() override { needUpdateBullet = true; }
    ScoreMarks EndlessScoreMarks() const override;

    // The bubble's view (the rest of IBubblePlay is above).
    engine::Vector3 PunchPosition() const override;
    float PunchAngle() const override;
    void ClearPunch() override;
    int ShootScoredCount() const override { return shootScoredCount; }
    int ShootDropedCount() const override { return shootDropedCount; }
    void StartReduceShootTrigger(engine::Vector3 pos) override;
    void StartAddShootTrigger(engine::Vector3 pos) override;
    void ResetGiftBubble(Bubble* gift) override;
    IBoardCells* BoardCells() const override;
    const std::string& BubbleTemplate() const override { return BubblePrefab; }
    engine::SceneObject* KidCounter() const override { return CFP; }
    bool KidsLeftToRescue() const override;

    // The kid's view.
    void KidArrived() override;

    // The lanterns' view (the rest of ILanternPlay is above): one fill step of a colour's
    // lantern rises by FillLantern, a tick at a time; a lantern's power on the loaded bubble.
    bool ShotInProgress() const override;
    int LoadedBubbleID() const override;
    float LanternFill(int colour) const override;
    void UpdateLoadedBubble(int powerID) override;
    engine::Sequence FillLantern(engine::Image* water, float fillAmount, engine::Animator* anim,
                                 std::string activeName, bool forced);
    // Gives a copy of the loaded bubble (a sun ray) the look of the powers its effectID carries.
    void DressPoweredCopy(Bubble* copy);
    // The booster bar's view (the rest of IBoosterPlay is above).
    bool LauncherSwapping() const override { return bubbleSwapping; }
    Bubble* LoadedBubble() const override { return _loadedBubble; }
    const std::vector<Bubble*>* BoardBubbles() const override;
    void ResetBadBubbles(int typeID, int ID) override;

    // The tutorials' view (SetShooting, UpdateBottleStatus and BoardBubbles are above).
    bool IsShooting() const override { return isShooting; }
    bool LauncherRefusesLanterns() const override {
        return State() == Configurations::USINGBOOSTER;
    }

    // Endless mode: the board and the launcher's supply at the start, the score's stages, the
    // launcher queue kept full, the best score shown and stored when the game ends.
    static constexpr int ENDLESS_QUEUE = 12;
    static constexpr int ENDLESS_STAGE_SCORE = 3000;
    static bool Endless();
    void StartEndlessGame();
    void AdvanceEndlessStage();
    void TopUpEndlessQueue();
    void UpdateEndlessHud();
    int StoreEndlessResult();

  private:
    KeyAim _keyAim;
    float _keyAimAngle = 90.f;
    engine::Sequence IntroPhase1();
    engine::Sequence TrackEnding(engine::Sequence ending);
    float SlotScale() const;
    void PrepareSlotBubble(Bubble* b, engine::SceneObject* slot, int kind);
    engine::Sequence UpdateSmokeAnimation(engine::SceneObject* smoke);
    engine::Sequence UpdateQuestionBubble(Bubble* b);
    engine::Sequence FloatCounterText(const std::string& templ, engine::Vector3 pos,
                                      const std::string& text, engine::Color color);
    void HideLauncherBubble(Bubble*& slot);
    // The looks of the end of a level: a burst from a template at an object (gone after 0.8 s),
    // and a number counting up in a text, eased, while the sequences wait.
    void Burst(const std::string& templ, engine::SceneObject* at);
    engine::Sequence CountUp(engine::Text* text, int to, float seconds, float delay);
    void PlayLook(engine::Animator* anim, const std::string& clip);
    // Makes the win durable as it is announced, with the score the sequence will end with.
    void StoreForecastVictory();
    engine::Sequence StoreVictoryOnceGiftsOpen();
    int _runningEndings = 0;
    // Every pop (false) and drop (true) the lists started, for the ones not yet scored.
    std::vector<std::pair<Bubble*, bool>> _startedEndings;
    int _victoryCoins = 0, _coinsBeforeVictory = 0, _storedVictoryScore = 0;
    bool _victoryStored = false;
    engine::Sequence IntroPhase2();
    engine::Sequence TenMovesLeftBanner();
    engine::Sequence SuperAimRecolour(Bubble* loaded);
    void PlayCue(const std::string& cue);
    GameManager* manager() const;
    // The shot cool-down counts ticks; shootDelay shows the seconds left.
    void SetShootDelay(float seconds);
    void CountShootDelayTick();
    int64_t _shootDelayTicks = 0;
    bool ShopOpen() const;
    engine::SceneObject* ColliderAt(engine::Vector3 p) const;
};
