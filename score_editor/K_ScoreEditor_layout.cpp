// LayoutAllPages: the line and page breaking of the page view.
#include "score_editor/K_ScoreEditor.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Zor_Lib/zor_checked.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_LineInfo.h"
#include "layout/u_NoteFont.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "layout/u_Spacing.h"
#include "model/u_TaktArt.h"

namespace {

inline constexpr std::int32_t NoTick = 1658880000;

} // namespace

void TScoreEditor::applyPageSides(int i)
{
    if (!m_layout)
        return;
    switch (m_layout->Layout) {
    case 1: FLeftIsLayoutLeft = true; break;
    case 2: FLeftIsLayoutLeft = i % 2 == 1; break;
    default: FLeftIsLayoutLeft = i % 2 == 0; break;
    }
    FLeftMargin = FLeftIsLayoutLeft ? m_layout->LM : m_layout->RM;
    FRightMargin = FLeftIsLayoutLeft ? m_layout->RM : m_layout->LM;
}

int TScoreEditor::LayoutAllPages() { return layoutPagesFrom(0, 0); }

namespace {

// Where a page ended when the pages were last broken.
struct TScoreEditorPageEnd {
    std::int32_t LastBar = 0, EndTick = 0;
    int Systems = 0; // systems on this page and all before it
};

} // namespace

