// The song tools of the song window: the harmoniser, the accompaniment
// generator, the band chord transposition and the deletion of an extract.
// The tool dialogs ask, the installed accompaniment actions apply the edit,
// and the window pushes the one record it answers.
#include "editing/u_SongControl.h"

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_ScoreAction.h"
#include "editing/u_UndoReplay.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {

constexpr int TextInfo = 12150, TextNotice = 12166;
// The generator's track already holds notes in the range.
constexpr int TextTrackHoldsNotes = 4024;
constexpr int TextNoBarsSelected = 12193;
// The harmoniser needs chord symbols; the generator produced nothing.
constexpr int TextNoChordsToHarmonise = 12188, TextNothingGenerated = 12194;

TAccompanimentActions*& installedAccompaniment()
{
    static TAccompanimentActions* actions = nullptr;
    return actions;
}

} // namespace

void SetAccompanimentActions(TAccompanimentActions* actions) { installedAccompaniment() = actions; }

TAccompanimentActions* AccompanimentActions() { return installedAccompaniment(); }

std::unique_ptr<TUndoBasisObject> TBandBarCommands::InsertDeleteBandBars(TTapeSong& song, int mode,
                                                                         std::int32_t firstBar, std::int32_t count)
{
    TAccompanimentActions* a = AccompanimentActions();
    return a ? a->InsertDeleteBandBars(song, mode, firstBar, count) : nullptr;
}

std::unique_ptr<TUndoBasisObject> TBandBarCommands::PasteBandBars(TTapeSong& song, std::int32_t firstBar,
                                                                  std::int32_t count, const TBandClip& clip)
{
    TAccompanimentActions* a = AccompanimentActions();
    return a ? a->PasteBandBars(song, firstBar, count, clip) : nullptr;
}

void TSongControl::Harmonise()
{
    TAccompanimentActions* actions = AccompanimentActions();
    if (!m_song || m_playing || !m_toolDialogs)
        return;
    if (m_song->ChordList.Empty()) {
        m_host.ShowInformation(GetLangTextE(TextInfo), GetLangTextE(TextNoChordsToHarmonise));
        return;
    }
    if (!actions)
        return;
    THarmoniseChoice choice;
    if (m_toolDialogs->AskHarmonise(*m_song, choice) != 1)
        return;
    runBarEdit([&](std::unique_ptr<TUndoBasisObject>& record) {
        record = actions->Harmonise(*m_song, choice);
        if (!record)
            return;
        pushBarRecord(std::move(record));
        if (m_tape)
            m_tape->RefreshAll();
    });
}

void TSongControl::AccompanimentGenerator(bool fromPart)
{
    TAccompanimentActions* actions = AccompanimentActions();
    if (!m_song || m_playing || !m_toolDialogs || !actions)
        return;
    TGeneratorChoice choice;
    // From the notation pane's bar menu: its selected staff's track over the
    // selected bars (the last one taken one further), in the part holding
    // the first bar.
    if (!fromPart && m_score) {
        std::int32_t first = -1, last = -1;
        int kind = 0, staff = -1;
        m_score->GetSelectedBarRange(first, last, kind, staff);
        if (first < 0 || staff < 0) {
            m_host.ShowInformation(GetLangTextE(12166), GetLangTextE(TextNoBarsSelected));
            return;
        }
        choice.Track = m_score->GetStaffTrack(staff);
        if (choice.Track < 1 || choice.Track > SongTrackCount)
            return;
        choice.FromBar = first;
        choice.ToBar = zor::checkedAdd(std::max(first, last), 1);
        choice.Part = m_song->Track(choice.Track).FindPartByBar(zor::checkedAdd(first, 1));
    }
    if (m_toolDialogs->AskGenerator(*m_song, fromPart, choice) != 1)
        return;
    // Notes the track already holds in the range are not written over.
    if (m_song->TaktArtList && choice.Track >= 1 && choice.Track <= SongTrackCount) {
        const std::int32_t from = m_song->TaktArtList->BarToTick(zor::checkedAdd(choice.FromBar, 1));
        const std::int32_t to = m_song->TaktArtList->BarToTick(zor::checkedAdd(choice.ToBar, 1));
        for (const auto& part : m_song->Track(choice.Track).Parts)
            if (!part->IsRangeEmpty(from, to, false)) {
                m_host.ShowInformation(GetLangTextE(TextNotice), GetLangTextE(TextTrackHoldsNotes));
                return;
            }
    }
    int message = 0;
    bool empty = false; // the generator ran and wrote nothing
    runBarEdit([&](std::unique_ptr<TUndoBasisObject>& record) {
        record = actions->Generate(*m_song, choice, message);
        empty = !record || record->Saved.Empty();
        if (empty)
            return;
        pushBarRecord(std::move(record));
        if (m_tape)
            m_tape->RefreshAll();
    });
    // A run stopped with its own notice (no chords, no pattern) says no more.
    if (message != 0)
        m_host.ShowInformation(GetLangTextE(TextNotice), GetLangTextE(message));
    else if (empty)
        m_host.ShowInformation(GetLangTextE(TextInfo), GetLangTextE(TextNothingGenerated));
}

void TSongControl::ValveGenerator(bool embedded)
{
    if (m_song && !m_playing && m_toolDialogs)
        m_toolDialogs->RunValveGenerator(embedded);
}

void TSongControl::HarmonicaTool(int kind)
{
    if (m_song && !m_playing && m_toolDialogs)
        m_toolDialogs->RunHarmonicaTool(kind);
}

void TSongControl::TransposeBandChords(std::int32_t semitones)
{
    TAccompanimentActions* actions = AccompanimentActions();
    if (!m_song || m_playing || !actions)
        return;
    runBarEdit([&](std::unique_ptr<TUndoBasisObject>& record) {
        record = actions->TransposeBandChords(*m_song, semitones);
        if (!record)
            return;
        pushBarRecord(std::move(record));
        if (m_tape)
            m_tape->RefreshBandEditor();
    });
}

void TSongControl::UpdateLayoutMenus(int kind, bool deletable)
{
    m_host.EnableExtractMenus(kind, deletable);
    m_host.SetItemEnabled("StimmenSplitMenu", kind != 1);
    m_host.SetItemEnabled("LayoutDelete", deletable);
}

void TSongControl::DeleteScoreExtract()
{
    if (!m_song || !m_score)
        return;
    const int index = GetLayoutIndex();
    if (index <= 0 || index >= m_song->ArrangeList.Count())
        return; // never the main layout
    if (!m_menuTextsLoaded)
        LoadTexts();
    const std::string question = InsertAtMarker(m_menuTexts.ExtractQuestion, m_song->ArrangeList[index]->Name);
    if (m_host.AskYesNoAtCursor(m_menuTexts.ExtractCaption, question) != 1)
        return;
    // The pane goes to the previous layout; one that could not go (while
    // the song plays or the pane prints) keeps its layout undeleted.
    m_host.BuildScoreMenu(m_song);
    m_host.ClickScoreMenuItem(index - 1);
    if (GetLayoutIndex() == index)
        return;
    std::unique_ptr<TUndoBasisObject> record = ScoreAction_DeleteScoreLayout(*m_song, index);
    if (!record)
        return;
    AddUndoRecord(m_song, std::move(record));
    m_host.BuildScoreMenu(m_song);
    m_song->Modified = true;
}
