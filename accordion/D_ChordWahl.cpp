/*
 * Builds the grip chooser and reports which grip is selected. A root row and a family row address
 * one cell of the grip table; fillGrips turns that cell into as many blank list items as it has
 * grips, and drawGrip paints the grip behind an item by its index. The list itself keeps nothing
 * of a grip, so the table, the two rows and the item index have to be read together, as
 * selectedGrip does for the two text getters. m_loaded guards these accesses and stays true once a
 * library has been read.
 */
#include "accordion/D_ChordWahl.h"

#include <QLabel>
#include <QListWidget>

#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "accordion/D_GitiScan.h"
#include "model/zor_GuitarLib.h"

namespace {

// D_GitiScan.cpp holds the same three numbers under its own names. Both dialogs read and write the
// same library choice, so a change here has to be made there too.
constexpr int ChordWahlGuitarSetting = 1443, ChordWahlUkuleleSetting = 1447, ChordWahlLibrarySetting = 1451;
constexpr const char* ChordWahlHelpTopic = "?3.3.4.g,a3,a3.4";
constexpr int ChordWahlItemHeight = 88, ChordWahlColumns = 5;
// The position in this list is the root index handed to Cell, so the order has to follow the
// table's roots.
constexpr const char* ChordWahlRoots[GripRoots] = {"C",     "C#/Db", "D",     "D#/Eb", "E",     "F",
                                                   "F#/Gb", "G",     "G#/Ab", "A",     "A#/Bb", "B/H"};

// The caption of each chord family (column of the grip table).
std::string chordWahlFamilyCaption(int family)
{
    // The family index is both the list row and the second index of Cell, so captions cannot be
    // reordered on their own. Digits are joined to translated words: family 3 gives text 7505,
    // then "7 ", then text 7507.
    switch (family) {
    case 0: return GetLangTextE(7505) + "3";
    case 1: return GetLangTextE(7505) + "4";
    case 2: return GetLangTextE(7505) + "7";
    case 3: return GetLangTextE(7505) + "7 " + GetLangTextE(7507);
    case 4: return GetLangTextE(7508) + "7";
    case 5: return GetLangTextE(7509) + "4";
    case 6: return GetLangTextE(8870);
    case 7: return GetLangTextE(8871);
    case 8: return GetLangTextE(7506) + "3";
    case 9: return GetLangTextE(7506) + "4";
    case 10: return GetLangTextE(7506) + "7";
    case 11: return GetLangTextE(8872);
    default: return GetLangTextE(8873);
    }
}

QLabel* chordWahlLabel(QWidget* parent, int left, int top, int text)
{
    auto* label = new QLabel(QString::fromStdString(GetLangTextE(text)), parent);
    label->setGeometry(left, top, 160, 16);
    return label;
}

QListWidget* chordWahlList(QWidget* parent, int left, int top, int width, int height)
{
    auto* list = new QListWidget(parent);
    list->setGeometry(left, top, width, height);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

} // namespace

TGripPicture::TGripPicture(QWidget* parent, const std::string& gripCode, int originX, int originY, double zoom)
    : plat::CustomControl(parent), m_gripCode(gripCode), m_x(originX), m_y(originY), m_zoom(zoom)
{
}

void TGripPicture::Paint()
{
    plat::Canvas& c = GetCanvas();
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    // The fill covers the whole control even without a code, so a diagram shown earlier is wiped
    // once the code becomes empty.
    c.Brush.Color = m_gripCode.empty() ? plat::clFormColor : plat::clWhite;
    c.FillRect({0, 0, width(), height()});
    if (!m_gripCode.empty())
        DrawGuitarChordOnCanvas(c, m_x, m_y, m_zoom, m_gripCode);
}

TGitiDlg::TGitiDlg(QWidget* Owner) : plat::Form(Owner), m_table(std::make_unique<TGripTable>())
{
    SetClientSize(640, 440);
    Position = plat::FormPosition::MainFormCenter;
    SetColor(plat::clFormColor);
    m_baseCaption = GetLangTextE(7500) + ": ";
    SetCaption(m_baseCaption);

    Grundton = chordWahlLabel(this, 8, 8, 7501);
    TonartBox = chordWahlList(this, 8, 26, 110, 220);
    for (const char* root : ChordWahlRoots)
        TonartBox->addItem(QString::fromUtf8(root));
    Akkordtyp = chordWahlLabel(this, 126, 8, 7502);
    FamilienBox = chordWahlList(this, 126, 26, 140, 300);
    for (int family = 0; family < GripFamilies; ++family)
        FamilienBox->addItem(QString::fromStdString(chordWahlFamilyCaption(family)));
    Akkord = chordWahlLabel(this, 274, 8, 7503);
    // Five diagrams in a row, rows of 88 pixels.
    AkkordBox = chordWahlList(this, 274, 26, 358, 300);
    AkkordBox->setFlow(QListView::LeftToRight);
    AkkordBox->setWrapping(true);
    AkkordBox->setResizeMode(QListView::Adjust);
    // In whole numbers (358 - 20) / 5 is 67, so five cells take 335 of the 358 pixels. The rest is
    // slack for the frame and a scroll bar; without it the row could wrap after four.
    AkkordBox->setGridSize(QSize((358 - 20) / ChordWahlColumns, ChordWahlItemHeight));
    m_gripDraw = new TZorListDrawDelegate(AkkordBox, ChordWahlItemHeight,
                                          [this](plat::Canvas& c, const plat::TRect& r, int index, bool selected) {
                                              drawGrip(c, r, index, selected);
                                          });
    AkkordBox->setItemDelegate(m_gripDraw);

    actLibLabel = chordWahlLabel(this, 8, 336, 8875);
    actLibLabel->setGeometry(8, 336, 624, 16);
    ActLibComboBox = new TQx_ComboBox(this);
    ActLibComboBox->setGeometry(8, 354, 624, 21);
    ActLibComboBox->SetItems(GripLibraryChoices());
    // The stored number may not fit the list, which leaves out empty paths, so it is checked
    // before use.
    const int chosen = MainSettingInt(ChordWahlLibrarySetting, 0);
    if (chosen >= 0 && chosen < static_cast<int>(ActLibComboBox->Items.size()))
        ActLibComboBox->SetItemIndex(chosen);

    OKBtn = CreateDialogButton(this, 322, 400, plat::mrOk, txt::Ok);
    CancelBtn = CreateDialogButton(this, 427, 400, plat::mrCancel, txt::Cancel);
    HelpBtn = CreateDialogButton(this, 532, 400, plat::mrNone, txt::Help);
    HelpBtn->OnClick = [](QObject*) { (void)ShowHelpTopic(ChordWahlHelpTopic); };

    // Both rows are set before loadLibrary because fillGrips passes currentRow() to Cell, and a
    // list without a current item reports -1. The signals are connected only afterwards, so
    // building the dialog fills the grip list once.
    TonartBox->setCurrentRow(0);
    FamilienBox->setCurrentRow(0);
    loadLibrary();
    QObject::connect(TonartBox, &QListWidget::currentRowChanged, this, [this](int) { fillGrips(); });
    QObject::connect(FamilienBox, &QListWidget::currentRowChanged, this, [this](int) { fillGrips(); });
    QObject::connect(AkkordBox, &QListWidget::itemDoubleClicked, this,
                     [this](QListWidgetItem*) { SetModalResult(plat::mrOk); });
    ActLibComboBox->OnChange = [this](QObject*) { ActLibComboBoxChange(); };
}

TGitiDlg::~TGitiDlg()
{
    // Runs while the table object still exists: the unique_ptr deletes it only after this body.
    if (m_loaded)
        FreeGripTable(*m_table);
}

void TGitiDlg::loadLibrary()
{
    // The path follows the stored setting, not the combo box, so the setting has to be written
    // before this is called. Only the value 1 picks the ukulele library; any other number picks
    // the guitar library.
    const std::string path = MainSettingInt(ChordWahlLibrarySetting, 0) == 1
                                 ? MainSettingString(ChordWahlUkuleleSetting, UserDataFolder + "Ukulele.glb")
                                 : MainSettingString(ChordWahlGuitarSetting, UserDataFolder + "GitLib.glb");
    if (LoadGripTable(path, *m_table)) {
        m_loaded = true;
        SetCaption(m_baseCaption);
    } else {
        // A library read before stays usable: its cells now hold placeholders.
        SetCaption(m_baseCaption + GetLangTextE(7504));
    }
    // Runs after a failed load too, because the items listed so far were counted from the table's
    // former content.
    fillGrips();
}

void TGitiDlg::ActLibComboBoxChange()
{
    SetMainSettingInt(ChordWahlLibrarySetting, ActLibComboBox->ItemIndex);
    loadLibrary();
}

void TGitiDlg::SelectCell(int root, int family)
{
    // An index outside its range leaves that list alone, so SelectCell(-1, 4) changes only the
    // family.
    if (root >= 0 && root < GripRoots)
        TonartBox->setCurrentRow(root);
    if (family >= 0 && family < GripFamilies)
        FamilienBox->setCurrentRow(family);
    // A changed row has already refilled the list through its signal. This call covers the case
    // where neither row changed and puts the selection back on the first grip.
    fillGrips();
}

void TGitiDlg::fillGrips()
{
    AkkordBox->clear();
    if (!m_loaded)
        return;
    const int count = m_table->Cell(TonartBox->currentRow(), FamilienBox->currentRow()).Count();
    // The items have no text because drawGrip paints name and diagram; only their number and order
    // count. Row 0 is then made current so that OK yields a grip without a click, while an empty
    // cell leaves no current row.
    for (int i = 0; i < count; ++i)
        AkkordBox->addItem(QString());
    if (count > 0)
        AkkordBox->setCurrentRow(0);
}

int TGitiDlg::GripCount() const { return AkkordBox->count(); }

const TGitiObject* TGitiDlg::selectedGrip() const
{
    if (!m_loaded)
        return nullptr;
    const auto& cell = m_table->Cell(TonartBox->currentRow(), FamilienBox->currentRow());
    const int index = AkkordBox->currentRow();
    // The row is -1 when nothing is current, hence the lower bound. The pointer comes straight
    // from the table cell, so the getters copy their text out at once instead of holding on to it.
    return index >= 0 && index < cell.Count() ? cell.Items(index) : nullptr;
}

std::string TGitiDlg::GetChordCode() const
{
    const TGitiObject* grip = selectedGrip();
    return grip ? GripCodeText(*grip) : std::string();
}

std::string TGitiDlg::GetGripName() const
{
    const TGitiObject* grip = selectedGrip();
    return grip ? grip->Name : std::string();
}

void TGitiDlg::drawGrip(plat::Canvas& c, const plat::TRect& r, int index, bool selected) const
{
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = selected ? plat::clSilver : plat::clFormColor;
    c.FillRect(r);
    c.Pen.Color = plat::clGroupBorder;
    c.Pen.Width = 1;
    // Only the bottom and right edges are drawn; the cells above and to the left supply the other
    // two, so borders between cells are not doubled.
    c.MoveTo(r.Left, r.Bottom - 1);
    c.LineTo(r.Right - 1, r.Bottom - 1);
    c.LineTo(r.Right - 1, r.Top - 1);
    if (!m_loaded)
        return;
    const auto& cell = m_table->Cell(TonartBox->currentRow(), FamilienBox->currentRow());
    if (index < 0 || index >= cell.Count())
        return;
    const TGitiObject& grip = *cell.Items(index);
    c.Font.Name = "Arial";
    c.Font.SetSize(9);
    c.Font.Color = plat::clBlack;
    c.Brush.Style = plat::TBrushStyle::bsClear;
    // With TA_BOTTOM the y value is the lower edge of the text, so the name ends at Top + 15. The
    // alignment is put back before the diagram is drawn on the same canvas.
    c.SetTextAlign(plat::TA_BOTTOM);
    c.TextOut(r.Left + 5, r.Top + 15, grip.Name);
    c.SetTextAlign(0);
    DrawGuitarChordOnCanvas(c, r.Left + 20, r.Top + 80, 0.45, GripCodeText(grip));
}
