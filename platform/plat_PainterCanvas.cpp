/*
 * Carries out GDI-style drawing calls on a QPainter. The painter is either lent by the caller or
 * opened on the device at the first drawing call and held until Suspend. Pen and brush shapes go
 * through drawShape, which sets up the raster operation, runs the drawing lambda, puts the
 * composition mode back and reports the touched area. Plain fills, text and bitmaps leave the
 * raster operation out and report their area themselves. Between BeginPath and EndPath, lines,
 * curves and text outlines collect in m_path, which EndPath hands over to one later stroke or
 * fill.
 */
#include "platform/plat_PainterCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QImage>
#include <QPaintDevice>
#include <QPolygon>

#include "platform/plat_Bitmap.h"
#include "platform/plat_Fonts.h"

namespace plat {

QColor toQColor(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

TColor fromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

namespace {

TColor fromQRgb(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }

// Takes corners in any order and turns exclusive right and bottom edges into QRect's inclusive
// ones: (10, 10, 13, 12) covers columns 10 to 12 and rows 10 and 11. Equal x or equal y values
// give an empty rectangle, which the callers test for with isEmpty.
QRect boxOf(int x1, int y1, int x2, int y2)
{
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));   // right and bottom excluded
}

Qt::PenStyle qtPenStyle(TPenStyle s)
{
    switch (s) {
    case TPenStyle::psDash: return Qt::DashLine;
    case TPenStyle::psDot: return Qt::DotLine;
    case TPenStyle::psDashDot: return Qt::DashDotLine;
    case TPenStyle::psDashDotDot: return Qt::DashDotDotLine;
    case TPenStyle::psClear: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

// The parametric angle (degrees, counter-clockwise as seen on the page) at
// which the ray from the ellipse's centre towards (px, py) crosses it.
double rayAngle(const QRectF& box, int px, int py)
{
    double a = box.width() / 2, b = box.height() / 2;
    // Page y grows downwards, so dy is negated to make angles run counter-clockwise. On a circle
    // centred at (5, 5) the point (5, 0) gives dx = 0 and dy = 5, hence 90 degrees.
    double dx = px - box.center().x(), dy = -(py - box.center().y());
    // A flat box would divide by zero below, and a point on the centre has no direction; both
    // count as angle 0.
    if (a <= 0 || b <= 0 || (dx == 0 && dy == 0))
        return 0;
    // Dividing by the half axes turns the ellipse into a unit circle, which gives the parametric
    // angle; on an ellipse that is not round it differs from the plain geometric angle.
    return std::atan2(dy / b, dx / a) * 180.0 / std::numbers::pi;
}

// The part of the ellipse in the box that runs counter-clockwise from the
// ray towards (x3, y3) to the ray towards (x4, y4); equal rays give the whole
// ellipse. Angles in sixteenths of a degree, as QPainter takes them.
struct EllipseSweep {
    QRectF ellipse;
    int start = 0, span = 0;
};

EllipseSweep sweepOf(const QRect& box, int x3, int y3, int x4, int y4)
{
    EllipseSweep w;
    // One less in width and height, because an outline drawn along this rectangle covers one pixel
    // more than its size; the arc then stays inside the box.
    w.ellipse = QRectF(box.left(), box.top(), box.width() - 1, box.height() - 1);
    double a1 = rayAngle(w.ellipse, x3, y3), a2 = rayAngle(w.ellipse, x4, y4);
    double span = a2 - a1;
    // Brings the span into the range above 0 up to 360. From 90 to 0 degrees the difference is -90
    // and becomes 270, so start is 1440 and span 4320; equal angles give 0, which becomes a full
    // turn.
    while (span <= 0)
        span += 360;
    w.start = static_cast<int>(std::lround(a1 * 16));
    w.span = static_cast<int>(std::lround(span * 16));
    return w;
}

// The pixels of a one-pixel line from a to b without b, in runs along the
// major axis, filled in the pen's colour.
void fillLinePixels(QPainter& p, TPoint a, TPoint b)
{
    QBrush ink(p.pen().color());
    int dx = std::abs(b.X - a.X), dy = std::abs(b.Y - a.Y);
    int sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1;
    if (dy == 0) {
        // The start point is kept and the end point left out in both directions: from x = 5 to x =
        // 2 the run begins at 3 and covers 3, 4 and 5.
        int x0 = sx > 0 ? a.X : b.X + 1;
        p.fillRect(QRect(x0, a.Y, dx, 1), ink);
        return;
    }
    if (dx == 0) {
        int y0 = sy > 0 ? a.Y : b.Y + 1;
        p.fillRect(QRect(a.X, y0, 1, dy), ink);
        return;
    }
    int steps = std::max(dx, dy);
    for (int i = 0; i < steps; ++i) {
        // the point i steps along, rounded half away from the start
        long long num = static_cast<long long>(i) * (dx > dy ? dy : dx);
        // Integer rounding of num / steps. From (0, 0) to (4, 2) the minor offsets for i = 0 to 3
        // are 0, 1, 1 and 2, so the pixels are (0,0), (1,1), (2,1) and (3,2). The 64-bit product
        // keeps long lines from overflowing.
        int minor = static_cast<int>((2 * num + steps) / (2 * steps));
        int px = dx > dy ? a.X + sx * i : a.X + sx * minor;
        int py = dx > dy ? a.Y + sy * minor : a.Y + sy * i;
        p.fillRect(QRect(px, py, 1, 1), ink);
    }
}

} // namespace

// Pixel access and raster operations need an image: on any other device m_raster is switched off
// even if the caller asked for it, and m_image stays unset. No painter is opened here.
PainterCanvas::PainterCanvas(QPaintDevice* device, int pixelsPerInch, bool raster)
    : m_device(device), m_raster(raster)
{
    if (raster && device && device->devType() == QInternal::Image)
        m_image = static_cast<QImage*>(device);
    else
        m_raster = false;
    Font.SetPixelsPerInch(pixelsPerInch);
    Font.SetSize(8);
}

// Works on a painter owned by the caller, which has to outlive its use here; the destructor ends
// only a painter that the canvas opened itself.
PainterCanvas::PainterCanvas(QPainter* painter, int pixelsPerInch, bool raster)
    : m_painter(painter), m_raster(raster)
{
    if (raster && painter && painter->device() && painter->device()->devType() == QInternal::Image)
        m_image = static_cast<QImage*>(painter->device());
    else
        m_raster = false;
    Font.SetPixelsPerInch(pixelsPerInch);
    Font.SetSize(8);
    if (m_painter) {
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, false);
    }
}

PainterCanvas::~PainterCanvas() { Suspend(); }

// Gives the device back, so that another painter can open on it. The canvas stays usable: the next
// drawing call opens a new painter and applies the stored clip again. A lent painter is left
// alone.
void PainterCanvas::Suspend()
{
    if (m_own) {
        m_own->end();
        m_own.reset();
        // m_painter pointed at the painter just destroyed; null makes ensurePainter open a new
        // one.
        m_painter = nullptr;
    }
}

void PainterCanvas::SetDevice(QPaintDevice* device)
{
    // Ends the painter on the old device first, as a painter stays bound to the device it was
    // begun on.
    Suspend();
    m_device = device;
    if (device && device->devType() == QInternal::Image && m_image)
        m_image = static_cast<QImage*>(device);
}

void PainterCanvas::SetPainter(QPainter* painter)
{
    // While the canvas has its own painter open, the call has no effect; Suspend has to come
    // first.
    if (m_own)
        return;
    m_painter = painter;
    if (m_painter) {
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, false);
        // A clip set earlier through SetClipRect carries over to the new painter.
        if (m_clip)
            m_painter->setClipRect(m_clipRect);
    }
}

