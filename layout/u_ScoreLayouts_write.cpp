// The key table of "Layout.ini", the section forms (default file, a saved
// layout, the standard section from the settings) and reading the lines of
// one section.

#include "layout/u_ScoreLayouts.h"

#include <algorithm>
#include <variant>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/zor_prt.h"
#include "layout/u_PrintSection.h"

namespace {

// What a key line holds, as text in the file and as value in the settings.
enum class VK {
    Mm,             // millimetres with one decimal; page units in the field and the setting
    Bool,
    Int,
    Byte,
    Text,
    Real,           // one decimal
    PageLayout,     // 1, 2, 3 for the arrangement 0, 1, 2
    BarNumberType,  // 0 to 3, more read as 3
    Skale,          // note size x 50
    NoteLength,     // 1, 2, 3 for NoteBest 0, 1, 2
    MinNoteLength,  // 1, 2 for NoteMin 2, 3
};

// The group decides where a key stands in a section and when it is matched. Page and Title lines
// come before the fonts, Notation after them, and the other four between "{System}" and "{}". The
// reader tests Page and Title before the font keys and the remaining groups last.
enum class KG { Page, Title, Notation, ShowName, Spacing, Lines, Show };

// References only, so the three records must outlive the target. Bundling them lets one table of
// keys reach page, section and staff fields alike, whether the table is used for reading, writing
// or the settings.
struct TLayoutTarget {
    TLayoutPageValues& page;
    TPrintSectionData& section;
    TStaffDefaults& staff;
};

using TFieldRef = std::variant<std::int32_t*, bool*, std::uint8_t*, double*, std::string*>;

// Kind and Field must agree, because the converters pick the pointer type by Kind: Mm and Int need
// an int32 field, Real and Skale a double, Bool a bool, Text a string, and the others a byte. A
// mismatch compiles, but std::get then throws bad_variant_access.
struct TKeyDef {
    const char* Key;
    VK Kind;
    KG Group;
    std::int32_t Setting;      // 0: none
    // Also the fallback when the standard section is built from a store that lacks the item. It is
    // text in the file's form, so lengths are in millimetres here although the setting holds page
    // units.
    const char* FileDefault;   // nullptr: not in the default file
    // Returns a pointer into the target passed in, so it is valid no longer than the records
    // behind that target.
    TFieldRef (*Field)(TLayoutTarget&);
};

// The lambda captures nothing and so converts to the plain function pointer in TKeyDef. The
// expression has to start from the parameter t, and its type selects the variant alternative.
#define FIELD(expr) [](TLayoutTarget& t) -> TFieldRef { return &(expr); }

// In the order in which keys are matched; within a group also the order of
// the default file, apart from the compactness, written after the note
// lengths there.
const TKeyDef Keys[] = {
    {"  Page.TopBorder=", VK::Mm, KG::Page, 1602, "15.0", FIELD(t.page.TM)},
    {"  Page.BottomBorder=", VK::Mm, KG::Page, 1603, "10.0", FIELD(t.page.BM)},
    {"  Page.LeftBorder=", VK::Mm, KG::Page, 1600, "20.0", FIELD(t.page.LM)},
    {"  Page.RightBorder=", VK::Mm, KG::Page, 1601, "10.0", FIELD(t.page.RM)},
    {"  Page.Orientation=", VK::Bool, KG::Page, 1604, "True", FIELD(t.page.Portrait)},
    {"  Page.Layout=", VK::PageLayout, KG::Page, 1614, "2", FIELD(t.page.Layout)},
    {"  Page.Type=", VK::Int, KG::Page, 1611, "2", FIELD(t.page.PT)},
    {"  Page.Width=", VK::Mm, KG::Page, 1612, "210.0", FIELD(t.page.PWith)},
    {"  Page.Height=", VK::Mm, KG::Page, 1613, "297.0", FIELD(t.page.PHeight)},
    {"  Page.Header=", VK::Mm, KG::Page, 1605, "25.0", FIELD(t.section.FirstHH)},
    {"  Page.NextHeader=", VK::Mm, KG::Page, 1606, "10.0", FIELD(t.section.NextHH)},
    {"  Page.Fooder=", VK::Mm, KG::Page, 1607, "10.0", FIELD(t.section.FoodHigh)},
    {"  Page.TitleDist=", VK::Mm, KG::Page, 1624, "10.0", FIELD(t.section.SpaceTop)},
    {"  Page.CommentDist=", VK::Mm, KG::Page, 1623, "10.0", FIELD(t.section.SpaceBottom)},
    {"  Page.SystemDist=", VK::Int, KG::Page, 1608, "236", FIELD(t.section.yToNextSys)},
    {"  Titel.Position=", VK::Byte, KG::Title, 1621, "1", FIELD(t.section.TitelAllign)},
    {"  Titel.Comment1=", VK::Text, KG::Title, 1615, "[=60", FIELD(t.section.TeL1)},
    {"  Titel.Comment2=", VK::Text, KG::Title, 1616, "Tempo:", FIELD(t.section.TeL2)},
    {"  Titel.Comment3=", VK::Text, KG::Title, 1617, "Words and Music by", FIELD(t.section.TeR1)},
    {"  Titel.Comment4=", VK::Text, KG::Title, 1618, "", FIELD(t.section.TeR2)},
    {"  Titel.Comment1ZorStyle=", VK::Bool, KG::Title, 1619, "True", FIELD(t.section.TeL1ZorF)},
    {"  Titel.Comment2ZorStyle=", VK::Bool, KG::Title, 1620, "False", FIELD(t.section.TeL2ZorF)},
    {"  Titel.PageNumber=", VK::Bool, KG::Title, 1609, "True", FIELD(t.section.PageNumOn)},
    {"  Titel.PageText=", VK::Text, KG::Title, 1610, "Seite", FIELD(t.section.PageString)},
    {"  Titel.Fooder=", VK::Text, KG::Title, 1622, "Printed by Korvane", FIELD(t.section.Fooder)},
    {"  Notation.FillLastLine=", VK::Bool, KG::Notation, 4002, "True", FIELD(t.section.Schlussl)},
    {"  Notation.FreeDivision=", VK::Bool, KG::Notation, 4003, "True", FIELD(t.section.FreeLDiv)},
    {"  Notation.BarPerLine=", VK::Int, KG::Notation, 4004, "4", FIELD(t.section.BarsPLine)},
    {"  Notation.BarNumberType=", VK::BarNumberType, KG::Notation, 1643, "3", FIELD(t.section.NumTyp)},
    {"  Notation.BarNumberFrame=", VK::Bool, KG::Notation, 1644, "True", FIELD(t.section.NumFrame)},
    {"  Notation.Skale=", VK::Skale, KG::Notation, 4005, "104", FIELD(t.section.NotSize)},
    {"  Notation.NoteLength=", VK::NoteLength, KG::Notation, 4000, "2", FIELD(t.section.NoteBest)},
    {"  Notation.MinNoteLength=", VK::MinNoteLength, KG::Notation, 4001, "1", FIELD(t.section.NoteMin)},
    {"  Notation.Compactness=", VK::Byte, KG::Notation, 2500, "3", FIELD(t.section.NotSpace)},
    {"  Notation.Ext.EasyNotesOn=", VK::Bool, KG::Notation, 4050, "True", FIELD(t.section.NEasy)},
    {"  Notation.Ext.GroupNotesOn=", VK::Bool, KG::Notation, 4060, "False", FIELD(t.section.NGroup)},
    {"  Notation.Ext.BreakInBeamOn=", VK::Bool, KG::Notation, 4071, "False", FIELD(t.section.NBInBeam)},
    {"  Notation.Ext.SplitBreakInTripple=", VK::Bool, KG::Notation, 4080, "False", FIELD(t.section.NSplit3)},
    {"  Notation.Ext.DoubleDottedOn=", VK::Bool, KG::Notation, 4081, "False", FIELD(t.section.NDouble)},
    {"  Notation.Ext.SwingOn=", VK::Bool, KG::Notation, 4082, "True", FIELD(t.section.SwingOn)},
    {"  Notation.Ext.NoteLine=", VK::Real, KG::Notation, 4008, "1.5", FIELD(t.section.LineW)},
    {"  Notation.Ext.BarLine=", VK::Real, KG::Notation, 4009, "3.0", FIELD(t.section.BarLW)},
    {"  Notation.Ext.NeckLine=", VK::Real, KG::Notation, 4010, "2.0", FIELD(t.section.NeckLW)},
    {"  Notation.Ext.Stave=", VK::Real, KG::Notation, 4011, "10.0", FIELD(t.section.BeamH)},
    {"  Notation.Ext.PressStave=", VK::Real, KG::Notation, 4012, "7.0", FIELD(t.section.PressH)},
    {"  Notation.Ext.Note2=", VK::Bool, KG::Notation, 4051, "True", FIELD(t.section.NEasy_Half)},
    {"  Notation.Ext.NotePunktBeat=", VK::Bool, KG::Notation, 4052, "True", FIELD(t.section.NEasy_P4B)},
    {"  Notation.Ext.NotePunktOff=", VK::Bool, KG::Notation, 4053, "False", FIELD(t.section.NEasy_P4O)},
    {"  Notation.Ext.NoteMid4=", VK::Bool, KG::Notation, 4054, "False", FIELD(t.section.NEasy_4M)},
    {"  Notation.Ext.NoteMid8=", VK::Bool, KG::Notation, 4055, "False", FIELD(t.section.NEasy_8M)},
    {"  Notation.Ext.Group2Beat=", VK::Bool, KG::Notation, 4061, "False", FIELD(t.section.NGroup_2B)},
    {"  Notation.Ext.BreakInBeamMid=", VK::Bool, KG::Notation, 4072, "False", FIELD(t.section.NBInMid)},
    {"  Notation.Ext.BreakInBeamEnd=", VK::Bool, KG::Notation, 4073, "False", FIELD(t.section.NBInStart)},
    {"  Notation.Ext.AllaBreve=", VK::Bool, KG::Notation, 0, nullptr, FIELD(t.section.AllaBreve)},
    {"    System.ShowNameFirst=", VK::Bool, KG::ShowName, 1640, "True", FIELD(t.section.TFirstPage)},
    {"    System.ShowNameNext=", VK::Bool, KG::ShowName, 1641, "True", FIELD(t.section.TNextPage)},
    {"    System.ShowNameAlways=", VK::Bool, KG::ShowName, 1642, "False", FIELD(t.section.TAllways)},
    {"    System.TopSpacing=", VK::Int, KG::Spacing, 1630, "85", FIELD(t.staff.Distances[sdf::Top])},
    {"    System.BottomSpacing=", VK::Int, KG::Spacing, 1631, "140", FIELD(t.staff.Distances[sdf::Bottom])},
    {"    System.SplitSpacing=", VK::Int, KG::Spacing, 1632, "160", FIELD(t.staff.Distances[sdf::Split])},
    {"    System.ChordSpacing=", VK::Int, KG::Spacing, 1633, "45", FIELD(t.staff.Distances[sdf::Chord])},
    {"    System.TextSpacing=", VK::Int, KG::Spacing, 1634, "120", FIELD(t.staff.Distances[sdf::Text])},
    {"    System.DruckBalkenDelta=", VK::Int, KG::Spacing, 1645, nullptr, FIELD(t.staff.Distances[sdf::PushBar])},
    {"    System.AkkordBassDelta=", VK::Int, KG::Spacing, 1646, nullptr, FIELD(t.staff.Distances[sdf::ChordBass])},
    {"      System.Lines.GroupAllways=", VK::Bool, KG::Lines, 1635, "True", FIELD(t.section.GroupAllways)},
    {"      System.Lines.BowEnds=", VK::Bool, KG::Lines, 1636, "False", FIELD(t.section.EndRound)},
    {"      System.Lines.ConnectLineEnds=", VK::Bool, KG::Lines, 1637, "True", FIELD(t.section.EndAllays)},
    {"      System.Lines.OpenLineStart=", VK::Bool, KG::Lines, 1638, "False", FIELD(t.section.StartOpen)},
    {"    System.ShowKaraoke=", VK::Bool, KG::Show, 1670, "True", FIELD(t.staff.Flags[sdf::Karaoke])},
    {"    System.ShowChords=", VK::Bool, KG::Show, 1671, "True", FIELD(t.staff.Flags[sdf::Chords])},
    {"    System.ShowLyrics=", VK::Bool, KG::Show, 1672, "False", FIELD(t.staff.Flags[sdf::Lyrics])},
    {"    System.ShowPart=", VK::Bool, KG::Show, 1673, "True", FIELD(t.staff.Flags[sdf::Part])},
    {"    System.TakePartFromMeta=", VK::Bool, KG::Show, 1674, "True", FIELD(t.staff.Flags[sdf::FromMeta])},
    {"    System.ShowVolten=", VK::Bool, KG::Show, 1675, "True", FIELD(t.staff.Flags[sdf::Volten])},
    {"    System.ShowGuitarChords=", VK::Bool, KG::Show, 1676, "False", FIELD(t.staff.Flags[sdf::GuitarChords])},
};
#undef FIELD

// A text group's font: the word in its keys, its settings base, the factor
// between points in the file and the internal size, the default file's
// face and size. Lyric line 1 has no section font of its own (Font null).
struct TFontGroup {
    // Stands between "  Fonts." and "Font=", "Size=" or "Style=" in the file, so changing a word
    // makes existing lines of that group unreadable.
    const char* Word;
    // The face is stored at Base, the size at Base + 1, then bold, italic and underline at + 2 to
    // + 4. The standard section also reads a fourth style flag at + 5, which storing the defaults
    // does not write.
    std::int32_t Base;
    // Internal size = points x Factor: a 36 point title is held as 36 x 6 = 216, a 12 point track
    // name as 12 x 3 = 36. The settings hold the internal size, the file the points.
    std::int32_t Factor;
    const char* Face;
    std::int32_t Size;
    // Null marks the lyrics group. Each loop over the fonts has to test it before using the
    // pointer, since lyric values live in the section's SL arrays or in TLyricLineRead instead.
    TSectionFont TPrintSectionData::*Font;
};

const TFontGroup Titel{"Titel", 3010, 6, "Times New Roman", 36, &TPrintSectionData::MT};
const TFontGroup Comment{"Comment", 3020, 6, "Times New Roman", 12, &TPrintSectionData::K};
const TFontGroup Track{"Track", 3030, 3, "Times New Roman", 12, &TPrintSectionData::TkN};
const TFontGroup Chord{"Chord", 3040, 3, "Orv5a Chords", 14, &TPrintSectionData::C};
const TFontGroup Karaoke{"Karaoke", 3050, 3, "Times New Roman", 10, &TPrintSectionData::L};
const TFontGroup Lyrics{"Lyrics", 3110, 3, "Times New Roman", 10, nullptr};
const TFontGroup Part{"Part", 3120, 3, "Times New Roman", 12, &TPrintSectionData::PN};
const TFontGroup BarNr{"BarNr", 3060, 3, "Times New Roman", 7, &TPrintSectionData::TNr};
const TFontGroup FreeTrackText{"FreeTrackText", 3070, 3, "Times New Roman", 10, &TPrintSectionData::FTkT};
const TFontGroup FreeText{"FreeText", 3080, 3, "Times New Roman", 10, &TPrintSectionData::FT};
const TFontGroup FingerSet{"FingerSet", 3130, 3, "Times New Roman", 8, &TPrintSectionData::FSet};
const TFontGroup Harmonika{"Harmonika", 3160, 3, "Orv6 Harmonika", 10, &TPrintSectionData::Harm};
const TFontGroup Tvb{"Tvb", 3140, 3, "Orv6 Tarvo", 10, &TPrintSectionData::Tvb};
const TFontGroup GuitarTab{"GuitarTab", 3150, 3, "Arial", 8, &TPrintSectionData::TAB};

// Matching order; also the order of a saved section (lyric lines 2 to 5
// follow line 1 there).
const TFontGroup* const MatchFonts[] = {&Titel, &Comment, &Track, &Chord, &Karaoke, &Lyrics, &Part,
                                        &BarNr, &FreeTrackText, &FreeText, &FingerSet, &Harmonika, &Tvb, &GuitarTab};
// The order of the default file and of the standard section.
const TFontGroup* const DefaultFonts[] = {&Titel, &Comment, &Track, &Karaoke, &Lyrics, &Part, &BarNr,
                                          &FreeTrackText, &FreeText, &FingerSet, &Chord, &Harmonika, &Tvb, &GuitarTab};

// Settings bases of lyric lines 2 to 5 (+ 6 distance factor, + 7 set).
constexpr std::int32_t LyricBases[LyricLines] = {3110, 3168, 3176, 3184, 3192};
constexpr std::int32_t LyricLine1Factor = 3116;
constexpr std::int32_t DefaultDistanceFactor = 80;

std::string lyricPrefix(int line) { return line == 0 ? "  Fonts.Lyrics" : "  Fonts.Lyrics_" + std::to_string(line + 1) + "_"; }
std::string fontPrefix(const TFontGroup& g) { return std::string("  Fonts.") + g.Word; }

std::string boolText(bool v) { return v ? "True" : "False"; }

// "F " bold, "K " italic, "U" underline, as a saved section writes them.
std::string savedStyleLetters(std::uint8_t style)
{
    // Bit 1 is bold, bit 2 italic, bit 4 underline; higher bits are ignored. With the fourth flag
    // false, underline is the last letter, so removing one character below drops just the blank
    // after it: style 5 gives "F U".
    std::string s = FontStyleToLetters(style & 1, style & 2, style & 4, false);
    if (style & 4)
        s.pop_back();
    return s;
}

// ---- the value of a key in its three forms

// The integer a key of an integer kind holds in the settings (page units for
// lengths).
std::int32_t intOf(VK kind, const TFieldRef& f)
{
    // Counterpart of setFromInt, used for the file text and for the settings. Bool, Text and Real
    // have no integer form and must be handled by the caller, as the default branch expects an
    // int32 field.
    switch (kind) {
    case VK::PageLayout: return *std::get<std::uint8_t*>(f) + 1;
    case VK::BarNumberType:
    case VK::Byte: return *std::get<std::uint8_t*>(f);
    // Rounded instead of truncated, because a size such as 2.08 has no exact binary form and its
    // product with 50 could fall just below 104.
    case VK::Skale: return zor::checkedCast<std::int32_t>(zor::checkedRound(*std::get<double*>(f) * 50.0));
    case VK::NoteLength: return *std::get<std::uint8_t*>(f) + 1;
    case VK::MinNoteLength: return *std::get<std::uint8_t*>(f) - 1;
    default: return *std::get<std::int32_t*>(f);
    }
}

// Turns a number from the file or the settings into the field's own coding. The byte kinds bring
// an unexpected number to some valid code instead of failing, so a hand-edited file cannot stop
// the reading here.
void setFromInt(VK kind, std::int32_t v, const TFieldRef& f)
{
    switch (kind) {
    // Just 1 and 2 are tested, so 0, negative numbers and anything above 3 all end as arrangement
    // 2.
    case VK::PageLayout: *std::get<std::uint8_t*>(f) = v == 1 ? 0 : v == 2 ? 1 : 2; break;
    // Negative numbers become 0 and large ones 3, so 7 is read as 3. The clamp comes before the
    // cast, which would otherwise wrap the number first.
    case VK::BarNumberType: *std::get<std::uint8_t*>(f) = static_cast<std::uint8_t>(std::clamp(v, 0, 3)); break;
    // Keeps the low eight bits: 300 becomes 44. This path serves the settings; a Byte line of the
    // file goes through ReadByteValue in readValue.
    case VK::Byte: *std::get<std::uint8_t*>(f) = static_cast<std::uint8_t>(v & 0xFF); break;
    case VK::Skale:
        // A note size of 0 or less would make every staff vanish.
        if (v > 0)
            *std::get<double*>(f) = v / 50.0;
        // 104 gives 104 / 50 = 2.08. A number of 0 or less leaves the size the field already had.
        break;
    // Unlike the page arrangement, an unknown number falls back to the first code, 0.
    case VK::NoteLength: *std::get<std::uint8_t*>(f) = v == 2 ? 1 : v == 3 ? 2 : 0; break;
    // The codes are shifted the other way than for NoteLength: 1 stands for NoteMin 2, and every
    // other number for NoteMin 3.
    case VK::MinNoteLength: *std::get<std::uint8_t*>(f) = v == 1 ? 2 : 3; break;
    default: *std::get<std::int32_t*>(f) = v; break;
    }
}

// The text that follows the "=" of a key line. Reals keep one decimal, so finer digits are lost on
// a save and reload. Lengths are turned into millimetres here, whereas settingFromField stores the
// page units unchanged.
std::string valueText(const TKeyDef& k, TLayoutTarget& t)
{
    const TFieldRef f = k.Field(t);
    switch (k.Kind) {
    case VK::Bool: return boolText(*std::get<bool*>(f));
    case VK::Text: return *std::get<std::string*>(f);
    case VK::Real: return RealToFixedText(*std::get<double*>(f), 1);
    case VK::Mm: return UnitsToMmText(*std::get<std::int32_t*>(f));
    default: return std::to_string(intOf(k.Kind, f));
    }
}

// The line's value into the field; a value that is no number leaves the
// field as it was.
void readValue(const TKeyDef& k, std::string_view line, TLayoutTarget& t)
{
    // The line arrives whole, key included; the Read functions find the value in it themselves.
    // Each one finishes before its result is assigned, so when it throws the field has not been
    // touched.
    const TFieldRef f = k.Field(t);
    try {
        switch (k.Kind) {
        case VK::Bool: *std::get<bool*>(f) = ReadBoolValue(line); break;
        case VK::Text: {
            // ReadStringValue is given a string of its own, so the view is copied first.
            std::string rest(line);
            *std::get<std::string*>(f) = ReadStringValue(rest);
            break;
        }
        case VK::Real: *std::get<double*>(f) = ReadRealValue(line); break;
        case VK::Mm: *std::get<std::int32_t*>(f) = ReadMmValue(line); break;
        case VK::Byte: *std::get<std::uint8_t*>(f) = ReadByteValue(line); break;
        // Factor 1 takes the number as it stands; the kind's own coding is applied by setFromInt.
        // Int, PageLayout, BarNumberType, Skale, NoteLength and MinNoteLength come this way.
        default: setFromInt(k.Kind, ReadScaledInt(line, 1), f); break;
        }
    } catch (const zor::ZorError&) {
        // A damaged value keeps the field's value; the reading goes on.
    }
}

// The field from its settings item; the default file's value when the
// store lacks it.
void fieldFromSetting(const TKeyDef& k, TLayoutTarget& t, const char* storeDefault)
{
    const TFieldRef f = k.Field(t);
    // A null default becomes an empty text, because a std::string must not be built from a null
    // pointer. The empty text then means false for Bool and 0 for the integer kinds.
    const std::string def = storeDefault ? storeDefault : "";
    switch (k.Kind) {
    case VK::Bool: *std::get<bool*>(f) = MainSettingBool(k.Setting, AsciiUpperCase(def) == "TRUE"); break;
    case VK::Text: *std::get<std::string*>(f) = MainSettingString(k.Setting, def); break;
    case VK::Real: *std::get<double*>(f) = MainSettingReal(k.Setting, TextToReal(def)); break;
    // The setting is in page units but the default is text in millimetres, so the default is
    // converted before it is offered as the fallback.
    case VK::Mm: *std::get<std::int32_t*>(f) = MainSettingInt(k.Setting, MmTextToUnits(def)); break;
    // Setting and default are both in the file's coding here and pass through setFromInt together:
    // "104" for the note size ends as 2.08 in the field.
    default: setFromInt(k.Kind, MainSettingInt(k.Setting, def.empty() ? 0 : TextToInt(def)), f); break;
    }
}

// The caller must skip keys whose Setting is 0, as nothing is checked here. Lengths take the
// default branch and are stored in page units, the form fieldFromSetting expects.
void settingFromField(const TKeyDef& k, TLayoutTarget& t, TConfigFile& store)
{
    const TFieldRef f = k.Field(t);
    switch (k.Kind) {
    case VK::Bool: store.SetBoolean(k.Setting, *std::get<bool*>(f)); break;
    case VK::Text: store.SetString(k.Setting, *std::get<std::string*>(f)); break;
    case VK::Real: store.SetReal(k.Setting, *std::get<double*>(f)); break;
    default: store.SetInteger(k.Setting, intOf(k.Kind, f)); break;
    }
}

// Appends the lines of one group in table order with the target's present values. With
// defaultFileKeysOnly, keys without a FileDefault are left out: AllaBreve, DruckBalkenDelta and
// AkkordBassDelta.
void addKeyLines(std::vector<std::string>& out, TLayoutTarget& t, KG group, bool defaultFileKeysOnly)
{
    for (const TKeyDef& k : Keys)
        if (k.Group == group && (!defaultFileKeysOnly || k.FileDefault))
            out.push_back(k.Key + valueText(k, t));
}

// The staff values a saved layout takes from its first print track.
TStaffDefaults staffOfTrack(const TPrintTrackObject& p)
{
    TStaffDefaults d;
    // The order has to follow the indices in sdf, not the field names: the track's Lyrics flag
    // goes to Karaoke, Strophen to Lyrics and GlobSymb to Part.
    d.Flags = {p.Lyrics, p.Chords, p.Strophen, p.GlobSymb, p.FromMeta, p.Volten, p.GitCH};
    // Text stands before Chord, as sdf numbers them, although the chord spacing has the lower
    // settings number (1633 against 1634).
    d.Distances = {p.DistTop, p.DistBottom, p.DistSplit, p.DistText, p.DistChord, p.yDruckBDelta, p.HarmChordBassDelta};
    return d;
}

} // namespace

