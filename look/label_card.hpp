// A filled label's card, in root units from the label's top: the swatch of the motif's
// colour, with the label's characters stacked below it. The look draws the swatch and
// the text layout stacks the characters from these figures.
#pragma once

namespace trivelo::labelCard {

inline constexpr double swatchTop = 3;
inline constexpr double swatchHeight = 18;
// The characters start this far below the swatch.
inline constexpr double stackGap = 3;
inline constexpr double stackTop = swatchTop + swatchHeight + stackGap;

} // namespace trivelo::labelCard
