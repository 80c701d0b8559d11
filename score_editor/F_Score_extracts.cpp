// TScoreForm: the extract commands (split into extracts, copy, new extract
// from a "Layout.ini" section, stored style, accordion tablature) and the
// part a recording made in the notation view goes into.
#include "score_editor/F_Score.h"

#include <algorithm>

#include <QCursor>

#include "Zor_Lib/u_global.h"
#include "accordion/zor_Harmonica.h"
#include "editing/D_Rename.h"
#include "editing/u_SongControl.h"
#include "editing/u_do_PartTrackAction.h"
#include "layout/u_PrintFields.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "layout/u_ScoreLayouts.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "platform/plat_Form.h"
#include "score_editor/D_ChangeLayout.h"
#include "score_editor/D_Split.h"
#include "score_editor/F_ScoreEditor.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {

// Settings: the least distances above and below an extract's staff, and
// whether extracts start open.
constexpr int ScoreFormSettingTopDistance = 1630, ScoreFormSettingBottomDistance = 1631,
              ScoreFormSettingStartOpen = 1638;
// Used when the settings hold no distances of their own.
constexpr std::int32_t ScoreFormDefaultTop = 85, ScoreFormDefaultBottom = 140;
// The line-break symbol an extract does not take from its source.
constexpr std::uint8_t ScoreFormLineBreak = 160;
// Accordion tablature distances: text line (with and without extended bar
// lines) and below the staff.
constexpr std::int32_t ScoreFormAccordionText = 103, ScoreFormAccordionTextPlain = 116,
                       ScoreFormAccordionBottom = 156;

// One dialog function for the whole program. It is empty until SetNewExtractDialog is called, and
// NewLayout then uses editNewExtract.
TScoreForm::TNewExtractDialog& newExtractDialog()
{
    static TScoreForm::TNewExtractDialog dialog;
    return dialog;
}

// A fresh layout with the program's track defaults, which have to be loaded before the layout is
// constructed from them. The caller owns it until addRegister moves it into the song.
std::unique_ptr<TScoreData> newProgramLayout()
{
    TPrintInfos infos;
    LoadTrackDefaults(infos);
    return std::make_unique<TScoreData>(ScoreRegister, infos);
}

// The layout prints the song bars first to end (from 0, end excluded) when
// its print fields end before end.
void extendPrintField(TScoreData& layout, std::int32_t first, std::int32_t end)
{
    // Only ever extends: with end 8, fields that already reach bar 8 or further stay as they are.
    if (layout.Fields.GetEndBar() >= end)
        return;
    layout.Fields.MergeRange(first, end);
    layout.Fields.Renumber();
}

// The bars before the one that holds the end of the last part (the tick
// after its last one); a song without parts has no such bar and gets the
// line view's bars.
std::int32_t printedBarsOfSong(const TTapeSong& song)
{
    // If the tick after the last part lies in bar 9, the result is 8. If it lies in bar 1, the
    // subtraction gives 0 and max raises it to 1, so a layout always prints at least one bar.
    const std::int32_t last = song.GetLastPartEnd();
    if (last == LastSongTick || last < 0)
        return TLineEditor::BarsWithoutParts;
    std::int32_t bar = 1, start = 0;
    song.TaktArtList->TickToBar(zor::checkedAdd(last, 1), bar, start);
    return std::max<std::int32_t>(zor::checkedSub(bar, 1), 1);
}

} // namespace

void TScoreForm::SetNewExtractDialog(TNewExtractDialog dialog) { newExtractDialog() = std::move(dialog); }

// OnDialog sees the finished dialog just before it goes modal and can still prepare it.
int TScoreForm::runDialog(plat::Form& dialog)
{
    if (OnDialog)
        OnDialog(dialog);
    return dialog.ShowModal();
}

void TScoreForm::markChanged()
{
    if (m_song)
        m_song->Modified = true;
}

// Appends the layout to the song's list and returns its index there. The layout pointer is moved
// away, so callers reach the layout through ArrangeList afterwards. Needs a song; the callers test
// for it.
int TScoreForm::addRegister(const std::string& name, std::unique_ptr<TScoreData> layout)
{
    m_song->ArrangeList.Add(std::make_unique<TRegisterObject>(name, ScoreRegister, std::move(layout)));
    return m_song->ArrangeList.Count() - 1;
}

