// Sound: named clips (synthesised samples in memory, or a sound file the platform decodes), audio
// sources that play a clip once or loop and can pause, and a global volume. The platform's audio
// device plays what the sources ask for; headless runs record the requests and play nothing.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/SceneObject.h"

namespace engine {

struct AudioClipData {
    AudioClipData() = default;
    // A clip of samples in memory.
    AudioClipData(std::string clipName, int rate, std::vector<float> mono)
        : name(std::move(clipName)), sampleRate(rate), samples(std::move(mono)) {}

    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;  // mono, -1..1; empty for a clip kept in a file
    std::string path;            // the sound file, when there are no samples
    float seconds = 0;           // the file's length
    float peak = 1;              // the largest sample, for the mixer's headroom
    float lengthSeconds() const {
        if (samples.empty()) return seconds;
        return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0;
    }
};

class AudioClips {
  public:
    static int Register(AudioClipData clip);
    static int Find(const std::string& name);  // -1 (logged once) when missing
    static const AudioClipData* Get(int id);
    static int Count();
};

// What the sources asked the device to do during a tick.
struct AudioCommand {
    enum class Kind : uint8_t { Play, Stop, Volume, Pause, Resume } kind;
    int voice = 0;  // one voice per source; one-shots get their own
    int clip = -1;
    float volume = 1;
    bool loop = false;
};

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual void Submit(const std::vector<AudioCommand>& commands) = 0;
};

class AudioListener {
  public:
    static float volume();
    static void SetVolume(float v);
};

class AudioSource : public Component {
  public:
    std::string clip;
    float volume = 1.f;
    bool loop = false;
    bool mute = false;

    // Starts `clip` from its beginning (a paused one too).
    void Play();
    void Stop();
    // Holds the playing clip where it is; UnPause goes on from there.
    void Pause();
    void UnPause();
    void PlayOneShot(const std::string& clipName, float volumeScale = 1.f);
    bool isPlaying() const { return _playing && !_paused; }
    bool isPaused() const { return _playing && _paused; }
    // The clip the source last started (empty before the first Play).
    const std::string& playingClip() const { return _started; }

    // Stops a looping clip when its object goes off.
    void OnDisable() override;

  private:
    int Voice();
    int _voice = 0;
    bool _playing = false;
    bool _paused = false;
    std::string _started;
};

// The commands of this tick, taken by the platform after each tick.
class AudioMixer {
  public:
    static void Push(AudioCommand command);
    static std::vector<AudioCommand> Take();
    static int NewVoice();
    static size_t playedCount();  // one-shots and plays since start (tests)
};

}  // namespace engine
