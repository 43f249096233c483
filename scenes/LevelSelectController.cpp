/*
 * Runs the level map: it places the camera and marker, scrolls the map, and opens the play dialog.
 * Start either stands the marker on a level at once or starts a glide to a newly unlocked one;
 * Update then handles the back key, the queued dialog and dragging. Requests arrive through static
 * fields, which outlive the scene, so each one-shot flag is cleared where it is consumed. Dragging
 * is off while the marker glides or the dialog is open, and _leaving stops further input once a
 * scene change has begun.
 */
#include "scenes/LevelSelectController.h"

#include <algorithm>
#include <cmath>

#include "ads/MyAds.h"
#include "ads/MyLog.h"
#include "ads/MySdkManager.h"
#include "audio/AudioClipManager.h"
#include "data/GlobalData.h"
#include "economy/CoinManager.h"
#include "engine/Animation.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/SettingsStore.h"
#include "engine/World.h"
#include "features/MovingQueue.h"
#include "persistence/Keys.h"
#include "persistence/PlayerPrefs.h"
#include "scenes/BranchPairSetup.h"
#include "scenes/CartController.h"
#include "scenes/LoadingSceneController.h"
#include "scenes/OptionMenu.h"
#include "scenes/SceneKit.h"
#include "scenes/SelectLevel.h"

using engine::Vector3;

// Writes static fields only, so it needs no live map; Update opens the dialog later. The level is
// clamped at both ends, so 0 becomes 1, and the stars are read for the clamped level.
void LevelSelectController::ShowPlayDialog(int level) {
    if (auto* audio = AudioClipManager::instance) audio->PopupApprear();
    level = std::clamp(level, 1, BranchPairSetup::MAXLEVEL);
    QueuedLevel = level;
    QueuedStar = Utilities::PlayerPrefs::GetInt(Keys::LevelStar(level), 0);
    needShowPlayDialog = true;
}

void LevelSelectController::AddStar(int stars) {
    StarCounter += stars;
    needUpdateStarCounterDisplay = true;
}

void LevelSelectController::OnDestroy() {
    // The check keeps an old controller from unpublishing a newer one. HighestButton is static but
    // points into this scene's objects, so it must not outlive them.
    if (instance == this) instance = nullptr;
    HighestButton = nullptr;
}

float LevelSelectController::CameraHeight() const {
    auto* cam = engine::Camera::main();
    return cam ? cam->gameObject()->position().y : 0;
}

// Camera moves in this class go through here, which keeps the height between minCam and maxCam.
// The result can differ from the request, so callers that need the real height read CameraHeight
// afterwards.
void LevelSelectController::SetCameraHeight(float y) {
    auto* cam = engine::Camera::main();
    if (!cam) return;
    Vector3 p = cam->gameObject()->position();
    p.y = std::clamp(y, minCam, maxCam);
    cam->gameObject()->SetPosition(p);
}

void LevelSelectController::Start() {
    NeedUpdateTouchInput = true;
    if (auto* ads = Vorta::MySdkManager::Ads()) ads->HideBanner();
    Vorta::LogScreen("LevelSelect");
    // The scale is 1 when the width is 0.6 of the height: 720 by 1200 gives 720 / 720 = 1, and
    // 1080 by 1200 gives 1.5.
    percentScale = static_cast<float>(engine::Screen::width()) /
                   (static_cast<float>(engine::Screen::height()) * 0.6f);
    const float s = percentScale / 80.f;
    mapLoader->percentScale = percentScale;
    mapLoader->anchoredScale = s;
    for (auto* section : mapLoader->MapList)
        section->SetLocalScale({percentScale, percentScale, 1});
    mapLoader->FirstMap->SetLocalScale({percentScale, percentScale, 1});
    // The camera limits follow the scale. At scale 1, s is 0.0125, giving a range of 0.35 to 420;
    // at 1.2, s is 0.015, giving about -0.85 to 505.2.
    maxCam = ((percentScale - 1) * 400 + 33600) * s;
    minCam = (percentScale - 1) * -400 * s + 0.35f;

    // The total is static, so it has to restart from zero; otherwise a second visit to the map
    // would add the saved stars to the old sum.
    StarCounter = 0;
    for (int level = 1; level <= BranchPairSetup::MAXLEVEL; ++level)
        StarCounter += Utilities::PlayerPrefs::GetInt(Keys::LevelStar(level), 0);
    needUpdateStarCounterDisplay = true;
    // The speed is set on the animator itself, so it also applies to the FadeOut that
    // PlayGameLater plays.
    if (FadeInScene && GameOptions::ReducedMotion())
        FadeInScene->GetComponent<engine::Animator>()->speed = GameOptions::REDUCED_FADE_SPEED;

    FinishedPositioning = false;
    mapLoader->SetLastPos();
    // -1 means that no newly unlocked level is waiting to be shown.
    if (NewUnlockedLevel == -1)
        PositionAtCurrentLevel();
    else
        SetPositionCam();
}

