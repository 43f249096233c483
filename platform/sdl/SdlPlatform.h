// The windowed backend: an SDL2 window that keeps the portrait game view letterboxed in any
// size, sprites rasterised from the SVG art into atlas textures, text through SDL_ttf, sound
// through SDL2_mixer, and mouse, touch and back-key input in game-view pixels.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Platform.h"
#include "platform/sdl/Letterbox.h"

namespace platform {

struct SdlOptions {
    std::string title = "Lantern Rescue";
    int width = kDesignWidth;  // window size in points
    int height = kDesignHeight;
    bool resizable = true;
    bool vsync = true;
    // Draws on the CPU: the same pixels on every machine (image tests), and a window surface
    // that follows resizes under SDL_VIDEODRIVER=offscreen, whose GL surface keeps its size.
    bool softwareRenderer = false;
    std::string fontPath;  // empty: DejaVu Sans Bold through fontconfig
};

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
    double audioMs = 0;   // SDL_mixer
    double rasterMs = 0;  // every sprite rasterised and uploaded
    int atlasPages = 0;
    std::string renderer;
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

    // The last presented frame drawn again and read back (screenshots, tests); empty (logged)
    // when nothing was presented yet or the renderer cannot read pixels.
    std::optional<RgbaImage> CaptureFrame();
    // The game view inside the renderer's output, in pixels.
    ViewRect gameView() const;
    const SdlStartupStats& startupStats() const;
    // Changes the window size in points, as a player dragging its edge would.
    void ResizeWindow(int width, int height);

    struct Impl;

  private:
    explicit SdlPlatform(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace platform
