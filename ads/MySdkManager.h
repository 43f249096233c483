// The entry point of the SDK layer: one object for the whole run, kept across scene loads, that
// makes and sets up the event log (MyLog) and the ads wrapper (MyAds). Its settings say whether
// ads and analytics are on and which ad units the wrapper asks for; the command line changes
// them before the first scene (--no-ads, --no-analytics).
#pragma once

#include <string>

#include "engine/SceneObject.h"

namespace engine {
class World;
}

namespace Vorta {

class MyAds;
class MyLog;

// What a new SDK manager starts from: the scene settings of the SDK object.
struct SdkSettings {
    bool isUseAds = true;
    bool isUseAnalytic = true;
    bool isWriteAnalyticFile = true;
    bool isUseTestAds = false;
    bool isUseTestDevice = false;
    bool isDebug = false;
    std::string testDeviceId = "lantern-rescue-test-device";
    std::string bannerAdsIdAndroid = "house/banner/evening-strip";
    std::string interAdsIdAndroid = "house/interstitial/tips";
    std::string videoAdsIdAndroid = "house/rewarded/lantern-journey";
    std::string bannerAdsIdAndroidTest = "house-test/banner";
    std::string interAdsIdAndroidTest = "house-test/interstitial";
    std::string videoAdsIdAndroidTest = "house-test/rewarded";
};

class MySdkManager : public engine::Component {
  public:
    static inline MySdkManager* me = nullptr;

    static inline SdkSettings settings;

    bool isUseAds = true;
    bool isUseTestAds = false;
    bool isUseTestDevice = false;
    std::string bannerAdsIdAndroid, interAdsIdAndroid, videoAdsIdAndroid;
    std::string bannerAdsIdAndroidTest, interAdsIdAndroidTest, videoAdsIdAndroidTest;
    std::string bannerAdsIdIos, interAdsIdIos, videoAdsIdIos;
    std::string bannerAdsIdIosTest, interAdsIdIosTest, videoAdsIdIosTest;
    MyLog* myLog = nullptr;
    MyAds* myAds = nullptr;
    bool isDebug = false;
    std::string errorString;

    // Makes the manager's object in `world` unless one is alive already.
    static MySdkManager* Create(engine::World& world);
    // The ads wrapper of the run, or null while there is no SDK.
    static MyAds* Ads();

    // Awake keeps the first manager and sets it up; a second one removes itself.
    void Awake() override;
    void OnDestroy() override;

    void InnerErrorMessage(const std::string& message);

  private:
    void SetupLog();
    void SetupAds();
};

}  // namespace Vorta
