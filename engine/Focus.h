// Keys and a pad reach the buttons of menus and popups. A FocusScope marks a group of buttons (a
// screen's menu, a popup); the scope enabled last among the active ones takes the keys while it
// is there. A ring shows the focused button: the arrow keys move it to the nearest button that
// way, Tab and Shift+Tab go through the buttons in reading order, and Enter, Space or a pad's A
// press the focused one as a tap would. Without a scope (a level in play) the keys stay with the
// game.
#pragma once

#include <string>

#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace engine {

class Button;
class SpriteRenderer;

class FocusScope : public Component {
  public:
    // Where the ring starts in this scope; else the first button in reading order.
    Button* firstSelected = nullptr;
    // The scope holds every button of the scene that is on screen (a screen whose buttons lie
    // under several roots, such as a map and its bar), not only those under its own object.
    bool wholeScene = false;

    // Awake registers the scope with the world; OnEnable makes it the newest one.
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    uint64_t enabledOrder() const { return _enabledOrder; }

  private:
    uint64_t _enabledOrder = 0;
};

// The ring around the focused button: eight pieces (four rounded corners and four edges that
// stretch only along their length, so the band keeps its width on any button), a child of
// the button so that it follows the button's press, its popup's opening and its scale.
class FocusRing : public Component {
  public:
    static constexpr float kMargin = 0.07f;  // beyond the button's edge, in its local units
    static constexpr int kGlideTicks = 8;    // moving to the next button, and appearing
    static constexpr float kAppearScale = 1.15f;
    // The pieces' art, all of one size: the left-hand corners, the top and bottom edges and the
    // left edge (mirrored for the right-hand side).
    std::string topCornerSprite = "focus_ring_corner";
    std::string bottomCornerSprite = "focus_ring_corner_bottom";
    std::string topEdgeSprite = "focus_ring_edge";
    std::string bottomEdgeSprite = "focus_ring_edge_bottom";
    std::string sideSprite = "focus_ring_side";

    // Makes the pieces (once, hidden).
    void Build();
    // Glides to `target` from where it is now, or appears on it when hidden.
    void MoveTo(Button* target);
    void Hide();
    // One tick of the glide.
    void Step();
    Button* target() const;
    bool gliding() const { return _tick < kGlideTicks; }

  private:
    void Layout(Vector2 size, float scale, float alpha);
    SceneObject* _pieces[8] = {};
    ObjectRef<Button> _target;
    Vector3 _fromLocal;
    Vector2 _fromSize, _toSize;
    int _tick = kGlideTicks;
    bool _appearing = false;
};

}  // namespace engine
