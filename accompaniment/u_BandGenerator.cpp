/*
 * Turns styles and chords into notes, for one part or for a whole song arranged from its band
 * song. BuildBandSong saves the old state, then TBandArranger walks the band bars once and unrolls
 * repeats, al Coda and the chosen passes into parts, a bar map (BandStructure) and a chord list.
 * Notes come last, because the part generators read chords and instrument switches back through
 * that map and list. An error or exception swaps the saved state back in. Song bars are 0-based
 * here, while the meter map counts from 1.
 */
#include "accompaniment/u_BandGenerator.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Zor_Lib/zor_checked.h"
#include "accompaniment/u_SinglePartGenerator.h"
#include "accompaniment/u_do_BandAction.h"
#include "model/u_ChordSymbol.h"
#include "model/u_InstrLib.h"
#include "model/u_Part.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"
#include "styles/u_Chorddat.h"
#include "styles/u_styles.h"

using zor::checkedAdd;
using zor::checkedMul;
using zor::checkedSub;

namespace {

// Style instrument i plays on song track i + 2; the arranger leaves out instruments above this
// index.
constexpr int LastStyleInstrument = 62; // on track 64

// Chord slots of a song bar: its whole quarter notes, 1 to 4.
int songBarSlots(const TTapeSong& song, std::int32_t bar)
{
    std::uint16_t style = 0;
    std::int32_t tick = 0;
    if (!song.TaktArtList || !song.TaktArtList->GetBarStart(bar + 1, style, tick))
        return 4;
    // The division drops an incomplete quarter and the clamp keeps the result within the four
    // slots of a band bar: 6/8 gives 6 * 4 / 8 = 3, 7/8 also gives 3, 5/4 is cut from 5 to 4 and
    // 1/8 is raised from 0 to 1.
    const int quarters = MeterNumerator(style) * 4 / std::max<int>(1, MeterDenominator(style));
    return std::clamp(quarters, 1, 4);
}

// First tick of a 0-based song bar. The song must have a meter map.
std::int32_t songBarTick(const TTapeSong& song, std::int32_t bar) { return song.TaktArtList->BarToTick(bar + 1); }

bool hiddenTrack(const TTrackHeader& track) { return (track.Condition & ntc::Hide) != 0; }

} // namespace

// Bar length in sixteenths: 4/4 gives 4 * 16 / 4 = 16, 6/8 gives 6 * 16 / 8 = 12. A result of 0 is
// replaced by 16 because the arranger multiplies and divides by the bar length built from it.
int BandBarUnits(int meterKind)
{
    std::uint8_t beats = 4, unit = 4;
    MeterKindToBeats(meterKind, beats, unit);
    const int units = beats * 16 / std::max<int>(1, unit);
    return units > 0 ? units : 16;
}

// Translates the GeneratorCode that the arranger leaves on a part into the section type the part
// generators switch on. Code 6, used for ordinary first-pass sections, has no case of its own and
// ends up as type 1.
int SectionTypeOfCode(int sectionCode)
{
    switch (sectionCode) {
    case 1: return 0;
    case 8: return 2;
    case 23: return 4;
    case 24: return 3;
    default: return 1;
    }
}

std::unique_ptr<TGenInfo> CreateGenInfo(const TStyleObject& style, int instrumentKind, int instrumentIndex)
{
    auto g = std::make_unique<TGenInfo>();
    g->CloseVoicing = 1;
    g->SavedCloseVoicing.fill(1);
    g->Position = 0;
    g->SavedPosition.fill(0);
    g->LowKey = 40;
    g->HighKey = 60;
    g->SectionCode = 1;
    g->BassDirection = 1;
    const std::int32_t o = style.InstrumentPitchOffset(instrumentIndex);
    if (instrumentKind == stylekind::SingleLine) {
        g->LowKey = 3 * o + 38;
        g->HighKey = 3 * o + 67;
    } else if (instrumentKind == stylekind::Chords) {
        g->LowKey = o + 53;
        g->HighKey = o + 61;
        g->SavedPosition.fill(g->LowKey + 2);
    } else {
        g->LowKey = 3 * o + 38;
        g->HighKey = 3 * o + 67;
        g->BassMode = 1;
        g->BassStartKey = g->LowKey;
    }
    return g;
}

