/*
 * Plays keyframed clips on a scene object and its descendants. `Play` looks a clip up in the
 * library of the current services, binds each track to its target along with the target's rest
 * values, and poses the first frame; `Advance` then moves the clock and `Apply` writes every bound
 * track. Scale, offset, rotation and alpha are relative to the rest values, so the transforms must
 * be put back before another clip binds. Bindings point into the stored clip and at live scene
 * objects, and both must outlast them.
 */
#include "engine/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/Services.h"
#include "engine/World.h"

namespace engine {
namespace {

std::map<std::string, AnimationClip>& Library() {
    return Services::Current().clips.clips;
}

// A sprite id not asked for yet (Sprites::kMissing is an answer).
constexpr int kNotLookedUp = -2;

float Eased(Ease e, float t) {
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InOut:
            return Mathf::EaseInOut(t);
        case Ease::Out:
            return Mathf::EaseOut(t);
        case Ease::In:
            return Mathf::EaseIn(t);
        case Ease::OutBack:
            return Mathf::EaseOutBack(t);
        // Holds the previous key's value until the moment the next key is reached.
        case Ease::Step:
            return t < 1 ? 0.f : 1.f;
    }
    return t;
}

// The track's value at time t: held before the first key and after the last.
Vector2 Evaluate(const Track& track, float t) {
    const auto& k = track.keys;
    if (k.empty()) return {};
    // Keys must be in ascending time order, since the first one at or after t ends the search.
    if (t <= k.front().time) return {k.front().x, k.front().y};
    for (size_t i = 1; i < k.size(); ++i) {
        if (t <= k[i].time) {
            const float span = k[i].time - k[i - 1].time;
            // The easing belongs to the key being approached. With x = 1 at time 0 and x = 3 at
            // time 2, linear easing at t = 1 gives u = 0.5 and x = 2.
            const float u = span > 0 ? Eased(k[i].ease, (t - k[i - 1].time) / span) : 1.f;
            return {k[i - 1].x + (k[i].x - k[i - 1].x) * u, k[i - 1].y + (k[i].y - k[i - 1].y) * u};
        }
    }
    return {k.back().x, k.back().y};
}

}  // namespace

// Registering a known name overwrites that clip. Animators keep pointers to its tracks, so this
// must not happen while one is playing it.
void AnimationClips::Register(AnimationClip clip) {
    std::string name = clip.name;
    Library()[name] = std::move(clip);
}

const AnimationClip* AnimationClips::Find(const std::string& name) {
    auto it = Library().find(name);
    // The address stays valid as other clips are added, because a std::map doesn't move its
    // entries.
    return it == Library().end() ? nullptr : &it->second;
}

bool AnimationClips::Exists(const std::string& name) {
    return Find(name) != nullptr;
}

void Animator::Awake() {
    world().Register<Animator>(this);
}
void Animator::OnDestroy() {
    world().Unregister<Animator>(this);
}

void Animator::Play(const std::string& nameOrState) {
    auto state = _states.find(nameOrState);
    const std::string& clipName = state != _states.end() ? state->second : nameOrState;
    const AnimationClip* clip = AnimationClips::Find(clipName);
    if (!clip) {
        // A missing clip leaves the current one playing. The insert succeeds once per name, so
        // repeated calls don't flood the log.
        if (Services::Current().clips.reportedMissing.insert(clipName).second)
            Log::Warning("Animation clip \"" + clipName +
                         "\" not found (expected a clip registered by name)");
        return;
    }
    // Must precede `Bind`, which takes the current transform as rest: a target resting at 100 and
    // now offset by 10 would otherwise rest at 110 and drift with each replay.
    if (_clip) RestoreRest();
    _clip = clip;
    _playingName = nameOrState;
    _time = 0;
    _steps = 0;
    _finished = false;
    Bind();
    // Shows the first frame at once instead of leaving the old pose until the next `Advance`.
    Apply(0);
}

void Animator::Stop() {
    if (_clip) RestoreRest();
    _clip = nullptr;
    _bindings.clear();
    _playingName.clear();
}

bool Animator::IsPlaying(const std::string& nameOrState) const {
    // Compares with the name given to `Play`: a clip started through a state name answers to the
    // state, not to the clip.
    return IsPlaying() && _playingName == nameOrState;
}

float Animator::normalizedTime() const {
    // Having no clip or no length counts as complete, which also avoids dividing by zero.
    if (!_clip || _clip->length <= 0) return 1;
    return _time / _clip->length;
}

void Animator::Bind() {
    _bindings.clear();
    for (const auto& track : _clip->tracks) {
        SceneObject* target = track.path.empty() ? gameObject() : gameObject()->Find(track.path);
        // A path that finds no object drops only its own track; the others still play.
        if (!target) continue;
        // Rest values are those the target had before this clip; a track of the same target that
        // came first already holds them.
        Binding b;
        b.track = &track;
        b.target = target;
        b.restPosition = target->localPosition();
        b.restScale = target->localScale();
        b.restRotation = target->localRotation();
        for (const auto& other : _bindings)
            if (other.target == target) {
                b.restPosition = other.restPosition;
                b.restScale = other.restScale;
                b.restRotation = other.restRotation;
                b.restAlpha = other.restAlpha;
            }
        // Collected in component order, because `Apply` pairs these alphas with the renderers by
        // index.
        if (track.property == TrackProperty::Alpha && b.restAlpha.empty())
            for (auto& c : target->components())
                if (auto* r = dynamic_cast<Renderer*>(c.get())) b.restAlpha.push_back(r->color.a);
        _bindings.push_back(std::move(b));
    }
}

