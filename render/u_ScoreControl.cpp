/*
 * Lends a layout engine the on-screen canvas it measures on, wrapping the control's own canvas at
 * the first request and again after a resize or a change of canvas, and fills the control with
 * white.
 */
#include "render/u_ScoreControl.h"

#include <QResizeEvent>

#include "Zor_Lib/zor_SVG.h"
#include "Zor_Lib/zor_checked.h"
#include "render/u_ScoreBase.h"

TScoreControl::TScoreControl(TScoreBase& engine, QWidget* parent)
    : plat::CustomControl(parent)
    , m_engine(engine)
{
    SetColor(0xFFFFFF);
}

TScoreControl::~TScoreControl() = default;

TZor_Canvas& TScoreControl::OutputCanvas()
{
    plat::Canvas& c = GetCanvas();
    // Comparing addresses catches a canvas that GetCanvas has replaced without a resize. A
    // reference returned earlier dies with the old wrapper.
    if (!m_screen || m_screen->GetCanvas() != &c)
        m_screen = std::make_unique<TScreen_Canvas>(c);
    return *m_screen;
}

int TScoreControl::FontPixelsPerInch() { return OutputCanvas().GetFontPixelsPerInch(); }

plat::TSize TScoreControl::PageBounds() const
{
    return {static_cast<int>(zor::checkedTrunc(m_engine.PageWidth * m_engine.Zoom)),
            static_cast<int>(zor::checkedTrunc(m_engine.PageHeight * m_engine.Zoom))};
}

void TScoreControl::Paint()
{
    plat::Canvas& c = GetCanvas();
    c.Brush.Color = 0xFFFFFF;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.FillRect({0, 0, width(), height()});
}

void TScoreControl::resizeEvent(QResizeEvent* e)
{
    // The canvas of the old size goes with the old backing image.
    m_screen.reset();
    plat::CustomControl::resizeEvent(e);
}
