// The windowed backend: an SDL2 window that keeps the portrait game view letterboxed in any
// size, sprites rasterised from the SVG art into atlas textures, text through SDL_ttf, sound
// through our mixer, mouse and touch input in game-view pixels, the keyboard and game pads
// (SdlControls), and the window's desktop habits (WindowHabits): its kept place, fullscreen,
// and pausing and muting while it is away.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Platform.h"
#include "platform/sdl/Letterbox.h"
#include "platform/sdl/WindowPlace.h"

namespace platform {

// Which renderer draws the window. The GPU one on a machine without a GPU is Mesa's software GL,
// which costs far more memory (its LLVM alone is ~55 MB) than SDL's own software renderer.
enum class RendererChoice {
    Auto,     // the GPU when the machine has a render node (/dev/dri/renderD*), else software
    Gpu,      // SDL's accelerated renderer, falling back to software when it cannot start
    Software  // SDL's software renderer on a plain window framebuffer: no GL library loads
};

// "auto", "gpu" or "software" (the command line's words); nullopt for anything else.
std::optional<RendererChoice> ParseRendererChoice(const std::string& word);
const char* RendererChoiceName(RendererChoice choice);

struct SdlOptions {
    std::string title = "Lantern Rescue";
    int width = kDesignWidth;  // window size in points
    int height = kDesignHeight;
    bool resizable = true;
    bool vsync = true;
    // SDL_RENDER_DRIVER in the environment still wins over this. Software draws the same pixels
    // on every machine (image tests), and its window surface follows resizes under
    // SDL_VIDEODRIVER=offscreen, whose GL surface keeps its size.
    RendererChoice renderer = RendererChoice::Auto;
    std::string fontPath;  // empty: DejaVu Sans Bold through fontconfig
    // The software renderer draws again only what changed since the last frame; off, it draws
    // every frame whole (for comparing the two).
    bool partialFrames = true;
    // Opens the window where it was left and keeps its place (the game); off, it opens centred
    // at width x height and keeps nothing (tools and tests that want a known size).
    bool rememberPlace = false;
    // Where sprite rasters are kept between runs (the game: DefaultRasterCache()), so
    // that a start and a scene's first frame read them instead of rasterising the art again;
    // empty (tools and tests): every sprite is rasterised when it is first drawn.
    std::string rasterCache;
};

// The user's cache folder for the game's sprite rasters: $XDG_CACHE_HOME/lantern-rescue, else
// ~/.cache/lantern-rescue; empty when neither can be named.
std::string DefaultRasterCache();

// Pixels read back from the renderer: RGBA bytes, rows top-down.
struct RgbaImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    std::array<uint8_t, 4> At(int x, int y) const;
};

// Reads a PNG file (screenshots in tests and tools); false (logged) when it cannot.
bool LoadPng(const std::string& path, RgbaImage& out);

// What start-up cost, for the log and the start-up benchmark.
struct SdlStartupStats {
    double videoMs = 0;   // SDL, window and renderer
    double fontMs = 0;    // fontconfig and SDL_ttf
    double audioMs = 0;   // the sound device
    double rasterMs = 0;  // sprites rasterised or read from the cache so far
    int atlasPages = 0;   // atlas pages in use now
    std::string renderer;
    std::string rendererReason;  // what chose it: the environment, the option, or what auto found
};

// How the presents went. The software renderer draws again only the rectangles that changed
// since the last frame; a whole frame when nothing was shown yet, the window or a camera moved,
// items changed places in the draw order, or most of the view changed.
struct SdlPresentStats {
    int64_t fullFrames = 0;
    int64_t partialFrames = 0;
    int64_t lastPixels = 0;  // game-view pixels the last present drew again
    int sprites = 0;         // sprites with a texture of their own size now
};

class SdlPlatform : public engine::Platform {
  public:
    // Null, with one error logged, when SDL video, a renderer or the game's font is missing: the
    // caller then runs headless.
    static std::unique_ptr<SdlPlatform> Create(const SdlOptions& options = {});
    ~SdlPlatform() override;

    bool headless() const override { return false; }
    bool PollEvents(engine::InputFrame& frame) override;
    bool NeedsRedraw() override;
    void Present(const engine::DrawList& list) override;
    bool SaveScreenshot(const std::string& path) override;
    engine::AudioDevice& audio() override;
    double Now() override;
    void Sleep(double seconds) override;
    void WaitForInput(double seconds) override;

    // The last presented frame drawn again and read back (screenshots, tests); empty (logged)
    // when nothing was presented yet or the renderer cannot read pixels.
    std::optional<RgbaImage> CaptureFrame();
    // What the window shows now, read back without drawing anything (tests of partial frames);
    // only the software renderer keeps its frame after a present.
    std::optional<RgbaImage> ReadWindowPixels();
    const SdlPresentStats& presentStats() const;
    // The game view inside the renderer's output, in pixels.
    ViewRect gameView() const;
    const SdlStartupStats& startupStats() const;
    // Changes the window size in points, as a player dragging its edge would.
    void ResizeWindow(int width, int height);
    // Desktop fullscreen and back, as F11 does; whether it is fullscreen now.
    void ToggleFullscreen();
    bool fullscreen() const;
    // Where the window is and how large, in screen points, as SDL has it now (tests).
    ScreenRect windowRect() const;
    // Whether the sound is silenced while the window is away (tests).
    bool muted() const;
    // Game pads open now (tests).
    int padCount() const;

    struct Impl;

  private:
    explicit SdlPlatform(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace platform
