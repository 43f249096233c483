// The ads wrapper. No advertising SDK is connected yet: a requested interstitial shows nothing.
#pragma once

#include "engine/Log.h"

namespace Vorta {

class MyAds {
  public:
    static void ShowInterstitialAds() {
        engine::Log::DebugOnce("Not built yet: MyAds::ShowInterstitialAds (no advertising SDK)");
    }
};

}  // namespace Vorta
