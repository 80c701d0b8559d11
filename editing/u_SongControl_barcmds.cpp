// TSongControl: the bar commands of the Edit menu and the bar keys (copy,
// cut, paste, delete and insert empty bars) on song, part, staff and band
// bars. The time signature of a range and the time-range commands are in
// u_SongControl_ranges.cpp.
#include "editing/u_SongControl.h"

#include <algorithm>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/Zor_Midi.h"
#include "editing/u_SongControl_barsupport.h"
#include "editing/u_do_GlobalAction.h"
#include "editing/u_do_PartTrackAction.h"
#include "editing/u_do_ScoreAction.h"
#include "editing/u_do_TextAction.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_EngineLink.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"
#include "styles/u_Chorddat.h"

using namespace barsupport;

namespace {

// Selects what a paste does with music already in place. For a single staff, pasteStaffBars opens
// new bars in the track first with mode 0 and clears the target range first with mode 2; any other
// value pastes without either step. pastePartBars hands the mode on and also passes FitsLength
// whether it is nonzero.
constexpr int SettingInsertMode = 7120;
// Copy kind of the sequencer's filters (the song-bar copy codes).
constexpr int SequencerCopyKind = barscode::CopySongBars;

// A null record counts as empty, so a result can be tested without a separate check. Only the
// Saved list decides. Callers use this to keep an undo step that would restore nothing off the
// undo list.
bool isEmpty(const TUndoBasisObject* r) { return !r || r->Saved.Empty(); }

} // namespace

// ---------------------------------------------------------------- the common flow

bool TSongControl::prepareBarCommand(TBarCommand command, TBarRun& run)
{
    // True means the dialog was confirmed and run holds the context, code, dialog and range. On
    // false the caller just returns: message boxes have been shown here, and every check that can
    // refuse without the user's input comes before the dialog opens.
    if (!m_song)
        return false;
    run.Context = GetBarCommandContext();
    if (run.Context.Target == barstarget::None)
        return false;
    if (run.Context.Target == barstarget::BandBars) {
        // The band command runs to its end here, with its own dialog and undo record. The false
        // that follows tells the caller that nothing is left to do, not that the command failed.
        bandBarCommand(command);
        return false;
    }
    // The code combines target and command, for example 13 for a paste into part bars, and the
    // callers switch on it afterwards. A code of 0 means the target has no bars dialog.
    run.Code = BarsDialogCode(run.Context.Target, command);
    if (run.Code == 0 || !m_barDialogs)
        return false;
    if (command == TBarCommand::Paste) {
        // The clipboard the code reads: nothing to paste from an empty one.
        std::int32_t clipPpq = 0, clipLength = 0;
        if (run.Code == barscode::PastePartBars && m_env.PartClip)
            clipPpq = m_env.PartClip->TicksPerQuarter, clipLength = m_env.PartClip->Length;
        else if (run.Code == barscode::PasteStaffBars && m_env.ScoreBarClip)
            clipPpq = m_env.ScoreBarClip->TicksPerQuarter, clipLength = m_env.ScoreBarClip->Length;
        else if (m_env.SongBarClip)
            clipPpq = m_env.SongBarClip->TicksPerQuarter, clipLength = m_env.SongBarClip->Length;
        if (clipLength <= 0)
            return false;
        // Clip lengths and positions are in ticks, so their musical value depends on the
        // resolution. A quarter note of 480 ticks at 480 per quarter would last only an eighth at
        // 960, hence the refusal. The copy commands stamp TicksPerQuarter for this test.
        if (clipPpq != TickerRes.Ppq) {
            showBarMessage(m_host, CaptionPart, TextOtherResolution);
            return false;
        }
    }
    run.Dialog = m_barDialogs->CreateBarsDialog(m_env.ScoreBarClip);
    if (!run.Dialog)
        return false;
    // Setup takes the end tick before the start tick. Both are plain integers, so swapping them
    // would compile without complaint; SetupBarsDialog passes them in the same order.
    run.Dialog->Setup(m_song, barsPlayPosition(), run.Code, run.Context.Track, run.Context.Part, run.Context.EndTick,
                      run.Context.StartTick);
    if (run.Dialog->Run() != 1)
        return false;
    if (!run.Dialog->GetRange(run.Range))
        return false;
    // For a paste, Count is the number of repetitions, so 0 leaves nothing to do. A copy with a
    // count of 0 is let through on purpose of its own branches: it empties the clipboard.
    if (command == TBarCommand::Paste && run.Range.Count <= 0)
        return false;
    return true;
}

