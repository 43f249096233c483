// The SDL backend drawing real frames off screen: sprites where the camera puts them, fill,
// flip, tint and straight alpha, the placeholder for missing art, text alignment, screenshots,
// partial frames on the software renderer and the mixer's voices.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/Log.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlPlatform.h"
#include "tests/platform/ScopedEnv.h"

namespace fs = std::filesystem;
using engine::Color;
using engine::DrawItem;
using engine::DrawList;

namespace {

using Rgb = std::array<int, 3>;
constexpr Rgb kBlue{0, 0, 255}, kRed{255, 0, 0}, kGreen{0, 255, 0};

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

// Solid 1 × 1 world-unit sprites (100 SVG units), one half red and half green to show flips.
void WriteArt(const fs::path& dir) {
    fs::create_directories(dir);
    const std::string head =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)";
    WriteFile(dir / "red.svg", head + R"(<rect width="100" height="100" fill="#ff0000"/></svg>)");
    WriteFile(dir / "half_red.svg",
              head + R"(<rect width="100" height="100" fill="#ff0000" fill-opacity="0.5"/></svg>)");
    WriteFile(
        dir / "red_green.svg",
        head +
            R"(<rect width="50" height="100" fill="#ff0000"/><rect x="50" width="50" height="100" fill="#00ff00"/></svg>)");
    WriteFile(
        dir / "red_top.svg",
        head +
            R"(<rect width="100" height="50" fill="#ff0000"/><rect y="50" width="100" height="50" fill="#00ff00"/></svg>)");
    // Opaque but for its rounded corners: a popup's dimming cover, as large as the game's.
    WriteFile(
        dir / "rounded.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="400" viewBox="0 0 100 100">)"
        R"(<rect width="100" height="100" rx="10" fill="#ff0000"/></svg>)");
    WriteFile(dir / "broken.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect)");
}

DrawItem Sprite(const std::string& name, float x, float y, float w = 1, float h = 1) {
    DrawItem item;
    item.sprite = engine::Sprites::Find(name);
    item.size = {w, h};
    item.m[4] = x;
    item.m[5] = y;
    item.color = Color::White();
    return item;
}

DrawList Scene(std::vector<DrawItem> items) {
    DrawList list;
    list.world = {{0, 0, -10}, 5, Color{0, 0, 1, 1}};
    list.overlay = {{0, 0, 0}, 5, Color{0, 0, 1, 1}};
    list.items = std::move(items);
    return list;
}

// Every drawing test runs on both renderers: the GPU one draws triangles, the software one copies
// axis-aligned items as rectangles, and both must show the same picture.
class SdlPlatformTest : public ::testing::TestWithParam<platform::RendererChoice> {
  protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        art = fs::temp_directory_path() / ("lr_sdl_art_" + std::to_string(::getpid()));
        WriteArt(art);
        engine::Sprites::Clear();
        engine::Sprites::LoadFolder(art.string());
        // Off screen through Mesa's GL; a machine without GL still has the software renderer.
        audioDriver.Set("dummy");
        for (const char* driver : {"offscreen", "dummy"}) {
            videoDriver.Set(driver);
            platform::SdlOptions options;
            options.renderer = GetParam();
            platform = platform::SdlPlatform::Create(options);
            if (platform) break;
        }
        if (!platform) GTEST_SKIP() << "no SDL video driver works on this machine";
    }
    void TearDown() override {
        platform.reset();
        engine::Sprites::Clear();
        fs::remove_all(art);
    }

    platform::RgbaImage Render(const DrawList& list) {
        platform->Present(list);
        auto frame = platform->CaptureFrame();
        EXPECT_TRUE(frame.has_value());
        return frame.value_or(platform::RgbaImage{});
    }
    // Presents each frame a few times over: a sprite drawn at a steady size other than its
    // raster's gets a raster of that size on the software renderer after a few frames, and from
    // then on each frame has the picture the comparisons below expect.
    void WarmUp(std::initializer_list<DrawList> frames) {
        for (int i = 0; i < 4; ++i)
            for (const DrawList& frame : frames) {
                platform->Present(frame);
                platform->Present(frame);
            }
    }
    // Pixel (x, y) counted from the game view's top-left corner.
    static Rgb At(const platform::RgbaImage& image, int x, int y) {
        auto p = image.At(x, y);
        return {p[0], p[1], p[2]};
    }
    static bool Near(Rgb a, Rgb b, int tolerance = 8) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(a[static_cast<size_t>(i)] - b[static_cast<size_t>(i)]) > tolerance)
                return false;
        return true;
    }
    struct Probe {
        int x, y;
        Rgb color;
    };
    void ExpectPixels(const DrawList& list, std::initializer_list<Probe> probes,
                      const std::string& what) {
        const auto image = Render(list);
        for (const auto& p : probes) {
            const Rgb got = At(image, p.x, p.y);
            EXPECT_TRUE(Near(got, p.color)) << what << " at " << p.x << "," << p.y << ": got "
                                            << got[0] << "," << got[1] << "," << got[2];
        }
    }

    // Declared first so that they are put back after the platform has closed.
    ScopedEnv audioDriver{"SDL_AUDIODRIVER"}, videoDriver{"SDL_VIDEODRIVER"};
    fs::path art;
    std::unique_ptr<platform::SdlPlatform> platform;
};

// At 480 × 800 the main camera (size 5) has 80 pixels per world unit, and world (0, 0) is the
// view's centre pixel (240, 400).
TEST_P(SdlPlatformTest, SpriteQuadsLandWhereTheCameraPutsThem) {
    ASSERT_EQ(platform->gameView(), (platform::ViewRect{0, 0, 480, 800}));
    // At (1, 2): spans x 280..360 and y 200..280 (y down from the top).
    ExpectPixels(Scene({Sprite("red", 1, 2)}),
                 {{320, 240, kRed},
                  {283, 203, kRed},
                  {357, 277, kRed},
                  {276, 240, kBlue},
                  {364, 240, kBlue},
                  {320, 196, kBlue},
                  {320, 284, kBlue}},
                 "translated");

    auto moved = Scene({Sprite("red", 1, 2)});
    moved.world.position = {1, 0, -10};  // the camera follows: the sprite is now centred in x
    ExpectPixels(moved, {{240, 240, kRed}, {320, 240, kBlue}}, "camera moved");

    // A 2 × 0.5 bar turned a quarter turn stands upright.
    DrawItem bar = Sprite("red", 0, 0, 2, 0.5f);
    bar.m[0] = 0, bar.m[1] = 1, bar.m[2] = -1, bar.m[3] = 0;
    ExpectPixels(Scene({bar}),
                 {{240, 335, kRed}, {240, 465, kRed}, {270, 400, kBlue}, {240, 310, kBlue}},
                 "rotated");

    // The overlay ignores the world camera.
    DrawItem ui = Sprite("red", 0, 0);
    ui.layer = engine::RenderLayer::Overlay;
    auto overlay = Scene({ui});
    overlay.world.position = {3, 3, -10};
    ExpectPixels(overlay, {{240, 400, kRed}, {290, 400, kBlue}}, "overlay");
}

TEST_P(SdlPlatformTest, AResizedWindowKeepsTheViewLetterboxedAndTheCamerasInStep) {
    platform.reset();
    platform::SdlOptions software;
    // The offscreen driver's GL surface would keep its size.
    software.renderer = platform::RendererChoice::Software;
    platform = platform::SdlPlatform::Create(software);
    ASSERT_TRUE(platform);
    const auto scene = Scene({Sprite("red", 1, 2)});
    platform->Present(scene);
    EXPECT_FALSE(platform->NeedsRedraw());
    platform->ResizeWindow(960, 800);
    engine::InputFrame frame;
    platform->PollEvents(frame);
    EXPECT_EQ(platform->gameView(), (platform::ViewRect{240, 0, 480, 800}));
    EXPECT_EQ(engine::Screen::width(), 480);
    EXPECT_TRUE(platform->NeedsRedraw());
    const auto wide = Render(scene);
    EXPECT_TRUE(Near(At(wide, 100, 400), {10, 8, 14})) << "left bar";
    EXPECT_TRUE(Near(At(wide, 900, 400), {10, 8, 14})) << "right bar";
    EXPECT_TRUE(Near(At(wide, 240 + 320, 240), kRed));
    EXPECT_TRUE(Near(At(wide, 240 + 276, 240), kBlue));

    // Twice the pixels per unit: the sprites are rasterised again and still fill their quads.
    platform->ResizeWindow(960, 1600);
    platform->PollEvents(frame);
    ASSERT_EQ(platform->gameView(), (platform::ViewRect{0, 0, 960, 1600}));
    const auto big = Render(scene);
    EXPECT_TRUE(Near(At(big, 640, 480), kRed));
    EXPECT_TRUE(Near(At(big, 563, 403), kRed));
    EXPECT_TRUE(Near(At(big, 555, 480), kBlue));
}

TEST_P(SdlPlatformTest, FillFlipTintAndTranslucencyFollowTheItem) {
    // Horizontal fill draws the left part of the quad and of the texture.
    DrawItem left = Sprite("red_green", 0, 0);
    left.fill = 0.5f;
    ExpectPixels(Scene({left}), {{215, 400, kRed}, {265, 400, kBlue}}, "horizontal fill");

    DrawItem flipped = left;
    flipped.flipX = true;  // the left half of the quad now shows the texture's right half
    ExpectPixels(Scene({flipped}), {{215, 400, kGreen}, {265, 400, kBlue}}, "flipped fill");

    DrawItem bottom = Sprite("red", 0, 0);
    bottom.fill = 0.25f;
    bottom.fillMethod = engine::FillMethod::Vertical;  // the bottom 20 of its 80 pixels
    ExpectPixels(Scene({bottom}), {{240, 430, kRed}, {240, 410, kBlue}}, "vertical fill");

    DrawItem tinted = Sprite("red_green", 0, 0);
    tinted.color = {1, 1, 1, 0.5f};
    ExpectPixels(Scene({tinted}), {{215, 400, {128, 0, 128}}}, "half alpha tint");

    // Half-opaque art keeps its full red: cairo's premultiplied pixels were converted.
    ExpectPixels(Scene({Sprite("half_red", 0, 0)}), {{240, 400, {128, 0, 128}}}, "translucent svg");
}

TEST_P(SdlPlatformTest, MirroredScaledAndRotatedItemsShowTheRightPartOfTheArt) {
    DrawItem mirrored = Sprite("red_green", 0, 0);
    mirrored.m[0] = -1;  // a negative x scale shows green on the left
    ExpectPixels(Scene({mirrored}), {{215, 400, kGreen}, {265, 400, kRed}}, "negative x scale");

    DrawItem upsideDown = Sprite("red_top", 0, 0);
    upsideDown.m[3] = -1;
    ExpectPixels(Scene({upsideDown}), {{240, 380, kGreen}, {240, 420, kRed}}, "negative y scale");
    ExpectPixels(Scene({Sprite("red_top", 0, 0)}), {{240, 380, kRed}, {240, 420, kGreen}},
                 "upright");

    DrawItem doubled = Sprite("red_green", 0, 0);
    doubled.m[0] = doubled.m[3] = 2;  // 160 pixels wide around the centre
    ExpectPixels(Scene({doubled}),
                 {{165, 400, kRed}, {315, 400, kGreen}, {155, 400, kBlue}, {325, 400, kBlue}},
                 "doubled");

    // Stretched wider than tall and left at rest: the software renderer's raster of the drawn
    // size is the art stretched too, not the art fitted into that size with its aspect kept.
    DrawItem wide = Sprite("red_green", 0, 0);
    wide.m[0] = 2;
    WarmUp({Scene({wide})});
    ExpectPixels(Scene({wide}), {{165, 400, kRed}, {315, 400, kGreen}, {155, 400, kBlue}},
                 "stretched at rest");

    DrawItem halfTurn = Sprite("red_green", 0, 0);
    halfTurn.m[0] = halfTurn.m[3] = std::cos(3.14159265f);
    halfTurn.m[1] = std::sin(3.14159265f), halfTurn.m[2] = -halfTurn.m[1];
    ExpectPixels(Scene({halfTurn}), {{215, 400, kGreen}, {265, 400, kRed}}, "half turn");
}

TEST_P(SdlPlatformTest, ATintLastsOnlyForItsOwnItem) {
    // Tinted and plain draws share one atlas page: the page's tint must not leak to the next
    // copy, nor to a rotated item drawn as triangles, nor back from a plain copy.
    DrawItem dark = Sprite("red", -1.5f, 0);
    dark.color = {0.5f, 0.5f, 0.5f, 1};
    DrawItem plain = Sprite("red", 0, 0);
    DrawItem turned = Sprite("red", 1.5f, 0);
    turned.m[0] = turned.m[3] = 0, turned.m[1] = 1, turned.m[2] = -1;
    turned.color = {1, 1, 1, 0.5f};  // after an opaque copy that needed no blending
    DrawItem faint = Sprite("red", 0, 2);
    faint.color = {1, 1, 1, 0.5f};
    DrawItem last = Sprite("red", 0, -2);
    ExpectPixels(Scene({dark, turned, plain, faint, last}),
                 {{120, 400, {128, 0, 0}},
                  {240, 400, kRed},
                  {360, 400, {128, 0, 128}},
                  {240, 240, {128, 0, 128}},
                  {240, 560, kRed}},
                 "tints");
    ExpectPixels(Scene({faint, dark}), {{240, 240, {128, 0, 128}}, {120, 400, {128, 0, 0}}},
                 "the same tints again");
}

INSTANTIATE_TEST_SUITE_P(Renderers, SdlPlatformTest,
                         ::testing::Values(platform::RendererChoice::Gpu,
                                           platform::RendererChoice::Software),
                         [](const auto& param) {
                             return std::string(platform::RendererChoiceName(param.param));
                         });

TEST_P(SdlPlatformTest, MissingAndBrokenSpritesDrawThePlaceholderAndAreLoggedOnce) {
    // The broken file is reported when it is first drawn, also when it is made together with
    // the frame's other new sprites. Registering more art rebuilds the atlas, and the broken
    // file must not be reported again.
    engine::LogCapture log;
    DrawItem missing = Sprite("red", 0, 0);
    missing.sprite = engine::Sprites::kMissing;
    DrawItem broken = Sprite("broken", 0, 2);
    Render(Scene({missing, broken, Sprite("red", -1.5f, -3), Sprite("red_top", 1.5f, -3)}));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("Sprite broken"));
    WriteFile(art / "extra.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"/>)");
    engine::Sprites::LoadFolder(art.string());
    const auto image = Render(Scene({missing, broken}));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);

