/*
 * Carries out edits to a song's global data (tempo, keys, chord and lyric texts, meta texts, meter
 * and a few settings) in a form that can be run both forwards and backwards. Inserting and
 * deleting functions pair up, while the swapping ones write the caller's value into the song and
 * hand the former one back through the same reference, so one call serves undo and redo. Chords
 * and lyrics are found again by tick, content and rank, the rank being the position among the
 * entries of one tick. The file-local helpers do this search for both lists, which must stay
 * sorted by tick.
 */
#include "editing/u_do_GlobalUndo.h"

#include <algorithm>
#include <utility>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "model/u_Counter.h"
#include "model/u_EngineLink.h"
#include "model/u_StrCounter.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TaktArt.h"
#include "model/u_Tonart.h"
#include "song/u_TapeO.h"

// The record takes over the entry. A negative rank means that the place within the tick is not
// known.
TSavedTextEntry::TSavedTextEntry(std::unique_ptr<TStrCounter> entry, int rank)
    : TUndoCopy<TStrCounter>(std::move(entry)), Rank(rank)
{
}

// The rank travels with the change so that GlobalAction_SwapSavedText can tell apart entries of
// one tick that bear the same text.
TSavedTextChange::TSavedTextChange(const TStrCounter& other, const TStrCounter& now, int rank)
    : TChangedStrCounter(other, now), Rank(rank)
{
}

namespace {

// The first index whose tick is at or after the tick, and the one after the
// last entry of the tick.
std::pair<int, int> tickRange(const TStrCounterColl& list, std::int32_t tick)
{
    // Both binary searches need the list in tick order. With ticks 0, 480, 480, 960, tick 480
    // gives {1, 3}; tick 500 gives {3, 3}, an empty range that still names the place for an
    // insertion.
    const auto& v = list.Raw();
    auto lo = std::lower_bound(v.begin(), v.end(), tick, [](const auto& e, std::int32_t t) { return e->Tick < t; });
    auto hi = std::upper_bound(lo, v.end(), tick, [](std::int32_t t, const auto& e) { return t < e->Tick; });
    return {static_cast<int>(lo - v.begin()), static_cast<int>(hi - v.begin())};
}

// Inserts a fresh copy, so the caller keeps its own. A negative rank goes behind the entries of
// the tick, and one that is too large is cut to the same place: with the range {1, 3}, rank 0
// gives index 1 and rank 5 gives min(6, 3) = 3. The list thus stays in tick order whatever the
// rank.
TStrCounter* insertAtRank(TTapeSong& song, TStrCounterColl& list, const TStrCounter& copy, int rank)
{
    song.Modified = true;
    const auto [lo, hi] = tickRange(list, copy.Tick);
    const int at = rank < 0 ? hi : std::min(lo + rank, hi);
    return list.Insert(at, TStrCounter::CreateCopy(copy));
}

// The tick is not compared because findText calls this only within the range of one tick.
// Attributes are not compared either, so entries that differ only there count as equal.
bool sameFields(const TStrCounter& a, const TStrCounter& b)
{
    return a.Text == b.Text && a.Code == b.Code && a.PressChg == b.PressChg && a.Pos == b.Pos &&
           a.xDelta == b.xDelta && a.yDelta == b.yDelta;
}

// The entry of the tick that the rank names when it bears the text and line
// code (and, with `full`, equals it field by field); else the first such
// entry equal to `full`, else the first bearing text and line code; -1 when
// none.
int findText(const TStrCounterColl& list, std::int32_t tick, const std::string& text, std::int32_t code, int rank,
             const TStrCounter* full)
{
    const auto [lo, hi] = tickRange(list, tick);
    auto bears = [&](int i) { return list[i]->Text == text && list[i]->Code == code; };
    // The rank is a hint, not a key: it must fall inside the tick and the entry there must still
    // match, otherwise the scans below decide. Where two entries of a tick bear the same text, it
    // is what picks the second rather than the first.
    if (rank >= 0 && lo + rank < hi && bears(lo + rank) && (!full || sameFields(*list[lo + rank], *full)))
        return lo + rank;
    if (full)
        for (int i = lo; i < hi; ++i)
            if (sameFields(*list[i], *full))
                return i;
    for (int i = lo; i < hi; ++i)
        if (bears(i))
            return i;
    return -1;
}

// Returns the rank the entry had, or -1 when it was not found; passing that rank to insertAtRank
// puts the entry back in its old order within the tick.
int deleteText(TTapeSong& song, TStrCounterColl& list, const TStrCounter& entry, int rank)
{
    // The caller may pass the list's own object or a copy of it. The object itself is looked for
    // first, and only a copy needs the search by content.
    int i = list.IndexOf(&entry);
    if (i < 0)
        i = findText(list, entry.Tick, entry.Text, entry.Code, rank, &entry);
    if (i < 0)
        return -1;
    song.Modified = true;
    // The rank has to be worked out before the deletion. Afterwards list[i] is another entry or
    // none, and the parameter itself may be the object just freed.
    const int at = i - tickRange(list, list[i]->Tick).first;
    list.DeleteAndFree(i);
    return at;
}

// Tick, xDelta and yDelta stay with their objects. PressChg is exchanged for lyrics only; for
// chords each side keeps its own.
void exchangeText(TStrCounter& a, TStrCounter& b, bool lyrics)
{
    std::swap(a.Text, b.Text);
    std::swap(a.Code, b.Code);
    std::swap(a.Pos, b.Pos);
    std::swap(a.Attributes, b.Attributes);
    if (lyrics)
        std::swap(a.PressChg, b.PressChg);
}

// The copy says what the entry bears now, and the change holds what it is to bear next. With entry
// and copy at "C" and change at "Am", the call leaves entry and copy at "Am" and change at "C"; a
// second call turns all three back. When nothing is found, all arguments stay untouched.
bool swapText(TTapeSong& song, TStrCounterColl& list, TStrCounter& copy, TStrCounter& change, bool lyrics, int rank,
              int* foundRank = nullptr)
{
    const int i = findText(list, copy.Tick, copy.Text, copy.Code, rank, nullptr);
    if (i < 0)
        return false;
    if (foundRank)
        *foundRank = i - tickRange(list, copy.Tick).first;
    song.Modified = true;
    TStrCounter& entry = *list[i];
    exchangeText(entry, change, lyrics);
    // The copy must follow the entry, or the next call would search for a text that is no longer
    // there.
    copy.Text = entry.Text;
    copy.Code = entry.Code;
    return true;
}

} // namespace

