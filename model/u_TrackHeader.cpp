/*
 * Sets up and copies one track's header, keeps its parts in start order and answers questions
 * about them by tick or bar. InsertPart and AddPart set the ascending order that the lookups,
 * FindPartAfter above all, and PartFitsAt depend on. Lookups on a track whose condition is exactly
 * ntc::None find nothing, while the range tests and the event scan go by the part list alone. The
 * scan keeps its position in ScanPart and ScanState: HasEventsFrom opens it and NextEventTick
 * moves it on. Helpers for tunings, condition names, colours and staff kinds turn stored values
 * into text, numbers or buttons and back.
 */
#include "model/u_TrackHeader.h"

#include <algorithm>

#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "model/u_InstrLib.h"
#include "model/u_StrCounterColl.h"
#include "Zor_Lib/zor_Strings.h"

std::array<RTabArray, TabPresetCount>& TabPresets()
{
    // Built on the first call and handed out by reference, so whatever a caller writes into an
    // entry is what FindTabPreset compares with from then on.
    static std::array<RTabArray, TabPresetCount> presets;
    return presets;
}

// Strings beyond the count are ignored: for a count of 6 only keys 1 to 6 are compared, whatever
// stands in 7 and 8. A tuning with count 0 has no keys to compare and so matches the first entry
// whose count is 0.
int FindTabPreset(const TTabArray& tab)
{
    const auto& presets = TabPresets();
    for (int i = 0; i < TabPresetCount; ++i) {
        const TTabArray& p = presets[static_cast<std::size_t>(i)].Tab;
        if (p[0] != tab[0])
            continue;
        bool same = true;
        // The second limit keeps a count above 8 from indexing past the nine elements.
        for (int s = 1; s <= tab[0] && s <= MaxTabStrings; ++s)
            same = same && p[static_cast<std::size_t>(s)] == tab[static_cast<std::size_t>(s)];
        if (same)
            return i;
    }
    return NoTabPreset;
}

// Stricter than FindTabPreset, since a difference in a key beyond the string count also makes the
// tunings unequal.
bool SameTabArray(const TTabArray& a, const TTabArray& b) { return a == b; }

// The default is written first and then overlaid from the front. With the numbers 4,43,38,33,28
// after the key, the result is 4,43,38,33,28,45,40,35,31: the last four come from the default.
// Numbers after the ninth are not read.
void ParseTabArray(std::string_view line, std::string_view key, TTabArray& tab)
{
    tab = DefaultTabArray;
    const std::size_t at = line.find(key);
    if (at == std::string_view::npos)
        return;
    std::string rest(line.substr(at + key.size()));
    for (std::size_t i = 0; i < tab.size() && !TrimBlanks(rest).empty(); ++i) {
        const std::int32_t v = TextToInt(TrimBlanks(CutToken(rest, ",")));
        // By now the tuning already holds the default and the numbers before the bad one, so a
        // caller that catches the error does not get its old tuning back.
        if (v < 0 || v > 255)
            throw EConvertError("Tuning value " + std::to_string(v) + " is out of range");
        tab[i] = static_cast<std::uint8_t>(v);
    }
    if (tab[0] > MaxTabStrings)
        tab[0] = MaxTabStrings;
}

std::string TabArrayText(const TTabArray& tab)
{
    std::string s;
    for (std::size_t i = 0; i < tab.size(); ++i) {
        if (i)
            s += ',';
        s += std::to_string(tab[i]);
    }
    return s;
}

// ---------------------------------------------------------------- names and colours

namespace {

const char* const ConditionNames[6] = {"NTC_None", "NTC_Hide", "NTC_SoloHide", "NTC_BandHide", "NTC_DeleteTrack",
                                       "NTC_BoostTrack"};

} // namespace

// Each name but the sixth brings its own comma, so 2 gives "NTC_Hide," with a trailing comma and
// 34 gives "NTC_Hide,NTC_BoostTrack".
std::string TrackConditionName(std::uint8_t condition)
{
    std::string s;
    for (int b = 0; b < 6; ++b)
        if ((condition >> b) & 1u) {
            s += ConditionNames[b];
            if (b != 5)
                s += ",";
        }
    return s;
}

// Searches for each name anywhere in the text, so order and stray commas do not matter. The shared
// prefix keeps "NTC_Hide" from being found inside "NTC_SoloHide"; a new name must not contain an
// existing one. Text without a known name gives 0, which differs from ntc::None (1) and so does
// not count as unused.
std::uint8_t ParseTrackCondition(const std::string& text)
{
    std::uint8_t c = 0;
    for (int b = 0; b < 6; ++b)
        if (text.find(ConditionNames[b]) != std::string::npos)
            c = static_cast<std::uint8_t>(c | (1u << b));
    return c;
}