// ---------------------------------------------------------------- section forms

std::vector<std::string> DefaultLayoutLines()
{
    // Built from the constants of the two tables alone; neither the settings nor a layout is
    // consulted. The header starts with "[Standard", which is what loading with index -1 looks
    // for.
    std::vector<std::string> out{"[Standard Layout]"};
    // FileDefault is appended unchecked in this loop, so every Page and Title key must have one; a
    // null pointer must not be added to a string. The other groups go through addGroup, which
    // tests it.
    for (const TKeyDef& k : Keys)
        if (k.Group == KG::Page || k.Group == KG::Title)
            out.push_back(std::string(k.Key) + k.FileDefault);
    // Sizes are written in points straight from the table, without the factor. The default file
    // carries no Style lines and no lyric lines beyond the first.
    for (const TFontGroup* g : DefaultFonts) {
        out.push_back(fontPrefix(*g) + "Font=" + g->Face);
        out.push_back(fontPrefix(*g) + "Size=" + std::to_string(g->Size));
    }
    auto addGroup = [&](KG group) {
        for (const TKeyDef& k : Keys)
            if (k.Group == group && k.FileDefault)
                out.push_back(std::string(k.Key) + k.FileDefault);
    };
    addGroup(KG::Notation);
    out.emplace_back("  {System}");
    for (KG g : {KG::ShowName, KG::Spacing, KG::Lines, KG::Show})
        addGroup(g);
    out.emplace_back("  {}");
    out.emplace_back("[]");
    return out;
}