// Call before touching m_painter; false means that nothing can be drawn now. A lent painter is
// used as it is and only has to be active, while an own one is opened on demand with the hints and
// clip the canvas keeps.
bool PainterCanvas::ensurePainter()
{
    if (m_painter)
        return m_painter->isActive();
    if (!m_device || (m_image && m_image->isNull()))
        return false;
    m_own = std::make_unique<QPainter>();
    // begin fails, for example, when another painter is active on the same image. The painter is
    // dropped so that a later call can try again.
    if (!m_own->begin(m_device)) {
        m_own.reset();
        return false;
    }
    m_painter = m_own.get();
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setRenderHint(QPainter::TextAntialiasing, false);
    if (m_clip)
        m_painter->setClipRect(m_clipRect);
    return true;
}

QPainter* PainterCanvas::Painter() { return ensurePainter() ? m_painter : nullptr; }

// Sets the composition mode for Pen.Mode and returns false when nothing is to be drawn. Black and
// white need no special mode: they replace the colour c, which the caller must then use. Away from
// an image the mode is ignored and drawing simply covers. After a true result the caller has to
// call resetComposition, or later fills and text would inherit the mode.
bool PainterCanvas::applyRop(QColor& c)
{
    QPainter::CompositionMode m = QPainter::CompositionMode_SourceOver;
    if (m_raster) {
        switch (Pen.Mode) {
        case R2_NOP: return false;
        case R2_BLACK: c = Qt::black; break;
        case R2_WHITE: c = Qt::white; break;
        case R2_NOTCOPYPEN: m = QPainter::RasterOp_NotSource; break;
        case R2_NOT: m = QPainter::RasterOp_NotDestination; break;
        case R2_XORPEN: m = QPainter::RasterOp_SourceXorDestination; break;
        case R2_NOTXORPEN: m = QPainter::RasterOp_NotSourceXorDestination; break;
        case R2_MASKPEN: m = QPainter::RasterOp_SourceAndDestination; break;
        case R2_MERGEPEN: m = QPainter::RasterOp_SourceOrDestination; break;
        // The leading NOT inverts the whole result, so by De Morgan both operands are inverted and
        // "and" becomes "or". With pen bits 1100 and target bits 1010, "and" gives 1000, inverted
        // 0111, the same as 0011 or 0101.
        case R2_NOTMASKPEN: m = QPainter::RasterOp_NotSourceOrNotDestination; break;
        case R2_NOTMERGEPEN: m = QPainter::RasterOp_NotSourceAndNotDestination; break;
        case R2_MASKNOTPEN: m = QPainter::RasterOp_NotSourceAndDestination; break;
        case R2_MASKPENNOT: m = QPainter::RasterOp_SourceAndNotDestination; break;
        case R2_MERGENOTPEN: m = QPainter::RasterOp_NotSourceOrDestination; break;
        case R2_MERGEPENNOT: m = QPainter::RasterOp_SourceOrNotDestination; break;
        default: break;
        }
    }
    m_painter->setCompositionMode(m);
    return true;
}

