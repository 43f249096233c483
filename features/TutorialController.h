// The tutorial presenter of the game scene: shows the entries of the tutorial list that belong to
// the current level and moment, in a plain message box or in the illustrated panel with the cat,
// with arrows pointing at what the message names; holds play input for a moment when an entry
// appears, waits for the dismissal the entry asks for, fills the lanterns an entry fills and
// grants the one free booster of a booster's first tutorial.
//
// Arrows: an arrow whose "@HUDAnchor" names an object of the scene (the launcher's
// "LoadedPosition", the swap slot "WaitingPosition", a lantern, a booster button, a HUD counter)
// points at that object while it is there; "@HUDAnchor" "Board" points at the lowest bubble of
// the kind named by "@HUDSUIButtonOverride" ("metal", "spike", "badboon", ...). Without an
// anchor, or while its object is absent, the arrow stands where "@xloc" and "@yloc" put it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/TutorialItem.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Sequence.h"

namespace engine {
class Button;
class FocusScope;
class SpriteRenderer;
class Text;
class World;
}  // namespace engine
class BoosterManager;
class ITutorialPlay;

class TutorialController : public engine::Component {
  public:
    BoosterManager* booster = nullptr;
    static inline TutorialController* instance = nullptr;
    // The run's switch: with it on (--no-tutorials) no entry shows and nothing waits.
    static inline bool tutorialsOff = false;
    std::vector<TutorialItem> list;
    engine::Button* PauseButton = nullptr;
    engine::SceneObject* tutorial = nullptr;
    TutorialItem ItemShowing;
    engine::Text* txt = nullptr;
    engine::SceneObject* helpContent = nullptr;
    engine::SceneObject* arrow = nullptr;
    ITutorialPlay* _gamePlayController = nullptr;
    bool isShowingHelp = false;
    engine::SpriteRenderer* tutorialSprite = nullptr;
    engine::Text* tutorialText = nullptr;
    std::vector<std::string> TutorialIcon;
    engine::Vector3 arrowPos;
    int FillLantern = 0;
    bool isWaitingTime = false, isWaitingCoin = false, isWaitingClick = false,
         isWaitingSwap = false;
    int waitDone = 0;

    // The controller on a new object "Tutorial" under `parent`, with its look built beneath it.
    static TutorialController* AddTo(engine::World& world, engine::SceneObject* parent);

    // Awake publishes instance; OnDestroy unpublishes it.
    void Awake() override;
    void OnDestroy() override;
    // Each tick: while an entry waits for a lantern or a purchase, the buttons on screen take
    // the keys (a level in play otherwise leaves them to the aim, which the entry holds), the
    // ring starting on the lantern it points at, so that keys or a pad alone can answer it.
    void Update() override;

    // Shows the entries of `level` (1-300) for the moment `appear`. Every call first ends the
    // waits for a click, a swap, a purchase and tutorial-filled lanterns.
    void ShowTutorial(int level, TutorialAppear appear);
    // The same with the moment by its name ("afterReadyGo", "laternIsFull", ...); an unknown
    // name is logged and shows nothing.
    void ShowTutorial(int level, const std::string& when);
    void setFillLantern(const TutorialItem& item);
    void CreateTutorialArrow(const TutorialItem& item);
    // Holds play input for 0.8 s, then starts the dismissal of the entry on screen.
    engine::Sequence LockGamePlay();
    void HideTutorial(const TutorialItem& item);
    engine::Sequence WaitToFinishTime();
    engine::Sequence WaitToClick();
    engine::Sequence WaitToSwap();
    engine::Sequence WaitToFillLantern();
    engine::Sequence WaitToCoinTutorial();
    engine::Sequence Hide(TutorialItem item);
    engine::Sequence ShowCat();
    // Points the next arrow at `button` and, the first time only (`promotionKey` still 0), adds
    // one to the booster count stored under `countKey`.
    void SetBoosterProperties(engine::SceneObject* button, const std::string& countKey,
                              const std::string& promotionKey);

    // An entry waits for the player: a click, time, a swap, its lanterns or a purchase.
    bool HoldsPlay() const;
    // Where the arrows of the entry on screen point, first arrow first (world units).
    const std::vector<engine::Vector3>& ArrowTargets() const { return _arrowTargets; }
    // The centre of the message box or panel on screen.
    engine::Vector3 MessagePosition() const;
    // Whether `item` belongs to `level` at `appear`: world ceil(level / 10), level within it.
    static bool Matches(const TutorialItem& item, int level, TutorialAppear appear);
    // Whether the list has an entry for `level` at `appear`.
    bool HasEntries(int level, TutorialAppear appear) const;
    static std::optional<TutorialAppear> AppearNamed(const std::string& name);

  private:
    void Promote(const std::string& sui);
    void PrepareDismissal(const TutorialItem& item);
    void FillLanterns(const TutorialItem& item);
    void ShowBox(const TutorialItem& item, const std::string& text);
    void ShowPanel(const TutorialItem& item, const std::string& text, int icon);
    // Ends the entry on screen at once, before another takes its place.
    void DropShowing();
    void DestroyArrowCopies();
    void StartLock();
    std::optional<engine::Vector3> AnchorPosition(const TutorialArrowItem& a) const;
    void SetPauseEnabled(bool on);
    // The lantern the entry on screen points at, or else one it fills; null when neither is up.
    engine::Button* LanternToAnswer() const;

    std::vector<engine::Vector3> _arrowTargets;
    // Owns the input locks, so that hiding an entry (which stops the controller's sequences)
    // never leaves play locked.
    engine::SceneObject* _locks = nullptr;
    engine::FocusScope* _answerKeys = nullptr;  // off unless an entry waits for a lantern
    int _lockCount = 0;
    bool _shotWasRunning = false;
    bool _pauseHeld = false;
    engine::Wait zeroPointThree{0.3f}, zeroPointFive{0.5f}, zeroPointEight{0.8f}, sixSeconds{6.f};
};
