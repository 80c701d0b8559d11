// TSongControl: taking a recorded take into the song (latency, settings
// dialog, channel split, accordion reading, quantisation, placement into
// parts) as one undoable edit, and the part finder's rule without a pane.
#include "editing/u_SongControl.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <bitset>
#include <string>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "accordion/zor_Harmonica.h"
#include "editing/u_MultiRecord.h"
#include "editing/u_do_GlobalAction.h"
#include "editing/u_do_PartTrackAction.h"
#include "model/u_Device.h"
#include "model/u_EngineLink.h"
#include "model/u_InstrLib.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_Part.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {

// Settings of the merge, with their defaults at this point of use.
constexpr int SettingLatencyOn = 7050, SettingLatencyMs = 7051, SettingShowDialog = 7052,
              SettingQuantiseStarts = 7053, SettingQuantiseLengths = 7054, SettingStaccato = 7055,
              SettingTriplets = 7056, SettingStartGrid = 7057, SettingLengthGrid = 7058, SettingCutOverlaps = 7059,
              SettingDeleteShort = 7060, SettingShortIs64th = 7061, SettingOwnMultiGrid = 7062,
              SettingMultiGrid = 7063, SettingLastLayout = 1316, SettingLastHandling = 1317;

// Text number given to the compound undo record of a take and to the part items saved inside it.
constexpr int TextRecording = 13330;
// Tracks 17 to 32 hold parts that the style player's recording replaces.
constexpr int TextStyleTracksReplaced = 16201;
constexpr int TextQuestionCaption = 12152, TextReplaceQuestion = 12222;
constexpr int TextInfoCaption = 12150, TextTakeFull = 12915, TextChannelsNotTaken = 12916;

// Discard ends TakeRecording with the song untouched. Closing a dialog keeps the take, but without
// quantised starts after the settings dialog and on one track after the channel dialog.
constexpr int DialogOk = 1, DialogClosed = 2, DialogDiscard = 3;
constexpr int AnswerYes = 1;
constexpr int ModeSplit = 1, ModeOneTrack = 2, ModeAccordion = 3;
// Values of a track header's KeyTyp: the first is tested before voices are split by key, the
// second is set for channel 0 of an accordion take.
constexpr int PianoSystem = 1, AccordionStaff = 12;
constexpr int ScorePartAll = 0;

// The record filter of the library's input device as the builder's bit set.
bool inputFilter(const TInstrLib* lib, std::bitset<128>& bits)
{
    // Without a library or a default input device the result is false, and the caller then passes
    // no filter at all instead of an empty one.
    const TInDevice* in = lib ? lib->GetDefaultInDevice() : nullptr;
    if (!in)
        return false;
    // Status bytes 128 to 255 map to bits 0 to 127, so status 144 is bit 16.
    for (int s = 128; s < 256; ++s)
        bits.set(static_cast<std::size_t>(s - 128), in->InSet.has(static_cast<std::uint8_t>(s)));
    return true;
}

TMidiCounterColl fromBlock(const std::vector<std::uint8_t>& block, const std::bitset<128>* filter)
{
    // Each recorded event takes 8 bytes: a block of 80 bytes holds 10 events.
    const auto count = zor::checkedCast<int>(block.size() / 8);
    return TMidiCounterColl::CreateFromRecording(block.data(), block.size(), count, filter);
}

// Every entry moves by delta; with a floor, entries below it go to the floor.
void shiftTicks(TMidiCounterColl& list, std::int32_t delta, std::int32_t floor = INT32_MIN)
{
    // The test for an empty list also guards the FirstTick call below.
    if (delta == 0 || list.Empty())
        return;
    // Nothing reaches the floor: every entry keeps its place.
    if (zor::checkedAdd(list.FirstTick(), delta) > floor) {
        // All entries move by the same amount, so their order holds and the ticks can be changed
        // in place.
        for (const auto& e : list)
            e->Tick = zor::checkedAdd(e->Tick, delta);
        return;
    }
    // Clamped entries can meet on one tick: with delta -100 and floor 0, entries at 30, 80 and 250
    // go to 0, 0 and 150. The list is therefore built anew, message by message, instead of being
    // patched.
    TMidiCounterColl moved;
    for (const auto& e : list) {
        const std::int32_t t = std::max(floor, zor::checkedAdd(e->Tick, delta));
        for (const TMidiMsg& m : e->Messages)
            moved.AddMsg(t, m.Status, m.Data1, m.Data2, m.Flags, m.Attributes.get());
    }
    list = std::move(moved);
}