std::uint32_t TrackColour(int index)
{
    static constexpr std::uint8_t rgb[16][3] = {
        {224, 64, 64},  {224, 128, 64}, {224, 160, 64}, {224, 224, 64}, {192, 224, 64}, {128, 224, 64},
        {64, 224, 64},  {64, 224, 128}, {64, 224, 224}, {64, 160, 224}, {64, 96, 224},  {64, 64, 224},
        {96, 64, 224},  {128, 64, 224}, {160, 64, 224}, {224, 64, 224}};
    if (index < 0 || index > 15)
        return 0xFFFFFF;
    const auto* c = rgb[index];
    // Red goes into the lowest byte: index 0 with 224, 64, 64 gives 0x4040E0. The casts widen each
    // byte before it is shifted.
    return static_cast<std::uint32_t>(c[0]) | (static_cast<std::uint32_t>(c[1]) << 8) |
           (static_cast<std::uint32_t>(c[2]) << 16);
}

namespace {
// (kind, button) pairs of the staff-kind tool buttons.
constexpr int KindButtons[16][2] = {{0, 1},  {1, 2},   {2, 3},   {3, 4},   {4, 5},   {13, 6},  {14, 7},  {5, 8},
                                    {6, 9},  {7, 10},  {8, 11},  {9, 12},  {15, 13}, {10, 14}, {11, 15}, {12, 16}};
}

// The pairs are not in step with the kinds: 13 and 14 sit on buttons 6 and 7, which pushes kind 5
// to button 8. An unknown kind gets button 1, the button of kind 0.
int KeyTypeToButton(int kind)
{
    for (const auto& kb : KindButtons)
        if (kb[0] == kind)
            return kb[1];
    return 1;
}

// Exact inverse of KeyTypeToButton, because each kind and each button occurs once in the table;
// keep that so when adding a pair. An unknown button gives kind 0.
int ButtonToKeyType(int button)
{
    for (const auto& kb : KindButtons)
        if (kb[1] == button)
            return kb[0];
    return 0;
}

bool IsTabStaffKind(int kind) { return kind == 9 || kind == 10 || kind == 11 || kind == 15; }

// ---------------------------------------------------------------- header

TTrackHeader::TTrackHeader(std::uint8_t number)
    : Number(number), Instrument(TInstrDef::CreateDefault()), yFirst(MainSettingInt(1630, 85)),
      yNext(MainSettingInt(1631, 140)), ySec(MainSettingInt(1632, 160)), yText(MainSettingInt(1634, 100)),
      yChord(MainSettingInt(1633, 25))
{
    ResetNoteStates();
}

TTrackHeader::~TTrackHeader() = default;

void TTrackHeader::ResetNoteStates()
{
    for (auto& s : MixerStates)
        s = TMixerCtrlState{};
}

// The instrument is cloned, so neither header depends on the other's lifetime, and a source
// without one yields the default instrument. The event scan position and the mixer states are not
// carried over; the copy starts with fresh ones.
std::unique_ptr<TTrackHeader> TTrackHeader::CreateCopy(const TTrackHeader& s)
{
    auto p = std::make_unique<TTrackHeader>(s.Number);
    p->Name = s.Name;
    p->Type = s.Type;
    p->Channel = s.Channel;
    p->CurrentVolume = s.CurrentVolume;
    p->Volume = s.Volume;
    p->VolumeFromHeader = s.VolumeFromHeader;
    p->Transpose = s.Transpose;
    p->Program = s.Program;
    p->SplitKey = s.SplitKey;
    p->KeyTyp = s.KeyTyp;
    p->ChordsOn = s.ChordsOn;
    p->LyricsOn = s.LyricsOn;
    p->GitiChordsOn = s.GitiChordsOn;
    p->yFirst = s.yFirst;
    p->yNext = s.yNext;
    p->ySec = s.ySec;
    p->yText = s.yText;
    p->yChord = s.yChord;
    p->TabArray = s.TabArray;
    p->TabIdx = s.TabIdx;
    p->MapNr = s.MapNr;
    p->Voices = s.Voices;
    p->Instrument = s.Instrument ? s.Instrument->CreateCopy() : TInstrDef::CreateDefault();
    p->Condition = s.Condition;
    p->FamilyColorNr = s.FamilyColorNr;
    p->Parts = TPartList(s.Parts);
    return p;
}