int TScoreEditor::layoutPagesFrom(std::int32_t firstBar, std::int32_t lastBar)
{
    if (!m_layout || !m_layout->PrintSection)
        return 0;
    TScoreData& layout = *m_layout;
    const TPrintSectionData& section = *layout.PrintSection;
    // Only the pages from the changed bars on are broken again when the
    // pages before them are whole: the earlier pages keep their systems.
    bool partial = firstBar >= 1 && MeterMap && layout.PrintTracks().Count() > 0 && m_pageCount >= 1 &&
                   m_pageCount <= layout.Pages.Count() && PageWidth == layout.PWith &&
                   PageHeight == layout.PHeight;
    // The systems go: nothing may point into them.
    FMarkedList.DetachNotes();
    FCurLine = nullptr;
    FCurStaff = nullptr;
    FCurBar = nullptr;
    FCurBarNotes = nullptr;
    FSingleLine = nullptr;
    const auto resetPages = [&] {
        layout.Pages.ResetLayout();
        layout.CurrentPage = nullptr;
        PageWidth = layout.PWith;
        PageHeight = layout.PHeight;
        if (layout.Pages.Count() == 0)
            (void)layout.AddPage(1, 1, 0, 0);
        layout.ApplyPageGeometry();
        m_pageCount = 1;
    };
    if (!partial)
        resetPages();
    if (layout.PrintTracks().Count() == 0) {
        // Without print tracks a system is one staff of the defaults high.
        layout.SystemHeight = zor::checkedTruncInt(TPrintTrackObject().TrackH * section.NotSize);
        return m_pageCount;
    }
    if (!MeterMap)
        return m_pageCount;

    const double savedScale = Scale, savedZoom = Zoom;
    PrepareLayout();
    FLineScale = section.NotSize;
    Scale = Zoom = FLineScale;
    InitNoteFontMetrics(43, 115, 600, FLineScale);
    SetCanvas(&m_measure);
    const std::int32_t w0 = UsableWidth;
    const std::int32_t n = PrintedBarCount;
    auto tickOfPrinted = [&](std::int32_t printed, std::int32_t songBarDelta) {
        const std::int32_t songBar = songBarOfPrinted(printed);
        return songBar < 0 ? -1 : MeterMap->BarToTick(zor::checkedAdd(songBar, songBarDelta));
    };

    // The page ends as they were, the page to begin with, its first bar
    // and the systems before it. Laying out begins on the page holding the
    // bar before the change, as the end of a system shows what the next
    // bar brings in (courtesy clefs and keys).
    std::vector<TScoreEditorPageEnd> before;
    const int oldPageCount = m_pageCount;
    int startPage = 0;
    std::int32_t startBar = 1;
    int startSystem = 0;
    if (partial) {
        int systems = 0;
        startPage = -1;
        for (int p = 0; p < oldPageCount; ++p) {
            const TPageObject& page = *layout.Pages[p];
            systems += page.Lines.Count();
            before.push_back({page.LastBar, page.EndTick, systems});
            if (startPage < 0 && page.Lines.Count() > 0 &&
                page.LastBar >= std::max<std::int32_t>(firstBar - 1, 1)) {
                startPage = p;
                startBar = page.FirstBar;
                startSystem = systems - page.Lines.Count();
            }
        }
        // The bars must still end where the last page ends, or the bars
        // after the change are numbered anew; no page after it holds systems.
        partial = startPage >= 0 && startBar <= firstBar && before.back().LastBar == n &&
                  (oldPageCount == layout.Pages.Count() || layout.Pages[oldPageCount]->Lines.Count() == 0);
        if (!partial) {
            startPage = 0;
            startBar = 1;
            startSystem = 0;
            resetPages();
        }
    }

    int i = startPage;
    std::int32_t a = startBar;
    int systemIndex = startSystem;
    bool kept = false;
    try {
        TScoreBase::TLayoutCall call(*this);
        // The height of a system's staffs, as every system stacks them.
        std::int32_t systemHeight = 0;
        {
            TPageLineObject probe(1, 0, std::make_unique<TBarInfoColl>(false), layout.PrintTracks(), nullptr, 0, 0,
                                  600, 1.0);
            probe.LayoutStaffs(nullptr, 0, false);
            systemHeight = StackedStaffHeight(probe, FLineScale);
        }
        if (partial && systemHeight != layout.SystemHeight) {
            // Every system changes height: all pages are broken again.
            partial = false;
            i = 0;
            a = 1;
            systemIndex = 0;
            resetPages();
        }
        layout.SystemHeight = systemHeight;
        if (partial && i > 0) {
            // The ties left open at the end of the page before go into the
            // first system of the page laid out again.
            TPageObject& previous = *layout.Pages[i - 1];
            if (previous.Lines.Count() > 0)
                (void)layout.FindOpenTiesAtLineEnd(&previous, previous.Lines.Last());
        }
        while (a <= n) {
            TPageObject* page = layout.GetPage(i);
            if (!page)
                page = layout.AddPage(a, a, 0, 0);
            page->Lines.ClearAndFree();
            page->StartTick = 0;
            page->FirstBar = a;
            (void)layout.ResetCurrentPage(i, PageHeight);
            const std::int32_t lowest = PageHeight - zor::checkedAdd(layout.BM, section.FoodHigh);
            std::int32_t y = layout.GetPageContentTop();
            applyPageSides(i);
            const bool firstPage = i == 0 || (i == 1 && section.FirstEmpty);
            const bool blank = i == 0 && section.FirstEmpty;
            page->Empty = blank;
            TPageLineObject* lastSystem = nullptr;
            for (int j = 0; !blank && a <= n; ++j) {
                std::int32_t f = 0;
                if (j == 0)
                    f = firstPage ? section.xFirstS : section.xNextPageS;
                else
                    f = section.TAllways ? section.xNextPageS : layout.LineIndent;
                UsableWidth = zor::checkedSub(w0, f);
                std::int32_t x = zor::checkedAdd(f, FLeftMargin);
                // A stored layout of this system (never made here).
                const TLineInfoObject* info =
                    systemIndex < layout.LineInfos.Count() ? layout.LineInfos[systemIndex] : nullptr;
                std::int32_t v = 0;
                if (info) {
                    UsableWidth = zor::checkedAdd(UsableWidth, zor::checkedSub(info->xRight, info->xLeft));
                    x = zor::checkedAdd(x, info->xLeft);
                    v = zor::checkedTruncInt(info->TotalHeight() * FLineScale);
                }
                if (j > 0 && zor::checkedAdd(y, zor::checkedAdd(systemHeight, v)) > lowest)
                    break;
                SetLayoutScale(0.8 * (TickerRes.Eighth / 48.0), 0.8 * (TickerRes.Eighth / 48.0));
                // A page break where the bar before this system's first bar
                // begins keeps the system off the page.
                if (j > 0 && a > 1 && layout.GlobalGrafics.HasCode242At(tickOfPrinted(a, -1)))
                    break;
                auto s = std::make_unique<TPageLineObject>(
                    a, 0, std::make_unique<TBarInfoColl>(false), layout.PrintTracks(), info, x, y,
                    zor::checkedAdd(systemHeight, zor::checkedAdd(section.yToNextSys, v)), 1.0);
                const std::int32_t last =
                    section.FreeLDiv ? n : std::min(n, zor::checkedAdd(a, std::max(section.BarsPLine, 1) - 1));
                FillPageLine(m_measure, a, last, *s, info, 0, true, false);
                // Every system takes at least one bar, however wide.
                if (s->BarCount() == 0)
                    FillPageLine(m_measure, a, a, *s, info, 0, true, true);
                if (s->BarCount() == 0) {
                    a = zor::checkedAdd(n, 1);
                    break;
                }
                // A system of several staffs reaches down to the next one:
                // its bottom is the system distance's handle.
                const std::int32_t gap = s->StaffCount() > 1 ? section.yToNextSys : 0;
                s->LayoutStaffs(info, gap, false);
                const std::int32_t height = StackedStaffHeight(*s, FLineScale);
                s->MoveTo(y, zor::checkedAdd(height, v), FLineScale, gap);
                if (j == 0)
                    page->StartTick = s->StartTick;
                a = zor::checkedAdd(a, s->BarCount());
                y = zor::checkedAdd(y, zor::checkedAdd(height, v));
                if (s->StaffCount() > 1)
                    y = zor::checkedAdd(y, section.yToNextSys);
                lastSystem = page->Lines.Add(std::move(s));
                (void)layout.FindOpenTiesAtLineEnd(page, lastSystem);
                (void)layout.CarryOpenTies(page, lastSystem);
                ++systemIndex;
                // A page break where the next system would begin ends the page.
                if (j > 0 && a <= n && layout.GlobalGrafics.HasCode242At(tickOfPrinted(a, 0)))
                    break;
            }
            page->LastBar = a - 1;
            page->EndTick = lastSystem ? lastSystem->EndTick : NoTick;
            ++i;
            // A page past the changed bars that ends on the same bar and tick
            // with as many systems as before leaves the pages after it as
            // they are; only the ties it leaves open go on anew.
            const std::size_t q = static_cast<std::size_t>(i - 1);
            if (partial && i < oldPageCount && page->FirstBar > lastBar && q < before.size() &&
                before[q].LastBar == page->LastBar && before[q].EndTick == page->EndTick &&
                before[q].Systems == systemIndex && lastSystem) {
                TPageObject* next = layout.Pages[i];
                if (next->Lines.Count() > 0) {
                    TPageLineObject* first = next->Lines[0];
                    for (const auto& staff : first->Staffs)
                        staff->TiesCarried.ClearAndFree();
                    (void)layout.CarryOpenTies(next, first);
                }
                // The margins of the last page, as a whole layout leaves them.
                applyPageSides(oldPageCount - 1);
                i = oldPageCount;
                kept = true;
                break;
            }
        }
    } catch (const zor::ZorError&) {
        // A damaged song: the pages laid out so far stay.
        if (i == 0)
            i = 1;
        else if (layout.GetPage(i) && layout.GetPage(i)->Lines.Count() > 0)
            ++i;
    }
    m_pageCount = std::max(i, 1);
    if (partial && !kept) {
        // The pages the layout no longer reaches lose their systems; those
        // at the end without drawings of their own go.
        for (int p = m_pageCount; p < layout.Pages.Count(); ++p)
            layout.Pages[p]->Lines.ClearAndFree();
        while (layout.Pages.Count() > m_pageCount && layout.Pages.Last()->FreeDraws.Count() == 0)
            layout.Pages.DeleteAndFree(layout.Pages.Count() - 1);
        layout.Pages.RenumberPages();
    }
    layout.TrimLineInfos();
    UsableWidth = w0;
    layout.CurrentPage = nullptr;
    Scale = savedScale;
    Zoom = savedZoom;
    return m_pageCount;
}