// Carries the attributes stored under one part number over to another: those of the karaoke text
// once for the song, those of the parts for each listed track. Numbers that are not song tracks
// are skipped.
void TScoreForm::copyPartAttributes(int fromPart, int toPart, const std::vector<int>& tracks)
{
    m_song->KaraokeList.ApplyPartAttributes(fromPart, toPart);
    for (int t : tracks)
        if (IsSongTrack(t))
            m_song->Track(t).Parts.CopyAttributesToPart(fromPart, toPart);
}

// Takes over titles, text fields, global symbols and the notation options, but neither staves nor
// print fields. Both layouts must have a print section.
void TScoreForm::CopyLayoutOptions(const TScoreData& source, TScoreData& target)
{
    const TPrintSectionData& s = *source.PrintSection;
    TPrintSectionData& t = *target.PrintSection;
    t.Ti1 = s.Ti1;
    t.TeL1 = s.TeL1;
    t.TeL2 = s.TeL2;
    t.TeL1ZorF = s.TeL1ZorF;
    t.TeL2ZorF = s.TeL2ZorF;
    t.TeR1 = s.TeR1;
    t.TeR2 = s.TeR2;
    // The heading of the following pages starts as the main title; SplitIntoExtracts appends the
    // staff's title, so "Song" and "Flute" give "Song / Flute".
    t.TiNext = s.Ti1;
    // Cleared first, or symbols the target already has would stand beside the copied ones. Line
    // breaks are left out, since an extract with fewer staves breaks its lines elsewhere.
    target.GlobalGrafics.ClearAndFree();
    for (int i = 0; i < source.GlobalGrafics.Count(); ++i)
        if (source.GlobalGrafics[i]->Char != ScoreFormLineBreak)
            (void)target.GlobalGrafics.InsertCopy(*source.GlobalGrafics[i]);
    t.SwingOn = s.SwingOn;
    t.NoteMin = s.NoteMin;
    t.NoteBest = s.NoteBest;
    t.Auft = s.Auft;
    t.Aufte = s.Aufte;
    t.Auftn = s.Auftn;
    t.Schluss = s.Schluss;
    t.Schlusse = s.Schlusse;
    t.Schlussn = s.Schlussn;
    t.Schlussl = s.Schlussl;
    t.EndRound = s.EndRound;
    t.EndAllays = s.EndAllays;
    t.NEasy = s.NEasy;
    t.NEasy_Half = s.NEasy_Half;
    t.NEasy_P4B = s.NEasy_P4B;
    t.NEasy_P4O = s.NEasy_P4O;
    t.NEasy_4M = s.NEasy_4M;
    t.NEasy_8M = s.NEasy_8M;
    t.NGroup = s.NGroup;
    t.NGroup_2B = s.NGroup_2B;
    t.NBInBeam = s.NBInBeam;
    t.NBInMid = s.NBInMid;
    t.NBInStart = s.NBInStart;
    t.NSplit3 = s.NSplit3;
    t.NDouble = s.NDouble;
    // The one option here that comes from the program's settings and not from the source.
    t.StartOpen = MainSettingBool(ScoreFormSettingStartOpen, false);
}

