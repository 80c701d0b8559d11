// Patterns, style instruments and styles (declared in u_styles.h).
#include "styles/u_styles.h"

#include <cstdio>
#include <string_view>

#include "Zor_Lib/u_global.h"
#include "model/u_InstrLib.h"

// ---------------------------------------------------------------- pattern names

std::array<std::string, 5> PatternRhythmTexts;

// Fills the table by index, so text 9880 + i names rhythm value i. patternName copies the text
// into the name when it is built, so a pattern named before this call keeps a name without its
// rhythm piece until SetKind runs again.
void LoadPatternRhythmTexts()
{
    for (std::size_t i = 0; i < PatternRhythmTexts.size(); ++i)
        PatternRhythmTexts[i] = GetLangTextE(9880 + static_cast<int>(i));
}

namespace {

// The pattern's area and rhythm bytes index these tables directly. Reordering or inserting an
// entry renames the patterns that carry the later values.
constexpr std::string_view DrumAreas[] = {"Intro-", "first-", "rep.-"};
constexpr std::string_view DrumRhythms[] = {"1,2,3--", "1,3,5--", "2,4,6--", "4,8,12-", "5,9,13-", "pPart--",
                                            "tPart---", "1inPart-", "fiC-", "liC-", "pFine--", "tFine---"};
// Indexed by the area's sub-code, 0 to 4; higher sub-codes fall through to areaByValue.
constexpr std::string_view AreaSubCodes[] = {"1,2-", "1,3-", "2,4-", "4,8-", "5,9-"};

template <std::size_t N>
std::string_view pick(const std::string_view (&table)[N], int i)
{
    // An index outside the table gives an empty view, so an unknown byte adds nothing to the name
    // instead of reading past the end.
    return i >= 0 && i < static_cast<int>(N) ? table[i] : std::string_view();
}

// The melodic area piece for the full area value when its sub-code has no
// name of its own.
std::string_view areaByValue(int area)
{
    // Takes the full area, not the sub-code, because the sections differ: 28 has a piece while 8
    // and 48 have none.
    switch (area) {
    case 5: case 25: case 45: return "A/B";
    case 6: case 26: case 46: return "tP-";
    case 27: case 47: return "liC-";
    case 28: return "pF-";
    case 29: return "tF-";
    default: return {};
    }
}

// Joins the pieces from left to right; an unknown value drops its piece but not the rest. Kind 1
// with area 1, rhythm 0 and priority 5 gives "first-1,2,3-- 5". Kind 2 with area 23, rhythm 5 and
// priority 10 gives "FL-4,8-1,3L-10".
std::string patternName(int kind, int area, int rhythm, int priority)
{
    std::string n;
    if (kind == 1) {
        n += pick(DrumAreas, area);
        n += pick(DrumRhythms, rhythm);
    } else {
        // Areas come in sections of 20: 0-19, 20-39, and 40 upwards. Area 43 thus has sub-code 3
        // and the prefix "Re-".
        const int sub = area < 20 ? area : area < 40 ? area - 20 : area - 40;
        n += area < 20 ? "In-" : area < 40 ? "FL-" : "Re-";
        const std::string_view s = pick(AreaSubCodes, sub);
        n += s.empty() ? areaByValue(area) : s;
        // Values 0 to 4 use the loaded language texts, 5 has a fixed piece, and higher values add
        // nothing.
        if (rhythm >= 0 && rhythm < static_cast<int>(PatternRhythmTexts.size()))
            n += PatternRhythmTexts[static_cast<std::size_t>(rhythm)];
        else if (rhythm == 5)
            n += "1,3L-";
    }
    // The priority comes from a byte, so at most three digits and the terminator have to fit. A
    // three-digit priority widens the name by one character.
    char prio[8];
    std::snprintf(prio, sizeof prio, "%2d", priority);
    return n + prio;
}

} // namespace

// ---------------------------------------------------------------- TPattern

TPattern::TPattern(std::uint8_t kind, std::uint8_t area, std::uint8_t rhythm, std::uint8_t reserved,
                   std::uint8_t priority)
{
    SetKind(kind, area, rhythm, reserved, priority);
}

// Name is derived from the other fields. Assigning Kind, Area, Rhythm or Priority directly leaves
// the old name standing, so change them here.
void TPattern::SetKind(std::uint8_t kind, std::uint8_t area, std::uint8_t rhythm, std::uint8_t reserved,
                       std::uint8_t priority)
{
    Kind = kind;
    Area = area;
    Rhythm = rhythm;
    Reserved = reserved;
    Priority = priority;
    Name = patternName(kind, area, rhythm, priority);
}

std::unique_ptr<TPattern> TPattern::CreateCopy() const
{
    // The default constructor is private, which std::make_unique cannot reach, hence the plain
    // new.
    std::unique_ptr<TPattern> p(new TPattern());
    // The name is copied rather than rebuilt, so the copy reads the same even if the language
    // texts have been loaded or changed since.
    p->Name = Name;
    p->Kind = Kind;
    p->Area = Area;
    p->Rhythm = Rhythm;
    p->Reserved = Reserved;
    p->Priority = Priority;
    p->Spare = Spare;
    p->Notes.AssignCopy(Notes);
    p->Controllers.AssignCopy(Controllers);
    return p;
}

// ---------------------------------------------------------------- TStyleInstr

