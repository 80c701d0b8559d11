/*
 * Lets the user choose a colour from a grid of 16 cells or with three bars, and provides the
 * helpers that create and paint colour panels elsewhere. Grid clicks, bar movements and
 * PickColorAt all lead to SetColor, which stores the result, paints the panel and moves the bars.
 * A moved bar signals back, and its handler rebuilds the colour from all three bars, so SetColor
 * is entered again from within itself. PickColorAt runs the whole cycle modally and hands out the
 * stored colour only after OK.
 */
#include "options/DColor.h"

#include <array>
#include <cstdio>

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "platform/plat_PainterCanvas.h"

namespace {

// The order is that of the grid, row by row, and red is the low byte: entry 9, 0x0000FF, is pure
// red and sits in row 1, column 1.
constexpr std::array<plat::TColor, 16> DColorGridColors{0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                                        0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                                        0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
constexpr int DColorColumns = 8, DColorCell = 22;

std::string dcolorNumber(int value)
{
    // Eight bytes are ample for the bar values 0 to 255 with their padding to three places;
    // snprintf would cut a longer number instead of overrunning.
    char buf[8];
    std::snprintf(buf, sizeof buf, "%3d", value);
    return buf;
}

} // namespace

plat::TColor GridIndexToColor(int index)
{
    return index >= 0 && index < static_cast<int>(DColorGridColors.size())
               ? DColorGridColors[static_cast<std::size_t>(index)]
               : 0;
}

TDlg_Color::TDlg_Color(QWidget* owner) : plat::Form(owner)
{
    SetClientSize(2 * 8 + DColorColumns * DColorCell + 100, 230);
    KeyPreview = false;
    BackColorFrame = new TQx_ZorGroupBox(this);
    BackColorFrame->setGeometry(8, 6, width() - 16, 176);
    BackColorFrame->BorderColor = plat::clToolBand;
    ColorGrid = new QTableWidget(2, DColorColumns, BackColorFrame);
    ColorGrid->setObjectName("ColorGrid");
    ColorGrid->horizontalHeader()->hide();
    ColorGrid->verticalHeader()->hide();
    // A header keeps its sections at or above its minimum size, so the minimum is lowered before
    // the cells are set to 22 pixels.
    ColorGrid->horizontalHeader()->setMinimumSectionSize(4);
    ColorGrid->verticalHeader()->setMinimumSectionSize(4);
    ColorGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ColorGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ColorGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ColorGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The 16 entries must fill 2 rows of 8: index 11 goes to row 1, column 3. The table takes
    // ownership of the items.
    for (int i = 0; i < 16; ++i) {
        auto* cell = new QTableWidgetItem;
        cell->setBackground(plat::toQColor(GridIndexToColor(i)));
        ColorGrid->setItem(i / DColorColumns, i % DColorColumns, cell);
    }
    for (int c = 0; c < DColorColumns; ++c)
        ColorGrid->setColumnWidth(c, DColorCell);
    ColorGrid->setRowHeight(0, DColorCell);
    ColorGrid->setRowHeight(1, DColorCell);
    ColorGrid->setGeometry(10, 20, DColorColumns * DColorCell + 4, 2 * DColorCell + 4);
    // With no current cell, a first click on the black cell at 0, 0 also counts as a change. This
    // precedes the connection, so clearing the selection does not call ColorGridChange.
    ColorGrid->setCurrentCell(-1, -1);
    QObject::connect(ColorGrid, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) { ColorGridChange(); });

    ColorPanel = new QFrame(BackColorFrame);
    ColorPanel->setGeometry(DColorColumns * DColorCell + 24, 20, 60, 2 * DColorCell + 4);
    ColorPanel->setFrameShape(QFrame::Box);
    ColorPanel->setAutoFillBackground(true);

    // Bar and labels are passed as references to pointers because the lambda creates the widgets
    // and stores them in the members.
    auto row = [this](int top, QScrollBar*& bar, QLabel*& label, QLabel*& caption) {
        caption = new QLabel(BackColorFrame);
        caption->setGeometry(10, top, 50, 17);
        bar = new QScrollBar(Qt::Horizontal, BackColorFrame);
        bar->setRange(0, 255);
        bar->setGeometry(64, top, 150, 17);
        label = new QLabel(BackColorFrame);
        label->setGeometry(220, top, 36, 17);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setText(QString::fromStdString(dcolorNumber(0)));
    };
    row(86, ScrollRed, LabelRed, CaptionRed);
    row(114, ScrollGreen, LabelGreen, CaptionGreen);
    row(142, ScrollBlue, LabelBlue, CaptionBlue);
    // The bars are connected after all three exist, since the handler of any one reads the values
    // of the others.
    QObject::connect(ScrollRed, &QScrollBar::valueChanged, this, [this](int) { ScrollRedChange(); });
    QObject::connect(ScrollGreen, &QScrollBar::valueChanged, this, [this](int) { ScrollGreenChange(); });
    QObject::connect(ScrollBlue, &QScrollBar::valueChanged, this, [this](int) { ScrollBlueChange(); });

