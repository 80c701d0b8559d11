/*
 * Applies edits to the band song (bars, chord slots, marks, transposition) and builds undo records
 * for them. The edit functions that return a record carry out the change at once and store one
 * item per step in an inner object of kind Band, wrapped in a compound record.
 * RegisterBandUndoApplier ties that kind to UndoBandActions, which walks the items backwards for
 * undo and forwards for redo. TAccompanimentState is a snapshot filled by Save calls before a
 * change; its Exchange swaps the snapshot with the song, so the same object serves undo and redo
 * in turn.
 */
#include "accompaniment/u_do_BandAction.h"

#include <algorithm>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "editing/u_UndoReplay.h"
#include "model/u_ChordSymbol.h"
#include "model/u_Part.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TaktArt.h"
#include "model/u_Tonart.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"
#include "styles/u_Chorddat.h"

namespace {

// Number of the setting that decides the german argument of chord parsing and root transposition;
// true is used as its default.
constexpr int SettingGermanH = 1727;

// The band song's bar at a 0-based index, null outside.
TBandBar* bandBarAt(TTapeSong& song, std::int32_t index)
{
    if (!song.BandSong || index < 0 || index >= song.BandSong->Bars.Count())
        return nullptr;
    return song.BandSong->Bars[index];
}

std::string cutText(const std::string& text, std::size_t max) { return text.size() > max ? text.substr(0, max) : text; }

// Exchanges the slot's name and switches with the item's.
void exchangeChord(TTapeSong& song, TUndoBandObject& item)
{
    // Item.BarNr is a 0-based bar index, while item.Count is the slot number from 1 to 4. An item
    // outside these ranges changes nothing and does not mark the song as modified.
    TBandBar* bar = bandBarAt(song, item.BarNr);
    if (!bar || item.Count < 1 || item.Count > 4)
        return;
    TChordData& slot = bar->Slot(item.Count);
    // The old name and switches are copied out before the slot is overwritten, then stored in the
    // item. A second call with the same item therefore puts them back, which is why undo and redo
    // can share this function.
    std::string name = slot.Name;
    const std::int32_t switches = slot.InstrumentSwitches;
    slot.Name = cutText(item.Text, TChordData::NameMax);
    slot.InstrumentSwitches = static_cast<std::uint16_t>(item.Value);
    item.Text = std::move(name);
    item.Value = switches;
    song.Modified = true;
}

// Sets or clears one start mark. Bits 0 and 2 stand for Intro and PartStart and exclude each
// other, so changing one may change the other; the other bits up to 4 are independent, for example
// bit 3 touches only mask 8.
void setStartMark(TTapeSong& song, std::int32_t index, int bit, bool set)
{
    TBandBar* bar = bandBarAt(song, index);
    if (!bar || bit < 0 || bit > 4)
        return;
    auto on = [&](std::uint8_t m) { bar->Marks = static_cast<std::uint8_t>(bar->Marks | m); };
    auto off = [&](std::uint8_t m) { bar->Marks = static_cast<std::uint8_t>(bar->Marks & ~m); };
    const std::uint8_t mask = static_cast<std::uint8_t>(1u << bit);
    if (set) {
        if (bit == 0)
            on(bandmark::Intro), off(bandmark::PartStart);
        else if (bit == 2)
            on(bandmark::PartStart), off(bandmark::Intro);
        else
            on(mask);
    } else {
        // Clearing Intro leaves PartStart in its place on any bar. Clearing PartStart brings Intro
        // back only on bar number 1, so the first bar keeps one of the two, while a later bar may
        // end up with neither.
        if (bit == 0) {
            off(bandmark::Intro), on(bandmark::PartStart);
        } else if (bit == 2) {
            off(bandmark::PartStart);
            if (bar->BarNumber == 1)
                on(bandmark::Intro);
        } else {
            off(mask);
        }
    }
    song.Modified = true;
}

// End marks have no coupling: bits 0 to 2 are set or cleared on their own, so bit 2 changes only
// mask 4.
void setEndMark(TTapeSong& song, std::int32_t index, int bit, bool set)
{
    TBandBar* bar = bandBarAt(song, index);
    if (!bar || bit < 0 || bit > 2)
        return;
    const std::uint8_t mask = static_cast<std::uint8_t>(1u << bit);
    bar->EndMarks = static_cast<std::uint8_t>(set ? bar->EndMarks | mask : bar->EndMarks & ~mask);
    song.Modified = true;
}

// Inserts at the 0-based index item.BarNr; an index equal to the bar count appends.
void insertBar(TTapeSong& song, const TUndoBandObject& item)
{
    if (!song.BandSong || item.BarNr < 0 || item.BarNr > song.BandSong->Bars.Count())
        return;
    // The item's bar is copied, not moved, so the item can insert it again on a later replay. An
    // item without a bar gives a new one, numbered from 1 (BarNr + 1), in the band song's meter.
    std::unique_ptr<TBandBar> bar =
        item.Bar ? item.Bar->CreateCopy() : std::make_unique<TBandBar>(item.BarNr + 1, song.BandSong->MeterKind);
    song.BandSong->Bars.Insert(item.BarNr, std::move(bar));
    // Inserting shifts the bars behind it, so their numbers have to be set again; setStartMark
    // relies on BarNumber to recognise the first bar.
    song.BandSong->Renumber();
    song.Modified = true;
}

void deleteBar(TTapeSong& song, std::int32_t index)
{
    if (!bandBarAt(song, index))
        return;
    (void)song.BandSong->Bars.Extract(index);
    song.BandSong->Renumber();
    song.Modified = true;
}

// A mark item keeps the bar's marks byte from before its action (Value):
// undo puts it back, redo takes it again before applying the action.
void restoreMarks(TTapeSong& song, const TUndoBandObject& item, bool endMarks)
{
    TBandBar* bar = bandBarAt(song, item.BarNr);
    if (!bar)
        return;
    (endMarks ? bar->EndMarks : bar->Marks) = static_cast<std::uint8_t>(item.Value);
    song.Modified = true;
}

// Must run before the mark is changed, since restoreMarks later writes this byte back whole. The
// opposite mark action could not replace it: setting Intro on a bar without PartStart and then
// clearing it would leave PartStart set.
void keepMarks(TTapeSong& song, TUndoBandObject& item, bool endMarks)
{
    if (const TBandBar* bar = bandBarAt(song, item.BarNr))
        item.Value = endMarks ? bar->EndMarks : bar->Marks;
}

// Replays one saved item and returns what has to be redrawn. A state snapshot may touch tracks as
// well as the band, hence its wider flags; an item of an unknown type or code changes nothing and
// returns Nothing.
std::uint32_t applyItem(TTapeSong& song, TUndoItem& saved, bool undo)
{
    if (auto* state = dynamic_cast<TAccompanimentState*>(&saved)) {
        state->Exchange(song);
        return redraw::All | redraw::Tracks | redraw::BandEditor;
    }
    auto* item = dynamic_cast<TUndoBandObject*>(&saved);
    if (!item)
        return redraw::Nothing;
    switch (item->Code) {
    case 0:
    case 1:
    // The direction does not matter here, because the exchange is its own inverse.
    case bandkind::Chord: exchangeChord(song, *item); break;
    case bandkind::StartMarkSet:
    case bandkind::StartMarkCleared:
        // Undo puts the bar's marks back as they were before the action
        // (coupled marks included); redo applies the action again.
        if (undo) {
            restoreMarks(song, *item, false);
        } else {
            // Redo reads the marks afresh before applying the action, so the next undo restores
            // what this redo found.
            keepMarks(song, *item, false);
            setStartMark(song, item->BarNr, item->Value2, item->Code == bandkind::StartMarkSet);
        }
        break;
    case bandkind::EndMarkSet:
    case bandkind::EndMarkCleared:
        if (undo) {
            restoreMarks(song, *item, true);
        } else {
            keepMarks(song, *item, true);
            setEndMark(song, item->BarNr, item->Value2, item->Code == bandkind::EndMarkSet);
        }
        break;
    // Insertion and deletion mirror each other: undoing one runs the other at the same index, and
    // the bar kept in the item supplies the contents when a deleted bar returns.
    case bandkind::BarInserted:
        if (undo)
            deleteBar(song, item->BarNr);
        else
            insertBar(song, *item);
        break;
    case bandkind::BarDeleted:
        if (undo)
            insertBar(song, *item);
        else
            deleteBar(song, item->BarNr);
        break;
    case bandkind::Transposed:
        // The slot texts of a transposition are exchanged by the state saved
        // with it, so undo gives the spelling back exactly.
        break;
    default: return redraw::Nothing;
    }
    return redraw::BandEditor;
}

} // namespace

