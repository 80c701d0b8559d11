// Drag-to-move lists, the caption band and the font chooser.
#include "Zor_Lib/Zor_WinCtrl.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "Zor_Lib/u_global_gui.h"
#include "platform/plat_Form.h"
#include "platform/plat_PainterCanvas.h"

// --- TZorScrollListBox -------------------------------------------------------------

TZorScrollListBox::TZorScrollListBox(QWidget* Owner) : QListWidget(Owner), m_timers(this)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt's own drag and drop stays off so that a held mouse move changes the current row, which
    // followMouse compares with m_from.
    setDragDropMode(QAbstractItemView::NoDragDrop);
}

TZorScrollListBox::~TZorScrollListBox() { m_timers.killAll(); }

// Fires OnItemMoved while the button is held and the current row differs from m_from. MoveItems
// sets m_from to the new row, so a drag from row 2 to 3 reports once and then stays quiet until
// another row is reached. An owner that doesn't call MoveItems is called again on further mouse
// moves.
void TZorScrollListBox::followMouse()
{
    if (m_mouseDown && currentRow() != m_from) {
        m_to = currentRow();
        if (OnItemMoved)
            OnItemMoved(this);
    }
}

void TZorScrollListBox::mousePressEvent(QMouseEvent* e)
{
    // The base class goes first because it makes the pressed row current, and m_from is read from
    // that below.
    QListWidget::mousePressEvent(e);
    if (e->button() != Qt::LeftButton)
        return;
    if (!m_moving) {
        m_mouseDown = true;
        m_timers.set(HoldTimerId, 200);
    }
    m_from = currentRow();
    followMouse();
}

void TZorScrollListBox::mouseMoveEvent(QMouseEvent* e)
{
    QListWidget::mouseMoveEvent(e);
    followMouse();
}

void TZorScrollListBox::onHoldTimer()
{
    if (m_mouseDown) {
        setCursor(ProgramCursor(m_copy ? 2 : 1));
        m_moving = true;
    }
    // Killing the timer on its first tick makes the hold a one-shot.
    m_timers.kill(HoldTimerId);
}

// Ticks of other timers belong to the base class, which uses timers of its own, and must be passed
// on.
void TZorScrollListBox::timerEvent(QTimerEvent* e)
{
    if (m_timers.idOf(e) == HoldTimerId)
        onHoldTimer();
    else
        QListWidget::timerEvent(e);
}

// Ends the drag. A release before the hold has elapsed sets m_from to -1, so Moved() is false.
// After a real drag m_from and m_to survive until OnMouseUp, whose handler can still call
// MoveItems.
void TZorScrollListBox::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_moving)
        m_to = currentRow();
    else
        m_from = -1;
    m_moving = false;
    m_copy = false;
    m_mouseDown = false;
    m_timers.kill(HoldTimerId);
    unsetCursor();
    QListWidget::mouseReleaseEvent(e);
    if (OnMouseUp) {
        const QPoint p = e->position().toPoint();
        OnMouseUp(this, e->button(), e->modifiers(), p.x(), p.y());
    }
}

// m_to counts rows after the removal: with A B C D, moving 1 to 3 takes out B and inserts it at 3,
// giving A C D B. Rows out of range leave the list untouched.
void TZorScrollListBox::MoveItems()
{
    if (!Moved())
        return;
    if (m_from < 0 || m_from >= count() || m_to < 0 || m_to >= count())
        return;
    // takeItem hands the item to the caller and insertItem gives it back to the list, so nothing
    // may return between the two.
    QListWidgetItem* item = takeItem(m_from);
    insertItem(m_to, item);
    // Taking the item out can shift the current row, so it is set back to the moved row.
    setCurrentRow(m_to);
    // While the button is held the drag goes on from the new place; after the release -1 keeps a
    // second call from moving the row again.
    m_from = m_mouseDown ? currentRow() : -1;
}

// Has an effect only while the button is held. The flag chooses the cursor, also for a hold still
// running; MoveItems moves the row either way.
void TZorScrollListBox::SetCopy(bool Copy)
{
    if (!m_mouseDown)
        return;
    m_copy = Copy;
    setCursor(ProgramCursor(Copy ? 2 : 1));
}

TZorListBox::TZorListBox(QWidget* Owner) : TZorScrollListBox(Owner)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// --- TZorFarbverlauf -------------------------------------------------------------------

TZorFarbverlauf::TZorFarbverlauf(QWidget* Owner) : plat::CustomControl(Owner) { resize(100, 100); }

void TZorFarbverlauf::SetColor2(plat::TColor Value)
{
    Color2 = Value;
    Refresh();
}

