#include "platform/sdl/SdlPlatform.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unordered_map>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "engine/Application.h"
#include "engine/Log.h"
#include "platform/sdl/PngFile.h"
#include "platform/sdl/PointerInput.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlControls.h"
#include "platform/sdl/SpriteAtlas.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/WindowHabits.h"

namespace platform {
namespace {

constexpr SDL_Color kBarColor{10, 8, 14, 255};
// The atlas is rebuilt only when the view's scale drifts this far from the one it was made at:
// small resizes scale the existing textures, which looks the same.
constexpr float kRasterScaleTolerance = 0.25f;
constexpr int kMaxAtlasPage = 2048;
// A text texture's line height is within a few percent of the asked one: drawn at its own size it
// is a plain copy, and crisper than scaled.
constexpr float kTextSnap = 0.04f;
// How soon after a present a settling frame may follow: a little over a tick, so that a tick
// that changed something presents first.
constexpr double kSettleSeconds = 0.018;
// Presented frames between two trims of the heap (see Present).
constexpr int64_t kTrimFrames = 120;
// Frames in a row a text's drawn size must hold before it is rendered at that size.
constexpr int64_t kSteadyFrames = 6;

double MsSince(Uint64 start) {
    return static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

SDL_Color ToSdl(engine::Color c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

// A world-space rectangle of an item's object space, before its matrix.
struct LocalRect {
    float x0, y0, x1, y1;
};

// How a copy is drawn: its modulation, whether it may skip blending, and how far (in pixels) its
// drawn size may be from its texture's before it is drawn scaled rather than as a plain copy.
struct CopyStyle {
    SDL_Color mod;
    bool opaque = false;
    float snapFraction = 0;      // of the texture's size, at least one pixel
    SDL_Rect inner{0, 0, 0, 0};  // texture pixels that are all opaque (SpriteAtlas::Region)
};

bool TintedBlack(const engine::DrawItem& item) {
    const SDL_Color c = ToSdl(item.color);
    return c.r == 0 && c.g == 0 && c.b == 0;
}

// Whether a black-tinted copy of `source` to `dst` shows only the opaque `inner` pixels inside
// `view` (a dimming cover stretched past the view's edges): it then draws as a translucent fill,
// which costs a tenth of a tinted, blended copy on the CPU. `visible` is the part of `dst` in
// the view.
bool FillsLikeACopy(SDL_Rect source, SDL_Rect dst, SDL_Rect inner, SDL_Color mod, SDL_Rect view,
                    SDL_Rect& visible) {
    if (mod.r != 0 || mod.g != 0 || mod.b != 0 || inner.w <= 0 || inner.h <= 0) return false;
    SDL_Rect in;
    if (!SDL_IntersectRect(&inner, &source, &in) || !SDL_IntersectRect(&dst, &view, &visible))
        return false;
    // Scaled, a pixel samples its neighbours as well: one pixel in from the interior's edge.
    const bool scaled = dst.w != source.w || dst.h != source.h;
    const float kx = static_cast<float>(dst.w) / static_cast<float>(source.w),
                ky = static_cast<float>(dst.h) / static_cast<float>(source.h);
    const float margin = scaled ? 1.f : 0.f;
    const float x0 = static_cast<float>(dst.x) + static_cast<float>(in.x - source.x) * kx + margin,
                y0 = static_cast<float>(dst.y) + static_cast<float>(in.y - source.y) * ky + margin,
                x1 = static_cast<float>(dst.x) + static_cast<float>(in.x + in.w - source.x) * kx -
                     margin,
                y1 = static_cast<float>(dst.y) + static_cast<float>(in.y + in.h - source.y) * ky -
                     margin;
    return x0 <= static_cast<float>(visible.x) && y0 <= static_cast<float>(visible.y) &&
           x1 >= static_cast<float>(visible.x + visible.w) &&
           y1 >= static_cast<float>(visible.y + visible.h);
}

// An interval of screen pixels [start, start + size) for a copy of `source` texture pixels: the
// texture's own size when the drawn size is within `tolerance` of it (centred on the same
// place), else the drawn edges rounded.
void SnapSpan(float a, float b, int source, float tolerance, int& start, int& size) {
    const float lo = std::min(a, b), hi = std::max(a, b);
    if (std::fabs((hi - lo) - static_cast<float>(source)) <= tolerance) {
        start = static_cast<int>(std::lround((lo + hi - static_cast<float>(source)) / 2));
        size = source;
    } else {
        start = static_cast<int>(std::lround(lo));
        size = static_cast<int>(std::lround(hi)) - start;
    }
}

// The part of a sprite item's quad that is drawn (its fill), in its object space.
LocalRect SpriteLocal(const engine::DrawItem& item) {
    const float hx = item.size.x / 2, hy = item.size.y / 2;
    LocalRect local{-hx, -hy, hx, hy};
    if (item.fill < 1) {
        if (item.fillMethod == engine::FillMethod::Horizontal)
            local.x1 = -hx + item.size.x * item.fill;
        else
            local.y1 = -hy + item.size.y * item.fill;
    }
    return local;
}

// The drawn part of a sprite's atlas pixels: the left (mirrored: right) or bottom part of a fill.
SDL_Rect SpriteSource(const engine::DrawItem& item, SDL_Rect source) {
    if (item.fill >= 1) return source;
    const float fill = std::max(0.f, item.fill);
    if (item.fillMethod == engine::FillMethod::Horizontal) {
        const int w = static_cast<int>(std::lround(static_cast<float>(source.w) * fill));
        if (item.flipX) source.x += source.w - w;
        source.w = w;
    } else {
        const int h = static_cast<int>(std::lround(static_cast<float>(source.h) * fill));
        source.y += source.h - h;
        source.h = h;
    }
    return source;
}

// How finely a rotated item's pose is kept: its angle in whole degrees, its position in half
// pixels and its drawn size in whole pixels. A part that turns slowly (the cat's breathing head)
// then draws the same pixels for several ticks, which a partial frame need not draw again, and a
// part at a whole or half turn draws as a plain copy.
constexpr float kPoseDegrees = 1.f;
constexpr float kSkew = 1e-5f;  // a half turn leaves float noise of about 1e-7 in the matrix

// Puts a rotated sprite item at its nearest key pose (`ppu`: its camera's pixels per world unit).
// Sheared items (a rotated child of an unevenly scaled parent) keep their matrix.
void ToKeyPose(engine::DrawItem& item, float ppu) {
    float* m = item.m;
    if (item.kind != engine::DrawItem::Kind::Sprite) return;
    if (std::fabs(m[1]) <= kSkew && std::fabs(m[2]) <= kSkew) return;
    const float sx = std::hypot(m[0], m[1]);
    if (!(sx > 0) || !(ppu > 0)) return;
    const float sy = (m[0] * m[3] - m[1] * m[2]) / sx;  // negative for a mirrored item
    if (std::fabs(m[0] * m[2] + m[1] * m[3]) > 1e-3f * sx * std::fabs(sy)) return;
    const float step = kPoseDegrees * engine::Mathf::Deg2Rad;
    const float angle = std::round(std::atan2(m[1], m[0]) / step) * step;
    auto snap = [](float v, float grid) { return std::round(v / grid) * grid; };
    auto wholePixels = [&](float scale, float size) {
        if (!(size > 0)) return scale;
        const float snapped = snap(std::fabs(scale) * size * ppu, 1.f) / (size * ppu);
        return std::copysign(snapped, scale);
    };
    const float qx = wholePixels(sx, item.size.x), qy = wholePixels(sy, item.size.y);
    const float c = std::cos(angle), sn = std::sin(angle);
    const bool upright = std::fabs(sn) < 1e-6f || std::fabs(c) < 1e-6f;
    m[0] = qx * c, m[1] = qx * sn, m[2] = -qy * sn, m[3] = qy * c;
    if (upright)  // a whole quarter turn: exactly axis-aligned, so it draws as a copy
        for (float* v : {&m[0], &m[1], &m[2], &m[3]})
            if (std::fabs(*v) < 1e-6f) *v = 0;
    m[4] = snap(m[4], 0.5f / ppu);
    m[5] = snap(m[5], 0.5f / ppu);
}

bool IsEmpty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    SDL_Rect out;
    SDL_UnionRect(&a, &b, &out);
    return out;
}

long Area(const SDL_Rect& r) {
    return IsEmpty(r) ? 0 : static_cast<long>(r.w) * r.h;
}

// Two dirty rectangles this close are drawn as one: a second pass over the items costs more than
// the few pixels between them.
constexpr int kMergeGap = 16;
// More rectangles than this are merged pairwise (the cheapest union first).
constexpr size_t kMaxDirtyRects = 6;
// A dirty area above this share of the view is drawn as a whole frame.
constexpr float kMaxDirtyShare = 0.6f;
// Pixels around an item's quad that linear filtering, rounding and text outlines may touch.
constexpr int kRectPadding = 2;

bool NearEachOther(const SDL_Rect& a, const SDL_Rect& b) {
    const SDL_Rect grown{a.x - kMergeGap, a.y - kMergeGap, a.w + 2 * kMergeGap,
                         a.h + 2 * kMergeGap};
    return SDL_HasIntersection(&grown, &b) == SDL_TRUE;
}

// Merges near rectangles until none are near each other and there are at most kMaxDirtyRects.
void MergeRects(std::vector<SDL_Rect>& rects) {
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i)
            for (size_t j = i + 1; j < rects.size() && !merged; ++j)
                if (NearEachOther(rects[i], rects[j])) {
                    rects[i] = Union(rects[i], rects[j]);
                    rects.erase(rects.begin() + static_cast<long>(j));
                    merged = true;
                }
    }
    while (rects.size() > kMaxDirtyRects) {
        size_t bi = 0, bj = 1;
        long best = -1;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const long growth =
                    Area(Union(rects[i], rects[j])) - Area(rects[i]) - Area(rects[j]);
                if (best < 0 || growth < best) best = growth, bi = i, bj = j;
            }
        rects[bi] = Union(rects[bi], rects[bj]);
        rects.erase(rects.begin() + static_cast<long>(bj));
    }
}