// ---------------------------------------------------------------- saved state

TAccompanimentState::TAccompanimentState() = default;
TAccompanimentState::~TAccompanimentState() = default;

// Track numbers count from 1; a number that is not a song track is ignored, which also keeps the
// index Number - 1 in Exchange within the song's tracks.
void TAccompanimentState::SaveTrack(const TTapeSong& song, int track)
{
    if (!IsSongTrack(track))
        return;
    m_tracks.push_back({track, TTrackHeader::CreateCopy(song.Track(track))});
}

// Keeps a copy of one part's notes and controllers under its track and start tick. Exchange finds
// the part again by these two, so the start tick must be the same then as it is now.
void TAccompanimentState::SavePartEvents(int track, const TPart& part)
{
    auto copy = std::make_unique<TPart>(part.Name, part.StartTick, part.EndTick, part.Condition, part.BeatStyle,
                                        part.TaktNum, part.StartTaktNr);
    copy->NoteList.AssignCopy(part.NoteList);
    copy->CtrlList.AssignCopy(part.CtrlList);
    m_events.push_back({track, part.StartTick, std::move(copy)});
}

void TAccompanimentState::SaveChordList(const TTapeSong& song) { m_chords = TStrCounterColl::CreateCopy(song.ChordList); }

void TAccompanimentState::SaveBandStructure(const TTapeSong& song)
{
    // The flag tells a saved empty structure from one that was not saved; without it, Exchange
    // could not restore a song that had no structure items.
    m_hasStructure = true;
    m_structure.clear();
    for (const auto& item : song.BandStructure)
        m_structure.emplace_back(item->Tick, item->Value);
}

