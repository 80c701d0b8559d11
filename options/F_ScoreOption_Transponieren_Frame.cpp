/*
 * Edits how each staff of a score is transposed and notated, together with the key of the whole
 * score. Selecting a staff points CurrentTrack at its print track and fills the controls from it;
 * the handlers then write straight into that object, or into the dialog's KeyCode, and refresh the
 * displays that depend on it. The staff data is reached through the global dialog pointer, which
 * may be null. While m_filling is set, signals from the two lists and the scroll bar are ignored,
 * so code that selects a staff row calls TrackListBoxClick itself.
 */
#include "options/F_ScoreOption_Transponieren_Frame.h"

#include <array>
#include <string>
#include <vector>

#include <QLabel>
#include <QListWidget>
#include <QScrollBar>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Guit.h"
#include "Zor_Lib/zor_scl_2.h"
#include "accordion/D_NotenMapWahl.h"
#include "accordion/zor_Harmonica.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "model/u_NotationTables.h"
#include "model/u_NotenMap.h"
#include "model/u_Tonart.h"
#include "model/u_TrackHeader.h"
#include "options/D_ScoreOptions.h"
#include "options/D_SplitKey.h"
#include "options/D_Tabulator.h"
#include "options/u_OptionPageWidgets.h"

namespace {

constexpr int TranspRowHeight = 50, TranspCell = 24, TranspDefaultSplitKey = 54;
// The staff kinds the tablature buttons 12 to 15 give.
constexpr std::array<std::uint8_t, 4> TranspTabKinds{9, 15, 10, 11};
// Next-staff and text distance of a staff that takes an accordion layout.
constexpr std::int32_t TranspAccordionDistBottom = 175, TranspAccordionDistText = 132;

// The pictures of the 16 staff-kind buttons: one 24 x 24 cell each, the
// clef letter with its octave mark or the kind's short name.
plat::Bitmap transpKindStrip()
{
    // Buttons count from 1, the labels from 0: button 2 shows "G|F", button 11 "||", buttons 12 to
    // 15 the four T kinds and button 16 "H". The order must match the cases in
    // KeyToolBttnBttnChecked.
    static const std::array<const char*, 16> labels{"G",   "G|F", "F",  "G8", "G8'", "G15", "G15'", "F8",
                                                    "C3",  "C4",  "||", "T8", "TG",  "TF",  "T",    "H"};
    plat::Bitmap strip(TranspCell * 16, TranspCell);
    plat::Canvas& c = strip.GetCanvas();
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = plat::clSilver;
    c.FillRect({0, 0, strip.Width(), strip.Height()});
    c.Font.Name = "Arial";
    c.Font.SetSize(7);
    c.Font.Color = plat::clBlack;
    c.Brush.Style = plat::TBrushStyle::bsClear;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // Cell i starts at i * 24 and the label is centred in it: for i = 3 and a text 10 wide, x
        // is 72 and the text starts at 72 + (24 - 10) / 2 = 79.
        const int x = static_cast<int>(i) * TranspCell;
        const int w = c.TextWidth(labels[i]);
        c.TextOut(x + (TranspCell - w) / 2, (TranspCell - c.TextHeight(labels[i])) / 2, labels[i]);
    }
    return strip;
}

} // namespace

