#pragma once
// The platform canvas: drawing with the rules of the Windows graphics device
// interface, which the pixel arithmetic of the controls and of the notation
// assumes. This header includes no Qt header, so the Qt-free core can draw
// through it; the QPainter implementation is plat::PainterCanvas
// (platform/plat_PainterCanvas.h).
//
// Rules every implementation keeps:
// - Rectangle and FillRect exclude the right and bottom edge; LineTo
//   excludes its end point; a pen of width 0 draws one pixel.
// - Colours are $00BBGGRR values (TColor).
// - The raster operation (Pen.Mode, SetROP2) uses the GDI numbers R2_...;
//   targets that are not raster images draw every mode as R2_COPYPEN.
// - Text is placed by the text alignment flags (TA_...) about its reference
//   point; TA_UPDATECP draws at the pen position and moves it on.
// - Background mode: OPAQUE fills the text's cell with the brush colour
//   first. A change of the brush sets the mode as the brush style says
//   (clear: TRANSPARENT, else OPAQUE), as selecting a brush does on Windows;
//   SetBkMode overrides that until the brush changes again.
// - Font height: a negative height selects by character height (the em) in
//   device units, a positive one by cell height; Size is in points and
//   relates to the height through the font's pixels per inch.
// - Escapement (tenths of a degree, counter-clockwise) rotates text about
//   its reference point.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class Bitmap;

using TColor = std::uint32_t;          // $00BBGGRR

constexpr TColor RGB(int r, int g, int b)
{
    return static_cast<TColor>((r & 255) | ((g & 255) << 8) | ((b & 255) << 16));
}
constexpr int GetRValue(TColor c) { return static_cast<int>(c & 255); }
constexpr int GetGValue(TColor c) { return static_cast<int>((c >> 8) & 255); }
constexpr int GetBValue(TColor c) { return static_cast<int>((c >> 16) & 255); }

inline constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                        clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                        clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                        clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF;

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    [[nodiscard]] int Width() const { return Right - Left; }
    [[nodiscard]] int Height() const { return Bottom - Top; }
    [[nodiscard]] bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

struct TSize {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

// Pen styles (the values of the GDI pen styles).
enum class TPenStyle : std::uint8_t { psSolid = 0, psDash = 1, psDot = 2, psDashDot = 3, psDashDotDot = 4, psClear = 5, psInsideFrame = 6 };
// Brush styles.
enum class TBrushStyle : std::uint8_t { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

// Font style set: bit 0 bold, 1 italic, 2 underline, 3 strike-out.
using TFontStyles = std::uint8_t;
inline constexpr TFontStyles fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8;

// Raster operations (GDI numbers).
inline constexpr int R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4, R2_MASKPENNOT = 5,
                     R2_NOT = 6, R2_XORPEN = 7, R2_NOTMASKPEN = 8, R2_MASKPEN = 9, R2_NOTXORPEN = 10, R2_NOP = 11,
                     R2_MERGENOTPEN = 12, R2_COPYPEN = 13, R2_MERGEPENNOT = 14, R2_MERGEPEN = 15, R2_WHITE = 16;
// The pen modes of the control set by their raster operations.
inline constexpr int pmBlack = R2_BLACK, pmWhite = R2_WHITE, pmNop = R2_NOP, pmNot = R2_NOT, pmCopy = R2_COPYPEN,
                     pmNotCopy = R2_NOTCOPYPEN, pmMergePenNot = R2_MERGEPENNOT, pmMaskPenNot = R2_MASKPENNOT,
                     pmMergeNotPen = R2_MERGENOTPEN, pmMaskNotPen = R2_MASKNOTPEN, pmMerge = R2_MERGEPEN,
                     pmNotMerge = R2_NOTMERGEPEN, pmMask = R2_MASKPEN, pmNotMask = R2_NOTMASKPEN, pmXor = R2_XORPEN,
                     pmNotXor = R2_NOTXORPEN;

// Background modes.
inline constexpr int TRANSPARENT = 1, OPAQUE = 2;

// Text alignment flags.
inline constexpr unsigned TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0,
                          TA_BOTTOM = 8, TA_BASELINE = 24;
inline constexpr unsigned TA_HORZMASK = 6, TA_VERTMASK = 24;

// Character sets.
inline constexpr int ANSI_CHARSET = 0, DEFAULT_CHARSET = 1;

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = TPenStyle::psSolid;
    int Mode = R2_COPYPEN;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
    // A pattern brush: the bitmap is tiled from the device origin and wins
    // over Style. Not owned.
    const Bitmap* Pattern = nullptr;
    friend bool operator==(const TBrush&, const TBrush&) = default;
};

// The canvas font. Size (points) and Height (device units) stay tied to
// each other through PixelsPerInch: Height = -round(Size * PPI / 72).
class TFont {
public:
    std::string Name = "Arial";
    TColor Color = clBlack;
    TFontStyles Style = 0;
    int Charset = DEFAULT_CHARSET;
    int Escapement = 0;          // tenths of a degree, counter-clockwise
    // Music faces: signs that have a form above and a form below the notes
    // (articulations) are drawn in the form below.
    bool GlyphsBelow = false;