void TAccompanimentState::SaveMeterMap(const TTapeSong& song)
{
    if (song.TaktArtList)
        m_meter = TTaktArtListe::CreateCopy(*song.TaktArtList);
}

// Takes the map from the caller instead of the song, so the earlier map can still be stored when
// the song already holds a new one.
void TAccompanimentState::SaveMeterMap(const TTaktArtListe& before) { m_meter = TTaktArtListe::CreateCopy(before); }

void TAccompanimentState::SaveSongValues(const TTapeSong& song)
{
    m_hasValues = true;
    m_beatStyle = song.BeatStyle;
    m_loopStart = song.PlayParams.LoopStart;
    m_loopEnd = song.PlayParams.LoopEnd;
    m_loopMode = song.PlayParams.LoopMode;
}

// Letters are kept by bar position, one per bar, and nothing is saved without a band song.
void TAccompanimentState::SavePartLetters(const TTapeSong& song)
{
    if (!song.BandSong)
        return;
    m_hasLetters = true;
    m_letters.clear();
    for (const auto& bar : song.BandSong->Bars)
        m_letters.push_back(bar->PartLetter);
}

// True when no Save call has stored anything; Exchange would then change nothing but the Modified
// flag.
bool TAccompanimentState::Empty() const
{
    return m_tracks.empty() && m_events.empty() && !m_chords && !m_hasStructure && !m_meter && !m_hasValues &&
           !m_hasLetters;
}

