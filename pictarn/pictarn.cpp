/*
 * Looks pictures up by name and draws them on request, keeping no pixels between calls. On first
 * use the registration functions fill one list of entries, each with name, size and painter, and a
 * name index is built over it. Loading a picture finds its entry, sizes the caller's bitmap and
 * runs the painter on it; cursors add a hot spot and a transparent colour. The two strips are put
 * together from pictures loaded the same way.
 */
#include "pictarn/pictarn.h"

#include <map>

#include <QImage>
#include <QPainter>

#include "pictarn/pictarn_paint.h"
#include "platform/plat_Bitmap.h"

namespace pictarn {
namespace detail {

// The four corner pixels are left unpainted, so what lay there before shows through and the box
// looks rounded.
void roundedBox(QPainter& p, int x, int y, int w, int h, QColor fill, QColor frame)
{
    if (w <= 0 || h <= 0)
        return;
    p.fillRect(x + 1, y + 1, w - 2, h - 2, fill);
    p.fillRect(x + 1, y, w - 2, 1, frame);
    p.fillRect(x + 1, y + h - 1, w - 2, 1, frame);
    p.fillRect(x, y + 1, 1, h - 2, frame);
    p.fillRect(x + w - 1, y + 1, 1, h - 2, frame);
}

namespace {
// Rows of 3 bits, top first; bit 2 is the left column.
struct Glyph {
    char C;
    // The value 5 is binary 101, which sets the left and right columns and leaves the middle one
    // clear.
    unsigned char Rows[5];
};
constexpr Glyph Font[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 3, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 2, 2}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}},
    {'C', {7, 4, 4, 4, 7}}, {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}},
    {'G', {7, 4, 5, 5, 7}}, {'H', {5, 5, 7, 5, 5}}, {'I', {7, 2, 2, 2, 7}}, {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}},
    {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}}, {'O', {7, 5, 5, 5, 7}}, {'P', {7, 5, 7, 4, 4}},
    {'R', {6, 5, 6, 5, 5}}, {'S', {7, 4, 7, 1, 7}}, {'T', {7, 2, 2, 2, 2}}, {'V', {5, 5, 5, 5, 2}},
    {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}}, {'Y', {5, 5, 2, 2, 2}}, {'+', {0, 2, 7, 2, 0}},
    {'-', {0, 0, 7, 0, 0}}, {'/', {1, 1, 2, 4, 4}},
};
} // namespace

// Each character takes 4 pixels, 3 of glyph and 1 of gap. One without a glyph, such as a
// lower-case letter or a space, draws nothing but still moves on, which keeps the result in step
// with pixelTextWidth.
void pixelText(QPainter& p, int x, int y, const std::string& text, QColor c)
{
    for (char ch : text) {
        for (const Glyph& g : Font) {
            if (g.C != ch)
                continue;
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (g.Rows[row] & (4 >> col))
                        p.fillRect(x + col, y + row, 1, 1, c);
        }
        x += 4;
    }
}

// The gap after the last character is not counted: three characters give 3 * 4 - 1 = 11.
int pixelTextWidth(const std::string& text) { return text.empty() ? 0 : static_cast<int>(text.size()) * 4 - 1; }

} // namespace detail

namespace {

struct Library {
    detail::TRegistry Entries;
    std::map<std::string, std::size_t> Index;
    std::vector<TPictureInfo> Infos;
    std::vector<std::string> Cursors;

