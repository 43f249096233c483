#include "engine/Render.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/Files.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/World.h"

namespace engine {

// ---- Sprites ------------------------------------------------------------------------------

namespace {

SpriteTable& Table() {
    return Services::Current().sprites;
}

// Reads the root element's width and height (SVG units) without a full parse: enough to place
// the sprite before, or without, rasterising it.
Vector2 ReadSvgSize(const std::string& path) {
    auto text = ReadWholeFile(path);
    if (!text) return {};
    const auto start = text->find("<svg");
    if (start == std::string::npos) return {};
    const std::string head = text->substr(start, text->find('>', start) - start);
    // `name="digits"` after white space (so that stroke-width is not taken for width), found by
    // plain scanning: start-up reads the head of every sprite, and building a regular expression
    // for each attribute of each file took tens of milliseconds before the first frame.
    auto attribute = [&](const std::string& name) {
        auto space = [&](size_t i) {
            return i < head.size() && std::isspace(static_cast<unsigned char>(head[i]));
        };
        for (size_t at = head.find(name); at != std::string::npos; at = head.find(name, at + 1)) {
            if (at == 0 || !space(at - 1)) continue;
            size_t i = at + name.size();
            while (space(i)) ++i;
            if (i >= head.size() || head[i++] != '=') continue;
            while (space(i)) ++i;
            if (i >= head.size() || head[i++] != '"') continue;
            size_t end = i;
            while (end < head.size() &&
                   (std::isdigit(static_cast<unsigned char>(head[end])) || head[end] == '.'))
                ++end;
            if (end > i) return std::stof(head.substr(i, end - i));
        }
        return 0.f;
    };
    return {attribute("width"), attribute("height")};
}

}  // namespace

int Sprites::LoadFolder(const std::string& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        Log::Error("Art folder " + folder + " not found (expected a folder of .svg sprites)");
        return 0;
    }
    const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
    auto& t = Table();
    int added = 0;
    // Names and paths only: each size is read from its file when it is first asked for (by the
    // draw list or the atlas), so a headless run, which draws nothing, opens none of the files.
    // The listing is of plain names: built, split and sorted as std::filesystem paths they took
    // most of a millisecond of every headless run.
    for (const std::string& file : ListFolder(folder, ".svg")) {
        const std::string name = file.substr(0, file.size() - 4);
        auto it = t.byName.find(name);
        if (it != t.byName.end()) {
            t.entries[static_cast<size_t>(it->second)] = {name, prefix + file, {}};
            continue;
        }
        t.byName[name] = static_cast<int>(t.entries.size());
        t.entries.push_back({name, prefix + file, {}});
        ++added;
    }
    return added;
}

int Sprites::Find(const std::string& name) {
    auto& t = Table();
    auto it = t.byName.find(name);
    if (it != t.byName.end()) return it->second;
    if (t.reportedMissing.insert(name).second)
        Log::Error("Sprite \"" + name + "\" not found (expected assets/art/" + name +
                   ".svg); drawing a placeholder");
    return kMissing;
}

bool Sprites::Exists(const std::string& name) {
    return Table().byName.count(name) != 0;
}

const std::string& Sprites::Name(int id) {
    static const std::string missing = "(missing)";
    auto& t = Table();
    return id >= 0 && id < static_cast<int>(t.entries.size())
               ? t.entries[static_cast<size_t>(id)].name
               : missing;
}

const std::string& Sprites::Path(int id) {
    static const std::string none;
    auto& t = Table();
    return id >= 0 && id < static_cast<int>(t.entries.size())
               ? t.entries[static_cast<size_t>(id)].path
               : none;
}

Vector2 Sprites::Size(int id) {
    auto& t = Table();
    if (id < 0 || id >= static_cast<int>(t.entries.size())) return {0.5f, 0.5f};
    SpriteEntry& entry = t.entries[static_cast<size_t>(id)];
    if (!entry.sized) {
        entry.size = ReadSvgSize(entry.path) / kUnitsPerWorldUnit;
        if (entry.size.x <= 0 || entry.size.y <= 0) {
            Log::Warning("Sprite file " + entry.path +
                         " has no width and height (expected <svg width=\"..\" height=\"..\">)");
            entry.size = {0.5f, 0.5f};
        }
        entry.sized = true;
    }
    return entry.size;
}

int Sprites::Count() {
    return static_cast<int>(Table().entries.size());
}

void Sprites::Clear() {
    auto& t = Table();
    t.entries.clear();
    t.byName.clear();
    t.reportedMissing.clear();
}

// ---- Components ---------------------------------------------------------------------------

void Renderer::Awake() {
    _drawOrder = world().NextDrawOrder();
    world().Register<Renderer>(this);
}
void Renderer::OnDestroy() {
    world().Unregister<Renderer>(this);
}

void SpriteRenderer::SetSprite(const std::string& name) {
    sprite = Sprites::Find(name);
}

bool SpriteRenderer::FillDrawItem(DrawItem& item, std::vector<std::string>&) const {
    item.sprite = sprite;
    item.size = size.x > 0 ? size : Sprites::Size(sprite);
    item.flipX = flipX;
    return true;
}

bool Image::FillDrawItem(DrawItem& item, std::vector<std::string>& texts) const {
    SpriteRenderer::FillDrawItem(item, texts);
    item.fill = Mathf::Clamp01(fillAmount);
    item.fillMethod = fillMethod;
    return item.fill > 0;
}