void TSongControl::refreshAfterBars(bool paste, bool insertSongBars)
{
    // Either pane may be absent, so each is tested. A paste also reloads the track list, and both
    // a paste and an insertion of song bars refresh the global views; cut and delete pass false
    // for both flags.
    if (m_tape) {
        m_tape->RefreshAfterBarEdit();
        m_tape->RebuildEventList();
        m_tape->ScoreChanged();
        if (paste)
            m_tape->RefreshTrackList();
        if (paste || insertSongBars)
            m_tape->RefreshGlobalViews();
    }
    if (m_score)
        m_score->RedrawViews();
}

void TSongControl::afterCopy(const TTapeClip* tape, const TPartClip* part)
{
    // Callers pass the clipboard they have just filled and null for the other; tape wins if both
    // are given. A copy that emptied its clipboard has length 0 and so disables the menu item.
    const std::int32_t length = tape ? tape->Length : part ? part->Length : 0;
    m_host.SetItemEnabled("InsertMenu", length > 0);
}

TScoreData* TSongControl::barLayout() const
{
    if (!m_song)
        return nullptr;
    // A score pane decides the layout by its current index, and a negative index gives null.
    // Without a score pane the song's first layout stands in. Callers must be ready for null.
    if (m_score) {
        const int index = m_score->GetCurrentLayoutIndex();
        return index < 0 ? nullptr : m_song->GetScoreData(index);
    }
    return m_song->GetScoreData(0);
}

std::vector<int> TSongControl::actedStaves(const TBarRun& run) const
{
    std::vector<int> staves;
    const TScoreData* layout = barLayout();
    // Returns zero-based staff indexes, which staffTrack turns into track numbers. Without a
    // layout, a selection or a staff the list is empty, and the callers' loops then change
    // nothing.
    if (!layout || run.Context.SelectionKind == -1 || run.Context.Track == -1)
        return staves;
    // Kind 1 acts on the one selected staff. Any other kind that gets this far takes every staff
    // of the layout, so a layout of three staves gives 0, 1 and 2.
    if (run.Context.SelectionKind == 1) {
        staves.push_back(run.Context.Track);
        return staves;
    }
    for (int i = 0; i < layout->PrintTracks().Count(); ++i)
        staves.push_back(i);
    return staves;
}

int TSongControl::staffTrack(int staff) const
{
    // The result can be -1 for a staff without a print track, which is why callers check it
    // against 1 to SongTrackCount before they use it as a track number.
    if (m_score)
        return m_score->GetStaffTrack(staff);
    const TScoreData* layout = barLayout();
    const TPrintTrackObject* pt = layout ? layout->PrintTracks().GetAt(staff) : nullptr;
    return pt ? pt->TrackNr : -1;
}

void TSongControl::copyScoreStaves(const TBarRun& run, TScoreData* layout)
{
    TTapeClip& clip = *m_env.ScoreBarClip;
    // Cleared once before the loop, because each staff copies into the same clip; clearing inside
    // it would keep only the last staff. With a count below 1 the clip stays empty. The caller
    // must have checked ScoreBarClip, which is dereferenced here without a test.
    clip.Clear();
    if (run.Range.Count > 0) {
        const std::int32_t end = zor::checkedAdd(run.Range.StartTick, run.Range.Length);
        for (int staff : actedStaves(run)) {
            const int track = staffTrack(staff);
            if (track < 1 || track > SongTrackCount)
                continue;
            // The layout and its print track go along only when a score pane is open. With the
            // tape pane both are null, and the range is copied by track number alone.
            const TPrintTrackObject* pt = m_score && layout ? layout->PrintTracks().GetAt(staff) : nullptr;
            m_song->CopyLayoutRangeToClip(m_score ? layout : nullptr, track, run.Range.StartTick, end, clip, pt,
                                          run.Code);
        }
    }
    clip.TicksPerQuarter = TickerRes.Ppq;
}

// ---------------------------------------------------------------- copy