    for (int y : {400, 240}) {
        int magenta = 0, black = 0;
        for (int x = 202; x < 278; x += 4) {
            const Rgb p = At(image, x, y - 38 + (x % 76));
            magenta += Near(p, {255, 0, 255}, 40);
            black += Near(p, {0, 0, 0}, 40);
        }
        EXPECT_GT(magenta, 2) << "row " << y;
        EXPECT_GT(black, 2) << "row " << y;
        EXPECT_EQ(magenta + black, 19) << "row " << y;
    }
}

TEST(SdlPlatformStartup, ReportsABrokenSpriteFileOnceByNameWhenItIsFirstDrawn) {
    engine::Log::SetQuiet(true);
    const fs::path art =
        fs::temp_directory_path() / ("lr_sdl_broken_" + std::to_string(::getpid()));
    WriteArt(art);
    engine::Sprites::Clear();
    engine::Sprites::LoadFolder(art.string());
    ScopedEnv audioDriver("SDL_AUDIODRIVER"), videoDriver("SDL_VIDEODRIVER");
    audioDriver.Set("dummy");
    videoDriver.Set("offscreen");
    engine::LogCapture log;
    auto platform = platform::SdlPlatform::Create();
    if (!platform) {
        videoDriver.Set("dummy");
        platform = platform::SdlPlatform::Create();
    }
    if (!platform) GTEST_SKIP() << "no SDL video driver works on this machine";
    EXPECT_FALSE(log.Contains("broken.svg")) << "nothing is rasterised before it is drawn";
    for (float y : {0.f, 1.f, 2.f}) platform->Present(Scene({Sprite("broken", 0, y)}));
    size_t reports = 0;
    for (const auto& m : log.Messages()) reports += m.text.find("broken.svg") != std::string::npos;
    EXPECT_EQ(reports, 1u);
    EXPECT_TRUE(log.Contains("Sprite broken"));
    platform.reset();
    engine::Sprites::Clear();
    fs::remove_all(art);
}

