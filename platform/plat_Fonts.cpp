#include "platform/plat_Fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>

#include <QColor>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QString>

#include "platform/plat_MusicFont.h"
#include "platform/plat_app.h"

namespace plat {

namespace {

struct FaceRule {
    std::string_view from;
    std::string_view to;
    bool bold;
};

// Windows faces and their metric-compatible stand-ins.
constexpr FaceRule kFaceRules[] = {
    {"Arial", "Liberation Sans", false},
    {"MS Sans Serif", "Liberation Sans", false},
    {"Microsoft Sans Serif", "Liberation Sans", false},
    {"Tahoma", "Liberation Sans", false},
    {"Verdana", "Liberation Sans", false},
    {"Segoe UI", "Liberation Sans", false},
    {"Arial Black", "Liberation Sans", true},
    {"Arial Narrow", "Liberation Sans Narrow", false},
    {"Times New Roman", "Liberation Serif", false},
    {"Times", "Liberation Serif", false},
    {"Courier New", "Liberation Mono", false},
    {"Courier", "Liberation Mono", false},
};

// The caches of measured fonts and of the Bravura outlines. They hold Qt
// font objects, so they are emptied when the application ends (before Qt's
// font machinery goes), not at process exit.
// A canvas font's metrics and the advance widths of the texts measured in
// it: a page measures the same syllables, chord names and numbers again
// and again, and each width otherwise shapes the text anew.
struct CanvasFont {
    explicit CanvasFont(const QFont& f) : Metrics(f) {}
    QFontMetricsF Metrics;
    std::unordered_map<std::string, double> Widths;
};

struct FontCaches {
    QHash<QString, QFontMetricsF> byKey;
    std::map<std::tuple<std::string, int, int, int>, std::unique_ptr<CanvasFont>> byCanvasFont;
    std::unique_ptr<QRawFont> bravura;
    bool bravuraTried = false;
};

FontCaches& caches()
{
    static FontCaches* c = nullptr;
    if (!c) {
        c = new FontCaches;
        qAddPostRoutine([] {
            delete c;
            c = nullptr;
        });
    }
    return *c;
}

// Font metrics by font, kept for the fonts in use (drawing code measures
// the same few fonts over and over).
const QFontMetricsF& metricsOf(const QFont& f)
{
    QHash<QString, QFontMetricsF>& cache = caches().byKey;
    const QString key = f.key();
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() > 256)
            cache.clear();
        it = cache.insert(key, QFontMetricsF(f));
    }
    return *it;
}

// The em of a font in device units (a negative height is the em itself;
// a positive one is the cell height).
double faceEmOf(const TFont& font)
{
    int h = font.Height();
    // A music face scales with its unrounded size where it has one.
    if (h < 0 && font.ExactEm() > 0 && FindMusicFace(font.Name))
        return font.ExactEm();
    if (h < 0)
        return -h;
    if (h == 0)
        return std::max(1.0, std::round(8.0 * font.PixelsPerInch() / 72.0));
    const MusicFace* mf = FindMusicFace(font.Name);
    if (mf && !mf->TextFace)
        return h / MusicFaceHeightEm;
    QFont f(QString::fromStdString(mf ? std::string(mf->StandIn) : SubstituteFace(font.Name)));
    f.setPixelSize(1000);
    const QFontMetricsF& fm = metricsOf(f);
    double cell = fm.ascent() + fm.descent();
    return cell > 0 ? h * 1000.0 / cell : h;
}

QFont textFont(const std::string& family, bool bold, const TFont& font, double em, bool antialias)
{
    QFont f(QString::fromStdString(family));
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(em))));
    f.setBold(bold || (font.Style & fsBold));
    f.setItalic(font.Style & fsItalic);
    f.setUnderline(font.Style & fsUnderline);
    f.setStrikeOut(font.Style & fsStrikeOut);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(antialias ? QFont::PreferAntialias : QFont::NoAntialias);
    return f;
}

// Bravura outlines at 1000 pixels to the em.
constexpr double kRawEm = 1000.0;

