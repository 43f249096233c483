// The aiming arrow: a row of dots from the launcher along the aim that stops at the first bubble
// it would hit, and an extension that shows the path after a side wall (mirrored) or a bumper.
// Only every second dot is drawn; the others are test points.
#pragma once

#include <string>
#include <vector>

#include "art/PlayTemplates.h"
#include "engine/Math.h"
#include "engine/Render.h"
#include "engine/SceneObject.h"

class GameplayController;
class IBubbleBoard;

// The result of testing one dot: whether it may be shown, and where and at what angle it met a
// bumper (position zero when it met none).
struct CheckPos {
    engine::Vector3 position;
    bool check = true;
    float angle = -1;
    CheckPos() = default;
    CheckPos(engine::Vector3 p, bool c, float a) : position(p), check(c), angle(a) {}
};

class ArrowController : public engine::Component {
  public:
    int lengthNormal = 48;
    int lengthExtend = 2;
    std::string DotObject = "trajectory_dot";
    // Dot tints by palette index: the four basic colours, any other bubble, pink, purple.
    std::vector<engine::Color> colorPack;
    std::vector<engine::SpriteRenderer*> ArrowParts;
    GameplayController* gameplayController = nullptr;
    engine::SceneObject* extender = nullptr;
    engine::SceneObject* partsContainer = nullptr;
    std::vector<engine::SpriteRenderer*> extenderParts;
    engine::SceneObject* startPoint = nullptr;
    int currentID = -1;
    int LimitLevel = 16;
    bool stopped = false;
    int needExtend = 0;
    float bounceY = 0;

    // Shared by every arrow: where a shot must turn because the aim meets a bumper, and the
    // direction it takes there.
    static inline engine::Vector3 punchPosition;
    static inline float anglee = 0;

    // The arrow's script on art's arrow look, starting at `start`.
    static ArrowController* AddTo(const PlayTemplates::ArrowLook& look, engine::SceneObject* start);

    // Fills the default palette.
    void Awake() override;

    void CreateDots();
    void UpdateArrow(bool powerUp);
    CheckPos CheckDirection(engine::Vector3 pos, float angle);
    void UpdateDotColor(int id, int effectID);
    void SetHighlightVisible(bool visible);

    // The palette index of a loaded bubble's dots.
    static int PaletteIndex(int id, int effectID);
    // Dots shown now, nearest first (main part, then extension): what the player sees.
    std::vector<engine::Vector3> VisibleDots() const;

  private:
    IBubbleBoard* board() const;
};