TEST(SdlPlatformStartup, FailsWithOneClearErrorWhenTheFontCannotBeOpened) {
    engine::Log::SetQuiet(true);
    ScopedEnv videoDriver("SDL_VIDEODRIVER");
    videoDriver.Set("offscreen");
    platform::SdlOptions options;
    options.fontPath = "/nonexistent/DejaVuSans-Bold.ttf";
    engine::LogCapture log;
    EXPECT_EQ(platform::SdlPlatform::Create(options), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("expected DejaVu Sans Bold"));
}

TEST_P(SdlPlatformTest, TextIsDrawnAndAlignedAroundItsPosition) {
    struct Extent {
        int left = 10000, right = -1, top = 10000, bottom = -1;
    };
    auto measure = [&](const std::string& text, engine::TextAlign align) {
        DrawList list = Scene({});
        list.texts = {text};
        DrawItem item;
        item.kind = DrawItem::Kind::Text;
        item.text = 0;
        item.fontSize = 0.5f;  // 40 pixels per line
        item.align = align;
        item.outline = true;
        item.color = Color::White();
        list.items = {item};
        const auto image = Render(list);
        Extent e;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (!Near(At(image, x, y), kBlue, 24)) {
                    e.left = std::min(e.left, x), e.right = std::max(e.right, x);
                    e.top = std::min(e.top, y), e.bottom = std::max(e.bottom, y);
                }
        return e;
    };
    const Extent centred = measure("Level 12", engine::TextAlign::Center);
    ASSERT_GE(centred.right, 0) << "no text drawn";
    EXPECT_GT(centred.right - centred.left, 80);
    EXPECT_NEAR((centred.left + centred.right) / 2.0, 240, 4);
    EXPECT_NEAR((centred.top + centred.bottom) / 2.0, 400, 8);
    EXPECT_LT(centred.bottom - centred.top, 45);

    const Extent left = measure("Level 12", engine::TextAlign::Left);
    EXPECT_NEAR(left.left, 240, 4);
    const Extent right = measure("Level 12", engine::TextAlign::Right);
    EXPECT_NEAR(right.right, 240, 4);

    const Extent twoLines = measure("Level\n12", engine::TextAlign::Center);
    EXPECT_GT(twoLines.bottom - twoLines.top, 60);  // one line is under 45
    EXPECT_LT(twoLines.right - twoLines.left, centred.right - centred.left);
}

