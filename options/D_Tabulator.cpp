/*
 * Edits a tablature tuning, held with the string count at position 0 and the string keys at 1 to
 * 8. Choosing a set copies it from the shared table into the spin edits; editing a key or the name
 * searches that table for an equal set, which decides the selected row and whether saving is
 * enabled. Stored sets go into the table first and reach the file at once, or on OK in the
 * user-set mode. The constructor leaves no row selected; PrepareNewSet, LoadTuning or a
 * SelectRememberedSet method does that next.
 */
#include "options/D_Tabulator.h"

#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/u_global_gui.h"
#include "Zor_Lib/zor_scl_2.h"
#include "editing/D_Rename.h"

namespace {

// The settings that keep the last chosen row, one for each group, and the text for a new set.
constexpr int TabRememberedA = 4127, TabRememberedB = 4128, TabTextNewSet = 16500;
constexpr int TabRowHeight = 26;
// Left edge of the buttons and of the guitar picture; the picture's top
// without and with the name field.
constexpr int TabButtonLeft = 440, TabPictureLeft = 300, TabPictureTop = 8, TabPictureTopUserSets = 40;

} // namespace

TGuitarNeckPicture::TGuitarNeckPicture(QWidget* parent) : plat::CustomControl(parent)
{
    setObjectName(QStringLiteral("GuitarImage"));
    resize(PictureWidth, PictureHeight);
    SetColor(plat::clFormColor);
}

// Leaves 8 pixels free at each edge of the board: x runs from 30 for string 0 in steps of 12 to 90
// for string 5.
int TGuitarNeckPicture::StringX(int s) { return BoardLeft + 8 + s * (BoardRight - BoardLeft - 16) / 5; }

// n = 0 gives the nut's lower edge at 54, then follow 94, 131, 167 and 201. The steps add up to
// about 714, so the result never passes 768; the fret loop in Paint ends only while the control is
// no higher than that.
int TGuitarNeckPicture::FretY(int n)
{
    // Each fret a little closer to the one before, as on the instrument.
    double y = NutBottom, step = 40.0;
    for (int i = 0; i < n; ++i) {
        y += step;
        step *= 0.944;
    }
    return static_cast<int>(y);
}

// Paints from back to front, because later shapes cover earlier ones; the strings come last and
// run over head, nut and board.
void TGuitarNeckPicture::Paint()
{
    plat::Canvas& c = GetCanvas();
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = Color();
    c.FillRect({0, 0, width(), height()});
    // The head with three pegs on each side.
    c.Pen.Color = HeadColor;
    c.Brush.Color = HeadColor;
    c.Polygon({{BoardLeft - 6, HeadBottom}, {BoardLeft - 10, 6}, {BoardRight + 10, 6}, {BoardRight + 6, HeadBottom}});
    c.Brush.Color = FretColor;
    c.Pen.Color = plat::clBlack;
    for (int i = 0; i < 3; ++i) {
        const int y = 12 + i * 12;
        c.Ellipse(BoardLeft - 20, y, BoardLeft - 10, y + 10);
        c.Ellipse(BoardRight + 10, y, BoardRight + 20, y + 10);
    }
    c.Brush.Color = NutColor;
    c.Pen.Color = NutColor;
    c.FillRect({BoardLeft, HeadBottom, BoardRight, NutBottom});
    c.Brush.Color = BoardColor;
    c.FillRect({BoardLeft, NutBottom, BoardRight, height()});
    // Frets, then the marks between frets 2/3, 4/5, 6/7 and 8/9.
    for (int n = 1; FretY(n) < height(); ++n)
        DrawLineWidth(c, BoardLeft, FretY(n), BoardRight, FretY(n), FretColor, 2);
    c.Brush.Color = MarkColor;
    c.Pen.Color = MarkColor;
    const int mid = (BoardLeft + BoardRight) / 2;
    for (int n : {3, 5, 7, 9}) {
        // For n = 3 this is (131 + 167) / 2 = 149, for 5 it is 216. At the normal height of 280
        // the marks for 7 (lower edge at 280) and 9 fail the test below, so two marks show.
        const int y = (FretY(n - 1) + FretY(n)) / 2;
        if (y + 4 < height())
            c.Ellipse(mid - 4, y - 4, mid + 4, y + 4);
    }
    // The strings from the nut down, the low ones thicker.
    for (int s = 0; s < 6; ++s)
        DrawLineWidth(c, StringX(s), 6, StringX(s), height(), StringColor, s < 3 ? 2 : 1);
}

