// Time inserted into and deleted from the song-wide data, and the saved
// states that time, meter and key items exchange on replay.
#include "editing/u_do_GlobalUndo.h"

#include <utility>

#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_ScoreAction.h"
#include "layout/u_PrintFields.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TaktArt.h"
#include "model/u_Tonart.h"
#include "song/u_TapeO.h"

using zor::checkedAdd;

namespace {

// The bar length of the signature at the song's resolution; 0 for a
// signature without numerator or denominator.
std::int32_t signatureBarLength(const TTapeSong& song, std::uint16_t signature)
{
    const std::int32_t den = MeterDenominator(signature), num = MeterNumerator(signature);
    if (den == 0 || num == 0)
        return 0;
    // With 480 ticks to the quarter, 6/8 gives 4 * 480 / 8 = 240 ticks for an eighth, times 6 =
    // 1440 for the bar. The division comes first, so a denominator that does not divide the whole
    // note evenly loses the fraction before it is multiplied.
    return zor::checkedMul(zor::checkedMul(4, song.ppQTickerRes) / den, num);
}

// The whole bars the ticks make in the signature in force at the bar; 0
// when they are not a whole number of them.
std::int32_t wholeBarsAt(const TTapeSong& song, std::int32_t bar, std::int32_t ticks)
{
    std::uint16_t style = 0;
    std::int32_t start = 0;
    // Only the signature is used here; the start tick is asked for because the call delivers both.
    if (!song.TaktArtList->GetBarStart(bar, style, start))
        return 0;
    const std::int32_t length = signatureBarLength(song, style);
    // The length test must stand before the remainder, since a signature without a bar length
    // yields 0. At 480 ticks to the quarter a 4/4 bar has 1920 ticks: 3840 make 2 bars, while 2400
    // leave 480 over and count as none, so the callers leave keys and layouts where they are.
    if (length <= 0 || ticks % length != 0)
        return 0;
    return ticks / length;
}

// Of several tempo events at the tick only the last stays.
void keepLastTempoAt(TMidiCounterColl& list, std::int32_t tick)
{
    // Only the first entry found at the tick is treated, so entries sharing the tick must have
    // been merged before.
    for (const auto& e : list) {
        if (e->Tick != tick)
            continue;
        TMidiList& msgs = e->Messages;
        int last = -1;
        for (int i = 0; i < msgs.Count(); ++i)
            if (msgs[i]->Status == 16)
                last = i;
        // Walks backwards so that a deletion does not shift the indexes still to be visited.
        // Messages of another status stay; without a tempo event nothing is deleted.
        for (int i = msgs.Count() - 1; i >= 0; --i)
            if (i != last && msgs[i]->Status == 16)
                msgs.DeleteAndFree(i);
        return;
    }
}

// Exchanges the contents of two meter maps while both list objects stay in place. The swap goes
// past the lists' own methods, so each is told of the change afterwards.
void swapMeterFields(TTaktArtListe& a, TTaktArtListe& b)
{
    std::swap(a.Raw(), b.Raw());
    a.Changed();
    b.Changed();
}

} // namespace

void GlobalAction_InsertTimeAt(TTapeSong& song, std::int32_t barOrTick, std::int32_t ticks, bool withMeter,
                               std::uint16_t signature)
{
    if (ticks <= 0)
        return;
    song.Modified = true;
    std::int32_t tick = barOrTick;
    if (withMeter) {
        // The bar's start has to be read before the fields move; afterwards the map would answer
        // for the lengthened song.
        tick = song.TaktArtList->BarToTick(barOrTick);
        song.TaktArtList->ShiftFieldsFrom(barOrTick, ticks, signature);
        song.TaktArtList->Renumber();
    }
    song.GlobalCtrlColl.ShiftTicksFrom(tick, ticks);
    song.ChordList.ShiftTicksFrom(tick, ticks);
    song.KaraokeList.ShiftTicksFrom(tick, ticks);
    if (withMeter) {
        // Asked after the shift, so the bar length is that of the meter now standing at the bar,
        // not that of a field that has just moved away from it.
        if (const std::int32_t bars = wholeBarsAt(song, barOrTick, ticks); bars > 0) {
            // A key entry bears a bar number beside its tick, so the shift needs both amounts.
            song.TuneList.ShiftFrom(tick, ticks, bars);
            ScoreAction_InsertLayoutTime(song, tick, ticks, -1);
        }
    }
    song.MetaEvents.ShiftTicksFrom(tick, ticks);
}