// Writes the section from the layout's present values, with all table keys including those the
// default file lacks. The const is cast away because TLayoutTarget needs plain references;
// addKeyLines only reads through them, and that must stay so for the caller's section to remain
// unchanged.
std::vector<std::string> LayoutSectionLines(const std::string& name, const TPrintSectionData& constSection,
                                            const TLayoutPageValues& constPage)
{
    // The writers read through the same field table as the reader.
    TPrintSectionData& section = const_cast<TPrintSectionData&>(constSection);
    TLayoutPageValues page = constPage;
    const TPrintTrackObject* first =
        section.PrintTracks && !section.PrintTracks->Empty() ? section.PrintTracks->First() : nullptr;
    // Without a print track these are all false and 0. They are placeholders: the Spacing and Show
    // groups are then left out below, so the zeros never reach the file.
    TStaffDefaults staff = first ? staffOfTrack(*first) : TStaffDefaults{};
    TLayoutTarget t{page, section, staff};

    std::vector<std::string> out{"[" + (name.empty() ? std::string("New") : name) + "]"};
    addKeyLines(out, t, KG::Page, false);
    addKeyLines(out, t, KG::Title, false);
    for (const TFontGroup* g : MatchFonts) {
        if (!g->Font) {
            for (int i = 0; i < LyricLines; ++i) {
                const auto k = static_cast<std::size_t>(i);
                if (i > 0 && !section.SLIsSetArray[k])
                    continue;
                const std::string p = lyricPrefix(i);
                out.push_back(p + "Font=" + section.SLFontNameArray[k]);
                // The division drops a remainder: 30 and 31 both give 10 points with factor 3, and
                // 10 is read back as 30.
                out.push_back(p + "Size=" + std::to_string(section.SLHighArray[k] / g->Factor));
                out.push_back(p + "Style=" + savedStyleLetters(section.SLStyleArray[k]));
                out.push_back(p + "isSet=True");
                out.push_back(p + "DistanceFactor=" + std::to_string(section.SLFactorArray[k]));
            }
            continue;
        }
        const TSectionFont& f = section.*(g->Font);
        out.push_back(fontPrefix(*g) + "Font=" + f.FontName);
        out.push_back(fontPrefix(*g) + "Size=" + std::to_string(f.High / g->Factor));
        // A font without style letters gets no Style line, whereas the lyric lines above always
        // write one.
        if (const std::string style = savedStyleLetters(f.Style); !style.empty())
            out.push_back(fontPrefix(*g) + "Style=" + style);
    }
    addKeyLines(out, t, KG::Notation, false);
    // The braces are for the section's layout in the file; the line holds no key, so
    // ApplyLayoutLines passes over it.
    out.emplace_back("  {System}");
    addKeyLines(out, t, KG::ShowName, false);
    if (first)
        addKeyLines(out, t, KG::Spacing, false);
    addKeyLines(out, t, KG::Lines, false);
    if (first)
        addKeyLines(out, t, KG::Show, false);
    out.emplace_back("  {}");
    out.emplace_back("[]");
    return out;
}

