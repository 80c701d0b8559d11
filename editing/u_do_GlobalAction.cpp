/*
 * Carries out song-wide edits of tempo, keys, chords, lyrics, meta texts, transposition and a few
 * settings, and builds their undo data in the same pass. A Compound record, either made here or
 * handed in, owns TUndoGlobalObject items; an item's sub-kind names the operation and its Saved
 * elements hold the values. The internal helpers tie a song change to its item, and the public
 * functions choose among them, often by a code: 1 insert, 2 delete, 3 change, 4 move. Values must
 * be copied before the song's own entries change, and items must follow the order of the steps.
 */
#include "editing/u_do_GlobalAction.h"

#include <algorithm>
#include <utility>

#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_GlobalUndo.h"
#include "editing/u_do_ScoreAction.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_Counter.h"
#include "model/u_Part.h"
#include "model/u_StrCounter.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TaktArt.h"
#include "model/u_Tonart.h"
#include "song/u_TapeO.h"

namespace {

TUndoRecordPtr newRecord(int text) { return std::make_unique<TUndoBasisObject>(text, 0, ukind::Compound); }

std::unique_ptr<TUndoGlobalObject> newItem(int text, std::uint8_t subKind)
{
    return std::make_unique<TUndoGlobalObject>(text, subKind, ukind::Global);
}

// The record owns the item and the returned pointer is only borrowed. The item is attached before
// it is filled, so it stays in the record even if the following change finds nothing to save.
TUndoGlobalObject* addItem(TUndoBasisObject& record, int text, std::uint8_t subKind)
{
    return static_cast<TUndoGlobalObject*>(record.Saved.Add(newItem(text, subKind)));
}

// ---- tempo

// The tempo event standing at exactly the tick, or nullptr.
TMidiMsg* tempoAt(TTapeSong& song, std::int32_t tick)
{
    TMsgFind f = FindMsgAtTick(song.GlobalCtrlColl, tick, 16, -1, -1);
    return f ? f.Msg : nullptr;
}

// Inserts a tempo event; where one stands at the tick already the list
// would keep the old one, so the change is made and recorded as what it is:
// an exchange of that event's tempo.
void insertTempo(TTapeSong& song, TUndoBasisObject& record, std::int32_t tick, std::int32_t tempo)
{
    // In the exchange the saved value carries the new tempo in and the old one out. With 100 in
    // the song and 120 to insert, the song ends with 120 and the item's Third with 100, so the
    // same exchange serves undo and redo.
    if (tempoAt(song, tick)) {
        TUndoGlobalObject* item = addItem(record, globaltext::TempoChanged, gsub::TempoChanged);
        item->AddValue(tick, tempo);
        GlobalAction_SwapTempoAt(song, tick, static_cast<TGlobalObj*>(item->Saved.Last())->Third);
        return;
    }
    TUndoGlobalObject* item = addItem(record, globaltext::TempoInserted, gsub::TempoInserted);
    item->AddValue(tick, tempo);
    GlobalAction_InsertTempo(song, tick, tempo);
}

// Deletes every tempo event at the tick (a song read from a file may hold
// more than one there), saving their tempi in list order, so undo puts
// each back in its place.
void deleteTemposAt(TTapeSong& song, TUndoGlobalObject& item, std::int32_t tick)
{
    TTickFind f = song.GlobalCtrlColl.FindTick(tick);
    if (f.Result != 1)
        return;
    // The tempo itself is stored in Flags. The condition must stay in step with what
    // GlobalAction_DeleteTempoAt removes, or undo would restore too many events or too few.
    for (const TMidiMsg& m : f.Entry->Messages)
        if (m.Status == 16 && m.Data1 == 0 && m.Data2 == 0) // what the deletion takes
            item.AddValue(tick, m.Flags);
    // The deletion comes after the loop, because the loop reads the very messages it takes away.
    GlobalAction_DeleteTempoAt(song, tick);
}

// Deletes the tempo events at the tick into a new item of the record.
bool deleteTempo(TTapeSong& song, TUndoBasisObject& record, std::int32_t tick)
{
    // The test comes first so that a tick without a tempo adds no empty item to the record.
    if (!tempoAt(song, tick))
        return false;
    deleteTemposAt(song, *addItem(record, globaltext::TempoDeleted, gsub::TempoDeleted), tick);
    return true;
}

// ---- keys

struct TKeyState {
    // These are plain values rather than pointers into the map, so a list taken before an edit
    // still shows the old state after entries have been changed or freed.
    std::int32_t Bar, Tick;
    std::uint8_t Code;
};

std::vector<TKeyState> keyStates(const TTonartListe& keys)
{
    std::vector<TKeyState> out;
    out.reserve(static_cast<std::size_t>(keys.Count()));
    for (const auto& k : keys)
        out.push_back({k->BarNr, k->Tick, k->Tonart});
    return out;
}

// Records what an edit of the key map did, by comparing the map before and
// after: entries gone (sub-kind 1), entries new (0) and entries whose code
// changed (2), in that order. Undo walks them last first: it gives the
// changed codes back and takes the new entries out before it sets the gone
// ones again, so no entry put back repeats a neighbour and is dropped; redo
// walks them the other way.
void recordKeyChanges(TUndoBasisObject& record, const std::vector<TKeyState>& before, const TTonartListe& after,
                      int deleteText, int insertText)
{
    // Entries are matched by bar. The returned pointer leads into the vector searched, which must
    // not grow while it is in use.
    auto findBar = [](const std::vector<TKeyState>& list, std::int32_t bar) -> const TKeyState* {
        for (const auto& k : list)
            if (k.Bar == bar)
                return &k;
        return nullptr;
    };
    const std::vector<TKeyState> now = keyStates(after);
    auto removed = newItem(deleteText, gsub::KeysDeleted);
    auto added = newItem(insertText, gsub::KeysInserted);
    auto changed = newItem(globaltext::KeyChanged, gsub::KeyChanged);
    for (const auto& k : before) {
        const TKeyState* n = findBar(now, k.Bar);
        // A change of code alone is saved with the old code. The first entry gets tick -1, the
        // mark for the opening key. If (bar 1, tick 0, code 5) became code 3, the item keeps (1,
        // -1, 5). The address comparison needs k to be a reference into before, not a copy.
        if (n && n->Tick == k.Tick && n->Code != k.Code)
            changed->AddKeySignature(k.Bar, &k == &before.front() ? -1 : k.Tick, k.Code);
        else if (!n || n->Tick != k.Tick)
            removed->AddKeySignature(k.Bar, k.Tick, k.Code);
    }
    // The second pass finds what the first cannot see: bars that only the new map has. A bar whose
    // tick differs was noted as gone above and is noted as new here, with both its ticks.
    for (const auto& k : now) {
        const TKeyState* b = findBar(before, k.Bar);
        if (!b || b->Tick != k.Tick)
            added->AddKeySignature(k.Bar, k.Tick, k.Code);
    }
    // Only items that hold something are attached, so an edit that left the map as it was adds
    // nothing to the record.
    for (auto* item : {&removed, &added, &changed})
        if (!(*item)->Saved.Empty())
            record.Saved.Add(std::move(*item));
}

TUndoRecordPtr swapKeyRecord(TTapeSong& song, std::int32_t bar, std::int32_t tick, std::uint8_t key)
{
    // The variable goes in with the new code and comes back with the previous one, and that is
    // what the item keeps. If the exchange fails there is no record and the caller gets nullptr.
    std::uint8_t other = key;
    if (!GlobalAction_SwapKeyAt(song, bar, tick, other))
        return nullptr;
    TUndoRecordPtr record = newRecord(globaltext::KeyChanged);
    addItem(*record, globaltext::KeyChanged, gsub::KeyChanged)->AddKeySignature(bar, tick, other);
    return record;
}

// ---- texts

TUndoGlobalObject* saveText(TUndoGlobalObject& item, const TStrCounter& entry, int rank)
{
    // The item gets a copy of its own, so later edits of the song's entry do not reach the saved
    // text.
    item.Saved.Add(std::make_unique<TSavedTextEntry>(TStrCounter::CreateCopy(entry), rank));
    return &item;
}

void insertText(TTapeSong& song, TUndoGlobalObject& item, const TStrCounter& entry, bool lyrics)
{
    // The insertion comes first because the rank can only be asked for an entry that already
    // stands in the list.
    const TStrCounter* in = lyrics ? GlobalAction_AddLyric(song, entry) : GlobalAction_AddChord(song, entry);
    saveText(item, entry, GlobalAction_TextRank(lyrics ? song.KaraokeList : song.ChordList, in));
}

void deleteText(TTapeSong& song, TUndoGlobalObject& item, const TStrCounter& entry, bool lyrics)
{
    // The entry may be the song's own and be gone after the deletion, so it is copied beforehand.
    // A negative rank means nothing was deleted, and then nothing is saved.
    std::unique_ptr<TStrCounter> copy = TStrCounter::CreateCopy(entry);
    const int rank = lyrics ? GlobalAction_DeleteLyric(song, entry) : GlobalAction_DeleteChord(song, entry);
    if (rank >= 0)
        item.Saved.Add(std::make_unique<TSavedTextEntry>(std::move(copy), rank));
}

// The song's entry matching the entry takes the other's text (and the rest
// the exchange carries); the item keeps the previous version.
void changeText(TTapeSong& song, TUndoGlobalObject& item, const TStrCounter& entry, TStrCounter& other, bool lyrics)
{
    // The finder keeps tick, text and code as they were. If the entry is the song's own, its text
    // changes in the exchange, while the finder still describes the old state for the saved
    // change.
    TStrCounter finder(entry.Tick);
    finder.Text = entry.Text;
    finder.Code = entry.Code;
    // The song's own entry handed in is found at its place among equal texts.
    const int hint = GlobalAction_TextRank(lyrics ? song.KaraokeList : song.ChordList, &entry);
    int rank = -1;
    // other works both ways: its text goes into the song and it returns with the previous version.
    // The caller's object is therefore altered, which is why it is not const.
    const bool done = lyrics ? GlobalAction_SwapLyricText(song, finder, other, hint, &rank)
                             : GlobalAction_SwapChordText(song, finder, other, hint, &rank);
    if (!done)
        return;
    // The other's own tick is no matter: the change stays at the entry's.
    auto change = std::make_unique<TSavedTextChange>(other, finder, rank);
    change->Event->Tick = entry.Tick;
    item.Saved.Add(std::move(change));
}

TUndoRecordPtr editText(TTapeSong& song, int code, const TStrCounter& entry, const TStrCounterColl* list,
                        TStrCounter& other, bool lyrics)
{
    const int insertT = lyrics ? globaltext::LyricsInserted : globaltext::Chord;
    const int deleteT = lyrics ? globaltext::LyricsDeleted : globaltext::ChordsDeleted;
    const int changeT = lyrics ? globaltext::LyricsChanged : globaltext::ChordChanged;
    const std::uint8_t insertK = lyrics ? gsub::LyricsInserted : gsub::ChordsInserted;
    const std::uint8_t deleteK = lyrics ? gsub::LyricsDeleted : gsub::ChordsDeleted;
    const std::uint8_t changeK = lyrics ? gsub::LyricChanged : gsub::ChordChanged;
    // The code is the index; slot 0 only fills the place so that codes 1 to 4 fit without a
    // subtraction.
    static constexpr int lyricRecord[] = {0, globaltext::LyricsInserted, globaltext::LyricsDeleted,
                                          globaltext::LyricsChanged, globaltext::LyricsMoved};
    // This test must precede the table access below. Callers have to expect two answers to an
    // unknown code: nullptr for lyrics, but an empty record for chords.
    if (code < 1 || code > 4)
        return lyrics ? nullptr : newRecord(globaltext::Chord);
    TUndoRecordPtr record = newRecord(lyrics ? lyricRecord[code] : globaltext::Chord);
    switch (code) {
    case 1: {
        TUndoGlobalObject* item = addItem(*record, insertT, insertK);
        // A list takes precedence over the single entry, and all its texts share one item. The
        // other codes do not look at the list.
        if (list) {
            for (const auto& e : *list)
                insertText(song, *item, *e, lyrics);
        } else {
            insertText(song, *item, entry, lyrics);
        }
        break;
    }
    case 2:
        deleteText(song, *addItem(*record, deleteT, deleteK), entry, lyrics);
        break;
    case 3:
        changeText(song, *addItem(*record, changeT, changeK), entry, other, lyrics);
        break;
    case 4:
        // A move is a deletion and an insertion in two items, in this order, so that walking them
        // backwards takes the new text out before the old one returns.
        deleteText(song, *addItem(*record, deleteT, deleteK), entry, lyrics);
        insertText(song, *addItem(*record, insertT, insertK), other, lyrics);
        break;
    }
    return record;
}

// ---- meta texts

void metaInsert(TTapeSong& song, TUndoBasisObject& record, const TMetaStrCounter& meta, int index)
{
    TUndoGlobalObject* item = addItem(record, globaltext::MetaInserted, gsub::MetaInserted);
    item->AddMetaText(meta);
    // Value keeps the index the text actually received, which may differ from the one asked for,
    // as when -1 is passed.
    item->Value = GlobalAction_AddMetaText(song, meta, index);
}

void metaDelete(TTapeSong& song, TUndoBasisObject& record, const TMetaStrCounter& meta, int index)
{
    int hint = index;
    const TMetaStrCounter copy = meta; // the meta may be the song's own entry
    if (!GlobalAction_FindMetaText(song, copy, hint))
        return;
    TUndoGlobalObject* item = addItem(record, globaltext::MetaDeleted, gsub::MetaDeleted);
    item->AddMetaText(copy);
    item->Value = hint;
}

void metaChange(TTapeSong& song, TUndoBasisObject& record, const TMetaStrCounter& meta, int index,
                const TMetaStrCounter& other)
{
    // The old state is copied because meta may be the song's own entry, which the change
    // overwrites.
    const TMetaStrCounter before = meta;
    // Only Data and Type come from other; the rest, the tick included, stays as it was. A change
    // therefore cannot move a text.
    TMetaStrCounter after = meta;
    after.Data = other.Data;
    after.Type = other.Type;
    int at = -1;
    if (!GlobalAction_ChangeMetaText(song, before, after, index, &at))
        return;
    TUndoGlobalObject* item = addItem(record, globaltext::MetaChanged, gsub::MetaChanged);
    // The two texts are stored as a pair, old before new, and Value holds the index at which the
    // change was made. Nothing is recorded if the text was not found.
    item->AddMetaText(before);
    item->AddMetaText(after);
    item->Value = at;
}

} // namespace