// Builds one band bar for each bar of the part, so that index k stands for song bar StartTaktNr +
// k. Chords are read at quarter-note steps, the same spacing at which mapBar writes them.
std::unique_ptr<TZorList<TBandBar>> BandBarsFromChords(const TTapeSong& song, const TPart& part, bool useBandSwitches)
{
    auto bars = std::make_unique<TZorList<TBandBar>>();
    const std::int32_t first = part.StartTaktNr, count = std::max<std::int32_t>(part.TaktNum, 0);
    const std::int32_t quarter = song.ppQTickerRes;
    for (std::int32_t k = 0; k < count; ++k) {
        auto bar = std::make_unique<TBandBar>(k + 1, 0);
        if (k == count - 1)
            bar->EndMarks |= bandendmark::Fine;
        const std::int32_t songBar = checkedAdd(first, k);
        const std::int32_t tick = songBarTick(song, songBar);
        const int slots = songBarSlots(song, songBar);
        const TBandBar* band = nullptr;
        // The structure map leads from the song tick back to the band bar that was placed there,
        // whose slots hold the instrument switches. The lookup can come back null, in which case
        // the slots keep their default switches.
        if (useBandSwitches && song.BandSong)
            band = song.BandSong->GetBar(song.BandStructure.ValueAt(tick));
        for (int s = 1; s <= slots; ++s) {
            const std::int32_t at = checkedAdd(tick, checkedMul(s - 1, quarter));
            std::string text;
            // The first slot may take a chord line found through FindLineStart instead of one
            // standing exactly at its tick. With band switches this is limited to the part's first
            // bar, so later bars without a chord keep an empty first slot.
            if (s == 1 && (k == 0 || !useBandSwitches)) {
                int index = -1;
                if (const TStrCounter* e = song.ChordList.FindLineStart(at, true, index))
                    text = e->GetText();
            } else {
                text = song.ChordList.TextAtTick(at);
            }
            text = TextBeforeAt(text);
            if (text.empty())
                continue;
            TChordData& slot = bar->Slot(s);
            slot.Name = text.substr(0, TChordData::NameMax);
            if (band)
                slot.InstrumentSwitches = band->Slot(s).InstrumentSwitches;
        }
        bars->Add(std::move(bar));
    }
    // Runs on the finished list, after the names of all slots have been filled in.
    ClassifyBandChords(*bars, 4);
    return bars;
}

namespace {

// The bar range of a generation clipped to the part; false when empty.
bool clipToPart(const TPart& part, std::int32_t& fromBar, std::int32_t& toBar)
{
    // toBar is exclusive: for a part of 8 bars starting at bar 4, the range 2 to 20 becomes 4 to
    // 12.
    fromBar = std::max(fromBar, part.StartTaktNr);
    toBar = std::min(toBar, checkedAdd(part.StartTaktNr, part.TaktNum));
    return fromBar < toBar;
}

} // namespace

// Writes a drum part bar by bar. The bar codes depend on the position within the clipped range,
// not within the part, so generating only some bars of a part gives them their own beginning and
// ending.
void GenerateDrumPart(TTapeSong& song, TPart& part, std::int32_t fromBar, bool useBandSwitches,
                      const TStyleObject& style, int instrumentIndex, int sectionType, std::int32_t toBar)
{
    if (instrumentIndex < 0 || instrumentIndex >= style.Instruments.Count())
        return;
    const TStyleInstr& instrument = *style.Instruments[instrumentIndex];
    if (instrument.Kind != stylekind::Drums || !clipToPart(part, fromBar, toBar))
        return;
    std::array<std::int8_t, 128> settings{};
    style.CopyNoteSettings(instrumentIndex, settings);
    int pass = 1, code = 1;
    switch (sectionType) {
    case 0: break;
    case 1:
    case 4: code = 5; break;
    default: pass = 2, code = 5; break;
    }
    const int scale = song.ppQTickerRes / 96;
    const std::int32_t n = toBar - fromBar;
    for (std::int32_t a = 0; a < n; ++a) {
        const std::int32_t songBar = fromBar + a;
        const std::int32_t tick = songBarTick(song, songBar);
        bool skip = false;
        if (useBandSwitches && song.BandSong) {
            if (const TBandBar* band = song.BandSong->GetBar(song.BandStructure.ValueAt(tick))) {
                const TChordData& slot = band->Slot(1);
                // A bar is left out when its first slot has a chord whose switch for this
                // instrument is off. Instruments above 15 have no bit in the 16-bit switches and
                // count as off. A bar with an empty first slot is played.
                skip = !slot.Name.empty() &&
                       (instrumentIndex > 15 || ((slot.InstrumentSwitches >> instrumentIndex) & 1u) == 0);
            }
        }
        if (!skip)
            GenerateDrumBar(part, checkedSub(tick, part.StartTick), code, scale, settings, instrument, pass,
                            static_cast<int>(a), song.ppQTickerRes);
        // Picks the code for the following bar, also after a skipped one, so muting does not shift
        // the sequence. Four bars get 1, 1, 1, 2 in type 0, then 5, 6, 6, 4 in types 1 and 2, and
        // 5, 6, 9, 10 in types 3 and 4, where pass returns to 1 for the last two bars.
        const std::int32_t next = a + 1;
        switch (sectionType) {
        case 0: code = next < n - 1 ? 1 : 2; break;
        case 1:
        case 2: code = next == n - 1 ? 4 : 6; break;
        default:
            if (next < n - 2) {
                code = 6;
            } else {
                pass = 1;
                code = next == n - 2 ? 9 : 10;
            }
            break;
        }
    }
}

