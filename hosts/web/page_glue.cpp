// The page's module: the Page (web_page.hpp), driven by the page's JavaScript (page/host.js)
// through these few calls, whose numbers page_calls.hpp names.
#include "app/motifs.hpp"
#include "hosts/shared/game_words.hpp"
#include "hosts/shared/sound_format.hpp"
#include "hosts/shared/voices.hpp"
#include "hosts/web/web_page.hpp"
#include "look/faces.hpp"
#include "page_calls.hpp"

#include <emscripten.h>

#include <memory>
#include <string>

namespace trivelo {

namespace {

std::unique_ptr<Page> page;

} // namespace

} // namespace trivelo

using trivelo::page;

extern "C" {

EMSCRIPTEN_KEEPALIVE void tv_start()
{
    page = std::make_unique<trivelo::Page>();
}

EMSCRIPTEN_KEEPALIVE void tv_view(int pixelW, int pixelH)
{
    page->view(pixelW, pixelH);
}

// The letterbox for the page's renderer: its scale, the root space's origin in device
// pixels, and the whole pixels it covers.
EMSCRIPTEN_KEEPALIVE double tv_view_figure(int which)
{
    namespace figure = trivelo::calls::viewFigure;
    const trivelo::Letterbox& v = page->letterbox();
    switch (which) {
    case figure::scale: return v.scale();
    case figure::ox: return v.pixelX(0);
    case figure::oy: return v.pixelY(0);
    case figure::left: return v.left();
    case figure::top: return v.top();
    case figure::right: return v.right();
    case figure::bottom: return v.bottom();
    default: return 0;
    }
}

EMSCRIPTEN_KEEPALIVE int tv_frame(double contextFrame, double micros)
{
    return page->frame(contextFrame, micros);
}

// kind: a calls::pointer, the leave one when the pointer left the page.
EMSCRIPTEN_KEEPALIVE int tv_pointer(int kind, double x, double y, int inside, double contextFrame, double micros)
{
    return page->pointer(kind, x, y, inside, contextFrame, micros);
}

// which: a calls::key.
EMSCRIPTEN_KEEPALIVE int tv_key(int which, double contextFrame, double micros)
{
    return page->key(which, contextFrame, micros);
}

// stop: a calls::stop, none when the browser's focus left the game.
EMSCRIPTEN_KEEPALIVE void tv_focus(int stop, int row)
{
    page->focus(stop, row);
}

EMSCRIPTEN_KEEPALIVE void tv_still_pointer(int still)
{
    page->stillPointer(still != 0);
}

EMSCRIPTEN_KEEPALIVE const char* tv_words()
{
    return page->words();
}

// Motif `motif` in words (page/access.js names the rows by it).
EMSCRIPTEN_KEEPALIVE const char* tv_motif_words(int motif)
{
    static std::string words;
    words = trivelo::motifWords(motif);
    return words.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* tv_draw()
{
    return page->draw();
}

// Palette row `motif` (1..12): its area in root coordinates and the fragment it plays
// (0: none), for the page's mark on a row whose music has not come.
EMSCRIPTEN_KEEPALIVE double tv_row_figure(int motif, int which)
{
    namespace figure = trivelo::calls::rowFigure;
    if (motif < 1 || motif > trivelo::motifCount) return 0;
    const trivelo::clips::Clip* row = page->game().palette.rows[motif];
    if (which == figure::fragment) return trivelo::motifs[motif].fragment;
    if (!row || !row->hasRect()) return 0;
    switch (which) {
    case figure::x: return row->rootX();
    case figure::y: return row->rootY();
    case figure::width: return row->width();
    case figure::height: return row->height();
    default: return 0;
    }
}

// How many motifs there are and which slots take them, which page/access.js makes its
// rows and slots by.
EMSCRIPTEN_KEEPALIVE int tv_board_figure(int which)
{
    namespace figure = trivelo::calls::boardFigure;
    switch (which) {
    case figure::motifs: return trivelo::motifCount;
    case figure::firstSlot: return trivelo::firstSlot;
    case figure::lastSlot: return trivelo::lastSlot;
    default: return 0;
    }
}

// The font file of face `face` (0..faceCount-1), which page/fonts/ carries as woff2.
EMSCRIPTEN_KEEPALIVE const char* tv_face_file(int face)
{
    if (face < 0 || face >= trivelo::faceCount) return "";
    return trivelo::faceFile(static_cast<trivelo::clips::Face>(face)).data();
}

EMSCRIPTEN_KEEPALIVE int tv_face_count()
{
    return trivelo::faceCount;
}

// The sound's rules the page's player follows: voices at once, a stop's fade and a
// volume change's ramp in frames, the rate, and how many fragments there are.
EMSCRIPTEN_KEEPALIVE int tv_sound_figure(int which)
{
    namespace sound = trivelo::sound;
    namespace figure = trivelo::calls::soundFigure;
    switch (which) {
    case figure::maxVoices: return sound::maxVoices;
    case figure::stopFadeFrames: return sound::stopFadeFrames;
    case figure::volumeRampFrames: return sound::volumeRampFrames;
    case figure::sampleRate: return sound::sampleRate;
    case figure::fragments: return trivelo::fragmentCount;
    default: return 0;
    }
}

} // extern "C"
