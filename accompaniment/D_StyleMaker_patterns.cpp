// TStyleMakerDlg: the style on the tracks, instruments, patterns and their
// kinds, and the note rules of marked notes.
#include "accompaniment/D_StyleMaker.h"

#include <algorithm>
#include <filesystem>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>
#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "accompaniment/D_StyleInstruments.h"
#include "accompaniment/u_PlayAction.h"
#include "accompaniment/u_PlayThread.h"
#include "editing/u_SongControl.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_NoteAction.h"
#include "layout/u_Spacing.h"
#include "model/u_InstrLib.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "sequencer/F_Event.h"
#include "sequencer/u_EventList.h"
#include "sequencer/u_TapeControl.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"
#include "styles/u_StyEngine.h"
#include "styles/u_styles.h"

// ---------------------------------------------------------------- the style

const TInstrLib* TStyleMakerDlg::EditorLibrary() const { return m_tape ? m_tape->Library() : nullptr; }

// Makes a style the edited one and lays its instruments out on the song's tracks. With takeCopy
// false or no style the present m_style is kept and laid out again. Afterwards no instrument or
// pattern is selected, so callers go on with ShowStyle.
void TStyleMakerDlg::SetStyle(const TStyleObject* style, bool takeCopy)
{
    // Undo steps belong to notes of the style shown before and must not be applied to the new one.
    m_song->Undo->Clear();
    UndoBttn->setEnabled(false);
    RedoBttn->setEnabled(false);
    if (takeCopy && style)
        m_style = style->CreateCopy();
    // From here on m_style is never null, which ShowStyle relies on.
    if (!m_style)
        m_style = std::make_unique<TStyleObject>("Noname.stl", 4, 1);
    // Cleared for a kept style as well, so a caller that has changed it must call markModified
    // afterwards.
    m_style->Modified = false;
    // A beat unit of 0 gives no usable meter, so meter kind 4 is filled in before the bar length
    // and the TaktArtList are derived from it.
    if (m_style->BeatUnit == 0) {
        m_style->MeterKind = 4;
        MeterKindToBeats(4, m_style->BeatsPerBar, m_style->BeatUnit);
    }
    // The global resolution and the song's must agree: CopyBarIntoClipboard stamps clips with the
    // first and CanInsertBar scales by the second.
    TickerRes.SetResolution(96);
    m_song->ppQTickerRes = 96;
    InitNoteDurations();
    m_barTicks = StyleBarTicks(*m_style);
    m_song->BeatStyle = m_style->BeatStyle;
    m_song->TaktArtList->Init(0, m_style->BeatsPerBar, m_style->BeatUnit);
    // Resets every track first, so tracks without an instrument in this style stay hidden and keep
    // nothing of the previous channel and volume.
    for (int t = 1; t <= Tracks; ++t) {
        TTrackHeader& track = m_song->Track(t);
        if (TPart* p = track.Parts.Count() > 0 ? track.Parts[0] : nullptr) {
            // EndTick is the last tick inside the bar: 383 for a bar of 384.
            p->EndTick = m_barTicks - 1;
            p->TaktNum = 1;
        }
        track.Volume = track.CurrentVolume = 100;
        track.Condition = ntc::Hide;
        // Track 1 gets channel 9 and the others their number less one: track 2 gets 1, track 5
        // gets 4. Tracks with an instrument get that instrument's channel below.
        track.Channel = static_cast<std::uint8_t>(t == 1 ? 9 : t - 1);
    }
    // Instrument i sits on track i + 1, a shift that the rest of the dialog depends on.
    // Instruments beyond the 64th get no track.
    for (int i = 0; i < std::min(m_style->Instruments.Count(), 64); ++i) {
        const TStyleInstr& instr = *m_style->Instruments[i];
        TTrackHeader& track = m_song->Track(i + 1);
        // The track gets its own copy, separate from the style's instrument.
        track.Instrument = instr.Instrument.CreateCopy();
        track.Channel = instr.Channel;
        track.Volume = track.CurrentVolume = instr.Volume;
        track.Condition = 0;
        track.Type = instr.Kind == stylekind::Drums ? 1 : 2;
        track.KeyTyp = instr.Kind == stylekind::Drums ? 8 : instr.Kind == stylekind::Bass ? 2 : 0;
        sendTrackSound(track, false);
    }
    // The parts still hold notes of the earlier pattern. Without this reset the next
    // writeBackPattern could store them in the new style.
    m_patternLoaded = false;
    m_pattern = -1;
    m_instrument = -1;
}