const QRawFont* bravura()
{
    std::unique_ptr<QRawFont>& font = caches().bravura;
    if (!caches().bravuraTried) {
        caches().bravuraTried = true;
        auto f = std::make_unique<QRawFont>(QString::fromStdString(programFolder() + "/fonts/Bravura.otf"), kRawEm);
        if (f->isValid())
            font = std::move(f);
        else
            std::fprintf(stderr, "plat: Bravura.otf not found in the program's font folder\n");
    }
    return font.get();
}

quint32 glyphIndex(const QRawFont& f, char32_t cp)
{
    static std::map<char32_t, quint32> cache;
    auto it = cache.find(cp);
    if (it != cache.end())
        return it->second;
    QString s = QString::fromUcs4(&cp, 1);
    QList<quint32> idx = f.glyphIndexesForString(s);
    quint32 g = idx.isEmpty() ? 0 : idx.front();
    cache.emplace(cp, g);
    return g;
}

double bravuraAdvance(char32_t cp)   // in Bravura ems
{
    static std::map<char32_t, double> cache;
    auto it = cache.find(cp);
    if (it != cache.end())
        return it->second;
    const QRawFont* f = bravura();
    if (!f)
        return 0;
    quint32 g = glyphIndex(*f, cp);
    QList<QPointF> adv = f->advancesForGlyphIndexes(QList<quint32>{g});
    double a = adv.isEmpty() ? 0 : adv.front().x() / kRawEm;
    cache.emplace(cp, a);
    return a;
}

// The characters of a text as code points (the face's rows are found by
// their Windows-1252 codes, MusicFace::FindCodePoint).
std::vector<char32_t> codesOf(std::string_view text)
{
    std::vector<char32_t> out;
    // Most glyph texts are plain ASCII: their bytes are their codes.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        out.assign(text.begin(), text.end());
        return out;
    }
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    for (char32_t c : s.toUcs4())
        out.push_back(c);
    return out;
}

void logUnmapped(const MusicFace& face, char32_t code)
{
    static std::set<std::pair<std::string_view, char32_t>> seen;
    if (seen.insert({face.Name, code}).second)
        std::fprintf(stderr, "plat: no glyph for code %u of \"%.*s\"\n", static_cast<unsigned>(code),
                     static_cast<int>(face.Name.size()), face.Name.data());
}

// Whether glyph i of a row is drawn for the side the font asks for.
bool glyphOnSide(const MusicChar& mc, int i, const TFont& font)
{
    return !mc.Paired || i == (font.GlyphsBelow ? 1 : 0);
}

// The text font of a text row at the em of the original face.
QFont textRowFont(const MusicChar& mc, const TFont& font, double em, bool antialias)
{
    TFont styled = font;
    styled.Style = mc.TextStyle;
    return textFont(std::string(mc.TextFace), false, styled, mc.TextScale * em, antialias);
}

// Advance of one character of a music face in device units.
double musicAdvance(const MusicFace& face, double em, char32_t code, const TFont& font)
{
    const MusicChar* mc = face.FindCodePoint(code);
    if (mc && mc->Blank)
        return 0;
    if (mc && mc->Path != MusicPath::None)
        return mc->PathWidth * face.OffsetUnitPerEm * em;
    if (mc && !mc->Text.empty()) {
        const QFontMetricsF& fm = metricsOf(textRowFont(*mc, font, em, true));
        return fm.horizontalAdvance(QString::fromUtf8(mc->Text.data(), static_cast<qsizetype>(mc->Text.size())));
    }
    if (mc) {
        double best = 0;
        for (int i = 0; i < mc->Count; ++i) {
            if (!glyphOnSide(*mc, i, font))
                continue;
            const MusicGlyph& g = mc->Glyphs[i];
            double a = g.Dx * face.OffsetUnitPerEm * em + bravuraAdvance(g.CodePoint) * em * face.BravuraEmPerEm * g.ScaleX;
            best = std::max(best, a);
        }
        return best;
    }
    if (face.TextFace) {
        const QFontMetricsF& fm = metricsOf(textFont(std::string(face.StandIn), false, font, em, true));
        return fm.horizontalAdvance(QString::fromUcs4(&code, 1));
    }
    return PlaceholderWidthEm * em;
}

double musicWidth(const MusicFace& face, const TFont& font, std::string_view text)
{
    double em = faceEmOf(font), w = 0;
    for (char32_t c : codesOf(text))
        w += musicAdvance(face, em, c, font);
    return w;
}

