/*
 * Turns text requests into SDL textures and keeps them in a list ordered by last use, with an
 * index from key to list node. Open has to come first: the fonts are made from the bytes it reads,
 * and the point sizes follow from the line height it measures. Get answers from the index, then
 * from surfaces that Render prepared on worker threads, and otherwise draws the block on the spot.
 * Only Get touches the renderer, while Render stops at plain surfaces. Both draw through
 * RenderBlock, so a block looks the same either way.
 */
#include "platform/sdl/TextCache.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/Files.h"

namespace platform {
namespace {

// Enough for every label of a screen and a popup over it, at a few sizes each.
constexpr size_t kMaxEntries = 256;
// Counted as width * height * 4: a 1024x1024 texture is 4 MiB, so eight fit and a ninth starts
// eviction.
constexpr size_t kMaxBytes = 32u << 20;
constexpr SDL_Color kOutlineColor{40, 24, 16, 210};  // dark translucent brown

// Keeps empty lines, as they take up height in the block: "a\n\nb\n" gives "a", "", "b" and "". An
// empty text gives no lines at all.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line, '\n');) {
        // A "\r\n" line break ends its line like "\n" alone: the carriage return draws nothing.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    // getline reports nothing after a final line break, so the empty last line is added here.
    if (!text.empty() && text.back() == '\n') lines.emplace_back();
    return lines;
}

// Straight-alpha "over" of src onto dst at (ox, oy); both ARGB8888. SDL's own blit would darken
// the edges of glyphs drawn onto a transparent surface.
void BlendOver(SDL_Surface* dst, SDL_Surface* src, int ox, int oy) {
    for (int y = 0; y < src->h; ++y) {
        const int dy = oy + y;
        if (dy < 0 || dy >= dst->h) continue;
        // The pitch is in bytes and may exceed width * 4, so rows are stepped in bytes before the
        // cast to pixels.
        auto* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) +
                                                    y * src->pitch);
        auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + dy * dst->pitch);
        for (int x = 0; x < src->w; ++x) {
            const int dx = ox + x;
            if (dx < 0 || dx >= dst->w) continue;
            const uint32_t sp = s[x], dp = d[dx];
            const float sa = static_cast<float>(sp >> 24) / 255.f,
                        da = static_cast<float>(dp >> 24) / 255.f;
            const float oa = sa + da * (1 - sa);
            // Both pixels are fully transparent; going on would divide by zero below.
            if (oa <= 0) continue;
            uint32_t out = static_cast<uint32_t>(std::lround(oa * 255)) << 24;
            for (int shift = 0; shift <= 16; shift += 8) {
                const float sc = static_cast<float>((sp >> shift) & 0xff),
                            dc = static_cast<float>((dp >> shift) & 0xff);
                // Dividing by the resulting alpha keeps the colour straight. Half-opaque 200 over
                // an empty pixel stays 200 at half alpha; over an opaque 100 it becomes 150.
                out |= static_cast<uint32_t>(std::lround((sc * sa + dc * da * (1 - sa)) / oa))
                       << shift;
            }
            d[dx] = out;
        }
    }
}

}  // namespace

std::string FindGameFont() {
    // Where Debian and most distributions put it: reading fontconfig's whole configuration to
    // learn that takes longer than the rest of the window's start-up.
    for (const char* known : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                              "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
                              "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf"}) {
        // With an error code, a path that cannot be examined counts as absent instead of throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(known, ec)) return known;
    }
    if (!FcInit()) return {};
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:bold"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string path;
    FcChar8* family = nullptr;
    FcChar8* file = nullptr;
    int weight = 0;
    // fontconfig always offers something; only the real family in bold is the game's look.
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        std::string(reinterpret_cast<char*>(family)) == "DejaVu Sans" &&
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
        weight >= FC_WEIGHT_BOLD && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        path = reinterpret_cast<char*>(file);
    // The family and file strings belong to the match, so the path had to be copied before this.
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return path;
}

// Must run while the renderer and SDL_ttf are still up, since textures and fonts are handed back
// to them.
TextCache::~TextCache() {
    Clear();
    DropRendered();
    for (auto& [key, font] : _fonts) TTF_CloseFont(font);
}

