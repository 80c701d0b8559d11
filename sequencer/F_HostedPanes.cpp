/*
 * Gives a hosted pane its object name and the form's colour, and keeps the installed band pane
 * maker in a function-local static, which exists at first use and is empty until a maker is set.
 */
#include "sequencer/F_HostedPanes.h"

#include <QPalette>

#include "platform/plat_Form.h"
#include "platform/plat_PainterCanvas.h"

void SetupLeastPaneWindow(QWidget& window, const char* name)
{
    window.setObjectName(name);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, plat::toQColor(plat::clFormColor));
    window.setPalette(pal);
    window.setAutoFillBackground(true);
}

namespace {
TBandPaneMaker& bandPaneMakerSlot()
{
    static TBandPaneMaker maker;
    return maker;
}
} // namespace

void SetBandPaneMaker(TBandPaneMaker maker) { bandPaneMakerSlot() = std::move(maker); }

const TBandPaneMaker& BandPaneMaker() { return bandPaneMakerSlot(); }