TScoreOption_Transp_Frame::TScoreOption_Transp_Frame(QWidget* parent) : TOptionFrame(parent)
{
    AktSystemBox = optw::Group(this, 8, 4, 150, 470);
    TrackListBox = new QListWidget(AktSystemBox);
    TrackListBox->setObjectName(QStringLiteral("TransposeTrackListBox"));
    TrackListBox->setGeometry(8, 20, 134, 442);
    // The dialog paints the rows; the item texts are only staff indices. The pointer is fetched at
    // each painting because the page can be painted while no dialog is set.
    TrackListBox->setItemDelegate(new TZorListDrawDelegate(
        TrackListBox, TranspRowHeight, [this](plat::Canvas& c, const plat::TRect& r, int index, bool selected) {
            if (TScoreOptionsDlg* d = dlg())
                d->DrawTrackItem(index, false, c, r, false, selected);
        }));
    // The signal also comes when code changes the current row, for example while the list is being
    // refilled, hence the test of m_filling.
    QObject::connect(TrackListBox, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling)
            TrackListBoxClick();
    });

    TransponierBox = optw::Group(this, 166, 4, 366, 470);
    TonartLabel = optw::Label(TransponierBox, 10, 18, 110);
    OriginTuneGroup = new TTuneGroup(TransponierBox);
    OriginTuneGroup->setGeometry(10, 38, 110, 80);
    OriginScrollBar = new QScrollBar(Qt::Horizontal, TransponierBox);
    OriginScrollBar->setObjectName(QStringLiteral("OriginScrollBar"));
    OriginScrollBar->setGeometry(10, 122, 110, 18);
    // The bar's value is used directly as the key code, so the range 0 to 14 is the range of codes
    // a user can set here.
    OriginScrollBar->setRange(0, 14);
    OriginScrollBar->setPageStep(2);
    QObject::connect(OriginScrollBar, &QScrollBar::valueChanged, this, [this] {
        if (!m_filling)
            OriginScrollBarChange();
    });
    NeueTonart = optw::Label(TransponierBox, 130, 18, 110);
    NewTuneGroup = new TTuneGroup(TransponierBox);
    NewTuneGroup->setGeometry(130, 38, 110, 80);
    TransposeList = new QListWidget(TransponierBox);
    TransposeList->setObjectName(QStringLiteral("TransposeList"));
    TransposeList->setGeometry(250, 18, 106, 122);
    QObject::connect(TransposeList, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling)
            TransposeListClick();
    });
    EnharmonicCheckBox = optw::Check(TransponierBox, 10, 148, 346);
    EnharmonicCheckBox->OnChange = [this](QObject*) { EnharmonicCheckBoxClick(); };

    KeyLabel = optw::Label(TransponierBox, 10, 172, 160);
    KeyToolBttn = new TQx_MultiToolBttn(TransponierBox);
    KeyToolBttn->setObjectName(QStringLiteral("KeyToolBttn"));
    KeyToolBttn->move(10, 192);
    KeyToolBttn->SetToolBttnKind(bkCheckBttn);
    KeyToolBttn->SetAllowAllUp(false);
    KeyToolBttn->nColl = 7;
    KeyToolBttn->SetnBttn(16);
    KeyToolBttn->SetBitmap(transpKindStrip());
    KeyToolBttn->Loaded();
    KeyToolBttn->OnBttnChecked = [this](QObject*, int button) { KeyToolBttnBttnChecked(button); };
    PolyCheck = optw::Check(TransponierBox, 190, 192, 166);
    PolyCheck->OnChange = [this](QObject*) { PolyCheckClick(); };
    HarmonikaFontCheck = optw::Check(TransponierBox, 190, 214, 166);
    HarmonikaFontCheck->OnChange = [this](QObject*) { HarmonikaFontCheckChange(); };
    InstrLabel = optw::Label(TransponierBox, 190, 240, 166);

    NotenMapCheck = optw::Check(TransponierBox, 10, 280, 160);
    NotenMapCheck->OnChange = [this](QObject*) { NotenMapCheckClick(); };
    NotenMapBtn = CreateDialogButton(TransponierBox, 180, 276, plat::mrNone, 7944);
    NotenMapBtn->setObjectName(QStringLiteral("NotenMapBtn"));
    NotenMapBtn->OnClick = [this](QObject*) { NotenMapBtnClick(); };
    MapLabel = optw::Label(TransponierBox, 10, 306, 346);
    MapAnzeige = new TTuneGroup(TransponierBox);
    MapAnzeige->setGeometry(10, 328, 200, 100);
    // Hidden until ShowNoteMap finds a map on the selected staff.
    MapAnzeige->hide();
}

TScoreOptionsDlg* TScoreOption_Transp_Frame::dlg() const { return ScoreOptionsDlg; }

