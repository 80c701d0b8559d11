#pragma once
// A score laid out and drawn page by page, as the page view will draw it,
// for the tests and the benchmarks: the song's main score layout is built,
// bound to a page view and laid out system by system in flow mode; systems
// are stacked on A4 pages between the margins, "yToNextSys" apart; a page
// is drawn by resetting the line state and drawing its systems with
// DrawPageLine, with the page view's switches: on a printer or PDF canvas
// the ones of printing (no editing marks), on any other the screen's. No
// titles or page texts.

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Zor_Lib/zor_SVG.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "layout/u_Spacing.h"
#include "song/u_TapeO.h"
#include "layout/u_LineWidths.h"
#include "layout/u_NoteFont.h"
#include "render/u_ScoreBase.h"

namespace scoredraw {

inline constexpr int A4Width = 4961, A4Height = 7016;
// Page units are the printer's pixels.
inline constexpr int PrinterPixelsPerInch = 600;

// The shared note-font, line-width, tick-resolution and spacing settings a
// song's pages change, back to their defaults.
inline void ResetPageSettings()
{
    ResetNoteFontSettings();
    ResetLineWidths();
    TickerRes.SetResolution(96);
    InitNoteDurations();
    resetSpacingState();
}

class TScorePages {
public:
    // pixelsPerInch: the output's font resolution (600 for PDF, 96 for a
    // screen bitmap); zoom: device units per page unit. The layout measures
    // its texts on a canvas without a device, at the page's own scale and
    // with the printer's font metrics, so every zoom breaks the systems
    // alike; the zoom applies to the drawing only.
    TScorePages(TTapeSong& song, int pixelsPerInch, double zoom, std::uint8_t viewKind = svk::Page)
    {
        m_layout = song.BuildScoreLayout(false);
        if (!m_layout || m_layout->PrintTracks().Count() == 0)
            return;
        m_view.BindSong(song, *m_layout, viewKind, 0);
        m_view.PageWidth = A4Width;
        m_view.PageHeight = A4Height;
        m_view.PrepareLayout();
        const double pageScale = m_layout->PrintSection->NotSize;
        m_view.Scale = m_view.Zoom = pageScale;
        InitNoteFontMetrics(43, 115, PrinterPixelsPerInch, pageScale);
        m_view.SetCanvas(&m_measure);

        std::int32_t first = 1;
        while (first <= m_view.PrintedBarCount) {
            m_systems.push_back(std::make_unique<TPageLineObject>(
                first, 0, std::make_unique<TBarInfoColl>(false), m_layout->PrintTracks(), nullptr, 0, 0, 600, 1.0));
            TPageLineObject& s = *m_systems.back();
            m_view.FillPageLine(m_measure, first, m_view.PrintedBarCount, s, nullptr, 0, true, false);
            if (s.BarCount() == 0) {
                m_systems.pop_back();
                break;
            }
            // The staffs one under the other, as the layout's pages stack them.
            s.LayoutStaffs(nullptr, 0, false);
            first += s.BarCount();
        }
        // Stacking in page units.
        const TPrintSectionData& section = *m_layout->PrintSection;
        const int top = section.SpaceTop, bottom = A4Height - section.SpaceBottom;
        int y = top;
        int page = 0;
        for (auto& s : m_systems) {
            std::int32_t staffs = 0;
            for (const auto& staff : s->Staffs)
                staffs += staff->Shown ? staff->Height : 0;
            const int height = static_cast<int>(staffs * m_layout->PrintSection->NotSize);
            if (y > top && y + height > bottom) {
                ++page;
                y = top;
            }
            Places.emplace_back(page, y);
            y += height + section.yToNextSys;
        }
        PageCount = m_systems.empty() ? 0 : page + 1;
        m_view.Scale = pageScale * zoom;
        // The note drawing takes its glyph zoom from Zoom: output units per
        // layout unit, as the staff lines take Scale.
        m_view.Zoom = m_view.Scale;
        m_zoom = zoom;
        m_pixelsPerInch = pixelsPerInch;
    }

    // Draws the systems of the page (0-based) on the canvas.
    void DrawPage(TZor_Canvas& canvas, int page)
    {
        // The music fonts are shared by every view: set for this drawing.
        InitNoteFontMetrics(43, 115, m_pixelsPerInch, m_view.Scale);
        const bool printing = canvas.GetKind() == 0 || canvas.GetKind() == 3;
        m_view.ResetLineState();
        bool firstOfPage = true;
        for (std::size_t i = 0; i < m_systems.size(); ++i) {
            if (Places[i].first != page)
                continue;
            TPageLineObject& s = *m_systems[i];
            s.Top = static_cast<int>(Places[i].second * m_zoom);
            m_view.DrawPageLine(canvas, static_cast<int>(m_layout->LM * m_zoom), nullptr, s, false, printing,
                                firstOfPage, 30000, 0);
            firstOfPage = false;
        }
    }

    // Every page, newPage called before each page but the first.
    void DrawAll(TZor_Canvas& canvas, const std::function<void()>& newPage)
    {
        for (int p = 0; p < PageCount; ++p) {
            if (p > 0)
                newPage();
            DrawPage(canvas, p);
        }
    }

    [[nodiscard]] int SystemCount() const { return static_cast<int>(m_systems.size()); }
    [[nodiscard]] TPageLineObject& System(int i) const { return *m_systems.at(static_cast<std::size_t>(i)); }
    [[nodiscard]] const TScoreBase& View() const { return m_view; }
    [[nodiscard]] double Zoom() const { return m_zoom; }
    [[nodiscard]] TScoreData* Layout() const { return m_layout; }

    int PageCount = 0;
    // Per system: its page and its top in page units.
    std::vector<std::pair<int, int>> Places;

private:
    TScoreData* m_layout = nullptr;
    TScoreBase m_view;
    TStateCanvas m_measure{1, 96, nullptr};
    double m_zoom = 1.0;
    int m_pixelsPerInch = PrinterPixelsPerInch;
    std::vector<std::unique_ptr<TPageLineObject>> m_systems;
};

} // namespace scoredraw
