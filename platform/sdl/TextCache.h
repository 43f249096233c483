// Text as textures (SDL_ttf): lines rendered once per text, pixel size, colour and outline, and
// kept in a small least-recently-used cache so static text costs nothing per frame.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <list>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// The game's font file through fontconfig, or empty when DejaVu Sans Bold is not installed.
std::string FindGameFont();

class TextCache {
  public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;    // texture pixels
        int lineHeight = 1;  // pixels between baselines, the unit of the drawn size
        int outline = 0;     // pixels of outline around the glyphs on each side
    };

    TextCache() = default;
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;
    ~TextCache();

    // A text as it is drawn: at a line height of about `pixels`, lines aligned left (0),
    // centred (1) or right (2) within the block.
    struct Request {
        std::string text;
        int pixels = 0;
        SDL_Color color{};
        bool outline = false;
        int align = 0;
    };

    // Opens the font once to learn its metrics; false (with `error`) when it cannot be read.
    bool Open(const std::string& fontPath, std::string& error);
    // The texture for a text; null when nothing can be drawn.
    const Entry* Get(SDL_Renderer* renderer, const Request& request);
    // Renders the pixels of those of `requests` that have no texture yet, for the Get calls that
    // follow to make their textures of: each point size on a thread of its own, the threads
    // ended before it returns. It uses the fonts and nothing of the renderer, so it may run on
    // another thread while the caller does other work that draws no text. What no Get takes
    // goes with DropRendered.
    void Render(const std::vector<Request>& requests);
    void DropRendered();
    // Whether the text has a texture already (Get costs nothing then).
    bool Has(const Request& request) const { return _index.count(KeyOf(request)) != 0; }
    void Clear();
    size_t size() const { return _lru.size(); }
    // Counts destroyed textures: a caller keeping per-texture state forgets it when this moves,
    // since a new texture may reuse an old one's address.
    size_t releases() const { return _releases; }

  private:
    struct Rendered {
        SDL_Surface* block = nullptr;
        Entry info;
    };
    static std::string KeyOf(const Request& request);
    // The font's point size for a line height of `pixels`.
    int PointsFor(int pixels) const;
    TTF_Font* Font(int pointSize, int outline);
    SDL_Surface* RenderBlock(const Request& request, Entry& info);
    void Evict();

    std::string _fontPath;
    // The font file's bytes, read once: each size opens its face from them instead of seeking
    // and reading the file again for every table (thousands of system calls per size).
    std::string _fontBytes;
    float _lineSkipPerPoint = 1.2f;
    std::map<std::pair<int, int>, TTF_Font*> _fonts;  // by (point size, outline)
    std::mutex _opening;                              // of the fonts, see Font
    std::list<std::pair<std::string, Entry>> _lru;    // most recent first
    std::unordered_map<std::string, std::list<std::pair<std::string, Entry>>::iterator> _index;
    std::unordered_map<std::string, Rendered> _rendered;  // by key, see Render
    size_t _bytes = 0;
    size_t _releases = 0;
};

}  // namespace platform