TStyleInstr::TStyleInstr(std::uint8_t patternKind, const std::string& name, std::uint8_t kind,
                         const std::string& deviceName, const std::string& family, const std::string& instrument,
                         bool active, std::int32_t pitchOffset, std::uint8_t volume, std::uint8_t channel,
                         std::uint8_t voiceSplit)
    : Name(name), Kind(kind), Instrument(deviceName, family, instrument), Active(active), PitchOffset(pitchOffset),
      Volume(volume), Channel(channel), VoiceSplit(voiceSplit)
{
    // Area 0, rhythm 0 and priority 10 name this pattern "Intro-1,2,3--10" when patternKind is 1.
    Patterns.Add(std::make_unique<TPattern>(patternKind, 0, 0, 0, 10));
}

std::unique_ptr<TStyleInstr> TStyleInstr::CreateCopy() const
{
    // Starts from the private empty constructor. The public one would put its default pattern in
    // front of the copied ones.
    std::unique_ptr<TStyleInstr> s(new TStyleInstr());
    s->Name = Name;
    s->Kind = Kind;
    s->Instrument = Instrument;
    for (const auto& p : Patterns)
        s->Patterns.Add(p->CreateCopy());
    s->Active = Active;
    s->PitchOffset = PitchOffset;
    s->Volume = Volume;
    s->Channel = Channel;
    s->VoiceSplit = VoiceSplit;
    s->NoteSettings = NoteSettings;
    s->Unused = Unused;
    return s;
}

// ---------------------------------------------------------------- TStyleObject

void MeterKindToBeats(int meterKind, std::uint8_t& beatsPerBar, std::uint8_t& beatUnit)
{
    // Quarter meters use the beat count as their code, and the listed eighth meters use the beat
    // count plus 18, so 24 is 6/8. Codes in the gaps, such as 22, fall to 4/4.
    switch (meterKind) {
    case 2: beatsPerBar = 2; beatUnit = 4; break;
    case 3: beatsPerBar = 3; beatUnit = 4; break;
    case 5: beatsPerBar = 5; beatUnit = 4; break;
    case 21: beatsPerBar = 3; beatUnit = 8; break;
    case 23: beatsPerBar = 5; beatUnit = 8; break;
    case 24: beatsPerBar = 6; beatUnit = 8; break;
    case 25: beatsPerBar = 7; beatUnit = 8; break;
    case 27: beatsPerBar = 9; beatUnit = 8; break;
    default: beatsPerBar = 4; beatUnit = 4; break;
    }
}

TStyleObject::TStyleObject(const std::string& name, std::uint8_t meterKind, std::uint8_t beatStyle)
    : Name(name), MeterKind(meterKind), BeatStyle(beatStyle)
{
    // The beats are worked out once here. Code that assigns MeterKind later has to call
    // MeterKindToBeats again, or the two disagree.
    MeterKindToBeats(meterKind, BeatsPerBar, BeatUnit);
    AddDefaultInstruments();
}

// Appends without clearing the list, so calling it on a style that already has its defaults
// doubles them.
void TStyleObject::AddDefaultInstruments()
{
    struct Default {
        const char* name;
        std::uint8_t kind, patternKind;
        const char* family;
        bool active;
        std::int32_t pitchOffset;
        std::uint8_t channel, voiceSplit;
    };
    // Keep DefaultInstrumentCount equal to the number of rows. A missing row would be zero-filled,
    // and its null name cannot become a std::string. Channels count from 0.
    static constexpr Default defaults[DefaultInstrumentCount] = {
        {"Drum  ", stylekind::Drums, 1, "GM Drumset", true, 0, 9, 0},
        {"Bass  ", stylekind::Bass, 2, "Piano", true, -4, 0, 2},
        {"Piano ", stylekind::Chords, 2, "Piano", true, 0, 1, 1},
        {"Instr1", stylekind::Chords, 2, "Piano", false, 0, 2, 0},
        {"Instr2", stylekind::Chords, 2, "Piano", false, 0, 3, 0},
    };
    for (const Default& d : defaults)
        Instruments.Add(std::make_unique<TStyleInstr>(d.patternKind, d.name, d.kind, DefaultOutDeviceName, d.family,
                                                      "acoustic Grand Piano", d.active, d.pitchOffset, 100,
                                                      d.channel, d.voiceSplit));
}

std::unique_ptr<TStyleObject> TStyleObject::CreateCopy() const
{
    // The private constructor leaves Instruments empty, so the copy holds just the source's
    // instruments and no added defaults. FileName is carried over although SaveMode goes back to
    // 0.
    std::unique_ptr<TStyleObject> s(new TStyleObject());
    s->Name = Name;
    s->MeterKind = MeterKind;
    s->BeatsPerBar = BeatsPerBar;
    s->BeatUnit = BeatUnit;
    s->BeatStyle = BeatStyle;
    for (const auto& i : Instruments)
        s->Instruments.Add(i->CreateCopy());
    s->Tempo = Tempo;
    s->FileName = FileName;
    return s;
}

// An empty list also answers 0, so check Count before using the result as an index.
int TStyleObject::FirstActiveInstrument() const
{
    for (int i = 0; i < Instruments.Count(); ++i)
        if (Instruments[i]->Active)
            return i;
    return 0;
}

std::int32_t TStyleObject::InstrumentPitchOffset(int index) const
{
    return index >= 0 && index < Instruments.Count() ? Instruments[index]->PitchOffset : 0;
}

void TStyleObject::CopyNoteSettings(int index, std::array<std::int8_t, 128>& dest) const
{
    if (index >= 0 && index < Instruments.Count())
        dest = Instruments[index]->NoteSettings;
}
