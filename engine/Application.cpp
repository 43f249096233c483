/*
 * Keeps the application's settings in the ApplicationState of the current Services; the static
 * methods read and write that one object, so a setter must run before the getters that depend on
 * it. The data folder also holds the device identifier made here when the machine gives none. The
 * assets folder is the root under which Resources turns a name into a file. Quit sets a flag for
 * others to poll, and an accepted URL goes to whatever opener was installed.
 */
#include "engine/Application.h"

#include <unistd.h>

#include <filesystem>
#include <random>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Services.h"

namespace engine {
namespace {

// Looked up on each call instead of being kept, so the settings follow whichever Services is
// current.
ApplicationState& State() {
    return Services::Current().app;
}

// Strips the end only: a leading space stays and makes IsCleanIdentifier refuse the text.
std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

// Only plain identifier characters are used from outside files.
bool IsCleanIdentifier(const std::string& s) {
    // A 32-digit hexadecimal id passes; an empty text or one of 65 characters fails, and the
    // caller then tries its next source.
    if (s.empty() || s.size() > 64) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    return true;
}

}  // namespace

const std::string& Application::AssetsPath() {
    return State().assets;
}
void Application::SetAssetsPath(std::string path) {
    State().assets = std::move(path);
}

const std::string& Application::PersistentDataPath() {
    return State().data;
}

bool Application::SetPersistentDataPath(std::string path) {
    State().data = std::move(path);
    // A folder kept in memory is never made on the disk.
    if (InMemoryFolder(State().data)) return true;
    // With an error code a failure is reported instead of thrown. An existing folder is no error
    // to create_directories even when it is read-only, hence the separate access test. The path
    // stays set when false is returned.
    std::error_code ec;
    std::filesystem::create_directories(State().data, ec);
    if (ec || ::access(State().data.c_str(), W_OK) != 0) {
        Log::Error("Data folder " + State().data +
                   " cannot be written (expected a writable folder); progress will not be saved");
        return false;
    }
    return true;
}

const std::string& Application::Identifier() {
    static const std::string id = kIdentifier;
    return id;
}

std::string Application::DeviceUniqueIdentifier() {
    if (auto machine = ReadWholeFile(State().machineIdPath)) {
        std::string id = Trim(*machine);
        if (IsCleanIdentifier(id)) return id;
    }
    // Second choice, read before a new id is made so that the id stays the same between runs. The
    // path is built from the data folder, which must be set before the first call.
    const std::string kept = State().data + "/device-id";
    if (auto stored = ReadWholeFile(kept)) {
        std::string id = Trim(*stored);
        if (IsCleanIdentifier(id)) return id;
    }
    std::random_device rd;
    static constexpr char hex[] = "0123456789abcdef";
    std::string id;
    // Each digit carries 4 bits, 128 in all, and the result passes IsCleanIdentifier when it is
    // read back.
    for (int i = 0; i < 32; ++i) id += hex[rd() % 16];
    WriteFileAtomically(kept, id + "\n");
    return id;
}

void Application::OpenURL(const std::string& url) {
    // Only web addresses leave the game: anything else could start a program on the desktop.
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    const bool clean = url.find_first_of(" \t\r\n\"'`") == std::string::npos;
    if (!web || !clean) {
        Log::Warning("Not opening \"" + url + "\" (expected an http or https address)");
        return;
    }
    Log::Info("Open URL " + url);
    // Without an opener the address is logged and nothing else happens.
    if (State().opener) State().opener(url);
}

void Application::Quit() {
    State().quit = true;
}
bool Application::QuitRequested() {
    return State().quit;
}
void Application::ResetQuit() {
    State().quit = false;
}

NetworkReachability Application::InternetReachability() {
    // The game needs no network; nothing here reaches one.
    return NetworkReachability::NotReachable;
}

void Application::SetUrlOpener(std::function<void(const std::string&)> opener) {
    State().opener = std::move(opener);
}

void Application::SetMachineIdPath(std::string path) {
    State().machineIdPath = std::move(path);
}

std::string Resources::ResolvePath(const std::string& name) {
    // Names come from game code and level data: keep them inside the assets folder.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') return {};
    const std::string base = State().assets + "/" + name;
    // The empty extension comes first, so "TutorialList.json" is found as given. FileExists takes
    // regular files only, so a folder called "TutorialList" does not hide "TutorialList.json".
    for (const char* ext : {"", ".json", ".txt"}) {
        std::string candidate = base + ext;
        if (FileExists(candidate)) return candidate;
    }
    return {};
}

std::optional<std::string> Resources::LoadText(const std::string& name) {
    // ResolvePath returns an empty string both for a refused name and for a missing file; testing
    // here first gives each its own log line.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
        Log::Error("Text resource name \"" + name +
                   "\" is not allowed (expected a name inside the assets folder)");
        return std::nullopt;
    }
    std::string path = ResolvePath(name);
    if (path.empty()) {
        Log::Error("Text resource \"" + name + "\" not found under " + State().assets +
                   " (expected " + name + ".json or " + name + ".txt)");
        return std::nullopt;
    }
    return ReadWholeFile(path);
}

}  // namespace engine
