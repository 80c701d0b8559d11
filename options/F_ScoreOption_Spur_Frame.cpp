/*
 * Edits the print settings of one track at a time, together with a few flags that belong to the
 * whole print section. Picking a row in the track list first stores the controls into the track
 * being left and then fills them from the new one. Name, link, small-note and line-end edits also
 * reach the data from their own handlers, while the rest waits for the next row change or
 * SaveToScore. CurrentTrack is null while the controls are being filled, which keeps those
 * handlers from writing half-loaded values. LoadFromScore must run before a track can be selected,
 * because it sets Data and builds the rows.
 */
#include "options/F_ScoreOption_Spur_Frame.h"

#include <cmath>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "Zor_Lib/zor_scl_2.h"
#include "layout/u_PrintTrack.h"
#include "options/D_Optionen.h"
#include "options/u_OptionPageWidgets.h"
#include "options/u_ScoreOptionsApply.h"

namespace {

// One row of the distance box: the allowed range, the caption's text id and the two track fields
// the number goes to. The index in SpurDistances also picks the label and the edit, so reordering
// the table moves captions, ranges and fields together.
struct TSpurDistance {
    int Min, Max, Caption;
    std::int32_t TPrintTrackObject::*Current;
    // Second target of the same number, written by store() only while LineView is set; the
    // controls are always filled from Current.
    std::int32_t TPrintTrackObject::*LineView;
};
// Top, bottom, split, text and chord distance.
constexpr std::array<TSpurDistance, 5> SpurDistances{{
    {0, 500, 13113, &TPrintTrackObject::DistTop, &TPrintTrackObject::LEyFirst},
    {0, 500, 13114, &TPrintTrackObject::DistBottom, &TPrintTrackObject::LEyNext},
    {0, 300, 13115, &TPrintTrackObject::DistSplit, &TPrintTrackObject::LEySec},
    {-300, 300, 13117, &TPrintTrackObject::DistText, &TPrintTrackObject::LEyText},
    {-100, 300, 13116, &TPrintTrackObject::DistChord, &TPrintTrackObject::LeyChord},
}};

std::string spurText(const QLineEdit* e) { return e->text().toStdString(); }

} // namespace

