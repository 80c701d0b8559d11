/*
 * Turns recorded accordion playing into track settings, push marks and button labels, and turns
 * labels back into chord and bass notes. Recorded events are split by channel, tracks take volume,
 * channel and instrument from a harmonica layout, and velocity codes become push and tab marks.
 * Labels are written as lyrics into the song's KaraokeList, which GenerateChordBassInBar later
 * reads to insert notes. Header changes, inserted texts and replaced parts are entered in the
 * caller's undo object. Parts count ticks from their own start and lyrics from the start of the
 * song, so ticks are converted at each crossing.
 */
#include "editing/u_MultiRecord.h"

#include <algorithm>
#include <set>
#include <string>

#include "Zor_Lib/zor_checked.h"
#include "accordion/zor_Harmonica.h"
#include "editing/u_do_GlobalAction.h"
#include "editing/u_do_GlobalUndo.h"
#include "editing/u_do_PartTrackAction.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_Part.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {

// MIDI's channel volume controller, taken when there is no library to name another one.
constexpr int VolumeControllerFallback = 7;
constexpr std::uint8_t StatusControlChange = 176;

void setTrackVolume(TTrackHeader& t, int volume)
{
    // Clamped before narrowing to a byte: 200 becomes 127, while a bare cast would turn 256 into
    // silence.
    const auto v = static_cast<std::uint8_t>(std::clamp(volume, 0, 127));
    t.Volume = v;
    t.CurrentVolume = v;
}

std::string withTrailingBlank(std::string label)
{
    // An empty label stays empty, and a label that already ends in a blank gets no second one.
    if (!label.empty() && label.back() != ' ')
        label += ' ';
    return label;
}

bool libraryLoaded() { return HarmonicaLibrary != nullptr; }

// The velocity codes of a layout's base b.
bool isTreblePushCode(const THarmonicaLayout& l, int v)
{
    // Push codes lie at odd distances below the base. With a base of 100 they are 99, 97, 95, 93
    // and 91; the even neighbours are not push.
    const int b = l.Velocitybase;
    return v == b - 1 || v == b - 3 || v == b - 5 || v == b - 7 || v == b - 9;
}
bool isBassPushCode(const THarmonicaLayout& l, int v)
{
    // The bass uses only two of these codes, 95 and 93 for a base of 100.
    const int b = l.Velocitybase;
    return v == b - 5 || v == b - 7;
}

// Collects the texts of one pass into a lyric insert item.
class TTextWriter {
public:
    TTextWriter(TTapeSong& song) : m_song(song),
        m_item(std::make_unique<TUndoGlobalObject>(globaltext::LyricsInserted, gsub::LyricsInserted, ukind::Global))
    {
    }
    // Puts the text into the song at once and saves a copy for undo together with the rank it got
    // in the list, which tells it from other texts at the same tick.
    void write(std::int32_t tick, const std::string& text, int press)
    {
        const TStrCounter entry(tick, text, 0, 0, static_cast<std::uint8_t>(press));
        const TStrCounter* in = GlobalAction_AddLyric(m_song, entry);
        m_item->Saved.Add(std::make_unique<TSavedTextEntry>(TStrCounter::CreateCopy(entry),
                                                            GlobalAction_TextRank(m_song.KaraokeList, in)));
    }
    // Must be the last call on the writer: it moves the item away, and a later write would go
    // through an empty pointer. A pass without texts leaves no undo item.
    void finish(TUndoBasisObject& undo)
    {
        if (!m_item->Saved.Empty())
            undo.Saved.Add(std::move(m_item));
    }

private:
    TTapeSong& m_song;
    std::unique_ptr<TUndoGlobalObject> m_item;
};

// The first track from track 2 on whose MIDI channel is the channel.
int trackOnChannel(const TTapeSong& song, int channel)
{
    for (int n = 2; n <= SongTrackCount; ++n)
        if (!song.Track(n).IsUnused() && song.Track(n).Channel == channel)
            return n;
    return -1;
}

