#include "app/words.hpp"

#include <charconv>
#include <cmath>
#include <limits>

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

double number(std::string_view word)
{
    double d = 0;
    auto [end, err] = std::from_chars(word.data(), word.data() + word.size(), d);
    bool whole = !word.empty() && err == std::errc() && end == word.data() + word.size();
    return whole && std::isfinite(d) ? d : std::numeric_limits<double>::quiet_NaN();
}

std::pair<std::string_view, std::string_view> keyValue(std::string_view word)
{
    auto eq = word.find('=');
    if (eq == std::string_view::npos) return {word, {}};
    return {word.substr(0, eq), word.substr(eq + 1)};
}

} // namespace trivelo