void LevelSelectController::PositionAtCurrentLevel() {
    // The last visited level wins over the highest: with LastVisit 12 and HighestLevel 40, the map
    // opens at 12.
    const int level = LastVisit != -1 ? LastVisit : HighestLevel;
    const Vector3 at = mapLoader->ButtonPosition(level);
    if (Shine) {
        Shine->SetActive(true);
        Shine->SetPosition(at + Vector3(0, 0.015f, 0.5f));
    }
    if (SquirrelIcon) SquirrelIcon->SetPosition(at + ICON_OFFSET);
    CurrentID = level;
    IconPos = mapLoader->GetButton(level);
    SetCameraHeight(at.y + ICON_OFFSET.y);
    FinishedPositioning = true;
    CamStartPosY = CameraHeight();
    mapLoader->LoadMap(true);
}

void LevelSelectController::SetPositionCam() {
    if (!needUpdateMoveSquirrelIcon) {
        // A win without a marker to move: stand on the new level at once.
        LastVisit = NewUnlockedLevel;
        NewUnlockedLevel = -1;
        PositionAtCurrentLevel();
        return;
    }
    // Consumed here, because the static flag would otherwise replay this glide after a later win.
    needUpdateMoveSquirrelIcon = false;
    CurrentID = newButtonID;
    if (Shine) Shine->SetActive(false);
    SetCameraHeight(LastButtonPos.y + ICON_OFFSET.y);
    CamStartPosY = CameraHeight();
    mapLoader->LoadMap(true);
    StartSequence(MovingIcon());
}

// Carries the marker from the old button to the new one. Meanwhile FinishedPositioning is false,
// so Update makes the camera follow, and FinishedMoveSquirrelIcon is false, so a queued dialog
// waits. The wait is 0.1 seconds longer than the glide, which lets the marker arrive before either
// flag is raised.
engine::Sequence LevelSelectController::MovingIcon() {
    FinishedMoveSquirrelIcon = false;
    if (SquirrelIcon) {
        SquirrelIcon->SetPosition(LastButtonPos + ICON_OFFSET);
        SquirrelIcon->GetComponent<MovingQueue>()->moveTo(newButtonPos + ICON_OFFSET, 1.f);
    }
    co_await engine::Wait(1.1f);
    FinishedMoveSquirrelIcon = true;
    FinishedPositioning = true;
    // Cleared after the glide rather than before it: if the visit is cut short, the next Start
    // still finds the level and stands the marker on it at once.
    NewUnlockedLevel = -1;
    LastVisit = newButtonID;
    IconPos = mapLoader->GetButton(newButtonID);
    if (Shine) {
        Shine->SetActive(true);
        Shine->SetPosition(newButtonPos + Vector3(0, 0.015f, 0.5f));
    }
    CamStartPosY = CameraHeight();
}

