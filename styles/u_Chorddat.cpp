/*
 * Builds the bars of a new band song, numbers them and copies them to the clipboard.
 * CopyBarsToClip hands each bar to TBandClip::AddCopy, which has the bar copy itself and its four
 * slots, so the clip shares no bar or slot object with the song. Bars are looked up by list
 * position, not by BarNumber, so Renumber has to bring the two together after the list changes.
 */
#include "styles/u_Chorddat.h"

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_checked.h"

// ---------------------------------------------------------------- TChordData

std::unique_ptr<TChordData> TChordData::CreateCopy() const
{
    auto c = std::make_unique<TChordData>(*this);
    // A name of 25 characters keeps its first 20 in the copy; the source keeps its full text.
    c->Name = LeftCharacters(Name, static_cast<std::size_t>(NameMax));
    c->RootText = LeftCharacters(RootText, static_cast<std::size_t>(RootTextMax));
    return c;
}

// ---------------------------------------------------------------- TBandBar

TBandBar::TBandBar(int number, int meterKind) : BarNumber(zor::checkedCast<std::int16_t>(number))
{
    static constexpr std::uint8_t kinds44[4] = {1, 0, 1, 0};
    static constexpr std::uint8_t kinds34[4] = {3, 3, 3, 0};
    // Each slot gets an object whatever the meter kind, because CreateCopy, Slot and Write follow
    // the pointers without a null test.
    for (std::size_t i = 0; i < Chords.size(); ++i) {
        Chords[i] = std::make_unique<TChordData>();
        if (meterKind == 0)
            Chords[i]->Kind = kinds44[i];
        else if (meterKind == 1)
            Chords[i]->Kind = kinds34[i];
    }
    if (number == 1)
        Marks = bandmark::PartStart;
}

std::unique_ptr<TBandBar> TBandBar::CreateCopy() const
{
    // The private default constructor leaves the slot pointers null, and make_unique cannot reach
    // it. The loop below fills all four before the bar is handed out.
    std::unique_ptr<TBandBar> b(new TBandBar());
    b->BarNumber = BarNumber;
    b->Marks = Marks;
    b->EndMarks = EndMarks;
    for (std::size_t i = 0; i < Chords.size(); ++i)
        b->Chords[i] = Chords[i]->CreateCopy();
    return b;
}

TChordData& TBandBar::Slot(int slot) const
{
    return *zor::checkedAt(Chords, slot - 1);
}

bool TBandBar::IsSlotDefault(int slot) const
{
    return Slot(slot).InstrumentSwitches == TChordData::AllInstruments;
}

// ---------------------------------------------------------------- TBandSong

TBandSong::TBandSong(int meterKind) : MeterKind(static_cast<std::uint8_t>(meterKind))
{
    Bars.Reserve(NewBarCount);
    for (int n = 1; n <= NewBarCount; ++n)
        Bars.Add(std::make_unique<TBandBar>(n, meterKind));
}

TBandBar* TBandSong::GetBar(int n) const
{
    return n >= 1 && n <= Bars.Count() ? Bars[n - 1] : nullptr;
}

void TBandSong::CopyBarsToClip(int first, int count, TBandClip& clip) const
{
    if (count < 1) {
        clip.Clear();
        return;
    }
    // The range is checked before the clip is touched: a copy that fails
    // leaves what the clipboard held.
    const int last = zor::checkedAdd(first, count - 1);
    zor::checkIndex(static_cast<std::int64_t>(first) - 1, static_cast<std::size_t>(Bars.Count()));
    // With 48 bars, first 47 and count 3 give last 49, so index 48 is refused although first
    // passes.
    zor::checkIndex(static_cast<std::int64_t>(last) - 1, static_cast<std::size_t>(Bars.Count()));
    clip.Clear();
    for (int n = first; n <= last; ++n)
        clip.AddCopy(*Bars[n - 1]);
}

void TBandSong::Renumber()
{
    for (int i = 0; i < Bars.Count(); ++i)
        Bars[i]->BarNumber = zor::checkedCast<std::int16_t>(i + 1);
}

// ---------------------------------------------------------------- TBandClip

void TBandClip::Clear()
{
    Bars.ClearAndFree();
    Count = 0;
}

void TBandClip::AddCopy(const TBandBar& bar)
{
    Bars.Add(bar.CreateCopy());
    Count = Bars.Count();
    // Clear does not reset this, so an emptied clip still holds the value from the last bar added.
    Resolution = TickerRes.Quarter;
}
