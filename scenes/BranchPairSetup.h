// The map's sections: section 0 (levels 1-7) is fixed, and six reusable section objects show
// sections 1-42 (levels 8-300) around the camera, rebuilt under a cloud cover as the player
// scrolls. Also the layout of the path: where each level's button stands.
#pragma once

#include <array>
#include <string>

#include "engine/Math.h"
#include "engine/SceneObject.h"

class SelectLevel;

class BranchPairSetup : public engine::Component {
  public:
    static constexpr int MAXLEVEL = 300;
    static constexpr int MAXFULLMAP = 42;
    static constexpr int LEVELS_PER_SECTION = 7;
    static constexpr int SECTION_OBJECTS = 6;
    // A section's height in anchored units; the screen is 800 high at the 480 x 800 reference.
    static constexpr float SECTION_HEIGHT = 800.f;
    static constexpr float CLOUD_TOP_POSITION = 33220.f;
    static inline const std::array<std::string, 2> CurrentIcon = {"map_button_current",
                                                                  "map_button"};

    engine::SceneObject* FirstMap = nullptr;
    std::array<engine::SceneObject*, SECTION_OBJECTS> MapList{};
    engine::SceneObject* CloudTop = nullptr;
    engine::SceneObject* CloudWaitLoading = nullptr;
    int maxMap = 42, minMap = 36;
    bool needReload = true;
    // World units per anchored unit: the map's scale (percentScale / 80 at the reference).
    float anchoredScale = 1.f / 80.f;
    float percentScale = 1.f;

    static inline int BtnCounter = 0;
    static inline int LoadCounter = 0;
    static inline bool allAvailableButtonViewed = false;

    // Clears the counters, FinishedSetup and the star count (the map is entered afresh).
    static void ResetAllValue();

    // The landscape of a section: village, forest, river, hills, snow, night sky.
    static int ThemeOf(int section);
    static const std::string& ThemeSprite(int section);
    // The section that holds `level`, and the button's place inside its section (world units at
    // the reference scale, relative to the section's centre).
    static int SectionOf(int level);
    static engine::Vector3 ButtonOffset(int level);
    // Where the button of `level` stands in the world.
    engine::Vector3 ButtonPosition(int level) const;

    // Scans levels 1-300 for the highest unlocked one and finds the buttons of the last visited,
    // the won and the newly unlocked levels; then sets up section 0.
    void SetLastPos();
    // The button of level `id`, its section object moved into place first when `checkPos`.
    SelectLevel* GetButtonObject(int id, bool checkPos);
    SelectLevel* GetButton(int id) { return GetButtonObject(id, false); }
    // Rebuilds the window of sections around the camera when it has moved far enough (always
    // with `needCheckFadein`, which also fades the map in instead of using the clouds).
    void LoadMap(bool needCheckFadein);
    // The section under the camera.
    int CurrentSection() const;
    // Section 0's fixed object, or the reusable object that shows `section`.
    engine::SceneObject* SectionObject(int section) const;

  private:
    void _StartSetupMap(int curMap, bool needCheckFadein);
    engine::Sequence _StartLoad(bool needCheckFadein, bool isUp);
    void PlaceSection(int section);
    void SetupButton(SelectLevel* button, int level);
    bool _loading = false;
    bool _reloadPending = false;
};