TEST_P(SdlPlatformTest, ScreenshotSavesTheLastPresentedFrame) {
    const std::string path = (art / "shot.png").string();
    {
        engine::LogCapture log;
        EXPECT_FALSE(platform->SaveScreenshot(path));  // nothing presented yet
        EXPECT_TRUE(log.Contains("Cannot save a screenshot"));
    }
    const auto frame = Render(Scene({Sprite("red", 1, 2)}));
    ASSERT_TRUE(platform->SaveScreenshot(path));
    platform::RgbaImage saved;
    ASSERT_TRUE(platform::LoadPng(path, saved));
    EXPECT_EQ(saved.width, frame.width);
    EXPECT_EQ(saved.height, frame.height);
    EXPECT_TRUE(Near(At(saved, 320, 240), kRed));
    EXPECT_TRUE(Near(At(saved, 100, 100), kBlue));

    engine::LogCapture log;
    EXPECT_FALSE(platform->SaveScreenshot((art / "no" / "such" / "folder" / "shot.png").string()));
    EXPECT_TRUE(log.Contains("Cannot save a screenshot"));
}

TEST_P(SdlPlatformTest, EachVoiceStopsOnlyItsOwnSound) {
    auto* audio = dynamic_cast<platform::SdlAudio*>(&platform->audio());
    ASSERT_NE(audio, nullptr);
    if (!audio->open()) GTEST_SKIP() << "no audio driver";
    engine::AudioClipData tone{"test_tone", 44100, std::vector<float>(44100 * 2)};
    for (size_t i = 0; i < tone.samples.size(); ++i)
        tone.samples[i] = 0.2f * std::sin(static_cast<float>(i) * 0.06f);
    const int clip = engine::AudioClips::Register(tone);
    using K = engine::AudioCommand::Kind;
    audio->Submit(
        {{K::Play, 1, clip, 1.f, true}, {K::Play, 2, clip, 0.5f, false}, {K::Volume, 0, -1, 0.3f}});
    EXPECT_TRUE(audio->VoicePlaying(1));
    EXPECT_TRUE(audio->VoicePlaying(2));
    audio->Submit({{K::Stop, 1}});
    EXPECT_FALSE(audio->VoicePlaying(1));
    EXPECT_TRUE(audio->VoicePlaying(2));
    audio->Submit({{K::Stop, 99}, {K::Play, 3, 12345}});  // unknown voice and clip change nothing
    EXPECT_TRUE(audio->VoicePlaying(2));
    EXPECT_FALSE(audio->VoicePlaying(3));
}