void GlobalAction_DeleteTimeAt(TTapeSong& song, std::int32_t barOrTick, std::int32_t ticks, bool withMeter)
{
    if (ticks <= 0)
        return;
    song.Modified = true;
    std::int32_t tick = barOrTick;
    if (withMeter) {
        // Bar 1 and anything below it begin at tick 0, without asking the map.
        tick = barOrTick <= 1 ? 0 : song.TaktArtList->BarToTick(barOrTick);
        // The layouts and keys follow in the map before the deletion, where
        // the removed bars still are.
        if (const std::int32_t bars = wholeBarsAt(song, barOrTick, ticks); bars > 0) {
            song.TuneList.ShiftBack(tick, ticks, bars);
            ScoreAction_RemoveLayoutTime(song, tick, ticks, -1);
        }
        song.TaktArtList->ShiftFieldsBack(barOrTick, ticks);
        song.TaktArtList->Renumber();
    }
    const std::int32_t spanEnd = checkedAdd(tick, ticks);
    // Removing 1920 ticks at 3840 gives a span end of 5760. A chord at 4800 is first set to 5760
    // and then shifted back to 3840; shifted directly it would land at 2880, ahead of an untouched
    // chord at 3000.
    GatherSpanEntries(song.GlobalCtrlColl, tick, spanEnd);
    GatherSpanEntries(song.ChordList, tick, spanEnd);
    GatherSpanEntries(song.KaraokeList, tick, spanEnd);
    GatherSpanEntries(song.MetaEvents, tick, spanEnd);
    song.GlobalCtrlColl.ShiftTicksBack(tick, ticks);
    // Tempo events gathered at one tick are one entry of that tick, and
    // one tempo a tick stays: the last, in force after the span.
    song.GlobalCtrlColl.MergeEqualTicks();
    keepLastTempoAt(song.GlobalCtrlColl, tick);
    song.ChordList.ShiftTicksBack(tick, ticks);
    song.KaraokeList.ShiftTicksBack(tick, ticks);
    song.MetaEvents.ShiftTicksBack(tick, ticks);
}

// ---------------------------------------------------------------- saved states

namespace {

// The song-wide half of a TTimeState, which holds it as a plain TUndoItem. Exchange casts it back
// unchecked, so m_lists must never hold another class.
class TSongWideLists : public TUndoItem {
public:
    explicit TSongWideLists(const TTapeSong& song)
        : Chords(TStrCounterColl::CreateCopy(song.ChordList)), Lyrics(TStrCounterColl::CreateCopy(song.KaraokeList)),
          Keys(TTonartListe::CreateCopy(song.TuneList)), Metas(TMetaStrCounterColl::CreateCopy(song.MetaEvents))
    {
        Tempo.AssignCopy(song.GlobalCtrlColl);
    }
    TGlobalCtrlColl Tempo;
    std::unique_ptr<TStrCounterColl> Chords, Lyrics;
    std::unique_ptr<TTonartListe> Keys;
    std::unique_ptr<TMetaStrCounterColl> Metas;
};

} // namespace

struct TTimeState::TLayoutLists {
    // The layout's place in the song's ArrangeList. Exchange looks the layout up again by this
    // number instead of keeping a pointer to it.
    int Index = -1;
    std::unique_ptr<TGraficCollection> Symbols;
    std::unique_ptr<TFieldCollection> Fields;
    // Runs parallel to TrackTexts: element t of both belongs to print track t.
    std::vector<std::unique_ptr<TGraficCollection>> TrackSymbols;
    std::vector<std::unique_ptr<TStrCounterColl>> TrackTexts;
};