// Positions are relative to each control's parent box. ApplyTexts must come last, as it sets
// captions on the controls created here.
TScoreOption_Spur_Frame::TScoreOption_Spur_Frame(QWidget* parent) : TOptionFrame(parent)
{
    resize(520, 420);
    TrackListBox = new QListWidget(this);
    TrackListBox->setGeometry(8, 8, 110, 404);
    // Fires for changes made by code as well as by the user, so clearing the list or setting its
    // row also ends up in TrackListBoxClick.
    QObject::connect(TrackListBox, &QListWidget::currentRowChanged, this, [this] { TrackListBoxClick(); });
    actSystem = optw::Group(this, 126, 8, 386, 404);
    SpurBox = optw::Group(actSystem, 8, 16, 370, 80);
    SpurnameEdit = optw::Edit(SpurBox, 10, 18, 230);
    Abk = optw::Label(SpurBox, 246, 20, 40);
    SpurAbkEdit = optw::Edit(SpurBox, 288, 18, 72);
    ersteSeiteCheck = optw::Check(SpurBox, 10, 50, 100);
    weitereSeitenCheck = optw::Check(SpurBox, 122, 50, 120);
    immerCheck = optw::Check(SpurBox, 250, 50, 110);
    QObject::connect(SpurnameEdit, &QLineEdit::textChanged, this, [this] { SpurnameEditChange(); });
    QObject::connect(SpurAbkEdit, &QLineEdit::textChanged, this, [this] { SpurAbkEditChange(); });

    AbstandBox = optw::Group(actSystem, 8, 100, 160, 136);
    // Rows are 22 pixels apart: the last one, i = 4, has its label at y = 108 and its edit at y =
    // 106.
    for (int i = 0; i < 5; ++i) {
        DistanceLabels[static_cast<std::size_t>(i)] = optw::Label(AbstandBox, 8, 20 + 22 * i, 96);
        QLineEdit* e = optw::Edit(AbstandBox, 106, 18 + 22 * i, 46);
        DistanceEdits[static_cast<std::size_t>(i)] = e;
        const TSpurDistance& d = SpurDistances[static_cast<std::size_t>(i)];
        // An empty field and a lone "-" are let through, since both occur while a number such as
        // -40 is being typed; clamping them would get in the way of the typing. The table row is
        // captured by value.
        QObject::connect(e, &QLineEdit::textChanged, this, [e, d] {
            if (!e->text().isEmpty() && e->text() != QLatin1String("-"))
                TOptionenDialog::ClampNumberEdit(e, d.Min, d.Max);
        });
    }

    ShowBox = optw::Group(actSystem, 176, 100, 202, 210);
    SongtextCheck = optw::Check(ShowBox, 8, 18, 186);
    ChordCheck = optw::Check(ShowBox, 8, 38, 90);
    AkkordExtBtn = optw::Button(ShowBox, 98, 34, 96);
    QObject::connect(AkkordExtBtn, &QPushButton::clicked, this, [this] { AkkordDarstellungBttnChange(); });
    StrophenCheck = optw::Check(ShowBox, 8, 60, 186);
    PartCheck = optw::Check(ShowBox, 8, 80, 186);
    PartLabelTypeComboBox = new QComboBox(ShowBox);
    PartLabelTypeComboBox->setGeometry(24, 98, 170, 21);
    // Qt sends activated only for a choice by the user, so setting the index while a track is
    // being shown does not switch PartCheck on.
    QObject::connect(PartLabelTypeComboBox, &QComboBox::activated, this, [this] { PartLabelTypeComboBoxChange(); });
    VoltenCheck = optw::Check(ShowBox, 8, 124, 186);
    GitarrenCheck = optw::Check(ShowBox, 8, 144, 186);
    HarmonikaFontCheck = optw::Check(ShowBox, 8, 164, 186);
    HarmonikaFontCheck->OnChange = [this](QObject*) { HarmonikaFontCheckClick(); };
    DruckBalkenLabel = optw::Label(actSystem, 176, 314, 130);
    DruckBalkenDeltaSpinEdit = new QDoubleSpinBox(actSystem);
    DruckBalkenDeltaSpinEdit->setGeometry(316, 312, 62, 21);
    DruckBalkenDeltaSpinEdit->setDecimals(0);
    DruckBalkenDeltaSpinEdit->setRange(-50, 50);
    ChordBassLabel = optw::Label(actSystem, 176, 338, 130);
    AkkordBassSpin = new QDoubleSpinBox(actSystem);
    AkkordBassSpin->setGeometry(316, 336, 62, 21);
    AkkordBassSpin->setDecimals(0);
    // The spin box pulls a value set by code into its range too: a stored 0 would show as 50, and
    // the next store() would write 50.
    AkkordBassSpin->setRange(50, 200);

    NotationBox = optw::Group(actSystem, 8, 240, 160, 120);
    kleineNotenCheck = optw::Check(NotationBox, 8, 18, 146);
    ShowSingleNotenCheck = optw::Check(NotationBox, 8, 38, 146);
    // The three radios share group number 1 and stand for ShowNoteSymb 0, 1 and 2 in this order.
    ShowNotenCheck = optw::Radio(NotationBox, 8, 58, 146, 1);
    HideNotenCheck = optw::Radio(NotationBox, 8, 78, 146, 1);
    ShowRhythmCheck = optw::Radio(NotationBox, 8, 98, 146, 1);
    kleineNotenCheck->OnChange = [this](QObject*) { kleineNotenCheckClick(); };

    GruppenBox = optw::Group(actSystem, 8, 362, 370, 38);
    vonLetzterCheck = optw::Check(GruppenBox, 8, 16, 96);
    nachNextCheck = optw::Check(GruppenBox, 106, 16, 96);
    vonLetzterCheck->OnChange = [this](QObject*) { vonLetzterCheckClick(); };
    nachNextCheck->OnChange = [this](QObject*) { nachNextCheckClick(); };
    // The score's grouping-line ends.
    SchweifteEndeCheck = optw::Check(ShowBox, 8, 186, 186);
    LinienEndeimmerCheck = optw::Check(GruppenBox, 204, 4, 164);
    LinienAnfangOffenCheck = optw::Check(GruppenBox, 204, 20, 164);
    SchweifteEndeCheck->OnChange = [this](QObject*) { SchweifteEndeCheckClick(); };
    LinienEndeimmerCheck->OnChange = [this](QObject*) { LinienEndeimmerCheckClick(); };
    LinienAnfangOffenCheck->OnChange = [this](QObject*) { LinienEndeimmerCheckClick(); };
    ApplyTexts();
}