void TZorFarbverlauf::SetCaption(const std::string& Value)
{
    Caption = Value;
    Refresh();
}

void TZorFarbverlauf::SetActive(bool Value)
{
    Active = Value;
    Refresh();
}

void TZorFarbverlauf::SetGrafic(bool Value)
{
    Grafic = Value;
    Refresh();
}

void TZorFarbverlauf::SetRoundet(bool Value)
{
    Roundet = Value;
    Refresh();
}

void TZorFarbverlauf::Paint()
{
    plat::Canvas& c = GetCanvas();
    const int W = width(), H = height();
    SetSolidDrawing(c);
    c.Font.Name = "MS Sans Serif";
    c.Font.SetSize(8);
    c.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    if (Grafic) {
        c.Brush.Color = Active ? Color() : Color2;
        c.FillRect({0, 0, W, H});
        if (!Caption.empty()) {
            c.SetBkMode(plat::TRANSPARENT);
            c.Font.Color = plat::clWhite;
            c.Font.Style = Active ? plat::fsBold : 0;
            c.TextOut(3, (H - 8) / 2 - 2, Caption);
        }
    } else {
        const plat::TColor from = OwnColors ? Color() : Active ? clActiveCaption : clInactiveCaption;
        const plat::TColor to = OwnColors ? Color2 : Active ? clGradientActiveCaption : clGradientInactiveCaption;
        // Colour channel at column i, going from s towards e. With W = 100, s = 0, e = 200, column
        // 50 gives 50 / (100 / 200) = 100; a falling channel works through the negative divisor.
        // Equal ends return early, as e - s would divide by zero.
        auto channel = [W](int s, int e, int i) {
            return e == s ? s : s + RoundHalfEven(i / (static_cast<double>(W) / (e - s)));
        };
        for (int i = 0; i < W; ++i) {
            c.Pen.Color = plat::RGB(channel(plat::GetRValue(from), plat::GetRValue(to), i),
                                    channel(plat::GetGValue(from), plat::GetGValue(to), i),
                                    channel(plat::GetBValue(from), plat::GetBValue(to), i));
            c.MoveTo(i, 0);
            c.LineTo(i, H);
        }
        if (!Caption.empty()) {
            c.SetBkMode(plat::TRANSPARENT);
            c.Font.Style = plat::fsBold;
            c.Font.Color = Active ? clCaptionText : clInactiveCaptionText;
            c.TextOut(3, (H - 8) / 2 - 3, Caption);
        }
    }
    if (!Roundet)
        return;
    // The corners look cut because they are painted over in the parent's colour. The whole last
    // column is covered too, so the right-hand corners sit at W - 2.
    c.Pen.Color = ParentBrushColor();
    c.Polyline({{2, 0}, {0, 0}, {0, 3}});
    c.Polyline({{0, H - 3}, {0, H - 1}, {3, H - 1}});
    c.MoveTo(W - 1, 0);
    c.LineTo(W - 1, H);
    c.Polyline({{W - 4, 0}, {W - 2, 0}, {W - 2, 3}});
    c.Polyline({{W - 4, H - 1}, {W - 2, H - 1}, {W - 2, H - 4}});
}

// --- TFontComboBox -----------------------------------------------------------------------

