#pragma once
// Text pieces of the recorded drawing logs (no Qt include): the recording
// canvas of this folder and the core's recording surface write their lines
// with these, so both logs spell numbers, colours, points and font sizes
// alike.

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "platform/plat_Canvas.h"

namespace plat {

// " v1 v2 ...": every value after a blank.
inline std::string intsText(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values) {
        out += ' ';
        out += std::to_string(v);
    }
    return out;
}

// "$BBGGRR" in upper-case hex.
inline std::string colourText(TColor c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%06X", static_cast<unsigned>(c & 0xFFFFFFu));
    return buf;
}

// " x,y" for each of the first n points.
inline std::string pointsText(const std::vector<TPoint>& points, std::size_t n = std::numeric_limits<std::size_t>::max())
{
    std::string out;
    for (std::size_t i = 0; i < n && i < points.size(); ++i) {
        out += ' ';
        out += std::to_string(points[i].X);
        out += ',';
        out += std::to_string(points[i].Y);
    }
    return out;
}

// The font's em in pixels: the character height of a negative Height, a
// positive (cell) Height less its internal leading, 8 points without one.
inline double emOf(const TFont& f)
{
    const int h = f.Height();
    if (h < 0)
        return -h;
    if (h > 0)
        return h / 1.25;
    return 8.0 * f.PixelsPerInch() / 72.0;
}

} // namespace plat