// Sets the captions and, once a score is loaded, rebuilds the track list and shows the first track
// again.
void TScoreOption_Spur_Frame::ApplyTexts()
{
    const std::pair<TQx_ZorGroupBox*, int> boxes[6] = {{actSystem, 13100}, {SpurBox, 13101},  {AbstandBox, 13112},
                                                       {GruppenBox, 13105}, {ShowBox, 13119}, {NotationBox, 13135}};
    for (const auto& [box, text] : boxes)
        optw::Caption(box, text);
    Abk->setText(QString::fromStdString(optw::Text(13129)));
    const std::pair<TQx_BasicControl*, int> captions[] = {
        {ersteSeiteCheck, 13102},   {weitereSeitenCheck, 13103}, {immerCheck, 13104},
        {vonLetzterCheck, 13106},   {nachNextCheck, 13107},      {SchweifteEndeCheck, 13109},
        {LinienEndeimmerCheck, 13111}, {LinienAnfangOffenCheck, 13134}, {SongtextCheck, 13120},
        {ChordCheck, 13121},        {VoltenCheck, 13124},        {GitarrenCheck, 13125},
        {HarmonikaFontCheck, 13130}, {ShowNotenCheck, 13126},    {HideNotenCheck, 13127},
        {ShowRhythmCheck, 13128},   {ShowSingleNotenCheck, 13110}, {kleineNotenCheck, 13131}};
    for (const auto& [control, text] : captions)
        control->SetCaption(optw::Text(text));
    StrophenCheck->SetCaption(optw::Text(13122, " (S1..S5)"));
    PartCheck->SetCaption(optw::Text(13123));
    AkkordExtBtn->setText(QString::fromStdString(" " + optw::Text(13132)));
    for (int i = 0; i < 5; ++i)
        DistanceLabels[static_cast<std::size_t>(i)]->setText(
            QString::fromStdString(optw::Text(SpurDistances[static_cast<std::size_t>(i)].Caption)));
    DruckBalkenLabel->setText(QString::fromStdString(optw::Text(13136)));
    ChordBassLabel->setText(QString::fromStdString(optw::Text(13137)));
    // Cleared first so that a repeated call does not double the entries. Their order matters:
    // store() reads index 1 as FromMeta true and index 0 as false.
    PartLabelTypeComboBox->clear();
    PartLabelTypeComboBox->addItem(QString::fromStdString(optw::Text(13123, " (Part)")));
    PartLabelTypeComboBox->addItem(QString::fromStdString(optw::Text(13123, " (Marker)")));
    if (Data) {
        LoadFromScore(*Data);
        SelectedTrack = -1;
        StoreOnSwitch = true;
        // Must be null before the row is set. Otherwise the row change would first store the
        // controls into the old track, with the combo just rebuilt and back at its first entry.
        CurrentTrack = nullptr;
        TrackListBox->setCurrentRow(0);
        // Covers the case where setting the row sent no signal. If it did send one, this call
        // stores the values just shown and fills the controls again.
        TrackListBoxClick();
    }
}

// Disabling only blocks input: these controls are still filled for each track and still read by
// store().
void TScoreOption_Spur_Frame::HideDetails()
{
    SpurBox->HideControls();
    for (QWidget* w : std::initializer_list<QWidget*>{VoltenCheck, PartCheck, PartLabelTypeComboBox, StrophenCheck,
                                                      HarmonikaFontCheck, DruckBalkenDeltaSpinEdit, AkkordBassSpin,
                                                      SchweifteEndeCheck, LinienEndeimmerCheck})
        w->setEnabled(false);
}

// Tests the whole chain of pointers, so code behind this check may use PrintTracks directly.
bool TScoreOption_Spur_Frame::hasScore() const { return Data && Data->PrintSection && Data->PrintSection->PrintTracks; }