bool TextCache::Open(const std::string& fontPath, std::string& error) {
    _fontPath = fontPath;
    engine::FileRead read = engine::ReadRegularFile(fontPath, engine::DEFAULT_MAX_FILE_BYTES);
    if (!read.text) {
        error = read.problem;
        return false;
    }
    _fontBytes = std::move(*read.text);
    // Measuring at 100 points keeps rounding small: a line skip of 117 gives 1.17 pixels per
    // point. The probe stays in the font map like any other size.
    TTF_Font* probe = Font(100, 0);
    if (!probe) {
        error = TTF_GetError();
        return false;
    }
    _lineSkipPerPoint = static_cast<float>(TTF_FontLineSkip(probe)) / 100.f;
    return true;
}

// The lock also guards the font map, which several Render threads may search and extend at once. A
// failed open is not remembered, so the next call tries again.
TTF_Font* TextCache::Font(int pointSize, int outline) {
    // FreeType opens faces of one library one at a time; each face is then drawn with on one
    // thread only (see Render).
    const std::lock_guard<std::mutex> lock(_opening);
    auto key = std::make_pair(pointSize, outline);
    if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
    // The font goes on reading from this memory without copying it, so _fontBytes must stay
    // unchanged while the font is open.
    SDL_RWops* bytes = SDL_RWFromConstMem(_fontBytes.data(), static_cast<int>(_fontBytes.size()));
    TTF_Font* font = bytes ? TTF_OpenFontRW(bytes, 1, pointSize) : nullptr;
    if (!font) return nullptr;
    TTF_SetFontOutline(font, outline);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    _fonts[key] = font;
    return font;
}

// Pointers that Get returned are dead after this. Fonts and surfaces waiting in _rendered stay.
void TextCache::Clear() {
    for (auto& [key, entry] : _lru) SDL_DestroyTexture(entry.texture);
    _releases += _lru.size();
    _lru.clear();
    _index.clear();
    _bytes = 0;
}

// The caller owns the returned surface; null means a font or the surface could not be made. Runs
// on several threads at once, so it may change no member except through Font.
SDL_Surface* TextCache::RenderBlock(const Request& request, Entry& info) {
    const int pixels = request.pixels, align = request.align;
    const bool outline = request.outline;
    // The request's alpha is ignored here and left out of the key, so requests differing only in
    // alpha share one texture.
    const SDL_Color color{request.color.r, request.color.g, request.color.b, 255};
    const int points = PointsFor(pixels);
    // At least one pixel: a height of 12 gives 1, 30 gives 2 and 42 gives 3.
    const int o = outline ? std::max(1, pixels / 14) : 0;
    TTF_Font* fill = Font(points, 0);
    TTF_Font* rim = o ? Font(points, o) : nullptr;
    if (!fill || (o && !rim)) return nullptr;
    info.lineHeight = TTF_FontLineSkip(fill);
    info.outline = o;

    const auto lines = SplitLines(request.text);
    // Both run parallel to the lines, with null where a line is empty or could not be drawn.
    std::vector<SDL_Surface*> fills, rims;
    // Starts at 1 so that a block of empty lines still has a width.
    int width = 1;
    for (const auto& line : lines) {
        fills.push_back(line.empty() ? nullptr : TTF_RenderUTF8_Blended(fill, line.c_str(), color));
        rims.push_back(line.empty() || !rim
                           ? nullptr
                           : TTF_RenderUTF8_Blended(rim, line.c_str(), kOutlineColor));
        if (fills.back()) width = std::max(width, fills.back()->w + 2 * o);
    }
    const int height = info.lineHeight * static_cast<int>(lines.size()) + 2 * o;
    SDL_Surface* block =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (block) SDL_FillRect(block, nullptr, 0);
    // Runs even without a block, because the line surfaces must be freed either way.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (block && fills[i]) {
            // Each line keeps the block's alignment; the caller aligns the block itself.
            const int lineW = fills[i]->w + 2 * o;
            // In a block 100 wide, a line of 60 starts at 0, 20 or 40.
            const int x = align == 0 ? 0 : (align == 1 ? (width - lineW) / 2 : width - lineW);
            const int y = info.lineHeight * static_cast<int>(i);
            // The rim goes first and the fill on top, moved in by the outline because the rim's
            // glyphs reach that far out on each side.
            if (rims[i]) BlendOver(block, rims[i], x, y);
            BlendOver(block, fills[i], x + o, y + o);
        }
        SDL_FreeSurface(fills[i]);
        SDL_FreeSurface(rims[i]);
    }
    return block;
}

