/*
 * Holds the state that laying out a score depends on and the steps that set it up, reset it and
 * hand its results back. Binding stores plain pointers into the song and the layout, so both must
 * outlive the binding, and it copies the page size and print settings that the width calculation
 * and the tick lookup read later. Key tables, running accidentals and chord columns are per-staff
 * scratch arrays reached through range-checked accessors. A nesting counter decides when cached
 * song data is void. Accordion choices collect during layout and reach the song only when they are
 * recorded explicitly.
 */
#include "render/u_ScoreBase.h"

#include <algorithm>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_checked.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "layout/u_Spacing.h"
#include "model/u_NotenMap.h"
#include "song/u_TapeO.h"
#include "model/u_Tonart.h"
#include "model/u_NotationTables.h"
#include "render/u_NoteGlyphs.h"

TScoreBase::TScoreBase()
    : m_tabList(std::make_unique<TTABList>())
{
}

// Defined here rather than in the header because the owned tablature list is only forward-declared
// there, and destroying it needs the complete type.
TScoreBase::~TScoreBase() = default;

std::string TScoreBase::GetViewName() const { return "NotionsWindow"; }


// ================================================================ binding

void TScoreBase::BindSong(const TTapeSong& song, TScoreData& layout, std::uint8_t viewKind, std::int32_t scoreNumber)
{
    // Accordion choices not yet recorded point at the notes of the song,
    // layout and score they were made for; bound to others they are void.
    if (m_song != &song || m_layout != &layout || ScoreNumber != scoreNumber) {
        m_accordion.clear();
        m_accordionIndex.clear();
    }
    m_song = &song;
    m_layout = &layout;
    ScoreNumber = scoreNumber;
    ViewKind = viewKind;
    MeterMap = song.TaktArtList.get();
    KeyMap = &song.TuneList;
    // Only the band view prefers the layout's own chord texts; without them it falls back to the
    // song's chord list, as the other views use.
    ChordList = viewKind == svk::Band && layout.ChordTexts ? layout.ChordTexts.get() : &song.ChordList;
    KaraokeList = &song.KaraokeList;
    GlobalSymbols = &layout.GlobalGrafics;
    BandSymbols = nullptr;
    PrintedBarCount = layout.Fields.GetPrintedBarCount();
    LastPrintedBar = PrintedBarCount;
    PageWidth = layout.PWith;
    PageHeight = layout.PHeight;
    LinearLayout = viewKind == svk::Band || viewKind == svk::Strip;
    const TPrintSectionData& section = *layout.PrintSection;
    Scale = section.NotSize > 0 ? section.NotSize : 1.0;
    Zoom = 1.0;
    // The band view skips this block, so these five members keep whatever values they had before
    // binding.
    if (viewKind != svk::Band) {
        Swing = section.SwingOn;
        SmallestValue = section.NoteMin;
        PreferredValue = section.NoteBest;
        Pickup = section.Auft;
        ShortFinalBar = section.Schluss;
    }
    if (viewKind == svk::Line) {
        const TSpacingState& sp = spacingState();
        const int firstKey = KeyMap->Empty() ? 0 : KeyMap->GetFirstKey();
        // An empty key map counts as key code 0. The sum is checked, so an overflow raises an
        // error instead of wrapping to a wrong width.
        HeaderRoom = zor::checkedAdd(KeySignatureWidth(firstKey),
                                     zor::checkedAdd(sp.FirstNoteRoom, zor::checkedAdd(sp.ClefWidth, sp.MeterWidth)));
    }
}

std::int32_t TScoreBase::SmallestValueTicks() const
{
    // Any value other than 3 or 8, including the initial 2, gives a sixteenth.
    switch (SmallestValue) {
    case 3: return TickerRes.ThirtySecond;
    case 8: return TickerRes.Triplet16th;
    default: return TickerRes.Sixteenth;
    }
}

// ================================================================ key tables and line state

TStaffStepTable& TScoreBase::KeyTable(int staffIndex) { return zor::checkedAt(m_keyTables, staffIndex); }

TStaffStepTable& TScoreBase::RunningAccidentals(int staffIndex) { return zor::checkedAt(m_running, staffIndex); }

TChordColumn& TScoreBase::ChordColumnRecord(int staffIndex) { return zor::checkedAt(m_columns, staffIndex); }