// Fills the lists from m_style, which must exist, and selects the first instrument last, when the
// area list already has its rows.
void TStyleMakerDlg::ShowStyle()
{
    SetCaption("Style: " + m_style->Name);
    InstrumentList->SetStyle(m_style.get());
    // An empty style still gets the height of one row; three instruments give three rows plus 2
    // pixels.
    InstrumentList->setFixedHeight(std::max(1, m_style->Instruments.Count()) * TStyleInstrumentRows::RowHeight + 2);
    GenerierBereichList->clear();
    // The row numbers 0 to 2 are the area codes that showPatternCodes and StorePatternKind work
    // with, so the order is fixed.
    for (const char* item : {"Intro", "First/Last", "Repeat"})
        GenerierBereichList->addItem(QString::fromLatin1(item));
    if (m_style->Instruments.Count() > 0)
        InstrumentList->Select(0);
}

// Null if no style, instrument or pattern is selected. An index of -1 stands for none, and stale
// indexes past the end are caught too.
TPattern* TStyleMakerDlg::CurrentPattern() const
{
    if (!m_style || m_instrument < 0 || m_instrument >= m_style->Instruments.Count())
        return nullptr;
    TStyleInstr& instr = *m_style->Instruments[m_instrument];
    return m_pattern >= 0 && m_pattern < instr.Patterns.Count() ? instr.Patterns[m_pattern] : nullptr;
}

// The first part of the instrument's track, where the pattern is edited. It doesn't depend on a
// pattern being selected, so a part alone doesn't prove that its notes belong to one.
TPart* TStyleMakerDlg::CurrentPart() const
{
    if (m_instrument < 0 || m_instrument >= Tracks)
        return nullptr;
    TTrackHeader& track = m_song->Track(m_instrument + 1);
    return track.Parts.Count() > 0 ? track.Parts[0] : nullptr;
}

// ---------------------------------------------------------------- instruments and patterns

void TStyleMakerDlg::writeBackPattern()
{
    // The flag says that the part holds the notes of the current pattern. Without the test, a part
    // that is empty or left over would overwrite the pattern.
    if (!m_patternLoaded)
        return;
    if (TPart* part = CurrentPart())
        StorePatternNotes(*part);
}

// Copies notes and controllers, so part and pattern share nothing. The priority comes from the
// scroll control, which must therefore still show this pattern's value.
void TStyleMakerDlg::StorePatternNotes(TPart& part)
{
    TPattern* pattern = CurrentPattern();
    if (!pattern)
        return;
    pattern->Notes.AssignCopy(part.NoteList);
    pattern->Controllers.AssignCopy(part.CtrlList);
    pattern->Priority = static_cast<std::uint8_t>(PriorityScroll->value());
}

void TStyleMakerDlg::enableRuleControls()
{
    // With no instrument selected the drum kind is assumed, which turns the note rules off.
    const std::uint8_t kind = m_instrument >= 0 ? m_style->Instruments[m_instrument]->Kind : stylekind::Drums;
    // Kinds 2 to 5 have note rules, but the choice between chord and single note starts at kind 3:
    // for kind 2 the other rules are enabled and these two are not.
    const bool melodic = kind >= 2 && kind <= 5;
    for (QWidget* w : std::initializer_list<QWidget*>{ActChordCheck, NextChordCheck, diatonicCheck, chromaticCheck,
                                                       ActChordBox, NextChordBox, NextChordDelta, ChordHarmoniseBttn})
        w->setEnabled(melodic);
    chordCheck->setEnabled(kind >= 3 && kind <= 5);
    singleNoteCheck->setEnabled(kind >= 3 && kind <= 5);
    ChordRhythmList->setVisible(kind != stylekind::Drums);
    ChordRhythmLabel->setVisible(kind != stylekind::Drums);
}

