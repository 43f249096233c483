// Sprite rasters kept on disk between runs, so that a start or a scene's first frame reads the
// art's pixels instead of rasterising them again (the sky's blur alone takes tens of
// milliseconds). An entry is keyed by the SVG file's content, the raster's size and the format
// version; anything found that does not match its key exactly is ignored and made again.
#pragma once

#include <string>

#include "platform/sdl/SvgRaster.h"

namespace platform {

class RasterCache {
  public:
    // The user's cache folder for the game: $XDG_CACHE_HOME/lantern-rescue, else
    // ~/.cache/lantern-rescue; empty when neither can be named.
    static std::string DefaultFolder();

    // `folder` empty: no cache, every lookup misses and nothing is written.
    explicit RasterCache(std::string folder = {});

    // The key of an SVG file's content (read within a size limit); empty when it cannot be read.
    static std::string ContentKey(const std::string& svgPath);
    // The key of a variant of `key`'s raster (how it was laid out), of the same shape.
    static std::string Derive(const std::string& key, const std::string& variant);

    // The raster of `key` at w × h into `out`: false when there is none, or the entry is no
    // regular file, a symbolic link, of another size than w × h implies, or damaged.
    bool Load(const std::string& key, int w, int h, Raster& out) const;
    // Writes the raster under its key: a temporary file renamed into place, so a reader never
    // sees half of it. Failures only cost a later rasterisation; they are logged once.
    void Store(const std::string& key, const Raster& raster);

    // Where the entry of `key` at w × h lives (tests plant files there).
    std::string EntryPath(const std::string& key, int w, int h) const;
    bool enabled() const { return !_folder.empty(); }

  private:
    std::string _folder;
    bool _folderReady = false;
    bool _warned = false;
};

}  // namespace platform
