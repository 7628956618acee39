/*
 * Resolves a variable's name to its storage in the record, so that a caller can read or set it
 * through the pointer. Fixed names are compared first, then the numbered fragments, then motif
 * name plus slot; the numeric tails share one strict parser, so "fragm04" finds nothing.
 */
#include "app/record.hpp"

#include <charconv>

namespace trivelo {

namespace {

// The decimal number that is all of text, without sign or leading zero; -1 otherwise.
int plainNumber(std::string_view text)
{
    int n = -1;
    if (text.empty() || text[0] == '0') return -1;
    auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), n);
    return err == std::errc() && end == text.data() + text.size() ? n : -1;
}

} // namespace

Number* Record::find(std::string_view name)
{
    if (name == "songpositie") return &songpositie;
    if (name == "mousepointer") return &mousepointer;
    if (name == "aanwijsflag") return &aanwijsflag;
    if (name == "presstageeinde") return &presstageeinde;
    if (name == "gain") return &gain;
    if (name.starts_with("fragm")) {
        int n = plainNumber(name.substr(5));
        return n >= 1 && n <= fragmentCount ? &fragm[n] : nullptr;
    }
    for (int k = 2; k <= motifCount; ++k) {
        std::string_view motif = motifs[k].name;
        if (!name.starts_with(motif)) continue;
        // "rood1" parses to slot 1, which is outside the grid, so the loop runs on and ends in
        // nullptr.
        int slot = plainNumber(name.substr(motif.size()));
        if (isGridSlot(slot)) return &flag(k, slot);
    }
    return nullptr;
}

} // namespace trivelo