// ---------------------------------------------------------------- tempo

TUndoRecordPtr GlobalAction_ChangeTempoAt(TTapeSong& song, std::int32_t tick, std::int32_t newTempo)
{
    TUndoRecordPtr record = newRecord(globaltext::TempoChanged);
    TUndoGlobalObject* item = addItem(*record, globaltext::TempoChanged, gsub::TempoChanged);
    item->AddValue(tick, newTempo);
    // Third is passed by reference and holds the new tempo only until this call; afterwards it is
    // the value undo has to bring back.
    GlobalAction_SwapTempoAt(song, tick, static_cast<TGlobalObj*>(item->Saved.Last())->Third);
    return record;
}

TUndoRecordPtr GlobalAction_EditTempo(TTapeSong& song, int code, std::int32_t tick, std::int32_t newTempo,
                                      std::int32_t newTick, std::int32_t tempo)
{
    // Each code reads its own parameters: 1 takes tick and tempo, 2 only tick, 3 newTick and
    // newTempo, and 4 deletes at tick and inserts newTempo at newTick. Mixing up tempo and
    // newTempo would not show as a compile error.
    switch (code) {
    case 1: {
        TUndoRecordPtr record = newRecord(globaltext::TempoInserted);
        insertTempo(song, *record, tick, tempo);
        return record;
    }
    case 2: {
        TUndoRecordPtr record = newRecord(globaltext::TempoDeleted);
        deleteTempo(song, *record, tick);
        return record;
    }
    case 3:
        // The item keeps the tick whose tempo the exchange changes.
        return GlobalAction_ChangeTempoAt(song, newTick, newTempo);
    case 4: {
        TUndoRecordPtr record = newRecord(globaltext::TempoMoved);
        // The result is not looked at: the new tempo is inserted even if none stood at the old
        // tick. If one already stands at newTick, insertTempo records an exchange instead.
        deleteTempo(song, *record, tick);
        insertTempo(song, *record, newTick, newTempo);
        return record;
    }
    default:
        return nullptr;
    }
}