// The same picture: every field alike, and the same string for a text (its index may move when
// texts before it come or go).
bool SameLook(const engine::DrawItem& a, const engine::DrawList& la, const engine::DrawItem& b,
              const engine::DrawList& lb) {
    engine::DrawItem bb = b;
    bb.text = a.text;
    if (!(a == bb)) return false;
    if (a.kind != engine::DrawItem::Kind::Text) return a.text == b.text;
    auto str = [](const engine::DrawItem& item,
                  const engine::DrawList& list) -> const std::string* {
        return item.text >= 0 && item.text < static_cast<int>(list.texts.size())
                   ? &list.texts[static_cast<size_t>(item.text)]
                   : nullptr;
    };
    const std::string *sa = str(a, la), *sb = str(b, lb);
    return sa && sb ? *sa == *sb : sa == sb;
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool SameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool HasGpuRenderNode() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

// SDL's X11 keyboard opens an input method, and Xlib's local one parses the locale's whole
// compose table (thousands of lines, about a third of the CPU before the first frame). The game
// takes no typed text, so an empty table serves it; the variable is taken back at once, so a
// program the game starts (a browser for a link) gets the player's own. A table the player
// chose is kept.
bool StartSdlVideoWithoutComposeTable() {
    const bool ownTable = std::getenv("XCOMPOSEFILE") == nullptr;
    if (ownTable) setenv("XCOMPOSEFILE", "/dev/null", 0);
    const bool started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (ownTable) unsetenv("XCOMPOSEFILE");
    return started;
}

#if defined(__SANITIZE_ADDRESS__)
// Mesa, fontconfig and the audio libraries keep some memory until the process ends, and SDL
// unloads the GL driver on the way out, which leaves LeakSanitizer with stacks into unmapped
// code that no suppression can name. Keeping every library mapped lets the suppressions below
// match them by name; our own leaks are still reported.
void PinLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0])
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
#else
void PinLoadedLibraries() {}
#endif

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// fontconfig's match cache and the D-Bus connection SDL opens for the desktop session live until
// exit by design.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
#endif

std::optional<RendererChoice> ParseRendererChoice(const std::string& word) {
    for (auto choice : {RendererChoice::Auto, RendererChoice::Gpu, RendererChoice::Software})
        if (word == RendererChoiceName(choice)) return choice;
    return std::nullopt;
}

const char* RendererChoiceName(RendererChoice choice) {
    switch (choice) {
        case RendererChoice::Gpu:
            return "gpu";
        case RendererChoice::Software:
            return "software";
        case RendererChoice::Auto:
            break;
    }
    return "auto";
}