// ---------------------------------------------------------------- tempo

void GlobalAction_InsertTempo(TTapeSong& song, std::int32_t tick, std::int32_t tempo)
{
    song.Modified = true;
    song.GlobalCtrlColl.AddTempo(tick, tempo);
}

// Adds the event behind the tempo events already at the tick, so their order is kept and none is
// replaced. If the messages are tempo, other, tempo, then after is 2 and the event goes in at
// index 3. A tick without a tempo event takes the plain insertion instead. The message holds the
// tempo in 16 bits, so it must lie within 0 to 65535.
void GlobalAction_PutTempoBack(TTapeSong& song, std::int32_t tick, std::int32_t tempo)
{
    TTickFind f = song.GlobalCtrlColl.FindTick(tick);
    int after = -1; // the last tempo event of the tick
    if (f.Result == 1)
        for (int i = 0; i < f.Entry->Messages.Count(); ++i)
            if (const TMidiMsg& m = *f.Entry->Messages[i]; m.Status == 16 && m.Data1 == 0 && m.Data2 == 0)
                after = i;
    if (after < 0) {
        GlobalAction_InsertTempo(song, tick, tempo);
        return;
    }
    song.Modified = true;
    f.Entry->Messages.Insert(after + 1, TMidiMsg(16, 0, 0, static_cast<std::uint16_t>(tempo), nullptr));
}

void GlobalAction_DeleteTempoAt(TTapeSong& song, std::int32_t tick)
{
    song.Modified = true;
    song.GlobalCtrlColl.DeleteTempoAt(tick);
}

void GlobalAction_SwapTempoAt(TTapeSong& song, std::int32_t tick, std::int32_t& value)
{
    // Read before SetTempoAt overwrites it; this is the value the next call puts back.
    const std::int32_t previous = song.GetTempoAt(tick);
    if (TEngineLink* link = EngineLink())
        link->SetTempo(value);
    song.Modified = true;
    // The song stores a tempo only while the editing code allows it.
    const bool allowed = song.EditTempo;
    song.EditTempo = true;
    song.SetTempoAt(tick, value);
    // Puts back the state found on entry rather than false, so a caller that had already allowed
    // tempo editing keeps it allowed.
    song.EditTempo = allowed;
    value = previous;
}

// ---------------------------------------------------------------- keys

void GlobalAction_SetKey(TTapeSong& song, const TTonartObj& entry)
{
    song.Modified = true;
    song.TuneList.SetKeyAtBar(entry.BarNr, entry.Tick, entry.Tonart);
}