bool TScoreOption_Transp_Frame::reduced() const { return dlg() && dlg()->Reduced; }

void TScoreOption_Transp_Frame::ApplyTexts()
{
    optw::Caption(AktSystemBox, 7942);
    TransponierBox->BorderColor = plat::clGroupBorder;
    auto colon = [](int n) { return QString::fromStdString(optw::Text(n, ":")); };
    TonartLabel->setText(colon(7936));
    NeueTonart->setText(colon(7937));
    EnharmonicCheckBox->SetCaption(optw::Text(7939));
    KeyLabel->setText(colon(7940));
    PolyCheck->SetCaption(optw::Text(7941));
    InstrLabel->setText(colon(7938));
    NotenMapCheck->SetCaption(optw::Text(7944));
    NotenMapBtn->SetCaption(optw::Text(7944) + "...");
    MapLabel->setText(colon(7943));
    HarmonikaFontCheck->SetCaption(optw::Text(13130));

    // The transpositions first: the staff click selects the staff's row.
    std::vector<std::string> rows;
    // The rows are replaced under m_filling, as otherwise the row changes during clearing and
    // adding would reach TransposeListClick and overwrite the Transpose value of the current
    // staff.
    FillTranspositions(rows);
    m_filling = true;
    TransposeList->clear();
    for (const std::string& r : rows)
        TransposeList->addItem(QString::fromStdString(r));
    m_filling = false;
    // Row 12 stands for a transposition of 24 - 12 = 12, so the list opens there and not at its
    // first row, 24.
    if (TransposeList->count() > 12)
        TransposeList->scrollToItem(TransposeList->item(12), QAbstractItemView::PositionAtTop);
    FillStaffList();
    CurrentStaff = -1;
    CurrentTrack = nullptr;
    if (TrackListBox->count() > 0) {
        // The row is set silently and the handler called by hand. It thus runs exactly once, also
        // when row 0 is already current and the list would send no signal.
        m_filling = true;
        TrackListBox->setCurrentRow(0);
        m_filling = false;
        TrackListBoxClick();
    }
}

void TScoreOption_Transp_Frame::HideDetails()
{
    // Acts only in the reduced state. TrackListBoxClick applies the same limit to PolyCheck and
    // the note map controls, since it sets them anew for the selected staff.
    if (!reduced())
        return;
    for (TQx_CheckBox* c : {PolyCheck, HarmonikaFontCheck, NotenMapCheck})
        c->SetEnabled(false);
    NotenMapBtn->setEnabled(false);
}

// Refills the page from the dialog's own data; the parameter is not used. The selected staff is
// kept if its index still exists: with staff 3 selected and two staves left, staff 0 is taken.
// Without staves the index is -1 and only the song key is shown.
void TScoreOption_Transp_Frame::LoadFromScore(TScoreOptionsData&)
{
    ScoreMode = true;
    // The staves may have changed on the arrangement page.
    const int keep = CurrentStaff;
    FillStaffList();
    CurrentStaff = keep >= 0 && keep < TrackListBox->count() ? keep : (TrackListBox->count() > 0 ? 0 : -1);
    // The old pointer may refer to a track that is no longer in the list; selecting the staff
    // fetches it again.
    CurrentTrack = nullptr;
    if (CurrentStaff >= 0)
        SelectCurrentStaff();
    else
        showSongKey();
}

int TScoreOption_Transp_Frame::StaffCount() const { return TrackListBox->count(); }

void TScoreOption_Transp_Frame::SelectStaff(int index)
{
    CurrentStaff = index;
    SelectCurrentStaff();
}

void TScoreOption_Transp_Frame::FillStaffList()
{
    m_filling = true;
    TrackListBox->clear();
    const TScoreOptionsDlg* d = dlg();
    if (d && d->ScoreData && d->Data.PrintSection && d->Data.PrintSection->PrintTracks)
        for (int i = 0; i < d->Data.PrintSection->PrintTracks->Count(); ++i)
            TrackListBox->addItem(QString::number(i));
    m_filling = false;
}

