// The ads wrapper: the banner, the paced interstitial and the rewarded video over the ad network.
// An interstitial is asked for at the start of every win menu and shows on every second request
// that comes at least `secondsWaitForNextInterAds` after the last one shown. Time is the engine's
// tick count. Every operation catches its own failures; the game goes on without the ad.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ads/AdNetwork.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

namespace Vorta {

class MyAds : public engine::Component {
  public:
    bool isUseAds = true;
    bool isUseTestDevice = false;
    std::string testDeviceId;
    std::string adUnitIdInter, adUnitIdVideo, adUnitIdBanner;

    std::unique_ptr<AdHandle> interstitialAds;
    AdHandle* rewardBasedVideo = nullptr;
    std::function<void()> OnAdRewarded;
    int secondsWaitForNextInterAds = 120;
    int interAdsCallMaxCountdown = 2;
    int interAdsCallCountdown = 2;
    // The tick of the last interstitial shown; a first one is never held back by it.
    int64_t lastTimeShowAd = -int64_t{100} * 24 * 3600 * engine::Time::kTicksPerSecond;
    std::unique_ptr<AdHandle> bannerView;
    bool isBannerShowing = false;

    // The network the ads come from; the house network unless a test gives another.
    void SetNetwork(std::unique_ptr<IAdNetwork> network);
    IAdNetwork* network() const { return _network.get(); }

    AdRequest CreateAdRequest() const;
    void RequestBanner();
    void ShowBanner();
    void HideBanner();
    void HideBannerForShowFullScreenAds();
    void RequestInterstitial();
    // The paced show of the win menu.
    void ShowInterstitialAds();
    void RequestVideoAds();
    void LoadRewardBasedAds();
    bool hasVideoAds() const;
    // Shows the rewarded video and runs `onAdRewarded` after it has paid out; false (and a new
    // request) when no video is ready.
    bool ShowVideoAds(std::function<void()> onAdRewarded);

    // An interstitial or a rewarded video covers the screen: the scenes leave the back key to it.
    static bool FullScreenShowing();

    // Awake puts the house network in place.
    void Awake() override;

  private:
    void Log(const std::string& what, const std::string& value = "");
    void Failed(const char* title, const std::exception& e);
    void OnInterstitialClosed();
    void OnVideoRewarded(const std::string& type, int amount);
    engine::Sequence RunRewardAfterThreeFrameEnds(std::function<void()> reward);
    std::unique_ptr<IAdNetwork> _network;
    bool _videoSubscribed = false;
};

}  // namespace Vorta