TTabDlg::TTabDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(560, 330);
    Position = plat::FormPosition::MainFormCenter;
    SetColor(plat::clFormColor);
    GuitarTypeCombo = new TQx_ComboBox(this);
    GuitarTypeCombo->setObjectName(QStringLiteral("GuitarTypeCombo"));
    GuitarTypeCombo->setGeometry(12, 10, 270, 22);
    GuitarTypeCombo->OnChange = [this](QObject*) { GuitarTypeComboChange(); };
    NameLabel = new QLabel(this);
    NameLabel->setGeometry(12, 40, 90, 20);
    TABSetNameEdit = new QLineEdit(this);
    TABSetNameEdit->setGeometry(110, 40, 172, 22);
    // textEdited reports typing but not setText, so GuitarTypeComboChange can fill in a set's name
    // without starting a search.
    QObject::connect(TABSetNameEdit, &QLineEdit::textEdited, this, [this] { (void)FindMatchingSet(true); });
    NameLabel->hide();
    TABSetNameEdit->hide();
    nSaitenLabel = new QLabel(this);
    nSaitenLabel->setGeometry(12, 72, 120, 20);
    nSaiten = new TQx_SpinEdit(this);
    nSaiten->setGeometry(140, 72, 60, 22);
    nSaiten->SetMinValue(1);
    nSaiten->SetMaxValue(8);
    nSaiten->OnChange = [this](QObject*) { ChangeString(); };
    for (int s = 0; s < 8; ++s) {
        const int y = 100 + s * TabRowHeight;
        SaitenLabels[static_cast<std::size_t>(s)] = new QLabel(this);
        SaitenLabels[static_cast<std::size_t>(s)]->setGeometry(12, y, 120, 20);
        auto* spin = new TQx_SpinEdit(this);
        spin->setGeometry(140, y, 60, 22);
        spin->SetMinValue(1);
        spin->SetMaxValue(127);
        spin->OnChange = [this, s](QObject*) { ChangeStringKey(s + 1); };
        Saiten[static_cast<std::size_t>(s)] = spin;
        o_names[static_cast<std::size_t>(s)] = new QLabel(this);
        o_names[static_cast<std::size_t>(s)]->setGeometry(210, y, 60, 20);
    }
    SaveBtn = CreateDialogButton(this, TabButtonLeft, 10, plat::mrNone, 7112);
    SaveBtn->setEnabled(false);
    SaveBtn->OnClick = [this](QObject*) { SaveBtnClick(); };
    UserTABMenu = new QMenu(this);
    UserTABMenu->setObjectName(QStringLiteral("UserTABMenu"));
    OKBtn = CreateDialogButton(this, TabButtonLeft, 230, plat::mrOk, txt::Ok);
    OKBtn->OnClick = [this](QObject*) { OKBtnClick(); };
    CancelBtn = CreateDialogButton(this, TabButtonLeft, 262, plat::mrCancel, txt::Cancel);
    HelpBtn = CreateDialogButton(this, TabButtonLeft, 294, plat::mrNone, txt::Help);
    GuitarImage = new TGuitarNeckPicture(this);
    GuitarImage->move(TabPictureLeft, TabPictureTop);
    HelpBtn->OnClick = [this](QObject*) { HelpBtnClick(); };
    ApplyTexts();
}

TTabDlg::~TTabDlg() = default;

