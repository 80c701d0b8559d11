#pragma once
// Small services of the notation rendering that the song model uses: the
// key codes of old streams. Qt-free. The staff steps of keys and the text
// test of the lyric memo live with the music fonts (render/u_NoteFont).

#include <cstdint>

// The current key code for a key code of old streams: 1 to 12 give 2 to 13
// (the old table had no C sharp), every other code gives 0.
[[nodiscard]] std::uint8_t UpgradeKeyCode(std::int32_t code);
