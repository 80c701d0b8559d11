/*
 * Shows the MIDI events of a song as a filtered list, with a tool panel whose fields, sliders and
 * buttons belong to the marked row. buildRows turns the song and the filter boxes into m_rows, and
 * the list box holds just a row count, a focus row and selection flags, drawing through a callback
 * that reads m_rows. A row click copies the list selection into the song's MarkedList, tells the
 * host and then fills the editors; SelectMarkedEvents goes the other way. A rebuild drops the
 * selection and UpdateState switches the edit buttons off, so the refresh methods run buildRows,
 * then UpdateState, and restore focus, selection or buttons after that.
 */
#include "sequencer/F_Event.h"

#include <algorithm>

#include <QApplication>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "layout/u_MarkedList.h"
#include "model/u_Part.h"
#include "platform/plat_Canvas.h"
#include "platform/plat_Fonts.h"
#include "platform/plat_Form.h"
#include "platform/plat_PainterCanvas.h"
#include "sequencer/D_EventTool.h"
#include "song/u_TapeO.h"

namespace {

constexpr plat::TColor LabelColor = 0x3C4142, ToolBorderColor = 9739680;
// The list starts at 70, just below the info panel, which createControls puts at y 50 with a
// height of 18 (50 + 18 = 68). formResize uses the same numbers, so a change to the filter boxes
// or the info panel has to be matched here.
constexpr int CaptionHeight = 15, ListTop = 70, ToolPanelHeight = 152;

// A new child control with its component name.
template <class T>
T* namedChild(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(name);
    return w;
}

void colourLabel(QLabel& label, plat::TColor c)
{
    QPalette pal = label.palette();
    pal.setColor(QPalette::WindowText, plat::toQColor(c));
    label.setPalette(pal);
}

} // namespace

// ---------------------------------------------------------------- the list box

TEventListBox::TEventListBox(QWidget* parent) : plat::CustomControl(parent), m_bar(new QScrollBar(Qt::Vertical, this))
{
    setFocusPolicy(Qt::StrongFocus);
    SetColor(plat::clWhite);
    m_bar->hide();
    // Dragging the bar moves m_top through this handler. The comparison skips the repaint when the
    // bar reports the row that is already on top.
    QObject::connect(m_bar, &QScrollBar::valueChanged, this, [this](int v) {
        if (v != m_top) {
            m_top = v;
            Invalidate();
        }
    });
}

// Counts whole rows, and at least 1, so that page steps and the clamping below still work while
// the control has no height yet.
int TEventListBox::VisibleRows() const { return std::max(1, height() / ItemHeight); }

// Must follow every change of the row data. The selection and the Shift anchor are dropped because
// the old indexes may now mean other rows; the focus stays, but is pulled back to the last row, or
// to -1 when the list is empty.
void TEventListBox::SetCount(int count)
{
    m_count = std::max(count, 0);
    m_selected.assign(static_cast<std::size_t>(m_count), false);
    if (m_focus >= m_count)
        m_focus = m_count - 1;
    m_anchor = -1;
    // The top row is held to the last full page: with 30 rows, 10 of them visible, an old top of
    // 25 becomes 20.
    m_top = std::clamp(m_top, 0, std::max(m_count - VisibleRows(), 0));
    syncScrollBar();
    Invalidate();
}

// Unlike SetCount, this lets the last row stand at the top, so the limit is m_count - 1 and not
// the last full page.
void TEventListBox::SetTopIndex(int index)
{
    m_top = std::clamp(index, 0, std::max(m_count - 1, 0));
    syncScrollBar();
    Invalidate();
}

// Moves the focus row and scrolls it into view, but leaves the selection flags alone; callers that
// want the row highlighted also call SetSelected. An index outside the list clears the focus to
// -1.
void TEventListBox::SetItemIndex(int index)
{
    m_focus = index >= 0 && index < m_count ? index : -1;
    if (m_focus >= 0)
        ensureVisible(m_focus);
    Invalidate();
}

bool TEventListBox::Selected(int index) const
{
    return index >= 0 && index < m_count && m_selected[static_cast<std::size_t>(index)];
}

void TEventListBox::SetSelected(int index, bool selected)
{
    if (index < 0 || index >= m_count)
        return;
    m_selected[static_cast<std::size_t>(index)] = selected;
    Invalidate();
}

void TEventListBox::ClearSelection()
{
    std::fill(m_selected.begin(), m_selected.end(), false);
    Invalidate();
}

int TEventListBox::SelCount() const { return static_cast<int>(std::count(m_selected.begin(), m_selected.end(), true)); }

std::vector<int> TEventListBox::SelectedRows() const
{
    std::vector<int> rows;
    for (int i = 0; i < m_count; ++i)
        if (m_selected[static_cast<std::size_t>(i)])
            rows.push_back(i);
    return rows;
}

// Gives the row under y, or -1 above the first or below the last row. With m_top at 5, a y two and
// a half rows down gives 7. The test for y >= 0 is needed because integer division rounds towards
// zero, so a small negative y would otherwise hit the top row.
int TEventListBox::ItemAt(int y) const
{
    const int i = m_top + y / ItemHeight;
    return y >= 0 && i < m_count ? i : -1;
}

void TEventListBox::Paint()
{
    plat::Canvas& c = GetCanvas();
    c.Brush.Color = plat::clWhite;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    const int right = m_bar->isVisible() ? width() - m_bar->width() : width();
    c.FillRect({0, 0, width(), height()});
    if (!OnDrawItem)
        return;
    // Starts at the top row and stops at the lower edge, so a partly visible last row is still
    // drawn. The row width ends at the scroll bar when that is shown.
    for (int i = m_top, y = 0; i < m_count && y < height(); ++i, y += ItemHeight)
        OnDrawItem(c, i, plat::TRect{0, y, right, y + ItemHeight}, Selected(i));
}

void TEventListBox::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y)
{
    (void)x;
    setFocus();
    if (b != Qt::LeftButton)
        return;
    const int i = ItemAt(y);
    if (i < 0)
        return;
    // Shift selects the span between the anchor and the clicked row and leaves the anchor where it
    // is: with the anchor at 3, a click on 6 selects 3 to 6, and a following click on 1 selects 1
    // to 3. With Ctrl as well, the span is added to the present selection. Without an anchor,
    // Shift falls through to the branches below.
    if (m & Qt::ShiftModifier && m_anchor >= 0) {
        if (!(m & Qt::ControlModifier))
            std::fill(m_selected.begin(), m_selected.end(), false);
        for (int k = std::min(m_anchor, i); k <= std::max(m_anchor, i); ++k)
            m_selected[static_cast<std::size_t>(k)] = true;
    } else if (m & Qt::ControlModifier) {
        m_selected[static_cast<std::size_t>(i)] = !m_selected[static_cast<std::size_t>(i)];
        m_anchor = i;
    } else {
        std::fill(m_selected.begin(), m_selected.end(), false);
        m_selected[static_cast<std::size_t>(i)] = true;
        m_anchor = i;
    }
    // Focus and selection must be final before OnRowClick, since the form reads both to decide
    // what to mark and which editors to show.
    m_focus = i;
    Invalidate();
    if (OnRowClick)
        OnRowClick();
}

void TEventListBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && ItemAt(e->position().toPoint().y()) >= 0 && OnRowDoubleClick)
        OnRowDoubleClick();
}

void TEventListBox::KeyDown(int& key, Qt::KeyboardModifiers m)
{
    (void)m;
    // The owner sees the key first and may set it to 0 to consume it; the switch then ends in its
    // default branch and the focus does not move.
    if (OnKey)
        OnKey(key);
    int to = m_focus;
    switch (key) {
    case Qt::Key_Up:
        to = m_focus - 1;
        break;
    case Qt::Key_Down:
        to = m_focus + 1;
        break;
    case Qt::Key_PageUp:
        to = m_focus - VisibleRows();
        break;
    case Qt::Key_PageDown:
        to = m_focus + VisibleRows();
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = m_count - 1;
        break;
    default:
        return;
    }
    if (m_count == 0)
        return;
    // One clamp serves all the keys. From no focus (-1), Down gives 0 and Up gives -2, which
    // becomes 0 too; paging beyond an end stops at that end.
    to = std::clamp(to, 0, m_count - 1);
    std::fill(m_selected.begin(), m_selected.end(), false);
    m_selected[static_cast<std::size_t>(to)] = true;
    // The anchor follows the keyboard, so a later Shift click extends from the row reached by key.
    m_focus = m_anchor = to;
    ensureVisible(to);
    Invalidate();
    if (OnRowClick)
        OnRowClick();
}

void TEventListBox::DoExit()
{
    if (OnExit)
        OnExit();
}

void TEventListBox::wheelEvent(QWheelEvent* e)
{
    // The tape pane routes the wheel (ScrollByWheel); alone the list scrolls
    // by one row itself.
    SetTopIndex(m_top + (e->angleDelta().y() > 0 ? -1 : 1));
    // Accepting the event keeps Qt from passing it on to the parent widget, which could scroll a
    // second time.
    e->accept();
}

void TEventListBox::resizeEvent(QResizeEvent* e)
{
    plat::CustomControl::resizeEvent(e);
    syncScrollBar();
}

// Fits the bar to the count, the height and m_top. With 30 rows and 10 visible the range is 0 to
// 20; when everything fits, the bar is hidden.
void TEventListBox::syncScrollBar()
{
    const int page = VisibleRows();
    const bool needed = m_count > page;
    m_bar->setGeometry(width() - 16, 0, 16, height());
    m_bar->setVisible(needed);
    // setRange can clamp the bar's old value and emit valueChanged, and the handler would then
    // overwrite m_top before setValue gets to use it. The blocker prevents that.
    const QSignalBlocker block(m_bar);
    m_bar->setRange(0, std::max(m_count - page, 0));
    m_bar->setPageStep(page);
    m_bar->setValue(m_top);
}

// Scrolls as little as possible: with 10 visible rows and the top at 0, index 12 moves the top to
// 3, so that row 12 becomes the lowest full row.
void TEventListBox::ensureVisible(int index)
{
    if (index < m_top)
        m_top = index;
    else if (index >= m_top + VisibleRows())
        m_top = index - VisibleRows() + 1;
    syncScrollBar();
}

// ---------------------------------------------------------------- the form

TEventForm::TEventForm(QWidget* parent, TEventListHost* host) : QWidget(parent), m_host(host)
{
    setObjectName("EventEditor");
    QPalette pal = palette();
    pal.setColor(QPalette::Window, plat::toQColor(plat::clFormColor));
    setPalette(pal);
    setAutoFillBackground(true);
    // The controls have to exist before Translate and ClearEditors below, which write to them
    // without checking for null.
    createControls();
    // Column positions, measured once with the list's font.
    plat::QtTextMeasurer m;
    plat::TFont f;
    f.Name = "MS Sans Serif";
    f.SetHeight(-9);
    // Each column position is the width of a sample text reaching up to that column, so the
    // columns follow the font. The samples and the list font must be kept in step with what
    // DrawRow paints.
    const auto w = [&](const char* s) { return m.TextExtent(f, s).cx; };
    m_barRight = w("000:");
    m_beatRight = w("000:10:");
    m_tickRight = w("000:10: 000");
    m_kindX = w("000:10: 000-");
    m_trackRight = w("000:10: 000-Symbol  ") + 4;
    m_value1 = w("000:10: 000-Symbol 00") + 3;
    m_value2 = w("000:10: 000-Symbol 00 Key100") + 3;
    m_value3 = w("000:10: 000-Symbol 00 Key100Vel100/100-") + 7;
    Translate();
    m_copyDistance = MainSettingInt(eventsetting::CopyDistance, TickerRes.ThirtySecond);
    ClearEditors();
}

// The delegated constructor receives the raw pointer while the parameter still owns the host;
// ownership moves to m_ownedHost afterwards. Moving a unique_ptr does not move the object, so
// m_host stays valid.
TEventForm::TEventForm(QWidget* parent, std::unique_ptr<TEventListHost> host) : TEventForm(parent, host.get())
{
    m_ownedHost = std::move(host);
}

// Deletes the palette while the form's members still exist, since its callbacks reach into them.
TEventForm::~TEventForm() { CloseEventToolClick(); }

// ---------------------------------------------------------------- the insert palette

void TEventForm::InsertEventSpeedClick()
{
    // The palette is built on the first click and reused until it is closed. Its callbacks are set
    // before it is shown.
    if (!m_palette) {
        m_palette = new TEventToolDlg(this);
        m_palette->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        m_palette->OnCloseToolDlg = [this](QObject*) { PaletteClosed(); };
        m_palette->OnBttnMessage = [this](QObject* sender, int zero, int code) { PaletteButton(sender, zero, code); };
        m_palette->FitToButtons();
        TranslatePalette();
    }
    const QPoint list = mapToGlobal(QPoint(0, 0));
    const QPoint button = InsertEventSpeed->mapToGlobal(QPoint(0, 0));
    // Placed by screen coordinates, 120 to the left of the form's left edge and 250 above the
    // insert button.
    m_palette->move(list.x() - 120, button.y() - 250);
    m_palette->show();
    // Enables the palette's buttons for the present number of parts. It also switches the edit,
    // copy and delete buttons off until a row is chosen again.
    UpdateState();
}