// Does more than set captions: it reloads the table from the file and refills the list, so another
// call drops the selection and any sets not yet written.
void TTabDlg::ApplyTexts()
{
    SetCaption(GetLangTextE(8530));
    nSaitenLabel->setText(QString::fromStdString(GetLangTextE(8531) + ":"));
    for (int s = 0; s < 8; ++s)
        SaitenLabels[static_cast<std::size_t>(s)]->setText(QString::fromStdString(GetLangTextE(8532 + s)));
    NameLabel->setText(QString::fromStdString(GetLangTextE(8540) + ":"));
    SaveBtn->SetCaption(GetLangTextE(7112) + "...");
    OKBtn->SetCaption(GetLangTextE(txt::Ok));
    CancelBtn->SetCaption(GetLangTextE(txt::Cancel));
    HelpBtn->SetCaption(GetLangTextE(txt::Help));
    report(LoadTabTunings());
    FillSetList();
}

void TTabDlg::report(const TTabFileStatus& status)
{
    if (!status.Ok)
        (void)ShowMessageDlg(this, GetLangTextE(txt::Info), status.FileName + "#" + status.Reason, 0);
}

void TTabDlg::saveFile() { report(SaveTunings()); }

// An entry is taken when its string count is not 0. StoreAsNewUserSet uses the result as the
// offset of the next free entry, which holds while the taken ones follow each other without a gap.
int TTabDlg::userSetCount() const
{
    int n = 0;
    for (int i = FirstUserTabSet; i < TabPresetCount; ++i)
        if (TabPresets()[static_cast<std::size_t>(i)].Tab[0] != 0)
            ++n;
    return n;
}

// Empty entries get no row, while other methods turn a row into a table index by adding 0 or
// FirstUserTabSet. Row and entry therefore agree only as long as no empty entry lies between
// filled ones.
void TTabDlg::FillSetList()
{
    std::vector<std::string> rows;
    const TTabTable& t = TabPresets();
    for (int i = UserSetMode ? FirstUserTabSet : 0; i < TabPresetCount; ++i)
        if (t[static_cast<std::size_t>(i)].Tab[0] != 0)
            rows.push_back(t[static_cast<std::size_t>(i)].Name);
    // Without a stored user set the first user entry still gets a row, so that PrepareNewSet can
    // select it; its count of 0 then shows as one string.
    if (UserSetMode && rows.empty())
        rows.push_back(t[FirstUserTabSet].Name);
    GuitarTypeCombo->SetItems(rows);
    GuitarTypeCombo->SetItemIndex(-1);
}

void TTabDlg::PrepareNewSet()
{
    GuitarImage->move(TabPictureLeft, TabPictureTopUserSets);
    NameLabel->show();
    TABSetNameEdit->show();
    // Set before the two calls below, which use the mode to find the table entries.
    UserSetMode = true;
    FillSetList();
    GuitarTypeCombo->SetItemIndex(0);
    GuitarTypeComboChange();
}

// Searches without names, as only the strings have to agree. If no set is equal, the one at
// setIndex is selected and its strings replace those just shown.
void TTabDlg::LoadTuning(int setIndex, const TTabArray& tuning)
{
    Tuning = tuning;
    showStrings(tuning);
    const int found = FindMatchingSet(false);
    SelectRememberedSetA(found >= 0 ? found : setIndex, true);
}

void TTabDlg::SelectRememberedSetA(int index, bool given) { selectRemembered(index, given, false); }
void TTabDlg::SelectRememberedSetB(int index, bool given) { selectRemembered(index, given, true); }

void TTabDlg::selectRemembered(int index, bool given, bool groupB)
{
    // Stored first, because GuitarTypeComboChange chooses by it which setting to write.
    GroupB = groupB;
    if (!given)
        index = MainSettingInt(groupB ? TabRememberedB : TabRememberedA, groupB ? 1 : 0);
    // A remembered row may lie beyond the present list; the first row then takes its place.
    if (index < 0 || index >= static_cast<int>(GuitarTypeCombo->Items.size()))
        index = 0;
    GuitarTypeCombo->SetItemIndex(index);
    GuitarTypeComboChange();
}

void TTabDlg::showStrings(const TTabArray& tab)
{
    nSaiten->SetValue(std::max<int>(tab[0], 1));
    for (int s = 0; s < 8; ++s) {
        Saiten[static_cast<std::size_t>(s)]->SetValue(tab[static_cast<std::size_t>(s + 1)]);
        o_names[static_cast<std::size_t>(s)]->setText(
            QString::fromStdString(TabKeyName(tab[static_cast<std::size_t>(s + 1)])));
    }
    ChangeString();
}

