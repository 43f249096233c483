// Ogg Vorbis files of our rendered sounds: mono, at the synthesiser's rate.
#pragma once

#include <optional>
#include <string>

#include "tools/synth/Synth.h"

namespace synth {

// Encodes the samples to `path` (replacing it); an error text when it fails.
std::optional<std::string> WriteOgg(const std::string& path, const Buffer& samples);
// The samples of an Ogg Vorbis file, or nothing when it does not decode.
std::optional<Buffer> ReadOgg(const std::string& path);

}  // namespace synth