// Routes the palette's button codes 1 to 11 to the insert methods; other codes do nothing.
void TEventForm::PaletteButton(QObject* sender, int zero, int code)
{
    (void)sender, (void)zero;
    switch (code) {
    case 1: InsNotenEventBtnClick(); break;
    case 2: CtrlSpeedClick(); break;
    case 3: PrgChgSpeedClick(); break;
    case 4: PitchBendSpeedClck(); break;
    case 5: ChannelPressSpeedClick(); break;
    case 6: KeyPressSpeedClick(); break;
    case 7: SysexSpeedClick(); break;
    case 8: LyricsSpeedClick(); break;
    case 9: ChordsSpeedClick(); break;
    case 10: MetaSpeedClick(); break;
    case 11: TempoSpeedClick(); break;
    default: break;
    }
}

// Runs from the palette's own close callback, so the dialog is still executing and must not be
// deleted at once; deleteLater waits for the event loop. Clearing the pointer makes the next click
// on the insert button build a new palette.
void TEventForm::PaletteClosed()
{
    if (!m_palette)
        return;
    m_palette->hide();
    m_palette->deleteLater();
    m_palette = nullptr;
}

// Deletes at once, so it must not be reached from one of the palette's own callbacks. Without a
// palette the delete does nothing.
void TEventForm::CloseEventToolClick()
{
    delete m_palette;
    m_palette = nullptr;
}

void TEventForm::TranslatePalette()
{
    if (m_palette)
        m_palette->Translate();
}

void TEventForm::createControls()
{
    ZorFarbverlauf = new TZorFarbverlauf(this);
    ZorFarbverlauf->setObjectName("ZorFarbverlauf");
    ZorFarbverlauf->SetColor2(plat::clToolBand);
    ZorFarbverlauf->OnClick = [this](QObject*) { activate(); };
    struct Box {
        TQx_CheckBox** Field;
        const char* Name;
        int X, Y;
    };
    const Box boxes[] = {{&NotenOnBox, "NotenOnBox", 5, 18},   {&PrgChgOnBox, "PrgChgOnBox", 5, 33},
                         {&TextOnBox, "TextOnBox", 190, 34},  {&ChordsOnBox, "ChordsOnBox", 130, 17},
                         {&CtrlOnBox, "CtrlOnBox", 70, 18},   {&PitchOnBox, "PitchOnBox", 70, 33},
                         {&SysexOnBox, "SysexOnBox", 130, 33}, {&GlobalOnBox, "GlobalOnBox", 190, 18}};
    // m_boxes follows the settings order 1880-1887.
    for (const Box& b : boxes) {
        auto* box = new TQx_CheckBox(this);
        box->setObjectName(b.Name);
        box->setGeometry(b.X, b.Y, 56, 16);
        // Ticked before OnChange is set, so this cannot run filterClick, which needs m_boxes and
        // the list box, neither of them ready yet.
        box->SetChecked(true);
        box->OnChange = [this](QObject*) { filterClick(); };
        *b.Field = box;
    }
    // The position in this array is also the index into m_filters and into the caption table in
    // Translate: CtrlOnBox at 4 belongs to filter 4 and caption 6045. A new order here needs the
    // same change there.
    m_boxes = {NotenOnBox, PrgChgOnBox, TextOnBox, ChordsOnBox, CtrlOnBox, PitchOnBox, SysexOnBox, GlobalOnBox};
    InfoPanel = new TQx_ZorPanel(this);
    InfoPanel->setObjectName("InfoPanel");
    InfoPanel->setGeometry(4, 50, 250, 18);
    TrackNRLabel = new QLabel(InfoPanel);
    TrackNRLabel->setObjectName("TrackNRLabel");
    TrackNRLabel->setGeometry(8, 3, 118, 13);
    nEventsLabel = new QLabel(InfoPanel);
    nEventsLabel->setObjectName("nEventsLabel");
    nEventsLabel->setGeometry(128, 3, 118, 13);
    colourLabel(*TrackNRLabel, LabelColor);
    colourLabel(*nEventsLabel, LabelColor);
    EventListBox = new TEventListBox(this);
    EventListBox->setObjectName("EventListBox");
    EventListBox->OnDrawItem = [this](plat::Canvas& c, int i, const plat::TRect& r, bool s) { DrawRow(c, i, r, s); };
    EventListBox->OnRowClick = [this] { EventListBoxClick(); };
    EventListBox->OnRowDoubleClick = [this] { EventListBoxDblClick(); };
    // When the list is left without a focus row, the editors go back to showing what the song's
    // marks say.
    EventListBox->OnExit = [this] {
        if (EventListBox->ItemIndex() < 0)
            ShowMarkedEditors();
    };
    // Translates Qt's Delete key into the code 46 that HandleKeyPress expects. That method reports
    // a handled key by setting it to 0, and this is passed back to the list box in the same way.
    EventListBox->OnKey = [this](int& key) {
        if (key == Qt::Key_Delete) {
            std::uint16_t k = 46;
            HandleKeyPress(k);
            if (k == 0)
                key = 0;
        }
    };
    ToolPanel = new TQx_ZorPanel(this);
    ToolPanel->setObjectName("ToolPanel");
    ToolPanel->BorderColor = ToolBorderColor;
    ToolPanel->SetColor(plat::clFormColor);
    const auto button = [this](const char* name) {
        auto* b = namedChild<TQx_SpeedBttn>(ToolPanel, name);
        b->SetFlat(true);
        b->Font.Color = LabelColor;
        return b;
    };
    InsertEventSpeed = button("InsertEventSpeed");
    EditSpeed = button("EditSpeed");
    CopySpeed = button("CopySpeed");
    CopyIncBttn = button("CopyIncBttn");
    DeleteSpeed = button("DeleteSpeed");
    PositionBttn = button("PositionBttn");
    FunctionBttn = button("FunctionBttn");
    PitchZeroBttn = button("PitchZeroBttn");
    InsMSBBttn = button("InsMSBBttn");
    InsLSBBttn = button("InsLSBBttn");
    PositionBttn->SetCaption("...");
    FunctionBttn->SetCaption("...");
    PitchZeroBttn->SetCaption("set 0");
    InsMSBBttn->SetCaption("ins MSB");
    InsLSBBttn->SetCaption("ins LSB");
    CopyIncBttn->SetCaption("+");
    DeleteSpeed->OnClick = [this](QObject*) { DelEventBtnClick(); };
    InsertEventSpeed->OnClick = [this](QObject*) { InsertEventSpeedClick(); };
    const auto label = [this](const char* name) {
        auto* l = namedChild<QLabel>(ToolPanel, name);
        colourLabel(*l, LabelColor);
        return l;
    };
    LabelPosition = label("LabelPosition");
    LabelEditFunction = label("LabelEditFunction");
    LabelFunction1 = label("LabelFunction1");
    LabelFunction2 = label("LabelFunction2");
    LabelFunction3 = label("LabelFunction3");
    PosEdit1 = namedChild<QLineEdit>(ToolPanel, "PosEdit1");
    PosEdit2 = namedChild<QLineEdit>(ToolPanel, "PosEdit2");
    PosEdit3 = namedChild<QLineEdit>(ToolPanel, "PosEdit3");
    EditFunction = namedChild<QLineEdit>(ToolPanel, "EditFunction");
    ScrollFunction1 = namedChild<TScrollComponent>(ToolPanel, "ScrollFunction1");
    ScrollFunction2 = namedChild<TScrollComponent>(ToolPanel, "ScrollFunction2");
    ScrollFunction3 = namedChild<TScrollComponent>(ToolPanel, "ScrollFunction3");
    int n = 0;
    for (TScrollComponent* s : {ScrollFunction1, ScrollFunction2, ScrollFunction3}) {
        // A copy for each slider, because the handler outlives the loop and n goes on counting.
        // SliderReleased gets 1, 2 or 3, and it is called when the mouse button is released.
        const int which = ++n;
        s->OnMouseUp = [this, which](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
            SliderReleased(which);
        };
    }
    // The filter has to see the keys before the fields do, as eventFilter moves the focus on
    // Return, Enter and Escape and cleans up the position numbers.
    for (QLineEdit* e : {PosEdit1, PosEdit2, PosEdit3, EditFunction})
        e->installEventFilter(this);
    // Leaving a field that the user changed applies it.
    for (QLineEdit* e : {PosEdit1, PosEdit2, PosEdit3, EditFunction})
        QObject::connect(e, &QLineEdit::editingFinished, this, [this, e] {
            // Qt emits editingFinished on every loss of focus. The modified flag is set by typing
            // and cleared by setText, so values filled in by the form are not written back to the
            // song.
            if (!e->isModified())
                return;
            // Cleared before the change is applied, so that a second editingFinished, for example
            // when applying moves the focus, does not apply it twice.
            e->setModified(false);
            if (e == EditFunction)
                ApplyFunctionEdit();
            else
                ApplyPositionEdit();
        });
    PitchZeroBttn->OnClick = [this](QObject*) { PitchZeroBttnClick(); };
    EditSpeed->OnClick = [this](QObject*) { EditEventBtnClick(); };
    for (TQx_SpeedBttn* b : {PositionBttn, FunctionBttn})
        b->OnClick = [this](QObject*) {
            // The two dialog buttons act on a single event, so they do nothing unless exactly one
            // row is selected.
            if (EventListBox->SelCount() == 1)
                EditEventBtnClick();
        };
    CopySpeed->OnClick = [this](QObject*) { CopySpeedClick(); };
    CopyIncBttn->OnClick = [this](QObject*) { CopyIncBttnClick(); };
    // Fixed places in the tool panel (the widths follow the form).
    InsertEventSpeed->setGeometry(6, 6, 100, 20);
    EditSpeed->setGeometry(6, 28, 100, 20);
    CopySpeed->setGeometry(6, 50, 80, 20);
    CopyIncBttn->setGeometry(86, 50, 20, 20);
    DeleteSpeed->setGeometry(6, 72, 100, 20);
    LabelPosition->setGeometry(112, 2, 120, 13);
    LabelEditFunction->setGeometry(112, 24, 120, 13);
    for (TScrollComponent* s : {ScrollFunction1, ScrollFunction2, ScrollFunction3})
        s->resize(100, 16);
    ScrollFunction1->move(112, 45);
    ScrollFunction2->move(112, 64);
    ScrollFunction3->move(112, 83);
    LabelFunction1->move(4, 48);
    LabelFunction2->move(4, 67);
    LabelFunction3->move(4, 86);
}