TTimeState::TTimeState(TTapeSong& song)
    : m_meter(TTaktArtListe::CreateCopy(*song.TaktArtList)), m_lists(std::make_unique<TSongWideLists>(song))
{
    for (int l = 0; l < song.ArrangeList.Count(); ++l) {
        TScoreData* layout = ScoreAction_Layout(song, l);
        // Layouts that cannot be had are left out, so a position in m_layouts need not equal the
        // layout's index.
        if (!layout)
            continue;
        auto lists = std::make_unique<TLayoutLists>();
        lists->Index = l;
        lists->Symbols = TGraficCollection::CreateCopy(layout->GlobalGrafics);
        lists->Fields = TFieldCollection::CreateCopy(layout->Fields);
        for (const auto& t : layout->PrintTracks()) {
            lists->TrackSymbols.push_back(TGraficCollection::CreateCopy(t->TrackGraficList));
            lists->TrackTexts.push_back(TStrCounterColl::CreateCopy(t->FreeTrackTextList));
        }
        m_layouts.push_back(std::move(lists));
    }
}

// Defaulted here because TLayoutLists is complete only in this file, and destroying its unique_ptr
// needs the full type.
TTimeState::~TTimeState() = default;

// Swaps instead of copying, so one call serves undo and redo alike: if the song holds B and this
// holds A, afterwards the song holds A and this holds B, ready for the next replay.
void TTimeState::Exchange(TTapeSong& song)
{
    song.Modified = true;
    swapMeterFields(*song.TaktArtList, *m_meter);
    auto& lists = static_cast<TSongWideLists&>(*m_lists);
    std::swap(song.GlobalCtrlColl.Raw(), lists.Tempo.Raw());
    std::swap(song.ChordList.Raw(), lists.Chords->Raw());
    std::swap(song.KaraokeList.Raw(), lists.Lyrics->Raw());
    std::swap(song.TuneList.Raw(), lists.Keys->Raw());
    std::swap(song.MetaEvents.Raw(), lists.Metas->Raw());
    for (const auto& l : m_layouts) {
        TScoreData* layout = ScoreAction_Layout(song, l->Index);
        if (!layout)
            continue;
        std::swap(layout->GlobalGrafics.Raw(), l->Symbols->Raw());
        std::swap(layout->Fields.Raw(), l->Fields->Raw());
        TPrintTrackList& tracks = layout->PrintTracks();
        // Bounded by both counts, so print tracks beyond the saved ones, or saved ones without a
        // track, are passed over.
        for (int t = 0; t < tracks.Count() && t < static_cast<int>(l->TrackSymbols.size()); ++t) {
            std::swap(tracks[t]->TrackGraficList.Raw(), l->TrackSymbols[static_cast<std::size_t>(t)]->Raw());
            std::swap(tracks[t]->FreeTrackTextList.Raw(), l->TrackTexts[static_cast<std::size_t>(t)]->Raw());
        }
    }
}

TMeterState::TMeterState(const TTaktArtListe& map) : m_map(TTaktArtListe::CreateCopy(map)) {}

TMeterState::~TMeterState() = default;

void TMeterState::Exchange(TTapeSong& song)
{
    song.Modified = true;
    swapMeterFields(*song.TaktArtList, *m_map);
}

TKeyMapState::TKeyMapState(const TTonartListe& keys) : m_keys(TTonartListe::CreateCopy(keys)) {}

TKeyMapState::~TKeyMapState() = default;

void TKeyMapState::Exchange(TTapeSong& song)
{
    song.Modified = true;
    // Exchanges the entire map, opening key included; score layouts and the other song lists are
    // not touched.
    std::swap(song.TuneList.Raw(), m_keys->Raw());
}