void Animator::RestoreRest() {
    // Offsets and turns are relative: put targets back so the next clip starts from rest.
    for (auto& b : _bindings) {
        switch (b.track->property) {
            case TrackProperty::Offset:
                b.target->SetLocalPosition(b.restPosition);
                break;
            case TrackProperty::Rotation:
                b.target->SetLocalRotation(b.restRotation);
                break;
            case TrackProperty::Scale:
                b.target->SetLocalScale(b.restScale);
                break;
            // Alpha, sprite and active state stay as the clip last set them.
            default:
                break;
        }
    }
}

void Animator::Apply(float t) {
    for (auto& b : _bindings) {
        const Vector2 v = Evaluate(*b.track, t);
        switch (b.track->property) {
            case TrackProperty::Scale:
                // A multiplier, not a size: rest scale 2 with track value 1.5 gives 3. Depth keeps
                // its rest scale.
                b.target->SetLocalScale({b.restScale.x * v.x, b.restScale.y * v.y, b.restScale.z});
                break;
            case TrackProperty::Offset:
                b.target->SetLocalPosition(b.restPosition + Vector3{v.x, v.y, 0});
                break;
            case TrackProperty::Rotation:
                b.target->SetLocalRotation(b.restRotation + v.x);
                break;
            case TrackProperty::Alpha: {
                FindRenderers(b);
                // A renderer added after binding has no rest alpha, so the shorter length bounds
                // the loop.
                const size_t n = std::min(b.renderers.size(), b.restAlpha.size());
                for (size_t i = 0; i < n; ++i)
                    b.renderers[i]->color.a = b.restAlpha[i] * Mathf::Clamp01(v.x);
                break;
            }
            case TrackProperty::Sprite: {
                const auto& names = b.track->sprites;
                // Rounds to the nearest frame, so 1.6 picks sprite 2; an index past the list
                // leaves the sprite unchanged.
                const int index = static_cast<int>(v.x + 0.5f);
                if (index < 0 || index >= static_cast<int>(names.size())) break;
                FindRenderers(b);
                SpriteRenderer* r = b.spriteRenderer;
                if (!r) break;
                const auto i = static_cast<size_t>(index);
                if (b.spriteIds.empty()) b.spriteIds.assign(names.size(), kNotLookedUp);
                // Each name is looked up once per binding, when its frame first shows; later
                // passes of a loop reuse the id.
                if (b.spriteIds[i] == kNotLookedUp) b.spriteIds[i] = Sprites::Find(names[i]);
                r->SetSpriteId(b.spriteIds[i]);
                break;
            }
            case TrackProperty::Active:
                b.target->SetActive(v.x > 0.5f);
                break;
        }
    }
}

void Animator::FindRenderers(Binding& b) {
    const auto& components = b.target->components();
    // An unchanged component count keeps the cached lists, sparing the casts on every frame.
    if (components.size() == b.componentsSeen) return;
    b.componentsSeen = components.size();
    b.renderers.clear();
    b.spriteRenderer = nullptr;
    for (auto& c : components)
        if (auto* r = dynamic_cast<Renderer*>(c.get())) {
            b.renderers.push_back(r);
            // Sprite tracks drive the first sprite renderer only, while alpha tracks fade every
            // renderer.
            if (!b.spriteRenderer) b.spriteRenderer = dynamic_cast<SpriteRenderer*>(r);
        }
}

void Animator::Sample(float t) {
    // Poses the clip at t without moving its clock, so the next `Advance` continues from the steps
    // already counted.
    if (_clip) Apply(t);
}

void Animator::Advance(float dt) {
    // A finished clip keeps its last pose and bindings until `Play` or `Stop` restores the rest
    // values.
    if (!_clip || _finished) return;
    // The clip time is a product of the steps taken, not a float sum, so a clip of d seconds ends
    // on the tick a Wait(d) would.
    ++_steps;
    // All steps are multiplied by the current dt and speed, so both should stay constant during a
    // clip: after 30 steps of 0.02, doubling the speed makes step 31 land on 1.24, not 0.64.
    const double played = static_cast<double>(_steps) * dt * speed;
    _time = static_cast<float>(played);
    if (_time >= _clip->length) {
        if (_clip->loop && _clip->length > 0) {
            // Wrapping keeps the overshoot: 0.52 played of a 0.5 clip resumes at about 0.02. A
            // looping clip of zero length takes the other branch and finishes.
            _time = static_cast<float>(std::fmod(played, static_cast<double>(_clip->length)));
        } else {
            // Clamped so that the final pose is the one at the clip's exact end, even when a step
            // overshoots.
            _time = _clip->length;
            _finished = true;
        }
    }
    Apply(_time);
}

}  // namespace engine