void LevelSelectController::Update() {
    // While the marker glides the camera keeps it in view.
    if (!FinishedPositioning && SquirrelIcon) {
        SetCameraHeight(SquirrelIcon->position().y);
        mapLoader->LoadMap(false);
    }
    // The camera follow above runs even before FinishedSetup is raised; the fade, the keys, the
    // dialog and dragging wait for it.
    if (!FinishedSetup || _leaving) return;
    if (needPlayFadeIn) {
        needPlayFadeIn = false;
        if (FadeInScene) {
            FadeInScene->SetActive(true);
            FadeInScene->GetComponent<engine::Animator>()->Play("FadeIn");
        }
    }
    if (engine::Input::BackKeyDown() && !Vorta::MyAds::FullScreenShowing()) UpdateBackClick();
    // The back key may have started a scene change in this very tick, so the flag is tested again
    // before the dialog or the drag is handled.
    if (_leaving) return;
    UpdateStarCounter();
    if (needShowPlayDialog && FinishedMoveSquirrelIcon) OpenPlayDialog();
    // The balance is polled so that purchases made elsewhere show up too, and the label is
    // rewritten only when its text differs.
    const std::string coins =
        std::to_string(engine::SettingsStore::Instance().GetInt(Keys::Name(Keys::COIN), 0));
    if (PlayDialogRemailCoinText && PlayDialogRemailCoinText->text != coins)
        PlayDialogRemailCoinText->text = coins;
    if (NeedUpdateTouchInput && FinishedPositioning && !StoreOpen()) {
        UpdateTouchInput();
        FollowKeyFocus();
    }
}

void LevelSelectController::FollowKeyFocus() {
    // The ring starts on the marker's level.
    if (auto* scope = MapCanvas ? MapCanvas->GetComponent<engine::FocusScope>() : nullptr)
        scope->firstSelected = IconPos ? IconPos->button : nullptr;
    const engine::Button* focused = world().FocusedButton();
    // Buttons on the overlay, such as the home button in the top bar, do not belong to a place on
    // the map, so focus on them must not scroll it.
    if (!focused || focused->layer != engine::RenderLayer::World) return;
    // A level the ring is on far from the middle of the view draws the map after it, eased, so
    // the next levels up or down come into view.
    constexpr float kSlack = 2.5f, kFollow = 0.2f;
    const float off = focused->gameObject()->position().y - CameraHeight();
    if (std::abs(off) <= kSlack) return;
    // Moves a fifth of the distance beyond the slack. A button 4.5 above the view's middle gives
    // (4.5 - 2.5) * 0.2 = 0.4 this tick, then 0.32 from the remaining 4.1; copysign gives the same
    // steps downwards.
    SetCameraHeight(CameraHeight() + (off - std::copysign(kSlack, off)) * kFollow);
    mapLoader->LoadMap(false);
}

void LevelSelectController::UpdateStarCounter() {
    if (!needUpdateStarCounterDisplay) return;
    needUpdateStarCounterDisplay = false;
    if (StarCounterDisplay)
        StarCounterDisplay->text = std::to_string(StarCounter) + "/" + std::to_string(STARS_TOTAL);
}

// Moves the marker, glow and highlight to the queued level before showing the popup, since the
// dialog may be for another level than the one the marker stands on.
void LevelSelectController::OpenPlayDialog() {
    needShowPlayDialog = false;
    SelectLevel* chosen = mapLoader->GetButton(QueuedLevel);
    // The ID tests apply the highlight change only to a button that carries the expected level at
    // this moment.
    if (IconPos && IconPos != chosen && IconPos->ID == CurrentID) IconPos->SetCurrent(false);
    if (chosen && chosen->ID == QueuedLevel) chosen->SetCurrent(true);
    IconPos = chosen;
    CurrentID = QueuedLevel;
    const Vector3 at = mapLoader->ButtonPosition(QueuedLevel);
    if (Shine) {
        Shine->SetActive(true);
        Shine->SetPosition(at + Vector3(0, 0.015f, 0.5f));
    }
    if (SquirrelIcon) SquirrelIcon->SetPosition(at + ICON_OFFSET);
    if (LevelText) LevelText->text = "Level " + std::to_string(QueuedLevel);
    ShowBoosterItem();
    // Two stars switch on indexes 0 and 1 and switch off index 2.
    for (int i = 0; i < 3; ++i)
        if (auto* star = HighestStars[static_cast<size_t>(i)]) star->SetActive(i < QueuedStar);
    const bool playable = GlobalData::IsLevelPlayable(QueuedLevel);
    if (PlayButton) {
        PlayButton->gameObject()->SetActive(playable);
        PlayButton->interactable = playable;
    }
    if (ComingSoonNotice) ComingSoonNotice->SetActive(!playable);
    // Touch input is not processed while the dialog is open, so leftover speed or a half-finished
    // swipe would otherwise resume when it closes.
    velocity = 0;
    isSwiping = false;
    if (ConfirmPlayMenu) ConfirmPlayMenu->SetActive(true);
    scenekit::OpenPopup(ConfirmPlayPopup);
    NeedUpdateTouchInput = false;
}