// An index of -1 or beyond the list leaves the page as it is. Otherwise the row is set silently
// and the staff loaded by a direct call, which also reloads a staff whose row was already current.
void TScoreOption_Transp_Frame::SelectCurrentStaff()
{
    if (CurrentStaff == -1 || CurrentStaff >= TrackListBox->count())
        return;
    m_filling = true;
    TrackListBox->setCurrentRow(CurrentStaff);
    m_filling = false;
    TrackListBoxClick();
}

std::uint8_t TScoreOption_Transp_Frame::NewKeyOfRow(int row) const
{
    const std::uint8_t key = dlg() ? dlg()->Data.KeyCode : std::uint8_t{0};
    // Row 24 is the untransposed one and returns the song key unchanged, whatever the enharmonic
    // check says. Rows above it transpose up and rows below it down: row 22 gives 2, row 26 gives
    // -2.
    if (row == 24)
        return key;
    return TransposeKey(key, 24 - row, EnharmonicCheckBox->Checked);
}

void TScoreOption_Transp_Frame::showSongKey()
{
    const std::uint8_t key = dlg() ? dlg()->Data.KeyCode : std::uint8_t{0};
    OriginTuneGroup->SetAllValues(key, false, 0, 5, 0, true, false);
    // Without the flag, setValue would call OriginScrollBarChange. The bar limits its value to 14,
    // so a larger key code would be changed just by showing it.
    m_filling = true;
    OriginScrollBar->setValue(key);
    m_filling = false;
}

void TScoreOption_Transp_Frame::showNewKey()
{
    const int row = TransposeList->currentRow();
    // With no row selected the staff counts as untransposed.
    const std::uint8_t key = NewKeyOfRow(row < 0 ? 24 : row);
    NewTuneGroup->SetAllValues(key, false, 0, 5, 0, true, false);
    // Depends on the resulting key, so it is worked out again after each change of row, song key
    // or the check itself. Disabling does not alter the staff's stored Enharm.
    EnharmonicCheckBox->SetEnabled(key == 1 || key == 2 || key == 7 || key == 8);
}

void TScoreOption_Transp_Frame::setNoteMapControls(bool enabled)
{
    NotenMapCheck->SetEnabled(enabled);
    NotenMapBtn->setEnabled(enabled);
}

void TScoreOption_Transp_Frame::showKind()
{
    if (CurrentTrack)
        KeyToolBttn->SetSelected(KeyTypeToButton(CurrentTrack->KeyType));
}

// Loads the staff of the current row into the controls. CurrentTrack is cleared first, so that
// when there is no dialog, score or valid row, the handlers that write to a staff find none and do
// nothing.
void TScoreOption_Transp_Frame::TrackListBoxClick()
{
    CurrentTrack = nullptr;
    TScoreOptionsDlg* d = dlg();
    const int row = TrackListBox->currentRow();
    if (!d || !d->ScoreData || !d->Data.PrintSection || !d->Data.PrintSection->PrintTracks || row < 0 ||
        row >= d->Data.PrintSection->PrintTracks->Count())
        return;
    CurrentStaff = row;
    CurrentTrack = d->Data.PrintSection->PrintTracks->GetAt(row);
    TPrintTrackObject& t = *CurrentTrack;
    // The check and the transposition row must both be set before showNewKey, which works out the
    // key from these two controls and not from the track.
    EnharmonicCheckBox->SetChecked(t.Enharm);
    showSongKey();
    const int tRow = RowOfTransposition(t.Transpose);
    m_filling = true;
    if (tRow >= 0 && tRow < TransposeList->count())
        TransposeList->setCurrentRow(tRow);
    m_filling = false;
    if (tRow > 12 && tRow < 32)
        TransposeList->scrollToItem(TransposeList->item(12), QAbstractItemView::PositionAtTop);
    showNewKey();
    showKind();
    const bool red = reduced();
    setNoteMapControls(t.KeyType != 8 && t.KeyType != 12 && !red);
    PolyCheck->SetChecked(t.Voices == 1);
    // Kind 1, the split staff of button 2, fixes the check: that button sets Voices to 1 and locks
    // it.
    PolyCheck->SetEnabled(t.KeyType != 1 && !red);
    HarmonikaFontCheck->SetChecked(t.WithHarmFont);
    ShowNoteMap();
}

