#pragma once
// TZor_Canvas: the one abstract drawing surface of all notation drawing, so
// the same drawing code serves the screen, bitmaps, metafiles, PDF pages and
// the printer. Coordinates and sizes pass through unchanged in the target's
// device units; only font sizes are scaled here (SetFont).
//
// The base implements every operation on the platform canvas that
// GetCanvas() returns; an adapter overrides GetCanvas and GetKind only and
// does not own its target:
//   TPrinter_Canvas 0, TScreen_Canvas 1, TBitmap_Canvas 2, TPDF_Canvas 3,
//   TMeta_Canvas 4.
// TBitmap_Canvas and TPDF_Canvas ask their target for its canvas at every
// call, so they follow a new bitmap image or a new PDF page.
//
// For tests and layout there are two more surfaces that draw nowhere:
// TRecord_Canvas logs every operation as one text line, TMeasure_Canvas
// collects the bounding box of everything drawn.
//
// The header includes no Qt header. Sources: zor_SVG.cpp (base and helpers),
// zor_SVG_record.cpp (recording and measuring surfaces; both Qt-free, in the
// core library), zor_SVG_targets.cpp (the five adapters, interface library).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_tool.h"
#include "platform/plat_Canvas.h"

namespace plat {
class Bitmap;
class PdfDocument;
} // namespace plat

class TSVG_BaseObject;

class TZor_Canvas {
public:
    TZor_Canvas() = default;
    TZor_Canvas(const TZor_Canvas&) = delete;
    TZor_Canvas& operator=(const TZor_Canvas&) = delete;
    virtual ~TZor_Canvas() = default;

    // 0..3
    [[nodiscard]] virtual plat::Canvas* GetCanvas() = 0;
    [[nodiscard]] virtual int GetKind() { return 0; }
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    // 4..10
    virtual void TextOut(int x, int y, const std::string& text);
    [[nodiscard]] virtual int TextWidth(const std::string& text);
    [[nodiscard]] virtual int TextHeight(const std::string& text);
    virtual int SetBkMode(int mode);
    virtual int SetROP2(int mode);
    virtual std::uint16_t SetTextAlign(std::uint16_t flags);
    // Text in the face at a character height (device units) and an angle in
    // degrees counter-clockwise, on the baseline at (x, y); the canvas font
    // stays as it was, the baseline alignment stays set. Empty text: nothing.
    virtual void TextOutRotated(int x, int y, const std::string& face, const std::string& text, int height, int angle);
    // 11..18
    virtual void ApplyFontSetting(const TFontSetting& s);
    virtual void SetFont(const std::string& name, int size, plat::TColor colour, plat::TFontStyles style);
    virtual void SetFontDefaultCharset(const std::string& name, int size, plat::TColor colour, plat::TFontStyles style);
    virtual void SetFontColor(plat::TColor colour);
    virtual void SetFontName(const std::string& name);
    virtual void SetFontSize(int size);
    // Refines the size just set to its unrounded point size: the music
    // faces scale their glyphs with it (plat::TFont::SetExactPoints). It is
    // no operation of its own in a recorded list; a replay draws with the
    // whole-point size.
    virtual void SetFontExactPoints(double points);
    virtual void SetFontStyle(plat::TFontStyles style);
    [[nodiscard]] virtual plat::TFontStyles GetFontStyle();
    // The side of the notes a music sign with two forms (articulations) is
    // drawn for: the form below when set. Stays until set again.
    virtual void SetGlyphSide(bool below);
    // 19..28
    virtual void SetPen(int width, plat::TPenStyle style, plat::TColor colour);
    virtual void SetPenWidth(int width);
    virtual void SetPenColor(plat::TColor colour);
    virtual void MoveTo(int x, int y);
    virtual void LineTo(int x, int y);
    virtual void DrawLine(int x1, int y1, int x2, int y2, plat::TColor colour);
    virtual void DrawLineWidth(int x1, int y1, int x2, int y2, plat::TColor colour, int width);
    virtual void SetBrush(plat::TBrushStyle style, plat::TColor colour);
    virtual void SetBrushColor(plat::TColor colour);
    virtual void SetBrushStyle(plat::TBrushStyle style);
    // 29..36
    virtual void Rectangle(int x1, int y1, int x2, int y2);
    virtual void Polygon(const std::vector<plat::TPoint>& points);
    // The first count points as one path of cubic Bezier curves (the start
    // point, then two control points and an end point per curve), outlined
    // with the pen and filled with the brush (closed for filling). A count
    // beyond the points is taken as the number of points; points after the
    // last whole curve are joined by straight lines.
    virtual void FillPathPolygon(const std::vector<plat::TPoint>& points, int count);
    virtual void Circle(int x, int y, int radius);
    virtual void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    virtual void Ellipse(int x1, int y1, int x2, int y2);
    virtual void FillRect(const plat::TRect& r);
    virtual void StretchDraw(const plat::TRect& r, const plat::Bitmap& graphic);
    // 37..39
    [[nodiscard]] virtual int GetFontPixelsPerInch();
    [[nodiscard]] virtual int GetFontSize();
    [[nodiscard]] virtual plat::TColor GetFontColor();

