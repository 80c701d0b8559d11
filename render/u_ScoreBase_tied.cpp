// What each bar of a voice layer ties over its end, kept within one layout
// call for the bars it interpreted last: the next bar carries on exactly
// those notes. The first bar a call interprets has no such record of the
// bar before; that bar, and as many before it as depend on each other, are
// interpreted afresh, so a system laid out on its own shows what it shows
// as part of the whole piece.

#include <algorithm>
#include <bitset>
#include <iterator>
#include <memory>
#include <vector>

#include "Zor_Lib/Zor_Midi.h"
#include "layout/layout_math.h"
#include "layout/u_BarInfo.h"
#include "layout/u_BarNotes.h"
#include "layout/u_PageLine.h"
#include "layout/u_ScoreData.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "render/u_ScoreBase.h"
#include "song/u_TapeO.h"

using namespace layoutmath;

// One bar before a layout call's first, as the bar building would make it.
struct TScoreBase::TPrimedBar {
    TPrimedBar(std::int32_t printedNr, std::int32_t songBar, const TMidiCounterColl* events, std::int32_t start,
               std::int32_t end)
        : Bar(printedNr, songBar)
        , Notes(events, start, end, songBar)
    {
    }
    TBarInfoObject Bar;
    TBarStructObject Struct;
    TBarNoteObject Notes;
    TNoteMsgList Carried;
    std::uint16_t Meter = 0;
    TLayerPass Pass;
};

namespace {

bool sameBarEnd(const TTiedOverRecord& a, const TTiedOverRecord& b)
{
    return a.StaffIndex == b.StaffIndex && a.TrackNr == b.TrackNr && a.Kind == b.Kind && a.Layer == b.Layer &&
           a.Tick == b.Tick;
}

} // namespace

TTiedOverRecord TScoreBase::tiedOverHead(const TLayerPass& pass, std::int32_t tick)
{
    return {pass.StaffIndex, pass.TrackNr, pass.Kind, pass.Layer, tick, {}};
}

void TScoreBase::recordTiedOver(const TLayerPass& pass)
{
    // Bars before the first are never asked for.
    if (pass.PrintedNr < 1)
        return;
    TTiedOverBar& bar = m_tiedOver[static_cast<std::size_t>(pass.PrintedNr) % TiedOverBars];
    if (bar.PrintedNr != pass.PrintedNr) {
        bar.PrintedNr = pass.PrintedNr;
        bar.Records.clear();
    }
    const TTiedOverRecord head = tiedOverHead(pass, pass.BarEnd);
    // The same bar interpreted again replaces its record.
    auto it = std::find_if(bar.Records.begin(), bar.Records.end(),
                           [&](const TTiedOverRecord& r) { return sameBarEnd(r, head); });
    if (it == bar.Records.end()) {
        bar.Records.push_back(head);
        it = std::prev(bar.Records.end());
    }
    it->Pitches.reset();
    for (const auto& n : *pass.Notes)
        if (n->isNote() && (n->Flags & nif::TiedOn) && n->EndTick == sub(pass.BarEnd, 1))
            it->Pitches.set(n->Key);
}

const std::bitset<256>* TScoreBase::tiedOverAt(const TLayerPass& pass) const
{
    if (pass.PrintedNr <= 1)
        return nullptr;
    const std::int32_t before = sub(pass.PrintedNr, 1);
    const TTiedOverBar& bar = m_tiedOver[static_cast<std::size_t>(before) % TiedOverBars];
    if (bar.PrintedNr != before)
        return nullptr;
    const TTiedOverRecord head = tiedOverHead(pass, pass.BarStart);
    for (const TTiedOverRecord& r : bar.Records)
        if (sameBarEnd(r, head))
            return &r.Pitches;
    return nullptr;
}

bool TScoreBase::carriesInLayer(const TLayerPass& pass, const TNoteMsgList& carried)
{
    std::uint8_t head = 0;
    for (const auto& c : carried)
        if (carriedPitch(pass, *c, head) != 254)
            return true;
    return false;
}

