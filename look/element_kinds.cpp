/*
 * Looks and paths are first filed under each clip's address, then laid out in vectors by creation
 * order. The vectors point into the two maps, so no map entry may be erased afterwards. The clips
 * must stay where they are too, since their addresses are the keys.
 */
#include "look/element_kinds.hpp"

namespace trivelo {

namespace {

std::string pathFor(const clips::Clip& c)
{
    // The root's name enters no path, so its child gives "motieven" and a grandchild
    // "motieven.rood".
    if (!c.parent()) return {};
    std::string above = pathFor(*c.parent());
    return above.empty() ? c.name() : above + "." + c.name();
}

} // namespace

ElementKinds::ElementKinds(const Game& game)
{
    const auto& pal = game.palette;
    const auto& c = game.controls;
    for (int k = 1; k <= motifCount; ++k) looks_[pal.rows[k]] = {ElementKind::Row, k};
    for (int k = 2; k <= motifCount; ++k) looks_[pal.highlighted[k]] = {ElementKind::Highlight, k};
    for (int s = firstSlot; s <= lastSlot; ++s) looks_[c.labels[s]] = {ElementKind::Label, s};
    looks_[game.playback.aanwijs] = {ElementKind::Aanwijs, 0};
    looks_[c.balk] = {ElementKind::Balk, 0};
    looks_[c.knop] = {ElementKind::Knop, 0};
    looks_[c.displaylevel] = {ElementKind::LevelText, 0};
    looks_[c.eindeknop] = {ElementKind::QuitButton, 0};
    for (const clips::Clip& clip : game.stage.clips()) {
        // This runs after the named elements are filed, so one of them that carries text keeps its
        // own look instead of becoming Text.
        if (clip.textStyle() && clip.hasRect() && !looks_.contains(&clip)) looks_[&clip] = {ElementKind::Text, 0};
        paths_[&clip] = pathFor(clip);
    }
    // The same by place in the creation order, which every frame walks: no look-up then.
    for (const clips::Clip& clip : game.stage.clips()) {
        auto it = looks_.find(&clip);
        lookAt_.push_back(it == looks_.end() ? nullptr : &it->second);
        keyedAt_.push_back(it != looks_.end() || (clip.parent() && looks_.contains(clip.parent()) && clip.textStyle()));
        pathAt_.push_back(paths_[&clip]);
    }
}

std::string_view ElementKinds::pathOf(const clips::Clip& element) const
{
    auto it = paths_.find(&element);
    return it == paths_.end() ? std::string_view {} : std::string_view(it->second);
}

} // namespace trivelo