// Whatever changes the pixels must be part of the key. Only digits and commas follow the last
// separator, so no text can imitate another request's key.
std::string TextCache::KeyOf(const Request& r) {
    std::string key = r.text;
    key += '\x1f';
    key += std::to_string(r.pixels) + ',' + std::to_string(r.color.r) + ',' +
           std::to_string(r.color.g) + ',' + std::to_string(r.color.b) + ',' +
           std::to_string(r.outline) + ',' + std::to_string(r.align);
    return key;
}

// At 1.17 pixels per point, 28 pixels give 23.9, so 24 points.
int TextCache::PointsFor(int pixels) const {
    return std::max(1,
                    static_cast<int>(std::lround(static_cast<float>(pixels) / _lineSkipPerPoint)));
}

void TextCache::Render(const std::vector<Request>& requests) {
    // One thread for each point size: its fonts (with and without outline) are drawn with on
    // that thread alone.
    std::map<int, std::vector<const Request*>> bySize;
    for (const Request& request : requests) {
        const std::string key = KeyOf(request);
        // Grouped by points, not pixels: 3 and 4 pixels can both round to 3 points and then share
        // a font, which two threads must not use together.
        if (!_index.count(key) && !_rendered.count(key))
            bySize[PointsFor(request.pixels)].push_back(&request);
    }
    // Sized before any thread starts, so each thread fills its own element without a lock.
    std::vector<std::vector<std::pair<std::string, Rendered>>> made(bySize.size());
    auto render = [this](const std::vector<const Request*>& group,
                         std::vector<std::pair<std::string, Rendered>>& out) {
        for (const Request* request : group) {
            Rendered rendered;
            rendered.block = RenderBlock(*request, rendered.info);
            if (rendered.block) out.emplace_back(KeyOf(*request), rendered);
        }
    };
    {
        std::vector<std::jthread> threads;
        size_t i = 0;
        for (const auto& [points, group] : bySize) {
            // The calling thread takes the last group itself: three sizes start two threads, one
            // size none.
            if (i + 1 < bySize.size())
                threads.emplace_back(render, std::cref(group), std::ref(made[i]));
            else
                render(group, made[i]);
            ++i;
        }
    }  // the threads end here
    // Equal requests in one batch are each rendered, as neither was known beforehand; the later
    // surface is freed here.
    for (auto& group : made)
        for (auto& [key, rendered] : group)
            if (!_rendered.emplace(key, rendered).second) SDL_FreeSurface(rendered.block);
}

void TextCache::DropRendered() {
    for (auto& [key, rendered] : _rendered) SDL_FreeSurface(rendered.block);
    _rendered.clear();
}

// The returned pointer holds only until its entry is evicted or cleared, which a later Get may
// cause.
const TextCache::Entry* TextCache::Get(SDL_Renderer* renderer, const Request& request) {
    std::string key = KeyOf(request);
    if (auto it = _index.find(key); it != _index.end()) {
        // Splicing moves the node itself, so the iterators in the index stay valid.
        _lru.splice(_lru.begin(), _lru, it->second);
        return &it->second->second;
    }
    Entry entry;
    SDL_Surface* block = nullptr;
    if (auto it = _rendered.find(key); it != _rendered.end()) {
        block = it->second.block;
        entry = it->second.info;
        // The surface now belongs to this call, out of reach of DropRendered.
        _rendered.erase(it);
    } else {
        block = RenderBlock(request, entry);
    }
    if (!block) return nullptr;
    entry.texture = SDL_CreateTextureFromSurface(renderer, block);
    entry.w = block->w;
    entry.h = block->h;
    SDL_FreeSurface(block);
    if (!entry.texture) return nullptr;
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    _lru.emplace_front(key, entry);
    _index[key] = _lru.begin();
    _bytes += static_cast<size_t>(entry.w) * static_cast<size_t>(entry.h) * 4;
    Evict();
    return &_lru.front().second;
}

void TextCache::Evict() {
    // The newest entry always stays, however large.
    while (_lru.size() > 1 && (_lru.size() > kMaxEntries || _bytes > kMaxBytes)) {
        auto& [key, entry] = _lru.back();
        // Must match the sum added in Get, or the total drifts.
        _bytes -= static_cast<size_t>(entry.w) * static_cast<size_t>(entry.h) * 4;
        SDL_DestroyTexture(entry.texture);
        ++_releases;
        // The key lives in the list node, so the index entry goes before the node does.
        _index.erase(key);
        _lru.pop_back();
    }
}

}  // namespace platform
