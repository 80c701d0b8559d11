// TSongControl: the time signature of a bar range, the time-range commands
// (into or out of the current part, into or out of tracks), the tape pane's
// clip paste, the scope of a transposition, and the guarded run and push of
// the bar commands' records.
#include "editing/u_SongControl.h"

#include <algorithm>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "editing/u_SongControl_barsupport.h"
#include "editing/u_do_GlobalAction.h"
#include "editing/u_do_PartTrackAction.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

using namespace barsupport;

namespace {

// A range of exactly this length stands for the whole song: ChangeBarStyle then resets the
// signatures instead of inserting one over a range.
constexpr std::int32_t WholeSongLength = 1658880000;

// Bars a time range of the length takes from its start: the start rounded to
// the nearest bar line gives the bar and its signature; a remainder counts as
// one bar more.
void rangeBars(const TTapeSong& song, std::int32_t start, std::int32_t length, std::int32_t& bar,
               std::uint16_t& signature, std::int32_t& bars)
{
    // Receives the tick SnapTick rounds to; only the bar number is used further on.
    std::int32_t snapped = 0;
    song.TaktArtList->SnapTick(start, false, bar, snapped);
    signature = MakeMeterStyle(4, 4);
    std::int32_t barStart = 0;
    song.TaktArtList->GetBarStart(bar, signature, barStart);
    const std::int32_t den = MeterDenominator(signature);
    // Ticks of one bar: with a whole note of 3840 ticks, 3/4 gives 3840 / 4 * 3 = 2880. A
    // denominator of 0 gives length 0, which the next line turns into 0 bars instead of a division
    // by zero.
    const std::int32_t barLength =
        den > 0 ? zor::checkedMul<std::int32_t>(TickerRes.Whole / den, MeterNumerator(signature)) : 0;
    // Rounds up to full bars: with bars of 2880 ticks, a length of 5760 gives 2 and a length of
    // 5761 gives 3.
    bars = barLength > 0 ? length / barLength + (length % barLength != 0 ? 1 : 0) : 0;
}

} // namespace

// ---------------------------------------------------------------- guarded edits

void TSongControl::runBarEdit(const std::function<void(std::unique_ptr<TUndoBasisObject>&)>& edit)
{
    // Declared outside the try block so that the handler still reaches what the edit had recorded
    // before it threw. Once the edit has moved the record to pushBarRecord, this pointer is null
    // and rollBack does nothing, so an error during the refresh leaves the pushed edit standing.
    std::unique_ptr<TUndoBasisObject> record;
    try {
        edit(record);
    } catch (const zor::ZorError& e) {
        // The rollback comes before the message, so the recorded steps are already taken back when
        // the user reads the error text.
        rollBack(record);
        m_host.ShowInformation(GetLangText(12150, "Info"), e.what());
    }
}

// Takes back a half-done edit by replaying its record on the song, then drops the record. A null
// record or one without saved items has nothing to replay. The caller's pointer is null
// afterwards, so a second call is harmless.
void TSongControl::rollBack(std::unique_ptr<TUndoBasisObject>& record)
{
    if (record && m_song && !record->Saved.Empty())
        (void)ReplayUndoRecord(*m_song, *m_song, *record, true);
    record.reset();
}

// Takes ownership of the record. One without saved items is dropped here, so an edit that changed
// nothing leaves no step in the undo list.
void TSongControl::pushBarRecord(std::unique_ptr<TUndoBasisObject> record)
{
    if (!record || record->Saved.Empty())
        return;
    AddUndoRecord(m_song, std::move(record));
}

// Returns the dialog only after it was confirmed with result 1, and null otherwise. A non-null
// result also tells the callers that m_song is set, which is why they use it without a test of
// their own.
std::unique_ptr<TBarsDialog> TSongControl::runContextFreeDialog(int code)
{
    if (!m_song || !m_barDialogs)
        return nullptr;
    auto dialog = m_barDialogs->CreateBarsDialog(m_env.ScoreBarClip);
    if (!dialog)
        return nullptr;
    SetupBarsDialog(*dialog, code);
    // A dialog left as created has nothing to offer.
    if (dialog->PreparedCode() != code || dialog->Run() != 1)
        return nullptr;
    return dialog;
}

// ---------------------------------------------------------------- time signature of a range

void TSongControl::ChangeBarStyle()
{
    auto dialog = runContextFreeDialog(barscode::ChangeMeter);
    if (!dialog)
        return;
    TBarsRange r;
    if (!dialog->GetRange(r) || r.StartTick < 0)
        return;
    const std::uint16_t signature = MakeMeterStyle(r.Numerator, r.Denominator);
    // Settled before runBarEdit starts: on a refusal there is no record yet, so the message is all
    // that is needed.
    if (!m_song->SnapPartRanges(r.StartTick, r.Length, signature)) {
        showBarMessage(m_host, CaptionMeter, TextMeterCutsPart);
        return;
    }
    runBarEdit([&](std::unique_ptr<TUndoBasisObject>& record) {
        // The length goes before the start tick in the insert call. Both are plain integers, so
        // swapped arguments would still compile.
        record = r.Length == WholeSongLength ? GlobalAction_ResetTimeSignatures(*m_song, signature)
                                             : GlobalAction_InsertTimeSignature(*m_song, 0, signature, r.Length,
                                                                                r.StartTick);
        pushBarRecord(std::move(record));
        refreshAfterBars(false, true);
    });
}