std::unique_ptr<TUndoGlobalObject> GlobalAction_DeleteTempoRange(TTapeSong& song, std::int32_t from, std::int32_t to)
{
    auto item = newItem(globaltext::TempoDeleted, gsub::TempoDeleted);
    std::int32_t at = from;
    std::int32_t tick = 0;
    int tempo = 0;
    // Both ends of the range count. All tempi found are gathered in one item, tick by tick in
    // ascending order.
    while (song.GlobalCtrlColl.NextTempo(at, tick, tempo) == 1 && tick <= to) {
        deleteTemposAt(song, *item, tick);
        // At the last song tick the search ends before tick + 1 is formed. Otherwise the next
        // search starts behind this tick, so the loop moves on even if events remain at it.
        if (tick == LastSongTick)
            break;
        at = tick + 1;
    }
    if (item->Saved.Empty())
        return nullptr;
    return item;
}

// ---------------------------------------------------------------- keys

TUndoRecordPtr GlobalAction_ChangeKeyAt(TTapeSong& song, std::int32_t bar, std::int32_t tick, std::uint8_t key)
{
    // A song without a key signature gets its opening key at the start; the
    // item keeps the empty map, which the replay exchanges back.
    if (tick == -1 && song.TuneList.Empty()) {
        auto item = newItem(globaltext::KeyInserted, gsub::KeysInserted);
        // The map's state is taken while it is still empty; after the Add below it would already
        // contain the new key.
        item->Saved.Add(std::make_unique<TKeyMapState>(song.TuneList));
        song.TuneList.Add(std::make_unique<TTonartObj>(1, 0, key));
        song.Modified = true;
        TUndoRecordPtr record = newRecord(globaltext::KeyInserted);
        record->Saved.Add(std::move(item));
        return record;
    }
    return swapKeyRecord(song, bar, tick, key);
}