// Shows the selected set and remembers its row, also when the code and not the user chose it.
// ShownSet keeps the unedited copy that OKBtnClick compares with.
void TTabDlg::GuitarTypeComboChange()
{
    const int row = GuitarTypeCombo->ItemIndex;
    if (row < 0)
        return;
    const int entry = UserSetMode ? FirstUserTabSet + row : row;
    if (entry >= TabPresetCount)
        return;
    const RTabArray& set = TabPresets()[static_cast<std::size_t>(entry)];
    if (UserSetMode)
        TABSetNameEdit->setText(QString::fromStdString(set.Name));
    ShownSet = set.Tab;
    showStrings(ShownSet);
    SetMainSettingInt(GroupB ? TabRememberedB : TabRememberedA, row);
}

// With a count of 6 the row s = 5 shows (6 >= 6) and s = 6 does not; the first string has no test
// because the count is at least 1. Hidden keys keep their values, and SpinTuning still reads them.
void TTabDlg::ChangeString()
{
    const int count = static_cast<int>(nSaiten->Value);
    for (int s = 1; s < 8; ++s) {
        const bool shown = count >= s + 1;
        Saiten[static_cast<std::size_t>(s)]->setVisible(shown);
        SaitenLabels[static_cast<std::size_t>(s)]->setVisible(shown);
        o_names[static_cast<std::size_t>(s)]->setVisible(shown);
    }
}

void TTabDlg::ChangeStringKey(int string)
{
    if (string < 1 || string > 8)
        return;
    const auto s = static_cast<std::size_t>(string - 1);
    o_names[s]->setText(QString::fromStdString(TabKeyName(static_cast<int>(Saiten[s]->Value))));
    (void)FindMatchingSet(true);
}

TTabArray TTabDlg::SpinTuning() const
{
    TTabArray tab{};
    // Limited before the cast to a byte, which would otherwise wrap: 300 would become 44.
    tab[0] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(nSaiten->Value), 0, 255));
    for (int s = 0; s < 8; ++s)
        tab[static_cast<std::size_t>(s + 1)] =
            static_cast<std::uint8_t>(std::clamp(static_cast<int>(Saiten[static_cast<std::size_t>(s)]->Value), 0, 255));
    return tab;
}

// -1 while no set is selected. In the user-set mode the row counts from the first user entry,
// otherwise from the start of the table.
int TTabDlg::SelectedRow() const { return GuitarTypeCombo->ItemIndex; }

// With names, the spin edits are first read into Tuning. Outside the user-set mode such a search
// finds nothing, so a key edit there clears the selection and enables saving.
int TTabDlg::FindMatchingSet(bool withNames)
{
    if (withNames)
        Tuning = SpinTuning();
    const std::string name = TABSetNameEdit->text().toStdString();
    const TTabTable& t = TabPresets();
    int found = -1;
    for (int i = 0; i < TabPresetCount && found < 0; ++i) {
        const RTabArray& e = t[static_cast<std::size_t>(i)];
        if (e.Tab[0] == 0 || e.Tab[0] != Tuning[0])
            continue;
        // The name field is hidden and empty outside the user-set mode.
        if (withNames && (!TABSetNameEdit->isVisibleTo(this) || e.Name != name))
            continue;
        bool same = true;
        // Keys beyond the string count play no part: with 4 strings, positions 1 to 4 decide.
        for (int s = 1; s <= Tuning[0] && s <= 8; ++s)
            same = same && e.Tab[static_cast<std::size_t>(s)] == Tuning[static_cast<std::size_t>(s)];
        if (same)
            found = i;
    }
    if (found >= 0) {
        // The search covers the whole table, so in the user-set mode it can meet an entry before
        // the user sets; the row is then negative and the selection stays as it was.
        const int row = UserSetMode ? found - FirstUserTabSet : found;
        if (row >= 0 && row < static_cast<int>(GuitarTypeCombo->Items.size()))
            GuitarTypeCombo->SetItemIndex(row);
        SaveBtn->setEnabled(false);
    } else {
        GuitarTypeCombo->SetItemIndex(-1);
        SaveBtn->setEnabled(true);
    }
    return found;
}

