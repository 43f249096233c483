// Named animation clips and the Animator that plays them. A clip is a set of keyframed tracks;
// each track drives one property of the animated object or of a descendant found by path. Clips
// are registered by name (the art folder registers the game's), and an animator plays a clip by
// its name or by a state name that maps to a clip.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace engine {

enum class Ease : uint8_t { Linear, InOut, Out, In, OutBack, Step };

enum class TrackProperty : uint8_t {
    Scale,     // value (x, y): local scale = rest scale * value
    Offset,    // value (x, y): local position = rest position + value
    Rotation,  // value x: local rotation = rest rotation + value (degrees)
    Alpha,     // value x: colour alpha of the target's renderers = rest alpha * value
    Sprite,    // value x: index into Track::sprites for the target's SpriteRenderer
    Active,    // value x: the target is active when > 0.5
};

struct Keyframe {
    float time = 0;
    float x = 0, y = 0;
    Ease ease = Ease::InOut;  // easing from the previous key into this one
};

struct Track {
    std::string path;  // "" is the animated object itself
    TrackProperty property = TrackProperty::Scale;
    std::vector<Keyframe> keys;
    std::vector<std::string> sprites;  // for Sprite tracks
};

struct AnimationClip {
    std::string name;
    float length = 0;  // seconds
    bool loop = false;
    std::vector<Track> tracks;
};

class AnimationClips {
  public:
    static void Register(AnimationClip clip);
    static const AnimationClip* Find(const std::string& name);
    static bool Exists(const std::string& name);
};

class Animator : public Component {
  public:
    // Plays the clip of that name (or of the state of that name) from its start. Unknown names are
    // logged once and leave the animator as it was.
    void Play(const std::string& nameOrState);
    void Stop();
    // Maps a state name to a clip name ("dung im1" -> "cat_idle1").
    void SetState(const std::string& state, const std::string& clip) { _states[state] = clip; }

    bool IsPlaying() const { return _clip != nullptr && !_finished; }
    bool IsPlaying(const std::string& nameOrState) const;
    const std::string& currentName() const { return _playingName; }
    float normalizedTime() const;
    float speed = 1.f;

    void Awake() override;
    void OnDestroy() override;
    // Advances the playing clip by dt seconds (the world calls it once per tick).
    void Advance(float dt);
    // Applies the clip at time t without playing (tests, previews).
    void Sample(float t);

  private:
    struct Binding {
        const Track* track = nullptr;
        SceneObject* target = nullptr;
        Vector3 restPosition, restScale;
        float restRotation = 0;
        std::vector<float> restAlpha;
        // Looked up on the first tick that needs them, not on every tick: the target's
        // renderers (found again when it gains a component) and the sprite ids of a Sprite track.
        size_t componentsSeen = 0;
        std::vector<class Renderer*> renderers;
        class SpriteRenderer* spriteRenderer = nullptr;  // the first of them that is one
        std::vector<int> spriteIds;
    };
    void FindRenderers(Binding& b);
    void Bind();
    void Apply(float t);
    void RestoreRest();

    std::map<std::string, std::string> _states;
    const AnimationClip* _clip = nullptr;
    std::string _playingName;
    std::vector<Binding> _bindings;
    float _time = 0;
    int64_t _steps = 0;  // Advance calls since the clip started
    bool _finished = false;
};

}  // namespace engine
