/*
 * Breaks a score into systems once, at construction, then stacks them into pages and draws them on
 * demand. layOut fills m_systems in one pass over the printed bars, StackSystems turns their
 * heights into a page and a top for each system in Places, and DrawPage reads both lists by the
 * same index. Restacking or redrawing therefore needs no new layout.
 */
#include "render/u_ScorePages.h"

#include <cmath>

#include "Zor_Lib/zor_checked.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_LineWidths.h"
#include "layout/u_NoteFont.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "layout/u_Spacing.h"
#include "song/u_TapeO.h"

namespace scoredraw {

void ResetPageSettings()
{
    ResetNoteFontSettings();
    ResetLineWidths();
    TickerRes.SetResolution(96);
    InitNoteDurations();
    resetSpacingState();
}

TScorePages::TScorePages(TTapeSong& song, int pixelsPerInch, double zoom, std::uint8_t viewKind)
{
    try {
        m_layout = song.BuildScoreLayout(false);
    } catch (const zor::ZorError&) {
        // The object stays usable without a layout: layOut returns early, there are no pages and
        // DrawPage has nothing to do.
        m_failed = true;
        m_layout = nullptr;
    }
    layOut(song, 0, pixelsPerInch, zoom, viewKind);
}

TScorePages::TScorePages(const TTapeSong& song, TScoreData& layout, std::int32_t scoreNumber, int pixelsPerInch,
                         double zoom, std::uint8_t viewKind)
    : m_layout(&layout)
{
    layOut(song, scoreNumber, pixelsPerInch, zoom, viewKind);
}

TScorePages::~TScorePages() = default;

void TScorePages::StackSystems(int firstTop, int nextTop, int bottom)
{
    Places.clear();
    PageCount = 0;
    if (!m_layout)
        return;
    const TPrintSectionData& section = *m_layout->PrintSection;
    int top = firstTop;
    int y = top;
    int page = 0;
    for (auto& s : m_systems) {
        std::int64_t staffs = 0;
        for (const auto& staff : s->Staffs)
            staffs += staff->Shown ? staff->Height : 0;
        // NotSize brings the summed staff heights to page units, truncated once for the whole
        // system: 1001 at 0.5 gives 500.
        const int height = static_cast<int>(static_cast<double>(staffs) * section.NotSize);
        // A system already at the top of its page stays there even when it is too tall, so no page
        // is left empty. With top 100 and bottom 1000, a system of height 300 at y 800 would end
        // at 1100 and opens the next page; one ending exactly at 1000 still fits.
        if (y > top && y + height > bottom) {
            ++page;
            top = nextTop;
            y = top;
        }
        Places.emplace_back(page, y);
        y += height + section.yToNextSys;
    }
    PageCount = m_systems.empty() ? 0 : page + 1;
}

void TScorePages::layOut(const TTapeSong& song, std::int32_t scoreNumber, int pixelsPerInch, double zoom,
                         std::uint8_t viewKind)
{
    m_zoom = zoom;
    m_pixelsPerInch = pixelsPerInch;
    if (!m_layout)
        return;
    // The paper size counts only when both sides are positive; otherwise the A4 defaults stay.
    if (m_layout->PWith > 0 && m_layout->PHeight > 0) {
        m_pageWidth = m_layout->PWith;
        m_pageHeight = m_layout->PHeight;
    }
    m_portrait = m_layout->Portrait;
    if (m_layout->PrintTracks().Count() == 0)
        return;
    try {
        m_view.BindSong(song, *m_layout, viewKind, scoreNumber);
        m_view.PageWidth = m_pageWidth;
        m_view.PageHeight = m_pageHeight;
        m_view.PrepareLayout();
        const double pageScale = m_layout->PrintSection->NotSize;
        m_view.Scale = m_view.Zoom = pageScale;
        InitNoteFontMetrics(43, 115, PrinterPixelsPerInch, pageScale);
        m_view.SetCanvas(&m_measure);

        TScoreBase::TLayoutCall call(m_view);
        std::int32_t first = 1;
        while (first <= m_view.PrintedBarCount) {
            m_systems.push_back(std::make_unique<TPageLineObject>(
                first, 0, std::make_unique<TBarInfoColl>(false), m_layout->PrintTracks(), nullptr, 0, 0, 600, 1.0));
            TPageLineObject& s = *m_systems.back();
            m_view.FillPageLine(m_measure, first, m_view.PrintedBarCount, s, nullptr, 0, true, false);
            // A system that took no bar would leave first unchanged, and the loop would never end.
            if (s.BarCount() == 0) {
                m_systems.pop_back();
                break;
            }
            // The staffs one under the other, as the layout's pages stack them.
            s.LayoutStaffs(nullptr, 0, false);
            // A system from bar 5 with 4 bars makes the next one start at bar 9.
            first = zor::checkedAdd<std::int32_t>(first, s.BarCount());
        }
    } catch (const zor::ZorError&) {
        // What was laid out before the error is printed; a system the error
        // left half built is not.
        m_failed = true;
        if (!m_systems.empty() && m_systems.back()->BarCount() == 0)
            m_systems.pop_back();
    }
    // Reached after an error too, so the systems kept so far still get their pages.
    const TPrintSectionData& section = *m_layout->PrintSection;
    StackSystems(section.SpaceTop, section.SpaceTop, m_pageHeight - section.SpaceBottom);
    m_view.Scale = section.NotSize * zoom;
    // The note drawing takes its glyph zoom from Zoom: output units per
    // layout unit, as the staff lines take Scale.
    m_view.Zoom = m_view.Scale;
}

bool TScorePages::DrawPage(TZor_Canvas& canvas, int page, int originX, int originY)
{
    if (!m_layout || m_systems.empty())
        return true;
    try {
        InitNoteFontMetrics(43, 115, m_pixelsPerInch, m_view.Scale);
        const bool printing = canvas.GetKind() == 0 || canvas.GetKind() == 3;
        m_view.ResetLineState();
        // Stays true until a system of this page is drawn, since the loop also passes the systems
        // of other pages.
        bool firstOfPage = true;
        for (std::size_t i = 0; i < m_systems.size(); ++i) {
            if (Places[i].first != page)
                continue;
            TPageLineObject& s = *m_systems[i];
            // Places stays in page units and is scaled only here: a top of 301 at zoom 0.5 lies
            // 150 units below originY.
            s.Top = originY + static_cast<int>(Places[i].second * m_zoom);
            m_view.DrawPageLine(canvas, originX + static_cast<int>(m_layout->LM * m_zoom), nullptr, s, false, printing,
                                firstOfPage, 30000, 0);
            firstOfPage = false;
        }
    } catch (const zor::ZorError&) {
        m_failed = true;
        return false;
    }
    return true;
}

void TScorePages::DrawAll(TZor_Canvas& canvas, const std::function<void()>& newPage)
{
    // A page that stops on an error does not end the loop; later pages are still tried, and
    // m_failed keeps the failure.
    for (int p = 0; p < PageCount; ++p) {
        if (p > 0)
            newPage();
        (void)DrawPage(canvas, p);
    }
}

} // namespace scoredraw
