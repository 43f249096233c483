// Sound files into the mixer's samples: Ogg Vorbis (libvorbisfile) or WAV (SDL), read whole
// through the engine's hardened file reading, so a folder, a device or a FIFO is refused before
// anything is read, and checked against the length the sound list gives, so a file cut short
// is refused instead of played in part. Stereo files are mixed down to mono: the game's sounds
// are all centred.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/SdlAudioMixer.h"

namespace platform {

// Far above any sound of ours (the music is under half a megabyte).
inline constexpr size_t kMaxSoundFileBytes = 32 * 1024 * 1024;

// The whole sound, or null with what is wrong in `problem` ("is a folder (expected a file)",
// "ends after 0.40 s of its 2.73 s"). `expectedSeconds` 0: any length above nothing.
std::unique_ptr<PcmClip> DecodeClip(const std::string& path, float expectedSeconds,
                                    std::string& problem);
// An Ogg Vorbis file to be decoded as it plays, held compressed in memory.
std::unique_ptr<PcmStream> OpenStream(const std::string& path, float expectedSeconds,
                                      std::string& problem);
// Synthesised samples (-1..1) as 16-bit ones.
std::unique_ptr<PcmClip> ClipFromFloats(const std::vector<float>& samples, int rate);

}  // namespace platform