void TScoreOption_Transp_Frame::TransposeListClick()
{
    if (!CurrentTrack)
        return;
    const int row = TransposeList->currentRow();
    if (row < 0)
        return;
    // Inverse of the row order: row 24 stores 0, row 19 stores 5 and row 29 stores -5.
    CurrentTrack->Transpose = 24 - row;
    showNewKey();
    // The list items hold no track data, so changing the track does not repaint them by itself.
    TrackListBox->viewport()->update();
}

void TScoreOption_Transp_Frame::EnharmonicCheckBoxClick()
{
    if (!CurrentTrack)
        return;
    CurrentTrack->Enharm = EnharmonicCheckBox->Checked;
    showNewKey();
    TrackListBox->viewport()->update();
}

void TScoreOption_Transp_Frame::OriginScrollBarChange()
{
    TScoreOptionsDlg* d = dlg();
    if (!d)
        return;
    // The key belongs to the whole score, not to the selected staff. The staff's Transpose stays,
    // and its new key is worked out from the changed song key.
    d->Data.KeyCode = static_cast<std::uint8_t>(OriginScrollBar->value());
    OriginTuneGroup->SetAllValues(d->Data.KeyCode, false, 0, 5, 0, true, false);
    showNewKey();
    TrackListBox->viewport()->update();
}

void TScoreOption_Transp_Frame::KeyToolBttnBttnChecked(int button)
{
    if (!CurrentTrack) {
        return;
    }
    TPrintTrackObject& t = *CurrentTrack;
    const bool red = reduced();
    // Kept because the cases below change KeyType, and the question about the voices needs the
    // kind the staff had before.
    const int kindBefore = t.KeyType;
    setNoteMapControls(button != 11 && button != 16 && !red);
    PolyCheck->SetEnabled(button != 2 && !red);
    switch (button) {
    // Cancelling the dialog only keeps the old split key; the staff still becomes a split staff. A
    // split key of 0 counts as unset and is replaced, so cancelling gives 54 for a stored 0 and
    // leaves a stored 60 alone.
    case 2: {
        TSplitKeyDlg split(this);
        split.SetSplitKey(t.SplitKey);
        if (split.ShowModal() == plat::mrOk)
            t.SplitKey = split.GetSplitKey();
        if (t.SplitKey == 0)
            t.SplitKey = TranspDefaultSplitKey;
        t.KeyType = 1;
        PolyCheck->SetChecked(true);
        t.Voices = 1;
        break;
    }
    case 11:
        // The staff kind changes only if a drum map is really taken; otherwise showKind below puts
        // the bar back.
        ChooseNoteMap(true);
        setNoteMapControls(false);
        break;
    case 12:
    case 13:
    case 14:
    case 15:
        if (red)
            (void)ShowMessageDlgById(this, 12150, 12244, 0);
        else
            tablatureChoice(button);
        break;
    case 16:
        if (red)
            (void)ShowMessageDlgById(this, 12150, 12244, 0);
        else
            accordionChoice();
        break;
    default:
        if (button >= 1 && button <= 10)
            t.KeyType = static_cast<std::uint8_t>(ButtonToKeyType(button));
        break;
    }
    // A staff that leaves the split kind still has the voices setting that kind forced on it, so
    // the user is asked whether to keep it. The question comes last in the condition and appears
    // only if the kind really changed, the check is on and the page is not reduced. An answer of 7
    // turns the setting off.
    if (kindBefore == 1 && t.KeyType != 1 && PolyCheck->Checked && !red &&
        ShowMessageDlgById(this, 12152, 12234, 4) == 7) {
        PolyCheck->SetChecked(false);
        t.Voices = 0;
    }
    // The bar shows the kind the staff has now (a refused or cancelled
    // choice leaves it as it was).
    showKind();
    TrackListBox->viewport()->update();
}

