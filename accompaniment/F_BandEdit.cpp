/*
 * Puts the band editor beside a vertical scroll bar and keeps the two in step. The bar's
 * valueChanged signal drives the editor's ScrollTo, so the wheel only has to move the bar. A
 * resize places both children first and then renews the range, since that depends on the editor's
 * new height and scale.
 */
#include "accompaniment/F_BandEdit.h"

#include <algorithm>

#include <QScrollBar>

#include "accompaniment/K_BandEditor.h"
#include "platform/plat_Form.h"
#include "platform/plat_PainterCanvas.h"

namespace {
constexpr int BandEditScrollWidth = 17;
}

TBandEditForm::TBandEditForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BandEditForm"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, plat::toQColor(plat::clFormColor));
    setPalette(pal);
    setAutoFillBackground(true);
    m_editor = new TBandEditor(this);
    VertScrollbar = new QScrollBar(Qt::Vertical, this);
    VertScrollbar->setObjectName(QStringLiteral("VertScrollbar"));
    connect(VertScrollbar, &QScrollBar::valueChanged, this, [this](int v) { m_editor->ScrollTo(v); });
}

void TBandEditForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    VertScrollbar->setGeometry(width() - BandEditScrollWidth, 0, BandEditScrollWidth, height());
    m_editor->setGeometry(1, 1, std::max(1, width() - BandEditScrollWidth - 2), std::max(1, height() - 2));
    UpdateScrollRange();
}

void TBandEditForm::UpdateScrollRange()
{
    // The division below needs a positive scale, so anything else counts as 1. At scale 0.5, 400
    // pixels of editor show 800 units.
    const double scale = m_editor->Scale() > 0 ? m_editor->Scale() : 1.0;
    const int visible = static_cast<int>(m_editor->height() / scale);
    const int page = m_editor->PageHeightUnits();
    const int maximum = std::max(0, page - visible + 30);
    VertScrollbar->setRange(0, maximum);
    VertScrollbar->setSingleStep(std::max(1, maximum / 40));
    VertScrollbar->setPageStep(std::max(1, maximum / 5));
}

void TBandEditForm::Wheel(int delta)
{
    VertScrollbar->setValue(std::clamp(VertScrollbar->value() - delta, 0, VertScrollbar->maximum()));
}
