// The engine's audio device on SDL2_mixer: each engine voice plays on its own mixer channel,
// clips become mixer chunks the first time they play, and the global volume is the master one.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Audio.h"

struct Mix_Chunk;

namespace platform {

class SdlAudio : public engine::AudioDevice {
  public:
    static constexpr int kChannels = 32;

    SdlAudio() = default;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;
    ~SdlAudio() override;

    // Opens the device (falling back to SDL's dummy driver when no device opens, unless
    // SDL_AUDIODRIVER names one). False when no audio at all: Submit then does nothing.
    bool Open();
    void Submit(const std::vector<engine::AudioCommand>& commands) override;

    bool open() const { return _open; }
    const std::string& driver() const { return _driver; }
    // Whether the voice's sound is still playing (tests and tools).
    bool VoicePlaying(int voice) const;

  private:
    bool TryOpen();
    Mix_Chunk* Chunk(int clip);
    void Play(const engine::AudioCommand& c);
    void Stop(int voice);

    bool _open = false;
    std::string _driver;
    int _frequency = 44100, _channels = 2;
    unsigned short _format = 0;
    std::unordered_map<int, Mix_Chunk*> _chunks;  // by clip id
    std::unordered_map<int, int> _voiceChannel;   // voice → channel it last played on
    std::vector<int> _channelVoice = std::vector<int>(kChannels, -1);
};

}  // namespace platform