std::array<uint8_t, 4> RgbaImage::At(int x, int y) const {
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

std::string DefaultRasterCache() {
    return RasterCache::DefaultFolder();
}

bool LoadPng(const std::string& path, RgbaImage& out) {
    std::string error;
    if (!ReadPngFile(path, out.width, out.height, out.rgba, error)) {
        engine::Log::Error("Cannot read the image " + path + ": " + error);
        return false;
    }
    return true;
}

struct SdlPlatform::Impl {
    SdlOptions options;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool sdlStarted = false, ttfStarted = false;
    std::unique_ptr<SpriteAtlas> atlas;
    std::unique_ptr<TextCache> text = std::make_unique<TextCache>();
    std::unique_ptr<SdlAudio> audio = std::make_unique<SdlAudio>();
    int maxPage = kMaxAtlasPage;
    bool softwareRenderer = false;  // the renderer draws on the CPU: axis-aligned items are copies
    int outW = 0, outH = 0;
    ViewRect view;
    bool redraw = true, quit = false;
    bool settling = false;  // see Present
    int64_t lastTrim = 0;   // the frame the heap was last trimmed in
    double lastPresentAt = 0;
    Uint64 startCounter = SDL_GetPerformanceCounter();
    engine::DrawList last;
    bool presented = false;
    // The software renderer redraws only what changed: each item's screen rectangle in the last
    // presented frame (view pixels, empty when it drew nothing), by index into `last.items`.
    std::vector<SDL_Rect> lastRects, nextRects;
    std::vector<bool> nextExact;  // by index into the list being presented: see ItemRect
    // What each item puts on the screen, by index like the rectangles: two items that copy the
    // same pixels to the same place look the same, however their matrices differ below a pixel.
    struct ItemLook {
        SDL_Texture* texture = nullptr;
        SDL_Rect source{0, 0, 0, 0};
        SDL_Rect copy{0, 0, 0, 0};  // where a copy goes; empty for triangles
        SDL_Color color{0, 0, 0, 0};
        int flip = 0;
    };
    std::vector<ItemLook> lastLooks, nextLooks;
    engine::DrawList posed;  // the list being presented, rotated items at their key poses
    std::unordered_map<uint64_t, size_t> lastIndex;  // item order -> index into `last.items`
    std::vector<bool> lastMatched;
    std::vector<SDL_Rect> dirty;
    std::vector<SDL_Rect> shown;  // the dirty rectangles in window pixels
    SdlStartupStats stats;
    SdlPresentStats presents;

    PointerInput pointer;
    SdlControls controls;
    WindowHabits habits;

    // Consecutive quads on one texture go to the GPU in one call.
    SDL_Texture* batchTexture = nullptr;
    std::vector<SDL_Vertex> vertices;
    SDL_Color background{0, 0, 0, 255};
    bool backgroundPending = false;
    std::vector<int> indices;

    // The modulation and blend mode each texture was last given, so a run of draws with the same
    // tint does not set it again.
    struct TextureState {
        SDL_Color mod{255, 255, 255, 255};
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    };
    std::unordered_map<SDL_Texture*, TextureState> textureStates;
    size_t textReleases = 0;  // the text cache's count when textureStates was last valid

    ~Impl();
    bool StartText(std::string& fontPath);
    struct RendererPlan {
        bool fromEnvironment = false;
        bool software = false;
        std::string reason;
    };
    RendererPlan PlanRenderer() const;
    bool StartVideo();
    bool UpdateView();
    // Starts the atlas over at the view's scale: sprites are made again as they are drawn.
    bool BuildAtlas();
    // The sprite's texture and the part of it that `item` draws: its drawn-size raster when an
    // unrotated copy has one (asking for it when `ask`), else its atlas region; `copy` is where
    // a copy goes (empty when the item is rotated).
    // Where an unrotated copy of the item goes (`copied`, `copy`) from its own raster
    // (`source`), and whether it is drawn at another size, which may have a raster of its own
    // (SpriteAtlas::AskSized).
    bool DrawnAtOtherSize(const engine::DrawItem& item, const engine::CameraView& cam,
                          SDL_Rect& source, SDL_Rect& copy, bool& copied);
    const SpriteAtlas::Region& SpriteRegion(const engine::DrawItem& item,
                                            const engine::CameraView& cam, bool ask,
                                            SDL_Rect& source, SDL_Rect& copy);
    // The screen box (view pixels: x0, y0, x1, y1) of `local` under the item's matrix; false
    // when it is empty or off the view.
    bool ScreenBox(const engine::DrawItem& item, const engine::CameraView& cam, LocalRect local,
                   float box[4]) const;
    // Whether item `nextIndex` of `list` shows what item `lastIndex` of the last frame showed.
    bool LooksAlike(size_t lastIndex, size_t nextIndex, const engine::DrawList& list) const;
    void HandleEvent(const SDL_Event& e, engine::InputFrame& frame);
    // A rebuilt atlas (new art, or a view scale far from the atlas's) changes every sprite's
    // texture: true when that happened, and the whole frame must be drawn again.
    bool PrepareAtlas();
    // The whole frame: the bars beside the view and every item.
    void Draw(const engine::DrawList& list);
    // The items of `list` whose rectangle meets `clip` (view pixels, null: all), over the
    // background, with everything outside `clip` left as it is.
    void DrawItems(const engine::DrawList& list, const SDL_Rect* clip);
    void DrawListItem(const engine::DrawItem& item, const engine::DrawList& list);
    // The screen rectangle (view pixels) that `item` may touch when drawn, padded for filtering
    // and outlines and cut to the view; empty when it draws nothing.
    // `exact` tells whether a clip cuts its pixels exactly as drawn whole: SDL's scaled copy
    // samples a clipped copy from a slightly different place, so a scaled copy is only drawn
    // whole.
    SDL_Rect ItemRect(const engine::DrawItem& item, const engine::DrawList& list, bool& exact,
                      ItemLook& look);
    // Grows the dirty rectangles over every item they cut that is not cut exactly.
    void CoverInexactItems();
    // Sends only the dirty rectangles of the window surface to the display: the software
    // renderer's present would send all of it, which costs more than drawing a small change.
    void ShowDirty();
    // Fills `dirty` with a few rectangles covering every difference between the last presented
    // frame and `list`; false when the whole frame must be drawn again instead.
    bool PlanDirty(const engine::DrawList& list);
    // The software renderer's frame: without a buffer swap the window keeps the last frame's
    // pixels, so only what changed since is drawn again, each rectangle clipped, over the
    // untouched rest. True when it drew only the dirty rectangles, false for a whole frame.
    bool DrawChanges(const engine::DrawList& list);
    struct TextPlacement {
        const TextCache::Entry* entry = nullptr;
        LocalRect local{};
        SDL_Color color{};
    };
    // How a text item is rendered; false when it draws nothing. `ask`: this is the frame's
    // first look at the item (see textSizes).
    bool TextRequestOf(const engine::DrawItem& item, const engine::CameraView& cam,
                       const std::string& str, bool ask, TextCache::Request& out);
    // The texture a text item draws and where, in its object space; false when it draws nothing.
    bool PlaceText(const engine::DrawItem& item, const engine::CameraView& cam,
                   const std::string& str, TextPlacement& out, bool ask = false);
    // A text scaled by its matrix is rendered at its drawn size once that size has held for
    // kSteadyFrames frames, so that a popup's text at rest is a plain copy (one that can be
    // clipped exactly); while the scale animates, it uses the steps (an easing's slow end holds
    // a size for a frame or two, and each such size would cost a rendering). By item order: the
    // size, the frame it was last asked in, and the first frame of its run.
    struct TextSize {
        int pixels = 0;
        int64_t frame = -2;
        int64_t since = 0;
        bool exact = false;  // drawn at `pixels` in the frame it was last asked in
    };
    std::unordered_map<uint64_t, TextSize> textSizes;
    int64_t frameCount = 0;  // presents so far
    // Makes the pixels of the sprites and texts that `list` shows for the first time together,
    // before the frame is drawn one item after another: the sprites on a few threads
    // (SpriteAtlas::Prepare), the texts beside them on a thread for each size
    // (TextCache::Render). All of them end here.
    void PrepareNew(const engine::DrawList& list);
    std::vector<int> unmade;                     // sprites without pixels, see PrepareNew
    std::vector<TextCache::Request> unrendered;  // texts without a texture
    void DrawSprite(const engine::DrawItem& item, const engine::CameraView& cam);
    void DrawText(const engine::DrawItem& item, const engine::CameraView& cam,
                  const std::string& str);
    void AddQuad(SDL_Texture* texture, const engine::DrawItem& item, const engine::CameraView& cam,
                 LocalRect local, LocalRect uv, SDL_Color color);
    // The software renderer's fast path: an item that is not rotated is one (possibly mirrored)
    // rectangle copy, far cheaper on the CPU than two textured triangles. False for a rotated item.
    bool CopyItem(SDL_Texture* texture, const engine::DrawItem& item, const engine::CameraView& cam,
                  LocalRect local, SDL_Rect source, bool mirrored, const CopyStyle& style);
    // Where CopyItem puts `source` pixels for an unrotated item (view pixels); false when rotated.
    bool CopyDestination(const engine::DrawItem& item, const engine::CameraView& cam,
                         LocalRect local, SDL_Rect source, float snapFraction, SDL_Rect& dst) const;
    void SetTextureState(SDL_Texture* texture, SDL_Color mod, SDL_BlendMode blend);
    // The view's background is filled just before the first thing drawn over it, so that a
    // first item hiding the whole view can spare it.
    void PaintBackground();
    void Flush();
};

SdlPlatform::Impl::~Impl() {
    habits.KeepIfSettled(true);
    controls.Stop();
    PinLoadedLibraries();
    audio.reset();
    text.reset();
    atlas.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (ttfStarted) TTF_Quit();
    if (sdlStarted) SDL_Quit();
}

// ---- Start-up -----------------------------------------------------------------------------

bool SdlPlatform::Impl::StartText(std::string& fontPath) {
    if (fontPath.empty()) fontPath = FindGameFont();
    if (fontPath.empty()) {
        engine::Log::Error(
            "No font found: expected DejaVu Sans Bold (Debian package fonts-dejavu-core)");
        return false;
    }
    if (TTF_Init() != 0) {
        engine::Log::Error(std::string("Cannot start SDL_ttf: ") + TTF_GetError());
        return false;
    }
    ttfStarted = true;
    std::string error;
    if (!text->Open(fontPath, error)) {
        engine::Log::Error("Cannot open the font " + fontPath +
                           " (expected DejaVu Sans Bold): " + error);
        return false;
    }
    return true;
}

// Which renderer to ask SDL for, and why (for the "Window ready" line). SDL_RENDER_DRIVER in the
// environment names a driver that SDL makes itself.
SdlPlatform::Impl::RendererPlan SdlPlatform::Impl::PlanRenderer() const {
    if (const char* env = std::getenv("SDL_RENDER_DRIVER"); env && *env)
        return {true, std::string(env) == "software", std::string("SDL_RENDER_DRIVER=") + env};
    switch (options.renderer) {
        case RendererChoice::Gpu:
            return {false, false, "gpu"};
        case RendererChoice::Software:
            return {false, true, "software"};
        case RendererChoice::Auto:
            break;
    }
    return HasGpuRenderNode() ? RendererPlan{false, false, "auto: GPU render node"}
                              : RendererPlan{false, true, "auto: no GPU render node"};
}

bool SdlPlatform::Impl::StartVideo() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    const RendererPlan plan = PlanRenderer();
    stats.rendererReason = plan.reason;
    // Without this SDL would show the software renderer's frame through a GL texture, which
    // loads the GL driver after all. The environment can still override it.
    if (plan.software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const bool started = StartSdlVideoWithoutComposeTable();
    if (!started) {
        engine::Log::Error(std::string("Cannot open a window: SDL video did not start (") +
                           SDL_GetError() + ")");
        return false;
    }
    sdlStarted = true;
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
    habits.Plan(options.rememberPlace, options.width, options.height);
    window = SDL_CreateWindow(options.title.c_str(), habits.x(), habits.y(), habits.width(),
                              habits.height(), flags);
    if (!window) {
        engine::Log::Error(std::string("Cannot open a window: ") + SDL_GetError());
        return false;
    }
    habits.Open(window);
    controls.Start();
    const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (plan.fromEnvironment)
        renderer = SDL_CreateRenderer(window, -1, vsync);
    else if (!plan.software)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync);
    // Drivers without a GPU (SDL_VIDEODRIVER=dummy) still draw through the software renderer.
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        engine::Log::Error(std::string("Cannot open a window: no renderer (") + SDL_GetError() +
                           ")");
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        stats.renderer = info.name ? info.name : "";
        softwareRenderer = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        if (info.max_texture_width > 0) maxPage = std::min(maxPage, info.max_texture_width);
        if (info.max_texture_height > 0) maxPage = std::min(maxPage, info.max_texture_height);
    }
    return true;
}