void PainterCanvas::resetComposition() { m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver); }

QPen PainterCanvas::makePen()
{
    QColor c = toQColor(Pen.Color);
    if (Pen.Style == TPenStyle::psClear)
        return QPen(Qt::NoPen);
    if (Pen.Width <= 1) {
        // Width 0 is Qt's cosmetic pen: one device pixel wide under any transform.
        QPen p(c, 0, qtPenStyle(Pen.Style), Qt::FlatCap, Qt::MiterJoin);
        return p;
    }
    return QPen(c, Pen.Width, qtPenStyle(Pen.Style), Qt::RoundCap, Qt::RoundJoin);
}

QBrush PainterCanvas::makeBrush()
{
    // A pattern bitmap that is not empty takes precedence over style and colour.
    if (Brush.Pattern && !Brush.Pattern->Empty())
        return QBrush(Brush.Pattern->Image());
    QColor c = toQColor(Brush.Color);
    switch (Brush.Style) {
    case TBrushStyle::bsClear: return QBrush(Qt::NoBrush);
    case TBrushStyle::bsHorizontal: return QBrush(c, Qt::HorPattern);
    case TBrushStyle::bsVertical: return QBrush(c, Qt::VerPattern);
    case TBrushStyle::bsFDiagonal: return QBrush(c, Qt::FDiagPattern);
    case TBrushStyle::bsBDiagonal: return QBrush(c, Qt::BDiagPattern);
    case TBrushStyle::bsCross: return QBrush(c, Qt::CrossPattern);
    case TBrushStyle::bsDiagCross: return QBrush(c, Qt::DiagCrossPattern);
    default: return QBrush(c);
    }
}