// Makes a separate layout for each staff chosen in the dialog and adds it to the song, the source
// staying unchanged. A layout with a single staff has nothing to split, so no dialog appears.
void TScoreForm::SplitIntoExtracts()
{
    TScoreData* source = GetCurrentLayout();
    if (!source || !source->PrintSection || !m_song)
        return;
    const int layoutIndex = GetCurrentLayoutIndex();
    const TPrintTrackList& staves = source->PrintTracks();
    if (staves.Count() > 1) {
        TStimmenSplitDlg dlg(this);
        std::vector<std::string> styles;
        (void)ListScoreLayouts(styles);
        dlg.move(QCursor::pos());
        dlg.SetupExtractSplit(*source->PrintSection, styles);
        // One flag per staff; the loop below stops at 128 staves to stay inside the array.
        std::array<bool, 128> chosen{};
        int style = -1;
        // The choice is read only after OK, and it takes at least one staff and a style before the
        // song is touched.
        if (runDialog(dlg) == plat::mrOk && dlg.GetExtractChoice(chosen, style) > 0 && style != -1) {
            markChanged();
            const int top = MainSettingInt(ScoreFormSettingTopDistance, ScoreFormDefaultTop);
            const int bottom = MainSettingInt(ScoreFormSettingBottomDistance, ScoreFormDefaultBottom);
            // A layout outside the song's list has no part number to copy from; -1 then skips
            // copyPartAttributes.
            const int fromPart = layoutIndex != -1 ? source->PrintSection->PartNr : -1;
            for (int i = 0; i < staves.Count() && i < 128; ++i) {
                if (!chosen[static_cast<std::size_t>(i)])
                    continue;
                const TPrintTrackObject& staff = *staves[i];
                // The order matters: program defaults first, then the stored style, then the
                // source's options on top. With the last two exchanged, the style could overwrite
                // the titles and options the extract is to share with its source.
                auto layout = newProgramLayout();
                TStaffDefaults defaults;
                (void)LoadScoreLayout(style, *layout, defaults);
                CopyLayoutOptions(*source, *layout);
                TPrintSectionData& section = *layout->PrintSection;
                section.TFirstPage = section.TNextPage = section.TAllways = false;
                layout->Zoom = 0;
                section.Ti2 = staff.TrackTitle;
                section.TiNext += " / " + staff.TrackTitle;
                // Whatever print fields the style brought are replaced by copies of the source's,
                // so the extract prints the same bars.
                layout->Fields.ClearAndFree();
                for (int f = 0; f < source->Fields.Count(); ++f)
                    layout->Fields.Add(TPrintFieldObject::CreateCopy(*source->Fields[f]));
                auto copy = TPrintTrackObject::CreateCopy(staff);
                const TPrintTrackObject& first = *staves[0];
                // For the first staff the style decides these three flags; the other extracts take
                // them from the source's first staff.
                copy->GlobSymb = i == 0 ? defaults.Flags[sdf::Part] : first.GlobSymb;
                copy->FromMeta = i == 0 ? defaults.Flags[sdf::FromMeta] : first.FromMeta;
                copy->Volten = i == 0 ? defaults.Flags[sdf::Volten] : first.Volten;
                // The settings are lower limits: a style distance of 70 with the default 85 gives
                // 85, while 100 stays 100. The limits hold only above and below the staff; the
                // other three distances come from the style unchanged.
                copy->yFirst = std::max(defaults.Distances[sdf::Top], top);
                copy->yNext = std::max(defaults.Distances[sdf::Bottom], bottom);
                copy->ySec = defaults.Distances[sdf::Split];
                copy->yText = defaults.Distances[sdf::Text];
                copy->yChord = defaults.Distances[sdf::Chord];
                // The Dist fields take the same values as the y fields, so neither set keeps the
                // source staff's distances.
                copy->DistTop = copy->yFirst;
                copy->DistBottom = copy->yNext;
                copy->DistSplit = copy->ySec;
                copy->DistText = copy->yText;
                copy->DistChord = copy->yChord;
                copy->FromLast = copy->ToNext = false;
                // Read before the move below, after which copy is empty.
                const int track = copy->TrackNr;
                layout->PrintTracks().Add(std::move(copy));
                const int index = addRegister(staff.TrackTitle, std::move(layout));
                TScoreData& made = *m_song->ArrangeList[index]->ScoreData;
                // The layout's place in the list is also its part number, under which
                // copyPartAttributes stores the attributes next.
                made.PrintSection->PartNr = index;
                if (fromPart != -1)
                    copyPartAttributes(fromPart, index, {track});
            }
        }
    }
    // Runs after a cancelled dialog too.
    m_control.UpdateLayoutList();
}