// Swaps every saved piece with the song's present one, so the state afterwards holds what the song
// had and the next call reverses this one. Pieces that were not saved are left alone.
void TAccompanimentState::Exchange(TTapeSong& song)
{
    song.Modified = true;
    for (TSavedTrack& t : m_tracks)
        std::swap(song.Tracks[static_cast<std::size_t>(t.Number - 1)], t.Header);
    for (TSavedEvents& e : m_events) {
        if (!IsSongTrack(e.Track))
            continue;
        // Only the event lists are swapped; the part object itself stays in the track. The first
        // part with the saved start tick is taken, and when none matches the saved events remain
        // in the state.
        for (const auto& part : song.Track(e.Track).Parts)
            if (part->StartTick == e.PartStart) {
                std::swap(part->NoteList, e.Part->NoteList);
                std::swap(part->CtrlList, e.Part->CtrlList);
                break;
            }
    }
    if (m_chords)
        std::swap(song.ChordList.Raw(), m_chords->Raw());
    if (m_hasStructure) {
        // The structure is kept as plain tick and value pairs, so it is rebuilt, not swapped. The
        // present pairs must be read before ClearAndFree destroys the items they come from.
        std::vector<std::pair<std::int32_t, std::int32_t>> now;
        for (const auto& item : song.BandStructure)
            now.emplace_back(item->Tick, item->Value);
        song.BandStructure.ClearAndFree();
        for (const auto& [tick, value] : m_structure)
            song.BandStructure.Add(std::make_unique<TBandStructItem>(tick, value));
        m_structure = std::move(now);
    }
    if (m_meter) {
        std::swap(song.TaktArtList, m_meter);
        // The song now holds the map that was saved, so the list is told of the change after the
        // swap, not before it.
        song.TaktArtList->Changed();
    }
    if (m_hasValues) {
        std::swap(song.BeatStyle, m_beatStyle);
        std::swap(song.PlayParams.LoopStart, m_loopStart);
        std::swap(song.PlayParams.LoopEnd, m_loopEnd);
        std::swap(song.PlayParams.LoopMode, m_loopMode);
    }
    // Letters belong to bar positions, so they are swapped only when the bar count is the same as
    // at saving; otherwise they would land on the wrong bars.
    if (m_hasLetters && song.BandSong && static_cast<int>(m_letters.size()) == song.BandSong->Bars.Count()) {
        for (int i = 0; i < song.BandSong->Bars.Count(); ++i)
            std::swap(song.BandSong->Bars[i]->PartLetter, m_letters[static_cast<std::size_t>(i)]);
    }
}

// ---------------------------------------------------------------- actions

std::unique_ptr<TUndoBasisObject> NewBandRecord(int caption, int innerCaption, TUndoBasisObject*& inner)
{
    auto record = std::make_unique<TUndoBasisObject>(caption, 0, ukind::Compound);
    // The record owns the inner object; the pointer handed back is for adding items and is valid
    // only as long as the record lives.
    inner = static_cast<TUndoBasisObject*>(
        record->Saved.Add(std::make_unique<TUndoBasisObject>(innerCaption, 0, ukind::Band)));
    return record;
}

// Inserts the clip's bars before bar number first (from 1), the whole clip times over; first may
// be one past the last bar to append. Invalid arguments or an empty clip return null and leave the
// song unchanged.
std::unique_ptr<TUndoBasisObject> PasteBandBars(TTapeSong& song, std::int32_t first, std::int32_t times,
                                                const TBandClip& clip)
{
    if (!song.BandSong || clip.Bars.Empty() || times < 1 || first < 1 ||
        first > song.BandSong->Bars.Count() + 1)
        return nullptr;
    // The repeat count is capped at 49, so 50 or more gives 49.
    const std::int32_t repeats = times < 50 ? times : 49;
    const std::int32_t count = clip.Bars.Count();
    TUndoBasisObject* inner = nullptr;
    auto record = NewBandRecord(bandtext::Paste, bandtext::Paste, inner);
    for (std::int32_t i = 0; i < repeats; ++i)
        for (std::int32_t k = 0; k < count; ++k) {
            // Each insertion goes right behind the previous one. With first 3, a clip of 2 bars
            // and 2 repeats, the indexes are 2, 3, 4 and 5, and undo removes them from 5 down to
            // 2.
            const std::int32_t index =
                zor::checkedAdd(zor::checkedAdd(first - 1, k), zor::checkedMul(count, i));
            auto item = TUndoBandObject::CreateForBar(bandtext::Paste, bandkind::BarInserted, *clip.Bars[k], index);
            insertBar(song, *item);
            inner->Saved.Add(std::move(item));
        }
    // Runs once after all bars are in place, not for each inserted bar.
    song.ApplyBandStructure();
    return record;
}

std::unique_ptr<TUndoBasisObject> SetBandChordWithUndo(TTapeSong& song, std::int32_t barIndex, int slot,
                                                       const std::string& newText, std::uint16_t newSwitches,
                                                       const std::string& oldText, std::uint16_t oldSwitches)
{
    if (!bandBarAt(song, barIndex) || slot < 1 || slot > 4)
        return nullptr;
    TUndoBasisObject* inner = nullptr;
    auto record = NewBandRecord(bandtext::ChordChanged, bandtext::ChordChanged, inner);
    auto item = TUndoBandObject::CreateForChord(bandtext::ChordItem, bandkind::Chord, barIndex, slot, newText,
                                                newSwitches);
    // Writes the new text and switches into the slot, leaving the slot's former contents in the
    // item. The caller's old values then replace those, so undo returns to the state the caller
    // names even if the slot had been altered before this call.
    exchangeChord(song, *item);
    // The item holds what the slot held: the old text and switches.
    item->Text = oldText;
    item->Value = oldSwitches;
    inner->Saved.Add(std::move(item));
    return record;
}