int TScoreOption_Spur_Frame::trackCount() const { return hasScore() ? Data->PrintSection->PrintTracks->Count() : 0; }

// Rebuilds the list with one row per track; the row number is the index passed to GetAt. No track
// is shown yet, which is left to SelectStartTrack or a row change.
void TScoreOption_Spur_Frame::LoadFromScore(TScoreOptionsData& data)
{
    ScoreMode = true;
    Data = &data;
    // Clearing the list can change the current row; the flag makes TrackListBoxClick ignore that.
    m_filling = true;
    TrackListBox->clear();
    const int n = trackCount();
    for (int i = 0; i < n; ++i)
        TrackListBox->addItem(QString::number(i));
    m_filling = false;
    if (n == 1) {
        const int kind = Data->PrintSection->PrintTracks->GetAt(0)->KeyType;
        // The open line start is offered only for a section with a single track whose KeyType is
        // not 1, 9, 10 or 15. KeyType 2 enables it, for example, while two tracks disable it
        // whatever their types.
        LinienAnfangOffenCheck->SetEnabled(kind != 1 && kind != 9 && kind != 10 && kind != 15);
        kleineNotenCheck->SetChecked(false);
        kleineNotenCheck->SetEnabled(false);
    } else {
        LinienAnfangOffenCheck->SetEnabled(false);
        kleineNotenCheck->SetEnabled(true);
    }
}

// Shows the track whose index is already in SelectedTrack; -1 or an index past the end of the list
// leaves the page as it is.
void TScoreOption_Spur_Frame::SelectStartTrack()
{
    if (SelectedTrack == -1 || SelectedTrack >= TrackListBox->count())
        return;
    // The controls may not yet hold this score's values, so the switch must not store them into a
    // track.
    StoreOnSwitch = false;
    const int index = SelectedTrack;
    // Setting the row that is already current sends no signal, so the track has to be filled by a
    // direct call.
    if (TrackListBox->currentRow() == index)
        TrackListBoxClick();
    else
        TrackListBox->setCurrentRow(index);
    StoreOnSwitch = true;
}

// Switches the page to the list's current row: store the old track, detach it, fill the controls,
// attach the new track.
void TScoreOption_Spur_Frame::TrackListBoxClick()
{
    if (m_filling || !hasScore())
        return;
    if (CurrentTrack && StoreOnSwitch)
        store();
    // Detached until the last line. A check handler running during the fill would otherwise write
    // the new track's state into the old track and, for the link checks, into its neighbour.
    CurrentTrack = nullptr;
    const int index = TrackListBox->currentRow();
    // With no valid row the page stays detached, and store() then does nothing.
    if (index < 0 || index >= trackCount())
        return;
    SelectedTrack = index;
    TPrintTrackObject* t = Data->PrintSection->PrintTracks->GetAt(index);
    const TPrintSectionData& s = *Data->PrintSection;
    m_filling = true;
    SpurAbkEdit->setText(QString::fromStdString(t->ShortTitle));
    SpurnameEdit->setText(QString::fromStdString(t->TrackTitle));
    // These three flags belong to the section, so they read the same whichever track is selected.
    ersteSeiteCheck->SetChecked(s.TFirstPage);
    weitereSeitenCheck->SetChecked(s.TNextPage);
    immerCheck->SetChecked(s.TAllways);
    m_filling = false;
    // Filling the distance edits runs their clamps: a stored distance
    // outside its range is kept within it as soon as it is shown.
    for (std::size_t i = 0; i < SpurDistances.size(); ++i)
        DistanceEdits[i]->setText(QString::number(t->*SpurDistances[i].Current));
    SongtextCheck->SetChecked(t->Lyrics);
    ChordCheck->SetChecked(t->Chords);
    StrophenCheck->SetChecked(t->Strophen);
    PartCheck->SetChecked(t->GlobSymb);
    PartLabelTypeComboBox->setCurrentIndex(t->FromMeta ? 1 : 0);
    VoltenCheck->SetChecked(t->Volten);
    GitarrenCheck->SetChecked(t->GitCH);
    HarmonikaFontCheck->SetChecked(t->WithHarmFont);
    DruckBalkenDeltaSpinEdit->setValue(t->yDruckBDelta);
    AkkordBassSpin->setValue(t->HarmChordBassDelta);
    // Called directly so that the two offsets are enabled or greyed for this track even if the
    // check did not change.
    HarmonikaFontCheckClick();
    ShowSingleNotenCheck->SetChecked(t->SingleNote);
    if (t->KeyType > 2) {
        kleineNotenCheck->SetEnabled(false);
        // Written straight to the track, so merely showing a track with KeyType above 2 clears its
        // small notes.
        t->SmallNote = false;
        kleineNotenCheck->SetChecked(false);
    } else {
        kleineNotenCheck->SetEnabled(true);
        kleineNotenCheck->SetChecked(t->SmallNote);
    }
    if (t->ShowNoteSymb <= 2)
        (t->ShowNoteSymb == 0 ? ShowNotenCheck : t->ShowNoteSymb == 1 ? HideNotenCheck : ShowRhythmCheck)
            ->SetChecked(true);
    vonLetzterCheck->SetChecked(t->FromLast);
    nachNextCheck->SetChecked(t->ToNext);
    SchweifteEndeCheck->SetChecked(s.EndRound);
    LinienEndeimmerCheck->SetChecked(s.EndAllays);
    LinienAnfangOffenCheck->SetChecked(s.StartOpen);
    // Only now do the handlers and store() act on the new track.
    CurrentTrack = t;
}

