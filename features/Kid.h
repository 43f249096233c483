// The kid held in a kid-holder bubble: idles inside it, and when its bubble pops or drops flies
// off to the nearer side of the screen, where the rescue banner plays. The last kid to land
// completes the level for the victory sequence.
//
// The kid's look is the "Kid" template (art/PlayTemplates): a child "InBubble" (element 0 of
// Children, seen while held) and a child "Free" (element 1, the freed kid that idles and flies),
// each with its own Animator.
#pragma once

#include <array>

#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Sequence.h"

namespace engine {
class Animator;
}
class IKidPlay;

class Kid : public engine::Component {
  public:
    std::array<engine::Animator*, 2> Children{};
    engine::SceneObject* _transform = nullptr;
    engine::SceneObject* kitList = nullptr;
    engine::SceneObject* babysaved = nullptr;
    // The play this kid is rescued in (found beside the scene controller at creation).
    IKidPlay* gameplay = nullptr;
    engine::Vector3 destination;
    float finallyY = 0;
    float distance1 = 0, distance2 = 0;

    // Takes its node, its two visuals, the "KitList" and "BabySaved" scene objects and the play
    // on "GameSceneController".
    void Awake() override;
    // Starts the idle in the bubble.
    void Start() override;

    engine::Sequence ActiveNormalState();
    // Releases the kid: shows the free kid and starts its flight to the nearer screen side.
    void Move();
    engine::Sequence tweenTo(engine::Vector3 dest, float duration, float delay,
                             engine::Vector3 manipulate);
    engine::Sequence ShowBabySave();
    engine::Sequence NonActiveObj(float t);
    // Puts the kid under the "KitList" holder.
    void SetParent();

    // Facing is the sign of the node's local x scale: positive faces right.
    bool FacesRight() const;
    void Turn();
    // Measures distance1 and distance2 to the middle of the screen's left and right edges.
    void MeasureEdges();
    // Turns the kid to face the nearer edge (the left one on a tie).
    void FaceNearerEdge();
};