    // The marker list of a drawing target of kind 5 (nullptr for every
    // other target).
    [[nodiscard]] virtual TZorList<TSVG_BaseObject>* SvgMarkers() { return nullptr; }
};

// The four sides from (x, y) over (x + width, y), (x + width, y + height),
// (x, y + height) back to (x, y) with a solid pen of the width and colour.
void DrawRectFrame(TZor_Canvas& c, int x, int y, int penWidth, int width, int height, plat::TColor colour);

// Key signatures in the current music font: accidental i (at most 7) at
// x + trunc(scale * 26 * i), y + trunc(scale * dy[i]). Treble and bass:
// "G" (sharp) when the flag is set, else "H" (natural); flats: "F" when the
// flag is set, else "H", and then trunc(16 * scale) lower.
void DrawKeySignatureTreble2(TZor_Canvas& c, int x, int y, int count, double scale, bool accidental);
void DrawKeySignatureBass2(TZor_Canvas& c, int x, int y, int count, double scale, bool accidental);
void DrawKeySignatureFlats2(TZor_Canvas& c, int x, int y, int count, double scale, bool accidental);

// ------------------------------------------------ the five adapters

class TPrinter_Canvas : public TZor_Canvas {
public:
    explicit TPrinter_Canvas(plat::Canvas& printerCanvas) : m_canvas(&printerCanvas) {}
    plat::Canvas* GetCanvas() override { return m_canvas; }
    int GetKind() override { return 0; }

private:
    plat::Canvas* m_canvas;
};

class TScreen_Canvas : public TZor_Canvas {
public:
    explicit TScreen_Canvas(plat::Canvas& screenCanvas) : m_canvas(&screenCanvas) {}
    plat::Canvas* GetCanvas() override { return m_canvas; }
    int GetKind() override { return 1; }

private:
    plat::Canvas* m_canvas;
};

class TBitmap_Canvas : public TZor_Canvas {
public:
    explicit TBitmap_Canvas(plat::Bitmap& bitmap) : m_bitmap(&bitmap) {}
    plat::Canvas* GetCanvas() override;   // the bitmap's canvas, asked anew
    int GetKind() override { return 2; }

private:
    plat::Bitmap* m_bitmap;
};

class TPDF_Canvas : public TZor_Canvas {
public:
    explicit TPDF_Canvas(plat::PdfDocument& document) : m_document(&document) {}
    plat::Canvas* GetCanvas() override;   // the current page's canvas, asked anew
    int GetKind() override { return 3; }

private:
    plat::PdfDocument* m_document;
};

class TMeta_Canvas : public TZor_Canvas {
public:
    explicit TMeta_Canvas(plat::Canvas& metafileCanvas) : m_canvas(&metafileCanvas) {}
    plat::Canvas* GetCanvas() override { return m_canvas; }
    int GetKind() override { return 4; }

private:
    plat::Canvas* m_canvas;
};

// ------------------------------------------------ recording and measuring

// Shared state of the surfaces that draw nowhere: pen, brush, font, pen
// position, text alignment, background and raster modes, kept as a platform
// canvas would keep them.
class TStateCanvas : public TZor_Canvas {
public:
    // kind: what GetKind answers; pixelsPerInch: the font's; measurer: text
    // extents (nullptr: every character is half the font height wide and the
    // cell 1.25 heights tall, ascent one height).
    TStateCanvas(int kind, int pixelsPerInch, const plat::TextMeasurer* measurer);
    plat::Canvas* GetCanvas() override { return nullptr; }
    int GetKind() override { return m_kind; }

