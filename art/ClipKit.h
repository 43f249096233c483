// The small builders art's clip tables are written with: a track of keys on one property of the
// animated object (or a descendant by path), and a clip registered by name.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/Animation.h"

namespace clipkit {

inline engine::Track Track(engine::TrackProperty p, std::vector<engine::Keyframe> keys,
                           std::string path = "") {
    engine::Track t;
    t.path = std::move(path);
    t.property = p;
    t.keys = std::move(keys);
    return t;
}

inline void Clip(const std::string& name, float length, std::vector<engine::Track> tracks,
                 bool loop = false) {
    engine::AnimationClip c;
    c.name = name;
    c.length = length;
    c.loop = loop;
    c.tracks = std::move(tracks);
    engine::AnimationClips::Register(std::move(c));
}

}  // namespace clipkit
