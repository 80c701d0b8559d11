#pragma once
// Windows-1252, the 8-bit code page of the program's files and of the
// character codes of its music faces: the code points of the bytes 0x80 to
// 0x9F, which differ from Latin-1, and the way back. Header only, no Qt.

namespace plat {

// Code points of the bytes 0x80..0x9F. The five bytes without a character
// keep their own value (a C1 control), so every byte survives a round trip.
inline constexpr char32_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The code point of a byte.
[[nodiscard]] constexpr char32_t Windows1252ToCodePoint(unsigned char b)
{
    return b >= 0x80 && b < 0xA0 ? Windows1252High[b - 0x80] : b;
}

// The byte of a code point; -1 when the code page has none.
[[nodiscard]] constexpr int CodePointToWindows1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    for (int k = 0; k < 32; ++k)
        if (Windows1252High[k] == c)
            return 0x80 + k;
    return -1;
}

} // namespace plat