void shiftSysex(TSysexCounterColl& list, std::int32_t delta, std::int32_t floor = INT32_MIN)
{
    if (delta == 0)
        return;
    // Clamping can make ticks equal but never reverses two of them, so the list stays in order
    // without a rebuild.
    for (const auto& e : list)
        e->Tick = std::max(floor, zor::checkedAdd(e->Tick, delta));
}

// Controllers inside parts are stored on channel 0.
void clearChannels(TMidiCounterColl& list)
{
    // Clears the low four bits of channel messages: status 0x93 becomes 0x90. Values from 240 up
    // are system messages without a channel and stay as they are.
    for (const auto& e : list)
        for (TMidiMsg& m : e->Messages)
            if (m.Status >= 128 && m.Status < 240)
                m.Status = static_cast<std::uint8_t>(m.Status & 0xF0);
}

// Widens the range by the list's first and last tick. An empty or null list leaves it alone, so
// callers can start from INT32_MAX and INT32_MIN and pass each list in turn.
void extendRange(const TMidiCounterColl* list, std::int32_t& first, std::int32_t& last)
{
    if (!list || list->Empty())
        return;
    first = std::min(first, list->FirstTick());
    last = std::max(last, list->LastTick());
}

// Removes from the part the notes starting in [from, to] (song ticks),
// cuts the notes sounding into the range at its start, and removes the
// controllers and SysEx events of the range. The part before goes into the
// record as a removed copy beside the part named as inserted, so undo puts
// it back whole.
void clearPartRange(TUndoBasisObject& record, TTapeSong& song, int track, TPart& part, std::int32_t from,
                    std::int32_t to)
{
    // Without the recorded copy there would be no way back, so the part is left unchanged when
    // recording it fails.
    if (!PartTrackAction_RecordReplacement(record, song, track, part))
        return;
    // Song ticks become part ticks: with a part starting at 3840, a range start of 4800 gives 960.
    const std::int32_t a = from - part.StartTick, b = to - part.StartTick;
    TNoteCounterColl notes;
    for (const auto& e : part.NoteList)
        for (const TMidiMsg& m : e->Messages) {
            if (GetMsgKind(m) != 144)
                continue;
            // The search starts one tick after the note begins, so a note-off on the same tick,
            // which belongs to an earlier note of that pitch, is not taken as its end.
            const TMsgFind off = part.NoteList.FindNextMsgOfKind(128, m.Data1, zor::checkedAdd(e->Tick, 1));
            if (e->Tick >= a && e->Tick <= b)
                continue;
            // A note without an end is kept with a length of one tick.
            std::int32_t end = off ? off.Tick : e->Tick + 1;
            // With the range starting at 960, a note from 900 to 1200 now ends at 960. Its part
            // beyond the range goes as well, since a note is not split in two.
            if (e->Tick < a && end > a)
                end = std::max(e->Tick + 1, a);
            notes.InsertNoteEvent(e->Tick, end, m.Status, m.Data1, m.Data2, off ? off.Msg->Data2 : 0, m.Flags,
                                  off ? off.Msg->Flags : 0, false, m.Attributes.get(),
                                  off ? off.Msg->Attributes.get() : nullptr, song.ppQTickerRes);
        }
    part.NoteList = std::move(notes);
    // Both loops run backwards, because deleting an entry moves the later ones down and a forward
    // loop would skip the next one.
    for (int i = part.CtrlList.Count() - 1; i >= 0; --i)
        if (part.CtrlList[i]->Tick >= a && part.CtrlList[i]->Tick <= b)
            part.CtrlList.DeleteAndFree(i);
    for (int i = part.SysexList.Count() - 1; i >= 0; --i)
        if (part.SysexList[i]->Tick >= a && part.SysexList[i]->Tick <= b)
            part.SysexList.DeleteAndFree(i);
    song.Modified = true;
}