void TSongControl::CopyBars()
{
    // While the picker is open it takes the shortcut itself and no bars are touched. CutBars and
    // PasteBars do the same with their own letters.
    if (m_picker) {
        m_picker->HandleShortcut('C', true);
        return;
    }
    TBarRun run;
    if (!prepareBarCommand(TBarCommand::Copy, run))
        return;
    // The edit leaves its undo record unset and pushes nothing, since a copy changes the clipboard
    // and not the song.
    runBarEdit([&](TUndoRecordPtr&) {
        const TBarsRange& r = run.Range;
        switch (run.Code) {
        case barscode::CopySongBars:
            if (!m_env.SongBarClip)
                return;
            if (r.Count < 1)
                m_env.SongBarClip->Clear();
            else
                m_song->CopyToTapeClip(r.StartBar, r.Count, *m_env.SongBarClip, false, SequencerCopyKind);
            m_env.SongBarClip->TicksPerQuarter = TickerRes.Ppq;
            afterCopy(m_env.SongBarClip, nullptr);
            break;
        case barscode::CopyPartBars:
            if (!m_env.PartClip)
                return;
            copyPartBars(run);
            afterCopy(nullptr, m_env.PartClip);
            break;
        case barscode::CopyStaffBars:
            if (!m_env.ScoreBarClip)
                return;
            copyScoreStaves(run, barLayout());
            afterCopy(m_env.ScoreBarClip, nullptr);
            break;
        case barscode::CopyStavesBars:
            if (!m_env.SongBarClip)
                return;
            copyStavesBars(run);
            afterCopy(m_env.SongBarClip, nullptr);
            break;
        default: break;
        }
    });
}

void TSongControl::copyPartBars(const TBarRun& run)
{
    TPartClip& clip = *m_env.PartClip;
    TPart* part = run.Context.Part;
    if (run.Range.Count > 0 && part) {
        const int track = run.Context.Track;
        // The bounds test must come first: Track is called only with a number from 1 to
        // SongTrackCount, and otherwise the flag is false.
        const bool drums = track >= 1 && track <= SongTrackCount && m_song->Track(track).KeyTyp == 8;
        // The part clip is cut by positions relative to the part, not the song. With a part
        // starting at tick 3840 and a range starting at 5760, the offset passed is 1920.
        part->CopyRangeToClip(zor::checkedSub(run.Range.StartTick, part->StartTick), run.Range.Length, drums, clip);
    } else {
        clip.Clear();
    }
    clip.TicksPerQuarter = TickerRes.Ppq;
}

void TSongControl::copyStavesBars(const TBarRun& run)
{
    TTapeClip& clip = *m_env.SongBarClip;
    clip.Clear();
    if (run.Range.Count > 0 && m_score) {
        // Two calls fill the same clip: the bars themselves with the score copy kind, then the
        // score range of the current layout. Without a score pane neither runs and the clip stays
        // cleared.
        m_song->CopyToTapeClip(run.Range.StartBar, run.Range.Count, clip, false, ScoreCopyKind);
        if (const TScoreData* layout = barLayout())
            m_song->CopyScoreRangeToClip(run.Range.StartBar, run.Range.Count, clip, *layout, run.Code);
    }
    clip.TicksPerQuarter = TickerRes.Ppq;
}

// ---------------------------------------------------------------- cut

void TSongControl::CutBars()
{
    if (m_picker) {
        m_picker->HandleShortcut('X', true);
        return;
    }
    TBarRun run;
    if (!prepareBarCommand(TBarCommand::Cut, run))
        return;
    const TBarsRange& r = run.Range;
    runBarEdit([&](TUndoRecordPtr& record) {
        switch (run.Code) {
        case barscode::CutSongBars:
        case barscode::CutStavesBars:
            // Checked before anything changes: without a clipboard to hold them, the bars must not
            // be deleted.
            if (r.Count < 1 || !m_env.SongBarClip)
                return;
            // The copy has to come before the deletion, which removes the very bars it reads. The
            // other two cut branches keep the same order.
            m_song->CopyToTapeClip(r.StartBar, r.Count, *m_env.SongBarClip, false,
                                   run.Code == barscode::CutSongBars ? SequencerCopyKind : ScoreCopyKind);
            m_env.SongBarClip->TicksPerQuarter = TickerRes.Ppq;
            afterCopy(m_env.SongBarClip, nullptr);
            record = GlobalAction_DeleteBars(*m_song, r.StartBar, r.Count, true, r.Length);
            break;
        case barscode::CutPartBars:
            if (!m_env.PartClip || !run.Context.Part)
                return;
            copyPartBars(run);
            afterCopy(nullptr, m_env.PartClip);
            record = newBarRecord(TextPartRangeDeleted);
            PartTrackAction_SplitAndShiftPart(*record, *m_song, run.Context.Track, true, false, r.Length,
                                              r.StartTick, *run.Context.Part);
            break;
        case barscode::CutStaffBars:
            if (!m_env.ScoreBarClip)
                return;
            copyScoreStaves(run, barLayout());
            afterCopy(m_env.ScoreBarClip, nullptr);
            record = newBarRecord(TextScoreBarsCut);
            // The same staff list as in copyScoreStaves, so the tracks that lose their bars are
            // the ones just put on the clipboard.
            for (int staff : actedStaves(run)) {
                const int track = staffTrack(staff);
                if (track >= 1 && track <= SongTrackCount)
                    PartTrackAction_CutPartRange(*record, *m_song, track, true, true, r.Length, r.StartTick,
                                                 r.Count);
            }
            break;
        default: return;
        }
        // Reached only by branches that made a record. Those that return earlier push no undo step
        // and refresh no view.
        pushBarRecord(std::move(record));
        refreshAfterBars(false, false);
    });
}

