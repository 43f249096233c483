// What is drawn: sprites by name, sprite renderers, UI images with a fill amount, text and
// buttons, the cameras, and the draw list the platform renderer consumes each frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace engine {

// Two layers: the world, seen through the main camera, and the overlay UI over it, seen through a
// fixed camera of size 5 centred at the origin.
enum class RenderLayer : uint8_t { World, Overlay };

// Sprites are the SVG files of assets/art, by file stem. Their world size is their SVG size at
// 100 units per world unit.
class Sprites {
  public:
    static constexpr float kUnitsPerWorldUnit = 100.f;
    static constexpr int kMissing = -1;

    // Registers every *.svg in the folder; returns how many. Logs when the folder is missing.
    static int LoadFolder(const std::string& folder);
    // The sprite's id, or kMissing (logged once per name) when there is none.
    static int Find(const std::string& name);
    static bool Exists(const std::string& name);
    static const std::string& Name(int id);
    static const std::string& Path(int id);
    // World units; (0.5, 0.5) for the missing sprite. Read from the file on the first call, on
    // the main thread, where sprites are registered.
    static Vector2 Size(int id);
    static int Count();
    static void Clear();
};

class Renderer : public Component {
  public:
    int sortingOrder = 0;
    Color color = Color::White();
    RenderLayer layer = RenderLayer::World;

    void Awake() override;
    void OnDestroy() override;
    // Fills this renderer's own fields of its draw item; false when there is nothing to draw.
    virtual bool FillDrawItem(struct DrawItem& item, std::vector<std::string>& texts) const = 0;
    uint64_t drawOrder() const { return _drawOrder; }

  private:
    uint64_t _drawOrder = 0;
};

class SpriteRenderer : public Renderer {
  public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(const std::string& spriteName) { SetSprite(spriteName); }
    void SetSprite(const std::string& name);
    void SetSpriteId(int id) { sprite = id; }
    const std::string& spriteName() const { return Sprites::Name(sprite); }
    int sprite = Sprites::kMissing;
    bool flipX = false;
    // Drawn size in world units; zero means the sprite's own size.
    Vector2 size;
    bool FillDrawItem(DrawItem& item, std::vector<std::string>& texts) const override;
};

enum class FillMethod : uint8_t { Horizontal, Vertical };

// A UI image: a sprite on the overlay layer that can be partly filled (bars, lantern water).
class Image : public SpriteRenderer {
  public:
    Image() { layer = RenderLayer::Overlay; }
    explicit Image(const std::string& spriteName) : Image() { SetSprite(spriteName); }
    float fillAmount = 1.f;
    FillMethod fillMethod = FillMethod::Horizontal;
    bool FillDrawItem(DrawItem& item, std::vector<std::string>& texts) const override;
};

enum class TextAlign : uint8_t { Left, Center, Right };

class Text : public Renderer {
  public:
    Text() = default;
    Text(std::string t, float size) : text(std::move(t)), fontSize(size) {}
    std::string text;
    float fontSize = 0.4f;  // line height in world units
    TextAlign alignment = TextAlign::Center;
    // A dark outline keeps white text readable over the sky.
    bool outline = true;
    bool FillDrawItem(DrawItem& item, std::vector<std::string>& texts) const override;
};

// A tap target on the overlay layer (or the world, when its layer says so): a box of `size`
// around its object. A press that starts and ends on it calls onClick.
class Button : public Component {
  public:
    Vector2 size{1, 0.6f};
    bool interactable = true;
    RenderLayer layer = RenderLayer::Overlay;
    std::function<void()> onClick;
    // How much the button shrinks while a finger holds it, the feedback of a press.
    float pressedScale = 0.92f;
    bool pressed() const { return _pressed; }

    void Awake() override;
    void OnDestroy() override;
    void OnDisable() override { SetPressed(false); }
    bool Contains(Vector2 worldPoint) const;

  private:
    friend class World;
    // Shows or ends the pressed look on the tick the press starts or ends.
    void SetPressed(bool pressed);
    bool _pressed = false;
    Vector3 _restScale{1, 1, 1};
};

// The overlay layer's fixed view: screen pixels to its world units and back.
Vector3 OverlayScreenToWorld(Vector2 screen);
Vector3 OverlayWorldToScreen(Vector3 world);
inline constexpr float kOverlayCameraSize = 5.f;

class Camera : public Component {
  public:
    float orthographicSize = 5.f;
    Color backgroundColor = Color::FromBytes(30, 24, 48);

    // The camera tagged "MainCamera", else the first camera made.
    static Camera* main();

    // Screen pixels (y up) to world and back; viewport coordinates run 0..1 over the game view.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    float aspect() const;

    void Awake() override;
    void OnDestroy() override;
};

struct DrawItem {
    enum class Kind : uint8_t { Sprite, Text };
    Kind kind = Kind::Sprite;
    RenderLayer layer = RenderLayer::World;
    bool flipX = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    TextAlign align = TextAlign::Center;
    bool outline = false;
    int sortingOrder = 0;
    int sprite = Sprites::kMissing;
    float z = 0;
    uint64_t order = 0;
    float m[6] = {1, 0, 0, 1, 0, 0};  // world matrix of the object
    Vector2 size;                     // drawn size in world units before the matrix
    Color color;
    float fill = 1;
    float fontSize = 0;
    int text = -1;  // index into DrawList::texts
    bool operator==(const DrawItem&) const = default;
};

struct CameraView {
    Vector3 position;
    float orthographicSize = 5;
    Color background;
    bool operator==(const CameraView&) const = default;
};

struct DrawList {
    CameraView world;
    CameraView overlay;
    std::vector<DrawItem> items;  // in draw order
    std::vector<std::string> texts;
    void Clear() {
        items.clear();
        texts.clear();
    }
    bool operator==(const DrawList&) const = default;
};

}  // namespace engine
