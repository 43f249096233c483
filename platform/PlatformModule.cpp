#include "platform/PlatformModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
// LeakSanitizer reads its suppressions from the binary, not from a module it loaded: these are
// the window module's (platform/sdl/SdlPlatform.cpp names the same for the programs that link
// the backend itself). fontconfig's match cache and the D-Bus connection SDL opens for the
// desktop session live until exit by design.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
#endif

namespace platform {

std::vector<std::string> WindowModulePaths(const std::string& executableFolder) {
    const fs::path folder(executableFolder);
    return {
        (folder / LR_WINDOW_MODULE_FILE).lexically_normal().string(),
        (folder / LR_WINDOW_MODULE_FROM_BIN / LR_WINDOW_MODULE_FILE).lexically_normal().string()};
}

namespace {

std::string Expected() {
    return std::string("expected ") + LR_WINDOW_MODULE_FILE +
           ", the game's windowed platform of version " LR_VERSION ", installed with the binary";
}

std::string Listed(const std::vector<std::string>& paths) {
    std::string out;
    for (size_t i = 0; i < paths.size(); ++i)
        out += (i == 0 ? "" : i + 1 == paths.size() ? " or " : ", ") + paths[i];
    return out;
}

}  // namespace

OpenedWindow OpenWindowFrom(const std::vector<std::string>& candidates,
                            const WindowRequest& request) {
    OpenedWindow out;
    std::string path;
    for (const std::string& candidate : candidates) {
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) {
            path = candidate;
            break;
        }
    }
    if (path.empty()) {
        out.problem = "no window module at " + Listed(candidates) + " (" + Expected() + ")";
        return out;
    }
    // The module is linked to bind its own symbols at load (-z now), so that one that does not
    // fit this binary fails here, with the loader's reason, and not in the middle of a frame;
    // the hundred libraries below it bind lazily, as they would for a binary linked to them.
    // Never closed: see the header.
    void* module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!module) {
        const char* why = ::dlerror();
        out.problem = "the window module " + path +
                      " cannot be loaded: " + (why ? why : "unknown reason") + " (" + Expected() +
                      ")";
        return out;
    }
    auto entry = reinterpret_cast<WindowModuleEntry>(::dlsym(module, kWindowModuleEntry));
    if (!entry) {
        out.problem = "the window module " + path + " has no entry point " + kWindowModuleEntry +
                      " (" + Expected() + ")";
        return out;
    }
    engine::Platform* window = nullptr;
    if (entry(LR_VERSION, &request, &window) == 0) {
        out.problem = "the window module " + path + " belongs to another version of the game (" +
                      Expected() + ")";
        return out;
    }
    out.window.reset(window);
    return out;
}

OpenedWindow OpenWindow(const WindowRequest& request) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) {
        OpenedWindow out;
        out.problem = "cannot find the running binary's folder through /proc/self/exe (" +
                      ec.message() + "; expected the window module beside the binary)";
        return out;
    }
    return OpenWindowFrom(WindowModulePaths(self.parent_path().string()), request);
}

}  // namespace platform