// Melodic counterpart of GenerateDrumPart. genInfo is passed by reference and belongs to the
// caller, so successive calls with the same object continue from the state left in it.
void GenerateStylePart(TTapeSong& song, TPart& part, std::int32_t fromBar, bool useBandSwitches, TGenInfo& genInfo,
                       const TStyleObject& style, int instrumentIndex, int sectionType, std::int32_t toBar)
{
    if (instrumentIndex < 0 || instrumentIndex >= style.Instruments.Count())
        return;
    const TStyleInstr& instrument = *style.Instruments[instrumentIndex];
    if (instrument.Kind == stylekind::Drums || !clipToPart(part, fromBar, toBar))
        return;
    // Built for the whole part even when only a few bars are written, so the bar behind the range
    // is available as the next bar.
    std::unique_ptr<TZorList<TBandBar>> bars = BandBarsFromChords(song, part, useBandSwitches);
    int pass = 1, section = 6;
    switch (sectionType) {
    case 0: section = 1; break;
    case 2: pass = 2, section = 8; break;
    case 3: pass = 2, section = 23; break;
    case 4: section = 23; break;
    default: break;
    }
    TMelodicChords chords;
    const std::int32_t n = toBar - fromBar;
    for (std::int32_t a = 0; a < n; ++a) {
        const std::int32_t songBar = fromBar + a;
        const std::int32_t k = songBar - part.StartTaktNr;
        if (k < 0 || k >= bars->Count())
            break;
        int code = 6;
        // Four bars get 1, 1, 1, 2 in type 0, then 5, 6, 6, 4 in types 1 and 2, and 6, 6, 9, 10 in
        // types 3 and 4. In the last group code 5 appears only when the range has one or two bars,
        // unlike in the drum sequence.
        switch (sectionType) {
        case 0: code = a == n - 1 ? 2 : 1; break;
        case 1:
        case 2: code = a == 0 ? 5 : a == n - 1 ? 4 : 6; break;
        default:
            if (a < n - 2) {
                code = 6;
            } else {
                pass = 1;
                code = a == 0 ? 5 : a < n - 1 ? 9 : 10;
            }
            break;
        }
        TMelodicBar bar;
        bar.BarOffset = checkedSub(songBarTick(song, songBar), part.StartTick);
        bar.Slots = songBarSlots(song, songBar);
        bar.Pass = pass;
        bar.BarIndex = static_cast<int>(a);
        bar.SectionCode = section;
        bar.BarCode = code;
        const TBandBar& thisBar = *(*bars)[k];
        // The part's last bar has no successor and is passed as its own next bar.
        const TBandBar& nextBar = k + 1 < bars->Count() ? *(*bars)[k + 1] : thisBar;
        GenerateMelodicBar(song, part, bar, genInfo, chords, instrument, instrumentIndex, nextBar, thisBar);
        // chords is declared outside the loop, so this hands the harmony on from one bar to the
        // next.
        chords.Current = chords.Previous;
    }
}

// ---------------------------------------------------------------- the arranger

namespace {

// One section of the first pass: its letter (0 intro), first tick and bars.
struct TBandSection {
    int Letter = 0;
    std::int32_t Start = 0;
    // Stays 0 until the section is closed; addPass takes the length of its copies from here.
    std::int32_t Bars = 0;
};

// Lays the band song out in the song for one arrangement: 0 is a single pass, 1 a single pass with
// the repeat codes, 2 a first and a last pass, 3 a first, a repeat and a last pass. Sections are
// opened with unknown length, closed when the next mark is reached, and then copied for further
// passes. An object serves one Run, since its fields are not reset.
class TBandArranger {
public:
    TBandArranger(TTapeSong& song, const TStyleObject& style, int arrangement, const TInstrLib* library)
        : m_song(song), m_style(style), m_arr(arrangement), m_library(library)
    {
        // Ticks of one bar by the style's meter: with 384 ticks per quarter, 4/4 gives 16 * 96 =
        // 1536. Parts are placed with this length but chords through the song's meter map, so both
        // must agree on the bar length.
        m_T = checkedMul(BandBarUnits(style.MeterKind), song.ppQTickerRes / 4);
    }