// Draws two different boosters once and keeps them until ClosePlayDialog raises the flag again.
// The numbers index the four-entry name and sprite arrays, so they must stay within 0 to 3.
void LevelSelectController::ShowBoosterItem() {
    if (!NeedUpdateBoosterItem) return;
    NeedUpdateBoosterItem = false;
    Item1.item = engine::Random::Range(0, 4);
    do {
        Item2.item = engine::Random::Range(0, 4);
    } while (Item2.item == Item1.item);
    for (BoosterItem* offer : {&Item1, &Item2}) {
        const auto i = static_cast<size_t>(offer->item);
        if (offer->icon) offer->icon->SetSprite(helps[i]);
        if (offer->price) offer->price->text = std::to_string(CoinManager::BOOSTER_PRICE[i]);
        if (offer->count) offer->count->text = OFFER_NAMES[i];
    }
}

bool LevelSelectController::DialogShown() const {
    return ConfirmPlayMenu && ConfirmPlayMenu->activeSelf();
}

bool LevelSelectController::StoreOpen() const {
    return CartController::instance && CartController::instance->IsOpen();
}

void LevelSelectController::BuyOffer(BoosterItem& offer) {
    if (_leaving || StoreOpen() || !DialogShown()) return;
    if (auto* cart = CartController::instance) cart->BuyBooster(offer.item);
    // The balance is read back instead of subtracting the price, so the labels stay correct when
    // the purchase does not go through.
    const std::string coins = std::to_string(CoinManager::Balance());
    for (engine::Text* label : {PlayDialogRemailCoinText, FreeCoinRemainCoinText})
        if (label) label->text = coins;
}

void LevelSelectController::Item1_ShowBuyBoosterPopup() {
    BuyOffer(Item1);
}

void LevelSelectController::Item2_ShowBuyBoosterPopup() {
    BuyOffer(Item2);
}

void LevelSelectController::OpenStore() {
    if (_leaving || StoreOpen()) return;
    if (auto* cart = CartController::instance) cart->OpenStorePopup();
}

void LevelSelectController::PlayGame() {
    if (_leaving) return;
    // Raised before the sequence starts, so a second press cannot start another one and Update no
    // longer answers the back key during the waits.
    _leaving = true;
    NeedUpdateTouchInput = false;
    if (PlayButton) PlayButton->interactable = false;
    StartSequence(PlayGameLater());
}

// The fade starts after 0.3 seconds and the load is requested 0.2 seconds later. Mode and level
// are set before that request, and QueuedLevel must keep its value through both waits.
engine::Sequence LevelSelectController::PlayGameLater() {
    co_await engine::Wait(0.3f);
    if (FadeInScene) {
        FadeInScene->SetActive(true);
        FadeInScene->GetComponent<engine::Animator>()->Play("FadeOut");
    }
    co_await engine::Wait(0.2f);
    GlobalData::gameMode = GlobalData::PUZZLE_MODE;
    GlobalData::SetCurrentLevel(QueuedLevel);
    LoadingSceneController::AsyncLoadScene("GameScene", true);
}