// Follows the renderer's output size; true when the game view changed.
bool SdlPlatform::Impl::UpdateView() {
    int w = 0, h = 0, ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) return false;
    pointer.SetGeometry(ww, wh, w, h, view);
    if (w == outW && h == outH) return false;
    outW = w;
    outH = h;
    view = FitGameView(w, h);
    pointer.SetGeometry(ww, wh, w, h, view);
    engine::Screen::SetSize(view.w, view.h);
    redraw = true;
    return true;
}

bool SdlPlatform::Impl::BuildAtlas() {
    textureStates.clear();  // the old pages' addresses may come back for new textures
    // The main camera shows ten world units from the bottom of the view to the top.
    const float pixelsPerUnit = static_cast<float>(view.h) / 10.f;
    // On the software renderer a sprite in the window's own format copies without conversion.
    const Uint32 solidFormat =
        softwareRenderer ? SDL_GetWindowPixelFormat(window) : Uint32{SDL_PIXELFORMAT_UNKNOWN};
    const bool built = atlas->Build(renderer, pixelsPerUnit, maxPage, solidFormat);
    // What the old atlas held goes back to the system: a rebuild on every large resize would
    // otherwise keep adding to the heap.
    malloc_trim(0);
    return built;
}

std::unique_ptr<SdlPlatform> SdlPlatform::Create(const SdlOptions& options) {
    const Uint64 start = SDL_GetPerformanceCounter();
    // librsvg runs its filters on a pool of threads, one per core by default, that it starts on
    // first use and never ends; the art is rasterised once, on threads of our own, so one is
    // enough. The environment still wins.
    setenv("RAYON_NUM_THREADS", "1", 0);
    // The atlas's rasters, pages and textures are megabytes each and made again whenever the
    // view's scale changes. glibc would start serving such blocks from its heaps once one had been
    // freed (its threshold follows the largest freed block), and the heaps keep what they grow to;
    // a fixed threshold keeps every large block its own mapping, handed back when freed. Two arenas
    // serve the rasterising threads as well as one each would.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_ARENA_MAX, 2);
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    std::string fontPath = options.fontPath;
    if (!impl->StartText(fontPath)) return nullptr;
    impl->stats.fontMs = MsSince(start);
    const Uint64 videoStart = SDL_GetPerformanceCounter();
    if (!impl->StartVideo()) return nullptr;
    impl->UpdateView();
    impl->stats.videoMs = MsSince(videoStart);
    const Uint64 audioStart = SDL_GetPerformanceCounter();
    impl->audio->SetCacheFolder(options.rasterCache);  // the music's decoded samples beside them
    impl->audio->Open();
    impl->stats.audioMs = MsSince(audioStart);
    impl->atlas = std::make_unique<SpriteAtlas>(options.rasterCache);
    if (!impl->BuildAtlas()) return nullptr;
    const auto& s = impl->stats;
    char line[256];
    std::snprintf(line, sizeof line,
                  "Window ready in %.0f ms (renderer %s, chosen by %s, game view %dx%d, audio %s); "
                  "%d sprites, rasterised as they are first drawn",
                  MsSince(start), s.renderer.c_str(), s.rendererReason.c_str(), impl->view.w,
                  impl->view.h, impl->audio->open() ? impl->audio->driver().c_str() : "off",
                  impl->atlas->spriteCount());
    engine::Log::Info(line);
    // The desktop's browser opens what the game asks for (the engine keeps it to web addresses).
    engine::Application::SetUrlOpener([](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0)
            engine::Log::Warning("Cannot open " + url + ": " + SDL_GetError());
    });
    impl->redraw = false;  // the loop presents its first frame anyway, once there is one
    return std::unique_ptr<SdlPlatform>(new SdlPlatform(std::move(impl)));
}

SdlPlatform::SdlPlatform(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
SdlPlatform::~SdlPlatform() = default;

// ---- Input --------------------------------------------------------------------------------

void SdlPlatform::Impl::HandleEvent(const SDL_Event& e, engine::InputFrame& frame) {
    // A mouse position names a whole point; its centre is where the player pointed.
    auto mouseAt = [](int x, int y) {
        return engine::Vector2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
    };
    auto fingerAt = [&](const SDL_TouchFingerEvent& f) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        return engine::Vector2{f.x * static_cast<float>(ww), f.y * static_cast<float>(wh)};
    };
    // SDL also reports each touch as a mouse (SDL_TOUCH_MOUSEID): the finger events already say it.
    const bool fromTouch =
        (e.type == SDL_MOUSEMOTION && e.motion.which == SDL_TOUCH_MOUSEID) ||
        ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) &&
         (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT));
    if (fromTouch) return;
    SdlControls::WindowCommand command = SdlControls::WindowCommand::None;
    if (controls.Handle(e, frame, command)) {
        if (command == SdlControls::WindowCommand::ToggleFullscreen) habits.ToggleFullscreen();
        return;
    }
    switch (e.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            pointer.MouseDown(mouseAt(e.button.x, e.button.y), frame);
            break;
        case SDL_MOUSEMOTION:
            pointer.MouseMove(mouseAt(e.motion.x, e.motion.y), frame);
            break;
        case SDL_MOUSEBUTTONUP:
            pointer.MouseUp(mouseAt(e.button.x, e.button.y), frame);
            break;
        case SDL_FINGERDOWN:
            pointer.FingerDown(e.tfinger.fingerId, fingerAt(e.tfinger), frame);
            break;
        case SDL_FINGERMOTION:
            pointer.FingerMove(e.tfinger.fingerId, fingerAt(e.tfinger), frame);
            break;
        case SDL_FINGERUP:
            pointer.FingerUp(e.tfinger.fingerId, fingerAt(e.tfinger), frame);
            break;
        case SDL_WINDOWEVENT:
            habits.OnWindowEvent(e.window);
            // Away from the window the game is silent; a level in play pauses (the game's own
            // answer to FocusLost).
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                const bool lost = e.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
                audio->SetMuted(lost);
                frame.events.push_back(
                    {lost ? engine::InputEventType::FocusLost : engine::InputEventType::FocusGained,
                     {}});
            }
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_RESTORED ||
                e.window.event == SDL_WINDOWEVENT_SHOWN)
                redraw = true;
            UpdateView();  // later events of this poll already map through the new size
            break;
        case SDL_RENDER_DEVICE_RESET:
        case SDL_RENDER_TARGETS_RESET:
            // The textures are gone with the device: make them again.
            text->Clear();
            BuildAtlas();
            redraw = true;
            break;
        default:
            break;
    }
}

