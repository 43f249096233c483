/*
 * Builds the log and ads objects of the run from the static settings, under one manager object
 * that survives scene loads. Awake copies most settings into fields, then has SetupLog and
 * SetupAds create the child objects and fill them in before the session starts or an ad is
 * requested, so settings must be changed before Awake runs. Other code reaches the ads wrapper
 * through the static pointer that Awake sets and OnDestroy clears.
 */
#include "ads/MySdkManager.h"

#include "ads/MyAds.h"
#include "ads/MyLog.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace Vorta {

namespace {

std::string YesNo(bool value) {
    return value ? "True" : "False";
}

}  // namespace

MySdkManager* MySdkManager::Create(engine::World& world) {
    // A living manager is returned whatever world it belongs to; `world` counts only when there is
    // none.
    if (me) return me;
    return world.CreateObject("MySdkManager")->AddComponent<MySdkManager>();
}

MyAds* MySdkManager::Ads() {
    return me ? me->myAds : nullptr;
}

void MySdkManager::Awake() {
    if (me && me != this) {
        world().Destroy(gameObject());
        return;
    }
    me = this;
    world().DontDestroyOnLoad(gameObject());
    isUseAds = settings.isUseAds;
    isUseTestAds = settings.isUseTestAds;
    isUseTestDevice = settings.isUseTestDevice;
    isDebug = settings.isDebug;
    bannerAdsIdAndroid = settings.bannerAdsIdAndroid;
    interAdsIdAndroid = settings.interAdsIdAndroid;
    videoAdsIdAndroid = settings.videoAdsIdAndroid;
    bannerAdsIdAndroidTest = settings.bannerAdsIdAndroidTest;
    interAdsIdAndroidTest = settings.interAdsIdAndroidTest;
    videoAdsIdAndroidTest = settings.videoAdsIdAndroidTest;
    SetupLog();
    SetupAds();
}

void MySdkManager::OnDestroy() {
    // A duplicate turned away by Awake must not clear the pointer to the manager still in use.
    if (me == this) me = nullptr;
}

void MySdkManager::SetupLog() {
    auto* object = world().CreateObject("MyLog", gameObject());
    myLog = object->AddComponent<MyLog>();
    myLog->isUseAnalytic = settings.isUseAnalytic;
    myLog->isWriteAnalyticFile = settings.isWriteAnalyticFile;
    myLog->StartSessionAnalytic();
}

void MySdkManager::SetupAds() {
    auto* object = world().CreateObject("MyAds", gameObject());
    myAds = object->AddComponent<MyAds>();
    myAds->isUseAds = isUseAds;
    myAds->isUseTestDevice = isUseTestDevice;
    myAds->testDeviceId = settings.testDeviceId;
    // The swap has to come before the ids are handed to myAds below. It overwrites this object's
    // fields, while `settings` keeps the live ids.
    if (isUseTestAds) {
        bannerAdsIdAndroid = bannerAdsIdAndroidTest;
        interAdsIdAndroid = interAdsIdAndroidTest;
        videoAdsIdAndroid = videoAdsIdAndroidTest;
        bannerAdsIdIos = bannerAdsIdIosTest;
        interAdsIdIos = interAdsIdIosTest;
        videoAdsIdIos = videoAdsIdIosTest;
    }
    myAds->adUnitIdBanner = bannerAdsIdAndroid;
    myAds->adUnitIdInter = interAdsIdAndroid;
    myAds->adUnitIdVideo = videoAdsIdAndroid;
    engine::Log::Info("SetupAds ===> [isUseAds:" + YesNo(isUseAds) +
                      "] [isUseTestAds:" + YesNo(isUseTestAds) + "]");
    engine::Log::Info(myAds->adUnitIdBanner);
    engine::Log::Info(myAds->adUnitIdInter);
    engine::Log::Info(myAds->adUnitIdVideo);
    myAds->RequestBanner();
    myAds->RequestInterstitial();
    myAds->RequestVideoAds();
}

void MySdkManager::InnerErrorMessage(const std::string& message) {
    // Without isDebug the message is neither kept nor logged.
    if (!isDebug) return;
    errorString += "\n" + message;
    engine::Log::Info(message);
}

}  // namespace Vorta
