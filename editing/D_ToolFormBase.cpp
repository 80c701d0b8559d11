/*
 * Runs a frameless tool window that paints its own frame, band and close box and moves itself by
 * mouse. A left press decides between dragging and closing and stores that in m_dragging and
 * m_closePressed; the move handler reads both, and the release handler ends the drag and carries
 * out the close. The layout part stacks the boxes on LeftPanel and derives the form's height from
 * the panel.
 */
#include "editing/D_ToolFormBase.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "Zor_Lib/Zor_WinCtrl.h"
#include "platform/plat_PainterCanvas.h"

namespace {

constexpr plat::TColor FormColor = 14212832;   // $D8DEE0
constexpr plat::TColor ClientFill = 14409183;  // $DBDDDF
constexpr plat::TColor ToolFrameColor = 10331048;  // $9DA3A8
constexpr plat::TColor BandDefault = 6247578;  // $5F549A
constexpr plat::TColor CaptionColor = 0xFFFFFF;
constexpr int PanelWidth = 93, PanelTop = 20, BandBottom = 19;
constexpr int ScreenPixelsPerInch = 96;

} // namespace

TToolFormBaseDlg::TToolFormBaseDlg(QWidget* Owner) : plat::Form(Owner)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    SetCaption("ScoreTool");
    LeftPanel = new QWidget(this);
    // Runs before the constructor body of a descendant, so the values set there are defaults that
    // a descendant can replace.
    FormCreate();
}

TToolFormBaseDlg::~TToolFormBaseDlg() = default;

void TToolFormBaseDlg::FormCreate()
{
    LeftPanel->setGeometry(1, PanelTop, PanelWidth, std::max(0, height() - 22));
    // The form is the panel plus one frame pixel on each side, 93 + 2 = 95.
    resize(PanelWidth + 2, height());
    LeftPanel->resize(PanelWidth, std::max(0, height() - 22));
    m_dragging = false;
    m_closePressed = false;
    ArrangeMenuToolBoxes(*LeftPanel, 0);
    Draggable = true;
    SetColor(FormColor);
    BandColor = BandDefault;
    CloseMode = true;
}

// The main window's caption stays drawn as active while a tool window has
// the focus: the window system draws it so by itself here.
void TToolFormBaseDlg::FormActivate() {}

bool TToolFormBaseDlg::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return plat::Form::event(e);
}

void TToolFormBaseDlg::MenuMoved(QObject* Sender)
{
    (void)Sender;
    ArrangeMenuToolBoxes(*LeftPanel, 0);
    resize(width(), LeftPanel->height() + 21);
}

void TToolFormBaseDlg::paintEvent(QPaintEvent* e)
{
    (void)e;
    FormPaint();
}

void TToolFormBaseDlg::FormPaint()
{
    QPainter painter(this);
    plat::PainterCanvas c(&painter, ScreenPixelsPerInch, true);
    const int w = width(), h = height();
    // Painted from back to front: fill, frame, band, close box, caption. A later step covers an
    // earlier one.
    c.Brush.Color = ClientFill;
    c.FillRect({0, 0, w, h});
    c.Brush.Color = ToolFrameColor;
    c.FrameRect({0, 0, w, h});
    c.Pen.Color = BandColor;
    c.Brush.Color = BandColor;
    c.RoundRect(2, 2, w - 2, BandBottom, 6, 6);
    const int x = w - 18, y = 5;
    c.Pen.Color = CaptionColor;
    c.MoveTo(x, y);
    c.LineTo(x, y + 10);
    c.LineTo(x + 10, y + 10);
    c.LineTo(x + 10, y);
    c.LineTo(x, y);
    c.MoveTo(x + 2, y + 2);
    c.LineTo(x + 9, y + 9);
    c.MoveTo(x + 8, y + 2);
    c.LineTo(x + 1, y + 9);
    c.Font.Color = CaptionColor;
    c.SetBkMode(plat::TRANSPARENT);
    c.TextOut(5, 4, Caption());
}

bool TToolFormBaseDlg::onCloseBox(const QPoint& p) const
{
    // Must follow the box drawn in FormPaint when that moves. With a width of 95 it takes x from
    // 78 to 87 and y from 4 to 15.
    const int w = width();
    return p.x() >= w - 17 && p.x() < w - 7 && p.y() >= 4 && p.y() < 16;
}

void TToolFormBaseDlg::mousePressEvent(QMouseEvent* e)
{
    plat::Form::mousePressEvent(e);
    if (e->button() != Qt::LeftButton || m_dragging)
        return;
    const QPoint p = e->position().toPoint();
    if (Draggable) {
        m_dragging = true;
        m_closePressed = false;
    }
    // A press on the close box turns the gesture into a close: the move handler then leaves the
    // window where it is.
    if (onCloseBox(p))
        m_closePressed = true;
    if (m_dragging && !m_closePressed) {
        m_anchor = p;
        m_lastScreen = mapToGlobal(p);
    }
}

void TToolFormBaseDlg::mouseMoveEvent(QMouseEvent* e)
{
    plat::Form::mouseMoveEvent(e);
    if (!m_dragging || m_closePressed)
        return;
    const QPoint p = e->position().toPoint();
    if (mapToGlobal(p) == m_lastScreen)
        return;
    // Positions are relative to the window, so the distance from the anchor is exactly what is
    // still to be moved. Pressed at x 10 and now at x 14, the window goes 4 to the right and the
    // pointer is over the anchor again.
    move(x() + (p.x() - m_anchor.x()), y() + (p.y() - m_anchor.y()));
    m_lastScreen = mapToGlobal(p);
}

void TToolFormBaseDlg::mouseReleaseEvent(QMouseEvent* e)
{
    plat::Form::mouseReleaseEvent(e);
    const QPoint p = e->position().toPoint();
    if (m_dragging && !m_closePressed)
        move(x() + (p.x() - m_anchor.x()), y() + (p.y() - m_anchor.y()));
    m_dragging = false;
    // Fires on a release with or without a close, and before the close handler, which may give up
    // the window.
    if (OnDeleteFocus)
        OnDeleteFocus(this);
    if (!m_closePressed)
        return;
    if (!CloseMode)
        SetModalResult(plat::mrOk);
    else if (OnCloseToolDlg)
        OnCloseToolDlg(this);
}