    explicit TFont(int pixelsPerInch = 96) : m_ppi(pixelsPerInch > 0 ? pixelsPerInch : 96) { SetSize(8); }

    [[nodiscard]] int PixelsPerInch() const { return m_ppi; }
    // Keeps the size in points; the height follows.
    void SetPixelsPerInch(int ppi)
    {
        int points = Size();
        const double exact = m_exactEm * 72.0 / m_ppi;
        m_ppi = ppi > 0 ? ppi : 96;
        SetSize(points);
        if (exact > 0)
            SetExactPoints(exact);
    }
    void SetSize(int points)
    {
        m_height = -mulDivRound(points, m_ppi, 72);
        m_exactEm = 0;
    }
    // The unrounded size behind the whole-point size just set: the height
    // stays the rounded one (text metrics of the faces that have a size in
    // whole points), while the music faces scale their glyphs with the real
    // em, so they grow smoothly with the zoom and meet the staff lines drawn
    // from the same zoom. Any later SetSize or SetHeight drops it.
    void SetExactPoints(double points) { m_exactEm = points > 0 ? points * m_ppi / 72.0 : 0; }
    // The em of SetExactPoints in device units; 0 when none was set.
    [[nodiscard]] double ExactEm() const { return m_exactEm; }
    // Size in points derived from the height (rounded, never negative).
    [[nodiscard]] int Size() const
    {
        int s = mulDivRound(m_height, 72, m_ppi);
        return s < 0 ? -s : s;
    }
    void SetHeight(int deviceUnits)
    {
        m_height = deviceUnits;
        m_exactEm = 0;
    }
    [[nodiscard]] int Height() const { return m_height; }

    // a * b / c rounded half away from zero, as the platform's MulDiv.
    static int mulDivRound(int a, int b, int c)
    {
        long long p = static_cast<long long>(a) * b;
        long long q = (p >= 0 ? p + c / 2 : p - c / 2) / c;
        return static_cast<int>(q);
    }

private:
    int m_ppi = 96;
    int m_height = 0;
    double m_exactEm = 0;
};

struct TTextMetric {
    int Ascent = 0;
    int Descent = 0;
    [[nodiscard]] int Height() const { return Ascent + Descent; }
};

// Text extents of a font without a drawing target: the measuring drawing
// surface of the core takes them through this.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    [[nodiscard]] virtual TSize TextExtent(const TFont& font, std::string_view text) const = 0;
    [[nodiscard]] virtual TTextMetric Metrics(const TFont& font) const = 0;
};

class Canvas : public TextMeasurer {
public:
    Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas() override = default;

    // State. Changes take effect at the next drawing call.
    TPen Pen;
    TBrush Brush;
    TFont Font;

    // Pen position (moved by MoveTo, LineTo and TA_UPDATECP text).
    [[nodiscard]] TPoint PenPos() const { return m_penPos; }
    void MoveTo(int x, int y)
    {
        m_penPos = {x, y};
        onMoveTo(x, y);
    }
    virtual void LineTo(int x, int y) = 0;
    virtual void Polyline(const std::vector<TPoint>& pts) = 0;
    // Cubic Bezier curves: the start point, then three points per curve (two
    // control points and the end point, which starts the next curve). A
    // number of points other than 1 + 3n draws nothing, as on Windows. The
    // pen position is neither used nor moved; inside a path the curves are
    // added to the path as curves.
    virtual void PolyBezier(const std::vector<TPoint>& pts) = 0;

    virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    virtual void FillRect(const TRect& r) = 0;
    // A one-pixel frame in the brush colour (the edges of FillRect's area).
    virtual void FrameRect(const TRect& r) = 0;
    virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
    virtual void RoundRect(int x1, int y1, int x2, int y2, int ellipseWidth, int ellipseHeight) = 0;
    virtual void Polygon(const std::vector<TPoint>& pts) = 0;
    // The arc of the ellipse in the box (x1, y1)-(x2, y2), counter-clockwise
    // from its crossing with the ray from the centre towards (x3, y3) to that
    // towards (x4, y4).
    virtual void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
    virtual void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;

    // Paths: between BeginPath and EndPath, MoveTo, LineTo, Polyline,
    // PolyBezier, Rectangle, Ellipse, Polygon (closed), Arc and the texts
    // (their glyph outlines, music faces through their mapping) add to the
    // path instead of drawing.
    virtual void BeginPath() = 0;
    virtual void EndPath() = 0;
    virtual void StrokePath() = 0;
    virtual void FillPath() = 0;
    virtual void StrokeAndFillPath() = 0;

    virtual void SetPixel(int x, int y, TColor c) = 0;
    // The colour at the point, or 0xFFFFFFFF (CLR_INVALID) off the image or
    // on a target that is not a raster image.
    [[nodiscard]] virtual TColor GetPixel(int x, int y) const = 0;

    // Text in the current font, at the reference point the alignment says.
    virtual void TextOut(int x, int y, std::string_view text) = 0;
    // The text clipped to the rectangle (drawn as TextOut would, from x, y).
    virtual void TextRect(const TRect& clip, int x, int y, std::string_view text) = 0;
    [[nodiscard]] int TextWidth(std::string_view text) const { return TextExtent(Font, text).cx; }
    [[nodiscard]] int TextHeight(std::string_view text) const { return TextExtent(Font, text).cy; }
    [[nodiscard]] TTextMetric TextMetrics() const { return Metrics(Font); }
    using TextMeasurer::Metrics;
    using TextMeasurer::TextExtent;

    unsigned SetTextAlign(unsigned flags)
    {
        unsigned old = m_textAlign;
        m_textAlign = flags & (TA_UPDATECP | TA_HORZMASK | TA_VERTMASK);
        return old;
    }
    [[nodiscard]] unsigned GetTextAlign() const { return m_textAlign; }
    int SetBkMode(int mode)
    {
        int old = effectiveBkMode();
        if (mode == TRANSPARENT || mode == OPAQUE)
            m_bkMode = mode;
        return old;
    }
    [[nodiscard]] int GetBkMode() const { return effectiveBkMode(); }
    int SetROP2(int mode)
    {
        int old = Pen.Mode;
        if (mode >= R2_BLACK && mode <= R2_WHITE)
            Pen.Mode = mode;
        return old;
    }
    [[nodiscard]] int GetROP2() const { return Pen.Mode; }

    // Bitmaps: Draw at the size of the bitmap, StretchDraw scaled into the
    // rectangle (right and bottom excluded), CopyRect from another canvas.
    virtual void Draw(int x, int y, const Bitmap& bmp) = 0;
    virtual void StretchDraw(const TRect& dest, const Bitmap& bmp) = 0;
    virtual void CopyRect(const TRect& dest, const Canvas& source, const TRect& src) = 0;

    // Clipping to a rectangle; nullptr removes it.
    virtual void SetClipRect(const TRect* r) = 0;

    // The size of the drawing target in device units.
    [[nodiscard]] virtual TSize DeviceSize() const = 0;
    // Whether raster operations work on this target (images: yes; vector
    // targets draw them as R2_COPYPEN).
    [[nodiscard]] virtual bool IsRaster() const = 0;

protected:
    // The background mode in force now (brush changes applied).
    [[nodiscard]] int effectiveBkMode() const
    {
        if (!(m_bkBrush == Brush)) {
            m_bkBrush = Brush;
            m_bkMode = Brush.Style == TBrushStyle::bsClear ? TRANSPARENT : OPAQUE;
        }
        return m_bkMode;
    }
    void setPenPosInternal(TPoint p) { m_penPos = p; }
    // While a path is open, MoveTo reports its point here.
    virtual void onMoveTo(int /*x*/, int /*y*/) {}

private:
    TPoint m_penPos;
    unsigned m_textAlign = TA_LEFT | TA_TOP;
    mutable int m_bkMode = OPAQUE;
    mutable TBrush m_bkBrush;   // the brush the background mode last followed
};

} // namespace plat
