// The range clipboards (TTapeClip, TInPartClip) and the band structure list.
#include "song/u_TapeO.h"

#include <algorithm>
#include <set>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_checked.h"

// ---------------------------------------------------------------- band structure

void TBandStructCollection::InsertValueAt(std::int32_t tick, std::int32_t value)
{
    int i = 0;
    // Items at the same tick stay in front, so a new item goes after its equals and ValueAt then
    // returns the newest one.
    while (i < Count() && Items(i)->Tick <= tick)
        ++i;
    Insert(i, std::make_unique<TBandStructItem>(tick, value));
    // The insertion shifts the indices behind it, so the remembered position of ValueAt starts
    // over.
    m_cursor = 0;
}

bool TBandStructCollection::SetRange(int first, int lastPlusOne, std::int32_t tick)
{
    // An empty or reversed range, or one reaching past the end of the list, changes nothing.
    if (first < 0 || first >= lastPlusOne || Count() < lastPlusOne)
        return false;
    // The range's items are taken before any copy goes in: a target at or
    // before the range would otherwise shift copies into it.
    std::vector<TBandStructItem> range;
    for (int i = first; i < lastPlusOne; ++i)
        range.push_back(*Items(i));
    // The first item lands on the target tick and the others keep their distance: items at 480 and
    // 960 copied to 1920 arrive at 1920 and 2400. Items already there stay.
    const std::int32_t t0 = range.front().Tick;
    for (const auto& item : range)
        InsertValueAt(zor::checkedAdd(tick, zor::checkedSub(item.Tick, t0)), item.Value);
    return true;
}

std::int32_t TBandStructCollection::ValueAt(std::int32_t tick) const
{
    const int n = Count();
    if (n == 0)
        return 1;
    // The cursor remembers the item found last, so rising ticks need no search from the start. It
    // is only a hint and falls back to 0 when out of range.
    int c = m_cursor >= 0 && m_cursor < n ? m_cursor : 0;
    if (Items(c)->Tick <= tick && (c == n - 1 || Items(c + 1)->Tick > tick))
        return Items(c)->Value;
    // The loop must start at an item not after the tick, or at 0; only then is i - 1 the item in
    // force. Before the first item the value is 1, as in an empty list.
    if (Items(c)->Tick > tick)
        c = 0;
    for (int i = c; i < n; ++i) {
        if (Items(i)->Tick > tick) {
            if (i == 0)
                return 1;
            m_cursor = i - 1;
            return Items(i - 1)->Value;
        }
    }
    m_cursor = n - 1;
    return Items(n - 1)->Value;
}

void TBandStructCollection::ScaleTicks(double factor)
{
    for (const auto& e : *this)
        e->Tick = zor::checkedCast<std::int32_t>(zor::checkedRound(e->Tick * factor));
    m_cursor = Count() - 1;
}

// ---------------------------------------------------------------- clips

TInPartClip::TInPartClip(const TTrackHeader& track, const TPart& part)
    : TrackName(track.Name), Type(track.Type), KeyTyp(track.KeyTyp), Condition(track.Condition),
      Instrument(track.Instrument ? track.Instrument->CreateCopy() : TInstrDef::CreateDefault()),
      Volume(track.Volume), Channel(track.Channel), Part(TPart::CreateCopy(part)), TicksPerQuarter(TickerRes.Ppq)
{
    // The copy is moved to start at 0, so its end becomes the length: a part from 1920 to 3840 is
    // kept as 0 to 1920.
    Part->EndTick = zor::checkedSub(part.EndTick, part.StartTick);
    Part->StartTick = 0;
    Part->StartTaktNr = 0;
    Part->Selected = false;
}

TInPartClip::~TInPartClip() = default;

TTapeClip::TTapeClip(int trackCount)
    : TrackCount(trackCount), Meter(std::make_unique<TTaktArtListe>()), TicksPerQuarter(TickerRes.Ppq)
{
    // HasContent counts any key as content, so a new clip must hold none.
    Keys.ClearAndFree();
    for (int i = 0; i < trackCount; ++i)
        PartClips.Add(std::make_unique<TPartClip>());
}

TTapeClip::~TTapeClip() = default;

void TTapeClip::Clear()
{
    Meter->ClearAndFree();
    Meter->Changed();
    PartClips.ClearAndFree();
    // There is again one empty clip per track, so track indices remain valid after clearing.
    for (int i = 0; i < TrackCount; ++i)
        PartClips.Add(std::make_unique<TPartClip>());
    PrintTrackClips.ClearAndFree();
    GlobalCtrls.ClearAndFree();
    GlobalGrafics.ClearAndFree();
    Texts1.ClearAndFree();
    Texts2.ClearAndFree();
    MetaTexts.ClearAndFree();
    Keys.ClearAndFree();
    Sysex.ClearAndFree();
    Length = 0;
}

namespace {
bool filled(const TPartClip& c) { return c.Filled || c.EventCount() != 0; }
} // namespace

bool TTapeClip::HasContent() const
{
    for (const auto& c : PartClips)
        if (filled(*c))
            return true;
    return !Meter->Empty() || !GlobalCtrls.Empty() || !GlobalGrafics.Empty() || !Texts1.Empty() || !Texts2.Empty() ||
           !MetaTexts.Empty() || !Sysex.Empty() || !Keys.Empty();
}

int TTapeClip::CountFilledTracks() const
{
    return static_cast<int>(std::count_if(PartClips.begin(), PartClips.end(), [](const auto& c) { return filled(*c); }));
}

TPartClip* TTapeClip::FirstFilledTrack(int& index) const
{
    // The index is both input and output: with tracks 1 and 3 flagged, calls starting at 0 leave
    // it at 2, then 4, then return null and leave it alone. The clip keeps ownership of the
    // result.
    for (int i = std::max(index, 0); i < PartClips.Count(); ++i)
        if (PartClips[i]->Filled) {
            index = i + 1;
            return PartClips[i];
        }
    return nullptr;
}

int TTapeClip::CountTextCodes() const
{
    int best = 0;
    for (const auto& c : PartClips) {
        std::set<int> low;
        int other = 0;
        for (const auto& e : c->LyricsList) {
            // Codes 0 to 5 count once per track, any other code once per event: 0, 0, 1, 7, 7
            // gives 2 + 2 = 4.
            if (e->Code >= 0 && e->Code <= 5)
                low.insert(e->Code);
            else
                ++other;
        }
        best = std::max(best, static_cast<int>(low.size()) + other);
    }
    // The track with the highest count decides, and a filled Texts1 adds one.
    return best + (Texts1.Empty() ? 0 : 1);
}
