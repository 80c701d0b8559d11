/*
 * Builds the arrangement page and turns clicks on its staff list and track list into edits of the
 * data held by the score options dialog. The dialog paints the rows from their index, so handlers
 * change the data first and then ask for a repaint. A click on a list loads the title and settings
 * controls and decides which buttons are enabled. The sound controls share CurrentTrackEntry,
 * which picks the track of the current staff row, else CurrentEntry, set by a click on the track
 * list. ApplyTexts also fills the lists, so the dialog's data must be in place before it runs.
 */
#include "options/F_ScoreOption_Arrainge_Frame.h"

#include <QLabel>
#include <QCursor>
#include <QLineEdit>
#include <QMouseEvent>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "layout/u_ScoreData.h"
#include "midi_setup/D_PrgChgWahl.h"
#include "midi_setup/F_Channel.h"
#include "model/u_Device.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "model/u_TrackHeader.h"
#include "options/D_ScoreOptions.h"
#include "platform/plat_Form.h"
#include "song/u_TapeO.h"

namespace {

constexpr int ArrangeRowHeight = 50;
// Text of the delete refusal (a track a score layout still shows).
constexpr int ArrangeTextTrackInUse = 16550;

QLabel* arrangeLabel(QWidget* parent, int x, int y, int w)
{
    // The Qt parent owns the label and deletes it, so the page needs no destructor for its
    // widgets.
    auto* l = new QLabel(parent);
    l->setGeometry(x, y, w, 20);
    return l;
}

TQx_SpeedBttn* arrangeSpeedButton(QWidget* parent, int x, int y, const char* name)
{
    auto* b = new TQx_SpeedBttn(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, 28, 24);
    // Starts disabled because no row is chosen yet; the click handlers of the two lists enable the
    // button once it has something to act on.
    b->setEnabled(false);
    return b;
}

} // namespace

std::uint8_t ArrangeSwitchedCondition(std::uint8_t condition, bool on)
{
    // All three bits are cleared before Hide is put back, so a track that carried SoloHide and is
    // switched off ends with Hide alone. The cast is needed because ~ works on int and would
    // otherwise leave a wider mask.
    const std::uint8_t kept = condition & static_cast<std::uint8_t>(~(ntc::Hide | ntc::SoloHide | ntc::DeleteTrack));
    return on ? kept : static_cast<std::uint8_t>(kept | ntc::Hide);
}