// ---------------------------------------------------------------- time ranges

void TSongControl::InsertRange()
{
    // The tape pane has precedence; the score's selection is asked only without one. An active
    // pane not named here leaves the command without effect.
    if (m_tape) {
        const int pane = m_tape->GetActivePane();
        if (pane == panecode::Sequencer || pane == panecode::EmbeddedScore)
            InsertRangeIntoTracks();
        else if (pane == panecode::PartEditor)
            ExtendPart();
    } else if (m_score) {
        std::int32_t first = -1, last = -1;
        int kind = 0, staff = -1;
        m_score->GetSelectedBarRange(first, last, kind, staff);
        // The third value serves as the number of selected staves, as the loop in rangeIntoTracks
        // shows: several staves go to the tracks command, one staff to its part, none does
        // nothing.
        if (kind > 1)
            InsertRangeIntoTracks();
        else if (kind == 1)
            ExtendPart();
    }
}

void TSongControl::DeleteRange()
{
    if (m_tape) {
        const int pane = m_tape->GetActivePane();
        if (pane == panecode::Sequencer || pane == panecode::EmbeddedScore)
            DeleteRangeFromTracks();
        else if (pane == panecode::PartEditor)
            DeleteRangeFromPart();
    } else if (m_score) {
        // A score selection goes to the tracks command even for one staff, since rangeIntoTracks
        // reads the selected staves itself.
        DeleteRangeFromTracks();
    }
}

// The part the context-free commands work on and its track: the song's
// current part with the tape pane; with the notation pane the part of the
// selected staff's track at the play position (bars of one staff only).
static TPart* contextFreePart(TTapeSong& song, const TScorePane* score, int& track)
{
    // Set first, so the early return for a selection other than one staff hands back no stale
    // track number.
    track = -1;
    if (!score) {
        track = TSongViewRecord::CurrentTrack(song);
        return TSongViewRecord::CurrentPart(song);
    }
    std::int32_t first = -1, last = -1;
    int kind = 0, staff = -1;
    score->GetSelectedBarRange(first, last, kind, staff);
    if (kind != 1)
        return nullptr;
    track = score->GetStaffTrack(staff);
    return track >= 1 && track <= SongTrackCount ? song.FindPartAtTick(track, barsPlayPosition()) : nullptr;
}

// Runs the dialog and then looks up the part. On true the callers can rely on a non-null part, a
// track from 1 to SongTrackCount, a start of at least 0 and a length above 0; on false the output
// values mean nothing.
bool TSongControl::partRangeDialog(int code, int& track, TPart*& part, std::int32_t& start, std::int32_t& length)
{
    auto dialog = runContextFreeDialog(code);
    if (!dialog)
        return false;
    part = contextFreePart(*m_song, m_score.get(), track);
    if (!part || track < 1 || track > SongTrackCount)
        return false;
    // These presets fail the test below, so a dialog that sets neither value counts as no range.
    start = -1, length = 0;
    dialog->GetTimeRange(start, length);
    return start >= 0 && length > 0;
}

void TSongControl::ExtendPart()
{
    int track = -1;
    TPart* part = nullptr;
    std::int32_t start = -1, length = 0;
    if (!partRangeDialog(barscode::InsertPartRange, track, part, start, length))
        return;
    runBarEdit([&](std::unique_ptr<TUndoBasisObject>& record) {
        std::int32_t bar = 1, bars = 0;
        std::uint16_t signature = 0;
        rangeBars(*m_song, start, length, bar, signature, bars);
        record = newBarRecord(parttext::TimeInPart);
        // A refused extension may already have put items into the record, so it is rolled back
        // rather than just dropped.
        if (!PartTrackAction_ExtendPart(*record, *m_song, track, signature, length, start, bars, bar, *part) ||
            record->Saved.Empty()) {
            rollBack(record);
            showBarMessage(m_host, CaptionPart, TextNotExtended);
            return;
        }
        pushBarRecord(std::move(record));
        refreshAfterBars(false, false);
    });
}

void TSongControl::DeleteRangeFromPart()
{
    int track = -1;
    TPart* part = nullptr;
    std::int32_t start = -1, length = 0;
    if (!partRangeDialog(barscode::DeletePartRange, track, part, start, length))
        return;
    runBarEdit([&](std::unique_ptr<TUndoBasisObject>& record) {
        record = newBarRecord(TextPartRangeDeleted);
        PartTrackAction_SplitAndShiftPart(*record, *m_song, track, true, false, length, start, *part);
        pushBarRecord(std::move(record));
        refreshAfterBars(false, false);
    });
}

void TSongControl::InsertRangeIntoTracks() { rangeIntoTracks(true); }

void TSongControl::DeleteRangeFromTracks() { rangeIntoTracks(false); }