// Data other than the object the page was loaded from is left untouched.
void TScoreOption_Spur_Frame::SaveToScore(TScoreOptionsData& data)
{
    if (&data == Data)
        store();
}

// Copies every control into the current track and its section. A non-null CurrentTrack is the sign
// that the controls have been filled from that track.
void TScoreOption_Spur_Frame::store()
{
    if (!hasScore() || SelectedTrack < 0 || !CurrentTrack)
        return;
    TPrintTrackObject& t = *CurrentTrack;
    TPrintSectionData& s = *Data->PrintSection;
    t.TrackTitle = spurText(SpurnameEdit);
    t.ShortTitle = spurText(SpurAbkEdit);
    s.TFirstPage = ersteSeiteCheck->Checked;
    s.TNextPage = weitereSeitenCheck->Checked;
    s.TAllways = immerCheck->Checked;
    for (std::size_t i = 0; i < SpurDistances.size(); ++i) {
        // An emptied edit stores nothing.
        bool ok = false;
        // A lone "-" does not parse either, so the track keeps its old distance; "-40" in the
        // fourth row goes to DistText as -40.
        const int v = DistanceEdits[i]->text().toInt(&ok);
        if (!ok)
            continue;
        t.*SpurDistances[i].Current = v;
        if (LineView)
            t.*SpurDistances[i].LineView = v;
    }
    t.Lyrics = SongtextCheck->Checked;
    t.Chords = ChordCheck->Checked;
    t.Strophen = StrophenCheck->Checked;
    t.GlobSymb = PartCheck->Checked;
    t.FromMeta = PartLabelTypeComboBox->currentIndex() == 1;
    t.Volten = VoltenCheck->Checked;
    t.GitCH = GitarrenCheck->Checked;
    t.WithHarmFont = HarmonikaFontCheck->Checked;
    // The spin box delivers a double; rounding keeps a value just below a whole number from being
    // cut down by one.
    t.yDruckBDelta = static_cast<std::int32_t>(std::lround(DruckBalkenDeltaSpinEdit->value()));
    t.HarmChordBassDelta = static_cast<std::int32_t>(std::lround(AkkordBassSpin->value()));
    t.SmallNote = kleineNotenCheck->Checked;
    t.SingleNote = ShowSingleNotenCheck->Checked;
    // If none of the radios is checked, ShowNoteSymb keeps its value.
    if (ShowNotenCheck->Checked)
        t.ShowNoteSymb = 0;
    else if (HideNotenCheck->Checked)
        t.ShowNoteSymb = 1;
    else if (ShowRhythmCheck->Checked)
        t.ShowNoteSymb = 2;
    // Sets the links of this track only; the matching flags of its neighbours are kept in step by
    // the two click handlers.
    t.FromLast = vonLetzterCheck->Checked;
    t.ToNext = nachNextCheck->Checked;
    s.EndRound = SchweifteEndeCheck->Checked;
    s.EndAllays = LinienEndeimmerCheck->Checked;
    s.StartOpen = LinienAnfangOffenCheck->Checked;
}

