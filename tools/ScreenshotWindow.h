// What every screenshot tool starts with: the source tree's assets and art, a fresh scratch save
// folder of its own, and the window the pictures are drawn through; and taking one picture of a
// world as the player sees it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "platform/sdl/SdlPlatform.h"

// Null when no window opens (the platform has said why).
inline std::unique_ptr<platform::SdlPlatform> OpenScreenshotWindow(const std::string& tool) {
    const std::string data = (std::filesystem::temp_directory_path() / tool).string();
    std::filesystem::remove_all(data);
    engine::Application::SetAssetsPath(LR_SOURCE_DIR "/assets");
    engine::Application::SetPersistentDataPath(data);
    engine::Sprites::LoadFolder(LR_SOURCE_DIR "/assets/art");
    return platform::SdlPlatform::Create();
}

// Draws `world` through the window and saves it as the PNG `path`.
inline bool SaveScreenshot(platform::SdlPlatform& window, const engine::World& world,
                           const std::string& path) {
    engine::DrawList frame;
    world.BuildDrawList(frame);
    window.Present(frame);
    return window.SaveScreenshot(path);
}