// A path row at x on the baseline; u is one offset unit in device units.
void drawPathSign(QPainter& p, const MusicChar& mc, double u, double x, const QColor& colour)
{
    p.save();
    switch (mc.Path) {
    case MusicPath::HalfFilledCircle: {
        const QRectF oval(x, -13 * u, 27 * u, 20 * u);   // centre 13.5 right of, 3 above the origin
        QPainterPath ellipse;
        ellipse.addEllipse(oval);
        QPainterPath lower;
        lower.addRect(QRectF(oval.left() - u, oval.center().y(), oval.width() + 2 * u, oval.height()));
        p.fillPath(ellipse.intersected(lower), colour);
        p.setPen(QPen(colour, 1.6 * u));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(oval);
        break;
    }
    case MusicPath::DiamondCross: {
        // Corners left, top, right and bottom of a 27 x 20 diamond whose
        // centre lies 13.5 right of and 3 above the origin.
        const QPointF l(x, -3 * u), t(x + 13.5 * u, -13 * u), r(x + 27 * u, -3 * u), b(x + 13.5 * u, 7 * u);
        QPainterPath diamond;
        diamond.moveTo(l);
        diamond.lineTo(t);
        diamond.lineTo(r);
        diamond.lineTo(b);
        diamond.closeSubpath();
        diamond.moveTo(l);
        diamond.lineTo(r);
        diamond.moveTo(t);
        diamond.lineTo(b);
        p.setPen(QPen(colour, 1.6 * u, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(diamond);
        break;
    }
    case MusicPath::ReturnArrow: {
        // Down from the top right, then to the left, ending in an arrow head.
        QPainterPath hook;
        hook.moveTo(x + 34 * u, -36 * u);
        hook.lineTo(x + 34 * u, -19 * u);
        hook.lineTo(x + 12 * u, -19 * u);
        p.setPen(QPen(colour, 3 * u, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(hook);
        QPainterPath head;
        head.moveTo(x + 5 * u, -19 * u);
        head.lineTo(x + 15 * u, -26 * u);
        head.lineTo(x + 15 * u, -12 * u);
        head.closeSubpath();
        p.fillPath(head, colour);
        break;
    }
    case MusicPath::FingeringCircle:
        p.setPen(QPen(colour, 2 * u));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(x + 7 * u, -10 * u), 12 * u, 12 * u);
        break;
    case MusicPath::GraceArc: {
        QPainterPath arc;
        arc.moveTo(x, -22 * u);
        arc.quadTo(x + 10 * u, -30 * u, x + 20 * u, -22 * u);   // rises 4 at its middle
        p.setPen(QPen(colour, 1.2 * u));
        p.setBrush(Qt::NoBrush);
        p.drawPath(arc);
        break;
    }
    case MusicPath::None: break;
    }
    p.restore();
}

// The outline of a Bravura glyph at kRawEm, kept once made (drawing the same
// few signs over and over would otherwise build the path every time).
const QPainterPath& glyphPath(const QRawFont& raw, char32_t cp)
{
    static std::map<char32_t, QPainterPath>* cache = nullptr;
    if (!cache) {
        cache = new std::map<char32_t, QPainterPath>;
        qAddPostRoutine([] {
            delete cache;
            cache = nullptr;
        });
    }
    auto it = cache->find(cp);
    if (it == cache->end())
        it = cache->emplace(cp, raw.pathForGlyph(glyphIndex(raw, cp))).first;
    return it->second;
}

// Raster targets draw without antialiasing, so a glyph at a given size,
// colour and quarter-pixel phase always gives the same pixels: they are
// made once from the outline and then copied. Vector targets keep the
// outlines.
struct GlyphKey {
    char32_t CodePoint;
    std::int64_t ScaleX, ScaleY;   // in millionths of the outline scale
    int PhaseX, PhaseY;            // quarter pixels
    QRgb Colour;
    auto operator<=>(const GlyphKey&) const = default;
};

// A run of set pixels of a glyph row, from Left up to, not including, Right.
struct GlyphRun {
    int Y, Left, Right;
};

struct GlyphImage {
    QImage Image;
    QPoint Offset;   // of the image's top-left corner from the whole-pixel origin
    std::vector<GlyphRun> Runs;   // the same pixels, relative to Offset
};

// The painter draws plainly into a 32-bit image: no clip, no opacity, the
// normal composition. Then a glyph's pixels can be set directly.
QImage* plainImageTarget(QPainter& p)
{
    if (p.hasClipping() || p.opacity() != 1.0 || p.compositionMode() != QPainter::CompositionMode_SourceOver ||
        p.device() == nullptr || p.device()->devType() != QInternal::Image)
        return nullptr;
    auto* img = static_cast<QImage*>(p.device());
    const QImage::Format f = img->format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    return img;
}

bool drawCachedGlyph(QPainter& p, const QRawFont& raw, char32_t cp, double gx, double gy, double sx, double sy,
                     const QColor& colour)
{
    const QTransform t = p.transform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return false;
    static std::map<GlyphKey, GlyphImage>* cache = nullptr;
    if (!cache) {
        cache = new std::map<GlyphKey, GlyphImage>;
        qAddPostRoutine([] {
            delete cache;
            cache = nullptr;
        });
    }
    const double ox = gx + t.dx(), oy = gy + t.dy();
    double ix = std::floor(ox), iy = std::floor(oy);
    int phaseX = static_cast<int>(std::lround((ox - ix) * 4)), phaseY = static_cast<int>(std::lround((oy - iy) * 4));
    if (phaseX == 4) {
        phaseX = 0;
        ix += 1;
    }
    if (phaseY == 4) {
        phaseY = 0;
        iy += 1;
    }
    const GlyphKey key{cp, std::llround(sx * 1e6), std::llround(sy * 1e6), phaseX, phaseY, colour.rgba()};
    auto it = cache->find(key);
    if (it == cache->end()) {
        QTransform m;
        m.translate(phaseX / 4.0, phaseY / 4.0);
        m.scale(sx, sy);
        const QPainterPath path = m.map(glyphPath(raw, cp));
        const QRect box = path.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
        GlyphImage gi{QImage(std::max(1, box.width()), std::max(1, box.height()), QImage::Format_ARGB32_Premultiplied),
                      box.topLeft(), {}};
        gi.Image.fill(Qt::transparent);
        {
            QPainter ip(&gi.Image);
            ip.setRenderHint(QPainter::Antialiasing, false);
            ip.translate(-box.left(), -box.top());
            ip.fillPath(path, colour);
        }
        for (int y = 0; y < gi.Image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(gi.Image.constScanLine(y));
            for (int x = 0; x < gi.Image.width();) {
                if (qAlpha(line[x]) < 128) {
                    ++x;
                    continue;
                }
                const int from = x;
                while (x < gi.Image.width() && qAlpha(line[x]) >= 128)
                    ++x;
                gi.Runs.push_back({y, from, x});
            }
        }
        if (cache->size() > 4096)
            cache->clear();
        it = cache->emplace(key, std::move(gi)).first;
    }
    const GlyphImage& gi = it->second;
    if (QImage* target = colour.alpha() == 255 ? plainImageTarget(p) : nullptr) {
        // Opaque pixels straight into the image's lines (the painter draws
        // into the same memory, so both stay in step).
        const int ox0 = static_cast<int>(ix) + gi.Offset.x(), oy0 = static_cast<int>(iy) + gi.Offset.y();
        const QRgb value = colour.rgba();
        auto* bits = const_cast<uchar*>(target->constBits());
        const qsizetype stride = target->bytesPerLine();
        const int width = target->width(), height = target->height();
        // Four pixels a store (one 16-byte move) where the run allows.
        const QRgb quad[4] = {value, value, value, value};
        for (const GlyphRun& r : gi.Runs) {
            const int y = oy0 + r.Y;
            if (y < 0 || y >= height)
                continue;
            const int l = std::max(0, ox0 + r.Left), rr = std::min(width, ox0 + r.Right);
            QRgb* px = reinterpret_cast<QRgb*>(bits + y * stride) + l;
            int n = rr - l;
            for (; n >= 4; n -= 4, px += 4)
                std::memcpy(px, quad, sizeof quad);
            for (; n > 0; --n)
                *px++ = value;
        }
        return true;
    }
    p.drawImage(QPointF(ix - t.dx() + gi.Offset.x(), iy - t.dy() + gi.Offset.y()), gi.Image);
    return true;
}

// Bravura as a font of the program's font folder at the raw em, for
// targets that keep text as text.
const QFont& bravuraQtFont()
{
    static const QFont font = [] {
        QFont f(QStringLiteral("Bravura"));
        f.setPixelSize(static_cast<int>(kRawEm));
        f.setStyleStrategy(QFont::NoFontMerging);
        return f;
    }();
    return font;
}

void drawMusic(QPainter& p, const MusicFace& face, const TFont& font, std::string_view text, const QColor& colour,
               bool antialias)
{
    double em = faceEmOf(font), x = 0;
    const QRawFont* raw = bravura();
    const bool pdf = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Pdf;
    for (char32_t code : codesOf(text)) {
        const MusicChar* mc = face.FindCodePoint(code);
        if (mc && mc->Blank) {
            // Nothing drawn, no room taken.
        } else if (mc && mc->Path != MusicPath::None) {
            drawPathSign(p, *mc, face.OffsetUnitPerEm * em, x, colour);
        } else if (mc && !mc->Text.empty()) {
            p.save();
            p.setFont(textRowFont(*mc, font, em, antialias));
            p.setPen(colour);
            p.drawText(QPointF(x, 0), QString::fromUtf8(mc->Text.data(), static_cast<qsizetype>(mc->Text.size())));
            p.restore();
        } else if (mc && raw) {
            const double k = em * face.BravuraEmPerEm / kRawEm;
            for (int i = 0; i < mc->Count; ++i) {
                if (!glyphOnSide(*mc, i, font))
                    continue;
                const MusicGlyph& g = mc->Glyphs[i];
                const double gx = x + g.Dx * face.OffsetUnitPerEm * em, gy = g.Dy * face.OffsetUnitPerEm * em;
                if (!antialias && !pdf &&
                    drawCachedGlyph(p, *raw, g.CodePoint, gx, gy, k * g.ScaleX, k * g.ScaleY, colour))
                    continue;
                const QTransform saved = p.transform();
                p.translate(gx, gy);
                p.scale(k * g.ScaleX, k * g.ScaleY);
                if (pdf) {
                    // A PDF keeps the sign as a character of the embedded face.
                    p.save();
                    p.setFont(bravuraQtFont());
                    p.setPen(colour);
                    const char32_t cp = g.CodePoint;
                    p.drawText(QPointF(0, 0), QString::fromUcs4(&cp, 1));
                    p.restore();
                } else {
                    p.fillPath(glyphPath(*raw, g.CodePoint), colour);
                }
                p.setTransform(saved);
            }
        } else if (face.TextFace) {
            p.save();
            p.setFont(textFont(std::string(face.StandIn), false, font, em, antialias));
            p.setPen(colour);
            p.drawText(QPointF(x, 0), QString::fromUcs4(&code, 1));
            p.restore();
        } else {
            logUnmapped(face, code);
            p.save();
            double w = PlaceholderWidthEm * em, h = PlaceholderHeightEm * em;
            p.setPen(QPen(colour, 0));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(x, -h, w, h));
            QFont small = textFont("Liberation Sans", false, TFont(), 0.25 * em, antialias);
            p.setFont(small);
            p.drawText(QRectF(x, -h, w, h), Qt::AlignCenter, QString::number(static_cast<unsigned>(code)));
            p.restore();
        }
        x += musicAdvance(face, em, code, font);
    }
}

} // namespace

std::string SubstituteFace(std::string_view face, bool* forceBold)
{
    if (forceBold)
        *forceBold = false;
    for (const FaceRule& r : kFaceRules)
        if (r.from == face) {
            if (forceBold)
                *forceBold = r.bold;
            return std::string(r.to);
        }
    if (face.empty())
        return "Liberation Sans";
    return std::string(face);
}

QFont QtFont(const TFont& font, bool antialias)
{
    bool bold = false;
    std::string family = SubstituteFace(font.Name, &bold);
    if (const MusicFace* mf = FindMusicFace(font.Name))
        family = std::string(mf->StandIn);
    return textFont(family, bold, font, faceEmOf(font), antialias);
}

namespace {

// A canvas font (not a music face), kept by face, height and style so
// measuring does not build a Qt font each time.
CanvasFont& canvasFont(const TFont& font)
{
    auto& cache = caches().byCanvasFont;
    auto key = std::make_tuple(font.Name, font.Height(), static_cast<int>(font.Style),
                               font.Height() == 0 ? font.PixelsPerInch() : 0);
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() > 256)
            cache.clear();
        it = cache.emplace(key, std::make_unique<CanvasFont>(QtFont(font, true))).first;
    }
    return *it->second;
}