TUndoRecordPtr GlobalAction_ChangeExistingKey(TTapeSong& song, std::int32_t bar, std::int32_t tick, std::uint8_t key)
{
    // Tick -1 is refused here, so this entry point neither creates an opening key nor exchanges
    // one by that mark.
    if (tick == -1)
        return nullptr;
    return swapKeyRecord(song, bar, tick, key);
}

TUndoRecordPtr GlobalAction_EditKey(TTapeSong& song, int code, const TTonartObj& entry, std::uint8_t key,
                                    std::int32_t tick, std::int32_t bar)
{
    static constexpr int recordText[] = {0, globaltext::KeyInserted, globaltext::KeyDeleted, 0, globaltext::KeyMoved};
    // Code 3 has no meaning here, which is why its slot in the table is 0. The test also keeps
    // other codes from reading outside the table.
    if (code != 1 && code != 2 && code != 4)
        return nullptr;
    const TTonartObj copy(entry.BarNr, entry.Tick, entry.Tonart); // the entry may be the song's own
    // The map is compared with this state afterwards instead of noting the single steps, so side
    // effects on neighbouring entries are recorded too.
    const std::vector<TKeyState> before = keyStates(song.TuneList);
    if (code == 1) {
        GlobalAction_SetKey(song, copy);
    } else {
        GlobalAction_DeleteKey(song, copy);
        // A move deletes the old entry and sets the key given by bar, tick and key; code 1 takes
        // the values of entry instead and does not read those three.
        if (code == 4)
            GlobalAction_SetKey(song, TTonartObj(bar, tick, key));
    }
    TUndoRecordPtr record = newRecord(recordText[code]);
    recordKeyChanges(*record, before, song.TuneList, globaltext::KeyDeleted, globaltext::KeyInserted);
    return record;
}

