#pragma once
// Qt-free helpers of the options dialogs.

#include <string>

// Keeps a numeric edit's text within min..max while the user types: the
// text is cleaned to its integer form; a value out of range keeps as many
// leading digits as max has (one less when that is still above max) and is
// then clamped. "405" with max 40 becomes "40", "99" becomes "9". The caret
// stays where it was, within the new text.
void ClampNumberEdit(std::string& text, int& caret, int min, int max);

// The paper formats of the page setup and guide-line pages by paper index:
// 0 user size, 1 "A3", 2 "A4", 3 "A5", 4 "Letter", 5 "Legal".
inline constexpr int PaperFormatCount = 6;
// The list entry of a paper index ("..." for the user size); empty outside.
[[nodiscard]] std::string PaperFormatName(int index);
// The width and height of a paper index 1..5 as millimetre texts with one
// decimal, portrait; false (texts unchanged) for any other index.
bool PaperFormatMm(int index, std::string& width, std::string& height);