void TEventForm::Translate()
{
    ZorFarbverlauf->SetCaption(GetLangTextE(6020));
    // In the order of m_boxes, not in the order of the boxes on screen.
    const int captions[] = {6021, 6081, 6022, 6084, 6045, 6082, 6055, 6083};
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->SetCaption(GetLangTextE(captions[i]));
    EditSpeed->SetCaption(GetLangTextE(6023) + "...");
    CopySpeed->SetCaption(GetLangTextE(6024));
    DeleteSpeed->SetCaption(GetLangTextE(6030));
    CopyIncBttn->setToolTip(QString::fromStdString(GetLangTextE(6086)));
    InsertEventSpeed->SetCaption(GetLangText(6088, ".Event einfügen.") + "...");
    TranslatePalette();
    // Writes the event count label again in the new language; as a side effect the edit buttons go
    // off.
    UpdateState();
}

// ---------------------------------------------------------------- layout

void TEventForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    formResize();
}

void TEventForm::formResize()
{
    // Tool panel at the bottom, list box in between, each size held at 0 or above for a very small
    // form. At a height of 400 the panel starts at 400 - 152 - 2 = 246, and the list takes 246 -
    // 70 = 176.
    const int W = width(), H = height();
    ToolPanel->setGeometry(4, H - ToolPanelHeight - 2, std::max(W - 5, 0), ToolPanelHeight);
    EventListBox->setGeometry(4, ListTop, std::max(W - 5, 0), std::max(H - ListTop - ToolPanelHeight - 2, 0));
    InfoPanel->resize(std::max(W - 5, 0), 18);
    ZorFarbverlauf->setGeometry(4, 0, W, CaptionHeight);
    // C is the width of one of the two button columns. For a form 259 wide the info panel is 254,
    // so C is 122 and the right column starts at 128.
    const int C = (InfoPanel->width() - 10) / 2;
    CopySpeed->resize(std::max(C - CopyIncBttn->width(), 0), CopySpeed->height());
    CopyIncBttn->move(C - CopyIncBttn->width() + 4, CopyIncBttn->y());
    InsertEventSpeed->resize(std::max(C, 0), InsertEventSpeed->height());
    DeleteSpeed->setGeometry(C + 6, DeleteSpeed->y(), std::max(C, 0), DeleteSpeed->height());
    EditSpeed->setGeometry(C + 6, EditSpeed->y(), std::max(C, 0), EditSpeed->height());
    PositionBttn->resize(20, 19);
    // The three position fields share the column with the small button beside them, so that button
    // must have its size first. With C at 122, E is (122 - 20 - 7) / 3 = 31, and the fields stand
    // at 128, 161 and 194.
    const int E = (C - PositionBttn->width() - 7) / 3;
    // Read after DeleteSpeed got its new place above; the fields, sliders and labels on the right
    // all line up with it.
    const int left = DeleteSpeed->x();
    PosEdit1->setGeometry(left, 16, std::max(E, 0), 19);
    PosEdit2->setGeometry(PosEdit1->x() + PosEdit1->width() + 2, 16, std::max(E, 0), 19);
    PosEdit3->setGeometry(PosEdit2->x() + PosEdit2->width() + 2, 16, std::max(E, 0), 19);
    PositionBttn->move(PosEdit3->x() + PosEdit3->width() + 1, 16);
    EditFunction->setGeometry(left, 38, std::max(PositionBttn->x() - 1 - left, 0), 19);
    FunctionBttn->setGeometry(PositionBttn->x(), 38, 20, 19);
    for (TScrollComponent* s : {ScrollFunction1, ScrollFunction2, ScrollFunction3})
        s->setGeometry(left, s->y(), EditFunction->width(), s->height());
    PitchZeroBttn->setGeometry(left - 5 - 40, ScrollFunction1->y(), 40, 16);
    InsMSBBttn->setGeometry(left - 5 - 40, ScrollFunction2->y(), 40, 16);
    InsLSBBttn->setGeometry(left - 5 - 40, ScrollFunction3->y(), 40, 16);
    LabelPosition->move(left, 2);
    LabelEditFunction->move(left, 24);
}

void TEventForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_song)
        UpdateState();
}

void TEventForm::mousePressEvent(QMouseEvent* e)
{
    QWidget::mousePressEvent(e);
    activate();
}

// Marks the caption as active and tells the host, which may be absent. SetInactive is the
// counterpart and does not call the host.
void TEventForm::activate()
{
    ZorFarbverlauf->SetActive(true);
    if (m_host)
        m_host->ActivateEventList();
}

void TEventForm::SetInactive() { ZorFarbverlauf->SetActive(false); }

// ---------------------------------------------------------------- filters

void TEventForm::LoadFilterSettings()
{
    // A setting that is not stored counts as ticked. The boxes take effect on the rows when
    // buildRows next copies them into m_filters.
    for (int i = 0; i < TEventFilters::Count; ++i)
        m_boxes[static_cast<std::size_t>(i)]->SetChecked(MainSettingBool(TEventFilters::FirstSettingsId + i, true));
}

void TEventForm::SaveFilterSettings()
{
    for (int i = 0; i < TEventFilters::Count; ++i)
        SetMainSettingBool(TEventFilters::FirstSettingsId + i, m_boxes[static_cast<std::size_t>(i)]->Checked);
}

void TEventForm::filterClick()
{
    buildRows();
    UpdateState();
    activate();
}

// ---------------------------------------------------------------- rows

void TEventForm::buildRows()
{
    // The boxes are read anew on each rebuild, and the style mode limit is put on top afterwards,
    // so a ticked box cannot bring back a kind that style mode excludes.
    for (int i = 0; i < TEventFilters::Count; ++i)
        m_filters[i] = m_boxes[static_cast<std::size_t>(i)]->Checked;
    if (m_styleMode)
        m_filters.NarrowToStyle();
    // Hidden while m_rows is replaced: until SetCount has run, the list box still has the old row
    // count and would ask DrawRow for rows that may be gone.
    EventListBox->hide();
    m_info = BuildEventRows(m_song, m_filters, m_rows, &m_scratch);
    if (m_song) {
        const std::string prefix = GetLangTextE(6039) + ": ";
        // One part shows its track number, several show "xx", and none shows the text also used
        // for the global events box.
        TrackNRLabel->setText(QString::fromStdString(
            m_info.PartCount == 0   ? prefix + GetLangTextE(6083)
            : m_info.PartCount == 1 ? prefix + std::to_string(m_info.FirstTrack)
                                    : prefix + "xx"));
    }
    // This clears the selection, so callers that want to keep one restore it after buildRows.
    EventListBox->SetCount(static_cast<int>(m_rows.size()));
    EventListBox->show();
    // With no focus row, or the focus on row 0, the editors follow the song's marks instead of the
    // row.
    if (m_song && EventListBox->ItemIndex() < 1)
        ShowMarkedEditors();
}

void TEventForm::SetSong(TTapeSong* song)
{
    m_song = song;
    buildRows();
    UpdateState();
    update();
}

void TEventForm::SetStyleMode()
{
    // Set before buildRows, which looks at the flag to narrow the filters.
    m_styleMode = true;
    buildRows();
    UpdateState();
    for (TQx_CheckBox* b : {ChordsOnBox, GlobalOnBox, PrgChgOnBox, SysexOnBox, TextOnBox})
        b->SetEnabled(false);
}

void TEventForm::Rebuild()
{
    buildRows();
    UpdateState();
}

// Starts afresh: rows rebuilt, list scrolled to the top and the song's marks removed, after which
// ShowMarkedEditors brings the editors in line with the marks.
void TEventForm::ResetList()
{
    buildRows();
    UpdateState();
    EventListBox->SetTopIndex(0);
    if (m_song)
        m_song->MarkedList.UnmarkAll();
    ShowMarkedEditors();
}

void TEventForm::RefreshList()
{
    // Focus and scroll position are read before the rebuild, because SetCount may clamp both. They
    // are kept as row numbers, not as events.
    const int focused = EventListBox->ItemIndex();
    const int top = EventListBox->TopIndex();
    buildRows();
    UpdateState();
    const int n = static_cast<int>(m_rows.size());
    if (top < n)
        EventListBox->SetTopIndex(top);
    if (n > 0) {
        // A focus beyond the new end goes to the last row: with row 9 focused and 9 rows left, row
        // 8 gets it.
        const int row = focused >= 0 && focused < n ? focused : n - 1;
        EventListBox->SetItemIndex(row);
        // SetItemIndex may have scrolled to show the row, so the old top is put back after it.
        EventListBox->SetTopIndex(std::min(top, n - 1));
        // m_showRowAfterRefresh works for one refresh: when it is false, the editors are left as
        // they are this time and the flag returns to true.
        if (m_showRowAfterRefresh)
            ShowRowEditors(row);
        else
            m_showRowAfterRefresh = true;
    }
    enableEditButtons(true, true, true);
}

void TEventForm::RefreshAndSelect()
{
    if (!m_song) {
        RefreshList();
        return;
    }
    buildRows();
    UpdateState();
    // The selection comes back from the song's marks, not from old row numbers, so it follows the
    // events even when rows have moved. The buttons are enabled last, since the calls before this
    // switch them off.
    SelectMarkedEvents();
    enableEditButtons(true, true, true);
}

void TEventForm::RefreshAndShowRow(int row)
{
    const int top = EventListBox->TopIndex();
    buildRows();
    UpdateState();
    const int n = static_cast<int>(m_rows.size());
    if (n > 0) {
        const int r = row >= 0 && row < n ? row : n - 1;
        EventListBox->SetItemIndex(r);
        EventListBox->SetSelected(r, true);
        ShowRowEditors(r);
    }
    // Put back last, because SetItemIndex above may have scrolled the list.
    if (top < n)
        EventListBox->SetTopIndex(top);
}