// Keeps one key for each bar: an entry of the same bar is overwritten, otherwise the copy goes
// before the first later bar. With keys at bars 1, 5 and 9, bar 7 goes to index 2, and bar 12
// finds no later bar and goes to the end at index 3. This relies on the list being in bar order.
void GlobalAction_PutKeyBack(TTapeSong& song, const TTonartObj& entry)
{
    song.Modified = true;
    TTonartListe& keys = song.TuneList;
    int at = keys.Count();
    for (int i = 0; i < keys.Count(); ++i) {
        if (keys[i]->BarNr == entry.BarNr) {
            keys[i]->Tick = entry.Tick;
            keys[i]->Tonart = entry.Tonart;
            return;
        }
        if (keys[i]->BarNr > entry.BarNr) {
            at = i;
            break;
        }
    }
    keys.Insert(at, TTonartObj::CreateCopy(entry));
}

void GlobalAction_DeleteKey(TTapeSong& song, const TTonartObj& entry)
{
    song.Modified = true;
    const int i = song.TuneList.IndexOfTick(entry);
    // Index 0 is refused along with -1, so the first key of the list is never removed.
    if (i > 0)
        song.TuneList.DeleteAndFree(i);
}

bool GlobalAction_SwapKeyAt(TTapeSong& song, std::int32_t bar, std::int32_t tick, std::uint8_t& key)
{
    TTonartListe& keys = song.TuneList;
    if (keys.Empty())
        return false;
    TTonartObj* entry = nullptr;
    // Tick -1 asks for the first key of the list, whatever bar it has; the bar is then ignored.
    if (tick == -1) {
        entry = keys.First();
    } else {
        entry = keys.FindAtBar(bar);
        // Only a key set at this very bar may be exchanged, not one that merely holds there from
        // an earlier bar.
        if (!entry || entry->BarNr != bar)
            return false;
    }
    song.Modified = true;
    std::swap(entry->Tonart, key);
    return true;
}

// ---------------------------------------------------------------- chords and lyrics

TStrCounter* GlobalAction_AddChord(TTapeSong& song, const TStrCounter& copy, int rank)
{
    return insertAtRank(song, song.ChordList, copy, rank);
}

TStrCounter* GlobalAction_AddLyric(TTapeSong& song, const TStrCounter& copy, int rank)
{
    return insertAtRank(song, song.KaraokeList, copy, rank);
}

int GlobalAction_DeleteChord(TTapeSong& song, const TStrCounter& entry, int rank)
{
    return deleteText(song, song.ChordList, entry, rank);
}

int GlobalAction_DeleteLyric(TTapeSong& song, const TStrCounter& entry, int rank)
{
    return deleteText(song, song.KaraokeList, entry, rank);
}

// Both copy and change are updated, so the caller must keep both for the next call. foundRank may
// be null, and is written only on success.
bool GlobalAction_SwapChordText(TTapeSong& song, TStrCounter& copy, TStrCounter& change, int rank, int* foundRank)
{
    return swapText(song, song.ChordList, copy, change, false, rank, foundRank);
}

bool GlobalAction_SwapLyricText(TTapeSong& song, TStrCounter& copy, TStrCounter& change, int rank, int* foundRank)
{
    return swapText(song, song.KaraokeList, copy, change, true, rank, foundRank);
}

int GlobalAction_TextRank(const TStrCounterColl& list, const TStrCounter* entry)
{
    // A null entry becomes -1 here, which also keeps the next line from reading its tick. An entry
    // at index 4 whose tick begins at index 3 has rank 1.
    const int i = entry ? list.IndexOf(entry) : -1;
    return i < 0 ? -1 : i - tickRange(list, entry->Tick).first;
}

// OldText and OldValue say what the entry bears now, while Event holds what is to be put in. Both
// sides are turned round on success, so the same record serves the next call in the other
// direction.
bool GlobalAction_SwapSavedText(TTapeSong& song, TStrCounterColl& list, TChangedStrCounter& change, bool lyrics)
{
    if (!change.Event)
        return false;
    TStrCounter finder(change.Event->Tick);
    finder.Text = change.OldText;
    finder.Code = change.OldValue;
    // A plain change record carries no rank; -1 then makes the search take the first entry of the
    // tick that bears the text and code.
    auto* ranked = dynamic_cast<TSavedTextChange*>(&change);
    if (!swapText(song, list, finder, *change.Event, lyrics, ranked ? ranked->Rank : -1))
        return false;
    change.OldText = finder.Text;
    change.OldValue = finder.Code;
    return true;
}

