/*
 * Keeps a window of six map sections around the camera by moving six shared objects. LoadMap turns
 * the camera height into a section, _StartSetupMap picks the window, and _StartLoad places its
 * sections and fills their buttons, behind clouds unless the map is to fade in. SetLastPos fills
 * section 0 and reports the marker's positions to LevelSelectController. Positions are computed
 * from the level number, so they hold even when a shared object shows another section.
 */
#include "scenes/BranchPairSetup.h"

#include <cmath>

#include "engine/Animation.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "persistence/Keys.h"
#include "persistence/PlayerPrefs.h"
#include "scenes/LevelSelectController.h"
#include "scenes/SelectLevel.h"

using engine::Vector3;

namespace {

// Six landscapes along the way up, each for about seven sections.
const std::array<std::string, 6> kThemes = {"map_village", "map_forest", "map_river",
                                            "map_hills",   "map_snow",   "map_night"};
constexpr float kPi = 3.14159265f;
// The path winds from side to side once per section, entering and leaving at the centre.
constexpr float kPathSwing = 1.85f;
constexpr float kSectionWorld = 10.f;  // a section's height in world units at the reference

}  // namespace

// These are statics, which outlive the component, so a new visit to the map would otherwise start
// from the old values.
void BranchPairSetup::ResetAllValue() {
    BtnCounter = 0;
    LoadCounter = 0;
    allAvailableButtonViewed = false;
    LevelSelectController::FinishedSetup = false;
    LevelSelectController::StarCounter = 0;
}

int BranchPairSetup::ThemeOf(int section) {
    // Integer division spreads 43 sections over 6 landscapes: section 7 gives 42 / 43 = 0, section
    // 8 gives 48 / 43 = 1 and section 42 gives 252 / 43 = 5.
    return std::clamp(section * static_cast<int>(kThemes.size()) / (MAXFULLMAP + 1), 0,
                      static_cast<int>(kThemes.size()) - 1);
}

const std::string& BranchPairSetup::ThemeSprite(int section) {
    return kThemes[static_cast<size_t>(ThemeOf(section))];
}

int BranchPairSetup::SectionOf(int level) {
    return (level - 1) / LEVELS_PER_SECTION;
}

Vector3 BranchPairSetup::ButtonOffset(int level) {
    const int index = (level - 1) % LEVELS_PER_SECTION;
    // A little above the middle of each seventh: the first level clears the bottom edge of the
    // screen and the last one the cloud band at the top.
    const float t = (static_cast<float>(index) + 0.75f) / LEVELS_PER_SECTION;
    return {kPathSwing * std::sin(2 * kPi * t), kSectionWorld * (t - 0.5f), 0};
}

Vector3 BranchPairSetup::ButtonPosition(int level) const {
    // At scale 1, level 8 is the first of section 1: the section's centre is at 800 / 80 = 10 and
    // the button 3.93 below it, at about 6.07.
    const float y = SECTION_HEIGHT * static_cast<float>(SectionOf(level)) * anchoredScale;
    return Vector3{0, y, 0} + ButtonOffset(level) * percentScale;
}

int BranchPairSetup::CurrentSection() const {
    auto* cam = engine::Camera::main();
    const float height = cam ? cam->gameObject()->position().y : 0;
    // At scale 1 a section lasts until 200 units above its centre: camera y 10 is 800 units, and
    // (800 - 200) / 800 rounds up to 1, while 1001 units give 2.
    return static_cast<int>(
        std::ceil((height / anchoredScale + (percentScale - 1) * -400.f - 200.f) / 800.f));
}

void BranchPairSetup::SetLastPos() {
    using C = LevelSelectController;
    int highest = 1;
    for (int i = 1; i <= MAXLEVEL; ++i)
        if (Utilities::PlayerPrefs::GetBool(Keys::LevelUnlocked(i), false)) highest = i;
    // Here and for NewUnlockedLevel, -1 means there is no such level.
    if (C::LastVisit != -1) {
        if (auto* b = GetButtonObject(C::LastVisit, true)) b->SetCurrent(false);
        C::LastVisitLoc = ButtonPosition(C::LastVisit);
    }
    if (C::NewUnlockedLevel != -1) {
        // Called for its side effects: the section moves into place and the button takes its ID.
        GetButtonObject(C::NewUnlockedLevel - 1, true);
        C::LastButtonPos = ButtonPosition(C::NewUnlockedLevel - 1);
        GetButtonObject(C::NewUnlockedLevel, true);
        C::newButtonPos = ButtonPosition(C::NewUnlockedLevel);
        C::newButtonID = C::NewUnlockedLevel;
    }
    C::HighestLevel = highest;
    // Looked up last, so if this section shares its object with one placed above, the object ends
    // up here.
    C::HighestButton = GetButtonObject(highest, true);
    if (CloudTop) CloudTop->SetLocalPosition({0, CLOUD_TOP_POSITION * anchoredScale, 0});
    // The moving window starts at section 1, so section 0 gets its buttons set up here.
    for (int level = 1; level <= LEVELS_PER_SECTION; ++level)
        if (auto* b = GetButtonObject(level, false)) {
            SetupButton(b, level);
            b->gameObject()->SetActive(true);
        }
}

