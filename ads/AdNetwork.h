// What the ads wrapper asks of an advertising network: banners, interstitials and the rewarded
// video, each loaded, shown and closed, with their events. The game ships one implementation,
// the local house network (ads/HouseAdNetwork.h), which needs no internet connection.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vorta {

// An ad request; the test-device identifiers mark a request as coming from a test device.
struct AdRequest {
    std::vector<std::string> testDevices;
};

// The events of one ad. Each is optional; the network calls them on the main thread as they
// happen.
struct AdEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> started;
    std::function<void(const std::string& type, int amount)> rewarded;
    std::function<void()> closed;
    std::function<void()> leftApplication;
};

// A banner, an interstitial or the rewarded video.
class AdHandle {
  public:
    virtual ~AdHandle() = default;
    virtual void Load(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows the ad (a full-screen one opens over the game); a banner shows once loaded.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Takes the ad off the screen for good; the handle may be dropped after it.
    virtual void Destroy() = 0;
    virtual bool IsShowing() const = 0;
};

class IAdNetwork {
  public:
    virtual ~IAdNetwork() = default;
    // A standard-size banner at the bottom of the screen.
    virtual std::unique_ptr<AdHandle> CreateBanner(const std::string& adUnitId,
                                                   AdEvents events) = 0;
    virtual std::unique_ptr<AdHandle> CreateInterstitial(const std::string& adUnitId,
                                                         AdEvents events) = 0;
    // The network's one rewarded video; its events are set once, its unit at each load.
    virtual AdHandle& RewardBasedVideo() = 0;
    virtual void SetRewardedEvents(AdEvents events) = 0;
    virtual void SetRewardedUnit(const std::string& adUnitId) = 0;
};

}  // namespace Vorta
