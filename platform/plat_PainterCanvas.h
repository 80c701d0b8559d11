#pragma once
// plat::Canvas on a QPainter. Either the canvas opens its own painter on a
// paint device when it first draws (bitmaps, the backing images of windows,
// pictures, SVG files), or it draws with a painter someone else began (a
// paint event, the PDF document's pages, the printer).
//
// Raster targets (QImage) draw without antialiasing and apply the raster
// operation exactly; other targets draw every operation as a copy.

#include <functional>
#include <memory>

#include <QPainter>
#include <QPainterPath>

#include "platform/plat_Canvas.h"

class QColor;
class QImage;
class QPaintDevice;

namespace plat {

// Converts a $00BBGGRR value to a Qt colour and back.
QColor toQColor(TColor c);
TColor fromQColor(const QColor& c);

class PainterCanvas : public Canvas {
public:
    // Draws on the device with an own painter. raster: the device is a
    // QImage (then raster operations and GetPixel work).
    PainterCanvas(QPaintDevice* device, int pixelsPerInch, bool raster);
    // Draws with a painter that stays its owner's; its device's size is
    // taken from the painter.
    PainterCanvas(QPainter* painter, int pixelsPerInch, bool raster);
    ~PainterCanvas() override;

    // Ends an own painter (the image may then be read or replaced); the next
    // drawing call opens it again. The canvas's state is kept.
    void Suspend();
    // Points a suspended own-painter canvas at another device.
    void SetDevice(QPaintDevice* device);
    // Points an external-painter canvas at another painter (a new page).
    void SetPainter(QPainter* painter);
    // Called with every rectangle a drawing call touched (windows repaint
    // that part of their backing image).
    void SetDamageCallback(std::function<void(const TRect&)> cb) { m_damage = std::move(cb); }

    // The painter, opened if need be (for drawing code of the platform).
    QPainter* Painter();

    // plat::Canvas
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
    TSize DeviceSize() const override;
    bool IsRaster() const override { return m_raster; }

protected:
    void onMoveTo(int x, int y) override;

private:
    bool ensurePainter();
    // Sets the raster operation for pen and brush drawing; false when the
    // operation draws nothing (R2_NOP).
    bool applyRop(QColor& colour);
    QPen makePen();
    QBrush makeBrush();
    void resetComposition();
    void damage(const QRect& r);
    void drawTextAt(int x, int y, std::string_view text, const QRect* clip);
    void drawShape(const std::function<void(QPainter&)>& fn, const QRect& bounds, bool usesBrush);

    QPaintDevice* m_device = nullptr;
    QImage* m_image = nullptr;              // the device when it is an image
    std::unique_ptr<QPainter> m_own;
    QPainter* m_painter = nullptr;
    bool m_raster = false;
    bool m_clip = false;
    QRect m_clipRect;
    bool m_inPath = false;
    QPainterPath m_path;
    QPainterPath m_donePath;
    std::function<void(const TRect&)> m_damage;
};

} // namespace plat