bool SdlPlatform::PollEvents(engine::InputFrame& frame) {
    _impl->UpdateView();
    // One pump of the window's connection, then the queue it filled: SDL_PollEvent would pump
    // again for its end-of-queue check, and each pump is a round of system calls.
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        _impl->HandleEvent(e, frame);
    _impl->UpdateView();
    _impl->habits.KeepIfSettled();
    return !_impl->quit;
}

bool SdlPlatform::NeedsRedraw() {
    // Settling goes on at the pace of the ticks, not as fast as the loop turns.
    return _impl->redraw || (_impl->settling && Now() - _impl->lastPresentAt >= kSettleSeconds);
}

// ---- Drawing ------------------------------------------------------------------------------

void SdlPlatform::Impl::PaintBackground() {
    if (!backgroundPending) return;
    backgroundPending = false;
    SDL_SetRenderDrawColor(renderer, background.r, background.g, background.b, 255);
    SDL_RenderFillRect(renderer, nullptr);
}

void SdlPlatform::Impl::SetTextureState(SDL_Texture* texture, SDL_Color mod, SDL_BlendMode blend) {
    auto [it, added] = textureStates.try_emplace(texture);
    TextureState& state = it->second;
    if (added || state.mod.r != mod.r || state.mod.g != mod.g || state.mod.b != mod.b) {
        SDL_SetTextureColorMod(texture, mod.r, mod.g, mod.b);
        state.mod.r = mod.r, state.mod.g = mod.g, state.mod.b = mod.b;
    }
    if (added || state.mod.a != mod.a) SDL_SetTextureAlphaMod(texture, mod.a);
    state.mod.a = mod.a;
    if (added || state.blend != blend) SDL_SetTextureBlendMode(texture, blend);
    state.blend = blend;
}

void SdlPlatform::Impl::Flush() {
    // Triangles carry their tint in their vertices: the texture's own modulation, left by a copy,
    // must not tint them again.
    if (!vertices.empty() && softwareRenderer)
        SetTextureState(batchTexture, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND);
    if (!vertices.empty()) PaintBackground();
    if (!vertices.empty())
        SDL_RenderGeometry(renderer, batchTexture, vertices.data(),
                           static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
    vertices.clear();
    indices.clear();
    batchTexture = nullptr;
}

void SdlPlatform::Impl::AddQuad(SDL_Texture* texture, const engine::DrawItem& item,
                                const engine::CameraView& cam, LocalRect local, LocalRect uv,
                                SDL_Color color) {
    if (texture != batchTexture) Flush();
    batchTexture = texture;
    const float ppu = static_cast<float>(view.h) / (2.f * cam.orthographicSize);
    const float* m = item.m;
    auto vertex = [&](float lx, float ly, float u, float v) {
        const float wx = m[0] * lx + m[2] * ly + m[4], wy = m[1] * lx + m[3] * ly + m[5];
        // The viewport is the game view, so positions are relative to its top-left corner.
        SDL_Vertex out;
        out.position = {static_cast<float>(view.w) / 2 + (wx - cam.position.x) * ppu,
                        static_cast<float>(view.h) / 2 - (wy - cam.position.y) * ppu};
        out.color = color;
        out.tex_coord = {u, v};
        return out;
    };
    const int base = static_cast<int>(vertices.size());
    // uv.y0 is the texture row at the quad's bottom edge (textures run top-down).
    vertices.push_back(vertex(local.x0, local.y0, uv.x0, uv.y0));
    vertices.push_back(vertex(local.x1, local.y0, uv.x1, uv.y0));
    vertices.push_back(vertex(local.x1, local.y1, uv.x1, uv.y1));
    vertices.push_back(vertex(local.x0, local.y1, uv.x0, uv.y1));
    for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
}

bool SdlPlatform::Impl::CopyDestination(const engine::DrawItem& item, const engine::CameraView& cam,
                                        LocalRect local, SDL_Rect source, float snapFraction,
                                        SDL_Rect& dst) const {
    const float* m = item.m;
    if (std::fabs(m[1]) > kSkew || std::fabs(m[2]) > kSkew) return false;
    const float ppu = static_cast<float>(view.h) / (2.f * cam.orthographicSize);
    auto screenX = [&](float lx) {
        return static_cast<float>(view.w) / 2 + (m[0] * lx + m[4] - cam.position.x) * ppu;
    };
    auto screenY = [&](float ly) {
        return static_cast<float>(view.h) / 2 - (m[3] * ly + m[5] - cam.position.y) * ppu;
    };
    // A text's line comes out of the font a pixel or two off the asked height: within two
    // pixels it is still drawn at its own size.
    const float least = snapFraction > 0 ? 2.f : 1.f;
    auto tolerance = [&](int pixels) {
        return std::max(least, snapFraction * static_cast<float>(pixels));
    };
    SnapSpan(screenX(local.x0), screenX(local.x1), source.w, tolerance(source.w), dst.x, dst.w);
    SnapSpan(screenY(local.y0), screenY(local.y1), source.h, tolerance(source.h), dst.y, dst.h);
    return true;
}

bool SdlPlatform::Impl::CopyItem(SDL_Texture* texture, const engine::DrawItem& item,
                                 const engine::CameraView& cam, LocalRect local, SDL_Rect source,
                                 bool mirrored, const CopyStyle& style) {
    SDL_Rect dst;
    if (!CopyDestination(item, cam, local, source, style.snapFraction, dst)) return false;
    Flush();  // keeps the draw order with triangles queued before
    if (source.w <= 0 || source.h <= 0) return true;
    if (dst.w <= 0 || dst.h <= 0) return true;
    const float* m = item.m;
    const bool blend = !style.opaque || style.mod.a != 255;
    // The first copy of a frame that hides the whole view (the sky) makes its fill unneeded.
    const bool coversView =
        dst.x <= 0 && dst.y <= 0 && dst.x + dst.w >= view.w && dst.y + dst.h >= view.h;
    if (blend || !coversView) PaintBackground();
    backgroundPending = false;
    SetTextureState(texture, style.mod, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    // Textures run top-down and local y up: a positive y scale needs no vertical flip.
    const int flip =
        ((mirrored != (m[0] < 0)) ? SDL_FLIP_HORIZONTAL : 0) | (m[3] < 0 ? SDL_FLIP_VERTICAL : 0);
    SDL_Rect visible;
    if (blend && flip == SDL_FLIP_NONE &&
        FillsLikeACopy(source, dst, style.inner, style.mod, {0, 0, view.w, view.h}, visible)) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, style.mod.a);
        SDL_RenderFillRect(renderer, &visible);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);  // the other fills replace
    } else if (flip == SDL_FLIP_NONE) {
        SDL_RenderCopy(renderer, texture, &source, &dst);
    } else {
        SDL_RenderCopyEx(renderer, texture, &source, &dst, 0, nullptr,
                         static_cast<SDL_RendererFlip>(flip));
    }
    return true;
}

bool SdlPlatform::Impl::DrawnAtOtherSize(const engine::DrawItem& item,
                                         const engine::CameraView& cam, SDL_Rect& source,
                                         SDL_Rect& copy, bool& copied) {
    // The sprite's own raster size is known before it is made: a sprite drawn at another size
    // that has a raster of that size never needs its own.
    const LocalRect local = SpriteLocal(item);
    const bool failed = atlas->Failed(item.sprite);
    const PackSize own = failed ? PackSize{4, 4} : atlas->RasterSizeOf(item.sprite);
    source = SpriteSource(item, {0, 0, own.w, own.h});
    copy = {0, 0, 0, 0};
    copied = CopyDestination(item, cam, local, source, 0, copy);
    // A part-filled sprite (a bar) keeps its atlas raster: its drawn part changes with the fill.
    // A cover tinted black needs none either: where it is opaque it draws as a fill.
    return copied && softwareRenderer && !failed && item.fill >= 1 && !TintedBlack(item) &&
           (copy.w != source.w || copy.h != source.h);
}