// ---------------------------------------------------------------- paste

void TSongControl::PasteBars()
{
    if (m_picker) {
        m_picker->HandleShortcut('V', true);
        return;
    }
    TBarRun run;
    if (!prepareBarCommand(TBarCommand::Paste, run))
        return;
    const TBarsRange& r = run.Range;
    const int n = r.Count;
    runBarEdit([&](TUndoRecordPtr& record) {
        switch (run.Code) {
        case barscode::PasteSongBars:
        case barscode::PasteStavesBars: {
            if (!m_env.SongBarClip)
                return;
            TScoreData* layout = m_score ? barLayout() : nullptr;
            // Without a score pane the layout is null and its index -1; the two always go together
            // here.
            record = GlobalAction_PasteClipGlobals(*m_song, layout, m_score ? GetLayoutIndex() : -1,
                                                   *m_env.SongBarClip, n, r.StartBar);
            break;
        }
        case barscode::PastePartBars:
            record = newBarRecord(timetext::ClipPasted);
            pastePartBars(run, *record);
            // pastePartBars returns no result. It refuses by leaving the record untouched, so an
            // empty record is the sign that the clip did not go in.
            if (isEmpty(record.get())) {
                showBarMessage(m_host, CaptionPart, TextPasteAddedNothing);
                return;
            }
            break;
        case barscode::PasteStaffBars:
            record = newBarRecord(timetext::ClipPasted);
            // A nonzero result is the number of the text to show. Zero covers success as well as
            // the quiet exits, which is why the record is tested for emptiness afterwards.
            if (int refusal = pasteStaffBars(run, *record); refusal != 0) {
                rollBack(record);
                showBarMessage(m_host, CaptionScore, refusal);
                return;
            }
            if (isEmpty(record.get()))
                return;
            break;
        default: return;
        }
        pushBarRecord(std::move(record));
        refreshAfterBars(true, false);
    });
}

void TSongControl::pastePartBars(const TBarRun& run, TUndoBasisObject& record)
{
    TPart* part = run.Context.Part;
    if (!part || !m_env.PartClip)
        return;
    const TPartClip& clip = *m_env.PartClip;
    const int track = run.Context.Track;
    const std::int32_t bar = run.Range.StartBar;
    const int n = run.Range.Count;
    const int mode = MainSettingInt(SettingInsertMode, 0);
    // The part's own bars, one-based, and the bar directly after it.
    const std::int32_t firstBar = zor::checkedAdd(part->StartTaktNr, 1);
    const std::int32_t afterBar = zor::checkedAdd(firstBar, part->TaktNum);
    // A paste may start in any bar of the part or directly behind it. With StartTaktNr 4 and
    // TaktNum 2, firstBar is 5 and afterBar is 7, so bars 5 and 6 lie inside, 7 appends, and 4 or
    // 8 is refused.
    if (bar < firstBar || bar > afterBar || clip.Length <= 0)
        return;
    const std::int32_t start = m_song->TaktArtList->BarToTick(bar);
    const bool fits = part->FitsLength(start, clip.Length, mode != 0, n);
    const std::int32_t grow = zor::checkedMul(n, clip.Length);
    // The second chance for a clip that does not fit: the part may grow if the track has room
    // directly after its last tick for all n repetitions. Two copies of a 1920-tick clip need 3840
    // free ticks. Only when both tests fail is the paste given up.
    const bool mayGrow = m_song->Track(track).PartFitsAt(part, zor::checkedAdd(part->EndTick, 1), grow);
    if (!fits && !mayGrow)
        return;
    (void)PartTrackAction_PasteClipIntoPart(record, *m_song, track, mode, true, clip, n, bar, *part);
}