    Library()
    {
        detail::registerControls(Entries);
        detail::registerSymbols(Entries);
        // Cursors must be registered last, because every entry from this position on is listed as
        // a cursor.
        const std::size_t firstCursor = Entries.size();
        detail::registerCursors(Entries);
        for (std::size_t i = 0; i < Entries.size(); ++i) {
            // The index keeps the first entry of a name, so a later duplicate would show in the
            // catalogue but never be found by name.
            Index.emplace(Entries[i].Name, i);
            Infos.push_back({Entries[i].Name, Entries[i].Width, Entries[i].Height});
            if (i >= firstCursor)
                Cursors.push_back(Entries[i].Name);
        }
    }
};

const Library& library()
{
    // The list does not change after construction, so the entry pointers and references handed out
    // stay valid until the program ends.
    static const Library lib;
    return lib;
}

const detail::TEntry* find(const std::string& name)
{
    const Library& lib = library();
    auto it = lib.Index.find(name);
    return it == lib.Index.end() ? nullptr : &lib.Entries[it->second];
}

void paintInto(const detail::TEntry& e, plat::Bitmap& out)
{
    out.SetSize(e.Width, e.Height);
    QImage& img = out.Image();
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    e.Paint(p);
}

// Hot spots of the cursors, by name.
detail::TEntry const* cursorEntry(const std::string& name, TCursorInfo& hot)
{
    // LoadCursor needs the name both here and among the registered pictures. A cursor registered
    // without a hot spot would be listed by CursorNames but fail to load.
    static const std::map<std::string, TCursorInfo> hotSpots = {
        {"MOVE", {15, 15}},      {"COPY", {1, 1}},       {"PLUSMINUSKLEIN", {1, 1}}, {"INSERT", {1, 1}},
        {"COPYIN", {1, 1}},      {"CUT", {1, 1}},        {"DELETE", {1, 1}},         {"STAMP", {15, 30}},
        {"DELETEGOM", {1, 1}},   {"MELT", {1, 1}},       {"MULTISELECT", {1, 1}},    {"SELECT", {1, 1}},
        {"INSERTPEN", {1, 30}},  {"PLUSMINUS", {1, 1}},  {"STIFTNEU", {2, 29}},     {"RUBBER", {6, 23}},
        {"LINE", {15, 15}},      {"BOXLEFT", {10, 15}},  {"BOXRIGHT", {21, 15}},
    };
    auto it = hotSpots.find(name);
    if (it == hotSpots.end())
        return nullptr;
    hot = it->second;
    return find(name);
}

} // namespace

const std::vector<TPictureInfo>& Catalog() { return library().Infos; }

bool HasBitmap(const std::string& name) { return find(name) != nullptr; }

bool LoadBitmap(const std::string& name, plat::Bitmap& out)
{
    const detail::TEntry* e = find(name);
    if (!e)
        return false;
    paintInto(*e, out);
    return true;
}

std::unique_ptr<plat::Bitmap> CreateBitmap(const std::string& name)
{
    auto bmp = std::make_unique<plat::Bitmap>();
    if (!LoadBitmap(name, *bmp))
        return nullptr;
    return bmp;
}

const std::vector<std::string>& CursorNames() { return library().Cursors; }

bool LoadCursor(const std::string& name, plat::Bitmap& out, TCursorInfo& hot)
{
    // The hot spot goes through a local because cursorEntry may fill it before the picture search
    // fails; the caller's value changes only on success.
    TCursorInfo h;
    const detail::TEntry* e = cursorEntry(name, h);
    if (!e)
        return false;
    paintInto(*e, out);
    // The cursor painters leave the see-through pixels in this colour.
    out.Transparent = true;
    out.TransparentColorSet = true;
    out.TransparentColorValue = 0xFF00FF;
    hot = h;
    return true;
}

namespace {
void pasteCell(QPainter& p, const std::string& name, int x, int y, bool selected)
{
    plat::Bitmap cell;
    // An unknown name leaves its cell of the strip white.
    if (!LoadBitmap(name, cell))
        return;
    if (selected) {
        // The selected cell: the picture over the selection colour $A0A0A0.
        QImage img = cell.Image().copy();
        // Only pixels of exactly the face colour change; lighter or darker shades of it stay.
        for (int yy = 0; yy < img.height(); ++yy)
            for (int xx = 0; xx < img.width(); ++xx)
                if (img.pixelColor(xx, yy) == detail::bgr(detail::FaceColor))
                    img.setPixelColor(xx, yy, QColor(0xA0, 0xA0, 0xA0));
        p.drawImage(x, y, img);
    } else {
        p.drawImage(x, y, cell.Image());
    }
}
} // namespace

void PaintDevicePictures(plat::Bitmap& out)
{
    out.SetSize(100, 13 * 29);
    QImage& img = out.Image();
    img.fill(Qt::white);
    QPainter p(&img);
    for (int n = 0; n <= 12; ++n) {
        pasteCell(p, "DevSymb" + std::to_string(n), 0, n * 29, false);
        pasteCell(p, "DevSymb" + std::to_string(n), 50, n * 29, true);
    }
}

void PaintLibMainMultiPic(plat::Bitmap& out)
{
    out.SetSize(2 * 33, 7 * 29);
    QImage& img = out.Image();
    img.fill(Qt::white);
    QPainter p(&img);
    // Row 5 is the software synthesiser's port: the editor's page 5 is never
    // shown. Row 6 a hardware port.
    for (int n = 0; n <= 6; ++n) {
        // For n = 5 this gives "PortSymb0" at y 145, and for n = 6 "PortSymb1" at y 174.
        const std::string name = n < 5 ? "PageSymb" + std::to_string(n) : "PortSymb" + std::to_string(n - 5);
        pasteCell(p, name, 0, n * 29, false);
        pasteCell(p, name, 33, n * 29, true);
    }
}

} // namespace pictarn