// The ChgPress of the latest note-on at or before the tick (relative to
// the part); -1 when the part has none.
int pressBefore(const TPart* part, std::int32_t songTick, std::int32_t scorePart, std::int32_t& atTick)
{
    // When the result is -1, atTick is not touched, so a caller that compares ticks has to preset
    // it.
    if (!part || songTick < part->StartTick)
        return -1;
    const TMsgFind f = part->NoteList.FindPrevMsgOfStatus(144, -1, songTick - part->StartTick);
    if (!f)
        return -1;
    // Converted back to song ticks so that results from parts with different starts can be
    // compared.
    atTick = f.Tick + part->StartTick;
    return f.Msg->GetChgPress(scorePart);
}

// Whether no note starts in [t, t + step) nor sounds at t (ticks of the
// song); a missing part is not free.
bool stepFree(const TPart* part, std::int32_t t, std::int32_t step)
{
    if (!part)
        return false;
    const std::int32_t rel = t - part->StartTick;
    return !part->NoteList.NoteOnAt(rel, zor::checkedAdd(rel, step));
}

} // namespace

// The lowest channel number in use, not the earliest in time. Statuses 147 and 129 give channels 3
// and 1, so the result is 1. Statuses from 240 up are system messages without a channel and are
// passed over; -1 means no channel message was found.
int FirstUsedChannel(const TMidiCounterColl& coll)
{
    int lowest = -1;
    for (const auto& e : coll)
        for (const TMidiMsg& m : e->Messages)
            if (m.Status >= 128 && m.Status < 240 && (lowest < 0 || (m.Status & 0x0F) < lowest))
                lowest = m.Status & 0x0F;
    return lowest;
}

// Moves the channel's messages out of coll into a new collection, or returns null when there are
// none. Tick entries of coll are not removed, so one may stay behind with no messages in it.
std::unique_ptr<TMidiCounterColl> ExtractChannel(TMidiCounterColl& coll, int channel)
{
    std::unique_ptr<TMidiCounterColl> out;
    for (auto& e : coll) {
        TMidiList& l = e->Messages;
        // Goes backwards because deleting message k shifts the ones behind it.
        for (int k = l.Count() - 1; k >= 0; --k) {
            const TMidiMsg& m = *l[k];
            if (m.Status < 128 || m.Status >= 240 || (m.Status & 0x0F) != channel)
                continue;
            if (!out) {
                out = std::make_unique<TMidiCounterColl>();
                // Room for every entry; what stays unused is never touched.
                out->Raw().reserve(static_cast<std::size_t>(coll.Count()));
            }
            // Subtracting the channel puts the message on channel 0: status 146 on channel 2 is
            // stored as 144.
            out->AddMsg(e->Tick, static_cast<std::uint8_t>(m.Status - channel), m.Data1, m.Data2, m.Flags,
                        m.Attributes.get());
            // Has to follow AddMsg, since m refers to the message that is freed here.
            l.DeleteAndFree(k);
        }
    }
    return out;
}

// Takes the track's volume from the first volume controller in the recording. Without controllers
// nothing is recorded for undo and the song is not marked as modified.
void ApplyRecordedVolume(TTapeSong& song, int track, const TMidiCounterColl* ctrls, TUndoBasisObject& undo)
{
    if (!ctrls)
        return;
    // Saved before the first change, so that undo gets the old header.
    PartTrackAction_RecordTrackHeader(&undo, song, track);
    TTrackHeader& t = song.Track(track);
    const TInstrLib* lib = song.PlayParams.Library;
    const int controller = lib ? t.GetControllerDefault(*lib, "Volume", VolumeControllerFallback)
                               : VolumeControllerFallback;
    // The search starts at the lowest possible tick and thus finds the earliest message. If there
    // is none, the volume stays as it was.
    if (const TMsgFind f = ctrls->FindNextMsg(StatusControlChange, controller, -1, INT32_MIN))
        setTrackVolume(t, f.Msg->Data2);
    // Sent after the volume is stored. The device is checked because it is dereferenced for the
    // call.
    if (lib && t.Instrument) {
        TResolvedInstr r;
        if (lib->ResolveInstrDef(*t.Instrument, r) <= resolve::WaveFamily && r.Device)
            t.SendSetup(*lib, t.Program, *r.Device);
    }
    song.Modified = true;
}