void PainterCanvas::damage(const QRect& r)
{
    // QRect's right and bottom are the last pixels inside, TRect's lie one past them: a
    // 3-pixel-wide area from 10 has right() 12 and is reported up to 13.
    if (m_damage && !r.isEmpty())
        m_damage(TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
}

// Draws a shape with the pen and (when usesBrush) the brush under the raster
// operation: the pen's colour goes through the raster operation, so does a
// solid brush's.
void PainterCanvas::drawShape(const std::function<void(QPainter&)>& fn, const QRect& bounds, bool usesBrush)
{
    if (!ensurePainter())
        return;
    QPen pen = makePen();
    QBrush brush = usesBrush ? makeBrush() : QBrush(Qt::NoBrush);
    QColor pc = pen.color();
    // Leaves before the painter's pen or brush is touched when the operation draws nothing; no
    // damage is reported either.
    if (!applyRop(pc))
        return;
    if (Pen.Mode == R2_BLACK || Pen.Mode == R2_WHITE) {
        pen.setColor(pc);
        if (brush.style() != Qt::NoBrush)
            brush = QBrush(pc);
    }
    m_painter->setPen(pen);
    m_painter->setBrush(brush);
    // The lambdas take their colours from p.pen() and p.brush(), so both must be set before this
    // call.
    fn(*m_painter);
    resetComposition();
    // A wide pen reaches beyond the geometric bounds, so the reported area grows by the full pen
    // width, and by at least one pixel.
    int grow = std::max(1, Pen.Width);
    damage(bounds.adjusted(-grow, -grow, grow, grow));
}

void PainterCanvas::onMoveTo(int x, int y)
{
    // Starts a new figure, so the next line does not connect to the previous one.
    if (m_inPath)
        m_path.moveTo(x, y);
}

void PainterCanvas::LineTo(int x, int y)
{
    // The old position is the start of the line and has to be read before it is overwritten. The
    // position moves on even when nothing is drawn, as for a line of zero length.
    TPoint from = PenPos();
    setPenPosInternal({x, y});
    if (m_inPath) {
        m_path.lineTo(x, y);
        return;
    }
    if (from.X == x && from.Y == y)
        return;
    // Leaving out the last pixel lets a following line draw it as its first, so a joint is painted
    // once. Under an XOR pen a pixel painted twice would vanish again.
    if (Pen.Width <= 1 && Pen.Style == TPenStyle::psSolid && m_raster) {
        // One pixel on an image: every point of the line but the last, walked
        // from the start point, so the pixels do not depend on the direction.
        drawShape([&](QPainter& p) { fillLinePixels(p, from, {x, y}); },
                  QRect(QPoint(std::min(from.X, x), std::min(from.Y, y)), QPoint(std::max(from.X, x), std::max(from.Y, y))),
                  false);
        return;
    }
    if (Pen.Width <= 1) {
        drawShape([&](QPainter& p) { p.drawLine(QPoint(from.X, from.Y), QPoint(x, y)); },
                  QRect(QPoint(std::min(from.X, x), std::min(from.Y, y)), QPoint(std::max(from.X, x), std::max(from.Y, y))),
                  false);
        return;
    }
    // Half a pixel is added so that a wide line is centred on the pixel centres rather than on
    // their corners.
    drawShape([&](QPainter& p) { p.drawLine(QPointF(from.X + 0.5, from.Y + 0.5), QPointF(x + 0.5, y + 0.5)); },
              QRect(QPoint(std::min(from.X, x), std::min(from.Y, y)), QPoint(std::max(from.X, x), std::max(from.Y, y))),
              false);
}

void PainterCanvas::Polyline(const std::vector<TPoint>& pts)
{
    if (pts.empty())
        return;
    if (m_inPath) {
        m_path.moveTo(pts[0].X, pts[0].Y);
        for (std::size_t i = 1; i < pts.size(); ++i)
            m_path.lineTo(pts[i].X, pts[i].Y);
        return;
    }
    // As the platform's Polyline: the pen position is neither used nor moved.
    TPoint keep = PenPos();
    // LineTo draws from the pen position, so it is borrowed for the run of segments and put back
    // afterwards. A single point draws nothing.
    setPenPosInternal(pts[0]);
    for (std::size_t i = 1; i < pts.size(); ++i)
        LineTo(pts[i].X, pts[i].Y);
    setPenPosInternal(keep);
}

void PainterCanvas::PolyBezier(const std::vector<TPoint>& pts)
{
    // Needs one start point and three more per curve, so 4, 7, 10 and so on; any other count draws
    // nothing.
    if (pts.size() < 4 || (pts.size() - 1) % 3 != 0)
        return;
    const auto addCurves = [&pts](QPainterPath& path) {
        path.moveTo(pts[0].X, pts[0].Y);
        // Each curve starts where the last one ended: with 7 points the first uses points 1 to 3
        // and the second points 4 to 6.
        for (std::size_t i = 1; i + 2 < pts.size(); i += 3)
            path.cubicTo(pts[i].X, pts[i].Y, pts[i + 1].X, pts[i + 1].Y, pts[i + 2].X, pts[i + 2].Y);
    };
    if (m_inPath) {
        addCurves(m_path);
        return;
    }
    QPainterPath curves;
    addCurves(curves);
    drawShape([&](QPainter& p) { p.strokePath(curves, p.pen()); }, curves.boundingRect().toAlignedRect(), false);
}

void PainterCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    QRect box = boxOf(x1, y1, x2, y2);
    if (box.isEmpty())
        return;
    if (m_inPath) {
        // Its outline joins the open path: through the pixels the pen would
        // draw, the right and bottom edge left out.
        m_path.addRect(QRectF(box.left(), box.top(), box.width() - 1, box.height() - 1));
        return;
    }
    bool pen = Pen.Style != TPenStyle::psClear;
    if (!pen) {
        // Without a pen the filled area is one pixel smaller to the right
        // and to the bottom.
        QRect inner(box.topLeft(), QSize(box.width() - 1, box.height() - 1));
        if (!inner.isEmpty())
            drawShape([&](QPainter& p) { p.fillRect(inner, p.brush()); }, inner, true);
        return;
    }
    if (Pen.Width <= 1 && Pen.Style == TPenStyle::psSolid) {
        // Exact pixels: the interior with the brush, then the frame with the
        // pen, every pixel once (raster operations apply once).
        QRect inner = box.adjusted(1, 1, -1, -1);
        drawShape(
            [&](QPainter& p) {
                if (!inner.isEmpty() && p.brush().style() != Qt::NoBrush)
                    p.fillRect(inner, p.brush());
                QBrush pb(p.pen().color());
                p.fillRect(QRect(box.left(), box.top(), box.width(), 1), pb);
                // These height and width tests keep a flat box from painting its only row or
                // column twice. A 4 x 3 box gets 4 + 4 pixels at top and bottom, 1 at each side
                // and 2 inside, together its 12.
                if (box.height() > 1)
                    p.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), pb);
                if (box.height() > 2) {
                    p.fillRect(QRect(box.left(), box.top() + 1, 1, box.height() - 2), pb);
                    if (box.width() > 1)
                        p.fillRect(QRect(box.right(), box.top() + 1, 1, box.height() - 2), pb);
                }
            },
            box, true);
        return;
    }
    drawShape(
        [&](QPainter& p) {
            QBrush b = p.brush();
            if (b.style() != Qt::NoBrush)
                p.fillRect(box, b);
            // The area is filled already; with the brush still set, drawRect would fill it a
            // second time.
            p.setBrush(Qt::NoBrush);
            if (Pen.Width > 1)
                p.drawRect(QRectF(box.left() + 0.5, box.top() + 0.5, box.width() - 1, box.height() - 1));
            else
                p.drawRect(QRect(box.left(), box.top(), box.width() - 1, box.height() - 1));
        },
        box, true);
}