int GlobalAction_TransposeChordTexts(TTapeSong& song, TUndoBasisObject& item, std::int32_t semitones,
                                     std::int32_t from, std::int32_t to)
{
    TStrCounterColl& list = song.ChordList;
    std::vector<std::unique_ptr<TStrCounter>> before;
    before.reserve(static_cast<std::size_t>(list.Count()));
    // One slot for each list entry, null outside the range, so that an index means the same chord
    // before and after the transposition. The range is half open: a chord exactly at the end tick
    // is not recorded.
    for (const auto& e : list)
        before.push_back(e->Tick >= from && e->Tick < to ? TStrCounter::CreateCopy(*e) : nullptr);
    song.Modified = true;
    // Written in the chord notation the user chose (setting 1727: H for B).
    song.TransposeChords(semitones, from, to, true, MainSettingBool(1727, true));
    int changed = 0;
    for (int i = 0; i < list.Count() && i < static_cast<int>(before.size()); ++i) {
        const auto& old = before[static_cast<std::size_t>(i)];
        // A chord whose text came out the same gets no record and is not counted.
        if (!old || old->Text == list[i]->Text)
            continue;
        // Event: the text to put back; OldText: the text the entry bears.
        item.Saved.Add(std::make_unique<TSavedTextChange>(*old, *list[i], GlobalAction_TextRank(list, list[i])));
        ++changed;
    }
    return changed;
}

// ---------------------------------------------------------------- meta texts

int GlobalAction_AddMetaText(TTapeSong& song, const TMetaStrCounter& copy, int index)
{
    song.Modified = true;
    TMetaStrCounterColl& list = song.MetaEvents;
    // The index just behind the last entry is a place too: an entry taken
    // from the end goes back there, not somewhere among those of its tick.
    if (index == list.Count()) {
        list.Add(std::make_unique<TMetaStrCounter>(copy));
        return index;
    }
    int at = index;
    list.InsertAt(std::make_unique<TMetaStrCounter>(copy), at);
    return at;
}

// Looks for the entry and also removes it. The index comes in as a hint and goes out as the place
// the entry had, or -1 when there was none, which is what GlobalAction_AddMetaText needs to put it
// back.
bool GlobalAction_FindMetaText(TTapeSong& song, const TMetaStrCounter& meta, int& index)
{
    TMetaStrCounterColl& list = song.MetaEvents;
    int at = index;
    if (at < 0 || at >= list.Count() || FindMetaEvent(list, meta, at) != 1) {
        // The hint was out of range or did not lead to the entry, so the search is repeated
        // without one.
        at = -1;
        if (FindMetaEvent(list, meta, at) != 1)
            at = -1;
    }
    index = at;
    if (at < 0)
        return false;
    song.Modified = true;
    list.DeleteAndFree(at);
    return true;
}

// Searches as GlobalAction_FindMetaText does, but overwrites Data and Type in place, so the entry
// keeps its index. Calling it with old and now exchanged reverses it.
bool GlobalAction_ChangeMetaText(TTapeSong& song, const TMetaStrCounter& old, const TMetaStrCounter& now, int index,
                                 int* found)
{
    TMetaStrCounterColl& list = song.MetaEvents;
    int at = index;
    if (at < 0 || at >= list.Count() || FindMetaEvent(list, old, at) != 1) {
        at = -1;
        if (FindMetaEvent(list, old, at) != 1)
            return false;
    }
    song.Modified = true;
    if (found)
        *found = at;
    TMetaStrCounter& e = *list[at];
    e.Data = now.Data;
    e.Type = now.Type;
    return true;
}

// ---------------------------------------------------------------- meter

namespace {

// The last field starting at or before the tick; -1 when none.
// Renumbers the map; the open last field keeps the last bar it had (a read
// map marks it otherwise than a new one, and the text form keeps the mark).
void renumberKeepingOpenEnd(TTapeSong& song, std::int32_t openEnd)
{
    GlobalAction_RenumberMeter(song);
    TTaktArtListe& map = *song.TaktArtList;
    if (!map.Empty())
        map.Last()->LastNum = openEnd;
}

// Must be read before the map is changed, since an insertion or deletion can make another field
// the last one. An empty map has none to read and yields 1999.
std::int32_t openEnd(const TTaktArtListe& map) { return map.Empty() ? 1999 : static_cast<std::int32_t>(map.Last()->LastNum); }

} // namespace

