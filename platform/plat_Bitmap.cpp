/*
 * Holds a picture in memory that can be drawn on through a canvas or reached directly as a QImage.
 * The canvas is created on first use and keeps a pointer to the image object, so that object stays
 * the same for the bitmap's whole life and only its contents are replaced. Before contents are
 * replaced, written directly or handed out, the canvas is suspended, so that its painting doesn't
 * overlap with the direct access. Loaded pictures are brought to the one pixel format used here.
 */
#include "platform/plat_Bitmap.h"

#include <limits>

#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include "platform/plat_PainterCanvas.h"

namespace plat {

namespace {

constexpr int kBitmapPpi = 96;
constexpr QImage::Format kFormat = QImage::Format_RGB32;

// A size of zero or less gives a null image, which stands for the empty bitmap. New pixels are
// otherwise white, not left undefined.
QImage blank(int w, int h)
{
    if (w <= 0 || h <= 0)
        return QImage();
    QImage img(w, h, kFormat);
    img.fill(Qt::white);
    return img;
}

// Images read from files become 32-bit RGB, as the canvas draws on them.
QImage normalised(const QImage& img)
{
    if (img.isNull())
        return img;
    // The target format has no alpha, so a transparent picture is laid over white first. A fully
    // transparent pixel thus becomes white, whatever colour was stored in it.
    if (img.hasAlphaChannel()) {
        QImage out = blank(img.width(), img.height());
        QPainter p(&out);
        p.drawImage(0, 0, img);
        return out;
    }
    return img.convertToFormat(kFormat);
}

} // namespace

Bitmap::Bitmap() : m_image(std::make_unique<QImage>()) {}

Bitmap::Bitmap(int width, int height) : m_image(std::make_unique<QImage>(blank(width, height))) {}

// The canvas goes first because it points at the image, and a painter has to end before its device
// does.
Bitmap::~Bitmap() { m_canvas.reset(); }

Bitmap::Bitmap(const Bitmap& other)
    : Transparent(other.Transparent),
      TransparentColorSet(other.TransparentColorSet),
      TransparentColorValue(other.TransparentColorValue),
      m_image(std::make_unique<QImage>(other.Image().copy()))
{
}

Bitmap& Bitmap::operator=(const Bitmap& other)
{
    if (this != &other) {
        // The copy is complete before this bitmap is touched. It then goes into the existing image
        // object, which keeps the canvas's pointer valid.
        QImage copy = other.Image().copy();
        suspendCanvas();
        *m_image = std::move(copy);
        Transparent = other.Transparent;
        TransparentColorSet = other.TransparentColorSet;
        TransparentColorValue = other.TransparentColorValue;
    }
    return *this;
}

int Bitmap::Width() const { return m_image->width(); }
int Bitmap::Height() const { return m_image->height(); }

// Keeps the old picture at the top left: growing adds white on the right and below, shrinking cuts
// off there. The same size returns at once and leaves the canvas undisturbed.
void Bitmap::SetSize(int width, int height)
{
    if (width == Width() && height == Height())
        return;
    suspendCanvas();
    QImage img = blank(width, height);
    if (!img.isNull() && !m_image->isNull()) {
        QPainter p(&img);
        p.drawImage(0, 0, *m_image);
    }
    *m_image = std::move(img);
}

Canvas& Bitmap::GetCanvas()
{
    if (!m_canvas)
        m_canvas = std::make_unique<PainterCanvas>(static_cast<QPaintDevice*>(m_image.get()), kBitmapPpi, true);
    return *m_canvas;
}

TColor Bitmap::GetPixel(int x, int y) const
{
    if (!m_image->valid(x, y))
        return 0xFFFFFFFFu;
    QRgb c = m_image->pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

void Bitmap::SetPixel(int x, int y, TColor c)
{
    if (!m_image->valid(x, y))
        return;
    suspendCanvas();
    m_image->setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
}

TColor Bitmap::TransparentColor() const
{
    if (TransparentColorSet || Empty())
        return TransparentColorValue;
    // Without a set colour the bottom-left pixel decides. The test for an empty picture above
    // keeps the row from becoming -1.
    return GetPixel(0, Height() - 1);
}

bool Bitmap::LoadFromFile(const std::string& path)
{
    QImage img(QString::fromStdString(path));
    // A failed load leaves the old picture as it was. The transparency settings stay unchanged
    // even when loading succeeds.
    if (img.isNull())
        return false;
    suspendCanvas();
    *m_image = normalised(img);
    return true;
}

bool Bitmap::LoadFromMemory(const std::vector<std::uint8_t>& bytes)
{
    QImage img;
    // Qt takes the length as an int here, so larger buffers are turned away before the cast.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        !img.loadFromData(bytes.data(), static_cast<int>(bytes.size())))
        return false;
    suspendCanvas();
    *m_image = normalised(img);
    return true;
}

bool Bitmap::SaveToFile(const std::string& path) const
{
    QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
    const char* fmt = nullptr;
    if (suffix == "bmp")
        fmt = "BMP";
    else if (suffix == "png")
        fmt = "PNG";
    else if (suffix == "jpg" || suffix == "jpeg")
        fmt = "JPEG";
    // The format follows the file's ending in upper or lower case, so "A.JPG" is written as JPEG.
    // Other endings and empty pictures return false before a file is opened.
    if (!fmt || Empty())
        return false;
    return Image().save(QString::fromStdString(path), fmt);
}

QImage& Bitmap::Image()
{
    suspendCanvas();
    return *m_image;
}

const QImage& Bitmap::Image() const
{
    suspendCanvas();
    return *m_image;
}

// Const, as reading the image also has to stop the canvas. Without a canvas there is nothing to
// do.
void Bitmap::suspendCanvas() const
{
    if (m_canvas)
        m_canvas->Suspend();
}

} // namespace plat