// Lets the user pick a tuning and makes the staff the tablature kind of the button. A TabIdx of -1
// means no tuning yet: the dialog then starts with a remembered set chosen by the button, or for
// buttons 13 and 14 by the staff's present kind. Cancelling changes nothing.
void TScoreOption_Transp_Frame::tablatureChoice(int button)
{
    TPrintTrackObject& t = *CurrentTrack;
    TTabDlg tab(this);
    if (t.TabIdx != -1)
        tab.LoadTuning(t.TabIdx, t.TabArray);
    else if (button == 15)
        tab.SelectRememberedSetA(0, false);
    else if (button == 12)
        tab.SelectRememberedSetB(0, false);
    else if (t.KeyType == 2 || t.KeyType == 5 || t.KeyType == 10)
        tab.SelectRememberedSetB(0, false);
    else
        tab.SelectRememberedSetA(0, false);
    if (tab.ShowModal() != plat::mrOk)
        return;
    t.TabArray = tab.Tuning;
    // An edited tuning is marked by adding 100 to its row: row 3 unchanged gives 3, edited 103.
    // The array is stored beside it and both go back to LoadTuning next time.
    t.TabIdx = tab.SelectedRow() + (tab.Changed ? 100 : 0);
    // Valid for buttons 12 to 15 only, which is what the caller passes: button 14 takes entry 2,
    // kind 10.
    t.KeyType = TranspTabKinds[static_cast<std::size_t>(button - 12)];
}

void TScoreOption_Transp_Frame::accordionChoice()
{
    TPrintTrackObject& t = *CurrentTrack;
    TNotenMapWahlDlg choice(this);
    // The stored index may no longer match the library, so an equal layout is looked up there and
    // its position preselected. If none is found, the old index is kept.
    if (t.Layout && t.MapTyp == 2 && HarmonicaLibrary)
        if (const int found = HarmonicaLibrary->IndexOfEqual(*t.Layout); found >= 0)
            t.MapIndex = found;
    choice.Prepare(t.MapIndex, false);
    if (choice.ShowModal() != plat::mrOk)
        return;
    t.MapIndex = choice.SelectedIndex();
    t.MapTyp = 2;
    t.Layout.reset();
    t.LayoutRef = nullptr;
    t.NoteMap.reset();
    // The note map has just been released, so this clears its check, name and display.
    ShowNoteMap();
    std::unique_ptr<THarmonicaLayout> layout = choice.CreateSelectedLayout();
    if (!layout)
        return;
    t.yDruckBDelta = layout->DruckBalkenDelta;
    t.HarmChordBassDelta = layout->SpaceBassChord;
    t.WithHarmFont = true;
    HarmonikaFontCheck->SetChecked(true);
    t.nMapLine = choice.SelectedMapLines();
    t.KeyType = StaffAccordion;
    t.DistBottom = TranspAccordionDistBottom;
    t.DistText = TranspAccordionDistText;
    // LayoutRef refers to the library's entry, while Layout is an object of the staff's own. The
    // index is checked first, and without a match LayoutRef stays null.
    if (HarmonicaLibrary && t.MapIndex >= 0 && t.MapIndex < HarmonicaLibrary->Count())
        t.LayoutRef = HarmonicaLibrary->Items(t.MapIndex);
    // The score's track entry takes over the names of the chosen instrument; a staff whose track
    // has no entry is passed over.
    if (TScoreOptionsDlg* d = dlg())
        if (const int entry = d->IndexOfTrack(t.TrackNr); entry >= 0) {
            TScoreTrackEntry& e = d->Tracks.Entries[static_cast<std::size_t>(entry)];
            e.Device = layout->DeviceName[0];
            e.Family = layout->FamilyName[0];
            e.Instrument = layout->InstrName[0];
        }
    // Must stay last: the lines above still read from layout, which is empty after the move.
    t.Layout = std::move(layout);
}

