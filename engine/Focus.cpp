#include "engine/Focus.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Input.h"
#include "engine/Render.h"
#include "engine/World.h"

namespace engine {

// ---- Scopes -------------------------------------------------------------------------------

void FocusScope::Awake() {
    world().Register<FocusScope>(this);
}

void FocusScope::OnEnable() {
    _enabledOrder = world().NextFocusOrder();
}

void FocusScope::OnDestroy() {
    world().Unregister<FocusScope>(this);
}

// ---- The ring -----------------------------------------------------------------------------

namespace {

// Pieces 0-3 are the corners (top-left, top-right, bottom-right, bottom-left), 4-7 the edges
// (top, right, bottom, left). None is turned: the right-hand pieces mirror the left-hand ones,
// so every piece is drawn the same way and their joins line up to the pixel.
struct Piece {
    int art;  // 0 top corner, 1 bottom corner, 2 top edge, 3 bottom edge, 4 side
    bool mirrored;
};
constexpr Piece kPieces[8] = {{0, false}, {0, true}, {1, true},  {1, false},
                              {2, false}, {4, true}, {3, false}, {4, false}};

}  // namespace

void FocusRing::Build() {
    if (_pieces[0]) return;
    for (int i = 0; i < 8; ++i) {
        const std::string* art[5] = {&topCornerSprite, &bottomCornerSprite, &topEdgeSprite,
                                     &bottomEdgeSprite, &sideSprite};
        SceneObject* piece = world().CreateObject(i < 4 ? "Corner" : "Edge", gameObject());
        auto* look = piece->AddComponent<SpriteRenderer>(*art[kPieces[i].art]);
        look->flipX = kPieces[i].mirrored;
        _pieces[i] = piece;
    }
    gameObject()->SetActive(false);
}

Button* FocusRing::target() const {
    return _target.Get();
}

void FocusRing::MoveTo(Button* target) {
    if (!target) return Hide();
    Build();
    SceneObject* ring = gameObject();
    const bool shown = ring->activeInHierarchy() && _target.Get();
    _appearing = !shown;
    _fromSize = shown ? _toSize : target->size;
    _toSize = target->size + Vector2{2 * kMargin, 2 * kMargin};
    ring->SetParent(target->gameObject(), true);
    // The ring takes its button's scale and turn at once; only the place and size glide.
    ring->SetLocalScale({1, 1, 1});
    ring->SetLocalRotation(0);
    _fromLocal = shown ? ring->localPosition() : Vector3{0, 0, -0.05f};
    _target = target;
    // Over the button's plate and caption, on its layer.
    const auto* plate = target->gameObject()->GetComponent<SpriteRenderer>();
    const int order = (plate ? plate->sortingOrder : 30) + 6;
    for (auto* piece : _pieces) {
        auto* look = piece->GetComponent<SpriteRenderer>();
        look->layer = target->layer;
        look->sortingOrder = order;
    }
    _tick = 0;
    ring->SetActive(true);
    Step();
}

void FocusRing::Hide() {
    // The target stays: the ring comes back on it when a key is pressed again.
    if (gameObject()->activeSelf()) gameObject()->SetActive(false);
}

void FocusRing::Step() {
    if (!_target.Get() || !gameObject()->activeInHierarchy()) return;
    if (_tick < kGlideTicks) ++_tick;
    const float u = Mathf::EaseOut(static_cast<float>(_tick) / kGlideTicks);
    const Vector3 at = _fromLocal * (1 - u);
    gameObject()->SetLocalPosition({at.x, at.y, -0.05f});
    if (_appearing) {
        Layout(_toSize, kAppearScale + (1 - kAppearScale) * u, u);
    } else {
        Layout(_fromSize + (_toSize - _fromSize) * u, 1, 1);
    }
}

void FocusRing::Layout(Vector2 size, float scale, float alpha) {
    const Vector2 corner = Sprites::Size(_pieces[0]->GetComponent<SpriteRenderer>()->sprite);
    const float c = corner.x;
    const float w = std::max(size.x * scale, 2 * c), h = std::max(size.y * scale, 2 * c);
    const float x = w / 2 - c / 2, y = h / 2 - c / 2;
    const Vector3 places[8] = {{-x, y, 0}, {x, y, 0}, {x, -y, 0}, {-x, -y, 0},
                               {0, y, 0},  {x, 0, 0}, {0, -y, 0}, {-x, 0, 0}};
    for (int i = 0; i < 8; ++i) {
        _pieces[i]->SetLocalPosition(places[i]);
        auto* look = _pieces[i]->GetComponent<SpriteRenderer>();
        look->color.a = alpha;
        if (i >= 4) {
            const bool side = i % 2 == 1;
            const float length = std::max((side ? h : w) - 2 * c, 0.f);
            look->size = side ? Vector2{c, length} : Vector2{length, c};
            look->enabled = length > 0.001f;
        }
    }
}

// ---- Moving the focus ---------------------------------------------------------------------

namespace {

constexpr Key kMoveKeys[] = {Key::Left, Key::Right, Key::Up, Key::Down, Key::Tab, Key::BackTab};
constexpr Key kPressKeys[] = {Key::Enter, Key::Space, Key::PadA};

Vector2 ScreenOf(const Button* b) {
    const Vector3 p = b->gameObject()->position();
    if (b->layer == RenderLayer::Overlay) return OverlayWorldToScreen(p).xy();
    const Camera* cam = Camera::main();
    return cam ? cam->WorldToScreenPoint(p).xy() : p.xy();
}

bool OnScreen(Vector2 p) {
    return p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(Screen::width()) &&
           p.y <= static_cast<float>(Screen::height());
}

bool Reachable(const Button* b, const FocusScope& scope) {
    if (!b || !b->interactable || !b->enabled || !b->gameObject()->activeInHierarchy() ||
        b->gameObject()->destroyed())
        return false;
    bool inside = scope.wholeScene;
    for (const SceneObject* o = b->gameObject(); o && !inside; o = o->parent())
        inside = o == scope.gameObject();
    return inside && OnScreen(ScreenOf(b));
}

// Reading order: rows from the top (buttons within a few pixels of height share a row), then
// from the left.
bool ReadsBefore(const Button* a, const Button* b) {
    const Vector2 pa = ScreenOf(a), pb = ScreenOf(b);
    const float rowA = std::round(pa.y / 16.f), rowB = std::round(pb.y / 16.f);
    if (rowA != rowB) return rowA > rowB;
    return pa.x < pb.x;
}

// The nearest button in the direction, preferring one straight that way over one off to a side.
Button* Nearest(const Button* from, Vector2 dir, const std::vector<Button*>& candidates) {
    const Vector2 p = ScreenOf(from);
    Button* best = nullptr;
    float bestScore = 0;
    for (Button* c : candidates) {
        if (c == from) continue;
        const Vector2 d = ScreenOf(c) - p;
        const float along = d.x * dir.x + d.y * dir.y;
        if (along <= 1.f) continue;
        const float across = std::abs(d.x * dir.y - d.y * dir.x);
        const float score = along + 2 * across;
        if (!best || score < bestScore) {
            best = c;
            bestScore = score;
        }
    }
    return best;
}

Button* Moved(Button* from, Key key, const std::vector<Button*>& inReadingOrder) {
    switch (key) {
        case Key::Left:
            return Nearest(from, {-1, 0}, inReadingOrder);
        case Key::Right:
            return Nearest(from, {1, 0}, inReadingOrder);
        case Key::Up:
            return Nearest(from, {0, 1}, inReadingOrder);
        case Key::Down:
            return Nearest(from, {0, -1}, inReadingOrder);
        default:
            break;
    }
    const auto n = static_cast<long>(inReadingOrder.size());
    const long i =
        std::find(inReadingOrder.begin(), inReadingOrder.end(), from) - inReadingOrder.begin();
    const long step = key == Key::BackTab ? n - 1 : 1;
    return inReadingOrder[static_cast<size_t>((i + step) % n)];
}

bool AnyFocusKeyDown(const InputState& in) {
    for (Key k : kMoveKeys)
        if (in.keyDown(k)) return true;
    for (Key k : kPressKeys)
        if (in.keyDown(k)) return true;
    return false;
}

}  // namespace

FocusScope* World::CurrentFocusScope() const {
    FocusScope* top = nullptr;
    for (auto* s : _focusScopes)
        if (s->enabled && s->gameObject()->activeInHierarchy() && !s->gameObject()->destroyed() &&
            (!top || s->enabledOrder() > top->enabledOrder()))
            top = s;
    return top;
}

Button* World::FocusedButton() const {
    const FocusRing* ring = _focusRing.Get();
    return ring && ring->gameObject()->activeInHierarchy() ? ring->target() : nullptr;
}

FocusRing* World::Ring() {
    if (FocusRing* ring = _focusRing.Get()) return ring;
    auto* ring = CreateObject("FocusRing")->AddComponent<FocusRing>();
    ring->Build();
    _focusRing = ring;
    return ring;
}

void World::UpdateFocus() {
    InputState& in = _input;
    // A press of the pointer puts the ring away until the next key.
    if (in.pointerDown()) _keyFocus = false;
    FocusScope* scope = CurrentFocusScope();
    if (!_keyFocus && !AnyFocusKeyDown(in)) {
        // The ring is away and no key asks for it: all that happens is what the full walk below
        // would do in that case (keys belong to the scope; the ring is made on the first tick
        // that has a button for it, and hidden), without placing and sorting every button each
        // tick at rest.
        if (scope) in.keysOverUI = true;
        FocusRing* ring = _focusRing.Get();
        if (!ring && scope && std::any_of(_buttons.begin(), _buttons.end(), [&](const Button* b) {
                return Reachable(b, *scope);
            }))
            ring = Ring();
        if (ring) ring->Hide();
        return;
    }
    std::vector<Button*> candidates;
    if (scope)
        for (auto* b : _buttons)
            if (Reachable(b, *scope)) candidates.push_back(b);
    if (candidates.empty()) {
        if (FocusRing* ring = _focusRing.Get()) ring->Hide();
        if (scope) in.keysOverUI = true;
        return;
    }
    in.keysOverUI = true;
    std::stable_sort(candidates.begin(), candidates.end(), ReadsBefore);

    FocusRing* ring = Ring();
    Button* focused = ring->target();
    if (std::find(candidates.begin(), candidates.end(), focused) == candidates.end())
        focused = nullptr;
    const bool ringWasUp = _keyFocus && focused && ring->gameObject()->activeInHierarchy();
    bool keyUsed = false;
    for (Key k : kMoveKeys)
        if (in.keyDown(k)) {
            keyUsed = true;
            // The first key only shows where the ring is.
            if (ringWasUp)
                if (Button* next = Moved(focused, k, candidates)) focused = next;
        }
    bool pressed = false;
    for (Key k : kPressKeys)
        if (in.keyDown(k)) {
            keyUsed = true;
            pressed = ringWasUp;
        }
    if (keyUsed) _keyFocus = true;
    if (!_keyFocus) {
        ring->Hide();
        return;
    }
    if (!focused) {
        focused = scope->firstSelected && std::find(candidates.begin(), candidates.end(),
                                                    scope->firstSelected) != candidates.end()
                      ? scope->firstSelected
                      : candidates.front();
    }
    if (focused != ring->target() || !ring->gameObject()->activeInHierarchy())
        ring->MoveTo(focused);
    else
        ring->Step();

    // A key press is a tap: the button shows its press while the key is held and acts when it
    // comes up, if the ring has stayed on it.
    if (pressed) {
        focused->SetPressed(true);
        _keyPressed = focused;
    }
    Button* held = _keyPressed.Get();
    if (!held) return;
    bool released = false;
    for (Key k : kPressKeys) released = released || in.keyUp(k);
    if (!released) return;
    _keyPressed = nullptr;
    held->SetPressed(false);
    if (held == focused && held->onClick) held->onClick();
}

}  // namespace engine