// Mode 1 inserts count new bars before bar number first, mode 2 deletes count bars from there on;
// any other mode returns null.
std::unique_ptr<TUndoBasisObject> InsertDeleteBandBars(TTapeSong& song, int mode, std::int32_t first,
                                                       std::int32_t count)
{
    if (!song.BandSong || count < 1 || first < 1)
        return nullptr;
    const std::int32_t bars = song.BandSong->Bars.Count();
    // Insertion may start one past the end, but a deletion must lie wholly inside. With 10 bars,
    // deleting 2 from bar 9 is accepted and deleting 3 is refused.
    if (mode == 1 && first > bars + 1)
        return nullptr;
    if (mode == 2 && zor::checkedSub(zor::checkedAdd(first, count), 1) > bars)
        return nullptr;
    if (mode != 1 && mode != 2)
        return nullptr;
    TUndoBasisObject* inner = nullptr;
    auto record = NewBandRecord(mode == 1 ? bandtext::Insert : bandtext::Delete, bandtext::Insert, inner);
    if (mode == 1) {
        for (std::int32_t n = first; n <= first + count - 1; ++n) {
            auto item = TUndoBandObject::CreateForBarRange(bandtext::Insert, bandkind::BarInserted, n - 1);
            insertBar(song, *item);
            inner->Saved.Add(std::move(item));
        }
    } else {
        // Deletes from the last bar to the first, so the indexes still to come do not shift. For
        // first 3 and count 2 the items hold indexes 3 and 2; undo walks them backwards and
        // inserts at 2, then at 3.
        for (std::int32_t i = first + count - 2; i >= first - 1; --i) {
            // The item is made from the bar while it is still in the list, because deleteBar takes
            // it out.
            auto item = TUndoBandObject::CreateForBar(bandtext::Delete, bandkind::BarDeleted,
                                                      *song.BandSong->Bars[i], i);
            deleteBar(song, i);
            inner->Saved.Add(std::move(item));
        }
    }
    return record;
}

namespace {

// Shared by start and end marks. A mode other than 1 (set) or 2 (clear) returns a record without
// items, not null, so callers cannot take a non-null result as proof of a change.
std::unique_ptr<TUndoBasisObject> markAction(TTapeSong& song, int mode, std::int32_t barIndex, int bit, bool endMark)
{
    const int caption = mode == 1 ? bandtext::MarkSet : bandtext::MarkCleared;
    TUndoBasisObject* inner = nullptr;
    auto record = NewBandRecord(caption, bandtext::MarkSet, inner);
    if (mode != 1 && mode != 2)
        return record;
    const std::uint8_t kind = endMark ? (mode == 1 ? bandkind::EndMarkSet : bandkind::EndMarkCleared)
                                      : (mode == 1 ? bandkind::StartMarkSet : bandkind::StartMarkCleared);
    auto item = TUndoBandObject::CreateForBarValue(caption, kind, bit, barIndex);
    keepMarks(song, *item, endMark);
    if (endMark)
        setEndMark(song, barIndex, bit, mode == 1);
    else
        setStartMark(song, barIndex, bit, mode == 1);
    inner->Saved.Add(std::move(item));
    return record;
}

} // namespace

std::unique_ptr<TUndoBasisObject> SetBandMarkerWithUndo(TTapeSong& song, int mode, std::int32_t barIndex, int bit)
{
    return markAction(song, mode, barIndex, bit, false);
}

std::unique_ptr<TUndoBasisObject> SetBandFlagWithUndo(TTapeSong& song, int mode, std::int32_t barIndex, int bit)
{
    return markAction(song, mode, barIndex, bit, true);
}