void PainterCanvas::FillRect(const TRect& r)
{
    QRect box = boxOf(r.Left, r.Top, r.Right, r.Bottom);
    if (box.isEmpty() || Brush.Style == TBrushStyle::bsClear || !ensurePainter())
        return;
    // The brush is copied: filling ignores the raster operation.
    m_painter->fillRect(box, makeBrush());
    damage(box);
}

// The one-pixel frame is drawn with the brush; the pen has no part in it. The corners are painted
// twice, which makes no difference when the colour just covers.
void PainterCanvas::FrameRect(const TRect& r)
{
    QRect box = boxOf(r.Left, r.Top, r.Right, r.Bottom);
    if (box.isEmpty() || !ensurePainter())
        return;
    QBrush b = makeBrush();
    m_painter->fillRect(QRect(box.left(), box.top(), box.width(), 1), b);
    m_painter->fillRect(QRect(box.left(), box.bottom(), box.width(), 1), b);
    m_painter->fillRect(QRect(box.left(), box.top(), 1, box.height()), b);
    m_painter->fillRect(QRect(box.right(), box.top(), 1, box.height()), b);
    damage(box);
}

void PainterCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    QRect box = boxOf(x1, y1, x2, y2);
    if (box.isEmpty())
        return;
    if (m_inPath) {
        // Its outline joins the open path, as the rectangle's does.
        m_path.addEllipse(QRectF(box.left(), box.top(), box.width() - 1, box.height() - 1));
        return;
    }
    // Qt's one-pixel outline covers one pixel more than the rectangle's size, so the size is cut
    // by one to stay inside the box.
    drawShape([&](QPainter& p) { p.drawEllipse(QRect(box.left(), box.top(), box.width() - 1, box.height() - 1)); },
              box, true);
}

