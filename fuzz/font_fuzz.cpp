// Fonts: the bytes are a font file that the text rasteriser opens and renders the kinds of text the
// game shows (short labels, centred two-line labels, accented letters and a star followed by broken
// UTF-8, an empty text) at a small and a large size. Every picture it returns must hold exactly
// width · height · 4 bytes, all readable.
#include <SDL_ttf.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/render/ttf/ttf_font_rasterizer.h"
#include "fuzz/fuzz_common.h"

namespace {
const char* const kTexts[] = {
    "",
    "Play",
    "Strawberry\nice cream",
    "Cr\xc3\xa8me \xe2\x98\x85 \xff\xfe\xc3",
};
const int kSizes[] = {18, 72};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    // Held for the whole run, so each input's rasteriser only counts up and down instead of starting
    // FreeType afresh.
    FUZZ_CHECK(TTF_Init() == 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An absolute path: the rasteriser opens it as it is, outside the asset tree.
    const std::string path = fuzz::writeScratch("font.ttf", data, size);
    engine::TtfFontRasterizer fonts;
    for (const int pointSize : kSizes) {
        for (const char* text : kTexts) {
            const auto image = fonts.render(path, pointSize, text);
            if (!image) continue;
            FUZZ_CHECK(image->width >= 0 && image->height >= 0);
            FUZZ_CHECK(image->rgba.size() ==
                       static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 4);
            fuzz::checkReadable(image->rgba.data(), image->rgba.size());
        }
    }
    return 0;
}
