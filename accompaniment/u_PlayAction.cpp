// The play actions and their list (see u_PlayAction.h).
#include "accompaniment/u_PlayAction.h"

#include <algorithm>
#include <cmath>

#include "Zor_Lib/zor_checked.h"
#include "model/u_Part.h"
#include "model/u_PartList.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"
#include "styles/u_StyRouting.h"

namespace {

// The first entry of a tick-ordered list at or after the relative tick; -1
// when none.
template <class L>
int playFirstAtOrAfter(const L& list, std::int32_t relTick)
{
    // The binary search relies on entries sorted by Tick, with ticks counted from the part's
    // start.
    const auto& v = list.Raw();
    auto it = std::lower_bound(v.begin(), v.end(), relTick,
                               [](const auto& item, std::int32_t t) { return item->Tick < t; });
    return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

// Only the written value is cut to whole milliseconds. PlayMs keeps its fraction, so rounding does
// not add up over a long play.
std::uint32_t playWholeMs() { return static_cast<std::uint32_t>(zor::checkedTrunc(PlayShared().PlayMs)); }

// A note-on with velocity 0 is a note-off in MIDI and has to be treated as one.
bool isPlayNoteOff(const TMidiMsg& m) { return (m.Status & 0xF0) == 0x80 || ((m.Status & 0xF0) == 0x90 && m.Data2 == 0); }

// The flag word of the last note-on of the key at or before the relative
// tick (0 when none).
std::uint16_t playNoteOnFlags(const TPart& part, std::int32_t relTick, std::uint8_t key)
{
    // The walk goes backwards so that the nearest earlier note-on answers first; within one tick
    // the last matching message wins.
    const auto& v = part.NoteList.Raw();
    for (auto i = static_cast<std::ptrdiff_t>(v.size()) - 1; i >= 0; --i) {
        const TMidiCounter& c = *v[static_cast<std::size_t>(i)];
        if (c.Tick > relTick)
            continue;
        std::uint16_t found = 0;
        bool any = false;
        for (const TMidiMsg& m : c.Messages)
            if ((m.Status & 0xF0) == 0x90 && m.Data2 > 0 && m.Data1 == key) {
                found = m.GetFlags();
                any = true;
            }
        if (any)
            return found;
    }
    return 0;
}

} // namespace

// Adds only the stretch since LastTick, so each RenderDue must set LastTick once it has written
// its records. A second action due on the same tick then adds nothing. From tick 480 to 960 at
// 1.25 ms per tick adds 600 ms.
void TActionObject::AdvancePlayTime(std::int32_t nextTick)
{
    TPlayShared& s = PlayShared();
    s.PlayMs += static_cast<double>(zor::checkedSub(nextTick, s.LastTick)) * s.MsPerTick;
}

// ---------------------------------------------------------------- track action

void TActionMidiTrack::Init(TTrackHeader* track, std::uint8_t kind)
{
    // Binds the action to its track; the zero positions are no result yet, and SeekFrom has to run
    // before RenderDue.
    Track = track;
    Kind = kind;
    PartIndex = NoteIndex = CtrlIndex = SysexIndex = 0;
    NextTick = 0;
}

// Looks through the parts for the earliest event at or after tick and keeps that part's positions
// in its lists. NextTick starts at PlayNoTick and stays there when nothing is found, which gives
// the answer false.
bool TActionMidiTrack::SeekFrom(std::int32_t tick)
{
    PartIndex = NoteIndex = CtrlIndex = SysexIndex = -1;
    NextTick = PlayNoTick;
    // Plays when its condition is none (0) or boost alone (32).
    if (Track == nullptr || (Track->Condition != 0 && Track->Condition != ntc::BoostTrack))
        return false;
    const TPartList& parts = Track->Parts;
    for (int p = 0; p < parts.Count(); ++p) {
        const TPart& part = *parts.Items(p);
        // A part that begins after tick is searched from its own start, as the difference would be
        // negative.
        const std::int32_t rel = std::max<std::int32_t>(zor::checkedSub(tick, part.StartTick), 0);
        const int note = playFirstAtOrAfter(part.NoteList, rel);
        const int ctrl = playFirstAtOrAfter(part.CtrlList, rel);
        const int sysex = playFirstAtOrAfter(part.SysexList, rel);
        std::int32_t best = PlayNoTick;
        // An empty result counts as PlayNoTick, so it loses the comparison with a real event. For
        // a part at 1920 with a note at 100 and a controller at 90, the best tick is 2010.
        auto tickOf = [&](const auto& list, int i) {
            return i < 0 ? PlayNoTick : zor::checkedAdd(part.StartTick, list.Raw()[static_cast<std::size_t>(i)]->Tick);
        };
        best = std::min({tickOf(part.NoteList, note), tickOf(part.CtrlList, ctrl), tickOf(part.SysexList, sysex)});
        if (best < NextTick) {
            NextTick = best;
            PartIndex = p;
            NoteIndex = note;
            CtrlIndex = ctrl;
            SysexIndex = sysex;
        }
    }
    return NextTick != PlayNoTick;
}

// Writes one message on the track's channel, whatever channel the message itself carries. Pattern
// notes pass through the chord mapping and may become several records.
void TActionMidiTrack::writeNote(TPlayBytes& buffer, int& pos, std::uint8_t port, const TPart& part,
                                 std::int32_t relTick, std::uint8_t status, std::uint8_t key, std::uint8_t velocity,
                                 std::uint16_t flags)
{
    const TPlayShared& s = PlayShared();
    const auto time = playWholeMs();
    const std::uint8_t channelStatus = static_cast<std::uint8_t>((status & 0xF0) | (Track->Channel & 0x0F));
    const bool noteMessage = (status & 0xF0) == 0x80 || (status & 0xF0) == 0x90;
    // Mapping needs a note message, both switches on and a Kind from 2 to 4; everything else goes
    // out with its key unchanged.
    if (!(noteMessage && s.StyleTranspose && s.Harmonise && Kind >= 2 && Kind <= 4)) {
        WriteMidiRecord(buffer, pos, time, velocity, key, channelStatus, Track->Number, port, NextTick);
        return;
    }
    const TMidiMsg probe(status, key, velocity);
    // The flags steer the mapping, so a note-off borrows those of the note-on it ends. Otherwise
    // the two could be mapped to different keys and the note would go on sounding.
    if (isPlayNoteOff(probe))
        flags = playNoteOnFlags(part, relTick, key);
    int mapped = key, third = 0, fifth = 0, ninth = 0, upper = 0;
    PlayMapNote(mapped, third, fifth, Kind, s.NextChord, s.CurrentChord, flags, ninth, upper);
    // Mapped keys may leave the MIDI range: folded back by octaves.
    WriteMidiRecord(buffer, pos, time, velocity, FoldStyNote(mapped), channelStatus, Track->Number, port, NextTick);
    // Bit 10 of the flags asks for added chord notes on Kind 4; a value of 0 means that there is
    // no such note. Note-offs take this path with their note-on's flags too, so the added notes
    // are also ended.
    if (Kind == 4 && ((flags >> 10) & 1u) != 0)
        for (int extra : {third, fifth, upper, ninth})
            if (extra != 0)
                WriteMidiRecord(buffer, pos, time, velocity, FoldStyNote(extra), channelStatus, Track->Number, port,
                                NextTick);
}

bool TActionMidiTrack::RenderDue(TPlayBytes& buffer, int& pos, std::uint8_t port)
{
    // The time must move on before any record is written, as the records take their milliseconds
    // from PlayMs.
    AdvancePlayTime(NextTick);
    if (Track != nullptr && PartIndex >= 0 && PartIndex < Track->Parts.Count()) {
        const TPart& part = *Track->Parts.Items(PartIndex);
        if (NoteIndex >= 0 && NoteIndex < part.NoteList.Count()) {
            const TMidiCounter& c = *part.NoteList.Items(NoteIndex);
            // The positions are the next entries of each list, not necessarily due now. If a
            // controller at 2010 set NextTick, a note waiting at 2020 is passed over here.
            if (zor::checkedAdd(part.StartTick, c.Tick) == NextTick)
                for (const TMidiMsg& m : c.Messages)
                    writeNote(buffer, pos, port, part, c.Tick, m.Status, m.Data1, m.Data2, m.GetFlags());
        }
        if (CtrlIndex >= 0 && CtrlIndex < part.CtrlList.Count()) {
            const TMidiCounter& c = *part.CtrlList.Items(CtrlIndex);
            if (zor::checkedAdd(part.StartTick, c.Tick) == NextTick)
                for (const TMidiMsg& m : c.Messages)
                    WriteMidiRecord(buffer, pos, playWholeMs(), m.Data2, m.Data1,
                                    static_cast<std::uint8_t>((m.Status & 0xF0) | (Track->Channel & 0x0F)),
                                    Track->Number, port, NextTick);
        }
    }
    PlayShared().LastTick = NextTick;
    return true;
}

// ---------------------------------------------------------------- marker action

bool TActionMarker::SeekFrom(std::int32_t tick)
{
    NextTick = tick;
    return true;
}

bool TActionMarker::NextAfter(std::int32_t tick)
{
    // Turns 100 ms into ticks at the present tempo: at 1.25 ms per tick the next position record
    // comes 80 ticks later.
    NextTick = zor::checkedAdd(tick, zor::checkedRoundInt(100.0 / PlayShared().MsPerTick));
    return true;
}

bool TActionMarker::RenderDue(TPlayBytes& buffer, int& pos, std::uint8_t)
{
    AdvancePlayTime(NextTick);
    WritePositionRecord(buffer, pos, playWholeMs(), NextTick);
    PlayShared().LastTick = NextTick;
    return true;
}

// ---------------------------------------------------------------- structure action

bool TActionPlayStruct::SetIndex(int index)
{
    const TPlayStruct& s = PlayStructure();
    Index = index;
    // An index outside the structure means that no marker is left: the tick becomes PlayNoTick and
    // the answer is false.
    if (index < 0 || index >= s.Count()) {
        NextTick = PlayNoTick;
        return false;
    }
    NextTick = s.Items(index)->Tick;
    return true;
}

// The tick is ignored: the walk begins at the first marker, wherever play starts.
bool TActionPlayStruct::SeekFrom(std::int32_t) { return SetIndex(0); }

// Steps by index and not by tick, so that several markers on one tick are each rendered in turn.
bool TActionPlayStruct::NextAfter(std::int32_t) { return SetIndex(Index + 1); }

bool TActionPlayStruct::RenderDue(TPlayBytes& buffer, int& pos, std::uint8_t)
{
    AdvancePlayTime(NextTick);
    TPlayShared& shared = PlayShared();
    TPlayStruct& s = PlayStructure();
    TPlayMarker& m = *s.Items(Index);
    // Kind 2 ends the play and is the one case answering false, kind 3 is a label that counts its
    // passes, kind 4 is the jump back. Other kinds only move the time on.
    switch (m.Kind) {
    case 2:
        WriteEndRecord(buffer, pos, static_cast<std::uint32_t>(zor::checkedTrunc(shared.PlayMs)), NextTick);
        shared.LastTick = NextTick;
        return false;
    case 3: ++m.Count; break;
    case 4:
        // The count goes down before the test, so a jump set to 99 goes back 98 times and the
        // stretch is heard 99 times. The countdown is kept in the marker itself.
        --m.Count;
        if (m.Count > 0) {
            const TPlayMarker& label = *s.Items(m.Target);
            NextTick = label.Tick;
            // LastTick moves to the label along with the position. Left at the jump's tick, the
            // next AdvancePlayTime would subtract the length of the loop from the play time.
            shared.LastTick = NextTick;
            ActionList_Relocate(label.Tick, label.Target);
            return true;
        }
        break;
    default: break;
    }
    shared.LastTick = NextTick;
    return true;
}

// ---------------------------------------------------------------- the list

void TActionList::InsertSorted(TActionObject* action)
{
    if (m_items.size() >= 65535)
        zor::throwIndex(m_items.size(), 65535);
    // Among equal ticks the new action goes in front: with 0, 96 and 192 in the list, another 96
    // lands at index 1.
    auto it = std::find_if(m_items.begin(), m_items.end(),
                           [&](const TActionObject* a) { return a->NextTick >= action->NextTick; });
    m_items.insert(it, action);
}

// The action is taken out wherever it stands: a jump relocates the list
// while its structure action renders, so it need not be the head any more.
void TActionList::Requeue(TActionObject* action)
{
    std::erase(m_items, action);
    // The place depends on NextTick, which must already hold the action's new tick.
    InsertSorted(action);
}

void TActionList::Retire(TActionObject* action)
{
    // The action stays in the list, so a later Clear still calls its Finish.
    std::erase(m_items, action);
    m_items.push_back(action);
}

void TActionList::Clear()
{
    for (TActionObject* a : m_items)
        a->Finish();
    m_items.clear();
}

TPlayActions& PlayActions()
{
    static TPlayActions actions;
    return actions;
}

void ActionList_InsertSorted(TActionObject* action) { PlayActions().List.InsertSorted(action); }
void ActionList_Requeue(TActionObject* action) { PlayActions().List.Requeue(action); }
void ActionList_Clear() { PlayActions().List.Clear(); }

void ActionList_Relocate(std::int32_t tick, int markerIndex)
{
    TPlayActions& a = PlayActions();
    a.List.Clear();
    // The next position record comes 100 ms after the target, not on it.
    if (a.Marker.NextAfter(tick))
        a.List.InsertSorted(&a.Marker);
    for (TActionMidiTrack& t : a.Tracks) {
        t.Init(t.Track, t.Kind);
        // Asking for what follows tick - 1 includes the events on the target tick itself, such as
        // the first notes of the loop.
        if (t.NextAfter(zor::checkedSub(tick, std::int32_t{1})))
            a.List.InsertSorted(&t);
    }
    // Inserted last, the structure action stands ahead of the others due on the same tick.
    if (a.Structure.SetIndex(markerIndex))
        a.List.InsertSorted(&a.Structure);
}

void ActionList_Fill(TTapeSong& song, const std::array<std::uint8_t, 5>& kinds, std::int32_t startTick)
{
    TPlayActions& a = PlayActions();
    a.List.Clear();
    a.Marker.SetTime(startTick);
    if (a.Marker.SeekFrom(startTick))
        a.List.InsertSorted(&a.Marker);
    for (int t = 1; t <= 64; ++t) {
        TActionMidiTrack& action = a.Tracks[static_cast<std::size_t>(t - 1)];
        // Tracks count from 1 and the array from 0. Kinds above 0 can occur on the first five
        // tracks only, so the others are never mapped to chords.
        action.Init(&song.Track(t), t <= 5 ? kinds[static_cast<std::size_t>(t - 1)] : 0);
        if (action.SeekFrom(startTick))
            a.List.InsertSorted(&action);
    }
    if (a.Structure.SeekFrom(startTick))
        a.List.InsertSorted(&a.Structure);
}