void TStyleMakerDlg::SelectInstrument(int index)
{
    if (!m_style || index < 0 || index >= m_style->Instruments.Count())
        return;
    // Must come before m_instrument and m_pattern change, because the part and the pattern to
    // write are found through them.
    writeBackPattern();
    m_patternLoaded = false;
    m_instrument = index;
    m_pattern = -1;
    enableRuleControls();
    refreshPatternList(-1);
    TStyleInstr& instr = *m_style->Instruments[index];
    if (instr.Patterns.Count() > 0) {
        // PatternListClick selects its one part but doesn't deselect others, so the list and the
        // flags of the parts on all tracks are cleared first.
        m_song->SelectedParts.ClearAndFree();
        for (int t = 1; t <= Tracks; ++t)
            for (const auto& p : m_song->Track(t).Parts)
                p->Selected = false;
        PatternListClick(0);
    }
}

void TStyleMakerDlg::refreshPatternList(int select)
{
    // Keeps the list from sending row changes while it is cleared and filled; callers load the
    // pattern themselves.
    const QSignalBlocker quiet(PatternList);
    PatternList->clear();
    if (m_instrument < 0)
        return;
    for (const auto& p : m_style->Instruments[m_instrument]->Patterns)
        PatternList->addItem(QString::fromStdString(p->Name));
    // A select of -1 or past the end leaves the row unset.
    if (select >= 0 && select < PatternList->count())
        PatternList->setCurrentRow(select);
}

// The row number is what gets stored in the pattern, so the order of the texts is part of the
// data. The same text can have different numbers: "to pre Fine" is row 10 for drums but row 8 for
// other kinds.
void TStyleMakerDlg::fillApplicationList()
{
    AnwendungsList->clear();
    const int area = std::max(0, GenerierBereichList->currentRow());
    const bool drums = m_instrument >= 0 && m_style->Instruments[m_instrument]->Kind == stylekind::Drums;
    QStringList items = {"1,2,3,4..", "1,3,5,7..", "2,4,6,8..", "4,8,12..", "5,9,13.."};
    if (drums) {
        items << "pre Part" << "to Part";
        if (area >= 1)
            items << "first in Part" << "first in Chorus" << "last in Chorus";
    } else {
        items << "Akkord/Bass" << "to Part";
        if (area >= 1)
            items << "last in Chorus";
    }
    // Area 1 alone has the two Fine entries, and they come last so that the rows before them keep
    // their numbers.
    if (area == 1)
        items << "to pre Fine" << "to Fine";
    AnwendungsList->addItems(items);
    AnwendungsList->setCurrentRow(0);
}

// Drums keep area and application apart, in Area and Rhythm. Other kinds pack both into Area in
// steps of 20 and use Rhythm for the chord rhythm: Area 27 is area 1 with application 27 - 20 = 7,
// "last in Chorus".
void TStyleMakerDlg::showPatternCodes(const TPattern& pattern)
{
    PriorityScroll->setValue(pattern.Priority);
    const bool drums = m_style->Instruments[m_instrument]->Kind == stylekind::Drums;
    const int area = drums ? pattern.Area : pattern.Area < 20 ? 0 : pattern.Area < 40 ? 1 : 2;
    // The area row has to be set first, because fillApplicationList reads it to choose the
    // entries.
    GenerierBereichList->setCurrentRow(std::clamp(area, 0, 2));
    fillApplicationList();
    const int application = drums ? pattern.Rhythm : pattern.Area - (area == 0 ? 0 : area == 1 ? 20 : 40);
    // A code outside the list leaves row 0, which fillApplicationList has selected.
    if (application >= 0 && application < AnwendungsList->count())
        AnwendungsList->setCurrentRow(application);
    if (!drums)
        ChordRhythmList->setCurrentRow(std::clamp<int>(pattern.Rhythm, 0, ChordRhythmList->count() - 1));
}

