// Small helpers for the line-based text data that travels with the program.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

namespace trivelo {

// The pieces of text between separators; a trailing separator gives no empty last piece.
std::vector<std::string_view> split(std::string_view text, char separator);
// The blank-separated words of a line, with a '#' comment and the line end dropped.
std::vector<std::string_view> wordsOf(std::string_view line);
// A decimal whole number that is all of the word, or -1.
int wholeNumber(std::string_view word);
// A finite decimal number that is all of the word, or NaN.
double number(std::string_view word);
// "key=value" as its two parts; no '=' gives an empty value.
std::pair<std::string_view, std::string_view> keyValue(std::string_view word);

} // namespace trivelo
