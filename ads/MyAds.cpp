/*
 * Drives three kinds of ad through one network and keeps the next full-screen ad ready. A request
 * creates or reuses a handle, attaches handlers that call back into this component, and loads it.
 * When a full-screen ad closes, its handler loads the next one and brings the banner back if
 * isBannerShowing is set. An interstitial has to pass a wait in ticks and a countdown of calls,
 * while the rewarded video shows on demand and keeps one reward callback until it pays.
 */
#include "ads/MyAds.h"

#include <stdexcept>

#include "ads/HouseAdNetwork.h"
#include "ads/MyLog.h"
#include "ads/MySdkManager.h"
#include "engine/Log.h"

namespace Vorta {

void MyAds::Awake() {
    // A network given through SetNetwork before Awake is kept.
    if (!_network) _network = std::make_unique<HouseAdNetwork>(gameObject());
}

// The handles go before the network, because a house interstitial refers to it and the rewarded
// video belongs to it. Clearing _videoSubscribed makes the next RequestVideoAds fetch the new
// network's video and attach the handlers to it. Nothing is requested here.
void MyAds::SetNetwork(std::unique_ptr<IAdNetwork> network) {
    interstitialAds.reset();
    bannerView.reset();
    rewardBasedVideo = nullptr;
    _videoSubscribed = false;
    _network = std::move(network);
}

void MyAds::Log(const std::string& what, const std::string& value) {
    LogEvent("ads", what, value);
}

// The engine's log is the fallback for when the SDK or its event log does not exist.
void MyAds::Failed(const char* title, const std::exception& e) {
    if (auto* sdk = MySdkManager::me)
        if (sdk->myLog) return sdk->myLog->LogException(title, e.what());
    engine::Log::Error(std::string(title) + ": " + e.what());
}

AdRequest MyAds::CreateAdRequest() const {
    AdRequest request;
    if (isUseTestDevice) request.testDevices.push_back(testDeviceId);
    return request;
}

void MyAds::RequestBanner() {
    try {
        // The old banner goes before isUseAds is tested, so a request made with ads switched off
        // still clears it from the screen.
        if (bannerView) {
            bannerView->Hide();
            bannerView->Destroy();
            bannerView.reset();
        }
        if (!isUseAds || !_network) return;
        bannerView = _network->CreateBanner(adUnitIdBanner, {});
        bannerView->Load(CreateAdRequest());
    } catch (const std::exception& e) {
        Failed("RequestBanner error", e);
    }
}

void MyAds::ShowBanner() {
    Log("ShowBanner");
    try {
        if (!isUseAds) return;
        if (bannerView) {
            bannerView->Show();
            isBannerShowing = true;
        } else {
            // There is no handle yet, so one is made; the house banner puts itself up as it loads.
            RequestBanner();
        }
    } catch (const std::exception& e) {
        Failed("ShowBanner error", e);
    }
}

void MyAds::HideBanner() {
    Log("HideBanner");
    try {
        if (!bannerView) return;
        // Clearing the flag makes the hiding last, since the closed handlers of the full-screen
        // ads test it before they bring the banner back.
        isBannerShowing = false;
        bannerView->Hide();
    } catch (const std::exception& e) {
        Failed("HideBanner error", e);
    }
}

// Hides the banner for the length of a full-screen ad. isBannerShowing keeps its value, which is
// how the closed handlers know whether to show it again.
void MyAds::HideBannerForShowFullScreenAds() {
    try {
        if (bannerView) bannerView->Hide();
    } catch (const std::exception& e) {
        Failed("HideBanner error", e);
    }
}

void MyAds::RequestInterstitial() {
    Log("RequestInterstitial");
    if (!isUseAds || !_network) return;
    try {
        // Freeing a house ad's handle does not take its card down, so Destroy has to come before
        // the handle is replaced.
        if (interstitialAds) interstitialAds->Destroy();
        AdEvents events;
        events.loaded = [this] { Log("Interstitial_Loaded"); };
        // A failed load is logged and not retried here; a later ShowInterstitialAds that finds
        // nothing loaded asks again.
        events.failedToLoad = [this](const std::string& message) {
            engine::Log::Warning("HandleAdFailedToLoad:" + message);
            Log("Interstitial_FailedToLoad");
        };
        events.opening = [this] {
            Log("Interstitial_Open");
            HideBannerForShowFullScreenAds();
        };
        events.closed = [this] { OnInterstitialClosed(); };
        events.leftApplication = [this] { Log("Interstitial_LeftApplication"); };
        // The handle is replaced before it loads, so that its events find it in place.
        interstitialAds = _network->CreateInterstitial(adUnitIdInter, std::move(events));
        interstitialAds->Load(CreateAdRequest());
    } catch (const std::exception& e) {
        Failed("RequestInterstitial error", e);
    }
}

// Runs inside the closed event of the ad that RequestInterstitial destroys and replaces. This
// relies on the ad raising that event as its last act.
void MyAds::OnInterstitialClosed() {
    Log("Interstitial_Closed");
    RequestInterstitial();
    if (isBannerShowing) ShowBanner();
}

void MyAds::ShowInterstitialAds() {
    Log("ShowInterstitialAds");
    try {
        if (!isUseAds) return;
        const int64_t wait = int64_t{secondsWaitForNextInterAds} * engine::Time::kTicksPerSecond;
        const int64_t now = engine::Time::frameCount();
        // Calls that come too early return before the countdown and so do not count towards it.
        if (lastTimeShowAd + wait > now) return;
        // With a maximum of 2, the first call after the wait lowers the countdown to 1 and
        // returns; the second lowers it to 0 and goes on. If no ad is loaded then, the countdown
        // is not reset, so the next call reaches -1 and tries again at once.
        if (--interAdsCallCountdown > 0) return;
        if (interstitialAds && interstitialAds->IsLoaded()) {
            interAdsCallCountdown = interAdsCallMaxCountdown;
            lastTimeShowAd = now;
            interstitialAds->Show();
            Log("Interstitial_Show");
        } else {
            RequestInterstitial();
        }
    } catch (const std::exception& e) {
        Failed("ShowAds error", e);
    }
}

void MyAds::RequestVideoAds() {
    Log("RequestVideoAds");
    if (!isUseAds || !_network) return;
    try {
        // The network has one video object that keeps its handlers from load to load, so they are
        // attached once per network. The pointer does not own the video.
        if (!_videoSubscribed) {
            _videoSubscribed = true;
            rewardBasedVideo = &_network->RewardBasedVideo();
            AdEvents events;
            events.loaded = [this] { Log("Video_Loaded"); };
            events.failedToLoad = [this](const std::string& message) {
                engine::Log::Warning("HandleAdFailedToLoad:" + message);
                LoadRewardBasedAds();
            };
            events.opening = [this] { HideBannerForShowFullScreenAds(); };
            events.started = [this] { Log("Video_Started"); };
            events.rewarded = [this](const std::string& type, int amount) {
                OnVideoRewarded(type, amount);
            };
            events.closed = [this] {
                Log("Video_Closed");
                LoadRewardBasedAds();
                if (isBannerShowing) ShowBanner();
            };
            events.leftApplication = [this] { Log("Video_LeftApplication"); };
            _network->SetRewardedEvents(std::move(events));
        }
        // Comes after the handlers are attached, because the house video raises loaded from inside
        // Load.
        if (!rewardBasedVideo->IsLoaded()) LoadRewardBasedAds();
    } catch (const std::exception& e) {
        Failed("RequestVideoAds error", e);
    }
}

void MyAds::LoadRewardBasedAds() {
    try {
        if (!rewardBasedVideo || !_network) return;
        _network->SetRewardedUnit(adUnitIdVideo);
        rewardBasedVideo->Load(CreateAdRequest());
    } catch (const std::exception& e) {
        Failed("LoadRewardBasedAds error", e);
    }
}

// Static, so scenes can ask without holding the component; the answer is false when there is none.
// The banner does not count, as it leaves the game visible.
bool MyAds::FullScreenShowing() {
    const MyAds* ads = MySdkManager::Ads();
    return ads && ((ads->interstitialAds && ads->interstitialAds->IsShowing()) ||
                   (ads->rewardBasedVideo && ads->rewardBasedVideo->IsShowing()));
}

bool MyAds::hasVideoAds() const {
    return isUseAds && rewardBasedVideo && rewardBasedVideo->IsLoaded();
}

// With no video ready, the callback is dropped and the request serves a later call. This holds
// even for the house network, whose video is loaded by the time the request returns.
bool MyAds::ShowVideoAds(std::function<void()> onAdRewarded) {
    try {
        if (hasVideoAds()) {
            // Stored before Show so that it is in place when the video pays. It replaces a
            // callback left from a video that was closed early.
            OnAdRewarded = std::move(onAdRewarded);
            rewardBasedVideo->Show();
            return true;
        }
        RequestVideoAds();
    } catch (const std::exception& e) {
        Failed("ShowVideoAds error", e);
    }
    return false;
}

void MyAds::OnVideoRewarded(const std::string& type, int amount) {
    Log("OnAdRewarded", type + ":" + std::to_string(amount));
    if (!OnAdRewarded) return;
    // The exchange empties the member before the sequence starts, so a reward runs once and a
    // callback stored during the three frames is not lost.
    StartSequence(RunRewardAfterThreeFrameEnds(std::exchange(OnAdRewarded, nullptr)));
}

// The callback is taken by value because a coroutine keeps its parameters across waits; a
// reference could outlive what it refers to.
engine::Sequence MyAds::RunRewardAfterThreeFrameEnds(std::function<void()> reward) {
    // The video's own events settle first; the game hears of the reward three frames later.
    for (int i = 0; i < 3; ++i) co_await engine::EndOfFrame{};
    // By now the caller's own try block has been left, so a failing reward has to be caught here.
    try {
        reward();
    } catch (const std::exception& e) {
        Failed("OnAdRewarded error", e);
    }
}

}  // namespace Vorta
