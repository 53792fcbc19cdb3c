#include "engine/render/ttf/ttf_font_rasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/base/declared_length.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/text.h"

namespace engine {
namespace {

constexpr std::string_view kTag = "font";

// Text pictures are at most this many pixels a side, far more than any label needs: a damaged font's
// glyph metrics can otherwise ask for gigabytes (two words 394 160 pixels wide, 1140 high).
constexpr long long kMaxTextSide = 4096;

// Whether the picture of `text` would fit kMaxTextSide, measured without making it: the widest line,
// and as many line heights as there are lines (the largest of the font's height, its line skip,
// whatever their signs, and the tallest line measured).
bool fitsTextLimit(TTF_Font* font, const std::string& text) {
    long long width = 0, tallest = 0, lines = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);  // npos: the substring runs to the end
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, text.substr(start, end - start).c_str(), &w, &h) != 0) return false;
        width = std::max<long long>(width, w);
        tallest = std::max<long long>(tallest, h);
        ++lines;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    const long long lineHeight =
        std::max({std::llabs(TTF_FontHeight(font)), std::llabs(TTF_FontLineSkip(font)), tallest});
    return width <= kMaxTextSide && lines * lineHeight <= kMaxTextSide;
}

}  // namespace

TtfFontRasterizer::TtfFontRasterizer() {
    // TTF_Init counts its callers, so several rasterisers (and tests) can live side by side.
    ready_ = TTF_Init() == 0;
    if (!ready_) log(LogLevel::Error, kTag, joined("no text: ", TTF_GetError()));
}

TtfFontRasterizer::~TtfFontRasterizer() {
    for (auto& [key, font] : fonts_) {
        if (font != nullptr) TTF_CloseFont(font);
    }
    if (ready_) TTF_Quit();
}

// FreeType reads a font's tables as it draws, so its bytes are kept for as long as the font is open;
// they are read as every file is (a regular file only, up to the cap), never opened by SDL_ttf itself.
TTF_Font* TtfFontRasterizer::open(const std::string& path, const std::string& full, int pointSize) {
    auto kept = fontFiles_.find(full);
    if (kept == fontFiles_.end()) {
        FileBytes file = Files::read(full, kFontCap);
        if (!file.bytes) {
            log(LogLevel::Error, kTag,
                file.refusal.empty() ? joined("cannot open font ", path, ": there is no such file")
                                     : joined("font ", path, " not read: ", file.refusal));
            return nullptr;
        }
        kept = fontFiles_.emplace(full, std::move(*file.bytes)).first;
    }
    const std::vector<std::uint8_t>& bytes = kept->second;
    TTF_Font* opened = TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, pointSize);
    if (opened == nullptr) {
        log(LogLevel::Error, kTag, joined("cannot open font ", path, ": ", TTF_GetError()));
    } else if (const auto whole = cutShort(bytes)) {
        // FreeType drops the tables past the end and draws with the rest, perhaps without some glyphs.
        log(LogLevel::Warn, kTag, joined("font ", path, " is cut short: ", bytes.size(), " of ", *whole,
                                         " bytes; text may lack glyphs"));
    }
    return opened;
}

TTF_Font* TtfFontRasterizer::font(const std::string& path, int pointSize) {
    const auto key = std::make_pair(path, pointSize);
    if (const auto found = fonts_.find(key); found != fonts_.end()) return found->second;

    TTF_Font* opened = nullptr;
    std::optional<std::string> full = path;
    if (!path.empty() && path.front() != '/') full = Files::assetPath(path);
    if (!full) {
        log(LogLevel::Error, kTag, joined("font path leaves the asset tree: ", path));
    } else if (pointSize <= 0) {
        log(LogLevel::Error, kTag, joined("font ", path, " asked for at size ", pointSize));
    } else {
        opened = open(path, *full, pointSize);
    }
    fonts_.emplace(key, opened);
    return opened;
}

std::optional<Image> TtfFontRasterizer::render(const std::string& fontPath, int pointSize,
                                               const std::string& text) {
    if (!ready_) return std::nullopt;
    TTF_Font* f = font(fontPath, pointSize);
    if (f == nullptr) return std::nullopt;
    // A broken font's ascent and descent can make its line height negative.
    if (text.empty()) return Image{0, std::max(0, TTF_FontHeight(f)), {}};

    if (!fitsTextLimit(f, text)) {
        log(LogLevel::Error, kTag, joined("text too large to draw with ", fontPath, " at size ", pointSize));
        return std::nullopt;
    }

    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* rendered = nullptr;
    if (text.find('\n') != std::string::npos) {
        TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);
        // A wrap length of 0 breaks lines only at '\n'.
        rendered = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, 0);
    } else {
        rendered = TTF_RenderUTF8_Blended(f, text.c_str(), white);
    }
    if (rendered == nullptr) {
        log(LogLevel::Error, kTag, joined("cannot render text with ", fontPath, ": ", TTF_GetError()));
        return std::nullopt;
    }
    // RGBA32 is R, G, B, A in memory order whatever the machine's byte order.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (rgba == nullptr) {
        log(LogLevel::Error, kTag, joined("cannot convert text pixels: ", SDL_GetError()));
        return std::nullopt;
    }
    Image image{rgba->w, rgba->h, {}};
    image.rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(image.rgba.data() + y * row,
                    static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch, row);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace engine