    int Run();

private:
    void setupStyleTrack(int i);
    [[nodiscard]] bool usesTrack(int i) const;
    // letter: the first-pass section it opens (0 intro, 1 A ...), -1 none.
    void addSectionParts(std::int32_t tick, const std::string& name, int code, int letter);
    void closeSectionParts(std::int32_t bars, int code);
    void addPass(std::int32_t behind, const char* suffix, int code, bool last);
    void mapBar(const TBandBar& bar, std::int32_t songBar);
    void copyBody(std::int32_t fromPos, std::int32_t toPos, std::int32_t target);
    void fill();

    TTapeSong& m_song;
    const TStyleObject& m_style;
    int m_arr;
    const TInstrLib* m_library;
    std::int32_t m_T = 384;
    std::vector<TBandSection> m_sections; // the first pass, intro included
    int m_openSection = -1;               // index of the section not yet closed
    std::int32_t m_lastEnd = -1;
    // Ends are last ticks, one below the start of the next bar. m_introEnd becomes -1 when part A
    // starts at bar 0, which keeps the differences formed with it exact.
    std::int32_t m_introEnd = -1, m_firstPassEnd = 0, m_secondPassEnd = 0;
    int m_alCodaLetter = -1;
    // Length in bars of the al-Coda section as the last pass plays it, counted from the section's
    // start.
    std::int32_t m_alCodaBars = 0;
    bool m_alCoda = false;
};

// The index test comes first because it keeps both the instrument and the track lookup from going
// beyond the last style track.
bool TBandArranger::usesTrack(int i) const
{
    if (i > LastStyleInstrument || !m_style.Instruments[i]->Active)
        return false;
    return !hiddenTrack(m_song.Track(i + 2));
}

// Readies the track of one style instrument. Old parts are removed even from hidden and inactive
// tracks, but a hidden track keeps its other settings and gets no new parts.
void TBandArranger::setupStyleTrack(int i)
{
    if (i > LastStyleInstrument)
        return;
    TTrackHeader& track = m_song.Track(i + 2);
    track.Parts.ClearAndFree();
    if (hiddenTrack(track))
        return;
    const TStyleInstr& instrument = *m_style.Instruments[i];
    track.Condition = ntc::None;
    track.Type = 0;
    if (!instrument.Active)
        return;
    const bool drums = instrument.Kind == stylekind::Drums;
    TInstrDef def = instrument.Instrument;
    if (m_library) {
        TResolvedInstr found;
        // A result above 2 counts as not found. The search goes from the style's device to the
        // default device and then to a plain drum set or piano. def is a copy, so the style itself
        // stays unchanged.
        if (m_library->ResolveInstrDef(def, found) > 2) {
            def.DeviceName = DefaultOutDeviceName;
            if (m_library->ResolveInstrDef(def, found) > 2)
                def = drums ? TInstrDef(DefaultOutDeviceName, "GM Drumset", "Side Stick")
                            : TInstrDef(DefaultOutDeviceName, "Piano", "acoustic Grand Piano");
        }
    }
    track.Setup(instrument.Name, 2, instrument.Channel, 0, instrument.Volume, 0, &def, true);
    switch (instrument.Kind) {
    case stylekind::Drums: track.KeyTyp = 8; break;
    case stylekind::Bass: track.KeyTyp = 2; break;
    case stylekind::SingleLine: track.KeyTyp = 0; break;
    default: track.KeyTyp = 1; break;
    }
}

// Opens a part on each used track with end and bar count still 0; closeSectionParts fills them in.
// With letter -1, as for the coda, no section is noted, and so addPass will not copy it.
void TBandArranger::addSectionParts(std::int32_t tick, const std::string& name, int code, int letter)
{
    m_openSection = -1;
    if (letter >= 0) {
        m_sections.push_back({letter, tick, 0});
        m_openSection = static_cast<int>(m_sections.size()) - 1;
    }
    for (int i = 0; i < m_style.Instruments.Count(); ++i) {
        if (!usesTrack(i))
            continue;
        // Adding half a bar rounds to the nearest bar number instead of cutting down.
        const std::int32_t bar = (tick + m_T / 2) / m_T;
        int index = 0;
        TPart* p = m_song.Track(i + 2).AddPart(name, tick, 0, m_style.BeatStyle, 0, bar, index);
        p->GeneratorCode = code;
    }
}

// Works on the last part of each track, so it must run before addPass or addSectionParts adds
// further parts.
void TBandArranger::closeSectionParts(std::int32_t bars, int code)
{
    for (int i = 0; i < m_style.Instruments.Count(); ++i) {
        if (!usesTrack(i) || m_song.Track(i + 2).Parts.Empty())
            continue;
        TPart* p = m_song.Track(i + 2).Parts.Last();
        p->TaktNum = bars;
        p->EndTick = checkedSub(checkedAdd(p->StartTick, checkedMul(bars, m_T)), 1);
        // 18 is a marker for keeping the code the part was opened with.
        if (code != 18)
            p->GeneratorCode = code;
    }
}

// Copies of the first-pass sections (the intro left out) behind a pass
// end: the repeat pass (all letters, code 8) or the last pass (letters up
// to the al-Coda part, which is cut to the al-Coda bar count).
void TBandArranger::addPass(std::int32_t behind, const char* suffix, int code, bool last)
{
    std::vector<TBandSection> body;
    for (const TBandSection& s : m_sections)
        if (s.Letter > 0)
            body.push_back(s);
    // The last pass drops the sections behind the al-Coda letter and shortens that section,
    // because the coda follows from there.
    if (last && m_alCoda) {
        while (!body.empty() && body.back().Letter > m_alCodaLetter)
            body.pop_back();
        if (!body.empty() && body.back().Letter == m_alCodaLetter)
            body.back().Bars = m_alCodaBars;
    }
    for (std::size_t k = 0; k < body.size(); ++k) {
        const TBandSection& s = body[k];
        const bool lastLetter = k + 1 == body.size();
        // Codes 23 and 24 are endings and suit only the final section of the pass; sections before
        // it get 6 or 8 instead. Any other code goes to all sections unchanged.
        int c = code;
        if (last && code == 23)
            c = lastLetter ? 23 : 6;
        else if (last && code == 24)
            c = lastLetter ? 23 : 8;
        // Both behind and m_introEnd lie one tick before a bar, so the offsets cancel. With no
        // intro and a first pass of 16 bars, a section at bar 8 moves to (16T - 1) + (8T + 1) =
        // 24T, where T is the bar length.
        const std::int32_t start = checkedAdd(behind, checkedSub(s.Start, m_introEnd));
        const std::int32_t end = checkedSub(checkedAdd(start, checkedMul(s.Bars, m_T)), 1);
        const std::string name = std::string(1, static_cast<char>('A' + s.Letter - 1)) + suffix;
        for (int i = 0; i < m_style.Instruments.Count(); ++i) {
            if (!usesTrack(i))
                continue;
            int index = 0;
            TPart* p = m_song.Track(i + 2).AddPart(name, start, end, m_style.BeatStyle, s.Bars,
                                                   (start + m_T / 2) / m_T, index);
            p->GeneratorCode = c;
        }
        m_lastEnd = end;
    }
}

// Records which band bar sounds at this song bar and writes its chords a quarter apart. Empty
// slots write nothing.
void TBandArranger::mapBar(const TBandBar& bar, std::int32_t songBar)
{
    const std::int32_t tick = songBarTick(m_song, songBar);
    m_song.BandStructure.InsertValueAt(tick, bar.BarNumber);
    for (int s = 1; s <= 4; ++s) {
        const std::string& name = bar.Slot(s).Name;
        if (!name.empty())
            m_song.ChordList.AddText(checkedAdd(tick, checkedMul(s - 1, m_song.ppQTickerRes)), 0, 0, name);
    }
}

// The structure entries and chords of the song bars fromPos to toPos - 1
// copied again so that they start at the target tick.
void TBandArranger::copyBody(std::int32_t fromPos, std::int32_t toPos, std::int32_t target)
{
    if (fromPos < 0 || toPos <= fromPos)
        return;
    const std::int32_t t0 = songBarTick(m_song, fromPos), t1 = songBarTick(m_song, toPos);
    int first = -1, lastPlusOne = -1;
    // Finds the index range of the entries within the ticks t0 to t1; this relies on the map being
    // sorted by tick.
    for (int i = 0; i < m_song.BandStructure.Count(); ++i) {
        const std::int32_t t = m_song.BandStructure[i]->Tick;
        if (t >= t0 && first < 0)
            first = i;
        if (t < t1)
            lastPlusOne = i + 1;
    }
    if (first >= 0 && lastPlusOne > first) {
        const std::int32_t from = m_song.BandStructure[first]->Tick;
        (void)m_song.BandStructure.SetRange(first, lastPlusOne, checkedAdd(target, checkedSub(from, t0)));
    }
    // The chords are gathered first, since adding to ChordList while looping over it would disturb
    // the loop.
    std::vector<std::pair<std::int32_t, std::string>> run;
    for (const auto& e : m_song.ChordList)
        if (e->Tick >= t0 && e->Tick < t1)
            run.emplace_back(e->Tick, e->GetText());
    for (const auto& [tick, text] : run)
        m_song.ChordList.AddText(checkedAdd(target, checkedSub(tick, t0)), 0, 0, text);
}

// Generates the notes of all style tracks; the parts, the bar map and the chord list have to be
// complete by now.
void TBandArranger::fill()
{
    for (int i = 0; i < m_style.Instruments.Count() && i <= LastStyleInstrument; ++i) {
        TTrackHeader& track = m_song.Track(i + 2);
        if (track.Parts.Empty() || hiddenTrack(track))
            continue;
        const TStyleInstr& instrument = *m_style.Instruments[i];
        // One TGenInfo serves all parts of a track, so its state carries over from section to
        // section.
        std::unique_ptr<TGenInfo> gen;
        if (instrument.Kind != stylekind::Drums)
            gen = CreateGenInfo(m_style, instrument.Kind, i);
        for (const auto& part : track.Parts) {
            const int type = SectionTypeOfCode(part->GeneratorCode);
            const std::int32_t to = checkedAdd(part->StartTaktNr, part->TaktNum);
            if (gen)
                GenerateStylePart(m_song, *part, part->StartTaktNr, true, *gen, m_style, i, type, to);
            else
                GenerateDrumPart(m_song, *part, part->StartTaktNr, true, m_style, i, type, to);
        }
    }
}

// Walks the band bars and returns 0 or a banderror code. On an error the song is left half
// rebuilt, and BuildBandSong has to restore it.
int TBandArranger::Run()
{
    TBandSong& band = *m_song.BandSong;
    m_song.BeatStyle = m_style.BeatStyle;
    for (int i = 0; i < m_style.Instruments.Count(); ++i)
        setupStyleTrack(i);
    m_song.BandStructure.ClearAndFree();
    m_song.ChordList.ClearAndFree();

    // E is the error code, P the 0-based song bar at which the current band bar goes, S the song
    // bar where the open section began, and L the next part letter, with 1 for A.
    int E = 0;
    std::int32_t P = 0, S = 0;
    int L = 0;
    bool intro = false, inRepeat = false, coda = false, fine = false, alCodaPending = false;
    int repeatFirst = -1, firstEnding = -1;
    std::int32_t repeatPos = 0, partAPos = -1, bodyEnd = -1, alCodaPos = -1;
    // Closes the parts and the noted section together and moves m_lastEnd to the section's last
    // tick. It reads S, so S may only be advanced after the call.
    auto close = [&](std::int32_t bars, int code) {
        closeSectionParts(bars, code);
        if (m_openSection >= 0)
            m_sections[static_cast<std::size_t>(m_openSection)].Bars = bars;
        m_openSection = -1;
        m_lastEnd = checkedSub(checkedAdd(checkedMul(S, m_T), checkedMul(bars, m_T)), 1);
    };
    const int count = band.Bars.Count();
    // An error ends the walk only after the current bar is finished, so a later check in the same
    // bar can replace the code. Bars behind the Fine are not visited.
    for (int i = 0; i < count && E == 0 && !fine; ++i) {
        TBandBar& bar = *band.Bars[i];
        std::uint8_t marks = bar.Marks;
        const std::uint8_t endMarks = bar.EndMarks;
        if (i == 0) {
            L = 1;
            if ((marks & bandmark::Intro) != 0) {
                bar.PartLetter = 0;
                addSectionParts(0, "Intro", 1, 0);
                intro = true;
            } else {
                // Only the local copy of the marks is changed: a song without an intro starts part
                // A at once, and the band bar keeps its own marks.
                marks |= bandmark::PartStart;
            }
        }
        if ((marks & bandmark::PartStart) != 0) {
            if (inRepeat) {
                E = banderror::InsideRepeat;
            } else if (L > 9) {
                E = banderror::TooManyParts;
            } else if (coda) {
                E = banderror::PartAfterCoda;
            } else {
                bar.PartLetter = static_cast<std::uint8_t>(L);
                if (L == 1) {
                    m_introEnd = checkedMul(P, m_T) - 1;
                    partAPos = P;
                    if (intro)
                        close(P - S, 1);
                } else {
                    close(P - S, 18);
                }
                const bool repeatNames = m_arr == 1;
                const std::string name =
                    std::string(1, static_cast<char>('A' + L - 1)) + (repeatNames ? " Repeat" : " First");
                addSectionParts(checkedMul(P, m_T), name, repeatNames ? 8 : 6, L);
                ++L;
                S = P;
            }
        }
        if ((marks & bandmark::Coda) != 0) {
            if (coda) {
                E = banderror::SecondCoda;
            } else if (intro && L <= 1) {
                E = banderror::CodaBeforePart;
            } else if (inRepeat) {
                E = banderror::InsideRepeat;
            } else {
                coda = true;
                m_firstPassEnd = checkedMul(P, m_T) - 1;
                // The repeat pass is as long as the body without the intro. With 2 bars of intro
                // and 16 of body, the first pass ends before bar 18 and the second before bar 34.
                m_secondPassEnd =
                    m_arr == 3 ? checkedAdd(m_firstPassEnd, checkedSub(m_firstPassEnd, m_introEnd)) : m_firstPassEnd;
                close(P - S, 18);
                bodyEnd = P;
                if (m_arr == 2) {
                    addPass(m_secondPassEnd, " Last", 8, true);
                } else if (m_arr == 3) {
                    addPass(m_firstPassEnd, " Repeat", 8, false);
                    addPass(m_secondPassEnd, " Last", 6, true);
                }
                // The passes just added lie in front of the coda, so the position jumps behind
                // them. Without added passes P keeps its value.
                P = (m_lastEnd + 1) / m_T;
                S = P;
                addSectionParts(checkedAdd(m_lastEnd, 1), "Coda", 23, -1);
            }
        }
        if ((marks & bandmark::RepeatBegin) != 0) {
            if (inRepeat) {
                E = banderror::RepeatInRepeat;
            } else {
                inRepeat = true;
                repeatFirst = i;
                repeatPos = P;
                firstEnding = -1;
            }
        }
        if ((marks & bandmark::FirstEnding) != 0) {
            if ((endMarks & bandendmark::Fine) != 0)
                E = banderror::FineOnFirstEnding;
            else if (inRepeat && firstEnding >= 0)
                E = banderror::SecondFirstEnding;
            else if (!inRepeat)
                E = banderror::OutsideRepeat;
            else
                firstEnding = i;
        }
        bool closedHere = false, hadFirstEnding = false;
        if ((endMarks & bandendmark::RepeatEnd) != 0) {
            if (!inRepeat) {
                E = banderror::OutsideRepeat;
            } else {
                hadFirstEnding = firstEnding >= 0;
                // Without a first ending the closing bar is also played twice. This adds one of
                // its two bars, and the general advance below adds the other.
                if (!hadFirstEnding) {
                    firstEnding = i;
                    ++P;
                }
                if ((endMarks & bandendmark::Fine) != 0 && hadFirstEnding)
                    E = banderror::FineOnFirstEnding;
                if (alCodaPending && m_alCodaLetter == L - 1) {
                    ++m_alCodaBars;
                    ++alCodaPos;
                    alCodaPending = false;
                }
                inRepeat = false;
                closedHere = true;
            }
        }
        if ((endMarks & bandendmark::AlCoda) != 0) {
            if (m_alCoda)
                E = coda ? banderror::SecondAlCodaAfterCoda : banderror::SecondAlCodaBeforeCoda;
            else if (inRepeat && firstEnding >= 0)
                E = banderror::AlCodaAfterFirstEnding;
            else {
                m_alCoda = true;
                m_alCodaLetter = L - 1;
                // Inside an open repeat this count is still too short, since the jump happens the
                // second time round. The pending flag lets each bar up to the repeat end add one.
                // With a repeat of 4 bars and al Coda on its second, the count goes 3, 4, 5, 6:
                // four bars plus two.
                m_alCodaBars = P + 1 - S;
                alCodaPos = P + 1;
                alCodaPending = inRepeat;
            }
        }
        if ((endMarks & bandendmark::Fine) != 0) {
            if (inRepeat) {
                E = banderror::FineInRepeat;
            } else if (L < 2) {
                E = banderror::FineBeforePart;
            } else if (coda) {
                close(P - S + 1, m_arr == 1 || m_arr == 2 ? 24 : 23);
                fine = true;
            } else {
                // P does not yet include the current bar, hence P + 1 here and P - S + 1 for the
                // section's length.
                m_firstPassEnd = checkedMul(P + 1, m_T) - 1;
                m_secondPassEnd = m_arr == 2 ? m_firstPassEnd
                                             : checkedAdd(m_firstPassEnd, checkedSub(m_firstPassEnd, m_introEnd));
                switch (m_arr) {
                case 0: close(P - S + 1, 23); break;
                case 1: close(P - S + 1, 24); break;
                case 2:
                    // 18 keeps the codes of the first pass, because the ending now belongs to the
                    // last pass added behind it.
                    close(P - S + 1, 18);
                    addPass(m_secondPassEnd, " Last", 24, true);
                    break;
                default:
                    close(P - S + 1, 18);
                    addPass(m_firstPassEnd, " Repeat", 8, false);
                    addPass(m_secondPassEnd, " Last", 23, true);
                    break;
                }
                bodyEnd = P + 1;
                fine = true;
            }
        }
        // Advance: the bars of an open repeat are laid out twice.
        if (inRepeat) {
            // Bars before the first ending count for both rounds, those from it on only once.
            // Three bars and a one-bar first ending take 3 * 2 + 1 = 7 song bars.
            P += firstEnding >= 0 ? 1 : 2;
            if (alCodaPending && m_alCodaLetter == L - 1) {
                ++m_alCodaBars;
                ++alCodaPos;
            }
        } else {
            ++P;
        }
        // Structure and chords.
        if (closedHere) {
            // The first round has been mapped bar by bar. The second starts right behind the
            // closing bar and leaves out the first ending: for a repeat at bar 0 with its first
            // ending on the fourth bar, bars 0 to 3 are followed by the first three again at 4 to
            // 6.
            mapBar(bar, repeatPos + (i - repeatFirst));
            const int lastRepeated = hadFirstEnding ? firstEnding - 1 : i;
            const std::int32_t second = repeatPos + (i - repeatFirst) + 1;
            for (int j = repeatFirst; j <= lastRepeated; ++j)
                mapBar(*band.Bars[j], second + (j - repeatFirst));
        } else if (inRepeat) {
            mapBar(bar, repeatPos + (i - repeatFirst));
        } else {
            // P has already been advanced, so the current bar lies at P - 1.
            mapBar(bar, P - 1);
        }
    }
    // addPass created only parts; the bar map and the chords of the further passes follow here.
    // Coda bars were already mapped behind the gap that these copies fill. The last pass stops
    // after the al-Coda bar if there is one.
    if (E == 0 && fine && (m_arr == 2 || m_arr == 3) && partAPos >= 0) {
        const std::int32_t lastEnd = m_alCoda ? alCodaPos : bodyEnd;
        const std::int32_t firstTarget = checkedAdd(m_firstPassEnd, 1);
        if (m_arr == 3) {
            copyBody(partAPos, bodyEnd, firstTarget);
            copyBody(partAPos, lastEnd, checkedAdd(m_secondPassEnd, 1));
        } else {
            copyBody(partAPos, lastEnd, firstTarget);
        }
    }
    if (E == 0 && m_alCoda && !coda)
        E = banderror::AlCodaWithoutCoda;
    if (E == 0 && !fine)
        E = banderror::NoFine;
    if (E != 0)
        return E;
    fill();
    // With three passes the loop marks enclose the repeat pass; the other arrangements clear them.
    if (m_arr == 3) {
        m_song.PlayParams.LoopStart = m_firstPassEnd;
        m_song.PlayParams.LoopEnd = m_secondPassEnd;
    } else {
        m_song.PlayParams.LoopStart = -1;
        m_song.PlayParams.LoopEnd = 0;
    }
    m_song.PlayParams.LoopMode = 0;
    return 0;
}

} // namespace

