// The handles the page view draws in margin mode: the page's margins and
// heights with the staff distance marks and the system buttons (global
// margins), or the bar frames of every system (line margins).

#include "score_editor/K_ScoreEditor.h"

#include <string>

#include "Zor_Lib/zor_checked.h"
#include "layout/u_LineInfo.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"

namespace pagemargins {

inline constexpr plat::TColor MarginColour = 0x0000FF;   // clRed
inline constexpr plat::TColor HeightColour = 0x008000;   // clGreen
inline constexpr plat::TColor ButtonFrame = 0x808080;    // clGray
inline constexpr plat::TColor ButtonFace = 0xC0C0C0;     // clSilver

int truncPx(double v) { return zor::checkedTruncInt(v); }

// One button of the system buttons: a framed face, its text centred.
void drawButton(TZor_Canvas& c, int x, int y, int w, int h, plat::TColor face, const std::string& text, int size,
                plat::TFontStyles style)
{
    c.SetPen(1, plat::TPenStyle::psSolid, ButtonFrame);
    c.SetBrush(plat::TBrushStyle::bsSolid, face);
    c.Rectangle(x, y, x + w, y + h);
    if (text.empty())
        return;
    c.SetFont("Arial", size, 0, style);
    c.SetBkMode(plat::TRANSPARENT);
    c.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    c.TextOut(x + (w - c.TextWidth(text)) / 2, y + (h - c.TextHeight(text)) / 2, text);
}

} // namespace pagemargins

using namespace pagemargins;

void TScoreEditor::DrawGlobalMargins(TZor_Canvas& c, const TPageObject& page, int top, int left, int printedPage)
{
    if (!m_layout || !m_layout->PrintSection)
        return;
    const TPrintSectionData& section = *m_layout->PrintSection;
    const double zoom = ViewZoom();
    const auto X = [&](double v) { return left + truncPx(v * zoom); };
    const auto Y = [&](double v) { return top + truncPx(v * zoom); };
    const int right = X(PageWidth), bottom = Y(PageHeight);
    // The page's own margins (after mirroring).
    c.DrawLine(left, Y(m_layout->TM), right, Y(m_layout->TM), MarginColour);
    c.DrawLine(left, Y(PageHeight - m_layout->BM), right, Y(PageHeight - m_layout->BM), MarginColour);
    c.DrawLine(X(FLeftMargin), top, X(FLeftMargin), bottom, MarginColour);
    c.DrawLine(X(PageWidth - FRightMargin), top, X(PageWidth - FRightMargin), bottom, MarginColour);
    if (printedPage == -1)
        return;
    // The header line and the footer line.
    const std::int32_t header = m_layout->TM + (printedPage == 0 ? section.FirstHH : section.NextHH);
    const std::int32_t footer = PageHeight - m_layout->BM - section.FoodHigh;
    c.DrawLine(left, Y(header), right, Y(header), HeightColour);
    c.DrawLine(left, Y(footer), right, Y(footer), HeightColour);
    for (int k = 0; k < page.Lines.Count(); ++k) {
        const TPageLineObject& s = *page.Lines[k];
        s.DrawStaffDistanceMarks(c, X(FLeftMargin), Scale, zoom, X(PageWidth - FRightMargin), top);
        if (s.Staffs.Count() == 0)
            continue;
        // The system buttons at the right margin, level with the first
        // staff: minus, the bar count with the lock beside it, plus.
        const TPageLineTrackObject& first = *s.Staffs[0];
        const int x = X(PageWidth - FRightMargin);
        const int y = Y(s.Top) + truncPx(Scale * (first.Offset + first.FirstDist));
        const TLineInfoObject* info = m_layout->FindLineInfo(&page, k);
        const std::int32_t locked = info ? info->Locked : 0;
        const std::int32_t count = locked != 0 ? locked : (info ? info->BarDif : 0);
        // The part under the pointer shows pressed (the darker face).
        const bool here = m_hoverButtonPage >= 0 && m_layout->GetPage(m_hoverButtonPage) == &page &&
                          m_hoverButtonSystem == k;
        const auto face = [&](int part) { return here && m_hoverButtonPart == part ? ButtonFrame : ButtonFace; };
        drawButton(c, x, y, 25, 18, face(1), "-", 12, plat::fsBold);
        drawButton(c, x, y + 17, 25, 18, ButtonFace, std::to_string(count), 10, 0);
        // A locked count shows the lock pressed.
        drawButton(c, x + 25, y + 17, 25, 20, locked != 0 ? ButtonFrame : face(2), "", 10, 0);
        drawButton(c, x, y + 34, 25, 18, face(3), "+", 12, plat::fsBold);
    }
}

void TScoreEditor::DrawLineMargins(TZor_Canvas& c, const TPageObject& page, int top, int left)
{
    const double zoom = ViewZoom();
    for (int k = 0; k < page.Lines.Count(); ++k)
        page.Lines[k]->DrawBarFrames(c, left, Scale, zoom, top);
}