// Gives a track the sound of one layout slot: 0 treble, 1 chord, 2 bass. Without a library, a
// layout or a valid slot it falls back to the recorded volume; ctrls is used only in that case.
void AssignMapInstrument(TTapeSong& song, const THarmonicaLayout* layout, int slot, TUndoBasisObject& undo,
                         const TMidiCounterColl* ctrls, int track)
{
    if (!libraryLoaded() || !layout || slot < 0 || slot > 2) {
        ApplyRecordedVolume(song, track, ctrls, undo);
        return;
    }
    PartTrackAction_RecordTrackHeader(&undo, song, track);
    TTrackHeader& t = song.Track(track);
    // Both arrays are indexed by slot and must keep the same order. The treble has no channel
    // field here and takes channel 0.
    const int volumes[3] = {layout->DiskantVolume, layout->AkkordVolume, layout->BassVolume};
    const int channels[3] = {0, layout->Chordchannel, layout->Basschannel};
    setTrackVolume(t, volumes[slot]);
    t.Channel = static_cast<std::uint8_t>(channels[slot] & 0x0F);
    const auto s = static_cast<std::size_t>(slot);
    TInstrDef def(layout->DeviceName[s], layout->FamilyName[s], layout->InstrName[s]);
    if (const TInstrLib* lib = song.PlayParams.Library) {
        TResolvedInstr r;
        const int found = lib->ResolveInstrDef(def, r);
        // An instrument the library can't resolve to one of these levels leaves the track's
        // present one in place; volume and channel are changed all the same.
        if (found >= resolve::Instrument && found <= resolve::WaveFamily)
            t.Instrument = def.CreateCopy();
    }
    song.Modified = true;
}

void FlagTreblePushNotes(TMidiCounterColl& notes, std::int32_t scorePart, const THarmonicaLayout& layout)
{
    // Reads two facts out of one velocity. With a base of 100, 97 means tab 1 with push and 98 tab
    // 1 without; 93 and 94 do the same for tab 3. A 99 is push without a tab, and 100 sets
    // nothing.
    const int b = layout.Velocitybase;
    for (auto& e : notes)
        for (TMidiMsg& m : e->Messages) {
            if (GetMsgKind(m) != 144)
                continue;
            const int v = m.Data2;
            if (isTreblePushCode(layout, v))
                m.SetChgPress(scorePart, 1);
            // The bounds must be tested from the lowest up: 91 is below all four, and only this
            // order gives it tab 4 instead of tab 1.
            if (v < b - 7)
                m.SetTab(scorePart, 4);
            else if (v < b - 5)
                m.SetTab(scorePart, 3);
            else if (v < b - 3)
                m.SetTab(scorePart, 2);
            else if (v < b - 1)
                m.SetTab(scorePart, 1);
        }
}

void FlagBassPushNotes(TMidiCounterColl& notes, std::int32_t scorePart, const THarmonicaLayout& layout)
{
    // Bass notes get only the push mark, no tab. A note without a push code keeps the state it
    // has.
    for (auto& e : notes)
        for (TMidiMsg& m : e->Messages)
            if (GetMsgKind(m) == 144 && isBassPushCode(layout, m.Data2))
                m.SetChgPress(scorePart, 1);
}

namespace {

// One label text per tick of the notes in [first, last]; labelOf gives the
// label and the push state of a tick entry.
template <class LabelOf>
void writeButtonTexts(TUndoBasisObject& undo, TTapeSong& song, std::int32_t tickOffset, TMidiCounterColl& notes,
                      std::int32_t first, std::int32_t last, LabelOf labelOf)
{
    TTextWriter writer(song);
    std::int32_t lastWritten = -1;
    for (auto& e : notes) {
        // Ticks here count from the start of the part, and both bounds are included. A second
        // entry at the tick just written is skipped, so a tick gets one text.
        if (e->Tick < first || e->Tick > last || e->Tick == lastWritten)
            continue;
        std::string label;
        int press = 0;
        labelOf(*e, label, press);
        writer.write(zor::checkedAdd(tickOffset, e->Tick), label, press);
        lastWritten = e->Tick;
    }
    writer.finish(undo);
}

} // namespace