void TScoreOption_Transp_Frame::PolyCheckClick()
{
    if (CurrentTrack)
        CurrentTrack->Voices = PolyCheck->Checked ? 1 : 0;
}

void TScoreOption_Transp_Frame::HarmonikaFontCheckChange()
{
    if (CurrentTrack)
        CurrentTrack->WithHarmFont = HarmonikaFontCheck->Checked;
}

// Shows the staff's note map and also copies its line count and NoSign into the track. It
// therefore has to run after each change of NoteMap. Without a map the display is cleared and
// those two track fields stay as they are.
void TScoreOption_Transp_Frame::ShowNoteMap()
{
    const TNotenMap* map = CurrentTrack ? CurrentTrack->NoteMap.get() : nullptr;
    if (!map) {
        NotenMapCheck->SetChecked(false);
        MapAnzeige->hide();
        MapLabel->clear();
        return;
    }
    NotenMapCheck->SetChecked(true);
    MapAnzeige->show();
    CurrentTrack->nMapLine = map->nLines;
    CurrentTrack->NoSign = map->NoSign;
    MapLabel->setText(QString::fromStdString(map->MapName));
    MapAnzeige->SetAllValues(0, false, CurrentTrack->KeyType, CurrentTrack->nMapLine, 0, false, false);
}

void TScoreOption_Transp_Frame::NotenMapCheckClick()
{
    if (!CurrentTrack)
        return;
    TPrintTrackObject& t = *CurrentTrack;
    // These kinds take no map from this check, so the click is undone by showing again whether the
    // staff has one.
    if (t.KeyType == 8 || t.KeyType == 11 || t.KeyType == 12) {
        NotenMapCheck->SetChecked(t.NoteMap != nullptr);
        return;
    }
    if (!NotenMapCheck->Checked) {
        t.NoteMap.reset();
        t.MapTyp = 0;
        ShowNoteMap();
    } else if (!t.NoteMap) {
        // If the user cancels, ChooseNoteMap still ends in ShowNoteMap, which takes the check off
        // again because there is no map.
        ChooseNoteMap(false);
    } else {
        ShowNoteMap();
    }
}

void TScoreOption_Transp_Frame::NotenMapBtnClick()
{
    // Unlike the check, the button opens the choice even when the staff already has a map, so that
    // it can be replaced.
    if (CurrentTrack && CurrentTrack->KeyType != 8 && CurrentTrack->KeyType != 11 && CurrentTrack->KeyType != 12)
        ChooseNoteMap(false);
}

// Replaces the staff's map, from the drum maps or from the others according to drum. Cancelling
// keeps the old map and layout.
void TScoreOption_Transp_Frame::ChooseNoteMap(bool drum)
{
    if (!CurrentTrack)
        return;
    TPrintTrackObject& t = *CurrentTrack;
    {
        TNotenMapWahlDlg choice(this);
        choice.Prepare(t.MapIndex, true, !drum);
        if (choice.ShowModal() == plat::mrOk) {
            t.Layout.reset();
            t.LayoutRef = nullptr;
            t.NoteMap.reset();
            t.MapIndex = choice.SelectedIndex();
            const TNotenMapList* maps = ProgramNoteMaps();
            // The index counts within the chosen sort of map only, so the same drum value must be
            // used for the list and the lookup. If no map is found, the staff is left without one
            // and keeps its kind.
            if (const TNotenMap* map = maps ? maps->GetNthOfKind(t.MapIndex, drum) : nullptr) {
                // The staff gets its own copy, so it does not depend on the lifetime of the
                // program's list.
                t.NoteMap = TNotenMap::CreateCopy(*map);
                t.MapTyp = map->Type;
                t.nMapLine = map->nLines;
                t.KeyType = drum ? StaffDrumMap : StaffAccordion;
            }
        }
    }
    // Runs after a cancel too, to bring the check back in line with the map the staff really has.
    ShowNoteMap();
}
