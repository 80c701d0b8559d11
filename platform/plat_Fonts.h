#pragma once
// Fonts of the platform canvas: the Windows faces the program names are
// drawn with metric-compatible free faces, the music faces with Bravura
// through the tables of plat_MusicFont. Text is measured without a device:
// sizes are pixel sizes of the canvas font's height.

#include <string>
#include <string_view>

#include <QFont>

#include "platform/plat_Canvas.h"

class QPainter;
class QPainterPath;
class QColor;

namespace plat {

// The face that stands in for a face name, and whether the stand-in needs
// bold for it ("Arial Black"). Unknown names are kept as they are.
[[nodiscard]] std::string SubstituteFace(std::string_view face, bool* forceBold = nullptr);

// The Qt font for a canvas font (substituted face, pixel size from the
// height, style bits). antialias false: raster targets draw hard edges.
[[nodiscard]] QFont QtFont(const TFont& font, bool antialias = false);

// Width and cell height of a text in a font; music faces measure their
// emulated glyphs.
[[nodiscard]] TSize FontTextExtent(const TFont& font, std::string_view text);
[[nodiscard]] TTextMetric FontMetrics(const TFont& font);

// Draws the text with its baseline's left end at (0, 0) of the painter's
// current coordinates in the colour; nothing else of the painter changes.
void DrawFontText(QPainter& p, const TFont& font, std::string_view text, const QColor& colour, bool antialias);

// The outlines of the text as DrawFontText draws it (baseline's left end at
// 0, 0): music faces through their glyph mapping, other faces as Qt lays
// the text out. Signs the mapping draws as figures of their own and
// unmapped codes add nothing.
[[nodiscard]] QPainterPath FontTextPath(const TFont& font, std::string_view text);

// Text extents for the core's measuring drawing surface.
class QtTextMeasurer : public TextMeasurer {
public:
    TSize TextExtent(const TFont& font, std::string_view text) const override { return FontTextExtent(font, text); }
    TTextMetric Metrics(const TFont& font) const override { return FontMetrics(font); }
};

} // namespace plat