const QFontMetricsF& canvasFontMetrics(const TFont& font) { return canvasFont(font).Metrics; }

// The advance width of a text in a canvas font, measured once.
double canvasTextWidth(const TFont& font, std::string_view text)
{
    CanvasFont& f = canvasFont(font);
    std::string key(text);
    auto it = f.Widths.find(key);
    if (it == f.Widths.end()) {
        if (f.Widths.size() > 4096)
            f.Widths.clear();
        const double w = f.Metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        it = f.Widths.emplace(std::move(key), w).first;
    }
    return it->second;
}

} // namespace

TTextMetric FontMetrics(const TFont& font)
{
    // The faces that are really text (chord names, accordion texts) stand
    // and measure as their stand-in does; only the notation faces keep the
    // tall cell of the music fonts.
    const MusicFace* mf = FindMusicFace(font.Name);
    if (mf && !mf->TextFace) {
        double em = faceEmOf(font);
        int asc = static_cast<int>(std::lround(MusicFaceAscentEm * em));
        int h = static_cast<int>(std::lround(MusicFaceHeightEm * em));
        return {asc, h - asc};
    }
    const QFontMetricsF& fm = canvasFontMetrics(font);
    return {static_cast<int>(std::lround(fm.ascent())), static_cast<int>(std::lround(fm.descent()))};
}

