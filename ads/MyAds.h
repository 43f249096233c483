// The ads wrapper. No advertising SDK is connected yet: a requested interstitial shows nothing.
#pragma once

namespace Vorta {

class MyAds {
  public:
    static void ShowInterstitialAds() {}
};

}  // namespace Vorta
