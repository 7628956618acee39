#include "app/words.hpp"

#include <charconv>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace trivelo {

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        auto at = text.find(separator);
        pieces.push_back(text.substr(0, at));
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + 1);
    }
    return pieces;
}

std::vector<std::string_view> wordsOf(std::string_view line)
{
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

int wholeNumber(std::string_view word)
{
    int n = 0;
    auto [end, err] = std::from_chars(word.data(), word.data() + word.size(), n);
    return !word.empty() && err == std::errc() && end == word.data() + word.size() && n >= 0 ? n : -1;
}

namespace {

// A decimal in the plain form: an optional minus, digits with an optional point (at least
// one digit in all), an optional exponent. No plus, no space, no hexadecimal, no inf.
bool plainDecimal(std::string_view w)
{
    std::size_t i = 0, digits = 0;
    auto isDigit = [&](std::size_t k) { return k < w.size() && std::isdigit(static_cast<unsigned char>(w[k])); };
    if (i < w.size() && w[i] == '-') ++i;
    for (; isDigit(i); ++i) ++digits;
    if (i < w.size() && w[i] == '.')
        for (++i; isDigit(i); ++i) ++digits;
    if (digits == 0) return false;
    if (i < w.size() && (w[i] == 'e' || w[i] == 'E')) {
        ++i;
        if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
        if (!isDigit(i)) return false;
        while (isDigit(i)) ++i;
    }
    return i == w.size();
}

// A decimal of at most 15 digits and no exponent, as digits over a power of ten: both
// exact doubles, so their quotient is the correctly rounded value, the one strtod gives.
// The layout's numbers are all such; strtod (in the page's module through software long
// doubles, compiled at its first call) is left the rest. False where it does not apply.
bool shortDecimal(std::string_view w, double& value)
{
    static constexpr double tens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = !w.empty() && w[0] == '-';
    long long digits = 0;
    int count = 0, after = -1; // digits read; digits after the point, -1 before it
    for (std::size_t i = negative ? 1 : 0; i < w.size(); ++i) {
        if (w[i] == '.' && after < 0) {
            after = 0;
            continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(w[i])) || ++count > 15) return false;
        digits = digits * 10 + (w[i] - '0');
        if (after >= 0) ++after;
    }
    const double v = static_cast<double>(digits) / tens[after < 0 ? 0 : after];
    value = negative ? -v : v;
    return true;
}

} // namespace

// The grammar is checked here and the value left to strtod, which rounds correctly: the
// same numbers on every standard library, including those without from_chars for double.
double number(std::string_view word)
{
    if (!plainDecimal(word)) return std::numeric_limits<double>::quiet_NaN();
    if (double v; shortDecimal(word, v)) return v;
    const std::string text(word);
    errno = 0;
    const double d = std::strtod(text.c_str(), nullptr);
    // Out of range either way (an overflow, or an underflow to zero) is no number.
    return errno != ERANGE && std::isfinite(d) ? d : std::numeric_limits<double>::quiet_NaN();
}

std::pair<std::string_view, std::string_view> keyValue(std::string_view word)
{
    auto eq = word.find('=');
    if (eq == std::string_view::npos) return {word, {}};
    return {word.substr(0, eq), word.substr(eq + 1)};
}

} // namespace trivelo