// Switches the editor to another pattern: stores the old one, empties the part, copies the new one
// in and shows it in both panes. A row out of range changes nothing.
void TStyleMakerDlg::PatternListClick(int row)
{
    if (m_instrument < 0)
        return;
    TStyleInstr& instr = *m_style->Instruments[m_instrument];
    if (row < 0 || row >= instr.Patterns.Count())
        return;
    StopBttnClick();
    AnwendungsList->clear();
    // The undo steps describe the notes of the pattern being left, and the part is about to get
    // others.
    m_song->Undo->Clear();
    UndoBttn->setEnabled(false);
    RedoBttn->setEnabled(false);
    // Has to happen while m_pattern and PriorityScroll still belong to the old pattern and before
    // the part is emptied.
    writeBackPattern();
    TPart* part = CurrentPart();
    if (!part)
        return;
    part->NoteList.ClearAndFree();
    part->CtrlList.ClearAndFree();
    m_pattern = row;
    m_barTicks = StyleBarTicks(*m_style);
    {
        const QSignalBlocker quiet(PatternList);
        PatternList->setCurrentRow(row);
    }
    const TPattern& pattern = *instr.Patterns[row];
    showPatternCodes(pattern);
    // The part gets copies, so edits don't reach the pattern until writeBackPattern runs.
    part->NoteList.AssignCopy(pattern.Notes);
    part->CtrlList.AssignCopy(pattern.Controllers);
    part->EndTick = m_barTicks - 1;
    // Set once the part really holds the pattern of m_pattern; from now on write-backs are
    // allowed.
    m_patternLoaded = true;
    part->Selected = true;
    m_song->SelectedParts.ClearAndFree();
    // The list was just emptied, so this part is the whole selection. Track numbers start at 1,
    // hence the + 1.
    m_song->SelectedParts.Add(std::make_unique<TSelListObject>(m_instrument + 1, part));
    m_song->Track(m_instrument + 1).Condition = 0;
    Editor->LoadStylePart(m_song.get(), *m_style, m_startTick, part, m_instrument + 1);
    EventList->SetSong(m_song.get());
    EventList->SetStyleMode();
    ClearCurrentEvent();
}

// The reverse of showPatternCodes: for non-drum kinds application 7 in area 1 is stored as 7 + 1 *
// 20 = 27. A list without a current row counts as row 0.
void TStyleMakerDlg::StorePatternKind()
{
    TPattern* pattern = CurrentPattern();
    if (!pattern)
        return;
    const bool drums = m_style->Instruments[m_instrument]->Kind == stylekind::Drums;
    const int area = std::max(0, GenerierBereichList->currentRow());
    const int application = std::max(0, AnwendungsList->currentRow());
    const auto priority = static_cast<std::uint8_t>(PriorityScroll->value());
    if (drums)
        pattern->SetKind(1, static_cast<std::uint8_t>(area), static_cast<std::uint8_t>(application),
                         pattern->Reserved, priority);
    else
        pattern->SetKind(2, static_cast<std::uint8_t>(application + area * 20),
                         static_cast<std::uint8_t>(std::max(0, ChordRhythmList->currentRow())), pattern->Reserved,
                         priority);
    // The name is read from the pattern again after SetKind, so the list shows the same text as
    // the pattern.
    if (QListWidgetItem* item = PatternList->item(m_pattern))
        item->setText(QString::fromStdString(pattern->Name));
    markModified();
}

// Needs a current pattern. The new one goes in behind it and becomes the edited one; the style
// owns it from here.
void TStyleMakerDlg::insertAfterCurrent(std::unique_ptr<TPattern> pattern)
{
    writeBackPattern();
    m_style->Instruments[m_instrument]->Patterns.Insert(m_pattern + 1, std::move(pattern));
    // The old pattern was written at the top, so PatternListClick needn't store it again.
    m_patternLoaded = false;
    refreshPatternList(m_pattern + 1);
    PatternListClick(m_pattern + 1);
    markModified();
}

void TStyleMakerDlg::InsertPattern()
{
    // The new pattern takes over the codes of the current one but is given none of its notes.
    if (const TPattern* current = CurrentPattern())
        insertAfterCurrent(std::make_unique<TPattern>(current->Kind, current->Area, current->Rhythm,
                                                      current->Reserved, current->Priority));
}

void TStyleMakerDlg::InsertPatternCopy()
{
    if (const TPattern* current = CurrentPattern()) {
        writeBackPattern(); // the copy takes the notes as edited
        insertAfterCurrent(current->CreateCopy());
    }
}