    int TextWidth(const std::string& text) override;
    int TextHeight(const std::string& text) override;
    int SetBkMode(int mode) override;
    int SetROP2(int mode) override;
    std::uint16_t SetTextAlign(std::uint16_t flags) override;
    void ApplyFontSetting(const TFontSetting& s) override;
    void SetFont(const std::string& name, int size, plat::TColor colour, plat::TFontStyles style) override;
    void SetFontDefaultCharset(const std::string& name, int size, plat::TColor colour, plat::TFontStyles style) override;
    void SetFontColor(plat::TColor colour) override;
    void SetFontName(const std::string& name) override;
    void SetFontSize(int size) override;
    void SetFontExactPoints(double points) override { m_font.SetExactPoints(points); }
    void SetFontStyle(plat::TFontStyles style) override;
    plat::TFontStyles GetFontStyle() override { return m_font.Style; }
    void SetGlyphSide(bool below) override { m_font.GlyphsBelow = below; }
    void SetPen(int width, plat::TPenStyle style, plat::TColor colour) override;
    void SetPenWidth(int width) override;
    void SetPenColor(plat::TColor colour) override;
    void MoveTo(int x, int y) override;
    void SetBrush(plat::TBrushStyle style, plat::TColor colour) override;
    void SetBrushColor(plat::TColor colour) override;
    void SetBrushStyle(plat::TBrushStyle style) override;
    // Drawing operations only change the state (pen position, alignment,
    // pen); the derived surfaces add what they keep.
    void TextOut(int x, int y, const std::string& text) override;
    void TextOutRotated(int x, int y, const std::string& face, const std::string& text, int height, int angle) override;
    void LineTo(int x, int y) override;
    void DrawLine(int x1, int y1, int x2, int y2, plat::TColor colour) override;
    void DrawLineWidth(int x1, int y1, int x2, int y2, plat::TColor colour, int width) override;
    void Rectangle(int, int, int, int) override {}
    void Polygon(const std::vector<plat::TPoint>&) override {}
    void FillPathPolygon(const std::vector<plat::TPoint>&, int) override {}
    void Circle(int, int, int) override {}
    void Arc(int, int, int, int, int, int, int, int) override {}
    void Ellipse(int, int, int, int) override {}
    void FillRect(const plat::TRect&) override {}
    void StretchDraw(const plat::TRect&, const plat::Bitmap&) override {}
    int GetFontPixelsPerInch() override { return m_font.PixelsPerInch(); }
    int GetFontSize() override { return m_font.Size(); }
    plat::TColor GetFontColor() override { return m_font.Color; }

    [[nodiscard]] const plat::TFont& Font() const { return m_font; }
    [[nodiscard]] const plat::TPen& Pen() const { return m_pen; }
    [[nodiscard]] const plat::TBrush& Brush() const { return m_brush; }
    [[nodiscard]] plat::TPoint PenPos() const { return m_penPos; }
    [[nodiscard]] std::uint16_t TextAlign() const { return m_align; }

protected:
    // The cell of a text drawn at (x, y) with the current font and alignment
    // (rotated by the escapement: the box around the turned cell); moves the
    // pen position as drawing the text would.
    plat::TRect textBox(int x, int y, const std::string& text);
    // The cell of a rotated text (the font as TextOutRotated selects it).
    plat::TRect rotatedTextBox(int x, int y, const std::string& face, const std::string& text, int height, int angle);
    [[nodiscard]] plat::TSize extent(const std::string& text) const;
    [[nodiscard]] plat::TTextMetric metrics() const;

    plat::TFont m_font;
    plat::TPen m_pen;
    plat::TBrush m_brush;
    plat::TPoint m_penPos;
    std::uint16_t m_align = 0;
    int m_bkMode = plat::OPAQUE;

private:
    int m_kind;
    const plat::TextMeasurer* m_measurer;
};

// Logs one line per operation: the operation's name, then its arguments
// separated by blanks; texts in double quotes, colours as $BBGGRR hex, point
// lists as x,y pairs. State-reading operations (TextWidth, TextHeight and the
// getters) are not logged. Kind 5 keeps a marker list (AddSvgMarker).
class TRecord_Canvas : public TStateCanvas {
public:
    explicit TRecord_Canvas(int kind = 1, int pixelsPerInch = 96, const plat::TextMeasurer* measurer = nullptr);
    ~TRecord_Canvas() override;