void PainterCanvas::RoundRect(int x1, int y1, int x2, int y2, int ew, int eh)
{
    QRect box = boxOf(x1, y1, x2, y2);
    if (box.isEmpty())
        return;
    drawShape(
        [&](QPainter& p) {
            // ew and eh are the full width and height of the corner ellipse, while Qt wants radii:
            // 10 becomes 5.
            p.drawRoundedRect(QRect(box.left(), box.top(), box.width() - 1, box.height() - 1), ew / 2.0, eh / 2.0,
                              Qt::AbsoluteSize);
        },
        box, true);
}

void PainterCanvas::Polygon(const std::vector<TPoint>& pts)
{
    if (pts.size() < 2)
        return;
    QPolygon poly;
    for (const TPoint& pt : pts)
        poly << QPoint(pt.X, pt.Y);
    if (m_inPath) {
        // A closed figure of the open path.
        m_path.addPolygon(QPolygonF(poly));
        m_path.closeSubpath();
        return;
    }
    // With the odd-even rule, a region that the outline winds around twice stays unfilled.
    drawShape([&](QPainter& p) { p.drawPolygon(poly, Qt::OddEvenFill); }, poly.boundingRect(), true);
}

void PainterCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    QRect box = boxOf(x1, y1, x2, y2);
    if (box.isEmpty())
        return;
    const EllipseSweep w = sweepOf(box, x3, y3, x4, y4);
    if (m_inPath) {
        // The arc joins the open path as a figure of its own.
        m_path.arcMoveTo(w.ellipse, w.start / 16.0);
        m_path.arcTo(w.ellipse, w.start / 16.0, w.span / 16.0);
        return;
    }
    drawShape(
        [&](QPainter& p) {
            QPen pen = p.pen();
            pen.setCapStyle(Qt::SquareCap);   // both end points of the arc are drawn
            // The changed pen needs no restoring, since drawShape sets a new pen before each
            // shape.
            p.setPen(pen);
            p.drawArc(w.ellipse, w.start, w.span);
        },
        box, false);
}

void PainterCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    QRect box = boxOf(x1, y1, x2, y2);
    if (box.isEmpty())
        return;
    const EllipseSweep w = sweepOf(box, x3, y3, x4, y4);
    drawShape([&](QPainter& p) { p.drawPie(w.ellipse, w.start, w.span); }, box, true);
}

void PainterCanvas::BeginPath()
{
    m_inPath = true;
    m_path = QPainterPath();
    // Starts at the pen position, so a LineTo without a preceding move begins there.
    m_path.moveTo(PenPos().X, PenPos().Y);
}

// Closes the collection and keeps the result in m_donePath for stroking or filling. Until this
// call the drawing methods go on adding to m_path. Without an open path it does nothing, and an
// earlier finished path stays available.
void PainterCanvas::EndPath()
{
    if (!m_inPath)
        return;
    m_inPath = false;
    m_donePath = m_path;
    m_path = QPainterPath();
}

void PainterCanvas::StrokePath()
{
    // Takes the finished path away, so it can be used once; to get both outline and filling, call
    // StrokeAndFillPath instead of two calls.
    QPainterPath path = std::exchange(m_donePath, QPainterPath());
    drawShape([&](QPainter& p) { p.strokePath(path, p.pen()); }, path.boundingRect().toAlignedRect(), false);
}

void PainterCanvas::FillPath()
{
    QPainterPath path = std::exchange(m_donePath, QPainterPath());
    path.setFillRule(Qt::OddEvenFill);
    drawShape([&](QPainter& p) { p.fillPath(path, p.brush()); }, path.boundingRect().toAlignedRect(), true);
}

void PainterCanvas::StrokeAndFillPath()
{
    QPainterPath path = std::exchange(m_donePath, QPainterPath());
    path.setFillRule(Qt::OddEvenFill);
    drawShape(
        [&](QPainter& p) {
            // The filling comes first, as it would otherwise cover the inner half of a wide
            // outline.
            p.fillPath(path, p.brush());
            p.strokePath(path, p.pen());
        },
        path.boundingRect().toAlignedRect(), true);
}