namespace {

// A "T" of the mark picture at x, y.
void markT(plat::Canvas& c, int x, int y)
{
    auto line = [&](int x1, int y1, int x2, int y2) { LineBetween(c, x1, y1, x2, y2); };
    line(x, y, x + 7, y);
    line(x + 7, y, x + 7, y + 3);
    line(x, y, x, y + 3);
    line(x + 1, y, x + 1, y + 1);
    line(x + 6, y, x + 6, y + 1);
    line(x + 3, y, x + 3, y + 8);
    line(x + 4, y, x + 4, y + 8);
    line(x + 1, y + 8, x + 6, y + 8);
}

// Paints the drop-down items through the combo box's own item drawing.
class FontItemDelegate : public QStyledItemDelegate {
public:
    explicit FontItemDelegate(TFontComboBox* owner) : QStyledItemDelegate(owner), m_owner(owner) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        plat::PainterCanvas c(p, 96, false);
        // DrawItem takes the brush and the text colour from the canvas, so both must be set before
        // the call.
        c.Brush.Color = plat::fromQColor(option.palette.color(
            option.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Base));
        c.Brush.Style = plat::TBrushStyle::bsSolid;
        c.Font.Color = plat::fromQColor(option.palette.color(
            option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect r = option.rect;
        // QRect's right() and bottom() are the last pixels inside, so 1 is added: left 0 and width
        // 100 give right() 99 and Right 100.
        m_owner->DrawItem(c, index.row(), {r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The extra 16 pixels of width match the text offset DrawItem leaves for the mark.
        return {QStyledItemDelegate::sizeHint(option, index).width() + 16, 16};
    }

private:
    TFontComboBox* m_owner;
};

} // namespace

TFontComboBox::TFontComboBox(QWidget* Owner) : QComboBox(Owner)
{
    Font.Name = "MS Sans Serif";
    Font.SetSize(8);
    Font.Style = 0;
    setMaxVisibleItems(8);
    // The combo box is the delegate's parent and deletes it.
    setItemDelegate(new FontItemDelegate(this));
    CreateWnd();
}

TFontComboBox::~TFontComboBox() = default;

void TFontComboBox::CreateWnd()
{
    // Clearing first lets the list be refilled without duplicate families.
    clear();
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    addItems(families);
    if (count() > 0)
        setCurrentIndex(0);
}

bool TFontComboBox::IsTrueTypeFont(int Index) const
{
    if (Index < 0 || Index >= count())
        return false;
    return QFontDatabase::isScalable(itemText(Index));
}

void TFontComboBox::DrawItem(plat::Canvas& Canvas, int Index, const plat::TRect& R) const
{
    Canvas.FillRect(R);
    const std::string name = itemText(Index).toStdString();
    // Assigning Font below overwrites the colour the caller chose for the row, so it is kept and
    // put back.
    const plat::TColor textColour = Canvas.Font.Color;
    Canvas.Font = Font;
    Canvas.Font.Color = textColour;
    Canvas.SetBkMode(plat::TRANSPARENT);
    Canvas.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    if (R.Left == 3) {
        Canvas.TextOut(R.Left, R.Top, name);
        return;
    }
    if (IsTrueTypeFont(Index)) {
        plat::Bitmap mark(12, 12);
        plat::Canvas& m = mark.GetCanvas();
        // The mark's ground takes the row's brush colour, so it blends in on selected rows as
        // well.
        m.Brush.Color = Canvas.Brush.Color;
        m.Brush.Style = plat::TBrushStyle::bsSolid;
        m.FillRect({0, 0, 12, 12});
        m.Pen.Width = 1;
        m.Pen.Color = plat::clGray;
        markT(m, 0, 0);
        m.Pen.Color = plat::clBlack;
        // The black T overlaps the grey one and reaches 4 + 7 = 11 across and 3 + 8 = 11 down,
        // just inside the 12 x 12 bitmap.
        markT(m, 4, 3);
        Canvas.Draw(R.Left + 2, R.Top + 2, mark);
    }
    Canvas.TextOut(R.Left + 16, R.Top, name);
}

// ---------------------------------------------------------------- owner-drawn list entries

TZorListDrawDelegate::TZorListDrawDelegate(QObject* parent, int height, Draw draw)
    : QStyledItemDelegate(parent), m_height(height), m_draw(std::move(draw))
{
}

void TZorListDrawDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    // The view shares one painter among its rows, so changes made by the drawing routine must not
    // reach the next row.
    painter->save();
    plat::PainterCanvas canvas(painter, 96, true);
    const QRect r = option.rect;
    // The routine must be set, since calling an empty std::function throws. It gets the row and
    // whether it is selected.
    m_draw(canvas, plat::TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, index.row(),
           (option.state & QStyle::State_Selected) != 0);
    painter->restore();
}

QSize TZorListDrawDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return {QStyledItemDelegate::sizeHint(option, index).width(), m_height};
}

void DrawListEntryFrame(plat::Canvas& c, const plat::TRect& r, plat::TColor background)
{
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = background;
    c.FillRect(r);
    c.Pen.Color = plat::clBlack;
    c.Pen.Width = 1;
    c.Pen.Style = plat::TPenStyle::psSolid;
    // Right and Bottom lie one past the entry. For 0, 0, 100, 16 the line runs from (0, 15) to
    // (99, 15) and up to (99, -1), one beyond the top pixel.
    c.MoveTo(r.Left, r.Bottom - 1);
    c.LineTo(r.Right - 1, r.Bottom - 1);
    c.LineTo(r.Right - 1, r.Top - 1);
}

// Starts from a fresh font, dropping what an earlier entry left on the canvas. The background is
// not filled, so the frame has to be drawn first. Text hangs from the bottom edge: an entry 20
// high has it at 4.
void DrawListEntryText(plat::Canvas& c, const plat::TRect& r, const std::string& text, plat::TColor color)
{
    c.Font = plat::TFont();
    c.Font.Color = color;
    c.SetBkMode(plat::TRANSPARENT);
    c.TextOut(r.Left + 3, r.Bottom - 16, text);
}
