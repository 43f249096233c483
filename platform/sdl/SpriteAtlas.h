// The sprites as GPU textures: every registered SVG rasterised at the game view's scale and
// packed into a few atlas pages, and the checker placeholder drawn for a missing sprite.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

struct RasterJob;  // one sprite to rasterise, and its raster

class SpriteAtlas {
  public:
    struct Region {
        SDL_Texture* texture = nullptr;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        SDL_Rect pixels{0, 0, 1, 1};  // the same place in texture pixels, for copies
        // Every pixel fully covered: the sprite can be copied without blending.
        bool opaque = false;
    };

    SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;
    ~SpriteAtlas();

    // Rasterises every registered sprite at `pixelsPerUnit` onto pages of at most maxPage pixels.
    // A sprite that fails to render is logged (once per file) and drawn as the placeholder.
    // False when the renderer cannot make textures at all.
    // A large opaque sprite gets a texture of its own in `solidFormat` when that is given (a
    // 32-bit format without alpha, SDL_PIXELFORMAT_RGB888): copied onto a window of the same
    // format it is a plain memory copy.
    bool Build(SDL_Renderer* renderer, float pixelsPerUnit, int maxPage,
               Uint32 solidFormat = SDL_PIXELFORMAT_UNKNOWN);
    // The same, with the first frame in mind: the rasterising runs on worker threads (which end
    // with it) while the caller goes on; until Land() puts the atlas in place, a sprite asked
    // for through Want() is rasterised on its own.
    bool BuildInBackground(SDL_Renderer* renderer, float pixelsPerUnit, int maxPage,
                           Uint32 solidFormat = SDL_PIXELFORMAT_UNKNOWN);
    // Puts a finished background build in place (every sprite's texture changes): true when it
    // did. Never waits.
    bool Land(SDL_Renderer* renderer);
    bool building() const { return _pending != nullptr; }
    // Makes sure `sprite` has a texture while a background build runs (no-op otherwise).
    void Want(SDL_Renderer* renderer, int sprite);
    // The sprite's region; the placeholder's for kMissing, unknown or failed sprites.
    const Region& Get(int sprite) const;
    float pixelsPerUnit() const { return _pixelsPerUnit; }
    int pageCount() const { return static_cast<int>(_pages.size()); }
    int spriteCount() const { return static_cast<int>(_regions.size()); }
    void Release();

    // A sprite drawn unrotated at a pixel size other than its raster's (a button's plate, a
    // popup's panel, a star at the size of its slot) would be stretched by every copy, and a
    // stretched copy cannot be clipped exactly, so a partial frame over it draws it whole.
    // Asked for the same size on two frames in a row, the sprite is rasterised at that size and
    // copied as it is from then on; sizes that change every frame (a bounce) stay stretched.
    // The region at that size, or null when there is none (yet).
    const Region* Sized(int sprite, int w, int h) const;
    // Counts this frame's ask for `sprite` at w × h and rasterises it when it is steady.
    void AskSized(SDL_Renderer* renderer, int sprite, int w, int h);
    // Ends a frame: forgets sizes not asked for lately. True when textures were released.
    bool EndFrame();
    int sizedCount() const { return static_cast<int>(_sized.size()); }

  private:
    struct PendingBuild;
    bool MakePlaceholder(SDL_Renderer* renderer);
    // Starts a build: the old textures released, the placeholder made.
    bool Begin(SDL_Renderer* renderer, float pixelsPerUnit);
    // The pages and solo textures from rasterised jobs, each raster freed as it lands.
    bool Upload(SDL_Renderer* renderer, std::vector<RasterJob>& jobs, int maxPage,
                Uint32 solidFormat);
    void ReleaseSized();

    struct SizedRaster {
        Region region;
        int64_t lastFrame = 0;
    };
    std::unordered_map<uint64_t, SizedRaster> _sized;  // by sprite and size (SizedKey)
    std::unordered_map<uint64_t, int64_t> _asked;      // the frame each size was last asked in
    int64_t _frame = 0;
    int _rasterisedThisFrame = 0;
    long _sizedPixels = 0;

    std::vector<SDL_Texture*> _pages;
    std::vector<SDL_Texture*> _solo;  // the large opaque sprites' own textures
    std::vector<Region> _regions;     // by sprite id
    std::unique_ptr<PendingBuild> _pending;
    std::vector<SDL_Texture*> _early;  // sprites drawn before a background build landed
    Region _placeholder;
    float _pixelsPerUnit = 0;
    std::set<std::string> _reported;  // kept across rebuilds: a broken file is logged once
};

}  // namespace platform