std::unique_ptr<TScoreBase::TPrimedBar> TScoreBase::primedBar(const TLayerPass& pass, std::int32_t printedNr)
{
    const std::int32_t songBar = printedNr >= 1 ? songBarOfPrinted(printedNr) : -1;
    if (songBar < 1 || !MeterMap)
        return nullptr;
    std::uint16_t meter = MakeMeterStyle(4, 4);
    std::int32_t tick = 0, grouping = 0;
    MeterMap->GetBarStartEx(songBar, meter, tick, grouping);
    const std::uint8_t num = MeterNumerator(meter), den = std::max<std::uint8_t>(MeterDenominator(meter), 1);
    const std::int32_t end = add(tick, mul(TickerRes.Whole / den, num));
    const TMidiCounterColl* events = nullptr;
    const TTrackHeader* header = m_song ? &m_song->Track(pass.TrackNr) : nullptr;
    if (ViewKind != svk::Band && header) {
        int index = -1;
        if (const TPart* part = header->FindPartAt(tick, index))
            events = &part->NoteList;
    }
    auto b = std::make_unique<TPrimedBar>(printedNr, songBar, events, tick, end);
    b->Bar.SetupBar(0, 0, 0, grouping, false, LinearLayout, -1, -1, meter, tick, false, false, false, false);
    b->Meter = meter;
    b->Notes.Setup(Swing, m_layout->PrintSection->NBInBeam, &b->Struct, &b->Bar, SmallestValueTicks(),
                   PreferredValue, meter);
    TLayerPass& p = b->Pass;
    p = pass;
    p.Events = events;
    p.PartStart = header ? header->PartStartAtBar(songBar) : 0;
    p.Carried = &b->Carried;
    p.Bar = &b->Bar;
    p.PrevBar = nullptr;
    p.Notes = &b->Notes;
    p.PrevNotes = nullptr;
    p.Struct = &b->Struct;
    p.PrintedNr = printedNr;
    p.SongBar = songBar;
    p.BarStart = tick;
    p.BarEnd = end;
    p.BeatLength = MeterMap->BeatLength(songBar);
    p.FirstOfSystem = false;
    p.Priming = true;
    // As the first bar of a layout call takes them: the notes sounding at
    // its start.
    if (events)
        soundingNotes(*events, tick, p.PartStart, b->Carried);
    return b;
}

void TScoreBase::primeTiedOver(const TLayerPass& pass)
{
    if (pass.Priming || tiedOverAt(pass) || !carriesInLayer(pass, *pass.Carried))
        return;
    // Back over the printed bars, while each ends where the one after it
    // starts (else no record would stand between them) and its own notes
    // carried in need the record of the bar before it, which this call
    // does not hold.
    std::vector<std::unique_ptr<TPrimedBar>> chain; // the latest bar first
    std::int32_t start = pass.BarStart;
    for (std::int32_t printed = sub(pass.PrintedNr, 1); printed >= 1; printed = sub(printed, 1)) {
        std::unique_ptr<TPrimedBar> b = primedBar(pass, printed);
        if (!b || b->Pass.BarEnd != start)
            break;
        start = b->Pass.BarStart;
        const bool more = !tiedOverAt(b->Pass) && carriesInLayer(b->Pass, b->Carried);
        chain.push_back(std::move(b));
        if (!more)
            break;
    }
    if (chain.empty())
        return;
    // The bar before the earliest one, for the symbols that replace a bar.
    const std::unique_ptr<TPrimedBar> before = primedBar(pass, sub(chain.back()->Pass.PrintedNr, 1));
    const std::uint8_t meterNum = MeterNum, meterDen = MeterDen;
    for (std::size_t i = chain.size(); i-- > 0;) {
        TPrimedBar& b = *chain[i];
        TPrimedBar* prev = i + 1 < chain.size() ? chain[i + 1].get() : before.get();
        b.Pass.PrevBar = prev ? &prev->Bar : nullptr;
        b.Pass.PrevNotes = i + 1 < chain.size() ? &chain[i + 1]->Notes : nullptr;
        MeterNum = MeterNumerator(b.Meter);
        MeterDen = MeterDenominator(b.Meter);
        interpretBar(b.Pass);
    }
    MeterNum = meterNum;
    MeterDen = meterDen;
}