void TEventForm::RefreshList(bool keepSelection)
{
    if (keepSelection)
        RefreshAndSelect();
    else
        RefreshList();
}

// The arguments are not needed: the parts to show are found from the song when the rows are built.
void TEventForm::ShowPart(int track, TPart* part)
{
    (void)track, (void)part;
    ResetList();
}

// Relies on m_rows and m_info from the last buildRows, so it belongs after it. It switches the
// edit buttons off; a caller that wants them on enables them afterwards.
void TEventForm::UpdateState()
{
    if (!m_song)
        return;
    nEventsLabel->setText(QString::fromStdString(GetLangTextE(6038) + ": " + std::to_string(m_rows.size())));
    enableEditButtons(false, false, false);
    if (m_palette)
        m_palette->EnableFor(m_info.PartCount, m_styleMode);
}

void TEventForm::enableEditButtons(bool edit, bool copy, bool del)
{
    EditSpeed->setEnabled(edit);
    CopySpeed->setEnabled(copy);
    CopyIncBttn->setEnabled(copy);
    DeleteSpeed->setEnabled(del);
}

// Row 0 counts as current just when it is selected, while a later row counts by its focus alone.
// So focus 0 without a selection gives -1, but focus 5 gives 5 even if that row is not selected.
int TEventForm::CurrentRow() const
{
    if (EventListBox->Count() == 0)
        return -1;
    if (EventListBox->Selected(0) && EventListBox->ItemIndex() <= 0)
        return 0;
    const int focused = EventListBox->ItemIndex();
    return focused > 0 ? focused : -1;
}

std::int32_t TEventForm::DefaultInsertTick() const
{
    // A part is handed on as the insert target when exactly one is shown. The leading :: below is
    // needed because the method has the same name as the free function.
    const TPart* only = m_info.PartCount == 1 ? m_info.FirstPart : nullptr;
    return ::DefaultInsertTick(m_rows, CurrentRow(), only, m_host ? m_host->PlayPosition() : 0);
}

// ---------------------------------------------------------------- play position and selection

void TEventForm::GotoTick(std::int32_t tick)
{
    if (m_rows.empty())
        return;
    // m_follow may come from a longer list, so it is clamped before the comparison: 40 with 12
    // rows becomes 11.
    const int current = std::max(std::min(m_follow, static_cast<int>(m_rows.size()) - 1), 0);
    const int row = FollowRow(m_rows, m_follow, tick);
    // Nothing happens while the position stays within the same row, so a selection made by the
    // user survives until the next row is reached. The song's marks are not changed here.
    if (row != current && row >= 0) {
        m_follow = row;
        EventListBox->ClearSelection();
        EventListBox->SetSelected(row, true);
        EventListBox->SetItemIndex(row);
    }
}

void TEventForm::SelectMarkedEvents()
{
    if (!m_song)
        return;
    if (m_song->MarkedList.Empty()) {
        ClearSelection();
        return;
    }
    ClearSelection();
    // RowsOfMarks finds the rows that belong to the song's marks. UpdateState follows first and
    // ShowMarkedEditors last, because the former switches the buttons off and the latter turns on
    // those that fit.
    for (const int row : RowsOfMarks(*m_song, m_rows))
        EventListBox->SetSelected(row, true);
    UpdateState();
    ShowMarkedEditors();
}

void TEventForm::MarkSelectedRows()
{
    if (!m_song)
        return;
    // The host is told before the marks change. MarkRows then carries the list selection over into
    // the song.
    if (m_host)
        m_host->BeginEdit();
    MarkRows(*m_song, m_rows, EventListBox->SelectedRows());
}

// Clears the selection in the list and the editors; the song's marks stay as they are.
void TEventForm::ClearSelection()
{
    EventListBox->ClearSelection();
    ClearEditors();
    UpdateState();
}

// Covers the four text fields, not the sliders.
bool TEventForm::IsEditing() const
{
    return PosEdit1->hasFocus() || PosEdit2->hasFocus() || PosEdit3->hasFocus() || EditFunction->hasFocus();
}

// ---------------------------------------------------------------- wheel

void TEventForm::ScrollByWheel(int delta, int screenX, int screenY)
{
    // The list box's geometry is in form coordinates, so the screen point is mapped to the form. A
    // point outside the list is ignored, and each call scrolls one row whatever the size of delta.
    const QPoint p = mapFromGlobal(QPoint(screenX, screenY));
    if (!EventListBox->geometry().contains(p))
        return;
    EventListBox->SetTopIndex(EventListBox->TopIndex() + (delta > 0 ? -1 : 1));
}

void TEventForm::MouseWheel(int delta, int x, int y, int shift)
{
    Note("MouseWheel", delta, x, y, shift);
    // The tape pane hands the point in its own coordinates.
    const QPoint screen = parentWidget() ? parentWidget()->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
    ScrollByWheel(delta, screen.x(), screen.y());
}

// ---------------------------------------------------------------- row editors (least)

void TEventForm::EventListBoxClick()
{
    // Sets a plain starting state first, with copying off and the extra buttons hidden; the switch
    // below then allows copying for the kinds that support it.
    activate();
    InsertEventSpeed->setEnabled(true);
    EditSpeed->setEnabled(true);
    DeleteSpeed->setEnabled(true);
    CopySpeed->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(PitchZeroBttn), static_cast<QWidget*>(InsMSBBttn),
                       static_cast<QWidget*>(InsLSBBttn)})
        w->hide();
    const int row = CurrentRow();
    if (row >= 0) {
        // The marks go into the song before the host hears SelectionChanged, so that it finds the
        // new ones there.
        if (EventListBox->SelCount() > 0)
            MarkSelectedRows();
        // Refers into m_rows, so it holds as long as the rows are not rebuilt before the switch is
        // done.
        const TEditObj& r = m_rows[static_cast<std::size_t>(row)];
        switch (r.Kind) {
        case evkind::Note:
            if (m_host)
                m_host->SelectionChanged();
            if (const TMidiMsg* m = r.Msg())
                PreviewNote(r, m->Data1, m->Data2);
            break;
        case evkind::Chord:
        case evkind::Lyric:
            CopySpeed->setEnabled(true);
            break;
        case evkind::Midi:
            if (m_host)
                m_host->SelectionChanged();
            CopySpeed->setEnabled(true);
            break;
        case evkind::Meta: {
            const TMetaStrCounter* m = r.Meta();
            // Meta events can be copied when no part is shown; within parts this is limited to
            // types 3 and 4.
            CopySpeed->setEnabled(m_info.PartCount == 0 || (m && (m->Type == 3 || m->Type == 4)));
            break;
        }
        default:
            break;
        }
        // A single selected row is shown with its own editors; for several, the song's marks
        // decide.
        if (EventListBox->SelCount() == 1)
            ShowRowEditors(row);
        else
            ShowMarkedEditors();
    }
    // Comes last, since it copies the state that the switch and the editors have left on
    // CopySpeed.
    CopyIncBttn->setEnabled(CopySpeed->isEnabled());
}