void PainterCanvas::SetPixel(int x, int y, TColor c)
{
    if (!ensurePainter())
        return;
    m_painter->fillRect(QRect(x, y, 1, 1), toQColor(c));
    damage(QRect(x, y, 1, 1));
}

TColor PainterCanvas::GetPixel(int x, int y) const
{
    // Without an image, or outside it, the result has all bits set, which no colour made by RGB
    // has, since its top byte is zero.
    if (!m_image || !m_image->valid(x, y))
        return 0xFFFFFFFFu;
    return fromQRgb(m_image->pixel(x, y));
}

void PainterCanvas::TextOut(int x, int y, std::string_view text) { drawTextAt(x, y, text, nullptr); }

void PainterCanvas::TextRect(const TRect& clip, int x, int y, std::string_view text)
{
    QRect c = boxOf(clip.Left, clip.Top, clip.Right, clip.Bottom);
    drawTextAt(x, y, text, &c);
}

// Finds the offset from the reference point to the left end of the baseline, moves the pen
// position, then either adds the outlines to the open path or draws. A null clip means that only
// the canvas's own clip applies.
void PainterCanvas::drawTextAt(int x, int y, std::string_view text, const QRect* clip)
{
    unsigned align = GetTextAlign();
    TPoint ref = (align & TA_UPDATECP) ? PenPos() : TPoint{x, y};
    TSize ext = FontTextExtent(Font, text);
    TTextMetric m = FontMetrics(Font);
    int dx = 0, dy = 0;
    // The bits of TA_RIGHT are part of TA_CENTER, so centring has to be tested first and against
    // the full mask; TA_BASELINE and TA_BOTTOM are related in the same way.
    if ((align & TA_CENTER) == TA_CENTER)
        dx = -ext.cx / 2;
    else if (align & TA_RIGHT)
        dx = -ext.cx;
    // Text is drawn from its baseline. With ascent 12, descent 3 and y = 100, the baseline lies at
    // 100 for baseline alignment, 97 for bottom and 112 for top.
    if ((align & TA_BASELINE) == TA_BASELINE)
        dy = 0;
    else if (align & TA_BOTTOM)
        dy = -m.Descent;
    else
        dy = m.Ascent;
    if (m_inPath) {
        // The outlines join the open path at the reference point; nothing
        // is drawn until the path is stroked or filled.
        if (!text.empty()) {
            QTransform m;
            m.translate(ref.X, ref.Y);
            // Escapement counts tenths of a degree counter-clockwise, while Qt turns clockwise,
            // hence the minus: 900 becomes -90 and the text runs upwards. The alignment offset is
            // applied after the rotation, so it turns with the text.
            if (Font.Escapement != 0)
                m.rotate(-Font.Escapement / 10.0);
            m.translate(dx, dy);
            m_path.addPath(m.map(FontTextPath(Font, text)));
        }
        if (align & TA_UPDATECP) {
            const int nx = (align & TA_CENTER) == TA_LEFT ? ref.X + ext.cx
                           : (align & TA_CENTER) == TA_RIGHT ? ref.X - ext.cx
                                                              : ref.X;
            setPenPosInternal({nx, ref.Y});
        } else {
            setPenPosInternal({x + ext.cx, y});
        }
        return;
    }
    // The pen position moves away from the text by its width: to the right when left-aligned, to
    // the left when right-aligned, not at all when centred. This comes before the test for empty
    // text, so it happens even when nothing is drawn.
    if (align & TA_UPDATECP) {
        int nx = ref.X;
        if ((align & TA_CENTER) == TA_LEFT)
            nx += ext.cx;
        else if ((align & TA_CENTER) == TA_RIGHT)
            nx -= ext.cx;
        setPenPosInternal({nx, ref.Y});
    } else {
        setPenPosInternal({x + ext.cx, y});   // as the control set's TextOut leaves it
    }
    if (text.empty() || !ensurePainter())
        return;
    int bk = effectiveBkMode();
    QPainter& p = *m_painter;
    // Drawing the text changes only the transform (DrawFontText restores
    // whatever else it sets), so without a clip the transform alone is kept:
    // a full save and restore of the painter costs more than a glyph.
    const QTransform savedTransform = p.worldTransform();
    if (clip) {
        p.save();
        // Set before the translation and rotation, so the rectangle is not moved with the text. It
        // narrows an active canvas clip and does not replace it.
        p.setClipRect(*clip, m_clip ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    p.translate(ref.X, ref.Y);
    if (Font.Escapement != 0)
        p.rotate(-Font.Escapement / 10.0);
    p.translate(dx, dy);
    QRect cell(0, -m.Ascent, ext.cx, m.Height());
    // The background takes the brush's colour and is filled under the text's transform, so it
    // turns with rotated text.
    if (bk == OPAQUE)
        p.fillRect(cell, toQColor(Brush.Color));
    DrawFontText(p, Font, text, toQColor(Font.Color), !m_raster);
    // Has to be computed before the transform is put back. mapRect gives the upright box around
    // the rotated cell, and the 2-pixel margin allows for glyphs that reach beyond their cell.
    QRect touched = p.transform().mapRect(cell.adjusted(-2, -2, 2, 2));
    if (clip)
        p.restore();
    else
        p.setWorldTransform(savedTransform);
    damage(touched);
}

TSize PainterCanvas::TextExtent(const TFont& font, std::string_view text) const { return FontTextExtent(font, text); }

TTextMetric PainterCanvas::Metrics(const TFont& font) const { return FontMetrics(font); }

void PainterCanvas::Draw(int x, int y, const Bitmap& bmp)
{
    if (bmp.Empty() || !ensurePainter())
        return;
    const QImage& img = bmp.Image();
    if (bmp.Transparent) {
        // The conversion makes a copy with an alpha channel, so the bitmap itself keeps its
        // pixels.
        QImage a = img.convertToFormat(QImage::Format_ARGB32);
        QRgb key = qRgb(GetRValue(bmp.TransparentColor()), GetGValue(bmp.TransparentColor()),
                        GetBValue(bmp.TransparentColor()));
        for (int yy = 0; yy < a.height(); ++yy) {
            auto* line = reinterpret_cast<QRgb*>(a.scanLine(yy));
            for (int xx = 0; xx < a.width(); ++xx)
                if ((line[xx] & 0xFFFFFF) == (key & 0xFFFFFF))
                    line[xx] = 0;
        }
        m_painter->drawImage(QPoint(x, y), a);
    } else {
        m_painter->drawImage(QPoint(x, y), img);
    }
    damage(QRect(x, y, img.width(), img.height()));
}

void PainterCanvas::StretchDraw(const TRect& dest, const Bitmap& bmp)
{
    QRect box = boxOf(dest.Left, dest.Top, dest.Right, dest.Bottom);
    if (bmp.Empty() || box.isEmpty() || !ensurePainter())
        return;
    m_painter->drawImage(box, bmp.Image());
    damage(box);
}

void PainterCanvas::CopyRect(const TRect& dest, const Canvas& source, const TRect& src)
{
    const auto* pc = dynamic_cast<const PainterCanvas*>(&source);
    QRect d = boxOf(dest.Left, dest.Top, dest.Right, dest.Bottom);
    QRect s = boxOf(src.Left, src.Top, src.Right, src.Bottom);
    // Only a PainterCanvas that works on an image can be a source; for others nothing is drawn. If
    // the two rectangles differ in size, drawImage scales the copied part.
    if (!pc || !pc->m_image || d.isEmpty() || s.isEmpty() || !ensurePainter())
        return;
    QImage part = pc->m_image->copy(s);   // a copy: source and target may be one image
    m_painter->drawImage(d, part);
    damage(d);
}

// Remembers the clip even while no painter is open; ensurePainter and SetPainter apply it later.
// Null removes the clip.
void PainterCanvas::SetClipRect(const TRect* r)
{
    m_clip = r != nullptr;
    if (r)
        m_clipRect = boxOf(r->Left, r->Top, r->Right, r->Bottom);
    if (m_painter) {
        if (m_clip)
            m_painter->setClipRect(m_clipRect);
        else
            m_painter->setClipping(false);
    }
}

TSize PainterCanvas::DeviceSize() const
{
    // The canvas's own device comes first, then that of a lent painter; with neither the size is
    // the default TSize.
    const QPaintDevice* d = m_device ? m_device : (m_painter ? m_painter->device() : nullptr);
    return d ? TSize{d->width(), d->height()} : TSize{};
}

} // namespace plat