// A link between two tracks is held twice, as FromLast of the lower and ToNext of the upper one,
// and both must agree. Checking it on row 2 sets FromLast of track 2 and ToNext of track 1; row 0
// has no track before it.
void TScoreOption_Spur_Frame::vonLetzterCheckClick()
{
    if (!CurrentTrack || SelectedTrack < 0)
        return;
    CurrentTrack->FromLast = vonLetzterCheck->Checked;
    if (SelectedTrack > 0)
        Data->PrintSection->PrintTracks->GetAt(SelectedTrack - 1)->ToNext = vonLetzterCheck->Checked;
    TrackListBox->viewport()->update();
}

// Counterpart of vonLetzterCheckClick for the track below. With three tracks, row 1 also sets
// FromLast of track 2, while row 2 is the last and changes only itself.
void TScoreOption_Spur_Frame::nachNextCheckClick()
{
    if (!CurrentTrack || SelectedTrack < 0)
        return;
    CurrentTrack->ToNext = nachNextCheck->Checked;
    if (SelectedTrack < trackCount() - 1)
        Data->PrintSection->PrintTracks->GetAt(SelectedTrack + 1)->FromLast = nachNextCheck->Checked;
    TrackListBox->viewport()->update();
}

void TScoreOption_Spur_Frame::kleineNotenCheckClick()
{
    if (!CurrentTrack || SelectedTrack < 0)
        return;
    CurrentTrack->SmallNote = kleineNotenCheck->Checked;
    // Small notes rule out a link to the next track; switching them off again does not bring the
    // link back.
    if (kleineNotenCheck->Checked)
        nachNextCheck->SetChecked(false);
    TrackListBox->viewport()->update();
}

void TScoreOption_Spur_Frame::SchweifteEndeCheckClick()
{
    // CurrentTrack is tested only to see that the page is filled; the flag itself belongs to the
    // section and applies to all its tracks.
    if (!CurrentTrack || SelectedTrack < 0)
        return;
    Data->PrintSection->EndRound = SchweifteEndeCheck->Checked;
    TrackListBox->viewport()->update();
}

void TScoreOption_Spur_Frame::LinienEndeimmerCheckClick()
{
    if (!CurrentTrack || SelectedTrack < 0)
        return;
    Data->PrintSection->EndAllays = LinienEndeimmerCheck->Checked;
    TrackListBox->viewport()->update();
}

// Writes the title with every keystroke instead of waiting for store(); text set while a track is
// being filled is ignored.
void TScoreOption_Spur_Frame::SpurnameEditChange()
{
    if (m_filling || !CurrentTrack || SelectedTrack < 0)
        return;
    CurrentTrack->TrackTitle = spurText(SpurnameEdit);
    TrackListBox->viewport()->update();
}

void TScoreOption_Spur_Frame::SpurAbkEditChange()
{
    if (m_filling || !CurrentTrack || SelectedTrack < 0)
        return;
    CurrentTrack->ShortTitle = spurText(SpurAbkEdit);
    TrackListBox->viewport()->update();
}

// Choosing a label type also turns the part labels on, even if the same entry is picked again. The
// type itself reaches FromMeta in store().
void TScoreOption_Spur_Frame::PartLabelTypeComboBoxChange() { PartCheck->SetChecked(true); }

void TScoreOption_Spur_Frame::HarmonikaFontCheckClick()
{
    // The two accordion offsets follow the accordion-font check at once.
    DruckBalkenDeltaSpinEdit->setEnabled(HarmonikaFontCheck->Checked);
    AkkordBassSpin->setEnabled(HarmonikaFontCheck->Checked);
}

void TScoreOption_Spur_Frame::AkkordDarstellungBttnChange()
{
    // The chord symbol options are program-wide; the score options dialog
    // shows them in its extended options dialog.
}