void AddChordButtonTexts(TUndoBasisObject& undo, TTapeSong& song, std::int32_t tickOffset, TMidiCounterColl& notes,
                         std::int32_t first, std::int32_t last, std::int32_t scorePart,
                         const THarmonicaLayout* layout, bool useCodes)
{
    if (!libraryLoaded() || !layout)
        return;
    writeButtonTexts(undo, song, tickOffset, notes, first, last, [&](TMidiCounter& e, std::string& label, int& press) {
        TMidiList& l = e.Messages;
        if (l.Count() == 0 || GetMsgKind(*l[0]) != 144)
            return;
        TMidiMsg& on = *l[0];
        press = on.GetChgPress(scorePart);
        if (useCodes) {
            // The label that stays when no note-off is found for the key.
            label = "d";
            if (isTreblePushCode(*layout, on.Data2))
                on.SetChgPress(scorePart, 1);
            // Searches from the next tick on, because a note-off of the same key at this very tick
            // ends an earlier note. The label needs the velocities of both note-on and note-off.
            const TMsgFind off = notes.FindNextMsgOfKind(128, on.Data1, zor::checkedAdd(e.Tick, 1));
            if (off)
                ChordButtonLabel(*layout, on.Data1, on.Data2, off.Msg->Data2, label);
        }
        // Without codes the label comes from the first two keys of the tick alone. With codes this
        // is the second try after ChordButtonLabel has answered "x". A tick with a single message
        // has no pair and keeps what it has.
        if ((label == "x" || !useCodes) && l.Count() >= 2)
            ChordButtonLabelOfPair(*layout, on.Data1, on.Data2, l[1]->Data1, label);
        label = withTrailingBlank(label);
    });
}

void AddBassButtonTexts(TUndoBasisObject& undo, TTapeSong& song, std::int32_t tickOffset, TMidiCounterColl& notes,
                        std::int32_t first, std::int32_t last, std::int32_t scorePart, const THarmonicaLayout* layout,
                        bool useCodes)
{
    if (!libraryLoaded() || !layout)
        return;
    writeButtonTexts(undo, song, tickOffset, notes, first, last, [&](TMidiCounter& e, std::string& label, int& press) {
        // Looks at all note-ons of the tick, whereas the chord version looks only at the first
        // message. With several, the push state of the last one is written.
        for (TMidiMsg& on : e.Messages) {
            if (GetMsgKind(on) != 144)
                continue;
            press = on.GetChgPress(scorePart);
            if (useCodes) {
                label = "X";
                if (isBassPushCode(*layout, on.Data2))
                    on.SetChgPress(scorePart, 1);
                const TMsgFind off = notes.FindNextMsgOfKind(128, on.Data1, zor::checkedAdd(e.Tick, 1));
                if (off)
                    BassButtonLabel(*layout, on.Data1, on.Data2, off.Msg->Data2, label);
            } else {
                // Without codes there is no release velocity to read, so 0 is passed in its place.
                BassButtonLabel(*layout, on.Data1, on.Data2, 0, label);
            }
        }
        label = withTrailingBlank(label);
    });
}