int TSongControl::pasteStaffBars(const TBarRun& run, TUndoBasisObject& record)
{
    if (!m_env.ScoreBarClip)
        return 0;
    const TTapeClip& clip = *m_env.ScoreBarClip;
    const TBarsRange& r = run.Range;
    const int n = r.Count;
    TScoreData* layout = barLayout();
    // The selection kind serves as a staff count here: a clip with two filled tracks needs a
    // selection of kind 2, and a single staff takes only a clip with one.
    if (clip.CountFilledTracks() != run.Context.SelectionKind)
        return TextTrackCountDiffers;
    if (!layout || run.Context.Track < 0)
        return TextTrackCountDiffers;
    const std::int32_t total = zor::checkedMul(n, clip.Length);
    const std::int32_t start = r.StartTick;
    std::int32_t endBar = r.StartBar, lineTick = start;
    m_song->TaktArtList->SnapTick(zor::checkedAdd(start, total), false, endBar, lineTick);
    // The pasted material must end exactly on a bar line. With bars of 1920 ticks and a start on a
    // bar line, two copies of 1920 pass, while one clip of 1440 ends inside a bar and is refused.
    // This and the refusals above come before the first change to the song.
    if (zor::checkedAdd(start, total) != lineTick)
        return TextNotOnBarLine;
    // The layout every step works in: the pane's current one (the first
    // register's with the tape pane), for the move of the symbols and lyric
    // lines as for the paste, so both land in the same layout.
    const int layoutIndex = m_score ? GetLayoutIndex() : 0;
    const int staff = run.Context.Track;
    const int track = staffTrack(staff);
    if (track < 1 || track > SongTrackCount)
        return 0;
    const int mode = MainSettingInt(SettingInsertMode, 0);
    if (run.Context.SelectionKind == 1) {
        // Mode 0 makes room before pasting: it inserts as many bars as lie between the start bar
        // and the snapped end bar, then moves the staff's texts by the same number of ticks so
        // that they stay with their notes.
        if (mode == 0) {
            const std::uint16_t signature = MakeMeterStyle(r.Numerator, r.Denominator);
            PartTrackAction_InsertBarsInTrack(record, *m_song, track, signature, total, start,
                                              zor::checkedSub(endBar, r.StartBar), r.StartBar);
            if (layoutIndex != -1)
                ScoreAction_ShiftTrackTexts(record, *m_song, layoutIndex, total, start, staff);
        } else if (mode == 2) {
            // The last tick passed is one before the closing bar line, so whatever starts on the
            // next bar is left alone. A start of 1920 and a total of 3840 clear 1920 to 5759.
            GlobalAction_DeleteGlobalRange(record, *m_song, start, zor::checkedSub(lineTick, 1));
            PartTrackAction_CutPartRange(record, *m_song, track, false, false, total, start,
                                         zor::checkedSub(endBar, r.StartBar));
        }
    }
    int clipTrack = 0;
    const TPartClip* source = clip.FirstFilledTrack(clipTrack);
    // The value -1 means no lyric mode and skips the block below, but still lets Texts1 be pasted
    // further down.
    const int lyricMode = run.Dialog ? run.Dialog->LyricMode() : -1;
    TPart* part = source ? PartTrackAction_PasteClipIntoTrack(record, *m_song, track, lyricMode, *source, n,
                                                              clip.Length, r.StartBar)
                         : nullptr;
    if (lyricMode != -1 && part && source) {
        // The lyric helpers work on a record pointer, while this method holds a reference, so they
        // fill a record of their own. Its items are moved over at the end and one undo step covers
        // the whole paste.
        TUndoRecordPtr texts = newBarRecord(timetext::ClipPasted);
        for (int k = 0; k < n; ++k) {
            // Each repetition starts one clip length after the previous one: from tick 1920 with a
            // clip of 3840, the copies begin at 1920, 5760 and 9600.
            const std::int32_t at = zor::checkedAdd(start, zor::checkedMul(k, clip.Length));
            if (lyricMode == 0)
                PasteKaraokeTexts(texts, *m_song, at, clip);
            else
                PasteClipTexts(texts, *m_song, track, lyricMode, at, *source, *part);
        }
        moveRecordItems(record, texts);
    }
    // Needs an open score pane as well as a layout. The symbols and texts below need only the
    // layout index, which is 0 with the tape pane, so they are pasted there too.
    if (m_score && layoutIndex != -1)
        ScoreAction_PasteClipRepeated(record, *m_song, layoutIndex, n, clip.Length, start, staff, clip);
    if (layoutIndex != -1) {
        ScoreAction_PasteClipSymbols(record, *m_song, layoutIndex, n, clip.Length, start, clip);
        GlobalAction_PasteMetaTexts(record, *m_song, clip.MetaTexts, n, clip.Length, start);
        // Texts1 is pasted for lyric modes -1 and 0 only; from mode 1 on, the clip's texts go
        // through PasteClipTexts instead.
        if (lyricMode < 1)
            GlobalAction_PasteTexts(record, *m_song, clip.Texts1, 17, n, clip.Length, start);
        GlobalAction_PasteTexts(record, *m_song, clip.Texts2, 11, n, clip.Length, start);
    }
    return 0;
}

