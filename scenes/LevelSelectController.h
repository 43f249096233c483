// The level-select map ("LevelSelect"): 300 lantern buttons along a winding path that the
// player scrolls by dragging (with a little inertia), the marker on the current level and its
// glide to a newly unlocked one, the play dialog with the level's stars and two booster offers,
// the star counter, and the way back home. Its static state lives across scenes: the victory
// sequence and the game scene write some of it.
#pragma once

#include <array>
#include <string>

#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace engine {
class Text;
class Button;
class Animator;
class SpriteRenderer;
}  // namespace engine
class BranchPairSetup;
class SelectLevel;

// One booster offer of the play dialog.
struct BoosterItem {
    int item = 0;  // Configurations::BoosterItem
    engine::Text* price = nullptr;
    engine::SpriteRenderer* icon = nullptr;
    engine::Text* count = nullptr;
};

class LevelSelectController : public engine::Component {
  public:
    static inline LevelSelectController* instance = nullptr;

    static inline bool FinishedSetup = false;
    static inline int StarCounter = 0;
    static inline bool needUpdateStarCounterDisplay = false;
    static inline int QueuedLevel = 0;
    static inline int QueuedStar = 0;
    static inline bool needShowPlayDialog = false;
    static inline int LastVisit = -1;
    static inline engine::Vector3 LastVisitLoc{};
    static inline int CurrentID = -1;
    // The highest unlocked level (level 1 at least) and its button in the current map.
    static inline int HighestLevel = 1;
    static inline SelectLevel* HighestButton = nullptr;
    static inline int NewUnlockedLevel = -1;
    static inline bool needUpdateMoveSquirrelIcon = false;
    static inline engine::Vector3 newButtonPos{};
    static inline int newButtonID = -1;
    static inline engine::Vector3 LastButtonPos{};
    static inline bool needPlayFadeIn = false;
    static inline bool NeedUpdateTouchInput = true;

    // The speed a long drag leaves, per tick, its decay per tick and the drag that earns it.
    static constexpr float SWIPE_SPEED = 0.2f;
    static constexpr float SWIPE_DECAY = 0.95f;
    static constexpr float SWIPE_MIN_DRAG = 1.f;
    // A press that moved the map further than this is a drag, never a tap on a button.
    static constexpr float TAP_SLOP = 0.15f;
    static constexpr int STARS_TOTAL = 900;
    static inline const engine::Vector3 ICON_OFFSET{0, 1, 0};
    static inline const std::array<std::string, 4> helps = {"rainbow", "booster_superaim",
                                                            "booster_superswap", "dragon_egg"};
    static inline const std::array<std::string, 4> OFFER_NAMES = {"Rainbow", "Super aim",
                                                                  "Super swap", "Dragon egg"};

    float percentScale = 1;
    float maxCam = 140, minCam = 5;
    engine::SceneObject* SquirrelIcon = nullptr;
    engine::SceneObject* Shine = nullptr;
    SelectLevel* IconPos = nullptr;
    bool FinishedMoveSquirrelIcon = true;
    bool FinishedPositioning = false;
    engine::SceneObject* MapCanvas = nullptr;
    engine::SceneObject* ConfirmPlayMenu = nullptr;
    engine::SceneObject* ConfirmPlayPopup = nullptr;
    engine::Text* LevelText = nullptr;
    std::array<engine::SceneObject*, 3> HighestStars{};
    engine::Text* PlayDialogRemailCoinText = nullptr;
    engine::Text* FreeCoinRemainCoinText = nullptr;
    engine::Button* PlayButton = nullptr;
    // Said in the dialog of a level whose file is not there yet, in place of the play button.
    engine::SceneObject* ComingSoonNotice = nullptr;
    BoosterItem Item1, Item2;
    engine::Text* StarCounterDisplay = nullptr;
    engine::SceneObject* FadeInScene = nullptr;
    engine::SceneObject* BackButton = nullptr;
    float CamStartPosY = 0, MouseStartPosY = 0, velocity = 0;
    bool isSwiping = false;
    bool NeedUpdateBoosterItem = true;
    BranchPairSetup* mapLoader = nullptr;

    // Queues the play dialog of `level` (at most 300); it opens once the marker stands still.
    static void ShowPlayDialog(int level);
    static void AddStar(int stars);

    // Awake publishes `instance`; OnDestroy unpublishes it.
    void Awake() override { instance = this; }
    void OnDestroy() override;
    // Start measures the map, finds the current level and builds the sections around it.
    void Start() override;
    // Update runs the fade-in, the back key, the star counter, the dialog and the dragging.
    void Update() override;

    void PlayGame();
    void ClosePlayDialog();
    void UpdateBackClick();
    void BackToHomeScene();
    // The offers' buttons buy their booster at once (the store warns when coins are short).
    void Item1_ShowBuyBoosterPopup();
    void Item2_ShowBuyBoosterPopup();
    // The coin badge: the booster store.
    void OpenStore();

    float CameraHeight() const;
    void SetCameraHeight(float y);
    // Whether the press now ending moved the map (then it is no tap on a button).
    bool WasDragged() const { return _dragExtent > TAP_SLOP; }
    bool DialogShown() const;

  private:
    void PositionAtCurrentLevel();
    void SetPositionCam();
    engine::Sequence MovingIcon();
    void OpenPlayDialog();
    void ShowBoosterItem();
    void BuyOffer(BoosterItem& offer);
    bool StoreOpen() const;
    void UpdateTouchInput();
    // Keys on the map: the ring starts on the marker's level and the map scrolls after it.
    void FollowKeyFocus();
    void UpdateCamMovement();
    void UpdateStarCounter();
    engine::Sequence PlayGameLater();
    engine::Sequence ClosePlayDialogLater();
    engine::Sequence BackToHomeLater();
    float _dragExtent = 0;
    bool _leaving = false;
};