    [[nodiscard]] const std::vector<std::string>& Lines() const { return m_lines; }
    [[nodiscard]] std::string Text() const;   // the lines, each ended by "\n"
    void Clear() { m_lines.clear(); }

    void Reserved1() override { log("Reserved1"); }
    void Reserved2() override { log("Reserved2"); }
    void TextOut(int x, int y, const std::string& text) override;
    int SetBkMode(int mode) override;
    int SetROP2(int mode) override;
    std::uint16_t SetTextAlign(std::uint16_t flags) override;
    void TextOutRotated(int x, int y, const std::string& face, const std::string& text, int height, int angle) override;
    void ApplyFontSetting(const TFontSetting& s) override;
    void SetFont(const std::string& name, int size, plat::TColor colour, plat::TFontStyles style) override;
    void SetFontDefaultCharset(const std::string& name, int size, plat::TColor colour, plat::TFontStyles style) override;
    void SetFontColor(plat::TColor colour) override;
    void SetFontName(const std::string& name) override;
    void SetFontSize(int size) override;
    void SetFontStyle(plat::TFontStyles style) override;
    void SetGlyphSide(bool below) override;
    void SetPen(int width, plat::TPenStyle style, plat::TColor colour) override;
    void SetPenWidth(int width) override;
    void SetPenColor(plat::TColor colour) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void DrawLine(int x1, int y1, int x2, int y2, plat::TColor colour) override;
    void DrawLineWidth(int x1, int y1, int x2, int y2, plat::TColor colour, int width) override;
    void SetBrush(plat::TBrushStyle style, plat::TColor colour) override;
    void SetBrushColor(plat::TColor colour) override;
    void SetBrushStyle(plat::TBrushStyle style) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void Polygon(const std::vector<plat::TPoint>& points) override;
    void FillPathPolygon(const std::vector<plat::TPoint>& points, int count) override;
    void Circle(int x, int y, int radius) override;
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void FillRect(const plat::TRect& r) override;
    void StretchDraw(const plat::TRect& r, const plat::Bitmap& graphic) override;
    TZorList<TSVG_BaseObject>* SvgMarkers() override;

    // Replays the log on another surface (the same drawing through every
    // adapter); lines it does not know are skipped. StretchDraw lines are
    // skipped (the picture is not in the log).
    static void Replay(const std::vector<std::string>& lines, TZor_Canvas& target);

private:
    void log(std::string line) { m_lines.push_back(std::move(line)); }

    std::vector<std::string> m_lines;
    std::unique_ptr<TZorList<TSVG_BaseObject>> m_markers;
};

// Collects the bounding box of everything drawn (device units, right and
// bottom excluded), one per drawing operation, and their union.
class TMeasure_Canvas : public TStateCanvas {
public:
    struct Box {
        std::string Operation;
        plat::TRect Rect;
    };
    explicit TMeasure_Canvas(const plat::TextMeasurer& measurer, int kind = 1, int pixelsPerInch = 96);

    [[nodiscard]] const std::vector<Box>& Boxes() const { return m_boxes; }
    // The union of all boxes; empty (all 0) when nothing was drawn.
    [[nodiscard]] plat::TRect Bounds() const;
    void Clear() { m_boxes.clear(); }

    void TextOut(int x, int y, const std::string& text) override;
    void TextOutRotated(int x, int y, const std::string& face, const std::string& text, int height, int angle) override;
    void LineTo(int x, int y) override;
    void DrawLine(int x1, int y1, int x2, int y2, plat::TColor colour) override;
    void DrawLineWidth(int x1, int y1, int x2, int y2, plat::TColor colour, int width) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void Polygon(const std::vector<plat::TPoint>& points) override;
    void FillPathPolygon(const std::vector<plat::TPoint>& points, int count) override;
    void Circle(int x, int y, int radius) override;
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void FillRect(const plat::TRect& r) override;
    void StretchDraw(const plat::TRect& r, const plat::Bitmap& graphic) override;

private:
    void add(const char* op, plat::TRect r);
    void addLine(const char* op, plat::TPoint a, plat::TPoint b);
    void addPoints(const char* op, const std::vector<plat::TPoint>& points, std::size_t count);

    std::vector<Box> m_boxes;
};