// The part-end rule: a part whose last tick lies before the bar of the
// beat nearest to the last event grows to the end of that bar (recorded).
void growToLastEvent(TUndoBasisObject& record, TTapeSong& song, int track, TPart& part, std::int32_t lastEvent)
{
    const TTaktArtListe* meter = song.TaktArtList.get();
    if (!meter || meter->Empty())
        return;
    std::int32_t bar = 1, snapped = 0;
    // The last event counts from the part's start, while the meter list works in song ticks, hence
    // the sum.
    meter->SnapTick(zor::checkedAdd(lastEvent, part.StartTick), true, bar, snapped);
    const std::int32_t end = zor::checkedSub(meter->BarToTick(bar + 1), 1);
    // The part only grows here; one that already reaches the end of the bar is left alone.
    if (part.EndTick >= end)
        return;
    auto item = PartTrackAction_NewItem(TextRecording, partcode::BarRangeSet);
    // StartTaktNr is one less than the part's first bar number. A part from bar 5 has 4, so a last
    // event in bar 7 gives 7 - 4 = 3 bars: 5, 6 and 7. The item is saved only if the change was
    // made.
    if (PartTrackAction_SetPartBarsWithUndo(song, *item, track, &part, bar - part.StartTaktNr, part.StartTaktNr))
        record.Saved.Add(std::move(item));
}

} // namespace

// Offers the song's current part for the take, lengthening it if needed. It must lie on the given
// track and start no later than the range. On false, part stays null and nothing has been added to
// the record.
bool TSongControl::TakeCurrentRecordPart(TUndoBasisObject& record, TTapeSong& song, const TRecordRange& range,
                                         int track, TPart*& part)
{
    part = nullptr;
    TPart* current = TSongViewRecord::CurrentPart(song);
    if (track < 1 || track > SongTrackCount || !current || !song.TrackHoldsPart(track, current) ||
        TSongViewRecord::LowerPaneKind(song) != 1 || current->StartTick > range.StartTick)
        return false;
    // EndTick is the first tick after the range, so the last one belonging to it is one less.
    const std::int32_t lastTick = range.EndTick - 1;
    if (current->EndTick >= lastTick) {
        part = current;
        return true;
    }
    const TPartList& parts = song.Track(track).Parts;
    const int i = parts.IndexOf(current);
    // Growing must not run into the following part: one that starts before the last tick of the
    // range rules the current part out.
    const TPart* next = i + 1 < parts.Count() ? parts[i + 1] : nullptr;
    if (next && next->StartTick < lastTick)
        return false;
    auto item = PartTrackAction_NewItem(TextRecording, partcode::BarRangeSet);
    // EndBar is the bar after the range. With StartTaktNr 4 and EndBar 9 the part gets 9 - 1 - 4 =
    // 4 bars, 5 to 8.
    const std::int32_t bars = range.EndBar - 1 - current->StartTaktNr;
    if (!PartTrackAction_SetPartBarsWithUndo(song, *item, track, current, bars, current->StartTaktNr))
        return false;
    record.Saved.Add(std::move(item));
    part = current;
    return true;
}

// For a range from bar 5 with EndBar 8, the new part gets 3 bars, the zero-based start number 4
// and EndTick - 1 as its last tick.
TPart* TSongControl::InsertRecordPart(TUndoBasisObject& record, TTapeSong& song, const TRecordRange& range, int track)
{
    return PartTrackAction_InsertPartIntoTrack(record, song, range.StartTick, "Rec", range.EndBar - range.FirstBar,
                                               range.FirstBar - 1, track, range.EndTick - 1);
}

// A track of -1 asks for the song's current track. The current part is tried first, then a new
// part on a track found from there on. The track is also an output and can differ from the one
// asked for.
bool TSongControl::FindRecordPartOnTrack(TUndoBasisObject& record, TTapeSong& song, const TRecordRange& range,
                                         int& track, TPart*& part)
{
    part = nullptr;
    if (track == -1)
        track = TSongViewRecord::CurrentTrack(song);
    if (TakeCurrentRecordPart(record, song, range, track, part))
        return true;
    // The search never wraps from the last track back to the first: a take's
    // later channels would land among its earlier ones.
    const int from = track >= 1 && track <= SongTrackCount ? track : 1;
    track = song.FindTrackForRange(from, range.StartTick, range.EndTick - 1);
    if (track < 1)
        return false;
    part = InsertRecordPart(record, song, range, track);
    return part != nullptr;
}

