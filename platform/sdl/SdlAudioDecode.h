// Sound files into the mixer's samples: Ogg Vorbis (libvorbisfile) or WAV (SDL), read whole
// through the engine's hardened file reading, so a folder, a device or a FIFO is refused before
// anything is read, and checked against the length the sound list gives, so a file cut short
// is refused instead of played in part. Stereo files are mixed down to mono: the game's sounds
// are all centred.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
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
// The music's decoded samples kept in a folder between runs (the user's cache folder), so that a
// later play reads them instead of decoding the Ogg Vorbis again: decoding is most of what the
// sound thread does while the music plays alone (about 1 ms of CPU for each second of music).
// An entry is keyed by the file's content and holds a checksum for each stretch; an entry that
// does not match its file is ignored and written again, and a stretch that fails its checksum is
// decoded from the file instead, so what plays is always the file's own samples.
class MusicCache {
  public:
    // Samples read, and checked, at a time.
    static constexpr int kChunkSamples = 16384;

    // `folder` empty: nothing is kept and every play decodes as it goes.
    explicit MusicCache(std::string folder = {});
    ~MusicCache();  // stops the entries being written and waits for their threads
    MusicCache(const MusicCache&) = delete;
    MusicCache& operator=(const MusicCache&) = delete;

    // The music of `path`, refused as OpenStream refuses it. Its samples come from its entry
    // when there is a whole one; else it decodes as it plays while a thread of low priority
    // decodes it once more into its entry, for the next time it starts.
    std::unique_ptr<PcmStream> Open(const std::string& path, float expectedSeconds,
                                    std::string& problem);
    // Where the entry of the music file at `path` lives (tests plant files there).
    std::string EntryPath(const std::string& path) const;
    // Waits until the entries being written are written (tests, tools).
    void Finish();

  private:
    std::string EntryOf(const std::string& key) const;
    void Write(std::string bytes, std::string key);

    std::string _folder;
    std::mutex _lock;
    std::vector<std::thread> _writers;
    std::set<std::string> _written;  // keys of entries written, or being written, this run
    std::atomic<bool> _stop{false};
};

// Synthesised samples (-1..1) as 16-bit ones.
std::unique_ptr<PcmClip> ClipFromFloats(const std::vector<float>& samples, int rate);

}  // namespace platform