const SpriteAtlas::Region& SdlPlatform::Impl::SpriteRegion(const engine::DrawItem& item,
                                                           const engine::CameraView& cam, bool ask,
                                                           SDL_Rect& source, SDL_Rect& copy) {
    bool copied = false;
    if (DrawnAtOtherSize(item, cam, source, copy, copied)) {
        if (ask) atlas->AskSized(renderer, item.sprite, copy.w, copy.h);
        if (const SpriteAtlas::Region* sized = atlas->Sized(item.sprite, copy.w, copy.h)) {
            source = sized->pixels;
            return *sized;
        }
    }
    const SpriteAtlas::Region& r = atlas->Use(renderer, item.sprite);
    source = SpriteSource(item, r.pixels);
    // A sprite found broken just now is the placeholder, of another size.
    if (copied) CopyDestination(item, cam, SpriteLocal(item), source, 0, copy);
    return r;
}

bool SdlPlatform::Impl::ScreenBox(const engine::DrawItem& item, const engine::CameraView& cam,
                                  LocalRect local, float box[4]) const {
    const float ppu = static_cast<float>(view.h) / (2.f * cam.orthographicSize);
    const float* m = item.m;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (float lx : {local.x0, local.x1})
        for (float ly : {local.y0, local.y1}) {
            const float wx = m[0] * lx + m[2] * ly + m[4], wy = m[1] * lx + m[3] * ly + m[5];
            const float sx = static_cast<float>(view.w) / 2 + (wx - cam.position.x) * ppu;
            const float sy = static_cast<float>(view.h) / 2 - (wy - cam.position.y) * ppu;
            x0 = std::min(x0, sx), x1 = std::max(x1, sx);
            y0 = std::min(y0, sy), y1 = std::max(y1, sy);
        }
    box[0] = x0, box[1] = y0, box[2] = x1, box[3] = y1;
    if (!(x1 > x0) || !(y1 > y0)) return false;  // nothing drawn (or not a number)
    const float vw = static_cast<float>(view.w), vh = static_cast<float>(view.h);
    return !(x1 < 0 || y1 < 0 || x0 > vw || y0 > vh);
}

void SdlPlatform::Impl::DrawSprite(const engine::DrawItem& item, const engine::CameraView& cam) {
    float box[4];
    if (!ScreenBox(item, cam, SpriteLocal(item), box)) return;  // off the view: not even made
    SDL_Rect source, copy;
    const SpriteAtlas::Region& r = SpriteRegion(item, cam, false, source, copy);
    const float hx = item.size.x / 2, hy = item.size.y / 2;
    const LocalRect local = SpriteLocal(item);
    const SDL_Color color = ToSdl(item.color);
    if (softwareRenderer) {
        if (CopyItem(r.texture, item, cam, local, source, item.flipX,
                     {color, r.opaque, 0, r.inner}))
            return;
    }
    // Texture coordinates follow the drawn part, mirrored for a flipped sprite.
    auto u = [&](float lx) {
        float t = item.size.x != 0 ? (lx + hx) / item.size.x : 0;
        if (item.flipX) t = 1 - t;
        return r.u0 + t * (r.u1 - r.u0);
    };
    auto v = [&](float ly) {
        return r.v1 - (item.size.y != 0 ? (ly + hy) / item.size.y : 0) * (r.v1 - r.v0);
    };
    AddQuad(r.texture, item, cam, local, {u(local.x0), v(local.y0), u(local.x1), v(local.y1)},
            color);
}

bool SdlPlatform::Impl::TextRequestOf(const engine::DrawItem& item, const engine::CameraView& cam,
                                      const std::string& str, bool ask, TextCache::Request& out) {
    if (str.empty() || item.fontSize <= 0) return false;
    // Text scaled up by its matrix (a popup's bounce) is rendered larger so it stays crisp; the
    // steps keep an animation from making a new texture every frame.
    const float scale = std::hypot(item.m[2], item.m[3]);
    const float step = scale <= 1.1f ? 1.f : std::pow(2.f, std::ceil(std::log2(scale) * 2.f) / 2.f);
    const float ppu = static_cast<float>(view.h) / (2.f * cam.orthographicSize);
    int pixels = std::clamp(static_cast<int>(std::lround(item.fontSize * ppu * step)), 4, 512);
    const int drawn =
        std::clamp(static_cast<int>(std::lround(item.fontSize * ppu * scale)), 4, 512);
    if (softwareRenderer && std::fabs(scale - 1.f) > kTextSnap) {
        TextSize& size = textSizes[item.order];
        if (ask) {
            if (size.pixels != drawn || size.frame != frameCount - 1) size.since = frameCount;
            size.pixels = drawn;
            size.frame = frameCount;
            size.exact = frameCount - size.since >= kSteadyFrames - 1;
        }
        // Also when the frame is drawn again for a screenshot, after its present.
        if (size.exact && size.pixels == drawn) pixels = drawn;
    }
    out = {str, pixels, ToSdl(item.color), item.outline, static_cast<int>(item.align)};
    return true;
}

bool SdlPlatform::Impl::PlaceText(const engine::DrawItem& item, const engine::CameraView& cam,
                                  const std::string& str, TextPlacement& out, bool ask) {
    TextCache::Request request;
    if (!TextRequestOf(item, cam, str, ask, request)) return false;
    const SDL_Color color = request.color;
    Flush();  // a cache miss may evict a texture that the batch still holds
    const TextCache::Entry* e = text->Get(renderer, request);
    if (text->releases() != textReleases) {
        textureStates.clear();
        textReleases = text->releases();
    }
    if (!e) return false;
    const float k =
        item.fontSize / static_cast<float>(e->lineHeight);  // world units per texture pixel
    const float w = static_cast<float>(e->w) * k, h = static_cast<float>(e->h) * k,
                o = static_cast<float>(e->outline) * k;
    float x0 = -w / 2;
    if (item.align == engine::TextAlign::Left) x0 = -o;
    if (item.align == engine::TextAlign::Right) x0 = -w + o;
    out = {e, {x0, -h / 2, x0 + w, h / 2}, color};
    return true;
}

void SdlPlatform::Impl::DrawText(const engine::DrawItem& item, const engine::CameraView& cam,
                                 const std::string& str) {
    TextPlacement placed;
    if (!PlaceText(item, cam, str, placed)) return;
    const TextCache::Entry* e = placed.entry;
    const LocalRect local = placed.local;
    const SDL_Color color = placed.color;
    if (softwareRenderer && CopyItem(e->texture, item, cam, local, {0, 0, e->w, e->h}, false,
                                     {{255, 255, 255, color.a}, false, kTextSnap}))
        return;
    AddQuad(e->texture, item, cam, local, {0, 1, 1, 0}, {255, 255, 255, color.a});
    Flush();
}

void SdlPlatform::Impl::PrepareNew(const engine::DrawList& list) {
    unmade.clear();
    for (const engine::DrawItem& item : list.items) {
        if (item.kind == engine::DrawItem::Kind::Text) continue;
        const auto& cam = item.layer == engine::RenderLayer::World ? list.world : list.overlay;
        float box[4];
        if (atlas->Made(item.sprite) || !ScreenBox(item, cam, SpriteLocal(item), box)) continue;
        // One drawn from a raster of its drawn size needs none of its own.
        SDL_Rect source, copy;
        bool copied = false;
        if (DrawnAtOtherSize(item, cam, source, copy, copied) &&
            atlas->Sized(item.sprite, copy.w, copy.h))
            continue;
        unmade.push_back(item.sprite);
    }
    // Threads pay only in a frame that brings several new sprites (a scene's first, a popup's),
    // and its new texts are rendered beside them. Any other frame makes what it lacks as it
    // draws it, and its texts are not looked up twice.
    if (unmade.size() < 2) return;
    unrendered.clear();
    for (const engine::DrawItem& item : list.items) {
        if (item.kind != engine::DrawItem::Kind::Text || item.text < 0 ||
            item.text >= static_cast<int>(list.texts.size()))
            continue;
        const auto& cam = item.layer == engine::RenderLayer::World ? list.world : list.overlay;
        TextCache::Request request;
        if (TextRequestOf(item, cam, list.texts[static_cast<size_t>(item.text)], false, request) &&
            !text->Has(request))
            unrendered.push_back(std::move(request));
    }
    std::jthread texts;
    if (!unrendered.empty()) texts = std::jthread([this] { text->Render(unrendered); });
    atlas->Prepare(unmade);
}