    // Three equal buttons share the width less four gaps of 8 pixels; at a width of 292 each gets
    // 260 / 3 = 86.
    const int bw = (width() - 32) / 3;
    OKBtn = CreateDialogButton(this, 8, 192, plat::mrOk, txt::Ok);
    CancelBtn = CreateDialogButton(this, 16 + bw, 192, plat::mrCancel, txt::Cancel);
    HelpBtn = CreateDialogButton(this, 24 + 2 * bw, 192, plat::mrNone, txt::Help);
    for (TQx_BitBttn* b : {OKBtn, CancelBtn, HelpBtn})
        b->resize(bw, b->height());
    OKBtn->SetDefault(true);
    CancelBtn->Cancel = true;
    // This paints the panel black to match the bars, which already stand at 0 and therefore send
    // no signal.
    SetColor(0);
}

TDlg_Color::~TDlg_Color() = default;

void TDlg_Color::showEvent(QShowEvent* e)
{
    SetCaption(GetLangTextE(7470));
    BackColorFrame->SetCaption(GetLangTextE(7471));
    CaptionBlue->setText(QString::fromStdString(GetLangTextE(7472)));
    CaptionGreen->setText(QString::fromStdString(GetLangTextE(7473)));
    CaptionRed->setText(QString::fromStdString(GetLangTextE(7474)));
    OKBtn->SetCaption(GetLangTextE(txt::Ok));
    CancelBtn->SetCaption(GetLangTextE(txt::Cancel));
    HelpBtn->SetCaption(GetLangTextE(txt::Help));
    // Without settings the character set keeps its previous value, 1 at the start.
    if (MainSettings)
        SetFontCharsetForLanguage(FontCharset, *MainSettings);
    plat::Form::showEvent(e);
}

// From black to 0xFF8040 the red bar moves first and its echo stores 0x000040, then green gives
// 0x008040 and blue 0xFF8040. The echoes end there, because a bar set to the value it already has
// sends no signal. The colour is a parameter by value, so the nested calls do not disturb the
// remaining steps.
void TDlg_Color::SetColor(plat::TColor colour)
{
    // The top byte is dropped, as the bars carry only 24 bits and the echoes could not reproduce
    // it.
    colour &= 0xFFFFFF;
    // Stored and painted directly as well, because no echo comes when the bars already match the
    // colour.
    m_panelColor = colour;
    PaintColorPanel(ColorPanel, colour);
    // Each bar that moves reports back through its change handler, which
    // sets the colour of the three positions once more; the last echo is
    // the colour asked for.
    ScrollRed->setValue(static_cast<int>(colour & 0xFF));
    ScrollGreen->setValue(static_cast<int>((colour >> 8) & 0xFF));
    ScrollBlue->setValue(static_cast<int>((colour >> 16) & 0xFF));
}

void TDlg_Color::ColorGridChange()
{
    const int r = ColorGrid->currentRow(), c = ColorGrid->currentColumn();
    // Row or column is -1 while no cell is current; without this test, SetColor would turn the
    // bars to black.
    if (r < 0 || c < 0)
        return;
    SetColor(GridIndexToColor(r * DColorColumns + c));
}

void TDlg_Color::barChanged(QScrollBar* bar, QLabel* label)
{
    // The number is written only when its own bar moves, which suffices because each label starts
    // at 0 like its bar.
    label->setText(QString::fromStdString(dcolorNumber(bar->value())));
    SetColor(static_cast<plat::TColor>(ScrollRed->value()) | (static_cast<plat::TColor>(ScrollGreen->value()) << 8) |
             (static_cast<plat::TColor>(ScrollBlue->value()) << 16));
}

void TDlg_Color::ScrollRedChange() { barChanged(ScrollRed, LabelRed); }
void TDlg_Color::ScrollGreenChange() { barChanged(ScrollGreen, LabelGreen); }
void TDlg_Color::ScrollBlueChange() { barChanged(ScrollBlue, LabelBlue); }

// The palette colour fills the panel only if it has autoFillBackground set, as ColorPanel and the
// panels of CreateColorPanel do.
void PaintColorPanel(QWidget* panel, plat::TColor colour)
{
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, plat::toQColor(colour));
    panel->setPalette(p);
}

// The parent owns the panel, which shows no chosen colour until PaintColorPanel is called.
QLabel* CreateColorPanel(QWidget* parent, int left, int top, int width)
{
    auto* panel = new QLabel(parent);
    panel->setGeometry(left, top, width, 21);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAutoFillBackground(true);
    return panel;
}

bool PickColorAt(QWidget* owner, const QPoint& corner, plat::TColor& colour)
{
    TDlg_Color dlg(owner);
    dlg.move(corner.x() - dlg.width(), corner.y() - dlg.height());
    // The old colour is loaded before the dialog runs, so OK without a change returns it, reduced
    // to its low 24 bits.
    dlg.SetColor(colour);
    if (dlg.ShowModal() != plat::mrOk)
        return false;
    colour = dlg.PanelColor();
    return true;
}