SelectLevel* BranchPairSetup::GetButtonObject(int id, bool checkPos) {
    if (id < 1 || id > MAXLEVEL) return nullptr;
    const int k = id - 1;
    engine::SceneObject* section = SectionObject(k / LEVELS_PER_SECTION);
    if (!section) return nullptr;
    if (checkPos) PlaceSection(k / LEVELS_PER_SECTION);
    auto* buttons = section->Find("Buttons");
    if (!buttons || k % LEVELS_PER_SECTION >= buttons->childCount()) return nullptr;
    auto* button = buttons->GetChild(k % LEVELS_PER_SECTION)->GetComponent<SelectLevel>();
    if (button) button->ID = id;
    return button;
}

engine::SceneObject* BranchPairSetup::SectionObject(int section) const {
    if (section <= 0) return FirstMap;
    // Sections 1 and 7 share the first object. Six consecutive sections fall on six different
    // objects, so a window must not be wider than that.
    return MapList[static_cast<size_t>((section - 1) % SECTION_OBJECTS)];
}

void BranchPairSetup::PlaceSection(int section) {
    if (section < 1 || section > MAXFULLMAP) return;
    auto* object = SectionObject(section);
    if (!object) return;
    object->SetLocalPosition({0, SECTION_HEIGHT * static_cast<float>(section) * anchoredScale, 0});
    if (auto* ground = object->Find("Ground"))
        ground->GetComponent<engine::SpriteRenderer>()->SetSprite(ThemeSprite(section));
}

void BranchPairSetup::SetupButton(SelectLevel* button, int level) {
    button->SetLevel(level);
    button->SetCurrent(level == LevelSelectController::CurrentID);
    ++BtnCounter;
}

void BranchPairSetup::LoadMap(bool needCheckFadein) {
    // One rebuild at a time: a camera that moves on meanwhile is looked at again when it ends.
    if (_loading && !needCheckFadein) {
        _reloadPending = true;
        return;
    }
    _StartSetupMap(CurrentSection(), needCheckFadein);
}

void BranchPairSetup::_StartSetupMap(int curMap, bool needCheckFadein) {
    // With sections 10 to 15 loaded, 12 and 13 need nothing; 11 or 14 starts a rebuild while the
    // loaded edge is still a section away.
    if (!needCheckFadein && minMap + 1 < curMap && curMap < maxMap - 1) return;
    int newMin = curMap - 3, newMax = curMap + 2;
    // Near an end the window is pinned to 1-6 or 37-42. needReload goes false when that window is
    // chosen, so scrolling about there does not rebuild the same sections.
    if ((newMin < 2 || newMax > MAXFULLMAP - 1) && !needReload) return;
    needReload = true;
    if (newMin < 2) {
        newMin = 1;
        newMax = 6;
        needReload = false;
    }
    if (newMax > MAXFULLMAP - 1) {
        newMin = MAXFULLMAP - 5;
        newMax = MAXFULLMAP;
        needReload = false;
    }
    // Compared with the old maxMap, so it comes before the window is overwritten.
    const bool isUp = newMax >= maxMap;
    minMap = newMin;
    maxMap = newMax;
    StartSequence(_StartLoad(needCheckFadein, isUp));
}

engine::Sequence BranchPairSetup::_StartLoad(bool needCheckFadein, bool isUp) {
    _loading = true;
    LevelSelectController::FinishedSetup = false;
    ++LoadCounter;
    auto* clouds = CloudWaitLoading ? CloudWaitLoading->GetComponent<engine::Animator>() : nullptr;
    if (!needCheckFadein && CloudWaitLoading) {
        CloudWaitLoading->SetActive(true);
        if (clouds) clouds->Play(isUp ? "CloudTopIn" : "CloudBotIn");
        // The clouds need time to close before the shared objects jump to other sections.
        co_await engine::Wait(0.45f);
    }
    for (int s = minMap; s <= maxMap; ++s) {
        PlaceSection(s);
        auto* buttons = SectionObject(s)->Find("Buttons");
        for (int i = 0; i < LEVELS_PER_SECTION; ++i) {
            // Section 42 covers 295 to 301, so its seventh place is the empty one.
            const int level = LEVELS_PER_SECTION * s + 1 + i;
            auto* child = buttons->GetChild(i);
            // The last section's places above the last level stay empty.
            child->SetActive(level <= MAXLEVEL);
            if (level > MAXLEVEL) continue;
            auto* button = child->GetComponent<SelectLevel>();
            button->ID = level;
            SetupButton(button, level);
        }
    }
    co_await engine::Wait(0.2f);
    LevelSelectController::FinishedSetup = true;
    if (needCheckFadein) {
        LevelSelectController::needPlayFadeIn = true;
    } else {
        co_await engine::Wait(0.4f);
        if (clouds) clouds->Play(isUp ? "CloudTopOut" : "CloudBotOut");
        co_await engine::Wait(0.4f);
        if (CloudWaitLoading) CloudWaitLoading->SetActive(false);
    }
    // Cleared before LoadMap, which would otherwise only queue the request again.
    _loading = false;
    if (_reloadPending) {
        _reloadPending = false;
        LoadMap(false);
    }
}
