// Keyboard moves and accordion changes of the marked objects: the arrow-key
// steps of marked notes, staff symbols and texts, and the accordion commands
// on marked notes (or the flag of marked karaoke syllables). Each command
// builds one undo record and hands it up.

#include "score_editor/K_ScoreEditorBase.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_GlobalAction.h"
#include "editing/u_do_MarkedNotes.h"
#include "editing/u_do_ScoreAction.h"
#include "editing/u_do_SymbolAction.h"
#include "editing/u_do_TextAction.h"
#include "layout/u_BarInfo.h"
#include "layout/u_MarkedList.h"
#include "layout/u_ScoreData.h"
#include "model/u_StrCounter.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {

// Caption of the records of keyboard moves and accordion changes.
constexpr int MarkMovesRecordCaption = 13303;
// Arrow-key steps: large step, small vertical step (settings and defaults).
constexpr std::int32_t MarkMovesLargeStepId = 1370, MarkMovesLargeStepDefault = 10;
constexpr std::int32_t MarkMovesSmallStepId = 1371, MarkMovesSmallStepDefault = 5;
// Page-object steps: large and small (settings and defaults).
constexpr std::int32_t MarkMovesPageLargeId = 1372, MarkMovesPageLargeDefault = 20;
constexpr std::int32_t MarkMovesPageSmallId = 1373, MarkMovesPageSmallDefault = 10;
// The text attribute command that adds to an entry's offsets.
constexpr int MarkMovesOffsetCommand = 21;

std::unique_ptr<TUndoBasisObject> markMovesRecord(TTapeSong& song)
{
    auto record = std::make_unique<TUndoBasisObject>(MarkMovesRecordCaption, 0, ukind::Compound);
    record->Song = &song;
    return record;
}

// The marked entries of a kind, in list order.
template <class T>
std::vector<T*> markMovesOfKind(TMarkedList& list, std::uint8_t kind)
{
    std::vector<T*> result;
    for (const auto& e : list)
        if (e->Kind == kind)
            result.push_back(static_cast<T*>(e.get()));
    return result;
}

} // namespace

void TScoreEditorBase::soundMovedNote(std::int32_t key, std::int32_t track)
{
    SoundNote(std::clamp<std::int32_t>(key, 1, 127), 100, track);
}

bool TScoreEditorBase::moveMarkedNotes(int pitchStep, std::int32_t tickOffset)
{
    TTapeSong* song = EditSong();
    TScoreData* layout = GetScoreData();
    std::vector<TMarkedNotenObj*> notes = markMovesOfKind<TMarkedNotenObj>(FMarkedList, mk::Note);
    if (!song || !layout || notes.empty())
        return false;
    RemoveAllPreviews();
    auto record = markMovesRecord(*song);
    DoMoveMarkedNotes(*song, *record, ScoreNumber, markmove::Move, 0, 0, pitchStep, tickOffset, notes, true, *layout);
    // The entry may go when the marks are found again after the hand-up.
    const std::int32_t key = notes.front()->Key, track = notes.front()->TrackNo;
    HandUpUndo(std::move(record), true);
    soundMovedNote(key, track);
    repaintView();
    return true;
}

void TScoreEditorBase::ChangeMarkedNotes(int value, int kind)
{
    TTapeSong* song = EditSong();
    TScoreData* layout = GetScoreData();
    if (!song || !layout || FMarkedList.Empty())
        return;
    if (FMarkedList.GetCommonType() == mk::Karaoke) {
        std::vector<const TStrCounter*> entries;
        for (const auto& e : FMarkedList)
            if (const auto* text = dynamic_cast<const TStrCounter*>(static_cast<TMarkedStringObj&>(*e).Infos.Target))
                entries.push_back(text);
        HandUpUndo(BuildLyricFlagUndo(*song, entries, value), true);
        repaintView();
        return;
    }
    if (kind < markmove::RowByTwo || kind > markmove::NextRow)
        return;
    // The first group, in list order (the group list runs backwards).
    std::vector<TMarkedNotenObj*> notes;
    for (TMarkedObjBase* e : FMarkedList.CollectGroup(mk::Note))
        notes.insert(notes.begin(), static_cast<TMarkedNotenObj*>(e));
    if (notes.empty())
        return;
    RemoveAllPreviews();
    auto record = markMovesRecord(*song);
    DoMoveMarkedNotes(*song, *record, ScoreNumber, kind, value, 0, 0, 0, notes, true, *layout);
    // The entry may go when the marks are found again after the hand-up.
    const std::int32_t key = notes.front()->Key, track = notes.front()->TrackNo;
    HandUpUndo(std::move(record), true);
    soundMovedNote(key, track);
    repaintView();
}

