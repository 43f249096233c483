/*
 * Turns calls on audio sources into AudioCommands, queued in the AudioState of the current
 * Services until Take hands them over in order. Clips sit in a table indexed by id with a map from
 * name to id beside it, and a source looks its clip up by name each time it plays. A source keeps
 * one voice, to which its later Stop, Pause and Resume commands are addressed.
 */
#include "engine/Audio.h"

#include "engine/Log.h"
#include "engine/Services.h"

namespace engine {
namespace {

AudioState& State() {
    return Services::Current().audio;
}

}  // namespace

int AudioClips::Register(AudioClipData clip) {
    auto& s = State();
    // A known name has its clip replaced in place, so ids handed out earlier stay valid and now
    // give the new sound.
    auto it = s.byName.find(clip.name);
    if (it != s.byName.end()) {
        s.clips[static_cast<size_t>(it->second)] = std::move(clip);
        return it->second;
    }
    // The id is the index the clip is about to get, so it is taken before push_back; the name is
    // recorded before the move empties the clip.
    const int id = static_cast<int>(s.clips.size());
    s.byName[clip.name] = id;
    s.clips.push_back(std::move(clip));
    return id;
}

int AudioClips::Find(const std::string& name) {
    auto& s = State();
    auto it = s.byName.find(name);
    if (it != s.byName.end()) return it->second;
    // insert reports true only for a name not yet in the set, which limits the warning to once per
    // name.
    if (s.reported.insert(name).second)
        Log::Warning("Sound \"" + name + "\" not found (expected a clip registered by that name)");
    return -1;
}

const AudioClipData* AudioClips::Get(int id) {
    auto& s = State();
    return id >= 0 && id < static_cast<int>(s.clips.size()) ? &s.clips[static_cast<size_t>(id)]
                                                            : nullptr;
}

int AudioClips::Count() {
    return static_cast<int>(State().clips.size());
}

float AudioListener::volume() {
    return State().volume;
}
void AudioListener::SetVolume(float v) {
    // Clamped to 0..1: 1.5 becomes 1 and -0.2 becomes 0. The command below carries the clamped
    // value.
    State().volume = v < 0 ? 0 : (v > 1 ? 1 : v);
    AudioMixer::Push({AudioCommand::Kind::Volume, 0, -1, State().volume, false});
}

void AudioMixer::Push(AudioCommand command) {
    if (command.kind == AudioCommand::Kind::Play) ++State().played;
    State().pending.push_back(command);
}

std::vector<AudioCommand> AudioMixer::Take() {
    std::vector<AudioCommand> out;
    // The swap leaves the queue empty, so no command is handed over twice.
    out.swap(State().pending);
    return out;
}

int AudioMixer::NewVoice() {
    return State().nextVoice++;
}
size_t AudioMixer::playedCount() {
    return State().played;
}

// 0 means no voice yet; the first use takes one and later plays reuse it.
int AudioSource::Voice() {
    if (_voice == 0) _voice = AudioMixer::NewVoice();
    return _voice;
}

void AudioSource::Play() {
    if (mute) return;
    // An unknown clip returns before anything changes, so a sound already playing goes on.
    const int id = AudioClips::Find(clip);
    if (id < 0) return;
    AudioMixer::Push({AudioCommand::Kind::Play, Voice(), id, volume, loop});
    _playing = true;
    _paused = false;
    // Kept apart from `clip`, which callers may change while the earlier sound still plays.
    _started = clip;
}

void AudioSource::Stop() {
    if (!_playing) return;
    AudioMixer::Push({AudioCommand::Kind::Stop, Voice(), -1, 0, false});
    _playing = false;
    _paused = false;
}

void AudioSource::Pause() {
    if (!_playing || _paused) return;
    AudioMixer::Push({AudioCommand::Kind::Pause, Voice(), -1, 0, false});
    _paused = true;
}

void AudioSource::UnPause() {
    if (!_playing || !_paused) return;
    AudioMixer::Push({AudioCommand::Kind::Resume, Voice(), -1, volume, false});
    _paused = false;
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
    if (mute) return;
    const int id = AudioClips::Find(clipName);
    if (id < 0) return;
    // A fresh voice lets one-shots overlap each other and the source's own clip. The flags are
    // untouched, so Stop and Pause do not reach it. With volume 0.5 and scale 0.5 it plays at
    // 0.25.
    AudioMixer::Push(
        {AudioCommand::Kind::Play, AudioMixer::NewVoice(), id, volume * volumeScale, false});
}

void AudioSource::OnDisable() {
    // A clip that does not loop is left to run out by itself.
    if (loop) Stop();
}

}  // namespace engine