void TTrackHeader::Setup(const std::string& name, std::uint8_t type, std::uint8_t channel, std::uint8_t condition,
                         std::uint8_t volume, std::uint8_t program, const TInstrDef* instrument, bool showInMainScore)
{
    Name = name;
    Type = type;
    Channel = channel;
    Condition = condition;
    Volume = volume;
    CurrentVolume = volume;
    Program = program;
    // The clone is finished before the old instrument is released, so the caller may pass this
    // header's own instrument.
    Instrument = instrument ? instrument->CreateCopy() : TInstrDef::CreateDefault();
    ShowInMainScore = showInMainScore;
    VolumeFromHeader = true;
    VolumeChange = 0;
    VolumeChange2 = 0;
    Voices = 0;
    KeyTyp = 0;
    FamilyColorNr = TrackColour(0);
    Reserved1 = -1;
    Reserved2 = -1;
    ResetNoteStates();
}

// Number and Parts stay this header's own, so a track can take over another's settings without
// losing its place or its music.
void TTrackHeader::CopySettings(const TTrackHeader& f)
{
    Name = f.Name;
    Instrument = f.Instrument ? f.Instrument->CreateCopy() : TInstrDef::CreateDefault();
    KeyTyp = f.KeyTyp;
    CurrentVolume = f.CurrentVolume;
    Volume = f.Volume;
    VolumeFromHeader = f.VolumeFromHeader;
    Condition = f.Condition;
    Type = f.Type;
    Channel = f.Channel;
    FamilyColorNr = f.FamilyColorNr;
    ShowInMainScore = f.ShowInMainScore;
    Transpose = f.Transpose;
    Program = f.Program;
    SplitKey = f.SplitKey;
    ChordsOn = f.ChordsOn;
    LyricsOn = f.LyricsOn;
    GitiChordsOn = f.GitiChordsOn;
    yFirst = f.yFirst;
    yNext = f.yNext;
    ySec = f.ySec;
    yText = f.yText;
    yChord = f.yChord;
    MapNr = f.MapNr;
    Switches = f.Switches;
}

// ---------------------------------------------------------------- parts

int TTrackHeader::InsertPart(std::unique_ptr<TPart> part)
{
    // Passing over equal start ticks keeps parts of the same start in order of insertion: with
    // starts 0, 100, 100, 200 a new part at 100 gets index 3. The part must not be null.
    int i = 0;
    while (i < Parts.Count() && Parts[i]->StartTick <= part->StartTick)
        ++i;
    Parts.Insert(i, std::move(part));
    return i;
}

TPart* TTrackHeader::AddPart(const std::string& name, std::int32_t start, std::int32_t end, std::uint8_t beatStyle,
                             std::int32_t bars, std::int32_t startBar, int& index)
{
    auto p = std::make_unique<TPart>(name, start, end, ptype::Normal, beatStyle, bars, startBar);
    // Taken before the move empties p; the part list owns the part, so the returned pointer must
    // not be deleted.
    TPart* raw = p.get();
    index = InsertPart(std::move(p));
    return raw;
}

// Both ends count as inside. Where one part ends on the tick at which the next starts, the earlier
// one is returned.
TPart* TTrackHeader::FindPartAt(std::int32_t tick, int& index) const
{
    index = -1;
    if (IsUnused())
        return nullptr;
    for (int i = 0; i < Parts.Count(); ++i)
        if (Parts[i]->StartTick <= tick && tick <= Parts[i]->EndTick) {
            index = i;
            return Parts[i];
        }
    return nullptr;
}

TPart* TTrackHeader::FindPartByBar(std::int32_t bar) const
{
    if (IsUnused())
        return nullptr;
    // Callers count bars from 1, parts from 0. A part with StartTaktNr 4 and TaktNum 2 therefore
    // covers bars 5 and 6.
    const std::int32_t b = bar - 1;
    for (const auto& p : Parts)
        if (p->StartTaktNr <= b && b < zor::checkedAdd(p->StartTaktNr, p->TaktNum))
            return p.get();
    return nullptr;
}

// A result of 0 can mean either no part at the bar or a part that starts at tick 0.
std::int32_t TTrackHeader::PartStartAtBar(std::int32_t bar) const
{
    const TPart* p = FindPartByBar(bar);
    return p ? p->StartTick : 0;
}

TPart* TTrackHeader::FindPartAfter(std::int32_t tick, int& index) const
{
    index = -1;
    if (IsUnused())
        return nullptr;
    for (int i = 0; i < Parts.Count(); ++i)
        if (Parts[i]->StartTick > tick) {
            index = i;
            return Parts[i];
        }
    return nullptr;
}

// Searches from the back for the nearest earlier part. One that ends exactly on the tick does not
// count as before it.
TPart* TTrackHeader::FindPartBefore(std::int32_t tick, int& index) const
{
    index = -1;
    if (IsUnused())
        return nullptr;
    for (int i = Parts.Count() - 1; i >= 0; --i)
        if (Parts[i]->EndTick < tick) {
            index = i;
            return Parts[i];
        }
    return nullptr;
}