void TScoreEditorBase::MoveMarksVertically(int direction, int shift)
{
    TTapeSong* song = EditSong();
    TScoreData* layout = GetScoreData();
    if (!song || !layout || (direction != 1 && direction != -1))
        return;
    // Notes: a semitone, on an accordion tablature staff one button step.
    if (moveMarkedNotes(direction, 0))
        return;
    const bool large = (shift & 1) != 0;
    const std::int32_t step = large ? MainSettingInt(MarkMovesLargeStepId, MarkMovesLargeStepDefault)
                                    : MainSettingInt(MarkMovesSmallStepId, MarkMovesSmallStepDefault);
    // Vertical offsets grow downwards: up is a negative offset.
    const std::int32_t dy = zor::checkedMul(-direction, step);
    auto symbols = markMovesOfKind<TMarkedSymbolObj>(FMarkedList, mk::PartSymbol);
    auto trackSymbols = markMovesOfKind<TMarkedStringObj>(FMarkedList, mk::TrackSymbol);
    std::vector<TMarkedStringObj*> texts = markMovesOfKind<TMarkedStringObj>(FMarkedList, mk::TrackText);
    for (TMarkedStringObj* e : markMovesOfKind<TMarkedStringObj>(FMarkedList, mk::MacroSymbol))
        texts.push_back(e);
    if (symbols.empty() && trackSymbols.empty() && texts.empty()) {
        // Page objects by the page-object step; up is towards the top.
        const std::int32_t pageStep = large ? MainSettingInt(MarkMovesPageLargeId, MarkMovesPageLargeDefault)
                                            : MainSettingInt(MarkMovesPageSmallId, MarkMovesPageSmallDefault);
        if (MoveMarkedPageObjects(zor::checkedMul(-direction, pageStep), 0))
            return;
        // Chord names shift their vertical offset by the large step.
        if (large && FMarkedList.HasType(mk::Chord))
            ApplyToMarkedChords(MarkMovesOffsetCommand,
                                zor::checkedMul(-direction, MainSettingInt(MarkMovesLargeStepId, MarkMovesLargeStepDefault)),
                                0);
        return;
    }
    std::unique_ptr<TUndoBasisObject> record = markMovesRecord(*song);
    if (!symbols.empty())
        DoMoveMarkedSymbols(record, *song, *layout, symbols, large, false, 0, dy);
    if (!trackSymbols.empty())
        ScoreAction_CopyMoveSymbols(*record, *song, ScoreNumber, step, dy, 0, false, large, trackSymbols);
    if (!texts.empty())
        ScoreAction_CopyMoveLyrics(*record, *song, ScoreNumber, step, dy, 0, false, large, texts);
    HandUpUndo(std::move(record), true);
    RelinkMarks(1, FLineScale);
    repaintView();
}

void TScoreEditorBase::MoveMarksHorizontally(int direction, int shift)
{
    TTapeSong* song = EditSong();
    TScoreData* layout = GetScoreData();
    if (!song || !layout || (direction != 1 && direction != -1))
        return;
    // Notes: half the current note value in time.
    if (FMarkedList.HasType(mk::Note)) {
        const std::int32_t half = std::max<std::int32_t>(1, FInsertLength / 2);
        (void)moveMarkedNotes(0, zor::checkedMul(direction, half));
        return;
    }
    auto symbols = markMovesOfKind<TMarkedSymbolObj>(FMarkedList, mk::PartSymbol);
    auto trackSymbols = markMovesOfKind<TMarkedStringObj>(FMarkedList, mk::TrackSymbol);
    auto lyrics = markMovesOfKind<TMarkedStringObj>(FMarkedList, mk::Lyric);
    std::vector<TMarkedStringObj*> texts = markMovesOfKind<TMarkedStringObj>(FMarkedList, mk::TrackText);
    for (TMarkedStringObj* e : markMovesOfKind<TMarkedStringObj>(FMarkedList, mk::MacroSymbol))
        texts.push_back(e);
    const std::int32_t dx =
        zor::checkedMul(direction, MainSettingInt(MarkMovesLargeStepId, MarkMovesLargeStepDefault));
    if (symbols.empty() && trackSymbols.empty() && texts.empty() && lyrics.empty()) {
        if (MoveMarkedPageObjects(
                0, zor::checkedMul(direction, MainSettingInt(MarkMovesPageLargeId, MarkMovesPageLargeDefault))))
            return;
        // Chord names, else karaoke syllables: with Shift their horizontal
        // offset by the large step, else to the next step of the grid.
        const bool chords = FMarkedList.HasType(mk::Chord);
        if (!chords && !FMarkedList.HasType(mk::Karaoke))
            return;
        if ((shift & 1) == 0)
            stepMarkedTexts(chords ? mk::Chord : mk::Karaoke, direction);
        else if (chords)
            ApplyToMarkedChords(MarkMovesOffsetCommand, 0, dx);
        else
            ApplyToMarkedKaraoke(MarkMovesOffsetCommand, 0, dx);
        return;
    }
    // One 16th note in time; with Shift the staff symbols and texts move by
    // the large step in units instead.
    const bool units = (shift & 1) != 0 && (!trackSymbols.empty() || !texts.empty());
    const std::int32_t sixteenth = std::max<std::int32_t>(1, song->ppQTickerRes / 4);
    std::int32_t dt = zor::checkedMul(direction, sixteenth);
    // A single lyric stops on the next note column when that lies closer
    // than the grid step.
    if (lyrics.size() == 1 && FMarkedList.Count() == 1 && !units) {
        const std::int32_t tick = lyrics.front()->Tick;
        const std::int32_t column = nearColumnTick(tick, direction, textMoveGrid(*song));
        if (column >= 0)
            dt = zor::checkedSub(column, tick);
    }
    std::unique_ptr<TUndoBasisObject> record = markMovesRecord(*song);
    if (!symbols.empty() && !units)
        DoMoveMarkedSymbols(record, *song, *layout, symbols, false, false, dt, 0);
    if (!trackSymbols.empty())
        ScoreAction_CopyMoveSymbols(*record, *song, ScoreNumber, std::abs(dx), 0, units ? dx : dt, false, units,
                                    trackSymbols);
    if (!texts.empty())
        ScoreAction_CopyMoveLyrics(*record, *song, ScoreNumber, 0, 0, units ? 0 : dt, false, false, texts,
                                   units ? dx : 0);
    if (!lyrics.empty() && !units)
        DoMoveMarkedLyrics(record, *song, *layout, dt, lyrics);
    HandUpUndo(std::move(record), true);
    RelinkMarks(1, FLineScale);
    repaintView();
}

