// The entry point of lantern-window.so: the SDL2 backend behind the engine's platform interface.
// The module holds the backend's own code and links SDL and fontconfig (librsvg and cairo it
// loads when a sprite is first rasterised); the engine it calls into is the loading binary's, so
// there is one engine state in the process.
#include <cstring>
#include <string_view>
#include <type_traits>

#include "platform/PlatformModule.h"
#include "platform/sdl/SdlPlatform.h"

extern "C" int lantern_window_open(const char* version, const platform::WindowRequest* request,
                                   engine::Platform** window) {
    if (!version || std::strcmp(version, LR_VERSION) != 0) return 0;
    platform::SdlOptions options;
    options.rememberPlace = request->rememberPlace;
    if (request->rasterCache) options.rasterCache = platform::DefaultRasterCache();
    options.renderer = platform::ParseRendererChoice(request->renderer ? request->renderer : "")
                           .value_or(platform::RendererChoice::Auto);
    *window = platform::SdlPlatform::Create(options).release();
    return 1;
}

// The loader finds the entry point by the header's name and calls it through the header's type:
// a change to one without the other fails to compile instead of failing at run time.
static_assert(std::string_view(platform::kWindowModuleEntry) == "lantern_window_open");
static_assert(std::is_same_v<decltype(&lantern_window_open), platform::WindowModuleEntry>);