bool TTrackHeader::IsRangeFree(std::int32_t from, std::int32_t to) const { return IsRangeFreeEx(from, to, true); }

// Touching is allowed: beside a part from 100 to 200, the ranges 0 to 100 and 200 to 300 are both
// free. Leaving out selected parts keeps them from blocking the range themselves. A negative start
// is refused even on an empty track.
bool TTrackHeader::IsRangeFreeEx(std::int32_t from, std::int32_t to, bool includeSelected) const
{
    for (const auto& p : Parts)
        if ((includeSelected || !p->Selected) && p->StartTick < to && p->EndTick > from)
            return false;
    return from >= 0;
}

bool TTrackHeader::PartFitsAt(const TPart* part, std::int32_t end, std::int32_t delta) const
{
    const int i = Parts.IndexOf(part);
    if (i < 0)
        return false;
    if (i == Parts.Count() - 1)
        return true;
    // An end exactly one tick behind the part's own end is taken as given; any other end is
    // stretched to the last event. With end 300, last event at 350 and delta 100, the next part
    // must start at 450 or later.
    const std::int32_t e = end == zor::checkedAdd(part->EndTick, 1) ? end : std::max(end, part->LastEventTick());
    return zor::checkedAdd(e, delta) <= Parts[i + 1]->StartTick;
}

// Has to succeed before NextEventTick can deliver anything. On failure the scan is cleared, so no
// position from an earlier scan remains.
bool TTrackHeader::HasEventsFrom(std::int32_t tick)
{
    for (int i = 0; i < Parts.Count(); ++i)
        if (Parts[i]->StartEventScan(tick, ScanState)) {
            ScanPart = i;
            return true;
        }
    ScanPart = -1;
    ScanState = TPartScanState{};
    return false;
}

bool TTrackHeader::NextEventTick()
{
    // Covers a scan that was never opened or has run out, and a part list that has become shorter
    // since.
    if (ScanPart < 0 || ScanPart >= Parts.Count())
        return false;
    if (Parts[ScanPart]->NextEventScan(ScanState))
        return true;
    // Later parts are entered from the tick behind the finished part's end, for instance 480 after
    // an end of 479, so that the scan does not step back where parts overlap.
    const std::int32_t from = zor::checkedAdd(Parts[ScanPart]->EndTick, 1);
    for (int i = ScanPart + 1; i < Parts.Count(); ++i)
        if (Parts[i]->StartEventScan(from, ScanState)) {
            ScanPart = i;
            return true;
        }
    ScanPart = -1;
    ScanState = TPartScanState{};
    return false;
}

bool TTrackHeader::HasEventAt(std::int32_t tick, std::int32_t to) const
{
    for (const auto& p : Parts)
        if (p->StartTick >= tick && p->EndTick > tick && !p->IsRangeEmpty(tick, zor::checkedAdd(to, 1), true))
            return false;
    return true;
}

void TTrackHeader::SetSplitKey(std::int32_t scorePart, std::uint8_t key, std::uint8_t staffKind)
{
    SplitKey = key;
    KeyTyp = staffKind;
    // The voices already assigned to notes follow from the split key, so every part is updated
    // along with the setting.
    for (const auto& p : Parts)
        p->NoteList.SetVoicesBySplitKey(scorePart, key);
}

TPart* TTrackHeader::GetOrCreatePartAt(std::int32_t tick, bool& created)
{
    created = false;
    int index = -1;
    if (TPart* p = FindPartAt(1, index))
        return p;
    created = true;
    return AddPart("Ctrl", 0, zor::checkedSub(tick, 1), 2, 1, 0, index);
}

void TTrackHeader::MoveTextsIntoParts(TStrCounterColl& texts)
{
    while (!texts.Empty()) {
        // Taking the entry out is what lets the loop end. An entry that no part covers is
        // destroyed at the end of its pass.
        std::unique_ptr<TStrCounter> e = texts.Extract(0);
        TPart* target = nullptr;
        if (FindPartAtTick(Parts, e->Tick, target)) {
            // Must precede the insertion, which gives e away. A text at tick 1000 in a part
            // starting at 960 is stored at 40.
            e->Tick = zor::checkedSub(e->Tick, target->StartTick);
            target->LyricsList.InsertSorted(std::move(e));
        }
    }
}

// The library's default device serves both a header without an instrument and a device name the
// library does not find.
TOutDevice* TTrackHeader::GetOutDevice(const TInstrLib& lib) const
{
    if (Instrument) {
        auto f = lib.FindOutDevice(Instrument->DeviceName);
        if (f.Found)
            return f.Device;
    }
    return lib.GetDefaultOutDevice();
}