void TEventForm::ShowMarkedEditors()
{
    PitchZeroBttn->hide();
    InsMSBBttn->hide();
    InsLSBBttn->hide();
    if (!m_song)
        return;
    // The marks in the song decide here, not the selection in the list. With none, the editors are
    // emptied; with several, the position fields are locked and the function field and sliders
    // hidden, as there is no single value to show.
    const int marks = m_song->MarkedList.Count();
    if (marks == 0) {
        EditSpeed->setEnabled(false);
        CopySpeed->setEnabled(false);
        DeleteSpeed->setEnabled(true);
        ClearEditors();
        for (QLineEdit* e : {PosEdit1, PosEdit2, PosEdit3})
            e->setEnabled(false);
    } else if (marks > 1) {
        DeleteSpeed->setEnabled(true);
        for (QLineEdit* e : {PosEdit1, PosEdit2, PosEdit3})
            e->setEnabled(false);
        showFunctionEdit(false, {}, {}, false);
        for (int n = 1; n <= 3; ++n)
            showSlider(n, false, 0, {}, 0, 127);
    } else {
        EditSpeed->setEnabled(true);
        DeleteSpeed->setEnabled(true);
        // The row stored with the mark is checked against m_rows before it is used as an index; a
        // mark that has no row in the list leaves the editors unchanged.
        const int row = m_song->MarkedList[0]->ListIndex;
        if (row < 0 || row >= static_cast<int>(m_rows.size()))
            return;
        if (EventListBox->ItemIndex() != row)
            EventListBox->SetItemIndex(row);
        ShowRowEditors(row);
        const std::uint8_t k = m_rows[static_cast<std::size_t>(row)].Kind;
        CopySpeed->setEnabled(k == evkind::Chord || k == evkind::Lyric || k == evkind::Midi);
    }
}

// Emptying the fields with setText also clears their modified flag, so leaving a field later does
// not apply the empty text.
void TEventForm::ClearEditors()
{
    for (QLineEdit* e : {PosEdit1, PosEdit2, PosEdit3})
        e->setText(QString());
    showFunctionEdit(false, {}, {}, false);
    PitchZeroBttn->hide();
    InsMSBBttn->hide();
    InsLSBBttn->hide();
    for (int n = 1; n <= 3; ++n)
        showSlider(n, false, 0, {}, 0, 127);
    if (m_song)
        nEventsLabel->setText(QString::fromStdString(GetLangTextE(6038) + ": " + std::to_string(m_rows.size())));
}

// With all set, the three fields can be edited; with barOnly alone just the bar can, as for key
// changes. Without a song or a time signature list the fields show 0.
void TEventForm::showPosition(std::int32_t tick, bool barOnly, bool all)
{
    PosEdit1->setEnabled(all || barOnly);
    PosEdit2->setEnabled(all);
    PosEdit3->setEnabled(all);
    std::int32_t bar = 0, beat = 0, inBeat = 0;
    if (m_song && m_song->TaktArtList)
        m_song->TaktArtList->TickToBarBeatTick(tick, bar, beat, inBeat);
    PosEdit1->setText(QString::number(bar));
    PosEdit2->setText(QString::number(beat));
    PosEdit3->setText(QString::number(inBeat));
}

// Hiding leaves the old label, text and enabled state in place; ShowRowEditors can read them back.
void TEventForm::showFunctionEdit(bool show, const std::string& label, const std::string& text, bool enabled)
{
    LabelEditFunction->setVisible(show);
    EditFunction->setVisible(show);
    FunctionBttn->setVisible(show);
    if (!show)
        return;
    LabelEditFunction->setText(QString::fromStdString(label));
    EditFunction->setText(QString::fromStdString(text));
    EditFunction->setEnabled(enabled);
}

void TEventForm::showSlider(int n, bool show, int value, const std::string& label, int low, int high)
{
    TScrollComponent* s = n == 1 ? ScrollFunction1 : n == 2 ? ScrollFunction2 : ScrollFunction3;
    QLabel* l = n == 1 ? LabelFunction1 : n == 2 ? LabelFunction2 : LabelFunction3;
    s->setVisible(show);
    l->setVisible(show);
    if (!show)
        return;
    l->setText(QString::fromStdString(label));
    l->adjustSize();
    // The limits are set before the value, so that a pitch value such as -2000 meets the range
    // -8192 to 8191 and not the 0 to 127 of an earlier row.
    s->SetMinValue(low);
    s->SetMaxValue(high);
    s->SetValue(value);
}

