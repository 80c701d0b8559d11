#pragma once
// Pixel probes of the canvas tests: where the ink lies on a bitmap and how
// many pixels have a colour.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/plat_Bitmap.h"

// The bounding box of every pixel in the area that differs from the
// background; without ink {1 << 20, 1 << 20, -(1 << 20), -(1 << 20)}.
inline plat::TRect inkBox(const plat::Bitmap& b, plat::TColor background,
                          plat::TRect area = {0, 0, 1 << 20, 1 << 20})
{
    plat::TRect r{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (int y = std::max(0, area.Top); y < std::min(b.Height(), area.Bottom); ++y)
        for (int x = std::max(0, area.Left); x < std::min(b.Width(), area.Right); ++x)
            if (b.GetPixel(x, y) != background) {
                r.Left = std::min(r.Left, x);
                r.Top = std::min(r.Top, y);
                r.Right = std::max(r.Right, x + 1);
                r.Bottom = std::max(r.Bottom, y + 1);
            }
    return r;
}

inline int countColour(const plat::Bitmap& b, plat::TColor c)
{
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            n += b.GetPixel(x, y) == c;
    return n;
}

// The bounding box of every pixel in which two bitmaps of one size differ;
// without a difference the empty box inkBox gives.
inline plat::TRect changedBox(const plat::Bitmap& a, const plat::Bitmap& b)
{
    plat::TRect r{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (int y = 0; y < std::min(a.Height(), b.Height()); ++y)
        for (int x = 0; x < std::min(a.Width(), b.Width()); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) {
                r.Left = std::min(r.Left, x);
                r.Top = std::min(r.Top, y);
                r.Right = std::max(r.Right, x + 1);
                r.Bottom = std::max(r.Bottom, y + 1);
            }
    return r;
}

// The pixels in which two bitmaps differ inside any of the boxes, each
// counted once.
inline int differingPixels(const plat::Bitmap& a, const plat::Bitmap& b, const std::vector<plat::TRect>& boxes)
{
    const int w = std::min(a.Width(), b.Width()), h = std::min(a.Height(), b.Height());
    std::vector<bool> in(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), false);
    for (const plat::TRect& r : boxes)
        for (int y = std::max(0, r.Top); y < std::min(h, r.Bottom); ++y)
            for (int x = std::max(0, r.Left); x < std::min(w, r.Right); ++x)
                in[static_cast<std::size_t>(y) * w + x] = true;
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            n += in[static_cast<std::size_t>(y) * w + x] && a.GetPixel(x, y) != b.GetPixel(x, y) ? 1 : 0;
    return n;
}
