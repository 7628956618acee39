#include "hosts/web/list_json.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace trivelo {

namespace {

// "%.9g" of a fraction v with 1e-4 <= |v| < 1e9, the list's places and sizes, without
// printf: in the page's module printf formats through software long doubles, and its
// code is compiled at its first call, both on the first frame's path. The nine digits
// come from one multiplication by an exact power of ten, whose product is the nearest
// double to the true one: as k + 0.5 is a double, only a product of exactly k + 0.5 can
// stand for a true value on either side of the tie. There, and where printf would write
// an exponent, this gives up (returns nullptr) and printf writes it.
char* nineDigits(double v, char* out)
{
    static constexpr double tens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
    // The nearest doubles to 10^-1..10^-4 all lie above them, so |v| at or over one of
    // them is truly over its power.
    static constexpr double small[] = {1e-1, 1e-2, 1e-3, 1e-4};
    const double a = std::abs(v);
    if (!(a < 1e9)) return nullptr;
    int e = 8; // 10^e <= a < 10^(e+1)
    while (e >= 0 && a < tens[e]) --e;
    if (e < 0) {
        while (e >= -4 && a < small[-e - 1]) --e;
        if (e < -4) return nullptr;
    }
    const double scaled = a * tens[8 - e]; // 1e8 <= scaled < 1e9
    const double fraction = scaled - std::floor(scaled);
    if (fraction == 0.5) return nullptr;
    auto digits = static_cast<long>(std::floor(scaled) + (fraction > 0.5 ? 1 : 0));
    if (digits >= 1000000000) {
        digits /= 10;
        if (++e >= 9) return nullptr;
    }
    char d[9];
    for (int i = 8; i >= 0; --i, digits /= 10) d[i] = static_cast<char>('0' + digits % 10);
    int last = 8; // the last digit written: trailing zeros after the point go
    while (last > e && last > 0 && d[last] == '0') --last;
    if (v < 0) *out++ = '-';
    if (e < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int i = -1; i > e; --i) *out++ = '0';
    }
    for (int i = 0; i <= last; ++i) {
        *out++ = d[i];
        if (i == e && i < last) *out++ = '.';
    }
    return out;
}

} // namespace

void ListJson::number(double v)
{
    if (!std::isfinite(v)) v = 0;
    char buf[32];
    // Most numbers of a list are whole (colours, sizes, grid places): written as integers
    // they read back the same as "%.9g" writes them, at a fraction of printf's cost, which
    // was a good part of the first frame's time. Negative zero keeps its sign through printf.
    if (std::abs(v) < 1e9 && v == std::trunc(v) && !(v == 0 && std::signbit(v))) {
        const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long>(v));
        out_.append(buf, r.ptr);
        return;
    }
    if (const char* end = nineDigits(v, buf)) {
        out_.append(buf, static_cast<std::size_t>(end - buf));
        return;
    }
    const int n = std::snprintf(buf, sizeof buf, "%.9g", v);
    out_.append(buf, static_cast<std::size_t>(n));
}

void ListJson::numbers(std::initializer_list<double> vs)
{
    out_ += '[';
    for (double v : vs) {
        number(v);
        out_ += ',';
    }
    out_.back() = ']';
}

void ListJson::colour(Colour c)
{
    numbers({static_cast<double>(c.r), static_cast<double>(c.g), static_cast<double>(c.b), static_cast<double>(c.a)});
}

void ListJson::text(std::string_view s)
{
    out_ += '"';
    for (char ch : s) {
        const auto u = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out_ += '\\';
            out_ += ch;
        } else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out_ += buf;
        } else {
            out_ += ch;
        }
    }
    out_ += '"';
}

namespace {

// The shape by name, which page/canvas.js draws by: no order of Shape to keep in step.
const char* nameOf(Shape shape)
{
    switch (shape) {
    case Shape::Rect: return "rect";
    case Shape::RoundedRect: return "roundedRect";
    case Shape::Circle: return "circle";
    case Shape::Arc: return "arc";
    case Shape::Polygon: return "polygon";
    case Shape::Glyphs: return "glyphs";
    }
    return "";
}

} // namespace

// One command: its shape's name, fill or stroke, colours, and the numbers its shape needs.
void ListJson::command(const DrawList& list, const DrawCommand& c)
{
    out_ += "{\"s\":\"";
    out_ += nameOf(c.shape);
    out_ += '"';
    out_ += ",\"f\":";
    out_ += c.fill ? '1' : '0';
    out_ += ",\"c\":";
    colour(c.top);
    if (c.bottom != c.top) {
        out_ += ",\"c2\":";
        colour(c.bottom);
    }
    if (!c.fill) {
        out_ += ",\"w\":";
        number(c.width);
    }
    out_ += ",\"e\":";
    text(c.element);
    switch (c.shape) {
    case Shape::Rect:
    case Shape::RoundedRect:
        out_ += ",\"r\":";
        numbers({c.rect.x, c.rect.y, c.rect.w, c.rect.h});
        out_ += ",\"rad\":";
        number(c.radius);
        break;
    case Shape::Circle:
    case Shape::Arc:
        out_ += ",\"p\":[";
        number(c.centre.x);
        out_ += ',';
        number(c.centre.y);
        out_ += "],\"rad\":";
        number(c.radius);
        if (c.shape == Shape::Arc) {
            out_ += ",\"a\":[";
            number(c.from);
            out_ += ',';
            number(c.to);
            out_ += ']';
        }
        break;
    case Shape::Polygon: {
        out_ += ",\"closed\":";
        out_ += c.closed ? '1' : '0';
        out_ += ",\"pts\":[";
        const RootPoint* pts = list.pointsOf(c);
        for (std::uint32_t i = 0; i < c.count; ++i) {
            number(pts[i].x);
            out_ += ',';
            number(pts[i].y);
            out_ += ',';
        }
        if (c.count > 0) out_.pop_back();
        out_ += ']';
        break;
    }
    case Shape::Glyphs:
        out_ += ",\"t\":";
        text(list.textOf(c));
        out_ += ",\"face\":";
        number(static_cast<int>(c.face));
        out_ += ",\"px\":";
        number(c.pixelSize);
        out_ += ",\"p\":[";
        number(c.centre.x);
        out_ += ',';
        number(c.centre.y);
        out_ += "],\"asc\":";
        number(c.ascent);
        break;
    }
    out_ += '}';
}

const std::string& ListJson::write(const DrawList& list, bool all)
{
    out_.clear();
    out_ += "{\"space\":";
    numbers({list.space.x, list.space.y, list.space.w, list.space.h});
    out_ += ",\"outside\":";
    colour(list.outside);
    out_ += ",\"layers\":[";
    for (std::size_t l = 0; l < layerCount; ++l) {
        if (l > 0) out_ += ',';
        if (!all && any_ && sent_[l] == list.layerKey[l]) {
            out_ += "null";
            continue;
        }
        out_ += '[';
        const std::size_t from = list.layerBegin(static_cast<Layer>(l)), to = list.layerEnd[l];
        for (std::size_t i = from; i < to; ++i) {
            if (i > from) out_ += ',';
            command(list, list.commands[i]);
        }
        out_ += ']';
        sent_[l] = list.layerKey[l];
    }
    any_ = true;
    out_ += "]}";
    return out_;
}

} // namespace trivelo