// Builds the whole take in local lists and one compound record: fetch, latency, range, channel
// handling, then one pass per channel that finds a part, fits the events to it and stores them.
// The report names lost events and channels without a track. Without a song or an engine link it
// comes back empty.
TTakeReport TSongControl::TakeRecording()
{
    TTakeReport report;
    TEngineLink* link = EngineLink();
    if (!m_song || !link)
        return report;
    TTapeSong& song = *m_song;
    const int q = song.ppQTickerRes;

    // Fetch what the engine kept.
    std::bitset<128> bits;
    const std::bitset<128>* filter = inputFilter(m_env.Library, bits) ? &bits : nullptr;
    TMidiCounterColl notes = fromBlock(link->RecordedNotes(), filter);
    notes.RebuildNotePairs();
    TMidiCounterColl ctrls = fromBlock(link->RecordedControllers(), filter);
    // Controllers from before the start of the recording have negative ticks and are dropped.
    while (!ctrls.Empty() && ctrls.First()->Tick < 0)
        ctrls.DeleteAndFree(0);
    TSysexCounterColl sysex;
    // A SysEx length is handed over in 16 bits, so empty messages and those above 65535 bytes are
    // left out.
    for (const auto& s : link->RecordedSysex())
        if (!s.Bytes.empty() && s.Bytes.size() <= 0xFFFF)
            sysex.AddSysex(s.Tick, std::make_unique<TSysexMsg>(s.Bytes.data(), static_cast<std::uint16_t>(s.Bytes.size())),
                           false);
    report.Lost = link->RecordedLost();

    // Puts both notices into one message and stays silent when there is nothing to tell. Channels
    // are kept from 0 and shown from 1. It is called for an empty take and at the very end, but
    // not when the user discards the take.
    auto tellUser = [&]() {
        std::string text;
        if (report.Lost > 0)
            text = GetLangText(TextTakeFull, "The recording was full; events not recorded:") + " " +
                   std::to_string(report.Lost);
        if (!report.ChannelsNotTaken.empty()) {
            if (!text.empty())
                text += "#";
            text += GetLangText(TextChannelsNotTaken, "No track was left for these MIDI channels:");
            for (int c : report.ChannelsNotTaken)
                text += " " + std::to_string(c + 1);
        }
        if (!text.empty())
            m_host.ShowInformation(GetLangText(TextInfoCaption, "Info"), text);
    };
    if (notes.Empty() && ctrls.Empty() && sysex.Empty()) {
        tellUser();
        return report;
    }

    // Channels, and whether the take is read channel by channel.
    int channels = notes.CountNoteChannels();
    // A take without notes, such as pedal movements alone, is counted by its controllers.
    if (channels == 0)
        channels = ctrls.CountChannels();
    // One channel counts as several when it carries the velocity coding of
    // a MIDI button accordion.
    bool multi = channels >= 2 || (channels == 1 && notes.IsDrumTrack());

    bool quantise = true;
    if (MainSettingBool(SettingShowDialog, true) && m_recordDialogs) {
        const int r = m_recordDialogs->ShowRecordSettings(channels, multi);
        if (r == DialogDiscard)
            return report;
        quantise = r == DialogOk;
    }

    auto record = std::make_unique<TUndoBasisObject>(TextRecording, 0, ukind::Compound);

    // Latency: every event earlier by the latency at the opening tempo.
    const std::int32_t latencyMs = MainSettingInt(SettingLatencyMs, 0);
    // Milliseconds to ticks, with 60000 ms to the minute: 50 ms at 120 beats per minute and 480
    // ticks per quarter give 50 * 120 * 480 / 60000 = 48 ticks. The floor of 0 keeps early events
    // from moving before the recording's start.
    if (MainSettingBool(SettingLatencyOn, false) && latencyMs > 0) {
        const std::int64_t bpm = song.GetTempoAt(0);
        const auto shift = zor::checkedCast<std::int32_t>(
            zor::checkedMulDivRound(zor::checkedMul<std::int64_t>(latencyMs, bpm), q, 60000));
        shiftTicks(ctrls, -shift, 0);
        shiftTicks(notes, -shift, 0);
        shiftSysex(sysex, -shift, 0);
    }

    // The recorded range in song ticks, from the bar of the first event.
    const std::int32_t recordStart = song.PlayParams.RecordStart == TickSentinel ? 0 : song.PlayParams.RecordStart;
    // Starting with the limits swapped lets the first list that holds events set both ends. At
    // least one does, as an empty take has already returned.
    std::int32_t first = INT32_MAX, last = INT32_MIN;
    extendRange(&ctrls, first, last);
    extendRange(&notes, first, last);
    if (!sysex.Empty()) {
        first = std::min(first, sysex.FirstTick());
        last = std::max(last, sysex.LastTick());
    }
    // The lists count from the start of the recording; from here both ends are song ticks.
    first = zor::checkedAdd(first, recordStart);
    last = zor::checkedAdd(last, recordStart);
    TRecordRange range;
    std::int32_t lastBar = 1, barStart = 0;
    const TTaktArtListe* meter = song.TaktArtList.get();
    if (meter && !meter->Empty()) {
        meter->TickToBar(last, lastBar, barStart);
        // The end is the start of the bar after the last event, so it does not belong to the range
        // itself.
        range.EndTick = meter->BarToTick(lastBar + 1);
        meter->SnapTick(first, false, range.FirstBar, range.StartTick);
        // Snapped forward past the first event, the take starts in the bar
        // holding it, so no event lies before its part.
        if (range.StartTick > first)
            meter->TickToBar(first, range.FirstBar, range.StartTick);
        // Also the first bar outside the range: a take in bars 5 to 7 has EndBar 8.
        range.EndBar = lastBar + 1;
    } else {
        // Without a meter list the range is bare ticks, and the bar numbers keep the values
        // TRecordRange starts with.
        range.StartTick = std::max(0, first);
        range.EndTick = zor::checkedAdd(last, 1);
    }
    // From here the lists count their ticks from the range's start.
    const std::int32_t rebase = recordStart - range.StartTick;
    // With a recording started at 4000 and a range from 3840, each event moves by 160. The range
    // starts no later than the first event, so no tick becomes negative and no floor is needed.
    shiftTicks(ctrls, rebase);
    shiftTicks(notes, rebase);
    shiftSysex(sysex, rebase);

    // How a take of several channels is taken.
    const THarmonicaLayout* layout = nullptr;
    int layoutIndex = -1;
    // Joins the take into one channel. With multi false and one channel left, the loop below runs
    // once and takes the lists whole.
    auto oneTrack = [&]() {
        notes.ClearNoteChannels();
        clearChannels(ctrls);
        channels = 1;
        multi = false;
    };
    if (multi) {
        int mode = ModeSplit, chosen = MainSettingInt(SettingLastLayout, 0);
        const int r = m_recordDialogs ? m_recordDialogs->ShowMultiChannel(chosen, mode, chosen) : DialogClosed;
        // Up to here only local lists and settings were touched, so leaving now does not alter the
        // song.
        if (r == DialogDiscard)
            return report;
        // Only a confirmed choice is remembered; a value that is neither of the other two modes is
        // stored as the split. A closed or absent dialog puts the take on one track without
        // changing the setting.
        if (r == DialogOk)
            SetMainSettingInt(SettingLastHandling, mode == ModeOneTrack || mode == ModeAccordion ? mode : ModeSplit);
        else
            mode = ModeOneTrack;
        if (mode == ModeOneTrack)
            oneTrack();
        else if (mode == ModeAccordion) {
            SetMainSettingInt(SettingLastLayout, chosen);
            layoutIndex = chosen;
            // Stays null when the library is absent. The later steps test the layout, not the
            // mode, so the take is then placed like a plain channel split.
            layout = HarmonicaLibrary ? HarmonicaLibrary->GetLayout(chosen) : nullptr;
        }
    } else {
        oneTrack();
    }

    TRecordQuantise options;
    options.Mode = MainSettingInt(SettingStartGrid, 0);
    options.Triplets = MainSettingBool(SettingTriplets, false);
    options.QuantiseLengths = MainSettingBool(SettingQuantiseLengths, false);
    options.LengthToEighths = MainSettingInt(SettingLengthGrid, 1) != 0;
    options.Staccato = MainSettingBool(SettingStaccato, false);
    options.CutOverlaps = MainSettingBool(SettingCutOverlaps, true);
    const bool quantiseStarts = quantise && MainSettingBool(SettingQuantiseStarts, false);
    const bool ownMultiGrid = MainSettingBool(SettingOwnMultiGrid, false);

    // These last across the channels: the question is put once, the lyrics are cleared once, and
    // the texts by bar need both the chord and the bass channel.
    bool replaceAnswered = false, replace = false, lyricsCleared = false, chordDone = false, bassDone = false;
    int track = -1, previous = -1;
    // The events' own span, not rounded to bars: only what lies between the first and last
    // recorded event is checked and replaced.
    const std::int32_t songFirst = first, songLast = last;
    for (int j = 1; j <= channels; ++j) {
        std::unique_ptr<TMidiCounterColl> chNotes, chCtrls;
        int channel = 0;
        if (multi) {
            // Channels with notes come first, then those that hold only controllers. The loop
            // moves on because ExtractChannel takes the channel out of the lists; otherwise the
            // same one would be found again.
            channel = FirstUsedChannel(notes);
            if (channel < 0)
                channel = FirstUsedChannel(ctrls);
            if (channel < 0)
                break;
            chNotes = ExtractChannel(notes, channel);
            chCtrls = ExtractChannel(ctrls, channel);
        } else {
            // Moving the lists is fine here, since without multi there is no second pass that
            // would need them.
            chNotes = std::make_unique<TMidiCounterColl>(std::move(notes));
            chCtrls = std::make_unique<TMidiCounterColl>(std::move(ctrls));
        }
        if (j > 1) {
            // Channel after channel on the following tracks; none past the last.
            if (previous < 1 || previous >= SongTrackCount) {
                // If the first channel found no place, previous is still -1 and the later ones are
                // reported too. If a later channel fails, previous keeps the last track used, and
                // the next channel tries the one after it again.
                report.ChannelsNotTaken.push_back(channel);
                continue;
            }
            track = previous + 1;
        }
        TPart* part = nullptr;
        int staffKind = 0;
        bool found = false;
        // Whichever finder runs gets the record, because it may have to lengthen or insert a part,
        // and that must be undone together with the take.
        if (m_tape)
            found = m_tape->FindRecordPart(*record, song, range, track, part);
        else if (m_score)
            found = m_score->GetPartForRange(*record, song, range, m_recordStartStaff, track, part, staffKind);
        else
            found = FindRecordPartOnTrack(*record, song, range, track, part);
        if (!found || !part || track < 1 || track > SongTrackCount) {
            report.ChannelsNotTaken.push_back(channel);
            continue;
        }
        previous = track;
        TTrackHeader& header = song.Track(track);
        const int notation = header.KeyTyp;
        // Zero or negative when the part starts at or before the range: a part at 1920 with a
        // range from 3840 gives -1920, so the shifts by -offset below add 1920 to each tick.
        const std::int32_t offset = zor::checkedSub(part->StartTick, range.StartTick);

        // Events already in the recorded range: asked once, the answer holds
        // for every channel.
        if (!part->IsRangeEmpty(songFirst, songLast, true)) {
            // The events are removed only on a yes; any other answer leaves them in the part.
            if (!replaceAnswered) {
                replaceAnswered = true;
                replace = m_host.AskYesNo(GetLangText(TextQuestionCaption, "Question"),
                                          GetLangText(TextReplaceQuestion, ".E.")) == AnswerYes;
            }
            if (replace)
                clearPartRange(*record, song, track, *part, songFirst, songLast);
        }

        std::int32_t lastEvent = INT32_MIN;
        if (chCtrls && !chCtrls->Empty()) {
            // Shifted before LastTick is read, as growToLastEvent expects a tick counted from the
            // part's start.
            shiftTicks(*chCtrls, -offset);
            lastEvent = std::max(lastEvent, chCtrls->LastTick());
        }
        // SysEx messages belong to no channel, so they go with the first one and are shifted just
        // once.
        if (j == 1)
            shiftSysex(sysex, -offset, 0);
        if (chNotes && !chNotes->Empty()) {
            // Done before quantising, so the length as played decides which notes are too short.
            if (MainSettingBool(SettingDeleteShort, false))
                chNotes->DeleteShortNotes(MainSettingInt(SettingShortIs64th, 0) != 0, q);
            chNotes->CleanupChannelNotes(0, 0, range.EndTick - range.StartTick, q);
            if (quantiseStarts) {
                TRecordQuantise o = options;
                // From the second channel on, an own grid can replace the mode: setting 0 gives
                // mode 3, other values mode 0, both without triplets. The change is made in a
                // copy, so the common options stay intact.
                if (j > 1 && ownMultiGrid) {
                    o.Mode = MainSettingInt(SettingMultiGrid, 0) == 0 ? 3 : 0;
                    o.Triplets = false;
                }
                // The notes must still count from the range's start here, since that tick is
                // passed along; the shift to the part's start follows.
                QuantiseRecordedNotes(song, range.StartTick, *chNotes, o);
            }
            shiftTicks(*chNotes, -offset);
            // Tested again, because the steps above may have removed the last note.
            if (!chNotes->Empty())
                lastEvent = std::max(lastEvent, chNotes->LastTick());
            if (notation == PianoSystem)
                chNotes->SetVoicesBySplitKey(ScorePartAll, header.SplitKey);
        }
        if (lastEvent != INT32_MIN)
            growToLastEvent(*record, song, track, *part, lastEvent);

        if (multi && (chNotes || chCtrls)) {
            if (layout) {
                AssignMapInstrument(song, layout, channel, *record, chCtrls.get(), track);
                header.Channel = static_cast<std::uint8_t>(channel);
                if (channel == 0) {
                    if (chNotes)
                        FlagTreblePushNotes(*chNotes, ScorePartAll, *layout);
                    if (m_score)
                        m_score->SetAccordionTablature(track, layoutIndex);
                    header.KeyTyp = AccordionStaff;
                }
                // A layout can name one channel for both. The chord texts are then the ones
                // written, and both done flags are set.
                const bool chord = channel == layout->Chordchannel, bass = channel == layout->Basschannel;
                if ((chord || bass) && chNotes) {
                    // Must happen before the first button texts go in and not again, because by
                    // the second channel the texts of the first are already in place.
                    if (!lyricsCleared) {
                        lyricsCleared = true;
                        if (auto item = GlobalAction_DeleteLyricsRange(song, range.StartTick, range.EndTick - 1))
                            record->Saved.Add(std::move(item));
                    }
                    FlagBassPushNotes(*chNotes, ScorePartAll, *layout);
                    // Part ticks with both ends included: a range from 3840 to 7680 in a part
                    // starting at 1920 gives 1920 to 5759.
                    const std::int32_t from = range.StartTick - part->StartTick;
                    const std::int32_t to = range.EndTick - part->StartTick - 1;
                    const bool codes = layout->Velocitybase == 100;
                    if (chord)
                        AddChordButtonTexts(*record, song, part->StartTick, *chNotes, from, to, ScorePartAll, layout,
                                            codes);
                    else
                        AddBassButtonTexts(*record, song, part->StartTick, *chNotes, from, to, ScorePartAll, layout,
                                           codes);
                    header.ShowInMainScore = false;
                    chordDone = chordDone || chord;
                    bassDone = bassDone || bass;
                }
            } else {
                if (!chCtrls)
                    PartTrackAction_RecordTrackHeader(record.get(), song, track);
                ApplyRecordedVolume(song, track, chCtrls.get(), *record);
                header.Channel = static_cast<std::uint8_t>(channel);
            }
        }
        // Stores the prepared lists last, after shifting, quantising and flagging, and after the
        // part has grown to hold them. A null list means the channel brought none of that kind.
        PartTrackAction_ReplacePart(*record, song, track, j == 1 ? &sysex : nullptr, chCtrls.get(), chNotes.get(),
                                    *part);
    }

    if (multi && chordDone && bassDone && layout && layout->Pausen)
        AddAccordionTextsByBar(*record, song, ScorePartAll, range.StartTick, range.EndTick - 1, layoutIndex);

    // The whole take becomes one undo step, and a record without items is not added.
    if (!record->Saved.Empty()) {
        song.Modified = true;
        AddUndoRecord(m_song, std::move(record));
    }
    if (m_tape) {
        m_tape->RefreshPartsAndEvents();
        m_tape->RefreshAll();
        m_tape->ScoreChanged();
        if (channels > 1) {
            m_tape->RefreshTracks();
            m_tape->RefreshGlobalPane();
        }
    }
    if (m_score)
        m_score->RedrawViews();
    tellUser();
    return report;
}