// Fills temporary records from the settings and then writes them with the same line writer as a
// saved layout, so both forms share keys and number formats. It reads back what
// StoreLayoutAsDefaults stores, including internal font sizes.
std::vector<std::string> StandardSectionFromSettings(const std::string& header)
{
    TLayoutPageValues page;
    TPrintSectionData section;
    TStaffDefaults staff;
    TLayoutTarget t{page, section, staff};
    const bool german = MainSettingString(SettingLanguage, "d") == "d";
    for (const TKeyDef& k : Keys) {
        // These fields keep their initial values, which do not show, because the writers below are
        // called with defaultFileKeysOnly and skip the same keys.
        if (!k.FileDefault)
            continue;
        // The page text is the one default that depends on the language. It matters only while the
        // store has no text of its own for 1610.
        const char* def = k.Setting == 1610 ? (german ? "Seite" : "Page") : k.FileDefault;
        fieldFromSetting(k, t, def);
    }
    std::vector<std::string> out{header};
    addKeyLines(out, t, KG::Page, true);
    addKeyLines(out, t, KG::Title, true);
    auto addFont = [&](const std::string& prefix, std::int32_t base, const TFontGroup& g) {
        out.push_back(prefix + "Font=" + MainSettingString(base, g.Face));
        // The stored size is internal, so the fallback is scaled up before the common division: 36
        // x 6 = 216 for the title, written as 216 / 6 = 36.
        out.push_back(prefix + "Size=" + std::to_string(MainSettingInt(base + 1, g.Size * g.Factor) / g.Factor));
        const bool b = MainSettingBool(base + 2, false), i = MainSettingBool(base + 3, false),
                   u = MainSettingBool(base + 4, false), r = MainSettingBool(base + 5, false);
        if (b || i || u || r) {
            std::string letters = FontStyleToLetters(b, i, u, r);
            if (r)
                letters.pop_back();   // "R" closes the letters without a blank
            out.push_back(prefix + "Style=" + letters);
        }
    };
    for (const TFontGroup* g : DefaultFonts) {
        addFont(fontPrefix(*g), g->Base, *g);
        if (g->Font)
            continue;
        out.push_back("  Fonts.LyricsDistanceFactor=" +
                      std::to_string(MainSettingInt(LyricLine1Factor, DefaultDistanceFactor)));
        for (int i = 1; i < LyricLines; ++i) {
            const std::int32_t base = LyricBases[i];
            // A line whose "set" item is missing counts as not set and is left out, which is why
            // isSet can be written as True below.
            if (!MainSettingBool(base + 7, false))
                continue;
            const std::string p = lyricPrefix(i);
            addFont(p, base, *g);
            out.push_back(p + "DistanceFactor=" + std::to_string(MainSettingInt(base + 6, DefaultDistanceFactor)));
            out.push_back(p + "isSet=True");
        }
    }
    addKeyLines(out, t, KG::Notation, true);
    out.emplace_back("  {System}");
    for (KG g : {KG::ShowName, KG::Spacing, KG::Lines, KG::Show})
        addKeyLines(out, t, g, true);
    out.emplace_back("  {}");
    out.emplace_back("[]");
    return out;
}

