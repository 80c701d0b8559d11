#include "sequencer/F_HostedPanes.h"

#include <QPalette>

#include "platform/plat_Form.h"
#include "platform/plat_PainterCanvas.h"

TLeastPaneWindow::TLeastPaneWindow(QWidget* parent, const char* name) : QWidget(parent)
{
    setObjectName(name);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, plat::toQColor(plat::clFormColor));
    setPalette(pal);
    setAutoFillBackground(true);
}
