// The sprites as GPU textures: every registered SVG rasterised at the game view's scale and
// packed into a few atlas pages, and the checker placeholder drawn for a missing sprite.
#pragma once

#include <SDL.h>

#include <set>
#include <string>
#include <vector>

namespace platform {

class SpriteAtlas {
  public:
    struct Region {
        SDL_Texture* texture = nullptr;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        SDL_Rect pixels{0, 0, 1, 1};  // the same place in texture pixels, for copies
        // Every pixel fully covered: the sprite can be copied without blending.
        bool opaque = false;
    };

    SpriteAtlas() = default;
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;
    ~SpriteAtlas() { Release(); }

    // Rasterises every registered sprite at `pixelsPerUnit` onto pages of at most maxPage pixels.
    // A sprite that fails to render is logged (once per file) and drawn as the placeholder.
    // False when the renderer cannot make textures at all.
    // A large opaque sprite gets a texture of its own in `solidFormat` when that is given (a
    // 32-bit format without alpha, SDL_PIXELFORMAT_RGB888): copied onto a window of the same
    // format it is a plain memory copy.
    bool Build(SDL_Renderer* renderer, float pixelsPerUnit, int maxPage,
               Uint32 solidFormat = SDL_PIXELFORMAT_UNKNOWN);
    // The sprite's region; the placeholder's for kMissing, unknown or failed sprites.
    const Region& Get(int sprite) const;
    float pixelsPerUnit() const { return _pixelsPerUnit; }
    int pageCount() const { return static_cast<int>(_pages.size()); }
    int spriteCount() const { return static_cast<int>(_regions.size()); }
    void Release();

  private:
    bool MakePlaceholder(SDL_Renderer* renderer);

    std::vector<SDL_Texture*> _pages;
    std::vector<SDL_Texture*> _solo;  // the large opaque sprites' own textures
    std::vector<Region> _regions;     // by sprite id
    Region _placeholder;
    float _pixelsPerUnit = 0;
    std::set<std::string> _reported;  // kept across rebuilds: a broken file is logged once
};

}  // namespace platform