// ---- Partial frames on the software renderer ------------------------------------------------

// Frame A and frame B of a small scene: B moves one sprite, tints another, removes one, adds one
// and changes a label, beside items that stay and that the redrawn rectangles cut (a scaled, a
// turned, a mirrored and a filled sprite, and a translucent one over the moved sprite).
struct PartialFrames {
    DrawList a, b;
};

PartialFrames TwoFrames() {
    auto item = [](DrawItem d, uint64_t order) {
        d.order = order;
        return d;
    };
    DrawItem scaled = item(Sprite("red_green", -1, 2), 1);
    scaled.m[0] = 1.5f, scaled.m[3] = 1.37f;
    DrawItem turned = item(Sprite("red_top", 0.9f, -1.3f), 2);
    turned.m[0] = turned.m[3] = 0.8f, turned.m[1] = 0.6f, turned.m[2] = -0.6f;
    DrawItem moving = item(Sprite("red_green", -0.5f, 2.3f), 3);
    DrawItem veil = item(Sprite("half_red", -0.8f, 2.5f, 1.2f, 0.8f), 4);
    DrawItem tinted = item(Sprite("red", 1, 0.5f), 5);
    DrawItem mirrored = item(Sprite("red_green", 1.6f, 0.9f), 9);
    mirrored.flipX = true;
    DrawItem filled = item(Sprite("red_green", 0.9f, 1.1f), 10);
    filled.fill = 0.7f;
    DrawItem removed = item(Sprite("red_top", -1.5f, -1), 6);
    DrawItem label = item({}, 7);
    label.kind = DrawItem::Kind::Text;
    label.layer = engine::RenderLayer::Overlay;
    label.fontSize = 0.45f;
    label.outline = true;
    label.color = Color::White();
    label.m[5] = -3.6f;
    label.text = 0;
    PartialFrames f;
    f.a = Scene({scaled, turned, moving, veil, mirrored, tinted, filled, removed, label});
    f.a.texts = {"Score 10"};
    moving.m[4] += 0.3f, moving.m[5] -= 0.2f;
    tinted.color = {0.4f, 0.8f, 1, 0.7f};
    DrawItem added = item(Sprite("red_top", 0.3f, -0.6f, 0.6f, 0.9f), 8);
    label.text = 1;  // a text before it comes: its index moves as well as its string
    f.b = Scene({scaled, turned, moving, veil, mirrored, tinted, filled, added, label});
    f.b.texts = {"unused", "Score 1250"};
    return f;
}