// Adds a copy of the current layout under the given name and returns its index; 0 means nothing
// was copied.
int TScoreForm::CopyLayout(const std::string& name)
{
    TScoreData* source = GetCurrentLayout();
    if (!source || !source->PrintSection || !m_song)
        return 0;
    const int layoutIndex = GetCurrentLayoutIndex();
    markChanged();
    m_window->SaveViewPosition();
    auto copy = TScoreData::CreateCopy(*source);
    std::vector<int> tracks;
    for (int i = 0; i < source->PrintTracks().Count(); ++i)
        tracks.push_back(source->PrintTracks()[i]->TrackNr);
    // Read from the source, because the copy gets a number of its own below. Until then it still
    // carries the source's, and two layouts would share one set of attributes.
    const int fromPart = source->PrintSection->PartNr;
    const int index = addRegister(name, std::move(copy));
    if (layoutIndex != -1)
        copyPartAttributes(fromPart, index, tracks);
    m_song->ArrangeList[index]->ScoreData->PrintSection->PartNr = index;
    return index;
}

// Builds an extract from a stored section, lets the dialog complete it and adds it to the song.
// Until addRegister the layout is only a local object, so a cancelled dialog leaves the song's
// list as it was.
bool TScoreForm::NewLayout(int sectionIndex)
{
    if (!m_song)
        return false;
    m_window->SaveViewPosition();
    auto layout = newProgramLayout();
    TStaffDefaults defaults;
    (void)LoadScoreLayout(sectionIndex, *layout, defaults);
    // The title comes from the song's first layout, if there is one with a print section.
    if (const TScoreData* main = m_song->FindScoreData(0); main && main->PrintSection)
        layout->PrintSection->Ti1 = main->PrintSection->Ti1;
    layout->PrintSection->SetTempoText(m_song->MasterTempo);
    std::string name;
    bool ok = false;
    ok = newExtractDialog() ? newExtractDialog()(*m_song, *layout, defaults, name)
                            : editNewExtract(*layout, defaults, name);
    // A dialog ended with OK but without a staff counts as cancelled.
    if (!ok || !layout->PrintSection || layout->PrintTracks().Empty())
        return false;
    // From bar 0 up to the bar before the one that holds the end of the
    // last part; a song without parts gets the line view's 120 bars.
    layout->Fields.ClearAndFree();
    layout->Fields.SetSingleRange(0, printedBarsOfSong(*m_song));
    const int index = addRegister(name, std::move(layout));
    m_song->ArrangeList[index]->ScoreData->PrintSection->PartNr = index;
    markChanged();
    return true;
}

// The dialog works on the current layout itself. One that is not in the song's list gives a
// negative index, and no dialog is shown.
void TScoreForm::ChangeLayoutStyle()
{
    TChangeLayoutDlg dlg(this);
    TScoreData* layout = GetCurrentLayout();
    const int index = FindRegisterIndex(layout);
    if (index < 0)
        return;
    dlg.Setup(layout);
    if (runDialog(dlg) != plat::mrOk)
        return;
    markChanged();
    // Selected again by its index, so that the window takes up the changed layout before the views
    // are redrawn.
    SelectLayout(index);
    m_window->RedrawViews();
}

// Turns each staff of the current layout that shows the track into accordion tablature; a track
// may stand on several staves. Without the library or the chosen entry the staff still changes its
// kind and gets lyrics, but keeps its layout and distances.
void TScoreForm::SetAccordionTablature(int track, int layoutIndex)
{
    TScoreData* layout = GetCurrentLayout();
    if (!layout || !layout->PrintSection)
        return;
    for (int i = 0; i < layout->PrintTracks().Count(); ++i) {
        TPrintTrackObject& staff = *layout->PrintTracks()[i];
        if (staff.TrackNr != track)
            continue;
        if (HarmonicaLibrary) {
            if (const THarmonicaLayout* entry = HarmonicaLibrary->GetLayout(layoutIndex)) {
                // The staff owns this copy, while LayoutRef points at the library's own entry and
                // is valid only as long as that entry exists.
                staff.Layout = entry->CreateCopy();
                staff.LayoutRef = entry;
                staff.WithHarmFont = true;
                staff.MapTyp = 2;
                // Tests the kind the staff had before, so KeyType may only be set further down. A
                // staff that already is a tablature keeps its distances when just the accordion
                // layout changes.
                if (staff.KeyType != StaffAccordion) {
                    staff.DistText = staff.yText =
                        entry->Taktstriche ? ScoreFormAccordionText : ScoreFormAccordionTextPlain;
                    staff.DistBottom = staff.yNext = ScoreFormAccordionBottom;
                }
            }
        }
        staff.KeyType = StaffAccordion;
        staff.Lyrics = true;
    }
}

