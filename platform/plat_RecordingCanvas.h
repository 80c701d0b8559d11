#pragma once
// A canvas for tests that draws nothing and logs every drawing call as one
// text line ("Rectangle 1 2 3 4", "TextOut 5 6 \"G\"", ...), with the pen,
// brush and raster operation in force where they matter. Text extents: every
// character half the font's em wide, the cell 1.25 em tall (ascent 1 em).
// Qt-free, so tests of the core can use it.

#include <string>
#include <string_view>
#include <vector>

#include "platform/plat_Canvas.h"

namespace plat {

class RecordingCanvas : public Canvas {
public:
    explicit RecordingCanvas(int pixelsPerInch = 96);

    [[nodiscard]] const std::vector<std::string>& Lines() const { return m_lines; }
    void Clear() { m_lines.clear(); }

    void LineTo(int x, int y) override;
    void Polyline(const std::vector<TPoint>& pts) override;
    void PolyBezier(const std::vector<TPoint>& pts) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    using Canvas::Rectangle;
    void FillRect(const TRect& r) override;
    void FrameRect(const TRect& r) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void RoundRect(int x1, int y1, int x2, int y2, int ellipseWidth, int ellipseHeight) override;
    void Polygon(const std::vector<TPoint>& pts) override;
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void BeginPath() override;
    void EndPath() override;
    void StrokePath() override;
    void FillPath() override;
    void StrokeAndFillPath() override;
    void SetPixel(int x, int y, TColor c) override;
    TColor GetPixel(int x, int y) const override;
    void TextOut(int x, int y, std::string_view text) override;
    void TextRect(const TRect& clip, int x, int y, std::string_view text) override;
    TSize TextExtent(const TFont& font, std::string_view text) const override;
    TTextMetric Metrics(const TFont& font) const override;
    void Draw(int x, int y, const Bitmap& bmp) override;
    void StretchDraw(const TRect& dest, const Bitmap& bmp) override;
    void CopyRect(const TRect& dest, const Canvas& source, const TRect& src) override;
    void SetClipRect(const TRect* r) override;
    TSize DeviceSize() const override { return {1 << 16, 1 << 16}; }
    bool IsRaster() const override { return true; }

private:
    void log(std::string_view line) { m_lines.emplace_back(line); }
    // " pen <width> <style> $colour mode <rop>" for calls that use the pen.
    [[nodiscard]] std::string penText() const;
    [[nodiscard]] std::string brushText() const;

    std::vector<std::string> m_lines;
    bool m_inPath = false;
};

} // namespace plat