// ---------------------------------------------------------------- reading

void ApplyLayoutLines(const std::vector<std::string>& lines, TLayoutPageValues& page, TPrintSectionData& section,
                      TStaffDefaults& defaults, TLyricLineRead& lyric1)
{
    // Each line is tried against the Page and Title keys, the fonts, the lyric keys and then the
    // other keys, and is used for the first match only. A field without a line keeps the value the
    // caller passed in; when a key occurs twice, the later line wins.
    TLayoutTarget t{page, section, defaults};
    for (const std::string& line : lines) {
        // Only the search uses the upper-cased copy. Values are read from the original line, so
        // texts and font names keep their case.
        const std::string upper = AsciiUpperCase(line);
        auto has = [&](const std::string& key) { return upper.find(AsciiUpperCase(key)) != std::string::npos; };
        auto after = [&] {
            std::string rest = line;
            return ReadStringValue(rest);
        };
        // The factor turns points into the internal size: "12" with factor 3 is stored as 36. The
        // distance factors pass 1 and stay as written.
        auto number = [&](std::int32_t factor, std::int32_t& target) {
            try {
                target = ReadScaledInt(line, factor);
            } catch (const zor::ZorError&) {
                // A damaged size keeps the size it had.
            }
        };
        auto style = [&] {
            std::string rest = line;
            return ReadFontStyleLetters(rest);
        };
        bool done = false;
        // The break leaves this loop alone; done is what holds the later stages back, so each of
        // them has to test it.
        for (const TKeyDef& k : Keys)
            if (k.Group == KG::Page || k.Group == KG::Title) {
                if (has(k.Key)) {
                    readValue(k, line, t);
                    done = true;
                    break;
                }
            }
        for (const TFontGroup* g : MatchFonts) {
            if (done)
                break;
            const std::string p = fontPrefix(*g);
            if (!g->Font) {
                if (has(p + "Font")) {
                    lyric1.Face = after();
                } else if (has(p + "Size")) {
                    number(g->Factor, lyric1.Size);
                } else if (has(p + "Style")) {
                    lyric1.Style = style();
                } else {
                    continue;
                }
                done = true;
                continue;
            }
            TSectionFont& f = section.*(g->Font);
            if (has(p + "Font"))
                f.FontName = after();
            else if (has(p + "Size"))
                number(g->Factor, f.High);
            else if (has(p + "Style"))
                f.Style = style();
            else
                continue;
            done = true;
        }
        // Comes after the font groups because none of their Font, Size or Style keys occurs in
        // this one.
        if (!done && has("  Fonts.LyricsDistanceFactor=")) {
            number(1, lyric1.Factor);
            done = true;
        }
        for (int i = 1; i < LyricLines && !done; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const std::string p = lyricPrefix(i);
            if (has(p + "Font="))
                section.SLFontNameArray[k] = after();
            else if (has(p + "Size="))
                number(Lyrics.Factor, section.SLHighArray[k]);
            else if (has(p + "Style="))
                section.SLStyleArray[k] = style();
            else if (has(p + "isSet="))
                section.SLIsSetArray[k] = ReadBoolValue(line);
            else if (has(p + "DistanceFactor="))
                number(1, section.SLFactorArray[k]);
            else
                continue;
            done = true;
        }
        for (const TKeyDef& k : Keys) {
            if (done)
                break;
            // Page and Title keys had their turn at the top, so they are skipped instead of being
            // searched a second time.
            if (k.Group != KG::Page && k.Group != KG::Title && has(k.Key)) {
                readValue(k, line, t);
                done = true;
            }
        }
    }
}