// ---------------------------------------------------------------- delete

void TSongControl::DeleteBars()
{
    TBarRun run;
    if (!prepareBarCommand(TBarCommand::Delete, run))
        return;
    const TBarsRange& r = run.Range;
    runBarEdit([&](TUndoRecordPtr& record) {
        // The same removals as in CutBars, but no clipboard is read or written, so what was copied
        // earlier can still be pasted.
        switch (run.Code) {
        case barscode::DeleteSongBars:
        case barscode::DeleteStavesBars:
            record = GlobalAction_DeleteBars(*m_song, r.StartBar, r.Count, true, r.Length);
            break;
        case barscode::DeletePartBars:
            if (!run.Context.Part)
                return;
            record = newBarRecord(TextPartRangeDeleted);
            PartTrackAction_SplitAndShiftPart(*record, *m_song, run.Context.Track, true, false, r.Length,
                                              r.StartTick, *run.Context.Part);
            break;
        case barscode::DeleteStaffBars: {
            record = newBarRecord(TextScoreBarsCut);
            const int layoutIndex = m_score ? m_score->GetCurrentStaff() : 0;
            for (int staff : actedStaves(run)) {
                const int track = staffTrack(staff);
                if (track >= 1 && track <= SongTrackCount)
                    PartTrackAction_CutPartRange(*record, *m_song, track, true, true, r.Length, r.StartTick,
                                                 r.Count);
            }
            if (run.Context.SelectionKind == 1) {
                GlobalAction_DeleteScoreSymbols(*m_song, *record, r.StartTick, layoutIndex,
                                                zor::checkedAdd(r.StartTick, r.Length));
                ScoreAction_RemoveTime(*record, *m_song, r.Length, r.StartTick, layoutIndex);
            }
            // Happens when no selected staff has a usable track or nothing lay in the range; no
            // undo step is pushed then.
            if (isEmpty(record.get()))
                return;
            break;
        }
        default: return;
        }
        pushBarRecord(std::move(record));
        refreshAfterBars(false, false);
    });
}

// ---------------------------------------------------------------- insert empty bars

