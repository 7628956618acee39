#include "hosts/desktop/element_changes.hpp"

#include "look/key_hash.hpp"

#include <algorithm>
#include <functional>
#include <string_view>

namespace trivelo {

namespace {

// Everything that decides a command's pixels; its text and points by what they hold, not
// by where they stand in the list's buffers, which moves with every command before them.
void addCommand(KeyHash& h, const DrawList& list, const DrawCommand& c)
{
    for (double v : {static_cast<double>(c.shape), c.fill ? 1.0 : 0.0, c.closed ? 1.0 : 0.0, static_cast<double>(c.face),
             c.width, c.rect.x, c.rect.y, c.rect.w, c.rect.h, c.centre.x, c.centre.y, c.radius, c.from, c.to, c.ascent,
             static_cast<double>(c.pixelSize), static_cast<double>(c.count)})
        h.add(v);
    for (Colour k : {c.top, c.bottom}) h.add(static_cast<double>(packedRgba(k)));
    if (c.shape == Shape::Glyphs) h.add(list.textOf(c));
    if (c.shape == Shape::Polygon)
        for (std::uint32_t k = 0; k < c.count; ++k) {
            h.add(list.pointsOf(c)[k].x);
            h.add(list.pointsOf(c)[k].y);
        }
}

} // namespace

void ElementChanges::collect(const DrawList& list, std::span<const RootBox> boxes)
{
    now_.clear();
    const std::size_t to = std::min(boxes.size(), list.commands.size());
    std::string_view element;
    KeyHash look;
    for (std::size_t i = 0; i < to; ++i) {
        const DrawCommand& c = list.commands[i];
        if (now_.empty() || c.element != element) {
            if (!now_.empty()) now_.back().look = look.value();
            element = c.element;
            look = KeyHash();
            Run run;
            run.element = std::hash<std::string_view>()(element);
            run.order = static_cast<std::uint32_t>(now_.size());
            now_.push_back(run);
        }
        addCommand(look, list, c);
        const RootBox& b = boxes[i];
        if (!b.empty()) now_.back().box.take(b.x0, b.y0, b.x1, b.y1);
    }
    if (!now_.empty()) now_.back().look = look.value();
    // By element, then in order: the runs of one element follow each other, numbered.
    std::sort(now_.begin(), now_.end(),
        [](const Run& a, const Run& b) { return a.element != b.element ? a.element < b.element : a.order < b.order; });
    for (std::size_t i = 1; i < now_.size(); ++i)
        if (now_[i].element == now_[i - 1].element) now_[i].ordinal = now_[i - 1].ordinal + 1;
}

bool ElementChanges::stayedInOrder()
{
    std::sort(stayed_.begin(), stayed_.end(), [](const Stayed& a, const Stayed& b) { return a.now < b.now; });
    for (std::size_t i = 1; i < stayed_.size(); ++i)
        if (stayed_[i].last < stayed_[i - 1].last) return false;
    return true;
}

std::span<const RootBox> ElementChanges::takeIn(const DrawList& list, std::span<const RootBox> boxes, bool& everything)
{
    collect(list, boxes);
    // As large as they can come, so that they grow only with the runs.
    changed_.clear();
    changed_.reserve(now_.size() + last_.size());
    stayed_.clear();
    stayed_.reserve(now_.size());
    auto take = [this](const RootBox& b) {
        if (!b.empty()) changed_.push_back(b);
    };
    // Both sorted alike: a walk side by side pairs each run with itself.
    std::size_t i = 0, j = 0;
    while (i < now_.size() || j < last_.size()) {
        if (j == last_.size() || (i < now_.size() && now_[i].before(last_[j]))) {
            take(now_[i++].box);
        } else if (i == now_.size() || last_[j].before(now_[i])) {
            take(last_[j++].box);
        } else {
            if (now_[i].look == last_[j].look) {
                stayed_.push_back({now_[i].order, last_[j].order});
            } else {
                take(now_[i].box);
                take(last_[j].box);
            }
            ++i;
            ++j;
        }
    }
    everything = !known_ || !stayedInOrder();
    known_ = true;
    now_.swap(last_);
    return changed_;
}

} // namespace trivelo