void TTabDlg::BuildUserSetMenu()
{
    // Removes the old actions together with their connections; rebuilding on every click brings in
    // sets stored since.
    UserTABMenu->clear();
    const TTabTable& t = TabPresets();
    for (int i = FirstUserTabSet; i < TabPresetCount; ++i)
        if (t[static_cast<std::size_t>(i)].Tab[0] != 0) {
            const int k = i - FirstUserTabSet + 1;
            QAction* a = UserTABMenu->addAction(QString::fromStdString(t[static_cast<std::size_t>(i)].Name));
            QObject::connect(a, &QAction::triggered, this, [this, k] { StoreIntoUserSet(k); });
        }
    QAction* fresh = UserTABMenu->addAction(QString::fromStdString(GetLangText(TabTextNewSet, "new TABSet") + "..."));
    QObject::connect(fresh, &QAction::triggered, this, [this] { StoreAsNewUserSet(); });
}

void TTabDlg::SaveBtnClick()
{
    BuildUserSetMenu();
    UserTABMenu->popup(mapToGlobal(QPoint(SaveBtn->x(), SaveBtn->y() + SaveBtn->height())));
}

void TTabDlg::StoreIntoUserSet(int k)
{
    if (k < 1 || k > TabPresetCount - FirstUserTabSet)
        return;
    RTabArray& entry = TabPresets()[static_cast<std::size_t>(FirstUserTabSet - 1 + k)];
    if (UserSetMode)
        entry.Name = TABSetNameEdit->text().toStdString();
    entry.Tab = SpinTuning();
    // In the user-set mode the entry may have a new name, so the list is refilled, and the file
    // waits for OK. Otherwise the name stays and the file is written at once.
    if (UserSetMode) {
        FillSetList();
        GuitarTypeCombo->SetItemIndex(k - 1);
        GuitarTypeComboChange();
    } else {
        GuitarTypeCombo->SetItemIndex(FirstUserTabSet - 1 + k);
        saveFile();
    }
    SaveBtn->setEnabled(false);
}

void TTabDlg::StoreAsNewUserSet()
{
    TRenameDlg dlg(this);
    dlg.Setup(TRenameDlg::ModeNewTabSet, GetLangText(TabTextNewSet, "new TABSet"));
    dlg.SetName("New");
    PlaceFormAtCursor(dlg);
    if (dlg.ShowModal() != plat::mrOk)
        return;
    const int count = userSetCount();
    // With all user entries taken, nothing is stored. Otherwise count leads to the free one: three
    // taken sets give FirstUserTabSet + 3.
    if (count >= TabPresetCount - FirstUserTabSet)
        return;
    RTabArray& entry = TabPresets()[static_cast<std::size_t>(FirstUserTabSet + count)];
    entry.Name = dlg.Name().empty() ? GetLangText(TabTextNewSet, "new TABSet") : dlg.Name();
    entry.Tab = SpinTuning();
    FillSetList();
    // The new set is the last filled entry of the table, hence the last row in either mode.
    GuitarTypeCombo->SetItemIndex(static_cast<int>(GuitarTypeCombo->Items.size()) - 1);
    SaveBtn->setEnabled(false);
    if (!UserSetMode)
        saveFile();
}

void TTabDlg::OKBtnClick()
{
    Tuning = SpinTuning();
    // Measured against the set last shown, not against the tuning given to LoadTuning.
    Changed = Tuning != ShownSet;
    if (UserSetMode)
        saveFile();
}

void TTabDlg::HelpBtnClick() { (void)ShowHelpTopic("?6.1.3,a6,a6.1"); }

// The reload drops sets that are only in memory, as in the user-set mode before OK. Sets stored
// outside that mode are already in the file and come back with it. A failed reload is reported but
// does not keep the dialog open.
bool TTabDlg::FormCloseQuery()
{
    // Sets stored before Cancel do not stay in the program's table.
    if (ModalResult() != plat::mrOk)
        report(LoadTabTunings());
    return true;
}