void AddRestMarksInBar(TUndoBasisObject& undo, TTapeSong& song, const TPart* chordPart, const TPart* bassPart,
                       std::int32_t bar, std::int32_t barStart, std::int32_t barEnd, std::int32_t scorePart)
{
    const TTaktArtListe* meter = song.TaktArtList.get();
    if (!meter)
        return;
    std::uint16_t style = 0;
    std::int32_t start = barStart;
    if (!meter->GetBarStart(bar, style, start))
        return;
    const int q = song.ppQTickerRes;
    // The step follows the meter's denominator. At 480 ticks per quarter, 4/4 is walked in steps
    // of 480 with ": ", and 6/8 in steps of 240 with ". ".
    const bool quarters = MeterDenominator(style) == 4;
    const std::int32_t step = quarters ? q : q / 2;
    const std::string mark = quarters ? ": " : ". ";
    // A step of 0, as from a resolution of 1 halved, would keep the loop below from ever ending.
    if (step <= 0)
        return;
    TTextWriter writer(song);
    for (std::int32_t t = start; t < barEnd; t = zor::checkedAdd(t, step)) {
        int index = 0;
        const TStrCounter* text = song.KaraokeList.FindFirstFrom(t, index);
        // A text anywhere inside the step means it is already labelled. At 480 ticks, a text at
        // 700 blocks the step from 480 to 959.
        if (text && text->Tick < t + step)
            continue;
        // Both hands must rest. stepFree answers false for a missing part, so no mark is written
        // unless both parts exist.
        if (!stepFree(chordPart, t, step) || !stepFree(bassPart, t, step))
            continue;
        // The lowest value lets a part without an earlier note lose the comparison below. The
        // later note decides: a chord at 960 and a bass at 1200 give the bass's push state, and on
        // a tie the chord's counts.
        std::int32_t chordAt = INT32_MIN, bassAt = INT32_MIN;
        const int chordPress = pressBefore(chordPart, t, scorePart, chordAt);
        const int bassPress = pressBefore(bassPart, t, scorePart, bassAt);
        int press = 0;
        if (chordPress >= 0 || bassPress >= 0)
            press = chordAt >= bassAt ? std::max(chordPress, 0) : std::max(bassPress, 0);
        writer.write(t, mark, press);
    }
    writer.finish(undo);
}

namespace {

// Each bar from the one holding firstTick to the one holding lastTick, with
// its start and the next bar's start.
template <class F>
void forEachBarOfRange(const TTaktArtListe& meter, std::int32_t firstTick, std::int32_t lastTick, F fn)
{
    std::int32_t firstBar = 1, lastBar = 1, barStart = 0;
    meter.TickToBar(firstTick, firstBar, barStart);
    meter.TickToBar(lastTick, lastBar, barStart);
    // The last bar is included. The callback's end tick is the start of the following bar and so
    // no longer belongs to the bar.
    for (std::int32_t bar = firstBar; bar <= lastBar; ++bar)
        fn(bar, meter.BarToTick(bar), meter.BarToTick(bar + 1));
}

// Button label texts bar by bar over [firstTick, lastTick] from the parts
// of the first track from track 2 on that plays on the slot's channel.
void addButtonTextsByBar(TUndoBasisObject& undo, TTapeSong& song, std::int32_t scorePart, std::int32_t firstTick,
                         std::int32_t lastTick, int layoutIndex, bool chords)
{
    if (!libraryLoaded())
        return;
    const THarmonicaLayout* layout = HarmonicaLibrary->GetLayout(layoutIndex);
    const TTaktArtListe* meter = song.TaktArtList.get();
    if (!layout || !meter)
        return;
    const int track = trackOnChannel(song, chords ? layout->Chordchannel : layout->Basschannel);
    if (track < 0)
        return;
    forEachBarOfRange(*meter, firstTick, lastTick, [&](std::int32_t, std::int32_t start, std::int32_t end) {
        // The part is looked up at the bar's first tick, so a bar whose start no part covers gets
        // no texts. The return leaves only this bar.
        TPart* part = song.FindPartAtTick(track, start);
        if (!part)
            return;
        // Converts to ticks of the part, with an inclusive end. For a part starting at 1920 and a
        // bar from 3840 to 5760 this gives 1920 to 3839.
        const std::int32_t from = start - part->StartTick, to = end - part->StartTick - 1;
        if (chords)
            AddChordButtonTexts(undo, song, part->StartTick, part->NoteList, from, to, scorePart, layout, false);
        else
            AddBassButtonTexts(undo, song, part->StartTick, part->NoteList, from, to, scorePart, layout, false);
    });
}

} // namespace

void AddChordTextsByBar(TUndoBasisObject& undo, TTapeSong& song, std::int32_t scorePart, std::int32_t firstTick,
                        std::int32_t lastTick, int layoutIndex)
{
    addButtonTextsByBar(undo, song, scorePart, firstTick, lastTick, layoutIndex, true);
}

void AddBassTextsByBar(TUndoBasisObject& undo, TTapeSong& song, std::int32_t scorePart, std::int32_t firstTick,
                       std::int32_t lastTick, int layoutIndex)
{
    addButtonTextsByBar(undo, song, scorePart, firstTick, lastTick, layoutIndex, false);
}