void TSongControl::InsertEmptyBars()
{
    TBarRun run;
    if (!prepareBarCommand(TBarCommand::InsertEmpty, run))
        return;
    const TBarsRange& r = run.Range;
    const std::uint16_t signature = MakeMeterStyle(r.Numerator, r.Denominator);
    // Set inside the edit and read after the switch: only inserted song or staves bars ask for the
    // refresh of the global views.
    bool songBars = false;
    runBarEdit([&](TUndoRecordPtr& record) {
        switch (run.Code) {
        case barscode::InsertSongBars:
        case barscode::InsertStavesBars:
            record = GlobalAction_InsertBars(*m_song, r.StartBar, r.Count, signature, r.Length);
            songBars = true;
            break;
        case barscode::InsertPartBars:
            if (!run.Context.Part)
                return;
            record = newBarRecord(parttext::TimeInPart);
            // Both tests are needed: the call can report failure, or succeed without saving
            // anything. Either way whatever it recorded is rolled back before the message appears.
            if (!PartTrackAction_ExtendPart(*record, *m_song, run.Context.Track, signature, r.Length, r.StartTick,
                                            r.Count, r.StartBar, *run.Context.Part) ||
                isEmpty(record.get())) {
                rollBack(record);
                showBarMessage(m_host, CaptionPart, TextNotExtended);
                return;
            }
            break;
        case barscode::InsertStaffBars: {
            record = newBarRecord(TextScoreBarsInserted);
            const int layoutIndex = m_score ? m_score->GetCurrentStaff() : 0;
            for (int staff : actedStaves(run)) {
                const int track = staffTrack(staff);
                if (track >= 1 && track <= SongTrackCount)
                    PartTrackAction_InsertBarsInTrack(*record, *m_song, track, signature, r.Length, r.StartTick,
                                                      r.Count, r.StartBar);
            }
            if (run.Context.SelectionKind == 1)
                ScoreAction_InsertTime(*record, *m_song, r.Length, r.StartTick, layoutIndex);
            if (isEmpty(record.get())) {
                showBarMessage(m_host, CaptionScore, TextScoreInsertNothing);
                return;
            }
            // Comes after the empty test, so the pane is told about the new bars only when
            // something was inserted, and before the push, while the record is still held here.
            if (m_score)
                m_score->ShowAppendedBars(*record, r.Count);
            break;
        }
        default: return;
        }
        pushBarRecord(std::move(record));
        refreshAfterBars(false, songBars);
    });
}

// ---------------------------------------------------------------- band bars

void TSongControl::bandBarCommand(TBarCommand command)
{
    if (!m_tape || !m_song || !m_bandBars)
        return;
    // Every band command works from the band editor's selection.
    std::int32_t first = -1, count = 0;
    m_tape->GetBandSelection(first, count);
    // A negative first bar means that nothing is selected in the band editor, and the command ends
    // without a message.
    if (first < 0)
        return;
    int operation = 0;
    switch (command) {
    case TBarCommand::Copy: operation = 29; break;
    case TBarCommand::Cut:
    case TBarCommand::Delete: operation = 28; break;
    case TBarCommand::Paste: operation = 30; break;
    case TBarCommand::InsertEmpty: operation = 27; break;
    }
    // Checked before the dialog opens. The paste branch further down dereferences BandClip without
    // another test and relies on this one.
    if (command == TBarCommand::Paste) {
        if (!m_env.BandClip)
            return;
        if (m_env.BandClip->Resolution != TickerRes.Ppq) {
            showBarMessage(m_host, CaptionPart, TextOtherResolution);
            return;
        }
    }
    // Starts as the selected count and is passed to the dialog, which can change it; the edits
    // below use chosen, not count.
    std::int32_t chosen = count;
    if (m_bandBars->ShowBandBarsDialog(operation, first, count, chosen) != 1)
        return;
    runBarEdit([&](TUndoRecordPtr& record) {
        switch (command) {
        case TBarCommand::Copy:
            if (m_env.BandClip && chosen > 0 && m_song->BandSong) {
                m_song->BandSong->CopyBarsToClip(first, chosen, *m_env.BandClip);
                m_env.BandClip->Resolution = TickerRes.Ppq;
            }
            // Leaves before the push and the refresh, because copying does not change the band.
            return;
        case TBarCommand::Cut:
        case TBarCommand::Delete:
            // A cut removes the bars like delete; the band clipboard keeps
            // what it held.
            record = m_bandBars->InsertDeleteBandBars(*m_song, 2, first, chosen);
            break;
        case TBarCommand::InsertEmpty: record = m_bandBars->InsertDeleteBandBars(*m_song, 1, first, chosen); break;
        case TBarCommand::Paste:
            if (chosen < 1)
                return;
            record = m_bandBars->PasteBandBars(*m_song, first, chosen, *m_env.BandClip);
            break;
        }
        pushBarRecord(std::move(record));
        m_tape->RefreshBandEditor();
    });
}

// ---------------------------------------------------------------- the picker's keys

bool TSongControl::AcceptsKey(std::uint16_t key, int shift) const
{
    // False hands the key to the open picker. With the picker open, Ctrl+C is refused here, while
    // Ctrl+1 or a plain C is accepted; without a picker every key is accepted.
    return !(m_picker && (shift & (keyshift::Ctrl | keyshift::Shift)) && key >= 'A' && key <= 'Z');
}
