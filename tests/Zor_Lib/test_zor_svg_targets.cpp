// The drawing back-end on real targets: one recorded drawing through the
// bitmap, metafile (SVG) and PDF adapters, the printer adapter, and the
// adapters following their target's current canvas.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Zor_Lib/zor_SVG.h"
#include "platform/plat_Bitmap.h"
#include "platform/plat_Documents.h"
#include "platform/plat_Fonts.h"
#include "platform/plat_RecordingCanvas.h"

namespace {
namespace test_zor_svg_targets {

using namespace plat;

namespace {

// Sends one recorded drawing through the bitmap, metafile, SVG and PDF adapters and compares the
// resulting pixels. The bitmap result is the reference: onBitmap replays the lines from drawing(),
// and inkCovered measures how well two images agree within a small radius. PDF files are turned
// back into images by pdftoppm and inspected with pdfinfo and pdffonts, so these programs must be
// installed. Other tests cover curves, printing to a file, rotated text, text boxes and adapters
// whose target gets a new page or image. All coordinates are pixels, one per device unit, on a
// page of this size.
constexpr int W = 240, H = 120;

// A small page: frame, lines, shapes, text and a key signature.
std::vector<std::string> drawing()
{
    TRecord_Canvas rec;
    rec.SetBrush(TBrushStyle::bsSolid, clWhite);
    // Comes first because it paints the whole page white; anything drawn before it would be lost.
    rec.FillRect({0, 0, W, H});
    rec.SetPen(1, TPenStyle::psSolid, clBlack);
    rec.SetBrush(TBrushStyle::bsSolid, RGB(200, 200, 255));
    rec.Rectangle(10, 10, 120, 70);
    rec.DrawLineWidth(10, 90, 230, 90, clBlack, 3);
    rec.SetBrush(TBrushStyle::bsSolid, clRed);
    rec.Circle(170, 40, 20);
    rec.FillPathPolygon({{130, 100}, {160, 75}, {190, 100}}, 3);
    rec.SetBkMode(TRANSPARENT);
    rec.SetFont("Arial", 12, clBlack, fsBold);
    rec.TextOut(16, 16, "Tessil");
    rec.SetFont("Orv6", 32, clBlack, 0);
    rec.SetTextAlign(TA_LEFT | TA_BASELINE);
    DrawKeySignatureTreble2(rec, 30, 66, 3, 0.75, true);
    return rec.Lines();
}

// The threshold separates the colours of drawing(): black and red (grey about 87) count as ink,
// while the pale blue fill (about 208) and white do not.
bool ink(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 160; }

// Share of ink pixels of a that have ink in b within the radius.
double inkCovered(const QImage& a, const QImage& b, int radius)
{
    int total = 0, found = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (!ink(a, x, y))
                continue;
            ++total;
            bool hit = false;
            for (int dy = -radius; dy <= radius && !hit; ++dy)
                for (int dx = -radius; dx <= radius && !hit; ++dx) {
                    int xx = x + dx, yy = y + dy;
                    // The bounds come first in the chain, so ink() is never asked for a pixel
                    // outside b.
                    hit = xx >= 0 && yy >= 0 && xx < b.width() && yy < b.height() && ink(b, xx, yy);
                }
            found += hit;
        }
    // An image without ink scores 0, so an empty page cannot pass as a perfect match.
    return total ? double(found) / total : 0.0;
}

QImage onBitmap(const std::vector<std::string>& lines)
{
    Bitmap bmp(W, H);
    TBitmap_Canvas c(bmp);
    TRecord_Canvas::Replay(lines, c);
    // A deep copy, because bmp ends with this function.
    return bmp.Image().copy();
}

QString run(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    // Waits up to 20 seconds, so a program that hangs cannot block the tests for good.
    p.waitForFinished(20000);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(ZorSvgTargets, KindsOfTheAdapters)
{
    Bitmap bmp(4, 4);
    PdfDocument pdf("/dev/null", 100, 100);
    Metafile meta(4, 4);
    EXPECT_EQ(TPrinter_Canvas(bmp.GetCanvas()).GetKind(), 0);
    EXPECT_EQ(TScreen_Canvas(bmp.GetCanvas()).GetKind(), 1);
    EXPECT_EQ(TBitmap_Canvas(bmp).GetKind(), 2);
    EXPECT_EQ(TPDF_Canvas(pdf).GetKind(), 3);
    EXPECT_EQ(TMeta_Canvas(meta.GetCanvas()).GetKind(), 4);
    // The PDF adapter can be made before any page exists; it then has no canvas to draw on.
    EXPECT_EQ(TPDF_Canvas(pdf).GetCanvas(), nullptr);   // no page before BeginDoc
}

TEST(ZorSvgTargets, BitmapDrawingKeepsTheRules)
{
    QImage img = onBitmap(drawing());
    // The rectangle was given as 10, 10 to 120, 70. Its last painted column is 119 and its last
    // row 69, so right and bottom are exclusive.
    EXPECT_TRUE(ink(img, 10, 10));
    EXPECT_TRUE(ink(img, 119, 69));
    EXPECT_FALSE(ink(img, 120, 40));   // right edge excluded
    EXPECT_FALSE(ink(img, 60, 70));    // bottom edge excluded
    // Inside the frame: the fill must have exactly the brush colour.
    EXPECT_EQ(img.pixel(60, 60), qRgb(200, 200, 255));
    EXPECT_EQ(img.pixel(170, 40), qRgb(255, 0, 0));
    EXPECT_TRUE(ink(img, 100, 90));
    // Three points are too few for a curve, so the path is a plain triangle with its tip at 160,
    // 75 and its base at y = 100.
    EXPECT_EQ(img.pixel(160, 95), qRgb(255, 0, 0));   // the path's interior
    // Some ink for the text and the three sharps.
    int text = 0, sharps = 0;
    // The counted areas stay inside the frame, whose lines run at 10 and 69, so only text and
    // signs can add ink.
    for (int y = 14; y < 36; ++y)
        for (int x = 16; x < 110; ++x)
            text += ink(img, x, y);
    for (int y = 30; y < 69; ++y)
        for (int x = 28; x < 80; ++x)
            sharps += ink(img, x, y);
    EXPECT_GT(text, 60);
    EXPECT_GT(sharps, 100);
}

TEST(ZorSvgTargets, SameDrawingThroughMetafileAndSvg)
{
    const auto lines = drawing();
    const QImage direct = onBitmap(lines);

    Metafile meta(W, H);
    {
        TMeta_Canvas c(meta.GetCanvas());
        // The same recorded lines as for the bitmap, so a difference in the pictures can only come
        // from the target.
        TRecord_Canvas::Replay(lines, c);
    }
    Bitmap played(W, H);
    meta.Play(played.GetCanvas(), 0, 0);
    const QImage fromPicture = played.Image().copy();
    // Playing back allows one pixel of shift; the SVG below passes through a different renderer
    // and gets two pixels and a lower share.
    EXPECT_GT(inkCovered(direct, fromPicture, 1), 0.97);
    EXPECT_GT(inkCovered(fromPicture, direct, 1), 0.97);

    QTemporaryDir dir;
    const QString svg = dir.filePath("page.svg");
    ASSERT_TRUE(meta.SaveToSvg(svg.toStdString(), "page"));
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    QImage fromSvg(W, H, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the SVG need not cover them all.
    fromSvg.fill(Qt::white);
    QPainter p(&fromSvg);
    renderer.render(&p, QRectF(0, 0, W, H));
    // The painter has to finish before the image is read.
    p.end();
    EXPECT_GT(inkCovered(direct, fromSvg, 2), 0.95);
    EXPECT_GT(inkCovered(fromSvg, direct, 2), 0.95);
    // The folder does not exist, and the failure must come back as false.
    EXPECT_FALSE(meta.SaveToSvg(dir.filePath("no/such/folder/x.svg").toStdString()));
}

TEST(ZorSvgTargets, SameDrawingThroughPdfAt600Dpi)
{
    const auto lines = drawing();
    const QImage direct = onBitmap(lines);
    QTemporaryDir dir;
    const QString path = dir.filePath("page.pdf");
    {
        // The size is in dots at 600 per inch: 1200 x 800 is 2 x 1.33 inches, or the 144 x 96
        // points that pdfinfo must report below.
        PdfDocument pdf(path.toStdString(), 1200, 800);
        ASSERT_TRUE(pdf.BeginDoc());
        TPDF_Canvas c(pdf);
        // SetFont scales to this resolution: 12 points become 12 x 96 / 600 = 1.92, rounded to 2,
        // which is about 16.7 dots against 16 on the bitmap. Such rounding is one reason why the
        // match below asks for only 0.9.
        EXPECT_EQ(c.GetFontPixelsPerInch(), 600);
        TRecord_Canvas::Replay(lines, c);
        Canvas* first = c.GetCanvas();
        pdf.NewPage();
        EXPECT_NE(c.GetCanvas(), first);   // the adapter follows the new page
        c.SetBrush(TBrushStyle::bsSolid, clBlack);
        c.FillRect({100, 100, 600, 400});
        // The document must be ended before the external programs read the file.
        ASSERT_TRUE(pdf.EndDoc());
    }
    int rc = -1;
    const QString info = run("pdfinfo", {path}, &rc);
    ASSERT_EQ(rc, 0) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+144 x 96 pts"))) << info.toStdString();
    const QString fonts = run("pdffonts", {path});
    EXPECT_TRUE(fonts.contains("LiberationSans-Bold")) << fonts.toStdString();
    // In the pdffonts table the embedded flag is followed by two more flags and the object number.
    // A "no" in that place would mean a font left out of the file, so none may match.
    EXPECT_FALSE(fonts.contains(QRegularExpression(" no\\s+(no|yes)\\s+(no|yes)\\s+\\d+"))) << fonts.toStdString();

    // One device unit is one dot at 600 dpi: the page rasterised at 600 dpi
    // shows the drawing where the bitmap has it.
    run("pdftoppm", {"-r", "600", "-aa", "no", "-aaVector", "no", "-png", path, dir.filePath("r")}, &rc);
    ASSERT_EQ(rc, 0);
    // pdftoppm adds the page number to the prefix, giving r-1.png and r-2.png.
    QImage page1(dir.filePath("r-1.png")), page2(dir.filePath("r-2.png"));
    ASSERT_FALSE(page1.isNull());
    ASSERT_FALSE(page2.isNull());
    EXPECT_EQ(page1.size(), QSize(1200, 800));
    // The drawing fills only the top left corner of the larger page, so that part is cut out to
    // the size of the reference.
    QImage part = page1.copy(0, 0, W, H).convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(inkCovered(direct, part, 2), 0.9);
    EXPECT_GT(inkCovered(part, direct, 2), 0.9);
    // The second page has a black box from 100, 100 to 600, 400; the first point lies inside it
    // and the second to its right.
    EXPECT_TRUE(ink(page2, 300, 200));
    EXPECT_FALSE(ink(page2, 700, 200));
}

namespace {

// A tie's crescent as the bow code hands it over: the outer curve from P0 to
// P3 and the inner one back. At x = 110 the outer curve passes y = 35 and
// the inner one y = 42.5, so the crescent's ink lies there; a polyline
// through the control points would fill y = 20 to 30 instead.
const std::vector<TPoint> kTie = {{20, 80}, {60, 20}, {160, 20}, {200, 80}, {160, 30}, {60, 30}, {20, 80}};

void drawTie(TZor_Canvas& c)
{
    c.SetBrush(TBrushStyle::bsSolid, clBlack);
    c.SetPen(1, TPenStyle::psSolid, clBlack);
    // Seven points are one start and two groups of three, so they make exactly two curves.
    c.FillPathPolygon(kTie, 7);
}

// Down the column x = 110 the ink lies between y = 35 and 42.5, so 38 and 40 must be filled. At 25
// a polygon through the control points would leave ink, so that pixel proves the curve; 31 and 46
// lie just outside the crescent.
void expectCurvedTie(const QImage& img)
{
    EXPECT_TRUE(ink(img, 110, 38));
    EXPECT_TRUE(ink(img, 110, 40));
    EXPECT_FALSE(ink(img, 110, 25));
    EXPECT_FALSE(ink(img, 110, 31));
    EXPECT_FALSE(ink(img, 110, 46));
}

} // namespace

TEST(ZorSvgTargets, PathOfPointsIsCubicCurvesOnEveryTarget)
{
    // The platform call the path is made of.
    RecordingCanvas calls;
    TScreen_Canvas onCalls(calls);
    onCalls.FillPathPolygon(kTie, 7);
    // Begin, curve, end and one more call that paints the path; only the first three are compared
    // by text.
    ASSERT_EQ(calls.Lines().size(), 4u);
    EXPECT_EQ(calls.Lines()[0], "BeginPath");
    EXPECT_EQ(calls.Lines()[1], "PathPolyBezier 20,80 60,20 160,20 200,80 160,30 60,30 20,80");
    EXPECT_EQ(calls.Lines()[2], "EndPath");
    // Points after the last whole curve are joined by lines.
    calls.Clear();
    // Five points are a start, one whole curve and one left over, and that last point, 160, 30, is
    // reached by a line.
    onCalls.FillPathPolygon(kTie, 5);
    EXPECT_EQ(calls.Lines()[1], "PathPolyBezier 20,80 60,20 160,20 200,80");
    // rfind with position 0 tests whether the text starts with these words.
    EXPECT_EQ(calls.Lines()[2].rfind("PathLineTo ", 0), 0u) << calls.Lines()[2];
    EXPECT_TRUE(calls.Lines()[2].ends_with(" 160 30")) << calls.Lines()[2];

    Bitmap bmp(W, H);
    // This local name hides the helper function onBitmap for the rest of the test.
    TBitmap_Canvas onBitmap(bmp);
    drawTie(onBitmap);
    expectCurvedTie(bmp.Image());

    // The SVG file keeps the curves as curves ("C" segments).
    Metafile meta(W, H);
    {
        TMeta_Canvas c(meta.GetCanvas());
        drawTie(c);
    }
    QTemporaryDir dir;
    const QString svg = dir.filePath("tie.svg");
    ASSERT_TRUE(meta.SaveToSvg(svg.toStdString(), "tie"));
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // A path whose data has an M and later a C within the same quotes, so the curve was not
    // flattened into short lines.
    EXPECT_TRUE(text.contains(QRegularExpression(" d=\"M[^\"]*C"))) << text.toStdString();
    QSvgRenderer renderer(svg);
    QImage fromSvg(W, H, QImage::Format_RGB32);
    fromSvg.fill(Qt::white);
    QPainter p(&fromSvg);
    renderer.render(&p, QRectF(0, 0, W, H));
    p.end();
    expectCurvedTie(fromSvg);

    // The PDF page at 600 dpi.
    const QString path = dir.filePath("tie.pdf");
    {
        // One unit is one dot at 600 dpi, so the rendered page can be checked at the same
        // coordinates as the bitmap.
        PdfDocument pdf(path.toStdString(), 600, 300);
        ASSERT_TRUE(pdf.BeginDoc());
        TPDF_Canvas c(pdf);
        drawTie(c);
        ASSERT_TRUE(pdf.EndDoc());
    }
    int rc = -1;
    run("pdftoppm", {"-r", "600", "-aa", "no", "-aaVector", "no", "-png", path, dir.filePath("t")}, &rc);
    ASSERT_EQ(rc, 0);
    const QImage page(dir.filePath("t-1.png"));
    ASSERT_FALSE(page.isNull());
    expectCurvedTie(page);
}

TEST(ZorSvgTargets, UnwritablePdfFailsCleanly)
{
    PdfDocument pdf("/no/such/folder/x.pdf", 100, 100);
    // The path cannot be opened, so there is no page. The adapter must accept calls without a
    // canvas, and EndDoc reports the failure again.
    EXPECT_FALSE(pdf.BeginDoc());
    TPDF_Canvas c(pdf);
    c.TextOut(1, 1, "nothing");   // no page: nothing happens
    EXPECT_FALSE(pdf.EndDoc());
}

TEST(ZorSvgTargets, PrinterToFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("print.pdf");
    Printer printer;
    // Set before BeginDoc, so that the job goes into this file.
    printer.OutputFile = path.toStdString();
    ASSERT_TRUE(printer.BeginDoc());
    ASSERT_NE(printer.GetCanvas(), nullptr);
    // The adapter takes the canvas by reference, so it can only be made after BeginDoc has
    // provided one.
    TPrinter_Canvas c(*printer.GetCanvas());
    EXPECT_EQ(c.GetFontPixelsPerInch(), 600);
    c.SetFont("Arial", 10, clBlack, 0);
    EXPECT_EQ(c.GetFontSize(), 2);   // 10 at 96 ppi: the same dots at 600
    c.TextOut(600, 600, "Printed");
    c.Rectangle(500, 500, 3000, 1200);
    ASSERT_TRUE(printer.EndDoc());
    int rc = -1;
    const QString info = run("pdfinfo", {path}, &rc);
    EXPECT_EQ(rc, 0) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1")));
}

TEST(ZorSvgTargets, BitmapAdapterFollowsTheBitmap)
{
    Bitmap bmp(10, 10);
    TBitmap_Canvas c(bmp);
    c.SetBrush(TBrushStyle::bsSolid, clBlue);
    c.FillRect({0, 0, 5, 5});
    bmp.SetSize(40, 30);                  // a new image behind the same bitmap
    // No brush is set again: the blue chosen before the resize must still apply on the new image.
    c.FillRect({30, 20, 40, 30});
    // Drawn before SetSize, so this pixel shows that resizing keeps the old content.
    EXPECT_EQ(bmp.GetPixel(2, 2), clBlue);
    EXPECT_EQ(bmp.GetPixel(35, 25), clBlue);
    Bitmap other(40, 30);
    bmp = other;                          // a copied image
    c.FillRect({0, 0, 1, 1});
    EXPECT_EQ(bmp.GetPixel(0, 0), clBlue);
    // This pixel was blue before the assignment. White shows that the bitmap really took over the
    // blank image, and the blue pixel above shows that the adapter draws into it.
    EXPECT_EQ(bmp.GetPixel(35, 25), clWhite);
}

TEST(ZorSvgTargets, TextAfterRotatedTextStandsOnTheBaseline)
{
    Bitmap bmp(200, 120);
    TBitmap_Canvas c(bmp);
    c.SetBkMode(TRANSPARENT);
    c.SetFont("Arial", 14, clBlack, 0);
    c.TextOutRotated(20, 110, "Arial", "", 20, 90);
    // SetTextAlign returns the previous value, so it also serves to read the current one.
    EXPECT_EQ(c.SetTextAlign(0), 0);     // empty text: alignment untouched
    c.TextOutRotated(20, 110, "Arial", "HHH", 20, 90);
    // The rotated call uses its own face and size 20; afterwards the font set at the start must be
    // back.
    EXPECT_EQ(c.GetCanvas()->Font.Name, "Arial");
    EXPECT_EQ(c.GetFontSize(), 14);
    // Rotated letters: left of x = 21, above y = 111, running upwards.
    int left = 200, top = 120, right = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 40; ++x)
            if (bmp.GetPixel(x, y) != clWhite) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
            }
    EXPECT_LE(right, 20);
    // The text starts at y = 110 and runs up more than 30 pixels. If nothing was drawn, top would
    // still be 120 and fail here.
    EXPECT_LT(top, 80);
    // The alignment stays "baseline": capitals end just above y.
    c.TextOut(80, 60, "HH");
    int bottom = 0;
    // Starts at x = 70, clear of the rotated letters on the left.
    for (int y = 0; y < 120; ++y)
        for (int x = 70; x < 200; ++x)
            if (bmp.GetPixel(x, y) != clWhite)
                bottom = std::max(bottom, y);
    // Capitals have no descent, so with the baseline at y = 60 the last row with ink is 59.
    EXPECT_EQ(bottom, 59);
}

TEST(ZorSvgTargets, MeasuredTextBoxHoldsTheDrawnText)
{
    QtTextMeasurer metrics;
    for (const char* face : {"Arial", "Orv6"}) {
        TMeasure_Canvas m(metrics);
        Bitmap bmp(300, 200);
        TBitmap_Canvas b(bmp);
        // Both canvases get identical calls through the base class, so the measured box and the
        // drawn pixels describe the same text.
        for (TZor_Canvas* c : {static_cast<TZor_Canvas*>(&m), static_cast<TZor_Canvas*>(&b)}) {
            c->SetBkMode(TRANSPARENT);
            c->SetFont(face, 24, clBlack, 0);
            c->SetTextAlign(TA_CENTER | TA_BASELINE);
            c->TextOut(150, 120, "FGH");
        }
        ASSERT_EQ(m.Boxes().size(), 1u);
        const TRect box = m.Boxes()[0].Rect;
        int l = 300, t = 200, r = 0, btm = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                if (bmp.GetPixel(x, y) != clWhite) {
                    l = std::min(l, x);
                    t = std::min(t, y);
                    // One is added because the right and bottom edges of the box are exclusive.
                    r = std::max(r, x + 1);
                    btm = std::max(btm, y + 1);
                }
        // Sideways one pixel of overhang is allowed; at the top and bottom the box must hold all
        // the ink.
        EXPECT_GE(l, box.Left - 1) << face;
        EXPECT_LE(r, box.Right + 1) << face;
        EXPECT_GE(t, box.Top) << face;
        EXPECT_LE(btm, box.Bottom) << face;
        // Keeps the test from passing with a box that is merely huge. It also fails when nothing
        // was drawn, since r - l is then 0 - 300.
        EXPECT_LT(box.Width(), 3 * (r - l)) << face;   // and not absurdly larger
    }
}

} // namespace test_zor_svg_targets
} // namespace