// Writes no button labels itself, only rest marks. The layout serves just to find the chord and
// bass tracks by channel, and both must exist because a rest is a rest of both hands.
void AddAccordionTextsByBar(TUndoBasisObject& undo, TTapeSong& song, std::int32_t scorePart, std::int32_t firstTick,
                            std::int32_t lastTick, int layoutIndex)
{
    if (!libraryLoaded())
        return;
    const THarmonicaLayout* layout = HarmonicaLibrary->GetLayout(layoutIndex);
    const TTaktArtListe* meter = song.TaktArtList.get();
    if (!layout || !meter)
        return;
    const int chordTrack = trackOnChannel(song, layout->Chordchannel);
    const int bassTrack = trackOnChannel(song, layout->Basschannel);
    if (chordTrack < 0 || bassTrack < 0)
        return;
    forEachBarOfRange(*meter, firstTick, lastTick, [&](std::int32_t bar, std::int32_t start, std::int32_t end) {
        AddRestMarksInBar(undo, song, song.FindPartAtTick(chordTrack, start), song.FindPartAtTick(bassTrack, start),
                          bar, start, end, scorePart);
    });
}

namespace {

// The track on the slot's channel (1 chord, 2 bass) from track `from` on;
// without one the next unused track takes the slot's sound and channel.
// The section is cleared out of its parts, and a part "New" made for it
// when none covers its first tick. -1 when no track is left.
int generatorTrack(TUndoBasisObject& undo, TTapeSong& song, const THarmonicaLayout& layout, int slot, int& from,
                   std::int32_t firstTick, std::int32_t lastTick, std::int32_t firstBar, std::int32_t endBar)
{
    const int channel = slot == 1 ? layout.Chordchannel : layout.Basschannel;
    int number = 0;
    // When no track has the channel, an unused one is set up for it, and the search is repeated
    // from there to fill in number.
    if (!song.FindTrackByChannel(from, channel, number)) {
        const int unused = song.NextMutedTrack(from);
        if (unused < 1)
            return -1;
        AssignMapInstrument(song, &layout, slot, undo, nullptr, unused);
        song.Track(unused).Channel = static_cast<std::uint8_t>(channel & 0x0F);
        if (!song.FindTrackByChannel(unused, channel, number))
            return -1;
    }
    // Handed back to the caller, so that the bass search begins at the chord track instead of
    // starting over.
    from = number;
    // lastTick belongs to the section, hence the 1: from 1920 to 3839 the length is 1920.
    PartTrackAction_CutPartRange(undo, song, number, false, false, zor::checkedSub(zor::checkedAdd(lastTick, 1), firstTick),
                                 firstTick, 0);
    // Checked after the cut, which may have taken away the part that covered the first tick.
    // endBar is exclusive, so bars 5 to 9 make a part of 4 bars.
    if (!song.FindPartAtTick(number, firstTick))
        (void)PartTrackAction_InsertPartIntoTrack(undo, song, firstTick, "New", endBar - firstBar, firstBar - 1, number,
                                                  lastTick);
    // A track that was already there takes on the layout's volume and instrument as well.
    AssignMapInstrument(song, &layout, slot, undo, nullptr, number);
    return number;
}

} // namespace