// Rebuilds the song from its band song. It returns 0 with the applied undo record in record, or an
// error code with record empty and the saved state exchanged back.
int BuildBandSong(TTapeSong& song, const TStyleObject& style, int arrangement,
                  std::unique_ptr<TUndoBasisObject>& record, const TInstrLib* library,
                  const TTaktArtListe* meterBefore)
{
    record.reset();
    if (!song.BandSong || !song.TaktArtList)
        return banderror::NoFine;
    auto state = std::make_unique<TAccompanimentState>();
    const int tracks = std::min(style.Instruments.Count(), LastStyleInstrument + 1);
    for (int i = 0; i < tracks; ++i)
        state->SaveTrack(song, i + 2);
    state->SaveChordList(song);
    state->SaveBandStructure(song);
    // A caller that has already changed the meter passes the earlier map, so that undo returns to
    // that one and not to the current one.
    if (meterBefore)
        state->SaveMeterMap(*meterBefore);
    else
        state->SaveMeterMap(song);
    state->SaveSongValues(song);
    // Run writes PartLetter into the band bars, so these are part of the state as well.
    state->SavePartLetters(song);
    const bool modified = song.Modified;
    int E = 0;
    try {
        TBandArranger arranger(song, style, arrangement, library);
        E = arranger.Run();
    } catch (...) {
        // A run that cannot finish leaves the song as it was.
        state->Exchange(song);
        song.Modified = modified;
        throw;
    }
    if (E != 0) {
        // Exchange swaps the saved state with the song, which takes back the parts, chords and map
        // written before the error was found.
        state->Exchange(song);
        song.Modified = modified;
        return E;
    }
    song.Modified = true;
    TUndoBasisObject* inner = nullptr;
    record = NewBandRecord(TextBandGenerated, TextBandGenerated, inner);
    inner->Saved.Add(std::move(state));
    return 0;
}
