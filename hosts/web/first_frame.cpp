// trivelo-first-frame: the page's first frame as its module draws it, for the picture that
// index.html shows before any script has run (make-shell.py). Prints
// {"scale":S,"faces":[FILE...],"list":LIST}: the font file of each face number, and LIST, the module's own draw list (list_json.cpp) for a
// canvas S times the root space: the first frame of a page opened at rest, at a scale so
// fine that its glyph runs' whole-pixel places and sizes are their exact ones to 1/S of a
// root unit. The shapes do not depend on the canvas at all.
//
// Under node no text is measured (first_frame_host.js): a text placed by its corner, as
// the title is, stands where it stands on every canvas; one placed by its width would
// stand wrong, and the page tests' shell case would see it.
#include "hosts/web/web_page.hpp"
#include "look/faces.hpp"

#include <cstdio>
#include <string_view>

int main()
{
    constexpr int scale = 64;
    trivelo::Page page;
    const trivelo::clips::Rect space = page.game().space;
    page.view(static_cast<int>(space.w * scale), static_cast<int>(space.h * scale));
    // As the page's first look does: its audio clock not running yet, at time zero.
    page.frame(-1, 0);
    std::printf("{\"scale\":%d,\"faces\":[", scale);
    for (int face = 0; face < trivelo::faceCount; ++face) {
        const std::string_view file = trivelo::faceFile(static_cast<trivelo::clips::Face>(face));
        std::printf("%s\"%.*s\"", face ? "," : "", static_cast<int>(file.size()), file.data());
    }
    std::printf("],\"list\":%s}\n", page.draw());
    return 0;
}