TSize FontTextExtent(const TFont& font, std::string_view text)
{
    TTextMetric m = FontMetrics(font);
    if (const MusicFace* mf = FindMusicFace(font.Name))
        return {static_cast<int>(std::lround(musicWidth(*mf, font, text))), m.Height()};
    return {static_cast<int>(std::lround(canvasTextWidth(font, text))), m.Height()};
}

QPainterPath FontTextPath(const TFont& font, std::string_view text)
{
    QPainterPath out;
    const MusicFace* face = FindMusicFace(font.Name);
    if (!face) {
        out.addText(QPointF(0, 0), QtFont(font, true),
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        return out;
    }
    const double em = faceEmOf(font);
    double x = 0;
    const QRawFont* raw = bravura();
    for (char32_t code : codesOf(text)) {
        const MusicChar* mc = face->FindCodePoint(code);
        if (mc && mc->Blank) {
            // Nothing, no room taken.
        } else if (mc && mc->Path != MusicPath::None) {
            // A figure of its own: no outline.
        } else if (mc && !mc->Text.empty()) {
            out.addText(QPointF(x, 0), textRowFont(*mc, font, em, true),
                        QString::fromUtf8(mc->Text.data(), static_cast<qsizetype>(mc->Text.size())));
        } else if (mc && raw) {
            const double k = em * face->BravuraEmPerEm / kRawEm;
            for (int i = 0; i < mc->Count; ++i) {
                if (!glyphOnSide(*mc, i, font))
                    continue;
                const MusicGlyph& g = mc->Glyphs[i];
                QTransform m;
                m.translate(x + g.Dx * face->OffsetUnitPerEm * em, g.Dy * face->OffsetUnitPerEm * em);
                m.scale(k * g.ScaleX, k * g.ScaleY);
                out.addPath(m.map(glyphPath(*raw, g.CodePoint)));
            }
        } else if (face->TextFace) {
            out.addText(QPointF(x, 0), textFont(std::string(face->StandIn), false, font, em, true),
                        QString::fromUcs4(&code, 1));
        }
        x += musicAdvance(*face, em, code, font);
    }
    return out;
}

void DrawFontText(QPainter& p, const TFont& font, std::string_view text, const QColor& colour, bool antialias)
{
    if (const MusicFace* mf = FindMusicFace(font.Name)) {
        drawMusic(p, *mf, font, text, colour, antialias);
        return;
    }
    p.save();
    p.setFont(QtFont(font, antialias));
    p.setPen(colour);
    p.drawText(QPointF(0, 0), QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    p.restore();
}

} // namespace plat