// Fills the position fields, function field and sliders by the kind of the row. A row outside the
// list changes nothing, and neither does a MIDI or note row without its message.
void TEventForm::ShowRowEditors(int row)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    const TEditObj& r = m_rows[static_cast<std::size_t>(row)];
    const std::string value = GetLangTextE(6046) + ":";
    const std::string kLabel = GetLangTextE(6056);
    switch (r.Kind) {
    case evkind::Meta:
        showPosition(r.Tick, false, true);
        showFunctionEdit(true, GetLangTextE(6060) + ":", r.Meta() ? r.Meta()->GetText() : std::string(), true);
        break;
    case evkind::Key:
        showPosition(r.Tick, true, false);
        // The name of the key is for reading; just the bar of the change can be edited.
        showFunctionEdit(true, GetLangTextE(6080) + ":", r.KeyEntry() ? keyChangeName(r.KeyEntry()->Tonart) : "",
                         false);
        break;
    case evkind::Lyric:
    case evkind::Chord:
        showPosition(r.Tick, false, true);
        showFunctionEdit(true, GetLangTextE(r.Kind == evkind::Lyric ? 6085 : 6042) + ":",
                         r.Text() ? r.Text()->GetText() : std::string(), true);
        break;
    case evkind::Sysex: {
        showPosition(r.Tick, false, true);
        const TSysexCounter* s = r.Sysex();
        // Messages up to a length of 15 are spelled out; from 16 on a fixed text stands in the
        // field. Neither can be edited here.
        const bool longOne = s && s->Message && s->Message->CalcLength() > 15;
        showFunctionEdit(true, GetLangTextE(6055) + ":",
                         longOne ? GetLangTextE(6079) : s && s->Message ? s->Message->ToText() : "", false);
        break;
    }
    case evkind::Midi: {
        const TMidiMsg* m = r.Msg();
        if (!m)
            break;
        showPosition(r.Tick, false, true);
        // Hidden in advance, because among these kinds just the program change uses the third
        // slider.
        showSlider(3, false, 0, {}, 0, 127);
        // The mask removes the channel in the low four bits: a controller on status 179 (0xB3)
        // gives 176.
        switch (m->Status == 16 ? 16 : m->Status & 0xF0) {
        case 16:
            showFunctionEdit(true, "EventType:", GetLangTextE(6053), false);
            showSlider(1, true, m->Flags, value, 30, 240);
            showSlider(2, false, 0, {}, 0, 127);
            break;
        case 160:
            showFunctionEdit(true, "EventType:", GetLangTextE(6048), false);
            showSlider(1, true, m->Data1, kLabel + " Nummer:", 0, 127);
            showSlider(2, true, m->Data2, value, 0, 127);
            break;
        case 176:
            showFunctionEdit(true, GetLangTextE(6045) + ":", GetSubCtrlString(r, true), false);
            showSlider(1, true, m->Data2, GetLangTextE(6045) + " " + value, 0, 127);
            showSlider(2, false, 0, {}, 0, 127);
            break;
        case 192: {
            showFunctionEdit(true, "EventType:", GetLangTextE(6051), false);
            showSlider(1, true, m->Data1, value, 0, 127);
            // Looks up the bank select messages that apply at the program change. A message that
            // exists gets a slider with its value; for a missing one the matching insert button
            // appears instead.
            const TBankMsgs bank = r.Part ? BankMsgsInForce(*r.Part, r.PartTick()) : TBankMsgs{};
            showSlider(2, bank.Msb != nullptr, bank.Msb ? bank.Msb->Data2 : 0, "MSB Ctrl=0", 0, 127);
            showSlider(3, bank.Lsb != nullptr, bank.Lsb ? bank.Lsb->Data2 : 0, "LSB Ctrl=32", 0, 127);
            InsMSBBttn->setVisible(!bank.Msb);
            InsLSBBttn->setVisible(!bank.Lsb);
            break;
        }
        case 208:
            showFunctionEdit(true, "EventType:", GetLangTextE(6049), false);
            showSlider(1, true, m->Data1, value, 0, 127);
            showSlider(2, false, 0, {}, 0, 127);
            break;
        case 224:
            showFunctionEdit(true, "EventType:", GetLangTextE(6044), false);
            // Pitch bend has 14 bits, the low seven in Data1 and the high seven in Data2, with
            // 8192 as the centre. Data1 0 and Data2 64 give 8192 - 8192 = 0; 127 and 127 give
            // 16383 - 8192 = 8191.
            showSlider(1, true, (m->Data1 | (m->Data2 << 7)) - 8192, value, -8192, 8191);
            showSlider(2, false, 0, {}, 0, 127);
            PitchZeroBttn->show();
            break;
        default:
            break;
        }
        break;
    }
    case evkind::Note:
    case evkind::UnpairedOff:
    case evkind::UnpairedOn: {
        const TMidiMsg* m = r.Msg();
        if (!m || !r.Part)
            break;
        showPosition(r.Tick, false, true);
        // Finds the next note-off (128) of the same key, starting one tick after the note-on. With
        // the note at tick 960 of the part and the note-off at 1440, the length shown is 480.
        const TMsgFind off = r.Part->NoteList.FindNextMsgOfKind(128, m->Data1, r.PartTick() + 1);
        if (r.Kind == evkind::Note && off)
            showFunctionEdit(true, "Notenlänge:", std::to_string(off.Tick - r.PartTick()), true);
        else
            showFunctionEdit(true, LabelEditFunction->text().toStdString(), EditFunction->text().toStdString(),
                             EditFunction->isEnabled());
        showSlider(1, true, m->Data1, kLabel + ":", 1, 127);
        // Starts at 1, because in MIDI a note-on with velocity 0 counts as a note-off.
        showSlider(2, true, m->Data2, "Velocity On:", 1, 127);
        if (r.Kind == evkind::Note && off)
            showSlider(3, true, off.Msg->Data2, "Velocity Off:", 0, 127);
        else
            showSlider(3, true, 0, GetLangTextE(6040) + " " + GetLangTextE(6059), 0, 127);
        break;
    }
    default:
        break;
    }
}

// Selects and focuses one row, clamped to the list: row 9 of 9 rows becomes row 8. Neither the
// song's marks nor the editors are touched, and an empty list is left alone.
void TEventForm::focusRow(int row)
{
    const int n = static_cast<int>(m_rows.size());
    if (n == 0)
        return;
    const int r = std::clamp(row, 0, n - 1);
    EventListBox->ClearSelection();
    EventListBox->SetSelected(r, true);
    EventListBox->SetItemIndex(r);
    // Keyboard focus is taken just when the list can receive it.
    if (EventListBox->isVisible() && EventListBox->isEnabled())
        EventListBox->setFocus();
}

bool TEventForm::eventFilter(QObject* watched, QEvent* e)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit || (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease))
        return QWidget::eventFilter(watched, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    const bool leave = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
    if (e->type() == QEvent::KeyPress) {
        if (!leave)
            return false;
        // Return, Enter and Escape walk from bar to beat to tick and then to the list. When just
        // the bar can be edited, the first field leads straight to the list, as the function field
        // does.
        QWidget* next = EventListBox;
        if (edit == PosEdit1 && PosEdit2->isEnabled())
            next = PosEdit2;
        else if (edit == PosEdit2)
            next = PosEdit3;
        // Moving the focus makes Qt emit editingFinished, which applies a changed field. This
        // holds for Escape too, so Escape does not discard the input.
        next->setFocus();
        // A field left without a focus change (the list already had it)
        // is applied here.
        if (edit->hasFocus() || !next->hasFocus())
            Q_EMIT edit->editingFinished();
        // The key is swallowed, as the line edit would otherwise handle Return itself and report
        // editingFinished again.
        return true;
    }
    // From here on it is a key release, when the typed character is already in the text. The
    // function field is left out because it can hold free text.
    if (leave || key == Qt::Key_Tab || key == Qt::Key_Backtab || edit == EditFunction)
        return false;
    // A position field keeps an integer; the caret stays, one place back
    // for a removed character.
    const std::string text = edit->text().toStdString();
    if (text.empty())
        return false;
    const std::string clean = KeepDigitsAndSign(text);
    if (clean != text) {
        // The caret is read before setText, which moves it to the end. Typing a letter after "12"
        // gives caret 3; the text is cut back to "12" and the caret goes to 2.
        const int caret = edit->cursorPosition();
        edit->setText(QString::fromStdString(clean));
        // setText clears the modified flag, so it is set again; without this the user's change
        // would not be applied on leaving the field.
        edit->setModified(true);
        edit->setCursorPosition(std::max(caret - 1, 0));
    }
    return false;
}