// The largest difference of any channel between two images of the same size.
int MaxDifference(const platform::RgbaImage& x, const platform::RgbaImage& y) {
    if (x.width != y.width || x.height != y.height) return 256;
    int worst = 0;
    for (size_t i = 0; i < x.rgba.size(); ++i)
        worst = std::max(worst, std::abs(int{x.rgba[i]} - int{y.rgba[i]}));
    return worst;
}

TEST_P(SdlPlatformTest, APartialFrameShowsWhatAWholeFrameWould) {
    if (GetParam() != platform::RendererChoice::Software)
        GTEST_SKIP() << "the GPU renderer draws whole frames";
    const PartialFrames f = TwoFrames();
    WarmUp({f.a, f.b});
    const auto wholeB = Render(f.b);
    const auto wholeA = Render(f.a);
    ASSERT_GT(MaxDifference(wholeA, wholeB), 100) << "the frames must differ";

    const auto before = platform->presentStats();
    platform->Present(f.a);
    platform->Present(f.b);
    const auto& after = platform->presentStats();
    EXPECT_EQ(after.partialFrames, before.partialFrames + 2);
    EXPECT_LT(after.lastPixels, 480 * 800 / 3) << "only the changed parts are drawn again";
    const auto shown = platform->ReadWindowPixels();
    ASSERT_TRUE(shown);
    EXPECT_LE(MaxDifference(*shown, wholeB), 1);

    // A screenshot draws the whole frame again: the same picture.
    const std::string path = (art / "partial.png").string();
    ASSERT_TRUE(platform->SaveScreenshot(path));
    platform::RgbaImage saved;
    ASSERT_TRUE(platform::LoadPng(path, saved));
    EXPECT_LE(MaxDifference(saved, wholeB), 1);
}

// The game's sprites are made when first drawn, from their SVG or from the raster cache of an
// earlier run, and released when they have not been drawn for a while: the picture must be the
// same whichever way each sprite came.
TEST_P(SdlPlatformTest, SpritesFromTheRasterCacheOrMadeAgainShowTheSamePicture) {
    const DrawList frame = TwoFrames().a;
    const auto first = Render(frame);
    WarmUp({frame});
    const auto warm = Render(frame);

    const fs::path cache = art / "cache";
    platform::SdlOptions options;
    options.renderer = GetParam();
    options.rasterCache = cache.string();
    for (const char* run : {"writes the cache", "reads the cache"}) {
        platform.reset();
        platform = platform::SdlPlatform::Create(options);
        ASSERT_TRUE(platform);
        EXPECT_LE(MaxDifference(Render(frame), first), 1) << run;
        WarmUp({frame});
        EXPECT_LE(MaxDifference(Render(frame), warm), 1) << run;
    }
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(cache))
        entries += e.path().extension() == ".raster";
    EXPECT_GE(entries, 4u) << "each sprite the frame draws";

    // Sprites left out of the frames for a while go, and come back as they were.
    const auto held = platform->presentStats().sprites;
    DrawList other = Scene({Sprite("red", 0, 0, 0.5f, 0.5f)});
    for (int i = 0; i < 400; ++i) {
        other.items[0].m[4] = (i % 2) ? 0.5f : -0.5f;  // a change, so that each frame presents
        platform->Present(other);
    }
    EXPECT_LT(platform->presentStats().sprites, held);
    WarmUp({frame});
    EXPECT_LE(MaxDifference(Render(frame), warm), 1) << "after the release";
}