// Turns the style player's text lines into sixteen new parts on tracks 17 to 32, all within one
// undo record.
void TSongControl::TakeStylePlayerLines(const std::vector<std::string>& lines)
{
    if (!m_song)
        return;
    TTapeSong& song = *m_song;
    // Tracks 17 to 32 take the style's sixteen channels: parts they hold go,
    // so the user is asked first.
    constexpr int FirstStyleTrack = 17, StyleBars = 64;
    for (int t = FirstStyleTrack; t < FirstStyleTrack + 16; ++t)
        if (song.Track(t).Parts.Count() > 0) {
            // The first occupied track triggers the question, and the break keeps it from being
            // repeated. A refusal returns before anything is changed.
            if (m_host.AskYesNo(GetLangText(12150, "Info"), GetLangTextE(TextStyleTracksReplaced)) != 1)
                return;
            break;
        }
    // Sixty-four bars, four bars after the song's last part.
    TTaktArtListe& meter = *song.TaktArtList;
    // With the last part ending in bar 20, the new parts run from bar 24 up to the start of bar
    // 88, which is 64 bars. Their zero-based start number is 20 + 3 = 23.
    const std::int32_t lastBar = meter.BarOfTick(song.GetLastPartEnd());
    const std::int32_t start = meter.BarToTick(zor::checkedAdd(lastBar, 4));
    const std::int32_t end = meter.BarToTick(zor::checkedAdd(lastBar, 4 + StyleBars));
    auto record = std::make_unique<TUndoBasisObject>(TextRecording, 0, ukind::Compound);
    std::array<TPart*, 16> parts{};
    for (int n = 1; n <= 16; ++n) {
        const int track = FirstStyleTrack - 1 + n;
        PartTrackAction_RemoveTrackPartsInRange(*record, song, track, std::numeric_limits<std::int32_t>::max(), 0);
        // The header goes into the record before the next line overwrites it, so undo can bring
        // the old one back.
        PartTrackAction_RecordTrackHeader(record.get(), song, track);
        PartTrackAction_SetTrackHeader(song, track, "Instr " + std::to_string(n), true, nullptr, n - 1, 100, 0, 2);
        auto part = std::make_unique<TPart>("new", start, zor::checkedSub(end, 1), ptype::Normal, song.BeatStyle,
                                            StyleBars, zor::checkedAdd(lastBar, 3));
        // The song owns the part from here on; the returned pointer is kept under the channel
        // number for the lines below.
        TPart* placed = PartTrackAction_AddPart(song, track, std::move(part));
        PartTrackAction_RecordInsertedPart(*record, track, *placed);
        parts[static_cast<std::size_t>(n - 1)] = placed;
    }
    // The recorded lines ("tick-status-data1-data2", ticks from the start
    // of the recording) fill the channels' parts (whose lists count from
    // the part's start) from their first bar.
    for (const std::string& line : lines) {
        long v[4];
        // A line that does not parse or is out of range is skipped and the rest still count. Ticks
        // must lie before the end of the 64 bars, and only channel messages, 0x80 to 0xEF, are
        // taken.
        if (std::sscanf(line.c_str(), "%ld-%ld-%ld-%ld", &v[0], &v[1], &v[2], &v[3]) != 4 || v[0] < 0 ||
            v[0] >= end - start || v[1] < 0x80 || v[1] > 0xEF || v[2] < 0 || v[2] > 127 || v[3] < 0 || v[3] > 127)
            continue;
        // The low four bits choose the part: "480-147-60-100" has status 0x93, so it goes to index
        // 3, track 20, at tick 480 with data 60 and 100.
        parts[static_cast<std::size_t>(v[1] & 15)]->NoteList.AddMsg(
            static_cast<std::int32_t>(v[0]), static_cast<std::uint8_t>(v[1]), static_cast<std::uint8_t>(v[2]),
            static_cast<std::uint8_t>(v[3]));
    }
    if (record->Saved.Empty())
        return;
    song.Modified = true;
    AddUndoRecord(m_song, std::move(record));
    if (m_tape) {
        m_tape->RefreshPartsAndEvents();
        m_tape->RefreshTracks();
        m_tape->RefreshAll();
        m_tape->ScoreChanged();
    }
    if (m_score)
        m_score->RedrawViews();
}