// ---------------------------------------------------------------- transposition

std::vector<TStayedNote> GlobalAction_TransposePartNotes(TTapeSong& song, TPart& part, std::int32_t semitones)
{
    return PartTrackAction_TransposePart(song, part, semitones);
}

TUndoRecordPtr GlobalAction_TransposeSong(TTapeSong& song, std::int32_t semitones, bool withChords)
{
    TUndoRecordPtr record = newRecord(globaltext::Transposed);
    // The key map: the range, then every entry's code as it was, which the
    // replay exchanges back (a transposed key may be spelt otherwise).
    TUndoGlobalObject* keys = addItem(*record, globaltext::Transposed, gsub::KeysTransposed);
    keys->AddTransposeInfo(0, TickSentinel, semitones);
    // The codes must be saved before TransposeRange below rewrites them. The range comes first in
    // the item, followed by one element per key.
    for (const auto& k : song.TuneList)
        keys->AddKeySignature(k->BarNr, k->Tick, k->Tonart);
    song.Modified = true;
    song.TuneList.TransposeRange(semitones, 0, TickSentinel);

    // Parts get an item of their own, attached only after it is filled. It follows the key item in
    // the record, so a backward walk reaches parts and chord texts before the keys.
    auto partItem = PartTrackAction_NewItem(globaltext::Transposed, partcode::Transposed);
    partItem->Value = semitones;
    for (int t = 1; t <= SongTrackCount; ++t) {
        TTrackHeader& track = song.Track(t);
        // Tracks of type 1 and those with any one of the three condition bits set are left out, so
        // their notes keep their pitch and no undo data is made for them.
        if (track.Type == 1 || (track.Condition & (ntc::None | ntc::Hide | ntc::DeleteTrack)) != 0)
            continue;
        for (int i = 0; i < track.Parts.Count(); ++i) {
            PartTrackAction_AddTransposedPart(*partItem, song, t, *track.Parts[i], i, semitones);
        }
    }
    if (withChords)
        GlobalAction_TransposeChordTexts(song, *partItem, semitones, 0, TickSentinel);
    record->Saved.Add(std::move(partItem));
    return record;
}

void GlobalAction_AddTransposeUndo(TTapeSong& song, TUndoBasisObject& record, std::int32_t semitones,
                                   std::int32_t from, std::int32_t to)
{
    TUndoGlobalObject* item = addItem(record, globaltext::Transposed, gsub::ChordsTransposed);
    // The range and interval go in first, ahead of whatever the chord transposition adds to the
    // same item.
    item->AddTransposeInfo(from, to, semitones);
    GlobalAction_TransposeChordTexts(song, *item, semitones, from, to);
}

// ---------------------------------------------------------------- chords and lyrics