// ---------------------------------------------------------------- settings

void LoadStaffDefaults(TStaffDefaults& d)
{
    // The items 1670 to 1676 run in the order of the sdf flag indices, so the index is the offset.
    // Voltas are the one flag that is off when the store has no item.
    for (int i = 0; i < 7; ++i)
        d.Flags[static_cast<std::size_t>(i)] = MainSettingBool(1670 + i, i != sdf::Volten);
    // Listed by sdf index, which is why 1634 (text) precedes 1633 (chord). These fallbacks are not
    // those of the default file: the top spacing is 90 here and 85 there, and either applies only
    // while the item is missing.
    const std::pair<std::int32_t, std::int32_t> dist[7] = {{1630, 90}, {1631, 140}, {1632, 145}, {1634, 132},
                                                           {1633, 79}, {1645, 0},   {1646, 80}};
    for (std::size_t i = 0; i < 7; ++i)
        d.Distances[i] = MainSettingInt(dist[i].first, dist[i].second);
}

// Writes to the open settings store and changes neither the layout nor its section; the const cast
// is needed just to fill the target. Without a store the call does nothing.
void StoreLayoutAsDefaults(const TLayoutPageValues& constPage, const TPrintSectionData& constSection,
                           const TStaffDefaults& constDefaults)
{
    if (!MainSettings)
        return;
    TConfigFile& store = *MainSettings;
    TLayoutPageValues page = constPage;
    TPrintSectionData& section = const_cast<TPrintSectionData&>(constSection);
    const TPrintTrackObject* first =
        section.PrintTracks && !section.PrintTracks->Empty() ? section.PrintTracks->First() : nullptr;
    // The first print track takes precedence over the record passed in, so values in constDefaults
    // have no effect when the section has tracks.
    TStaffDefaults staff = first ? staffOfTrack(*first) : constDefaults;
    TLayoutTarget t{page, section, staff};
    // AllaBreve is the one key without a setting and is skipped. The two delta keys have no file
    // default but are stored all the same.
    for (const TKeyDef& k : Keys)
        if (k.Setting != 0)
            settingFromField(k, t, store);
    // The size is stored in internal units without division, as StandardSectionFromSettings
    // expects: a 12 point font with factor 3 is stored as 36. The style bits are split into three
    // separate items.
    auto storeFont = [&](std::int32_t base, const std::string& face, std::int32_t size, std::uint8_t style) {
        store.SetString(base, face);
        store.SetInteger(base + 1, size);
        store.SetBoolean(base + 2, (style & 1) != 0);
        store.SetBoolean(base + 3, (style & 2) != 0);
        store.SetBoolean(base + 4, (style & 4) != 0);
    };
    // The lyrics group is skipped here; its base 3110 is the first entry of LyricBases and is
    // filled by the loop below.
    for (const TFontGroup* g : MatchFonts)
        if (g->Font) {
            const TSectionFont& f = section.*(g->Font);
            storeFont(g->Base, f.FontName, f.High, f.Style);
        }
    // All lyric lines are stored, set or not, so an unset line also overwrites what an earlier
    // layout left there. Its flag at base + 7 then keeps it out of the standard section.
    for (int i = 0; i < LyricLines; ++i) {
        const auto k = static_cast<std::size_t>(i);
        storeFont(LyricBases[i], section.SLFontNameArray[k], section.SLHighArray[k], section.SLStyleArray[k]);
        store.SetInteger(i == 0 ? LyricLine1Factor : LyricBases[i] + 6, section.SLFactorArray[k]);
        if (i > 0)
            store.SetBoolean(LyricBases[i] + 7, section.SLIsSetArray[k]);
    }
}