// Common path of both commands: the flag picks the dialog code, the part action and the sign of
// the time change. Parts and song-wide lists share one record, so a single undo step restores
// both.
void TSongControl::rangeIntoTracks(bool insert)
{
    if (!m_song || !m_barDialogs)
        return;
    // The tracks: 2 to 64 from the sequencer (track 1 is the record track),
    // the tracks of the selected staves from a score; each once, never the
    // record track.
    std::vector<int> tracks;
    if (m_tape && m_tape->GetActivePane() == panecode::Sequencer) {
        for (int t = 2; t <= SongTrackCount; ++t)
            tracks.push_back(t);
    } else {
        std::int32_t first = -1, last = -1;
        int kind = 0, staff = -1;
        if (m_tape && m_tape->GetActivePane() == panecode::EmbeddedScore)
            m_tape->GetScoreBarSelection(first, last, kind, staff);
        else if (m_score)
            m_score->GetSelectedBarRange(first, last, kind, staff);
        // Staff 3 with a count of 2 visits staves 3 and 4. The preset of -1 for no staff keeps the
        // loop from running.
        for (int s = staff; staff >= 0 && s < staff + kind; ++s) {
            const int t = staffTrack(s);
            if (t >= 2 && t <= SongTrackCount && std::find(tracks.begin(), tracks.end(), t) == tracks.end())
                tracks.push_back(t);
        }
    }
    if (tracks.empty())
        return;
    auto dialog = m_barDialogs->CreateBarsDialog(m_env.ScoreBarClip);
    if (!dialog)
        return;
    const std::int32_t play = barsPlayPosition();
    dialog->Setup(m_song, play, insert ? barscode::InsertTrackRange : barscode::DeleteTrackRange, -1, nullptr, play,
                  play);
    if (m_score)
        dialog->SetBarNumber(m_score->GetPrintedBarOfPlayPosition());
    if (dialog->Run() != 1)
        return;
    std::int32_t start = -1, length = 0;
    dialog->GetTimeRange(start, length);
    if (start < 0 || length <= 0)
        return;
    runBarEdit([&](std::unique_ptr<TUndoBasisObject>& record) {
        record = newBarRecord(insert ? TextRangeIntoTracks : TextPartRangeDeleted);
        int covering = 0, extended = 0;
        std::int32_t bar = 1, bars = 0;
        std::uint16_t signature = 0;
        rangeBars(*m_song, start, length, bar, signature, bars);
        for (int t : tracks) {
            // Only a part covering the start tick is edited. Tracks with a gap there are skipped
            // and do not count as covering, so they cause no message about parts not extended.
            TPart* part = m_song->FindPartAtTick(t, start);
            if (!part)
                continue;
            ++covering;
            if (insert) {
                if (PartTrackAction_ExtendPart(*record, *m_song, t, signature, length, start, bars, bar, *part))
                    ++extended;
            } else {
                PartTrackAction_SplitAndShiftPart(*record, *m_song, t, true, false, length, start, *part);
            }
        }
        // An insert that extended no part changes nothing: the time would go
        // into the song-wide lists alone.
        if (insert && extended == 0) {
            rollBack(record);
            showBarMessage(m_host, CaptionPart, TextNotExtended);
            return;
        }
        // Deleting passes the negative length. This step also runs when a deletion met no part,
        // since the time still leaves the song-wide lists.
        if (auto time = GlobalAction_InsertOrDeleteTime(*m_song, start, insert ? length : -length))
            record->Saved.Add(std::move(time));
        pushBarRecord(std::move(record));
        refreshAfterBars(false, false);
        // With 3 covering parts and 2 extended, the edit stands and the user is told that some
        // parts stayed as they were.
        if (insert && extended < covering)
            showBarMessage(m_host, CaptionPart, TextSomeNotExtended);
    });
}

// ---------------------------------------------------------------- the tape pane's clip paste

void TSongControl::PasteClipIntoPart(TTapeSong& song, int track, int mode, bool extend, const TPartClip& clip, int n,
                                     std::int32_t bar, TPart& part)
{
    runBarEdit([&](std::unique_ptr<TUndoBasisObject>& record) {
        record = newBarRecord(timetext::ClipPasted);
        // The clip goes into the song passed in, so the record names that song and is added to its
        // undo list below; pushBarRecord would use m_song.
        record->Song = &song;
        (void)PartTrackAction_PasteClipIntoPart(*record, song, track, mode, extend, clip, n, bar, part);
        AddUndoRecord(&song, std::move(record));
    });
}

// ---------------------------------------------------------------- transposition scope

void TSongControl::AskTransposeScope(bool& global, bool& band)
{
    // At most one flag ends up true. Outside the band view the scope is global without a question;
    // inside it, an answer other than 1 leaves both false.
    global = false;
    band = false;
    if (!IsBandView()) {
        global = true;
        return;
    }
    if (IsBandEditorActive())
        band = m_host.AskYesNo(GetLangTextE(12167), GetLangTextE(12191)) == 1;
    else
        global = m_host.AskYesNo(GetLangTextE(12168), GetLangTextE(12192)) == 1;
}