// Creates and wires the controls but leaves captions and list rows to ApplyTexts. The dialog is
// looked up when a handler runs, not here, so the page can be built before the dialog pointer is
// set.
TScoreOption_Arrange_Frame::TScoreOption_Arrange_Frame(QWidget* parent) : TOptionFrame(parent)
{
    PartiturLabel = arrangeLabel(this, 8, 4, 70);
    PartiturNameEdit = new QLineEdit(this);
    PartiturNameEdit->setObjectName(QStringLiteral("PartiturNameEdit"));
    PartiturNameEdit->setGeometry(80, 4, 208, 22);

    auto makeList = [this](int x, const char* name, bool staffList) {
        auto* l = new TZorScrollListBox(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(x, 54, 120, 416);
        // The painter gets the row index and no text, so the number stored in each item is just a
        // placeholder. Row 2 is drawn from whatever the dialog's data holds at index 2 at that
        // moment, which is why a change of data needs a repaint but no new item text.
        l->setItemDelegate(new TZorListDrawDelegate(
            l, ArrangeRowHeight, [this, staffList](plat::Canvas& c, const plat::TRect& r, int index, bool selected) {
                if (TScoreOptionsDlg* d = dlg())
                    d->DrawTrackItem(index, !staffList, c, r, true, selected);
            }));
        return l;
    };
    TrackListBox = arrangeLabel(this, 8, 32, 120);
    ArrangeSpurListe = makeList(8, "ArrangeSpurListe", true);
    AllTrackGroupBox = arrangeLabel(this, 168, 32, 120);
    AlleSpurenListe = makeList(168, "AlleSpurenListe", false);
    QObject::connect(ArrangeSpurListe, &QListWidget::itemClicked, this, [this] { ArrangeSpurListeClick(); });
    // A double click does the same as the button between the lists: here it removes the staff, in
    // the track list it inserts the track.
    QObject::connect(ArrangeSpurListe, &QListWidget::itemDoubleClicked, this, [this] { HideTrackBttnClick(); });
    ArrangeSpurListe->OnItemMoved = [this](QObject*) { ArrangeSpurListeItemMoved(); };
    QObject::connect(AlleSpurenListe, &QListWidget::itemClicked, this, [this] { AlleSpurenListeClick(); });
    QObject::connect(AlleSpurenListe, &QListWidget::itemDoubleClicked, this, [this] { InsertTrackBttnClick(); });

    HideTrackBttn = arrangeSpeedButton(this, 134, 120, "HideTrackBttn");
    HideTrackBttn->SetCaption(">");
    HideTrackBttn->OnClick = [this](QObject*) { HideTrackBttnClick(); };
    InsertTrackBttn = arrangeSpeedButton(this, 134, 150, "InsertTrackBttn");
    InsertTrackBttn->SetCaption("<");
    InsertTrackBttn->OnClick = [this](QObject*) { InsertTrackBttnClick(); };
    ExchangeTrackBttn = arrangeSpeedButton(this, 134, 180, "ExchangeTrackBttn");
    ExchangeTrackBttn->SetCaption("<>");
    ExchangeTrackBttn->OnClick = [this](QObject*) { ExchangeTrackBttnClick(); };

    TrackBox = new QWidget(this);
    TrackBox->setGeometry(296, 32, 240, 120);
    NameEdit = new QLineEdit(TrackBox);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    NameEdit->setGeometry(4, 22, 190, 22);
    AbkLabel = arrangeLabel(TrackBox, 4, 48, 40);
    KurzNameEdit = new QLineEdit(TrackBox);
    KurzNameEdit->setObjectName(QStringLiteral("KurzNameEdit"));
    KurzNameEdit->setGeometry(48, 48, 146, 22);
    KurzNameEdit->setEnabled(false);
    // textEdited fires for typing but not for setText, so loading the fields after a click on a
    // list does not write the loaded text back into the data.
    for (QLineEdit* e : {NameEdit, KurzNameEdit})
        QObject::connect(e, &QLineEdit::textEdited, this, [this] { NameEditKeyUp(); });
    SichtbarLabel = arrangeLabel(TrackBox, 4, 0, 232);
    TrackNrPanel = arrangeLabel(TrackBox, 198, 22, 40);
    InsInstrBtn = CreateDialogButton(TrackBox, 4, 76, plat::mrNone, 7925);
    InsInstrBtn->setObjectName(QStringLiteral("InsInstrBtn"));
    InsInstrBtn->OnClick = [this](QObject*) { InsInstrBtnClick(); };
    InsInstrBtn->setEnabled(false);
    DelInstrBtn = CreateDialogButton(TrackBox, 120, 76, plat::mrNone, 7926);
    DelInstrBtn->setObjectName(QStringLiteral("DelInstrBtn"));
    DelInstrBtn->OnClick = [this](QObject*) { DelInstrBtnClick(); };
    DelInstrBtn->setEnabled(false);

    SoundBox = new QWidget(this);
    SoundBox->setGeometry(296, 156, 240, 110);
    OnOffLabel = arrangeLabel(SoundBox, 4, 0, 70);
    OnOffBtn = new TQx_SpeedBttn(SoundBox);
    OnOffBtn->setObjectName(QStringLiteral("OnOffBtn"));
    OnOffBtn->setGeometry(80, 0, 28, 20);
    // A group of its own that may have no button down makes this an on/off switch that keeps its
    // state; OnOffBtnClick reads that state through Down().
    OnOffBtn->SetGroupIndex(1);
    OnOffBtn->SetAllowAllUp(true);
    OnOffBtn->OnClick = [this](QObject*) { OnOffBtnClick(); };
    OutDevicePanel = arrangeLabel(SoundBox, 4, 24, 232);
    FamilyPanel = arrangeLabel(SoundBox, 4, 44, 232);
    InstrumentPanel = arrangeLabel(SoundBox, 4, 64, 232);
    ChannelLabel = arrangeLabel(SoundBox, 4, 86, 70);
    MIDIChannelBttn = new TQx_SpeedBttn(SoundBox);
    MIDIChannelBttn->setObjectName(QStringLiteral("MIDIChannelBttn"));
    MIDIChannelBttn->setGeometry(80, 86, 40, 20);
    MIDIChannelBttn->OnClick = [this](QObject*) { MIDIChannelBttnClick(); };
    ChangeInstrumentBtn = new TQx_SpeedBttn(SoundBox);
    ChangeInstrumentBtn->setObjectName(QStringLiteral("ChangeInstrumentBtn"));
    ChangeInstrumentBtn->setGeometry(140, 86, 96, 20);
    ChangeInstrumentBtn->OnClick = [this](QObject*) { ChangeInstrumentBtnClick(); };

    EffektBox = new QWidget(this);
    EffektBox->setGeometry(296, 270, 240, 110);
    // Rows are 26 pixels apart: the fourth starts at 2 + 26 * 3 = 80 and, 22 high, ends at 102
    // inside the 110 high box. The index, captured by value, tells MixerMouseUp which setting was
    // moved.
    for (int i = 0; i < 4; ++i) {
        MixerLabel[i] = arrangeLabel(EffektBox, 4, 2 + 26 * i, 70);
        Mixer[i] = new TScrollComponent(EffektBox);
        Mixer[i]->setGeometry(76, 2 + 26 * i, 160, 22);
        Mixer[i]->SetMinValue(0);
        Mixer[i]->SetMaxValue(127);
        Mixer[i]->OnMouseUp = [this, i](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
            MixerMouseUp(i);
        };
    }
}

// Can be null while no dialog exists, so callers test the result before they use it.
TScoreOptionsDlg* TScoreOption_Arrange_Frame::dlg() const
{
    return ScoreOptionsDlg;
}

// Sets the captions in the current language and then rebuilds both lists from the dialog's data. A
// repeated call therefore also puts the selection back to the first row.
void TScoreOption_Arrange_Frame::ApplyTexts()
{
    auto text = [](int n) { return QString::fromStdString(GetLangTextE(n)); };
    auto colon = [](int n) { return QString::fromStdString(GetLangTextE(n) + ":"); };
    PartiturLabel->setText(colon(7922));
    TrackListBox->setText(text(7923));
    AllTrackGroupBox->setText(text(7924));
    HideTrackBttn->setToolTip(text(7928));
    InsertTrackBttn->setToolTip(text(7927));
    ExchangeTrackBttn->setToolTip(text(7929));
    SichtbarLabel->setText(text(7911));
    AbkLabel->setText(colon(7912));
    InsInstrBtn->SetCaption(GetLangTextE(7925));
    DelInstrBtn->SetCaption(GetLangTextE(7926));
    OnOffLabel->setText(colon(7914));
    ChannelLabel->setText(colon(7915));
    ChangeInstrumentBtn->SetCaption(GetLangTextE(7916) + "...");
    // The four mixer captions have consecutive text numbers, 7918 to 7921, in the same order as
    // the Mixer array.
    for (int i = 0; i < 4; ++i)
        MixerLabel[i]->setText(colon(7918 + i));

    // Filling: a row per staff, a row per track table entry.
    TScoreOptionsDlg* d = dlg();
    // Cleared before the checks, so without score data or a print section the staff list ends up
    // empty instead of showing rows of an earlier layout.
    ArrangeSpurListe->clear();
    if (!d || !d->ScoreData || !d->Data.PrintSection || !d->Data.PrintSection->PrintTracks)
        return;
    for (int i = 0; i < d->Data.PrintSection->PrintTracks->Count(); ++i)
        ArrangeSpurListe->addItem(QString::number(i));
    if (ArrangeSpurListe->count() > 0)
        ArrangeSpurListe->setCurrentRow(0);
    if (d->Song && d->Tracks.Count() > 0) {
        AlleSpurenListe->clear();
        for (int i = 0; i < d->Tracks.Count(); ++i)
            AlleSpurenListe->addItem(QString::number(i));
        PartiturNameEdit->setText(QString::fromStdString(d->LayoutName));
        // Choosing a row in code does not raise itemClicked, so the handler is called by hand to
        // set CurrentEntry, the title field and the buttons.
        AlleSpurenListe->setCurrentRow(0);
        AlleSpurenListeClick();
    }
}

// Hides the controls inside the three boxes, not the boxes themselves. Direct children are enough,
// since a hidden widget takes its own children out of view with it.
void TScoreOption_Arrange_Frame::HideDetails()
{
    for (QWidget* box : {TrackBox, SoundBox, EffektBox})
        for (QWidget* w : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            w->hide();
}

// Finds the table entry for the sound controls. A current staff row comes first and is translated
// through its track number, because staff order and table order differ: staff 0 may show the track
// at table index 5. The result is -1 when there is nothing to act on, and callers must test for
// that before indexing.
int TScoreOption_Arrange_Frame::CurrentTrackEntry() const
{
    TScoreOptionsDlg* d = dlg();
    if (!d)
        return -1;
    const int staff = ArrangeSpurListe->currentRow();
    if (staff >= 0 && d->Data.PrintSection && d->Data.PrintSection->PrintTracks)
        if (const TPrintTrackObject* p = d->Data.PrintSection->PrintTracks->GetAt(staff))
            return d->IndexOfTrack(p->TrackNr);
    // CurrentEntry can be out of date or past the end of the table, as a click stores the row
    // before checking it, so the range is tested here again.
    return (CurrentEntry < 0 || CurrentEntry > 64 || CurrentEntry >= d->Tracks.Count()) ? -1 : CurrentEntry;
}

// Copies one table entry into the controls and changes nothing in the table. Called after a click
// on a list and after a new instrument was chosen.
void TScoreOption_Arrange_Frame::ShowTrackSettings()
{
    TScoreOptionsDlg* d = dlg();
    const int i = CurrentTrackEntry();
    if (!d || !d->Song || i < 0)
        return;
    const TScoreTrackEntry& e = d->Tracks.Entries[static_cast<std::size_t>(i)];
    TrackNrPanel->setText(QString::fromStdString(" " + std::to_string(e.TrackNr)));
    // Channels are stored from 0, so 9 is MIDI channel 10, the percussion channel of General MIDI;
    // the instrument name is left blank for it.
    InstrumentPanel->setText(QString::fromStdString(e.MidiChannel == 9 ? " " : " " + e.Instrument));
    FamilyPanel->setText(QString::fromStdString(" " + e.Family));
    OutDevicePanel->setText(QString::fromStdString(" " + e.Device));
    // Shown from 1 although stored from 0: a stored 0 appears as 1 and 15 as 16.
    MIDIChannelBttn->SetCaption(std::to_string(e.MidiChannel + 1));
    const std::uint8_t values[4] = {e.Volume, e.Pan, e.Reverb, e.Chorus};
    // The value 255 lies outside the slider's range of 0 to 127 and is shown as 0. The entry keeps
    // its 255 until the slider is released and MixerMouseUp stores a new value.
    for (int k = 0; k < 4; ++k)
        Mixer[k]->SetValue(values[k] == 255 ? 0 : values[k]);
    // Reads the state that ArrangeSwitchedCondition writes: the button is down when neither hide
    // bit is set.
    OnOffBtn->SetDown((e.Condition & (ntc::Hide | ntc::SoloHide)) == 0);
}

void TScoreOption_Arrange_Frame::repaintLists()
{
    // The rows are painted on the viewport of the scroll area, so the update has to be asked of
    // the viewport and not of the list widget.
    ArrangeSpurListe->viewport()->update();
    AlleSpurenListe->viewport()->update();
}

// An exchange needs a staff to change and a track to put on it, so both lists must have a current
// row.
void TScoreOption_Arrange_Frame::updateExchange()
{
    ExchangeTrackBttn->setEnabled(ArrangeSpurListe->currentRow() >= 0 && AlleSpurenListe->currentRow() >= 0);
}

// Switches the page to editing a staff: removal and the short title become available, while
// inserting, adding and deleting tracks are shut off.
void TScoreOption_Arrange_Frame::ArrangeSpurListeClick()
{
    TScoreOptionsDlg* d = dlg();
    const int staff = ArrangeSpurListe->currentRow();
    // With no current row the index is -1, and this relies on GetAt returning null for an index
    // outside the list.
    const TPrintTrackObject* p = (d && d->Data.PrintSection && d->Data.PrintSection->PrintTracks)
                                     ? d->Data.PrintSection->PrintTracks->GetAt(staff)
                                     : nullptr;
    if (!p) {
        CurrentEntry = -1;
        return;
    }
    HideTrackBttn->setEnabled(true);
    InsertTrackBttn->setEnabled(false);
    updateExchange();
    InsInstrBtn->setEnabled(false);
    DelInstrBtn->setEnabled(false);
    KurzNameEdit->setEnabled(true);
    KurzNameEdit->setStyleSheet(QString());
    NameEdit->setText(QString::fromStdString(p->TrackTitle));
    KurzNameEdit->setText(QString::fromStdString(p->ShortTitle));
    ShowTrackSettings();
}

// Switches the page to editing a track. Delete and remove are disabled before the checks, so an
// early return cannot leave them enabled from the previous row.
void TScoreOption_Arrange_Frame::AlleSpurenListeClick()
{
    TScoreOptionsDlg* d = dlg();
    DelInstrBtn->setEnabled(false);
    HideTrackBttn->setEnabled(false);
    updateExchange();
    const int row = AlleSpurenListe->currentRow();
    if (!d || !d->Song || row < 0)
        return;
    CurrentEntry = row;
    if (row >= d->Tracks.Count())
        return;
    InsertTrackBttn->setEnabled(true);
    const TScoreTrackEntry& e = d->Tracks.Entries[static_cast<std::size_t>(row)];
    // Deleting is offered when ScorePartNo is 0 and the track is neither used by the song's
    // arrange list nor shown by a staff of this print section.
    if (d->ScorePartNo == 0)
        DelInstrBtn->setEnabled(!d->Song->ArrangeList.UsesTrack(e.TrackNr) &&
                                !d->Data.PrintSection->PrintTracks->HasTrack(e.TrackNr));
    InsInstrBtn->setEnabled(true);
    // The short title belongs to a staff; a table entry gets no such text on this page, so the
    // field is emptied, greyed and locked.
    KurzNameEdit->setEnabled(false);
    KurzNameEdit->setStyleSheet(QStringLiteral("background-color: #E0DED8;"));
    KurzNameEdit->clear();
    NameEdit->setText(QString::fromStdString(e.Name));
    ShowTrackSettings();
}

// Stores typed text at once. A current staff takes both titles and ends the call, so the track's
// own name stays as it was; without a staff the name goes to the current track row.
void TScoreOption_Arrange_Frame::NameEditKeyUp()
{
    TScoreOptionsDlg* d = dlg();
    if (!d)
        return;
    const int staff = ArrangeSpurListe->currentRow();
    if (d->Data.PrintSection && d->Data.PrintSection->PrintTracks)
        if (TPrintTrackObject* p = d->Data.PrintSection->PrintTracks->GetAt(staff)) {
            p->TrackTitle = NameEdit->text().toStdString();
            p->ShortTitle = KurzNameEdit->text().toStdString();
            ArrangeSpurListe->viewport()->update();
            return;
        }
    const int row = AlleSpurenListe->currentRow();
    if (d->Song && row >= 0 && row < d->Tracks.Count()) {
        d->Tracks.Entries[static_cast<std::size_t>(row)].Name = NameEdit->text().toStdString();
        AlleSpurenListe->viewport()->update();
    }
}

// Stops a second staff for the same track while the dialog is in reduced mode, and tells the user
// so. In normal mode a track may have several staves. Callers must have checked the dialog and
// print section first, and must change nothing when this returns true.
bool TScoreOption_Arrange_Frame::refusedInReduced(std::int32_t trackNr)
{
    TScoreOptionsDlg* d = dlg();
    if (!d->Reduced || !d->Data.PrintSection->PrintTracks->HasTrack(trackNr))
        return false;
    (void)ShowMessageDlgById(this, 12150, 12245, 0);
    return true;
}

// Appends a staff for the current track row at the end of the print tracks. The same addition goes
// to the stored system layouts and to InsertedStaffs, so the three must change together.
void TScoreOption_Arrange_Frame::InsertTrackBttnClick()
{
    TScoreOptionsDlg* d = dlg();
    const int row = AlleSpurenListe->currentRow();
    if (!d || !d->Song || !d->Data.PrintSection || CurrentEntry < 0 || row < 0 || row >= d->Tracks.Count())
        return;
    TScoreTrackEntry& e = d->Tracks.Entries[static_cast<std::size_t>(row)];
    if (refusedInReduced(e.TrackNr))
        return;
    // A track that gets a staff is in use again, so its delete mark is taken off.
    e.Condition &= static_cast<std::uint8_t>(~ntc::DeleteTrack);
    TPrintTrackList& list = *d->Data.PrintSection->PrintTracks;
    const TTrackHeader& header = d->Song->Track(e.TrackNr);
    const auto& dist = d->StaffDistances;
    auto staff = TPrintTrackObject::Create(&header, dist[0], dist[1], dist[2], dist[4], dist[3], header.KeyTyp);
    const auto& sw = d->StaffSwitches;
    // Lyrics, chords, verses and the other once-per-system items follow their switches on the
    // first staff alone; later staves start without them. FromMeta follows its switch on every new
    // staff.
    const bool first = list.Count() == 0;
    staff->Lyrics = first && sw[0];
    staff->Chords = first && sw[1];
    staff->Strophen = first && sw[2];
    staff->GlobSymb = first && sw[3];
    staff->Volten = first && sw[5];
    staff->FromMeta = sw[4];
    // Carries a group of joined staves on. If staff B is already joined to A, inserting C sets
    // ToNext on B and FromLast on C; both flags must be set, as each staff holds its own half of
    // the link. On an empty list GetAt(-1) has to give null.
    TPrintTrackObject* last = list.GetAt(list.Count() - 1);
    if (last && (last->FromLast || d->Data.PrintSection->TAllways)) {
        last->ToNext = true;
        staff->FromLast = true;
        staff->Volten = false;
        staff->GlobSymb = false;
    }
    staff->SecTrackNr = 0;
    staff->Transpose = 0;
    staff->AbsTrans = 0;
    staff->SplitKey = 54;
    // Read before the move below, which leaves the staff pointer empty.
    const std::int32_t trackNr = staff->TrackNr;
    list.Add(std::move(staff));
    d->Data.LineInfos->AddStaff(trackNr);
    d->Data.InsertedStaffs.push_back(list.Count() - 1);
    ArrangeSpurListe->addItem(QString::number(list.Count() - 1));
    d->StartTrack = list.Count() - 1;
    repaintLists();
    if (AlleSpurenListe->count() == 0) {
        InsertTrackBttn->setEnabled(false);
        CurrentEntry = -1;
    } else {
        // Steps on so that repeated clicks insert one track after another. With 3 rows, inserting
        // row 0 selects row 1; inserting row 2 gives -1, no row, and a further click then returns
        // at the top.
        AlleSpurenListe->setCurrentRow(row + 1 < AlleSpurenListe->count() ? row + 1 : -1);
    }
}

// Removes the current staff from the print tracks, the stored layouts and the list widget, using
// the same index in each. The track stays in the table. A layout keeps at least one staff, so with
// fewer than two the call does nothing.
void TScoreOption_Arrange_Frame::HideTrackBttnClick()
{
    TScoreOptionsDlg* d = dlg();
    const int i = ArrangeSpurListe->currentRow();
    if (!d || !d->ScoreData || !d->Data.PrintSection)
        return;
    TPrintTrackList& list = *d->Data.PrintSection->PrintTracks;
    if (i < 0 || i >= list.Count() || list.Count() < 2)
        return;
    const bool removedWasFirst = i == 0;
    list.DeleteAndFree(i);
    d->Data.LineInfos->DeleteStaff(i);
    // takeItem hands the row over to the caller, who must delete it.
    delete ArrangeSpurListe->takeItem(i);
    // After the removal the following staff has moved up to index i. For i = 0 there is no staff
    // before it and prev is null.
    TPrintTrackObject* prev = list.GetAt(i - 1);
    TPrintTrackObject* next = list.GetAt(i);
    // Repairs the links around the gap. With A, B, C and B removed, a link on either side joins A
    // and C directly. A staff that becomes the top one loses FromLast, and when the last staff
    // goes, the one before it loses ToNext.
    if (next && list.Count() >= 2) {
        if (removedWasFirst)
            next->FromLast = false;
        else if (prev && (prev->ToNext || next->FromLast)) {
            prev->ToNext = true;
            next->FromLast = true;
        }
    } else if (!next && prev) {
        prev->ToNext = false;
    }
    repaintLists();
    // Removing staff 2 of 0 to 2 leaves two rows, and min(2, 1) selects row 1; otherwise the row
    // that moved up is chosen. The handler is called by hand because a change made in code raises
    // no click.
    ArrangeSpurListe->setCurrentRow(std::min(i, ArrangeSpurListe->count() - 1));
    ArrangeSpurListeClick();
}

// Puts another track on an existing staff. Just the track number changes; the staff keeps its
// titles, distances and links.
void TScoreOption_Arrange_Frame::ExchangeTrackBttnClick()
{
    TScoreOptionsDlg* d = dlg();
    const int staff = ArrangeSpurListe->currentRow();
    const int row = AlleSpurenListe->currentRow();
    if (!d || !d->Data.PrintSection || row < 0 || row >= d->Tracks.Count())
        return;
    TPrintTrackObject* p = d->Data.PrintSection->PrintTracks->GetAt(staff);
    if (!p)
        return;
    const std::int32_t trackNr = d->Tracks.Entries[static_cast<std::size_t>(row)].TrackNr;
    if (refusedInReduced(trackNr))
        return;
    p->TrackNr = static_cast<std::uint8_t>(trackNr);
    ArrangeSpurListe->viewport()->update();
}

// The same pair of indices goes to both lists, so staff i of the print tracks stays staff i in the
// stored layouts. Equal indices also return false.
bool TScoreOption_Arrange_Frame::MoveStaff(int from, int to)
{
    TScoreOptionsDlg* d = dlg();
    if (!d || !d->Data.PrintSection || !d->Data.PrintSection->PrintTracks)
        return false;
    TPrintTrackList& list = *d->Data.PrintSection->PrintTracks;
    if (from < 0 || to < 0 || from >= list.Count() || to >= list.Count() || from == to)
        return false;
    list.Move(from, to);
    d->Data.LineInfos->MoveStaff(from, to);
    return true;
}

// The data moves first and the visible rows follow only if that worked, so a refused drag leaves
// both as they were.
void TScoreOption_Arrange_Frame::ArrangeSpurListeItemMoved()
{
    if (ArrangeSpurListe->Moved() && MoveStaff(ArrangeSpurListe->GetFromItem(), ArrangeSpurListe->GetToItem()))
        ArrangeSpurListe->MoveItems();
}

void TScoreOption_Arrange_Frame::OnOffBtnClick()
{
    TScoreOptionsDlg* d = dlg();
    const int i = CurrentTrackEntry();
    if (!d || !d->Song || i < 0)
        return;
    TScoreTrackEntry& e = d->Tracks.Entries[static_cast<std::size_t>(i)];
    e.Condition = ArrangeSwitchedCondition(e.Condition, OnOffBtn->Down());
    repaintLists();
}

// Called when the mouse button is released over a slider, so values passed during a drag are not
// stored. Index 0 to 3 means volume, pan, reverb, chorus.
void TScoreOption_Arrange_Frame::MixerMouseUp(int which)
{
    TScoreOptionsDlg* d = dlg();
    const int i = CurrentTrackEntry();
    if (!d || !d->Song || i < 0 || which < 0 || which > 3)
        return;
    TScoreTrackEntry& e = d->Tracks.Entries[static_cast<std::size_t>(i)];
    // The order must match the values array in ShowTrackSettings, or a slider would show one
    // setting and store another.
    std::uint8_t* fields[4] = {&e.Volume, &e.Pan, &e.Reverb, &e.Chorus};
    *fields[which] = static_cast<std::uint8_t>(std::clamp(Mixer[which]->GetValue(), 0, 127));
}

// Adds an entry to the dialog's table, marked New, and selects it. The song is read for a track
// number, instrument and channel but not changed here.
void TScoreOption_Arrange_Frame::InsInstrBtnClick()
{
    TScoreOptionsDlg* d = dlg();
    if (!d || !d->Song)
        return;
    // The first unused track from 7 on that no entry holds yet.
    int number = d->Song->NextMutedTrack(7);
    // The song does not know of entries added on this page, so numbers already in the table are
    // skipped. If it offers 7 and the table holds 7, the search goes on from 8; past 64 it gives
    // up with -1.
    while (number > 0 && d->IndexOfTrack(number) >= 0)
        number = number < 64 ? d->Song->NextMutedTrack(number + 1) : -1;
    if (number <= 0)
        return;
    const TTrackHeader& header = d->Song->Track(number);
    TScoreTrackEntry e;
    e.Name = "New";
    e.TrackNr = number;
    e.Volume = 100;
    e.Pan = e.Reverb = e.Chorus = 0;
    if (header.Instrument) {
        e.Device = header.Instrument->DeviceName;
        e.Family = header.Instrument->FamilyName;
        e.Instrument = header.Instrument->InstrName;
    }
    e.Condition = 0;
    e.New = true;
    e.KeyType = 0;
    e.TrackType = 2;
    int channel = d->Song->FindFreeChannel();
    if (d->InstrLibrary && header.Instrument)
        channel = d->InstrLibrary->FirstFreeChannel(*header.Instrument, channel);
    // Keeps the channel in 0 to 15 before it is narrowed to a byte: a negative result becomes
    // channel 0 instead of wrapping to a large number.
    e.MidiChannel = static_cast<std::uint8_t>(std::clamp(channel, 0, 15));
    d->Tracks.Entries.push_back(e);
    AlleSpurenListe->addItem(QString::number(d->Tracks.Count() - 1));
    AlleSpurenListe->setCurrentRow(d->Tracks.Count() - 1);
    AlleSpurenListeClick();
}

// Marks the track or takes the mark off again. The entry stays in the table, so the indices of the
// other rows do not shift.
void TScoreOption_Arrange_Frame::DelInstrBtnClick()
{
    TScoreOptionsDlg* d = dlg();
    const int row = AlleSpurenListe->currentRow();
    // The mark goes on the chosen track row (a chosen staff does not count).
    const int i = CurrentEntry;
    if (!d || !d->Song || i < 0 || i >= d->Tracks.Count() || row < 0)
        return;
    TScoreTrackEntry& e = d->Tracks.Entries[static_cast<std::size_t>(i)];
    if (d->Song->ArrangeList.UsesTrack(e.TrackNr)) {
        (void)ShowMessageDlg(this, GetLangTextE(txt::Info), GetLangTextE(ArrangeTextTrackInUse), 0);
        return;
    }
    // XOR flips this one bit: a first click sets the mark, a second clears it, and the other
    // condition bits keep their values.
    e.Condition ^= ntc::DeleteTrack;
    AlleSpurenListe->viewport()->update();
}

// Lets the user choose a sound for the current track. Cancelling, or a choice without device or
// family, leaves the entry as it was; a choice without instrument keeps the old instrument name.
void TScoreOption_Arrange_Frame::ChangeInstrumentBtnClick()
{
    TScoreOptionsDlg* d = dlg();
    const int i = CurrentTrackEntry();
    if (!d || !d->Song || i < 0)
        return;
    TScoreTrackEntry& e = d->Tracks.Entries[static_cast<std::size_t>(i)];
    const TInstrDef sound(e.Device, e.Family, e.Instrument);
    TPrgChgWahlDlg choice(this);
    choice.SetLibrary(d->InstrLibrary);
    choice.SetTrack(e.Name, sound, e.TrackNr, e.MidiChannel);
    if (choice.ShowModal() != plat::mrOk)
        return;
    const TPrgChgSelection s = choice.GetSelection();
    if (!s.Device || !s.Family)
        return;
    e.Device = s.Device->DevName;
    e.Family = s.Family->FamName;
    if (s.Instrument)
        e.Instrument = s.Instrument->EntryName();
    if (choice.Channel() >= 0 && choice.Channel() <= 15)
        e.MidiChannel = static_cast<std::uint8_t>(choice.Channel());
    // Drum families use key type 8 and track type 1. Changing back to another family turns just
    // these two values into 0 and 2, the ones a new track starts with, so other types the entry
    // already had are kept.
    if (s.Family->FamType == famkind::Drums) {
        e.KeyType = 8;
        e.TrackType = 1;
    } else {
        if (e.KeyType == 8)
            e.KeyType = 0;
        if (e.TrackType == 1)
            e.TrackType = 2;
    }
    ShowTrackSettings();
    repaintLists();
}

void TScoreOption_Arrange_Frame::MIDIChannelBttnClick()
{
    TScoreOptionsDlg* d = dlg();
    const int i = CurrentTrackEntry();
    if (!d || !d->Song || i < 0)
        return;
    TScoreTrackEntry& e = d->Tracks.Entries[static_cast<std::size_t>(i)];
    TMIDIChannel popup(this);
    popup.SetPopup(true);
    const QPoint at = QCursor::pos();
    popup.setGeometry(at.x(), at.y() - 20, 152, 63);
    const TInstrDef sound(e.Device, e.Family, e.Instrument);
    // The mask has one bit per MIDI channel; without a library 0xFFFF enables all 16.
    popup.EnableChannels(d->InstrLibrary ? d->InstrLibrary->GetChannelMask(sound) : std::uint16_t{0xFFFF});
    popup.SetChannel(e.MidiChannel);
    if (popup.ShowModal() != plat::mrOk)
        return;
    e.MidiChannel = static_cast<std::uint8_t>(std::clamp(popup.GetChannel(), 0, 15));
    MIDIChannelBttn->SetCaption(std::to_string(e.MidiChannel + 1));
}
