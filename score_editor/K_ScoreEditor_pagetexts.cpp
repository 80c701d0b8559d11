// The placeholder texts of a page's running header and footer: the parsed
// codes (render/u_StringControls) placed at the margins in the text font,
// with the page number where the text asks for it.

#include "score_editor/K_ScoreEditor.h"

#include "Zor_Lib/zor_checked.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "platform/plat_Canvas.h"
#include "render/u_StringControls.h"

namespace pagetexts {

// The running record of the walk: font, offsets (page units) and where the
// next text stands.
struct TControlRecord {
    std::int32_t Size = 0;
    bool Bold = false, Italic = false;
    std::int32_t DX = 0, DY = 0;
    // Stands until a position code arrives, so text without one goes to the left end of the top
    // margin.
    int Position = scLeftTop;   // the last position code
};

// Only size, bold and italic come from the section's text font. Offsets and position fall back to
// the struct's own values, so a caller that wants to keep the position must save it first.
TControlRecord defaults(const TPrintSectionData& s)
{
    TControlRecord r;
    r.Size = s.K.High;
    r.Bold = (s.K.Style & plat::fsBold) != 0;
    r.Italic = (s.K.Style & plat::fsItalic) != 0;
    return r;
}

// Relies on the bottom codes forming one unbroken range; a new bottom code has to lie inside it.
bool isBottom(int position) { return position >= scLeftBottom && position <= scRightLeftBottom; }

} // namespace pagetexts

using namespace pagetexts;

// Walks the codes in order, so a format code affects only what is written after it. In page number
// mode, set by the caller or by a code in the list, text is held back and written with the number
// after the walk.
void TScoreEditor::drawStringControls(TZor_Canvas& c, TStringCtrlList& list, int n, int x0, int y0,
                                      bool pageNumberMode)
{
    const TPrintSectionData& s = *m_layout->PrintSection;
    const double zoom = ViewZoom();
    TControlRecord r = defaults(s);
    std::int32_t base = 1;
    std::string kept;
    // Writes the text where the record places it.
    const auto write = [&](const std::string& text) {
        const std::int32_t left = FLeftMargin, right = zor::checkedSub(PageWidth, FRightMargin);
        // 0 left, 1 centre, 2 right.
        int side = 0;
        switch (r.Position) {
        case scCentreTop:
        case scCentreBottom: side = 1; break;
        case scRightTop:
        case scRightBottom: side = 2; break;
        case scLeftRightTop:
        // The side follows the parity of the printed number, n + base - 1. With base 1, page 1
        // gives the sum 2 and stands left, page 2 gives 3 and stands right; with base 2, page 1
        // prints 2 and stands right.
        case scLeftRightBottom: side = (n + base) % 2 != 0 ? 2 : 0; break;
        case scRightLeftTop:
        case scRightLeftBottom: side = (n + base) % 2 != 0 ? 0 : 2; break;
        default: break;
        }
        const std::int32_t x = side == 0 ? left : side == 1 ? (left + right) / 2 : right;
        // The baseline lies one text size inside the margin, so a size code moves the text as well
        // as scaling it.
        const std::int32_t y = isBottom(r.Position)
                                   ? zor::checkedSub(zor::checkedSub(PageHeight, m_layout->BM), r.Size)
                                   : zor::checkedAdd(m_layout->TM, r.Size);
        plat::TFontStyles style = 0;
        if (r.Bold)
            style |= plat::fsBold;
        if (r.Italic)
            style |= plat::fsItalic;
        c.SetFont(s.K.FontName, zor::checkedTruncInt(r.Size * zoom), 0, style);
        c.SetBkMode(plat::TRANSPARENT);
        const std::uint16_t align = side == 0 ? plat::TA_LEFT : side == 1 ? plat::TA_CENTER : plat::TA_RIGHT;
        c.SetTextAlign(static_cast<std::uint16_t>(align | plat::TA_BASELINE));
        // Offsets are added in page units before the zoom, so they keep their proportion at every
        // view size.
        c.TextOut(zor::checkedAdd(x0, zor::checkedTruncInt(zor::checkedAdd(x, r.DX) * zoom)),
                  zor::checkedAdd(y0, zor::checkedTruncInt(zor::checkedAdd(y, r.DY) * zoom)), text);
    };
    list.ResetIterator();
    TStringCTRLObject* item = nullptr;
    while (list.NextItem(item)) {
        switch (item->Code) {
        case scFontSize: r.Size = zor::checkedAdd(r.Size, item->Value); break;
        case scBold: r.Bold = true; break;
        case scItalic: r.Italic = true; break;
        case scOffsetX: r.DX = zor::checkedAdd(r.DX, item->Value); break;
        case scOffsetY: r.DY = zor::checkedAdd(r.DY, item->Value); break;
        case scPageNumber:
            pageNumberMode = true;
            base = item->Value != 0 ? item->Value : 1;
            break;
        case scText:
            if (pageNumberMode) {
                // A later text replaces an earlier one, and the format is not reset, so codes that
                // follow still shape the line written at the end.
                kept = item->Text;
            } else {
                write(item->Text);
                // The format starts again; the text's group keeps its place.
                const int position = r.Position;
                r = defaults(s);
                r.Position = position;
            }
            break;
        default:
            if (item->IsPosition())
                r.Position = item->Code;
            break;
        }
    }
    // With n = 3 and base = 5 the number is 7, and a kept text "Page" gives "Page 7". Without a
    // kept text the number stands alone.
    if (pageNumberMode) {
        const std::string number = std::to_string(zor::checkedAdd(n - 1, base));
        write(kept.empty() ? number : kept + " " + number);
    }
    c.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
}
