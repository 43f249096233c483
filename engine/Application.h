// Application services: where assets and saves live, the device and application identifiers,
// opening a URL, quitting, network reachability. The app (or a test) configures them once at
// start-up; game code only reads them.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaLocalAreaNetwork };

class Application {
  public:
    static constexpr const char* kIdentifier = "org.lanternrescue.game";

    // Folder that holds levels/, art/, TutorialList.json and the rest.
    static const std::string& AssetsPath();
    static void SetAssetsPath(std::string path);

    // Persistent data folder for saves; created when set. Returns false (and logs) when it
    // cannot be created or written; the game then goes on and its saves fail with a log line.
    static const std::string& PersistentDataPath();
    static bool SetPersistentDataPath(std::string path);

    static const std::string& Identifier();

    // /etc/machine-id where present, else an identifier made once and kept in the data folder.
    static std::string DeviceUniqueIdentifier();

    static void OpenURL(const std::string& url);
    static void Quit();
    static bool QuitRequested();
    static void ResetQuit();

    static NetworkReachability InternetReachability();

    // Where OpenURL goes (the SDL backend opens a browser; tests record the address).
    static void SetUrlOpener(std::function<void(const std::string&)> opener);
    // Overrides the machine-id location (tests).
    static void SetMachineIdPath(std::string path);
};

// Text resources by name, as the game names them: "levels/json/Level_1_1", "TutorialList".
// The name is looked up under the assets folder as given, then with ".json" and ".txt".
class Resources {
  public:
    static std::optional<std::string> LoadText(const std::string& name);
    // The file a name resolves to, or empty when there is none.
    static std::string ResolvePath(const std::string& name);
};

}  // namespace engine
