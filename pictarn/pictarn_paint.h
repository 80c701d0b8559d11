#pragma once
// Internal to the picture library: the registry of named pictures and the
// small drawing helpers every painter shares. Pictures are drawn without
// antialiasing so they stay crisp at their small sizes.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPainter>

namespace pictarn::detail {

struct TEntry {
    std::string Name;
    int Width = 0;
    int Height = 0;
    std::function<void(QPainter&)> Paint; // draws on a Width x Height image
};

using TRegistry = std::vector<TEntry>;

void registerControls(TRegistry& r);
void registerSymbols(TRegistry& r);
void registerCursors(TRegistry& r);

// $00BBGGRR to a QColor.
inline QColor bgr(std::uint32_t c) { return QColor(c & 255, (c >> 8) & 255, (c >> 16) & 255); }

inline constexpr std::uint32_t FaceColor = 0xD8DEE0, FrameColor = 0x949DA0, HotColor = 0xA8A5D5,
                               PressedColor = 0xC6C4E3, Maroon = 0x000080;

// A filled box with a one-pixel frame whose corner pixels are left out.
void roundedBox(QPainter& p, int x, int y, int w, int h, QColor fill, QColor frame);
// Text in a 3 x 5 pixel font (upper-case letters and digits), top-left at x, y.
void pixelText(QPainter& p, int x, int y, const std::string& text, QColor c);
[[nodiscard]] int pixelTextWidth(const std::string& text);

} // namespace pictarn::detail
