#pragma once
// Small services of the notation rendering that the song model uses: the key
// codes of old streams and a text test of the lyric memo. Qt-free.

#include <cstdint>
#include <string_view>

// The current key code for a key code of old streams: 1 to 12 give 2 to 13
// (the old table had no C sharp), every other code gives 0.
[[nodiscard]] std::uint8_t UpgradeKeyCode(std::int32_t code);

// True when the text is not empty and contains the part (an empty part is
// never contained).
[[nodiscard]] bool TextContains(std::string_view text, std::string_view part);
