// The templates whose objects carry scripts of features: "Bubble" (the tween component and the
// bubble), "BubbleCannon" (its look and the cannon), "face" (a freed kid's face that flies to
// the kid counter) and "Kid" (its look and the kid). Art gives the looks; the scripts are added
// here, so art knows no script.
#pragma once

namespace FeatureTemplates {

// Registers art's bubble templates and clips, then "Bubble", "BubbleCannon" and "face". Safe to
// call more than once.
void RegisterBubbles();
// Registers art's play templates and clips, then "Kid". Safe to call more than once.
void RegisterPlay();

}  // namespace FeatureTemplates
