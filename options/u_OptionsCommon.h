#pragma once
// Qt-free helpers of the options dialogs.

#include <string>

// Keeps a numeric edit's text within min..max while the user types: the
// text is cleaned to its integer form; a value out of range keeps as many
// leading digits as max has (one less when that is still above max) and is
// then clamped. "405" with max 40 becomes "40", "99" becomes "9". The caret
// stays where it was, within the new text.
void ClampNumberEdit(std::string& text, int& caret, int min, int max);