bool SdlPlatform::Impl::PrepareAtlas() {
    const float ppu = static_cast<float>(view.h) / 10.f;
    if (engine::Sprites::Count() == atlas->spriteCount() &&
        std::fabs(ppu / atlas->pixelsPerUnit() - 1.f) <= kRasterScaleTolerance)
        return false;
    BuildAtlas();
    return true;
}

void SdlPlatform::Impl::Draw(const engine::DrawList& list) {
    PrepareAtlas();
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, kBarColor.r, kBarColor.g, kBarColor.b, 255);
    if (softwareRenderer) {
        // On the CPU every cleared pixel costs: only the bars beside the view need it.
        const SDL_Rect bars[] = {{0, 0, view.x, outH},
                                 {view.x + view.w, 0, outW - view.x - view.w, outH},
                                 {view.x, 0, view.w, view.y},
                                 {view.x, view.y + view.h, view.w, outH - view.y - view.h}};
        for (const SDL_Rect& bar : bars)
            if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer, &bar);
    } else {
        SDL_RenderClear(renderer);
    }
    DrawItems(list, nullptr);
}

void SdlPlatform::Impl::DrawListItem(const engine::DrawItem& item, const engine::DrawList& list) {
    const auto& cam = item.layer == engine::RenderLayer::World ? list.world : list.overlay;
    if (item.kind == engine::DrawItem::Kind::Text) {
        if (item.text >= 0 && item.text < static_cast<int>(list.texts.size()))
            DrawText(item, cam, list.texts[static_cast<size_t>(item.text)]);
    } else {
        DrawSprite(item, cam);
    }
}

void SdlPlatform::Impl::DrawItems(const engine::DrawList& list, const SDL_Rect* clip) {
    const SDL_Rect rect{view.x, view.y, view.w, view.h};
    SDL_RenderSetViewport(renderer, &rect);
    if (clip) SDL_RenderSetClipRect(renderer, clip);
    background = ToSdl(list.world.background);
    backgroundPending = true;
    for (size_t i = 0; i < list.items.size(); ++i) {
        // The rectangles are those of `list` whenever a clip is given (see PlanDirty).
        if (clip && !SDL_HasIntersection(clip, &nextRects[i])) continue;
        DrawListItem(list.items[i], list);
    }
    Flush();
    PaintBackground();
    if (clip) SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderSetViewport(renderer, nullptr);
}

SDL_Rect SdlPlatform::Impl::ItemRect(const engine::DrawItem& item, const engine::DrawList& list,
                                     bool& exact, ItemLook& look) {
    const auto& cam = item.layer == engine::RenderLayer::World ? list.world : list.overlay;
    LocalRect local;
    SDL_Rect copied{0, 0, 0, 0};
    exact = true;
    look = {};
    look.color = ToSdl(item.color);
    // Which way a copy is mirrored (see CopyItem).
    look.flip = (item.flipX != (item.m[0] < 0) ? 1 : 0) | (item.m[3] < 0 ? 2 : 0);
    if (item.kind == engine::DrawItem::Kind::Text) {
        if (item.text < 0 || item.text >= static_cast<int>(list.texts.size())) return copied;
        TextPlacement placed;
        if (!PlaceText(item, cam, list.texts[static_cast<size_t>(item.text)], placed, true))
            return copied;
        local = placed.local;
        // A text copy is drawn at its texture's own size, which may pass the quad by a few pixels.
        const SDL_Rect source{0, 0, placed.entry->w, placed.entry->h};
        if (!CopyDestination(item, cam, local, source, kTextSnap, copied)) copied = {0, 0, 0, 0};
        exact = IsEmpty(copied) || (copied.w == source.w && copied.h == source.h);
        look.texture = placed.entry->texture;
        look.source = source;
        look.copy = copied;
    } else {
        local = SpriteLocal(item);
        float box[4];
        if (!ScreenBox(item, cam, local, box)) return copied;  // off the view: not even made
        SDL_Rect source, dst, visible;
        const SpriteAtlas::Region& region = SpriteRegion(item, cam, true, source, dst);
        look.texture = region.texture;
        look.source = source;
        look.copy = dst;
        // A fill is cut exactly by a clip, however far it was stretched.
        if (!IsEmpty(dst))
            exact = (dst.w == source.w && dst.h == source.h) ||
                    (look.flip == 0 && (!region.opaque || look.color.a != 255) &&
                     FillsLikeACopy(source, dst, region.inner, look.color, {0, 0, view.w, view.h},
                                    visible));
    }
    // Far off the view a float would not fit an int: cut to the view first.
    float box[4];
    if (!ScreenBox(item, cam, local, box)) return {0, 0, 0, 0};
    const float x0 = box[0], y0 = box[1], x1 = box[2], y1 = box[3];
    const float vw = static_cast<float>(view.w), vh = static_cast<float>(view.h);
    SDL_Rect quad;
    quad.x = static_cast<int>(std::floor(std::max(x0, -1.f)));
    quad.y = static_cast<int>(std::floor(std::max(y0, -1.f)));
    quad.w = static_cast<int>(std::ceil(std::min(x1, vw + 1))) - quad.x;
    quad.h = static_cast<int>(std::ceil(std::min(y1, vh + 1))) - quad.y;
    SDL_Rect out = Union(quad, copied);
    out = {out.x - kRectPadding, out.y - kRectPadding, out.w + 2 * kRectPadding,
           out.h + 2 * kRectPadding};
    const SDL_Rect whole{0, 0, view.w, view.h};
    SDL_Rect cut;
    return SDL_IntersectRect(&out, &whole, &cut) ? cut : SDL_Rect{0, 0, 0, 0};
}

void SdlPlatform::Impl::CoverInexactItems() {
    for (bool grown = true; grown;) {
        grown = false;
        for (SDL_Rect& r : dirty)
            for (size_t i = 0; i < nextRects.size(); ++i) {
                const SDL_Rect& item = nextRects[i];
                if (nextExact[i] || !SDL_HasIntersection(&r, &item)) continue;
                const SDL_Rect both = Union(r, item);
                if (both.x == r.x && both.y == r.y && both.w == r.w && both.h == r.h) continue;
                r = both;
                grown = true;
            }
        // Grown rectangles may now overlap: merged, they may cut other items.
        if (grown) MergeRects(dirty);
    }
}

void SdlPlatform::Impl::ShowDirty() {
    SDL_RenderFlush(renderer);  // the software renderer draws its queued commands now
    if (dirty.empty()) return;
    shown.assign(dirty.begin(), dirty.end());
    for (SDL_Rect& r : shown) r.x += view.x, r.y += view.y;
    if (SDL_UpdateWindowSurfaceRects(window, shown.data(), static_cast<int>(shown.size())) != 0)
        SDL_RenderPresent(renderer);
}

bool SdlPlatform::Impl::LooksAlike(size_t j, size_t i, const engine::DrawList& list) const {
    const ItemLook &a = lastLooks[j], &b = nextLooks[i];
    if (a.texture != b.texture || !SameRect(a.source, b.source) || !SameColor(a.color, b.color))
        return false;
    const engine::DrawItem &x = last.items[j], &y = list.items[i];
    // Copies of the same pixels to the same place, mirrored alike; also of the same sprite, or
    // a text of the same string: a texture may since have been released and its address reused
    // for other art.
    if (!IsEmpty(a.copy) && !IsEmpty(b.copy))
        return SameRect(a.copy, b.copy) && a.flip == b.flip && x.kind == y.kind &&
               (x.kind == engine::DrawItem::Kind::Text ? SameLook(x, last, y, list)
                                                       : x.sprite == y.sprite);
    return SameLook(x, last, y, list);
}