// Prepares a chord and a bass track for the section and fills them bar by bar from the button
// labels. The given track is not written to as such; its notes tell the push direction. Bars run
// from firstBar up to but not including endBar, while lastTick is included.
void GenerateChordBass(TUndoBasisObject& undo, TTapeSong& song, std::int32_t scorePart, std::int32_t firstTick,
                       std::int32_t lastTick, std::int32_t firstBar, std::int32_t endBar, int layoutIndex, int track)
{
    if (!libraryLoaded())
        return;
    const THarmonicaLayout* layout = HarmonicaLibrary->GetLayout(layoutIndex);
    const TTaktArtListe* meter = song.TaktArtList.get();
    if (!layout || !meter || track < 1 || track > SongTrackCount || lastTick < firstTick)
        return;
    int from = track;
    const int chordTrack = generatorTrack(undo, song, *layout, 1, from, firstTick, lastTick, firstBar, endBar);
    if (chordTrack < 0)
        return;
    const int bassTrack = generatorTrack(undo, song, *layout, 2, from, firstTick, lastTick, firstBar, endBar);
    if (bassTrack < 0)
        return;
    // A part usually spans several bars. The set makes sure it is saved once, before the first
    // note goes in; saving it again later would store a state that already holds new notes.
    std::set<const TPart*> recorded;
    auto record = [&](int n, TPart* part) {
        if (part && recorded.insert(part).second)
            (void)PartTrackAction_RecordReplacement(undo, song, n, *part);
    };
    for (std::int32_t bar = firstBar; bar < endBar; ++bar) {
        const std::int32_t start = meter->BarToTick(bar);
        TPart* chordPart = song.FindPartAtTick(chordTrack, start);
        TPart* bassPart = song.FindPartAtTick(bassTrack, start);
        if (!chordPart || !bassPart)
            continue;
        record(chordTrack, chordPart);
        record(bassTrack, bassPart);
        // The next bar's start less 1, because the callee takes its last tick as included.
        GenerateChordBassInBar(song, track, chordPart, bassPart, bar, zor::checkedSub(meter->BarToTick(bar + 1), 1),
                               scorePart, *layout);
    }
}

// Inserts the notes for the labels of one bar. It records no undo itself; GenerateChordBass does
// that before calling.
void GenerateChordBassInBar(TTapeSong& song, int track, TPart* chordPart, TPart* bassPart, std::int32_t bar,
                            std::int32_t lastTick, std::int32_t scorePart, const THarmonicaLayout& layout)
{
    const TTaktArtListe* meter = song.TaktArtList.get();
    if (!meter)
        return;
    const std::int32_t start = meter->BarToTick(bar);
    const TPart* reference = song.FindPartAtTick(track, start);
    const int q = song.ppQTickerRes;
    // With 480 ticks per quarter this is 240, and the inserted notes last 480 / 6 - 480 / 32 = 65
    // ticks. The lower limit of 1 keeps the length positive at very small resolutions.
    const std::int32_t eighth = q / 2;
    // A sixteenth-note triplet less a 128th note.
    const std::int32_t length = std::max<std::int32_t>(1, q / 6 - q / 32);
    int index = 0;
    if (!song.KaraokeList.FindFirstFrom(start, index))
        return;
    for (; index < song.KaraokeList.Count(); ++index) {
        const TStrCounter& text = *song.KaraokeList[index];
        // Stopping at the first text past the bar relies on the list being in tick order.
        if (text.Tick > lastTick)
            break;
        const std::int32_t t = text.Tick;
        int push = text.PressChg;
        // The push state stored with the text holds unless the reference track has a note in the
        // eighth from t on. Then its latest note-on at or before t decides, and without one the
        // result is 0, not push.
        if (reference && reference->NoteList.NoteOnAt(t - reference->StartTick, t - reference->StartTick + eighth)) {
            std::int32_t at = INT32_MIN;
            push = std::max(pressBefore(reference, t, scorePart, at), 0);
        }
        bool isChord = false;
        std::int32_t keys[4] = {0, 0, 0, 0};
        // Other lyrics share the list with the labels, so a text the layout doesn't know as a
        // button is skipped.
        if (!layout.KeysOfButtonLabel(text.Text, push == 1, isChord, keys[0], keys[1], keys[2], keys[3]))
            continue;
        TPart* part = isChord ? chordPart : bassPart;
        if (!part)
            continue;
        // A chord has three keys, or four when the last one is set; a bass label uses only the
        // first key.
        const int count = isChord ? (keys[3] != 0 ? 4 : 3) : 1;
        // The text's tick counts from the start of the song, the note list's from the start of the
        // part.
        const std::int32_t on = t - part->StartTick;
        for (int k = 0; k < count; ++k)
            (void)part->NoteList.InsertNoteEvent(on, on + length, 144, keys[k], 100, 0, 0, 0, false, nullptr, nullptr,
                                                 q);
    }
    song.Modified = true;
}