TUndoRecordPtr GlobalAction_EditChord(TTapeSong& song, int code, const TStrCounter& entry, TStrCounter& other)
{
    // Chords pass no list, so code 1 inserts the one entry.
    return editText(song, code, entry, nullptr, other, false);
}

TUndoRecordPtr GlobalAction_EditLyrics(TTapeSong& song, int code, const TStrCounter& entry,
                                       const TStrCounterColl* list, TStrCounter& other)
{
    return editText(song, code, entry, list, other, true);
}

// The item is returned unattached: the caller has to add it to a record, or the insertion cannot
// be undone.
std::unique_ptr<TUndoGlobalObject> GlobalAction_InsertChord(TTapeSong& song, const TStrCounter& entry)
{
    auto item = newItem(globaltext::Chord, gsub::ChordsInserted);
    insertText(song, *item, entry, false);
    return item;
}

TAnalyserSong GlobalAction_AnalyserView(TTapeSong& song)
{
    TAnalyserSong view;
    // Tracks are numbered from 1 and the view's slots from 0, so track 1 goes to slot 0. The
    // second bound keeps the loop inside the view's array.
    for (int n = 1; n <= SongTrackCount && n <= static_cast<int>(view.Tracks.size()); ++n)
        view.Tracks[static_cast<std::size_t>(n - 1)] = &song.Track(n);
    // The view only borrows these lists and must not outlive the song. LastPartEnd, in contrast,
    // is a value worked out now and does not follow later edits.
    view.Meter = song.TaktArtList.get();
    view.Keys = &song.TuneList;
    view.Chords = &song.ChordList;
    view.LastPartEnd = song.GetLastPartEnd();
    return view;
}

TUndoRecordPtr GlobalAction_SaveChordListAndKey(const TTapeSong& song, int textNumber)
{
    auto item = std::make_unique<TUndoGlobalObject>(textNumber, gsub::ChordListReplaced, ukind::Global);
    // The whole list is copied without touching the song, so this has to be called before the
    // chords are replaced.
    for (const auto& e : song.ChordList)
        item->AddStrCounter(*e);
    // The key rides along as a key-map copy; its exchange swaps the code of
    // the first entry.
    item->AddKeySignature(1, 0, song.TuneList.GetFirstKey());
    auto record = std::make_unique<TUndoBasisObject>(textNumber, 0, ukind::Compound);
    record->Saved.Add(std::move(item));
    return record;
}

void GlobalAction_ReplaceChord(TTapeSong& song, TUndoBasisObject& record, const TStrCounter& entry,
                               const TStrCounter& other)
{
    // The old chord goes first and the new one second, each in its own item, so a backward walk
    // removes the new chord before it restores the old.
    deleteText(song, *addItem(record, globaltext::ChordsDeleted, gsub::ChordsDeleted), entry, false);
    insertText(song, *addItem(record, globaltext::Chord, gsub::ChordsInserted), other, false);
}

std::unique_ptr<TUndoGlobalObject> GlobalAction_InsertLyric(TTapeSong& song, const TStrCounter& entry)
{
    auto item = newItem(globaltext::LyricsInserted, gsub::LyricsInserted);
    insertText(song, *item, entry, true);
    return item;
}

void GlobalAction_ReplaceLyric(TTapeSong& song, TUndoBasisObject& record, const TStrCounter& entry,
                               const TStrCounter& other)
{
    deleteText(song, *addItem(record, globaltext::LyricsDeleted, gsub::LyricsDeleted), entry, true);
    insertText(song, *addItem(record, globaltext::LyricsInserted, gsub::LyricsInserted), other, true);
}

std::unique_ptr<TUndoGlobalObject> GlobalAction_DeleteLyricsRange(TTapeSong& song, std::int32_t from, std::int32_t to)
{
    auto item = newItem(globaltext::LyricsDeleted, gsub::LyricsDeleted);
    TStrCounterColl& list = song.KaraokeList;
    // The walk runs from the end because each deletion shifts the entries behind it; forwards, the
    // entry after a deleted one would be skipped. Both ends of the range count.
    for (int i = list.Count() - 1; i >= 0; --i) {
        const TStrCounter& e = *list[i];
        if (e.Tick >= from && e.Tick <= to)
            deleteText(song, *item, e, true);
    }
    // An empty item is dropped and nullptr returned, so callers test the result before adding it
    // to a record.
    if (item->Saved.Empty())
        return nullptr;
    return item;
}

// ---------------------------------------------------------------- meta texts