void TStyleMakerDlg::DeletePattern()
{
    if (!CurrentPattern())
        return;
    TStyleInstr& instr = *m_style->Instruments[m_instrument];
    // An instrument keeps at least one pattern.
    if (instr.Patterns.Count() < 2)
        return;
    // Frees the pattern, so what the part still holds belongs to nothing any more.
    instr.Patterns.DeleteAndFree(m_pattern);
    // Without this, PatternListClick could write the deleted pattern's notes into the one that
    // moved up to its index.
    m_patternLoaded = false;
    // The following pattern takes the freed index, or the new last one if there is none: deleting
    // index 2 of 3 gives min(2, 1) = 1.
    const int next = std::min(m_pattern, instr.Patterns.Count() - 1);
    m_pattern = -1;
    refreshPatternList(next);
    PatternListClick(next);
    markModified();
}

// Sets the flag that askSaveModified and SaveStyle go by, together with the button, so the two
// stay in step.
void TStyleMakerDlg::markModified()
{
    if (!m_style)
        return;
    m_style->Modified = true;
    SaveStyleBtn->setEnabled(true);
}

// ---------------------------------------------------------------- note rules

void TStyleMakerDlg::showNoteRules(std::uint16_t flags)
{
    // The Rule constants are bit positions, not masks. Each bit drives a pair of boxes, of which
    // exactly one ends up checked.
    ActChordCheck->setChecked((flags & (1u << RuleNextChord)) == 0);
    NextChordCheck->setChecked((flags & (1u << RuleNextChord)) != 0);
    diatonicCheck->setChecked((flags & (1u << RuleChromatic)) == 0);
    chromaticCheck->setChecked((flags & (1u << RuleChromatic)) != 0);
    chordCheck->setChecked((flags & (1u << RuleChord)) != 0);
    singleNoteCheck->setChecked((flags & (1u << RuleChord)) == 0);
}

// Sets or clears one rule bit in the marked notes and sends them through MakeNoteUndo as one
// Changed step. With nothing marked there is no step.
void TStyleMakerDlg::SetNoteRule(int bit, bool value)
{
    TPart* part = CurrentPart();
    if (!part || !Editor)
        return;
    auto notes = std::make_unique<TNoteMsgList>();
    Editor->CollectMarkedNotes(*notes);
    if (notes->Count() == 0)
        return;
    const auto mask = static_cast<std::uint16_t>(1u << bit);
    // The bit operators work on int, so the result is cast back to 16 bits. For bit 2 the mask is
    // 4: flags 5 become 1 when cleared, and flags 1 become 5 when set.
    for (const auto& n : *notes)
        n->Flags = value ? static_cast<std::uint16_t>(n->Flags | mask) : static_cast<std::uint16_t>(n->Flags & ~mask);
    MakeNoteUndo(uop::Changed, 0, 0, std::move(notes), part, m_instrument + 1);
}

// A key of -1 says that no single note is current; m_singleTick has no meaning then.
void TStyleMakerDlg::ClearCurrentEvent() { m_singleKey = -1; }

void TStyleMakerDlg::SelectSingleEvent()
{
    ClearCurrentEvent();
    if (EventList)
        EventList->SelectMarkedEvents();
    // Drum instruments have no note rules to show, so their selection ends here.
    if (m_instrument < 0 || m_style->Instruments[m_instrument]->Kind == stylekind::Drums || !Editor)
        return;
    TNoteMsgList marked;
    Editor->CollectMarkedNotes(marked);
    // The boxes can show the rules of one note; with none or several marked they keep their state
    // and no single note is remembered.
    if (marked.Count() != 1)
        return;
    showNoteRules(marked[0]->Flags);
    // Key and start tick are kept as values, so they don't depend on the local list, which ends
    // with this method.
    m_singleKey = marked[0]->Key;
    m_singleTick = marked[0]->Start;
}

// Redraws the grid alone, while SelectionChanged redraws the whole editor.
void TStyleMakerDlg::BeginEdit()
{
    if (Editor)
        Editor->RedrawGrid();
}

void TStyleMakerDlg::SelectionChanged()
{
    if (Editor)
        Editor->RedrawAll();
}
