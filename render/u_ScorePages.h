#pragma once
// TScorePages: a score layout laid out and drawn page by page, the page
// drawing that printing, the PDF of extracts and the thumbnail preview
// share until the page view of the score editor draws its own pages. The
// layout is bound to a page view and laid out system by system in flow
// mode; systems are stacked on the layout's paper (its width and height,
// which already follow its orientation) between the margins, "yToNextSys"
// apart; a page is drawn by resetting the line state and drawing its
// systems with DrawPageLine, with the page view's switches: on a printer
// or PDF canvas the ones of printing (no editing marks), on any other the
// screen's. No titles or page texts.
//
// Layout and drawing never raise: the project's error (a checked overflow
// or bad index inside a damaged song) ends the layout with the systems laid
// out so far, or the page's drawing where it stood, and Failed() tells so.
// The music-font metrics are shared by every view, so each page sets them
// for its own output before it draws.
//
// Qt-free (tessil_core). Source: u_ScorePages.cpp.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "render/u_ScoreBase.h"
#include "Zor_Lib/zor_SVG.h"

class TPageLineObject;
class TScoreData;
class TTapeSong;

namespace scoredraw {

// A4 in page units (1/600 inch).
inline constexpr int A4Width = 4960, A4Height = 7016;
// Page units are the printer's pixels.
inline constexpr int PrinterPixelsPerInch = 600;

// The shared note-font, line-width, tick-resolution and spacing settings a
// song's pages change, back to their defaults (tests and benchmarks).
void ResetPageSettings();

class TScorePages {
public:
    // The song's main score (register 0, built when the song has none).
    // pixelsPerInch: the output's font resolution (600 for PDF and printer,
    // 96 for a screen bitmap); zoom: device units per page unit. The layout
    // measures its texts on a canvas without a device, at the page's own
    // scale and with the printer's font metrics, so every zoom breaks the
    // systems alike; the zoom applies to the drawing only.
    TScorePages(TTapeSong& song, int pixelsPerInch, double zoom, std::uint8_t viewKind = svk::Page);
    // A given layout of the song, shown as extract scoreNumber (the index of
    // its register). Song and layout outlive the pages.
    TScorePages(const TTapeSong& song, TScoreData& layout, std::int32_t scoreNumber, int pixelsPerInch, double zoom,
                std::uint8_t viewKind = svk::Page);
    ~TScorePages();
    TScorePages(const TScorePages&) = delete;
    TScorePages& operator=(const TScorePages&) = delete;

    // Draws the systems of the page (0-based; others draw nothing) on the
    // canvas, the paper's top left corner at (originX, originY) in device
    // units; false when the drawing stopped on the project's error.
    bool DrawPage(TZor_Canvas& canvas, int page, int originX = 0, int originY = 0);
    // Every page, newPage called before each page but the first.
    void DrawAll(TZor_Canvas& canvas, const std::function<void()>& newPage);

    [[nodiscard]] int SystemCount() const { return static_cast<int>(m_systems.size()); }
    [[nodiscard]] TPageLineObject& System(int i) const { return *m_systems.at(static_cast<std::size_t>(i)); }
    [[nodiscard]] const TScoreBase& View() const { return m_view; }
    [[nodiscard]] double Zoom() const { return m_zoom; }
    [[nodiscard]] TScoreData* Layout() const { return m_layout; }
    // The paper in page units and its orientation (A4 portrait without a
    // layout).
    [[nodiscard]] int PageWidth() const { return m_pageWidth; }
    [[nodiscard]] int PageHeight() const { return m_pageHeight; }
    [[nodiscard]] bool Portrait() const { return m_portrait; }
    // The layout or a drawing stopped on the project's error.
    [[nodiscard]] bool Failed() const { return m_failed; }

    // Stacks the laid-out systems into pages again (page units): the first
    // page's systems from firstTop, later pages' from nextTop, a page ending
    // where the next system would pass bottom. Made pages stack from the
    // layout's top and bottom space.
    void StackSystems(int firstTop, int nextTop, int bottom);

    int PageCount = 0;
    // Per system: its page and its top in page units.
    std::vector<std::pair<int, int>> Places;

private:
    void layOut(const TTapeSong& song, std::int32_t scoreNumber, int pixelsPerInch, double zoom,
                std::uint8_t viewKind);

    TScoreData* m_layout = nullptr;
    TScoreBase m_view;
    TStateCanvas m_measure{1, 96, nullptr};
    double m_zoom = 1.0;
    int m_pixelsPerInch = PrinterPixelsPerInch;
    int m_pageWidth = A4Width, m_pageHeight = A4Height;
    bool m_portrait = true;
    bool m_failed = false;
    std::vector<std::unique_ptr<TPageLineObject>> m_systems;
};

} // namespace scoredraw