TEST_P(SdlPlatformTest, AFrameThatMovesTooMuchIsDrawnWhole) {
    if (GetParam() != platform::RendererChoice::Software)
        GTEST_SKIP() << "the GPU renderer draws whole frames";
    struct Case {
        const char* what;
        std::function<void(DrawList&)> change;
    };
    const Case cases[] = {
        {"camera moved", [](DrawList& l) { l.world.position.y += 0.25f; }},
        {"overlay camera moved", [](DrawList& l) { l.overlay.position.x -= 0.1f; }},
        {"items swapped places", [](DrawList& l) { std::swap(l.items[2], l.items[3]); }},
        {"most of the view changed",
         [](DrawList& l) {
             DrawItem cover = Sprite("red", 0, 0, 5.8f, 9.8f);
             cover.order = 99;
             l.items.insert(l.items.begin() + 2, cover);
         }},
    };
    for (const auto& c : cases) {
        const PartialFrames f = TwoFrames();
        DrawList changed = f.a;
        c.change(changed);
        WarmUp({changed, f.a});
        const auto whole = Render(changed);
        Render(f.a);
        const auto full = platform->presentStats().fullFrames;
        platform->Present(changed);
        EXPECT_EQ(platform->presentStats().fullFrames, full + 1) << c.what;
        const auto shown = platform->ReadWindowPixels();
        ASSERT_TRUE(shown);
        EXPECT_LE(MaxDifference(*shown, whole), 1) << c.what;
    }
}

TEST_P(SdlPlatformTest, StretchedSpritesAtRestAndTurnsBelowAKeyPoseDrawNothingAgain) {
    if (GetParam() != platform::RendererChoice::Software)
        GTEST_SKIP() << "the GPU renderer draws whole frames";
    // A large stretched panel under a small sprite that moves, and a part turned a little.
    DrawItem panel = Sprite("red_top", 0, 0, 4.5f, 7.5f);
    panel.order = 1;
    DrawItem mover = Sprite("red", -1, 1, 0.5f, 0.5f);
    mover.order = 2;
    DrawItem turned = Sprite("red_green", 1, -2);
    turned.order = 3;
    auto turn = [](DrawItem& item, float degrees) {
        const float r = degrees * engine::Mathf::Deg2Rad;
        item.m[0] = item.m[3] = std::cos(r), item.m[1] = std::sin(r), item.m[2] = -std::sin(r);
    };
    turn(turned, 20);
    DrawList a = Scene({panel, mover, turned});
    WarmUp({a});
    // Moving the small sprite draws its old and new place only: the panel has a raster of its
    // drawn size by now, which a clip cuts exactly.
    mover.m[4] += 0.2f;
    DrawList b = Scene({panel, mover, turned});
    platform->Present(b);
    EXPECT_LT(platform->presentStats().lastPixels, 100 * 100);
    const auto partial = platform->ReadWindowPixels();
    ASSERT_TRUE(partial);
    EXPECT_LE(MaxDifference(*partial, Render(b)), 1);
    // A turn of a tenth of a degree keeps the key pose: nothing is drawn again.
    turn(turned, 20.1f);
    platform->Present(Scene({panel, mover, turned}));
    EXPECT_EQ(platform->presentStats().lastPixels, 0);
    // Once their own rasters have gone unused for a while, sprites drawn from rasters of their
    // drawn size are not made at their own size again.
    const DrawList c = Scene({panel, Sprite("half_red", 0, -2, 1.1f, 3.f)});
    for (int i = 0; i < 400; ++i) platform->Present(c);
    const double made = platform->startupStats().rasterMs;
    for (int i = 0; i < 3; ++i) platform->Present(c);
    EXPECT_EQ(platform->startupStats().rasterMs, made);
}