void LevelSelectController::ClosePlayDialog() {
    if (!DialogShown()) return;
    NeedUpdateBoosterItem = true;
    StartSequence(ClosePlayDialogLater());
}

engine::Sequence LevelSelectController::ClosePlayDialogLater() {
    scenekit::PlayHidePopup(ConfirmPlayPopup);
    co_await engine::Wait(scenekit::POPUP_HIDE_TIME);
    if (ConfirmPlayMenu) ConfirmPlayMenu->SetActive(false);
    // Dragging comes back only after the popup has gone, so the map cannot be moved behind the
    // hide animation.
    NeedUpdateTouchInput = true;
}

// Closes the uppermost thing first. With the store open over the dialog, the first press goes to
// the store and a later one closes the dialog; with neither open, the scene changes without the
// delay that the home button uses.
void LevelSelectController::UpdateBackClick() {
    if (DialogShown() && !StoreOpen()) {
        ClosePlayDialog();
        return;
    }
    if (StoreOpen()) {
        CartController::instance->CloseTopPopup();
        return;
    }
    _leaving = true;
    world().LoadScene("HomeScene");
}

void LevelSelectController::BackToHomeScene() {
    if (_leaving || DialogShown() || StoreOpen()) return;
    _leaving = true;
    if (BackButton)
        if (auto* anim = BackButton->GetComponent<engine::Animator>())
            anim->Play("ButtonEffect100");
    StartSequence(BackToHomeLater());
}

engine::Sequence LevelSelectController::BackToHomeLater() {
    co_await engine::Wait(0.3f);
    world().LoadScene("HomeScene");
}

// A press records where pointer and camera start, holding it moves the camera relative to those
// points, and the release decides whether the map glides on. Measuring from the start instead of
// the previous tick keeps rounding errors from adding up.
void LevelSelectController::UpdateTouchInput() {
    const float screenH = static_cast<float>(engine::Screen::height());
    const float pointer = engine::Input::mousePosition().y;
    if (engine::Input::GetMouseButtonDown(0)) {
        MouseStartPosY = pointer;
        CamStartPosY = CameraHeight();
        isSwiping = true;
        velocity = 0;
        _dragExtent = 0;
    } else if (isSwiping && engine::Input::GetMouseButton(0)) {
        // Pointer travel over the full screen height equals 10 world units, with the sign reversed
        // so that the map goes along with the pointer. On a 1200-pixel screen, 300 pixels move the
        // camera by -2.5.
        SetCameraHeight(CamStartPosY + (pointer - MouseStartPosY) / screenH * -10.f);
        // Keeps the furthest distance, not the final one: dragging 0.5 away and back still counts
        // as a drag in WasDragged. The value survives the release and is reset by the next press.
        _dragExtent = std::max(_dragExtent, std::fabs(CameraHeight() - CamStartPosY));
        mapLoader->LoadMap(false);
    } else if (isSwiping && engine::Input::GetMouseButtonUp(0)) {
        isSwiping = false;
        const float moved = CameraHeight() - CamStartPosY;
        // A drag of 1.4 leaves a speed of 0.2, one of -3 leaves -0.2, and one of 0.8 leaves none.
        velocity = std::fabs(moved) > SWIPE_MIN_DRAG ? (moved > 0 ? SWIPE_SPEED : -SWIPE_SPEED) : 0;
    }
    if (!engine::Input::GetMouseButton(0)) UpdateCamMovement();
}

// Lets the map coast after a swipe. From 0.2 the first step is 0.19, and the steps shrink until
// the speed falls below 0.001 after 104 ticks, having moved the map just under 3.8 units if no
// limit is met. Setting the speed to zero then ends the map updates.
void LevelSelectController::UpdateCamMovement() {
    if (velocity == 0) return;
    velocity *= SWIPE_DECAY;
    SetCameraHeight(CameraHeight() + velocity);
    if (std::fabs(velocity) < 0.001f) velocity = 0;
    mapLoader->LoadMap(false);
}