void TScoreEditor::measureStaffHeadings()
{
    if (!m_layout || !m_layout->PrintSection)
        return;
    TPrintSectionData& section = *m_layout->PrintSection;
    // Laid out at the drawing scale of zoom 1.
    const double scale = section.NotSize;
    TZor_Canvas& c = m_measure;
    c.SetFont(section.MFonts, zor::checkedTruncInt(section.L.High * scale), 0, section.MFontStyle);
    section.xFirstS = 0;
    section.xNextPageS = 0;
    m_layout->LineIndent = 0;
    const std::int32_t gap = zor::checkedRoundInt(scale * 20);
    bool bracket = false, brace = false;
    const TPrintTrackList& tracks = m_layout->PrintTracks();
    for (int i = 0; i < tracks.Count(); ++i) {
        const TPrintTrackObject& t = *tracks[i];
        if (t.TrackTitle.empty())
            continue;
        c.SetFontSize(zor::checkedTruncInt(section.TkN.High * scale));
        if (section.TFirstPage || section.TAllways)
            section.xFirstS = std::max(section.xFirstS, zor::checkedAdd(c.TextWidth(t.TrackTitle), gap));
        if (section.TNextPage || section.TAllways)
            section.xNextPageS = std::max(section.xNextPageS, zor::checkedAdd(c.TextWidth(t.ShortTitle), gap));
        // Bar lines joined to a neighbour ask for a bracket, a grand staff
        // for a brace.
        bracket = bracket || t.FromLast || t.ToNext;
        brace = brace || t.KeyType == 1 || t.KeyType == 9 || t.KeyType == 10 || t.KeyType == 15;
    }
    const auto widen = [&](std::int32_t indents, std::int32_t extra) {
        section.xFirstS = zor::checkedAdd(section.xFirstS, indents);
        section.xNextPageS = zor::checkedAdd(section.xNextPageS, indents);
        m_layout->LineIndent = zor::checkedAdd(m_layout->LineIndent, extra);
    };
    if (bracket)
        widen(zor::checkedRoundInt(scale * 20), zor::checkedRoundInt(scale * 20));
    if (brace)
        widen(zor::checkedRoundInt(scale * 25), zor::checkedRoundInt(scale * 28));
}