std::int32_t TScoreEditorBase::textMoveGrid(const TTapeSong& song) const
{
    const std::int32_t eighth = std::max<std::int32_t>(1, song.ppQTickerRes / 2);
    return FSnapTicks > 0 ? std::min(FSnapTicks, eighth) : eighth;
}

std::int32_t TScoreEditorBase::nearColumnTick(std::int32_t tick, int direction, std::int32_t distance) const
{
    const TScoreData* layout = GetScoreData();
    const TBarInfoObject* bar = layout ? layout->FindBarOfTick(tick) : nullptr;
    if (!bar)
        return -1;
    const TSpaceObject* column = nullptr;
    if (direction > 0) {
        const int i = bar->Columns.indexAtOrAfter(zor::checkedAdd(tick, 1));
        column = i < bar->Columns.Count() ? bar->Columns.Items(i) : nullptr;
    } else {
        column = bar->Columns.FindAtOrBefore(zor::checkedSub(tick, 1));
    }
    if (!column || std::abs(std::int64_t{column->Tick} - tick) >= distance)
        return -1;
    return column->Tick;
}

void TScoreEditorBase::stepMarkedTexts(std::uint8_t kind, int direction)
{
    TTapeSong* song = EditSong();
    if (!song)
        return;
    const std::int32_t grid = textMoveGrid(*song);
    std::vector<TMarkedStringObj*> marked = markMovesOfKind<TMarkedStringObj>(FMarkedList, kind);
    auto record = markMovesRecord(*song);
    for (TMarkedStringObj* e : marked) {
        const auto* entry = dynamic_cast<const TStrCounter*>(e->Infos.Target);
        if (!entry)
            continue;
        const std::int32_t tick = entry->Tick;
        // A single text first stops on a note column within the grid step;
        // otherwise the next grid step after (or before) its tick.
        std::int32_t moved = marked.size() == 1 ? nearColumnTick(tick, direction, grid) : -1;
        if (moved < 0) {
            const std::int32_t snapped = zor::checkedMul(tick / grid, grid);
            moved = direction > 0 ? zor::checkedAdd(snapped, grid)
                                  : (snapped < tick ? snapped : zor::checkedSub(snapped, grid));
        }
        moved = std::max<std::int32_t>(moved, 0);
        if (moved == tick)
            continue;
        const std::unique_ptr<TStrCounter> before = TStrCounter::CreateCopy(*entry);
        std::unique_ptr<TStrCounter> copy = TStrCounter::CreateCopy(*entry);
        copy->Tick = moved;
        if (kind == mk::Chord)
            GlobalAction_ReplaceChord(*song, *record, *before, *copy);
        else
            GlobalAction_ReplaceLyric(*song, *record, *before, *copy);
        // The mark follows the copy: it is found again by its new tick.
        e->Tick = moved;
        e->Infos.Tick = moved;
        e->Infos.Target = nullptr;
    }
    HandUpUndo(std::move(record), true);
    RelinkMarks(1, FLineScale);
    repaintView();
}