TUndoRecordPtr GlobalAction_EditMetaText(TTapeSong& song, int code, const TMetaStrCounter& meta, int index,
                                         const TMetaStrCounter& other)
{
    static constexpr int recordText[] = {0, globaltext::MetaInserted, globaltext::MetaDeleted,
                                         globaltext::MetaChanged, globaltext::MetaMoved};
    // The test guards the table as well as the switch. A valid code gives a record even if the
    // text was not found; that record is then empty.
    if (code < 1 || code > 4)
        return nullptr;
    TUndoRecordPtr record = newRecord(recordText[code]);
    switch (code) {
    case 1:
        metaInsert(song, *record, meta, index);
        break;
    case 2:
        metaDelete(song, *record, meta, index);
        break;
    case 3:
        metaChange(song, *record, meta, index, other);
        break;
    case 4:
        metaDelete(song, *record, meta, index);
        metaInsert(song, *record, other, index);
        break;
    }
    return record;
}

void GlobalAction_AddMetaTextUndo(TTapeSong& song, TUndoBasisObject& record, int code, int index,
                                  const TMetaStrCounter& now, const TMetaStrCounter& existing)
{
    // The text worked on is existing; now is read only for code 3, where it supplies the new Data
    // and Type. A move is not offered here, and other codes add nothing.
    switch (code) {
    case 1:
        metaInsert(song, record, existing, index);
        break;
    case 2:
        metaDelete(song, record, existing, index);
        break;
    case 3:
        metaChange(song, record, existing, index, now);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- song settings

void GlobalAction_SetMasterVolume(TTapeSong& song, TUndoBasisObject& record, std::int32_t percent)
{
    TUndoGlobalObject* item = addItem(record, globaltext::MasterVolume, gsub::MasterVolume);
    item->AddValue(0, percent);
    // The percentage goes in through the saved value and the previous volume comes back in it, as
    // with the tempo exchange.
    GlobalAction_SwapMasterVolume(song, static_cast<TGlobalObj*>(item->Saved.Last())->Third);
}

void GlobalAction_SetScoreOption(TUndoBasisObject& record, TTapeSong& song, std::int32_t layout, std::int32_t value,
                                 bool on)
{
    // First the layout, Second the switch, Third the kind: what the item
    // holds is what goes in at the next exchange.
    auto g = std::make_unique<TGlobalObj>(layout, value, on ? 1 : 0);
    // The exchange runs before the item is made, so a refused one leaves the record without an
    // empty item.
    if (!GlobalAction_SwapAllaBreve(song, layout, g->Second, g->Third))
        return;
    addItem(record, globaltext::AllaBreve, gsub::AllaBreve)->Saved.Add(std::move(g));
}

void GlobalAction_SetFirstMeterStyle(TUndoBasisObject& record, TTapeSong& song, std::int32_t grouping,
                                     std::int32_t rests)
{
    auto g = std::make_unique<TGlobalObj>(grouping, 0, rests);
    if (!GlobalAction_SwapOpeningMeterStyle(song, g->First, g->Second))
        return;
    addItem(record, globaltext::OpeningMeterStyle, gsub::OpeningMeterStyle)->Saved.Add(std::move(g));
}

// ---------------------------------------------------------------- song-wide ranges and pastes

void GlobalAction_DeleteGlobalRange(TUndoBasisObject& record, TTapeSong& song, std::int32_t from, std::int32_t to)
{
    // This text number goes to the chord and key items made here; lyrics and tempo items bring the
    // text of the functions that make them.
    constexpr int text = 13212;
    {
        auto chords = newItem(text, gsub::ChordsDeleted);
        TStrCounterColl& list = song.ChordList;
        // Chords are taken from the end so that a deletion does not shift those still to be looked
        // at. The chord at from is deleted, the one at to stays.
        for (int i = list.Count() - 1; i >= 0; --i)
            if (list[i]->Tick >= from && list[i]->Tick < to)
                deleteText(song, *chords, *list[i], false);
        if (!chords->Saved.Empty())
            record.Saved.Add(std::move(chords));
    }
    if (auto lyrics = GlobalAction_DeleteLyricsRange(song, from, to))
        record.Saved.Add(std::move(lyrics));
    GlobalAction_DeleteScoreSymbols(song, record, from, -1, to);
    TTonartListe& keys = song.TuneList;
    // The first key is kept in any case, so a map with fewer than two entries has nothing to lose.
    if (keys.Count() >= 2) {
        auto removed = newItem(text, gsub::KeysDeleted);
        // The state of the whole map is taken before the first deletion; taken later, it could not
        // give the deleted keys back.
        auto before = std::make_unique<TKeyMapState>(keys);
        for (int i = keys.Count() - 1; i >= 0; --i) {
            // The key is copied because its values are still needed while the song's own entry is
            // being deleted.
            const TTonartObj k = *keys[i];
            if (k.Tick >= from && k.Tick < to && k.Tick != 0 && i > 0) {
                removed->AddKeySignature(k.BarNr, k.Tick, k.Tonart);
                GlobalAction_DeleteKey(song, k);
            }
        }
        // An opening key that begins after tick 0 is set again at bar 1,
        // tick 0; the item then keeps the whole map, so undo gives that
        // back as well.
        if (!keys.Empty() && keys[0]->Tick > 0) {
            song.Modified = true;
            keys.SetKeyAtBar(1, 0, keys[0]->Tonart);
            removed->Saved.Add(std::move(before));
        }
        if (!removed->Saved.Empty())
            record.Saved.Add(std::move(removed));
    }
    if (auto tempo = GlobalAction_DeleteTempoRange(song, from, to))
        record.Saved.Add(std::move(tempo));
    TMetaStrCounterColl& metas = song.MetaEvents;
    for (int i = metas.Count() - 1; i >= 0; --i)
        if (metas[i]->Tick >= from && metas[i]->Tick < to)
            metaDelete(song, record, *metas[i], i);
}

void GlobalAction_PasteMetaTexts(TUndoBasisObject& record, TTapeSong& song, const TMetaStrCounterColl& list, int n,
                                 std::int32_t step, std::int32_t start)
{
    // One item per text: each keeps the index it went to.
    for (int k = 0; k < n; ++k)
        for (const auto& e : list) {
            TMetaStrCounter copy = *e;
            // Ticks in the list count from the start of the pasted block. With start 1920, step
            // 3840 and an event at 240, the second copy (k = 1) lands at 1920 + 3840 + 240 = 6000.
            copy.Tick = zor::checkedAdd(zor::checkedAdd(start, zor::checkedMul(k, step)), e->Tick);
            // Index -1 asks for no particular place; metaInsert notes the one the text received.
            metaInsert(song, record, copy, -1);
        }
}

void GlobalAction_PasteTexts(TUndoBasisObject& record, TTapeSong& song, const TStrCounterColl& list, int kind, int n,
                             std::int32_t step, std::int32_t start)
{
    if (list.Empty() || n < 1)
        return;
    // kind is tested before anything is built, since below it every value other than lyrics would
    // be taken for chords.
    if (kind != gsub::LyricsInserted && kind != gsub::ChordsInserted)
        return;
    const bool lyrics = kind == gsub::LyricsInserted;
    auto item = newItem(13213, lyrics ? gsub::LyricsInserted : gsub::ChordsInserted);
    for (int k = 0; k < n; ++k)
        for (const auto& e : list) {
            // The tick is shifted in a copy, so the list stays as it is and can serve each further
            // repetition and later pastes.
            std::unique_ptr<TStrCounter> copy = TStrCounter::CreateCopy(*e);
            copy->Tick = zor::checkedAdd(zor::checkedAdd(start, zor::checkedMul(k, step)), e->Tick);
            insertText(song, *item, *copy, lyrics);
        }
    record.Saved.Add(std::move(item));
}

void GlobalAction_PasteTempos(TUndoBasisObject& record, TTapeSong& song, const TMidiCounterColl& list, int n,
                              std::int32_t step, std::int32_t start)
{
    for (int k = 0; k < n; ++k)
        for (const auto& e : list)
            for (const TMidiMsg& m : e->Messages)
                if (m.Status == 16)
                    insertTempo(song, record,
                                zor::checkedAdd(zor::checkedAdd(start, zor::checkedMul(k, step)), e->Tick),
                                static_cast<std::int32_t>(m.Flags));
}

void GlobalAction_PasteKeys(TUndoBasisObject& record, TTapeSong& song, const TTonartListe& list, int n,
                            std::int32_t step, std::int32_t start)
{
    if (list.Empty() || n < 1)
        return;
    // The old state must be taken before the first key is set, because the record is made by
    // comparison at the end.
    const std::vector<TKeyState> before = keyStates(song.TuneList);
    song.Modified = true;
    for (int k = 0; k < n; ++k)
        for (const auto& e : list) {
            std::int32_t bar = 1, tick = 0;
            // A pasted key may not fall on a place where a key can stand, so SnapTick turns the
            // tick into a bar and the tick that goes with it, and both are used for the entry.
            song.TaktArtList->SnapTick(zor::checkedAdd(zor::checkedAdd(start, zor::checkedMul(k, step)), e->Tick),
                                       false, bar, tick);
            song.TuneList.SetKeyAtBar(bar, tick, e->Tonart);
        }
    // Only the net result of all repetitions is recorded: a key set and then replaced within the
    // same paste leaves no trace of its own.
    recordKeyChanges(record, before, song.TuneList, globaltext::KeyDeleted, 13213);
}
