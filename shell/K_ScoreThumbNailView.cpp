#include "shell/K_ScoreThumbNailView.h"

#include <cmath>

#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_SVG.h"
#include "layout/u_ScoreData.h"
#include "render/u_ScorePages.h"

namespace {

constexpr plat::TColor PaperColour = 0xF7FCFF;
constexpr plat::TColor SurroundColour = 0x808080;
// The paper's distance from the top left, in page units.
constexpr int PaperOffset = 15;

} // namespace

TScoreThumbNailView::TScoreThumbNailView(QWidget* Owner, int PageWidth, int PageHeight)
    : plat::CustomControl(Owner), m_pageWidth(PageWidth), m_pageHeight(PageHeight)
{
    setObjectName(QStringLiteral("K_ScoreEditor"));
}

TScoreThumbNailView::~TScoreThumbNailView() = default;

void TScoreThumbNailView::SetViewBounds(int Left, int Top, int Width, int Height)
{
    setGeometry(Left, Top, Width, Height);
    Invalidate();
}

void TScoreThumbNailView::SetZoom(double Zoom)
{
    m_zoom = Zoom;
    m_pages.reset();
}

void TScoreThumbNailView::ShowLayout(const TTapeSong* Song, int RegisterIndex, TScoreData* Layout)
{
    m_song = Song;
    m_register = RegisterIndex;
    m_layout = Layout;
    m_pages.reset();
    if (Layout && Layout->PWith > 0 && Layout->PHeight > 0) {
        m_pageWidth = Layout->PWith;
        m_pageHeight = Layout->PHeight;
    }
}

void TScoreThumbNailView::ApplyLayout()
{
    m_pages.reset();
    if (m_song && m_layout && m_zoom > 0)
        m_pages = std::make_unique<scoredraw::TScorePages>(*m_song, *m_layout, m_register, 96, m_zoom);
    Invalidate();
}

int TScoreThumbNailView::PageCount() const { return m_pages ? m_pages->PageCount : 0; }

void TScoreThumbNailView::DrawPaper()
{
    plat::Canvas& c = GetCanvas();
    const int w = width(), h = height();
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = PaperColour;
    c.FillRect({0, 0, w, h});
    const int s = static_cast<int>(std::lround(PaperOffset * m_zoom));
    const int right = static_cast<int>(std::lround((m_pageWidth + PaperOffset) * m_zoom));
    const int bottom = static_cast<int>(std::lround((m_pageHeight + PaperOffset) * m_zoom));
    c.Brush.Color = SurroundColour;
    c.FillRect({0, 0, s, h});
    c.FillRect({0, 0, w, s});
    c.FillRect({right, 0, w, h});
    c.FillRect({0, bottom, w, h});
    DrawFrame(c, s, s, static_cast<int>(std::lround(m_pageWidth * m_zoom)),
              static_cast<int>(std::lround(m_pageHeight * m_zoom)), SurroundColour);
}

void TScoreThumbNailView::Paint()
{
    if (!PaintEnabled)
        return;
    DrawPaper();
    if (!m_pages || m_pages->PageCount == 0)
        return;
    TScreen_Canvas canvas(GetCanvas());
    const int s = static_cast<int>(std::lround(PaperOffset * m_zoom));
    (void)m_pages->DrawPage(canvas, 0, s, s);
}
