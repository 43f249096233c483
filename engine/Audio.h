// Sound: named clips of synthesised samples, audio sources that play a clip once or loop, and a
// global volume. The platform's audio device plays what the sources ask for; headless runs
// record the requests and play nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/SceneObject.h"

namespace engine {

struct AudioClipData {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;  // mono, -1..1
    float lengthSeconds() const {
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
    enum class Kind : uint8_t { Play, Stop, Volume } kind;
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

    void Play();
    void Stop();
    void PlayOneShot(const std::string& clipName, float volumeScale = 1.f);
    bool isPlaying() const { return _playing; }

    void OnDisable() override;

  private:
    int Voice();
    int _voice = 0;
    bool _playing = false;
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