// Rewrites the chord names in place without an undo record. Empty slots and names that do not
// parse as a chord keep their text.
void TransposeBandChords(TTapeSong& song, std::int32_t semitones)
{
    if (!song.BandSong)
        return;
    const bool german = MainSettingBool(SettingGermanH, true);
    const int row = TranspositionRow(semitones);
    // The key is read once, at bar 1, and decides the sharp or flat spelling for the whole song,
    // so later key changes have no influence on it.
    const std::int32_t key = KeyAtBar(song.TuneList, 1);
    for (const auto& bar : song.BandSong->Bars)
        for (int s = 1; s <= 4; ++s) {
            TChordData& slot = bar->Slot(s);
            if (slot.Name.empty())
                continue;
            RChordRec rec;
            std::string name = slot.Name;
            if (!ParseChordSymbol(rec, name, german) || rec.Invalid)
                continue;
            TransposeChordRoot(rec, name, 0, false, semitones, key, IsSharpKey(key), german, row);
            // The name is copied between the two calls: at this point it is the transposed root
            // alone, which RootText needs, and FormatChordSuffix then completes it for Name.
            const std::string root = name;
            FormatChordSuffix(rec, name, false);
            slot.Name = cutText(name, TChordData::NameMax);
            slot.RootText = cutText(root, TChordData::RootTextMax);
        }
    song.Modified = true;
}

namespace {

// The texts of every band chord slot, exchanged by the transposition's
// replay so that undo gives back the spelling the slots had.
class TBandChordTexts : public TUndoItem {
public:
    explicit TBandChordTexts(const TBandSong& band)
    {
        for (const auto& bar : band.Bars)
            for (int s = 1; s <= 4; ++s)
                Texts.emplace_back(bar->Slot(s).Name, bar->Slot(s).RootText);
    }
    void Exchange(TTapeSong& song)
    {
        // Texts holds four pairs per bar in bar order, so 3 bars give 12. If the bar count has
        // changed since, the pairs would no longer match their slots and nothing is exchanged.
        if (!song.BandSong || Texts.size() != static_cast<std::size_t>(song.BandSong->Bars.Count()) * 4)
            return;
        std::size_t i = 0;
        for (const auto& bar : song.BandSong->Bars)
            for (int s = 1; s <= 4; ++s, ++i) {
                std::swap(bar->Slot(s).Name, Texts[i].first);
                std::swap(bar->Slot(s).RootText, Texts[i].second);
            }
        song.Modified = true;
    }
    std::vector<std::pair<std::string, std::string>> Texts;
};

} // namespace

std::unique_ptr<TUndoBasisObject> TransposeBandChordsWithUndo(TTapeSong& song, std::int32_t semitones)
{
    if (!song.BandSong)
        return nullptr;
    TUndoBasisObject* inner = nullptr;
    auto record = NewBandRecord(bandtext::Transposed, bandtext::Transposed, inner);
    auto item = TUndoBandObject::CreateForBarRange(bandtext::Transposed, bandkind::Transposed, 0);
    item->Value2 = semitones;
    inner->Saved.Add(std::move(item));
    // The texts must be captured before TransposeBandChords overwrites them. Transposing back by
    // the opposite interval might spell a chord differently, so undo swaps texts instead of
    // calculating them.
    inner->Saved.Add(std::make_unique<TBandChordTexts>(*song.BandSong));
    TransposeBandChords(song, semitones);
    return record;
}

// Expects the object whose Saved list holds the items themselves, which is the inner one from
// NewBandRecord, and returns the combined redraw flags.
std::uint32_t UndoBandActions(TTapeSong& song, TUndoBasisObject& record, bool undo)
{
    const int n = record.Saved.Count();
    std::uint32_t flags = redraw::Nothing;
    bool any = false;
    for (int k = 0; k < n; ++k) {
        // Undo must take the last step back first, because later items hold indexes that are valid
        // only after the earlier ones were applied. With 3 items undo visits 2, 1, 0 and redo 0,
        // 1, 2.
        TUndoItem& saved = *record.Saved[undo ? n - 1 - k : k];
        std::uint32_t f = redraw::Nothing;
        if (auto* texts = dynamic_cast<TBandChordTexts*>(&saved)) {
            texts->Exchange(song);
            f = redraw::BandEditor;
        } else {
            f = applyItem(song, saved, undo);
        }
        if (f != redraw::Nothing) {
            // The first real flag replaces the starting value and later ones are added to it, so
            // Nothing is never mixed into the result.
            flags = any ? flags | f : f;
            any = true;
        }
    }
    return flags;
}

// Has to be called before a record of kind Band is replayed, since this is what links the kind to
// UndoBandActions.
void RegisterBandUndoApplier()
{
    RegisterUndoApplier(ukind::Band, [](TUndoApplyArgs& a) -> std::uint32_t {
        return UndoBandActions(a.Song, a.Item, a.Undo);
    });
}