// Finds or makes the one part that covers a recorded range, and returns it in part. A track of -1
// is filled in from the staff; a given track is kept. Parts are inserted, lengthened or joined as
// needed, with record passed to each of these steps.
bool TScoreForm::GetPartForRange(TUndoBasisObject& record, TTapeSong& song, const TRecordRange& range, int staff,
                                 int& track, TPart*& part, int& staffKind)
{
    staffKind = 0;
    part = nullptr;
    const TScoreData* layout = GetCurrentLayout();
    if (!layout || !layout->PrintSection || staff == -1)
        return false;
    if (track == -1) {
        if (staff < 0 || staff >= layout->PrintTracks().Count())
            return false;
        track = layout->PrintTracks()[staff]->TrackNr;
        staffKind = layout->PrintTracks()[staff]->KeyType;
    } else if (IsSongTrack(track)) {
        staffKind = song.Track(track).KeyTyp;
    }
    if (!IsSongTrack(track))
        return false;
    TPart* start = song.FindPartAtTick(track, range.StartTick);
    if (!start) {
        // Nothing lies at the start yet, so a part of one bar is inserted there. For FirstBar 5 it
        // gets bar index 4 and ends on the tick before bar 6 begins.
        start = PartTrackAction_InsertPartIntoTrack(record, song, range.StartTick, "Rec", 1, range.FirstBar - 1,
                                                    track, zor::checkedSub(song.TaktArtList->BarToTick(
                                                                               zor::checkedAdd(range.FirstBar, 1)),
                                                                           1));
        if (!start)
            return false;
    }
    // The range's last tick (its end is exclusive).
    const std::int32_t endTick = zor::checkedSub(range.EndTick, 1);
    // Looked up after the insertion, so a range inside a single bar finds the new part at both
    // ends and needs neither growing nor joining.
    TPart* end = song.FindPartAtTick(track, endTick);
    TPartList& parts = song.Track(track).Parts;
    // The bars a part grows by so that its last bar is the range's last.
    const auto grow = [&](TPart& p) {
        // EndBar is the first bar after the range. With EndBar 9, StartTaktNr 4 and TaktNum 1 the
        // result is 9 - 4 - 1 - 1 = 3, which gives the part four bars, 5 to 8. Zero or less means
        // it already reaches far enough, and it is never shortened.
        const std::int32_t bars = zor::checkedSub(zor::checkedSub(zor::checkedSub(range.EndBar, p.StartTaktNr), 1),
                                                  p.TaktNum);
        if (bars > 0)
            PartTrackAction_ChangePartLength(record, song, track, bars, p);
    };
    bool joinNeeded = true;
    if (end == start) {
        joinNeeded = false;
    } else if (!end) {
        // The range ends in a gap. The loop keeps the last part in the list that begins before the
        // end tick. If that is the start part, growing it is enough; otherwise the later part
        // grows to the range's end and is then joined.
        TPart* before = nullptr;
        for (int i = 0; i < parts.Count(); ++i)
            if (parts[i]->StartTick < endTick)
                before = parts[i];
        if (!before || before == start) {
            grow(*start);
            joinNeeded = false;
        } else {
            grow(*before);
            end = before;
        }
    }
    if (joinNeeded) {
        // One join at a time: the part after the start part into it.
        for (;;) {
            // Looked up anew in each round, since a join changes the list.
            const int first = parts.IndexOf(start);
            if (first < 0 || first + 1 >= parts.Count())
                return false;
            TPart* next = parts[first + 1];
            // Compared before the join, after which next may no longer exist. With the parts A, B
            // and C, B goes into A first, then C, and the loop ends there because C was the end
            // part.
            const bool last = next == end;
            if (!PartTrackAction_JoinParts(record, song, track, first + 1, first))
                return false;
            if (last)
                break;
        }
    }
    part = start;
    // Bars are counted from 0 here: FirstBar 5 and EndBar 9 become 4 and 8, so the layout also
    // prints what was recorded beyond its former end.
    extendPrintField(*GetCurrentLayout(), range.FirstBar - 1, range.EndBar - 1);
    return true;
}