bool SdlPlatform::Impl::PlanDirty(const engine::DrawList& list) {
    dirty.clear();
    if (!(list.world == last.world) || !(list.overlay == last.overlay)) return false;
    lastIndex.clear();
    for (size_t j = 0; j < last.items.size(); ++j)
        if (!lastIndex.emplace(last.items[j].order, j).second) return false;  // orders repeat
    lastMatched.assign(last.items.size(), false);
    auto add = [&](const SDL_Rect& r) {
        if (!IsEmpty(r)) dirty.push_back(r);
    };
    size_t previous = 0;
    bool any = false;
    for (size_t i = 0; i < list.items.size(); ++i) {
        const auto found = lastIndex.find(list.items[i].order);
        if (found == lastIndex.end()) {
            add(nextRects[i]);
            continue;
        }
        const size_t j = found->second;
        // Items kept in a new relative order would need everything between them drawn again.
        if (any && j <= previous) return false;
        previous = j, any = true;
        lastMatched[j] = true;
        if (!LooksAlike(j, i, list)) {
            add(lastRects[j]);
            add(nextRects[i]);
        }
    }
    for (size_t j = 0; j < last.items.size(); ++j)
        if (!lastMatched[j]) add(lastRects[j]);
    MergeRects(dirty);
    CoverInexactItems();
    long area = 0;
    for (const SDL_Rect& r : dirty) area += Area(r);
    return static_cast<float>(area) <=
           kMaxDirtyShare * static_cast<float>(Area({0, 0, view.w, view.h}));
}

bool SdlPlatform::Impl::DrawChanges(const engine::DrawList& list) {
    const bool atlasRebuilt = PrepareAtlas();
    PrepareNew(list);
    nextRects.resize(list.items.size());
    nextExact.resize(list.items.size());
    nextLooks.resize(list.items.size());
    for (size_t i = 0; i < list.items.size(); ++i) {
        bool exact = true;
        nextRects[i] = ItemRect(list.items[i], list, exact, nextLooks[i]);
        nextExact[i] = exact;
    }
    const bool full =
        !options.partialFrames || !presented || redraw || atlasRebuilt || !PlanDirty(list);
    if (full) {
        Draw(list);
        ++presents.fullFrames;
        presents.lastPixels = Area({0, 0, view.w, view.h});
    } else {
        presents.lastPixels = 0;
        for (const SDL_Rect& r : dirty) {
            DrawItems(list, &r);
            presents.lastPixels += Area(r);
        }
        ++presents.partialFrames;
    }
    std::swap(lastRects, nextRects);
    std::swap(lastLooks, nextLooks);
    return !full;
}

void SdlPlatform::Present(const engine::DrawList& list) {
    Impl& d = *_impl;
    d.UpdateView();
    d.posed = list;
    for (engine::DrawItem& item : d.posed.items) {
        const auto& cam = item.layer == engine::RenderLayer::World ? list.world : list.overlay;
        ToKeyPose(item, static_cast<float>(d.view.h) / (2.f * cam.orthographicSize));
    }
    if (!d.softwareRenderer) {
        d.PrepareAtlas();
        d.PrepareNew(d.posed);
        d.Draw(d.posed);  // a GPU's back buffer is undefined after a swap: always a whole frame
        ++d.presents.fullFrames;
        d.presents.lastPixels = Area({0, 0, d.view.w, d.view.h});
        SDL_RenderPresent(d.renderer);
    } else {
        if (d.DrawChanges(d.posed))
            d.ShowDirty();
        else
            SDL_RenderPresent(d.renderer);
        if (d.textSizes.size() > 256)
            std::erase_if(d.textSizes,
                          [&](const auto& e) { return e.second.frame < d.frameCount; });
        ++d.frameCount;
    }
    // A released texture's address may come back for another one: the texture states kept by
    // address are forgotten (items are compared by their sprite too, see LooksAlike). Nothing
    // on the screen changed, so no frame is asked for: a frame asked for at each release moved
    // the atlas's frame count on and released more, several frames a tick.
    const bool released = d.atlas->EndFrame();
    d.text->DropRendered();
    if (released) d.textureStates.clear();
    // Released textures are many small blocks of the heap: handed back now and then, they do
    // not add up to a high mark of memory the process keeps.
    if (released && d.frameCount - d.lastTrim >= kTrimFrames) {
        malloc_trim(0);
        d.lastTrim = d.frameCount;
    }
    d.stats.rasterMs = d.atlas->rasterMs();
    d.stats.atlasPages = d.atlas->pageCount();
    d.presents.sprites = d.atlas->residentCount();
    // Kept so a screenshot can draw this frame again instead of reading back every frame.
    std::swap(d.last, d.posed);
    d.presented = true;
    d.lastPresentAt = Now();
    d.redraw = false;
    // A text or sprite whose drawn size held in this frame gets its raster of that size a few
    // frames on: until then the frames go on, though nothing in them changes.
    d.settling = d.atlas->Settling() ||
                 std::any_of(d.textSizes.begin(), d.textSizes.end(), [&](const auto& e) {
                     return e.second.frame == d.frameCount - 1 &&
                            d.frameCount - e.second.since < kSteadyFrames;
                 });
}

std::optional<RgbaImage> SdlPlatform::CaptureFrame() {
    if (!_impl->presented) {
        engine::Log::Error("No frame to capture: nothing was presented yet");
        return std::nullopt;
    }
    // Read before presenting: after a present the back buffer's content is undefined.
    _impl->Draw(_impl->last);
    return ReadWindowPixels();
}

std::optional<RgbaImage> SdlPlatform::ReadWindowPixels() {
    RgbaImage image;
    image.width = _impl->outW;
    image.height = _impl->outH;
    image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    if (SDL_RenderReadPixels(_impl->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                             image.width * 4) != 0) {
        engine::Log::Error(std::string("Cannot read the frame's pixels: ") + SDL_GetError());
        return std::nullopt;
    }
    return image;
}

bool SdlPlatform::SaveScreenshot(const std::string& path) {
    auto image = CaptureFrame();
    if (!image) {
        engine::Log::Error("Cannot save a screenshot to " + path);
        return false;
    }
    std::string error;
    const bool ok = WritePngFile(path, image->width, image->height, image->rgba, error);
    if (!ok) engine::Log::Error("Cannot save a screenshot to " + path + ": " + error);
    return ok;
}

// ---- Services -----------------------------------------------------------------------------

engine::AudioDevice& SdlPlatform::audio() {
    return *_impl->audio;
}

double SdlPlatform::Now() {
    return static_cast<double>(SDL_GetPerformanceCounter() - _impl->startCounter) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlPlatform::Sleep(double seconds) {
    // The whole wait, to the microsecond: SDL_Delay's whole milliseconds would wake the loop up
    // to a millisecond early, and it would poll the window in a busy loop until the tick.
    // Waking the kernel's timer slack late (tens of microseconds) only delays that tick a little.
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void SdlPlatform::WaitForInput(double seconds) {
    // SDL waits on the window's connection without polling unless a gamepad is attached (it
    // polls those every millisecond while it waits): then a plain sleep costs less. The wait
    // ends on the next whole millisecond after the tick: a tick a fraction of a millisecond
    // late shows nothing at rest, while a second sleep for the remainder would double the
    // wake-ups, which are most of what a window at rest costs.
    const int wholeMs = static_cast<int>(std::ceil(seconds * 1000));
    if (wholeMs < 2 || SDL_NumJoysticks() > 0) return Sleep(seconds);
    SDL_WaitEventTimeout(nullptr, wholeMs);  // an input ends it early: the loop polls it now
}

ViewRect SdlPlatform::gameView() const {
    return _impl->view;
}
const SdlStartupStats& SdlPlatform::startupStats() const {
    return _impl->stats;
}
const SdlPresentStats& SdlPlatform::presentStats() const {
    return _impl->presents;
}
void SdlPlatform::ResizeWindow(int width, int height) {
    SDL_SetWindowSize(_impl->window, width, height);
}
void SdlPlatform::ToggleFullscreen() {
    _impl->habits.ToggleFullscreen();
}
bool SdlPlatform::fullscreen() const {
    return _impl->habits.fullscreen();
}
ScreenRect SdlPlatform::windowRect() const {
    ScreenRect r;
    SDL_GetWindowPosition(_impl->window, &r.x, &r.y);
    SDL_GetWindowSize(_impl->window, &r.w, &r.h);
    return r;
}
bool SdlPlatform::muted() const {
    return _impl->audio->muted();
}
int SdlPlatform::padCount() const {
    return _impl->controls.padCount();
}

}  // namespace platform