void GlobalAction_InsertMeterField(TTapeSong& song, std::int32_t tick, std::uint16_t signature)
{
    TTaktArtListe& map = *song.TaktArtList;
    const std::int32_t end = openEnd(map);
    song.Modified = true;
    map.InsertField(
        std::make_unique<TTaktArtFeld>(tick, TickSentinel, signature, 1, 1, 0, map.TicksPerQuarter()));
    renumberKeepingOpenEnd(song, end);
}

void GlobalAction_DeleteMeterField(TTapeSong& song, std::int32_t tick)
{
    TTaktArtListe& map = *song.TaktArtList;
    // With fields at 0 and 1920, tick 1920 looks up 1921 and finds index 1, while tick 0 finds
    // index 0 and is refused below.
    const int i = meterFieldIndexAt(map, zor::checkedAdd(tick, 1));
    if (i <= 0) // the opening field carries the map
        return;
    const std::int32_t end = openEnd(map);
    song.Modified = true;
    map.DeleteAndFree(i);
    renumberKeepingOpenEnd(song, end);
}

// Calling it with from and to exchanged takes the move back.
void GlobalAction_MoveMeterField(TTapeSong& song, std::int32_t from, std::int32_t to)
{
    TTaktArtListe& map = *song.TaktArtList;
    const int i = meterFieldIndexAt(map, zor::checkedAdd(from, 1));
    // Only the field that begins at from moves (never the opening one): a
    // move applied twice leaves the field where the first one put it.
    if (i <= 0 || map[i]->beginC != from)
        return;
    const std::int32_t end = openEnd(map);
    song.Modified = true;
    map[i]->beginC = to;
    map.Changed();
    renumberKeepingOpenEnd(song, end);
}

// Returns the highest index whose field begins at or before the tick. With fields at 0, 1920 and
// 3840, tick 2000 gives 1. An empty map, or a tick before every field, gives -1.
int meterFieldIndexAt(const TTaktArtListe& map, std::int32_t tick)
{
    int found = -1;
    for (int i = 0; i < map.Count(); ++i)
        if (map[i]->beginC <= tick)
            found = i;
    return found;
}

void GlobalAction_RenumberMeter(TTapeSong& song)
{
    song.Modified = true;
    song.TaktArtList->Renumber();
}

// ---------------------------------------------------------------- song settings

void GlobalAction_SwapMasterVolume(TTapeSong& song, std::int32_t& value)
{
    // Taken before the new offset is sent, so that the caller gets the former value back.
    const std::int32_t previous = song.MasterDelta;
    song.Modified = true;
    song.SendVolumesWithOffset(song.PlayParams.Library, value);
    value = previous;
}

bool GlobalAction_SwapAllaBreve(TTapeSong& song, std::int32_t layout, std::int32_t& on, std::int32_t& value)
{
    // The registers as they are: asking the song for a layout would build
    // register 0 where there is none, a change no record holds.
    TScoreData* data = nullptr;
    // Layout -1 means the sequencer's own layout; other numbers index ArrangeList and count only
    // if that register is a score. Anything else leaves data null, and the call returns false with
    // on and value unchanged.
    if (layout == -1)
        data = song.SequencerLayout.get();
    else if (layout >= 0 && layout < song.ArrangeList.Count() && song.ArrangeList[layout]->RegTyp == ScoreRegister)
        data = song.ArrangeList[layout]->ScoreData.get();
    if (!data || !data->PrintSection)
        return false;
    song.Modified = true;
    TPrintSectionData& s = *data->PrintSection;
    const std::int32_t wasOn = s.AllaBreve ? 1 : 0, wasValue = s.AllaBreveKind;
    s.AllaBreve = on != 0;
    // The field has 8 bits, so 300 is stored as 255 and -4 as 0. The value handed back comes from
    // the field itself and therefore fits when it is written again.
    s.AllaBreveKind = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    on = wasOn;
    value = wasValue;
    return true;
}

// Works on the field in force at tick 0 and returns false, with nothing exchanged, if no field
// begins that early.
bool GlobalAction_SwapOpeningMeterStyle(TTapeSong& song, std::int32_t& grouping, std::int32_t& rests)
{
    TTaktArtListe& map = *song.TaktArtList;
    const int i = meterFieldIndexAt(map, 0);
    if (i < 0)
        return false;
    song.Modified = true;
    TTaktArtFeld& f = *map[i];
    std::swap(f.Aufteilung, grouping);
    std::swap(f.Pausen, rests);
    map.Changed();
    return true;
}