bool Text::FillDrawItem(DrawItem& item, std::vector<std::string>& texts) const {
    if (text.empty()) return false;
    item.kind = DrawItem::Kind::Text;
    item.text = static_cast<int>(texts.size());
    texts.push_back(text);
    item.fontSize = fontSize;
    item.align = alignment;
    item.outline = outline;
    return true;
}

void Button::Awake() {
    world().Register<Button>(this);
}
void Button::OnDestroy() {
    world().Unregister<Button>(this);
}

void Button::SetPressed(bool pressed) {
    if (pressed == _pressed) return;
    _pressed = pressed;
    SceneObject* o = gameObject();
    if (pressed) {
        _restScale = o->localScale();
        o->SetLocalScale(_restScale * pressedScale);
    } else {
        o->SetLocalScale(_restScale);
    }
}

bool Button::Contains(Vector2 p) const {
    Vector3 local = gameObject()->InverseTransformPoint(p);
    if (_pressed) local = local * pressedScale;  // the hit area keeps its size while shrunk
    return std::fabs(local.x) <= size.x / 2 && std::fabs(local.y) <= size.y / 2;
}

void Camera::Awake() {
    world().Register<Camera>(this);
}
void Camera::OnDestroy() {
    world().Unregister<Camera>(this);
}

Camera* Camera::main() {
    World* w = World::Current();
    if (!w) return nullptr;
    Camera* first = nullptr;
    for (auto* c : w->cameras()) {
        if (!c->gameObject()->activeInHierarchy()) continue;
        if (c->gameObject()->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

float Camera::aspect() const {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

namespace {
Vector3 ScreenToWorld(Vector3 screen, Vector3 camPos, float size) {
    const float h = static_cast<float>(Screen::height()), w = static_cast<float>(Screen::width());
    const float unitsPerPixel = 2 * size / h;
    return {camPos.x + (screen.x - w / 2) * unitsPerPixel,
            camPos.y + (screen.y - h / 2) * unitsPerPixel, screen.z};
}
Vector3 WorldToScreen(Vector3 world, Vector3 camPos, float size) {
    const float h = static_cast<float>(Screen::height()), w = static_cast<float>(Screen::width());
    const float pixelsPerUnit = h / (2 * size);
    return {w / 2 + (world.x - camPos.x) * pixelsPerUnit,
            h / 2 + (world.y - camPos.y) * pixelsPerUnit, world.z};
}
}  // namespace

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    return ScreenToWorld(s, gameObject()->position(), orthographicSize);
}
Vector3 Camera::WorldToScreenPoint(Vector3 w) const {
    return WorldToScreen(w, gameObject()->position(), orthographicSize);
}
Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    return ScreenToWorldPoint({v.x * Screen::width(), v.y * Screen::height(), v.z});
}
Vector3 Camera::WorldToViewportPoint(Vector3 w) const {
    Vector3 s = WorldToScreenPoint(w);
    return {s.x / Screen::width(), s.y / Screen::height(), s.z};
}

Vector3 OverlayScreenToWorld(Vector2 s) {
    return ScreenToWorld(s, {}, kOverlayCameraSize);
}
Vector3 OverlayWorldToScreen(Vector3 w) {
    return WorldToScreen(w, {}, kOverlayCameraSize);
}

// ---- The draw list ------------------------------------------------------------------------

void World::BuildDrawList(DrawList& out) const {
    out.Clear();
    if (Camera* cam = Camera::main()) {
        out.world = {cam->gameObject()->position(), cam->orthographicSize, cam->backgroundColor};
    } else {
        out.world = {{}, 5.f, Color::FromBytes(0, 0, 0)};
    }
    out.overlay = {{}, kOverlayCameraSize, {}};
    // The visible renderers are sorted as small keys, then their items are made once, in draw
    // order: the list is built every tick, also at rest, where the caches are cold and every
    // byte it writes costs.
    auto& keys = _drawKeys;
    keys.clear();
    for (auto* r : _renderers) {
        if (!r->enabled || !r->_objectActive || r->color.a <= 0.f) continue;
        SceneObject* o = r->gameObject();
        if (o->destroyed()) continue;
        keys.push_back({r->layer, r->sortingOrder, o->position().z, r->drawOrder(), r});
    }
    // Layer, then sorting order, then farther first, then the order things were made (unique, so
    // the order is total and any sort gives the same list).
    std::sort(keys.begin(), keys.end(), [](const DrawKey& a, const DrawKey& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.z != b.z) return a.z > b.z;
        return a.order < b.order;
    });
    out.items.reserve(keys.size());
    // Copied from a blank item: value-initialising one in place cleared it with a slow string
    // instruction, a sixth of the build.
    static const DrawItem kBlank;
    for (const DrawKey& k : keys) {
        DrawItem& item = out.items.emplace_back(kBlank);
        item.layer = k.layer;
        item.sortingOrder = k.sortingOrder;
        item.z = k.z;
        item.order = k.order;
        const float* m = k.renderer->gameObject()->worldMatrix();
        std::copy(m, m + 6, item.m);
        item.color = k.renderer->color;
        if (!k.renderer->FillDrawItem(item, out.texts)) out.items.pop_back();
    }
}

}  // namespace engine