// A popup's dimming cover: a sprite stretched past the view's edges and tinted a translucent
// black. Where its art is opaque it darkens what is under it evenly, as a fill would, and a
// partial frame cuts it exactly instead of drawing it whole.
TEST_P(SdlPlatformTest, ADimmingCoverDarkensEvenlyAndPartialFramesCutItExactly) {
    DrawItem under = Sprite("red", 0, 2);
    under.order = 1;
    DrawItem cover = Sprite("rounded", 0, 0, 9, 13);
    cover.color = {0, 0, 0, 0.55f};
    cover.order = 2;
    DrawItem mover = Sprite("red", -1, -1, 0.5f, 0.5f);
    mover.order = 3;
    const DrawList a = Scene({under, cover, mover});
    WarmUp({a});
    mover.m[4] += 0.2f;
    const DrawList b = Scene({under, cover, mover});
    const auto whole = Render(b);
    // 45 % of the blue background and of the red sprite show through.
    EXPECT_TRUE(Near(At(whole, 10, 10), {0, 0, 115}, 3));
    EXPECT_TRUE(Near(At(whole, 240, 240), {115, 0, 0}, 3));
    EXPECT_TRUE(Near(At(whole, 470, 790), {0, 0, 115}, 3));
    if (GetParam() != platform::RendererChoice::Software) return;
    platform->Present(a);
    platform->Present(b);
    EXPECT_LT(platform->presentStats().lastPixels, 100 * 100);
    const auto partial = platform->ReadWindowPixels();
    ASSERT_TRUE(partial);
    EXPECT_LE(MaxDifference(*partial, whole), 1);
}

// A popup's text and plate come to rest at a size other than their own: the frames go on, at
// the pace of the ticks and drawing nothing new, until each has a texture of its drawn size,
// and then stop.
TEST_P(SdlPlatformTest, ATextAndASpriteAtRestAtAScaledSizeSettleAndThenAskForNoMoreFrames) {
    if (GetParam() != platform::RendererChoice::Software)
        GTEST_SKIP() << "the GPU renderer draws every size scaled";
    DrawItem plate = Sprite("red_top", 0, 1, 1.37f, 0.61f);
    plate.order = 1;
    DrawItem label;
    label.kind = DrawItem::Kind::Text;
    label.order = 2;
    label.text = 0;
    label.fontSize = 0.4f;
    label.color = Color::White();
    label.m[0] = label.m[3] = 1.45f;
    DrawList list = Scene({plate, label});
    list.texts = {"Well done!"};
    platform->Present(list);
    EXPECT_FALSE(platform->NeedsRedraw()) << "not within the same tick";
    int frames = 0;
    for (; frames < 30; ++frames) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!platform->NeedsRedraw()) break;
        platform->Present(list);
    }
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, 30) << "settling never ends";
    const auto settled = platform->ReadWindowPixels();
    ASSERT_TRUE(settled);
    // A screenshot draws the frame again as the window shows it, and so do many more frames.
    EXPECT_LE(MaxDifference(*settled, Render(list)), 1) << "the screenshot";
    WarmUp({list});
    EXPECT_LE(MaxDifference(*settled, Render(list)), 1) << "the picture of many frames at rest";
}

}  // namespace

namespace {

// A raster made for a sprite's drawn size is released once that size has gone unused for a
// while. Nothing on the screen changes then: the release asks for no frame (each asked-for
// frame counted towards the next release, so a scene that dropped many sizes at once presented
// several times a tick) and the next frame still draws only what changed.
TEST_P(SdlPlatformTest, ARasterReleasedUnusedAsksForNoFrameAndNoWholeFrame) {
    if (GetParam() != platform::RendererChoice::Software)
        GTEST_SKIP() << "the GPU renderer draws every size scaled";
    DrawItem plate = Sprite("red_top", 0, 1, 1.37f, 0.61f);
    WarmUp({Scene({plate})});  // the plate gets a raster of its drawn size
    DrawItem mover = Sprite("red", -1, -2, 0.5f, 0.5f);
    int wholeFrames = 0;
    for (int i = 0; i < 400; ++i) {
        mover.m[4] = (i % 2 == 0) ? -1.f : -0.9f;
        const auto before = platform->presentStats().fullFrames;
        platform->Present(Scene({mover}));
        if (i > 0 && platform->presentStats().fullFrames > before) ++wholeFrames;
        ASSERT_FALSE(platform->NeedsRedraw()) << "frame " << i;
    }
    EXPECT_EQ(wholeFrames, 0);
}

}  // namespace