void TScoreBase::SetTrackKeySignature(TStaffStepTable& table, int staffIndex, int keyCode)
{
    TStaffStepTable& running = RunningAccidentals(staffIndex);
    const TPrintTrackObject* track = nullptr;
    if (CurrentSystem && staffIndex < CurrentSystem->Staffs.Count())
        track = CurrentSystem->Staffs[staffIndex]->PrintTrack;
    else if (m_layout)
        track = m_layout->PrintTracks().GetAt(staffIndex);
    // With neither a system staff nor a print track at this index the kind is 0, so the key's
    // accidentals are entered.
    const int kind = track ? track->KeyType : 0;
    const bool noSignature = kind == StaffDrumMap || kind == 11 || kind == StaffAccordion || (track && track->NoSign);
    FillKeySignatureTable(table, keyCode, noSignature);
    running = table;
}

void TScoreBase::ResetLineState()
{
    if (m_layout) {
        const int n = m_layout->PrintTracks().Count();
        for (int i = 0; i < n; ++i)
            RunningAccidentals(i) = KeyTable(i);
    }
    // Every record, not only those of the first staffs: a record left from
    // an earlier system would otherwise pass its column on.
    for (TChordColumn& c : m_columns)
        c.Reset();
}

void TScoreBase::ClearLine(TPageLineObject* system)
{
    if (!system || !system->Bars)
        return;
    system->Bars->ClearAndFree();
    system->ClearLayers();
}

void TScoreBase::PrepareLayout()
{
    if (!m_layout)
        return;
    // The strip and line views leave the usable width as it was.
    if (ViewKind == svk::Band || ViewKind == svk::Page)
        UsableWidth = zor::checkedSub(PageWidth, zor::checkedAdd(m_layout->LM, m_layout->RM));
    std::int32_t top = 0;
    if (ViewKind == svk::Strip) {
        const TPrintTrackObject* strip = m_layout->PrintTracks().Find(StripTrack);
        // A strip track that is not found starts at 80, like any track that is not a two-stave
        // one.
        top = strip && strip->KeyType == StaffTwoStaves ? 0 : 80;
    }
    m_layout->PrintTracks().StackTracks(top);
    m_layout->Fields.Renumber();
}

// ================================================================ layout calls

TScoreBase::TLayoutCall::TLayoutCall(TScoreBase& view)
    : m_view(view)
{
    // The song may have changed since the last call: nothing of it holds.
    if (m_view.m_layoutDepth++ == 0) {
        // Only the outermost call gets here: the depth goes from 0 to 1, while a nested call sees
        // 1 and keeps the caches. Resetting the counter and the bar numbers marks entries void
        // without freeing them, so their memory is reused.
        m_view.m_soundingUsed = 0;
        m_view.m_trackVoices.clear();
        for (auto& bar : m_view.m_tiedOver)
            bar.PrintedNr = 0;
    }
}

TScoreBase::TLayoutCall::~TLayoutCall() { --m_view.m_layoutDepth; }

// ================================================================ the accordion step

int TScoreBase::RecordAccordionChoices(TTapeSong& song)
{
    // Choices made for another song are neither written nor dropped here.
    if (m_song && &song != m_song)
        return 0;
    int written = 0;
    std::vector<TAccordionChoice> choices;
    // Each pass takes one run of neighbouring entries with the same track: tracks 1, 1, 2, 1 make
    // three runs, the last storing to track 1 again.
    for (std::size_t i = 0; i < m_accordion.size();) {
        const int track = m_accordion[i].Track;
        choices.clear();
        std::size_t j = i;
        for (; j < m_accordion.size() && m_accordion[j].Track == track; ++j)
            choices.push_back(m_accordion[j].Choice);
        // StoreAccordionChoices skips a message not in the list at its tick,
        // so each part of the track takes its own.
        for (const auto& part : song.Track(track).Parts)
            StoreAccordionChoices(part->NoteList, ScoreNumber, choices);
        written += static_cast<int>(choices.size());
        i = j;
    }
    // Both go together, since the index holds positions in the list.
    m_accordion.clear();
    m_accordionIndex.clear();
    return written;
}

void TScoreBase::rememberAccordionChoice(int track, const TAccordionChoice& choice)
{
    // The size before the append is the new entry's position: with two entries stored, a new note
    // gets index 2 and lands there. A note already known keeps its position and has its track and
    // choice overwritten.
    const auto [at, added] = m_accordionIndex.try_emplace(choice.Msg, m_accordion.size());
    if (added)
        m_accordion.push_back({track, choice});
    else
        m_accordion[at->second] = {track, choice};
}
