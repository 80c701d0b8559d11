/*
 * Compares a score layout with a stored style value by value and copies over the differences that
 * stay checked. A fixed table gives each value an id and a kind; sectionValue, staffValue and
 * staffDefault turn an id into a typed pointer, and the helpers compare, show, check and copy
 * through such pointers without knowing the field. Setup has to come first, since it sets the
 * layout and fills the style box. A choice in the box reloads the scratch style and rebuilds the
 * list in step with m_ids, through which OKBtnClick finds the values of the checked lines again.
 */
#include "score_editor/D_ChangeLayout.h"

#include <cmath>
#include <cstdio>
#include <variant>

#include <QGroupBox>
#include <QListWidget>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "song/u_TapeO.h"

namespace {

// The caption number has two uses: it is the title of the dialog and the base to which ValueLabel
// adds a value id, so id 6 takes its label from text 6306. Changing it moves the labels of all
// values as well.
constexpr int ChangeLayoutTextCaption = 6300, ChangeLayoutTextList = 6390, ChangeLayoutTextStyle = 6391,
              ChangeLayoutTextApply = 6392, ChangeLayoutTextOn = 6393, ChangeLayoutTextOff = 6394;
// The message naming a value that the layout cannot take.
constexpr int ChangeLayoutTextRefused = 16100;
constexpr const char* ChangeLayoutHelpTopic = "?3.3.15,a3,a3.3";
// Splits the id range: smaller ids live in the layout or its print section, ids from here on in a
// staff. The comparison and the copying both choose their accessor by this limit.
constexpr int ChangeLayoutFirstStaffId = 180;
constexpr std::size_t ChangeLayoutTextShown = 12;

// How a value is shown and what it may be.
enum class TChgKind { Int, Count, FontSize, Length, PageSize, Bool, Text, Style, Real, NoteSize };

using TChgPtr = std::variant<std::int32_t*, std::uint8_t*, bool*, std::string*, double*>;

struct TChgValue {
    TChgKind Kind = TChgKind::Int;
    TChgPtr Ptr;
};

// One compared value. The Id alone identifies it, as keys repeat: ids 21 to 24 all have "TeL", and
// there the separator tells the lines apart. Kind must suit the type of the field that the
// accessors return for the Id, because the compiler does not check this pairing. A new value needs
// a row here and a case in sectionValue, or, from id 180 on, a place in both staffValue and
// staffDefault.
struct TChgRow {
    int Id;
    const char* Key;
    const char* Separator;
    TChgKind Kind;
};

// The compared values in the order of the list.
constexpr TChgRow ChangeLayoutRows[] = {
    {1, "PT", ": ", TChgKind::Int}, {2, "Layout", ": ", TChgKind::Int},
    {3, "PWith", ": ", TChgKind::PageSize}, {4, "PHeight", ": ", TChgKind::PageSize},
    {5, "Portrait", ": ", TChgKind::Bool}, {6, "LM", ": ", TChgKind::Length}, {7, "RM", ": ", TChgKind::Length},
    {8, "TM", ": ", TChgKind::Length}, {9, "BM", ": ", TChgKind::Length}, {10, "FirstHH", ": ", TChgKind::Length},
    {11, "NextHH", ": ", TChgKind::Length}, {12, "FoodHigh", ": ", TChgKind::Length},
    {13, "SpaceTop", ": ", TChgKind::Length}, {14, "SpaceBottom", ": ", TChgKind::Length},
    {15, "xFirstS", ": ", TChgKind::Length}, {20, "TitelAllign", ": ", TChgKind::Int},
    {21, "TeL", " 1: ", TChgKind::Text}, {22, "TeL", " 1 Orv: ", TChgKind::Bool},
    {23, "TeL", " 2: ", TChgKind::Text}, {24, "TeL", " 2 Orv: ", TChgKind::Bool},
    {25, "TeR", " 3: ", TChgKind::Text}, {26, "TeR", " 4: ", TChgKind::Text},
    {27, "PageNumOn", ": ", TChgKind::Bool}, {28, "PageString", ": ", TChgKind::Text},
    {29, "Fooder", ": ", TChgKind::Text}, {40, "MFonts", " Font: ", TChgKind::Text},
    {41, "MFontStyle", " FontStyle: ", TChgKind::Style}, {42, "MTFontName", ": ", TChgKind::Text},
    {43, "MTHigh", ": ", TChgKind::FontSize}, {44, "MTStyle", ": ", TChgKind::Style},
    {45, "KFontName", ": ", TChgKind::Text}, {46, "KHigh", ": ", TChgKind::FontSize},
    {47, "KStyle", ": ", TChgKind::Style}, {48, "TkNFontName", ": ", TChgKind::Text},
    {49, "TkNHigh", ": ", TChgKind::FontSize}, {50, "TkNStyle", " Style: ", TChgKind::Style},
    {51, "LFontName", ": ", TChgKind::Text}, {52, "LHigh", ": ", TChgKind::FontSize},
    {53, "LStyle", " Style: ", TChgKind::Style}, {54, "CFontName", ": ", TChgKind::Text},
    {55, "CHigh", ": ", TChgKind::FontSize}, {56, "CStyle", ": ", TChgKind::Style},
    {57, "HarmFontName", ": ", TChgKind::Text}, {58, "HarmHigh", ": ", TChgKind::FontSize},
    {59, "HarmStyle", ": ", TChgKind::Style}, {60, "HarmCBDistance", ": ", TChgKind::Int},
    {65, "TvbFontName", ": ", TChgKind::Text}, {66, "TvbHigh", ": ", TChgKind::FontSize},
    {67, "TvbStyle", ": ", TChgKind::Style}, {68, "PNFontName", ": ", TChgKind::Text},
    {69, "PNHigh", ": ", TChgKind::FontSize}, {70, "PNStyle", ": ", TChgKind::Style},
    {71, "TNrFontName", ": ", TChgKind::Text}, {72, "TNrHigh", ": ", TChgKind::FontSize},
    {73, "TNrStyle", ": ", TChgKind::Style},
    {74, "Lyric1 Font", ": ", TChgKind::Text}, {75, "Lyric1 Size", ": ", TChgKind::FontSize},
    {76, "Lyric1", " Style: ", TChgKind::Style}, {77, "Lyric1", " DistanzFactor: ", TChgKind::Count},
    {78, "Lyric2 Font", ": ", TChgKind::Text}, {79, "Lyric2 Size", ": ", TChgKind::FontSize},
    {80, "Lyric2", " Style: ", TChgKind::Style}, {81, "Lyric2", " DistanzFactor: ", TChgKind::Count},
    {82, "Lyric2", " isSet: ", TChgKind::Bool},
    {83, "Lyric3 Font", ": ", TChgKind::Text}, {84, "Lyric3 Size", ": ", TChgKind::FontSize},
    {85, "Lyric3", " Style: ", TChgKind::Style}, {86, "Lyric3", " DistanzFactor: ", TChgKind::Count},
    {87, "Lyric3", " isSet: ", TChgKind::Bool},
    {88, "Lyric4 Font", ": ", TChgKind::Text}, {89, "Lyric4 Size", ": ", TChgKind::FontSize},
    {90, "Lyric4", " Style: ", TChgKind::Style}, {91, "Lyric4", " DistanzFactor: ", TChgKind::Count},
    {92, "Lyric4", " isSet: ", TChgKind::Bool},
    {93, "Lyric5 Font", ": ", TChgKind::Text}, {94, "Lyric5 Size", ": ", TChgKind::FontSize},
    {95, "Lyric5", " Style: ", TChgKind::Style}, {96, "Lyric5", " DistanzFactor: ", TChgKind::Count},
    {97, "Lyric5", " isSet: ", TChgKind::Bool},
    {100, "FTkTFontName", ": ", TChgKind::Text}, {101, "FTkTHigh", ": ", TChgKind::FontSize},
    {102, "FTkTStyle", ": ", TChgKind::Style}, {103, "FTFontName", ": ", TChgKind::Text},
    {104, "FTHigh", ": ", TChgKind::FontSize}, {105, "FTStyle", ": ", TChgKind::Style},
    {106, "FSetFont", ": ", TChgKind::Text}, {107, "FSetHigh", ": ", TChgKind::FontSize},
    {108, "FSetStyle", ": ", TChgKind::Style}, {110, "TABFontName", ": ", TChgKind::Text},
    {111, "TABHigh", ": ", TChgKind::FontSize}, {112, "TABStyle", ": ", TChgKind::Style},
    {120, "NotSize", ": ", TChgKind::NoteSize}, {121, "NotSpace", ": ", TChgKind::Int},
    {122, "yToNextSys", ": ", TChgKind::Int}, {123, "FreeLDiv", ": ", TChgKind::Bool},
    {124, "BarsPLine", ": ", TChgKind::Count}, {125, "NumTyp", ": ", TChgKind::Int},
    {126, "NumFrame", ": ", TChgKind::Bool}, {130, "SwingOn", ": ", TChgKind::Bool},
    {131, "SwingTyp", ": ", TChgKind::Int}, {132, "NoteMin", ": ", TChgKind::Int},
    {133, "NoteBest", ": ", TChgKind::Int}, {134, "Schlussl", ": ", TChgKind::Bool},
    {135, "TFirstPage", ": ", TChgKind::Bool}, {136, "TNextPage", ": ", TChgKind::Bool},
    {137, "TAllways", ": ", TChgKind::Bool}, {138, "FirstEmpty", ": ", TChgKind::Bool},
    {139, "EndRound", ": ", TChgKind::Bool}, {140, "EndAllays", ": ", TChgKind::Bool},
    {141, "StartOpen", ": ", TChgKind::Bool}, {142, "GroupAllways", ": ", TChgKind::Bool},
    {150, "NEasy", ": ", TChgKind::Bool}, {151, "NEasy_Half", ": ", TChgKind::Bool},
    {152, "NEasy_P4B", ": ", TChgKind::Bool}, {153, "NEasy_P4O", ": ", TChgKind::Bool},
    {154, "NEasy_4M", ": ", TChgKind::Bool}, {155, "NEasy_8M", ": ", TChgKind::Bool},
    {156, "NGroup", ": ", TChgKind::Bool}, {157, "NGroup_2B", ": ", TChgKind::Bool},
    {158, "NBInBeam", ": ", TChgKind::Bool}, {159, "NBInMid", ": ", TChgKind::Bool},
    {160, "NBInStart", ": ", TChgKind::Bool}, {161, "NSplit3", ": ", TChgKind::Bool},
    {162, "NDouble", ": ", TChgKind::Bool}, {163, "AllaBreve", ": ", TChgKind::Bool},
    {164, "AllaBreve", ": ", TChgKind::Int}, {170, "LineW", ": ", TChgKind::Real},
    {171, "NeckLW", ": ", TChgKind::Real}, {172, "BarLW", ": ", TChgKind::Real},
    {173, "BeamH", ": ", TChgKind::Real}, {174, "PressH", ": ", TChgKind::Real},
    {180, "Lyrics", ": ", TChgKind::Bool}, {181, "Chords", ": ", TChgKind::Bool},
    {182, "Strophen", ": ", TChgKind::Bool}, {183, "GlobSymb", ": ", TChgKind::Bool},
    {184, "FromMeta", ": ", TChgKind::Bool}, {185, "Volten", ": ", TChgKind::Bool},
    {186, "GitCH", ": ", TChgKind::Bool}, {187, "yFirst", ": ", TChgKind::Int},
    {188, "yNext", ": ", TChgKind::Int}, {189, "ySec", ": ", TChgKind::Int},
    {190, "yText", ": ", TChgKind::Int}, {191, "yChord", ": ", TChgKind::Int},
};

// Searches the table from the start and returns null for an id without a row, so callers test the
// result. The pointer leads into the constant table and stays valid.
const TChgRow* changeLayoutRow(int id)
{
    for (const TChgRow& row : ChangeLayoutRows)
        if (row.Id == id)
            return &row;
    return nullptr;
}

// The value of an id in the section of a layout (ids below 180).
TChgPtr sectionValue(int id, TScoreData& l)
{
    // The section is dereferenced without a test; callers make sure that the layout has one. The
    // same function serves the current layout and the scratch style, so both sides of a comparison
    // come from the same field.
    TPrintSectionData& s = *l.PrintSection;
    // The returned pointer's type selects the variant alternative, here and in the cases below. A
    // field of a type that TChgPtr does not list fails to compile instead of being read wrongly.
    const auto font = [&](TSectionFont& f, int part) -> TChgPtr {
        if (part == 0)
            return &f.FontName;
        if (part == 1)
            return &f.High;
        return &f.Style;
    };
    if (id >= 74 && id <= 97) {
        const int line = id < 78 ? 0 : 1 + (id - 78) / 5;
        const int part = id < 78 ? id - 74 : (id - 78) % 5;
        const auto k = static_cast<std::size_t>(line);
        switch (part) {
        case 0: return &s.SLFontNameArray[k];
        case 1: return &s.SLHighArray[k];
        case 2: return &s.SLStyleArray[k];
        case 3: return &s.SLFactorArray[k];
        default: return &s.SLIsSetArray[k];
        }
    }
    switch (id) {
    case 1: return &l.PT;
    case 2: return &l.Layout;
    case 3: return &l.PWith;
    case 4: return &l.PHeight;
    case 5: return &l.Portrait;
    case 6: return &l.LM;
    case 7: return &l.RM;
    case 8: return &l.TM;
    case 9: return &l.BM;
    case 10: return &s.FirstHH;
    case 11: return &s.NextHH;
    case 12: return &s.FoodHigh;
    case 13: return &s.SpaceTop;
    case 14: return &s.SpaceBottom;
    case 15: return &s.xFirstS;
    case 20: return &s.TitelAllign;
    case 21: return &s.TeL1;
    case 22: return &s.TeL1ZorF;
    case 23: return &s.TeL2;
    case 24: return &s.TeL2ZorF;
    case 25: return &s.TeR1;
    case 26: return &s.TeR2;
    case 27: return &s.PageNumOn;
    case 28: return &s.PageString;
    case 29: return &s.Fooder;
    case 40: return &s.MFonts;
    case 41: return &s.MFontStyle;
    case 60: return &s.HarmCBDistance;
    case 120: return &s.NotSize;
    case 121: return &s.NotSpace;
    case 122: return &s.yToNextSys;
    case 123: return &s.FreeLDiv;
    case 124: return &s.BarsPLine;
    case 125: return &s.NumTyp;
    case 126: return &s.NumFrame;
    case 130: return &s.SwingOn;
    case 131: return &s.SwingTyp;
    case 132: return &s.NoteMin;
    case 133: return &s.NoteBest;
    case 134: return &s.Schlussl;
    case 135: return &s.TFirstPage;
    case 136: return &s.TNextPage;
    case 137: return &s.TAllways;
    case 138: return &s.FirstEmpty;
    case 139: return &s.EndRound;
    case 140: return &s.EndAllays;
    case 141: return &s.StartOpen;
    case 142: return &s.GroupAllways;
    case 150: return &s.NEasy;
    case 151: return &s.NEasy_Half;
    case 152: return &s.NEasy_P4B;
    case 153: return &s.NEasy_P4O;
    case 154: return &s.NEasy_4M;
    case 155: return &s.NEasy_8M;
    case 156: return &s.NGroup;
    case 157: return &s.NGroup_2B;
    case 158: return &s.NBInBeam;
    case 159: return &s.NBInMid;
    case 160: return &s.NBInStart;
    case 161: return &s.NSplit3;
    case 162: return &s.NDouble;
    case 163: return &s.AllaBreve;
    case 164: return &s.AllaBreveKind;
    case 170: return &s.LineW;
    case 171: return &s.NeckLW;
    case 172: return &s.BarLW;
    case 173: return &s.BeamH;
    case 174: return &s.PressH;
    default: break;
    }
    // The named fonts, three ids each.
    struct TFontIds {
        int First;
        TSectionFont TPrintSectionData::*Font;
    };
    // Each entry covers First to First + 2 in the order name, size, style. Id 49 falls into the
    // entry starting at 48 with part 1 and yields TkN.High. The ranges must not overlap each other
    // or a case of the switch above, which is tried first.
    static constexpr TFontIds fonts[] = {
        {42, &TPrintSectionData::MT},    {45, &TPrintSectionData::K},    {48, &TPrintSectionData::TkN},
        {51, &TPrintSectionData::L},     {54, &TPrintSectionData::C},    {57, &TPrintSectionData::Harm},
        {65, &TPrintSectionData::Tvb},   {68, &TPrintSectionData::PN},   {71, &TPrintSectionData::TNr},
        {100, &TPrintSectionData::FTkT}, {103, &TPrintSectionData::FT},  {106, &TPrintSectionData::FSet},
        {110, &TPrintSectionData::TAB},
    };
    for (const TFontIds& f : fonts)
        if (id >= f.First && id < f.First + 3)
            return font(s.*(f.Font), id - f.First);
    // Reached by an id that no branch knows; every table row below 180 is handled before. The cast
    // is needed because a bare nullptr would not tell the variant which pointer type to hold. The
    // result must not be passed to numberOf, which dereferences it.
    return static_cast<bool*>(nullptr);
}

// The staff values (ids 180 to 191) of a print track and of staff defaults.
TChgPtr staffValue(int id, TPrintTrackObject& t)
{
    // Expects an id from 180 to 191. The default branch stands for 191 and would also answer any
    // other id with yChord, so the caller has to sort out the section ids first.
    switch (id) {
    case 180: return &t.Lyrics;
    case 181: return &t.Chords;
    case 182: return &t.Strophen;
    case 183: return &t.GlobSymb;
    case 184: return &t.FromMeta;
    case 185: return &t.Volten;
    case 186: return &t.GitCH;
    case 187: return &t.yFirst;
    case 188: return &t.yNext;
    case 189: return &t.ySec;
    case 190: return &t.yText;
    default: return &t.yChord;
    }
}

// Maps 180 to 186 to Flags[0] to Flags[6] and 187 to 191 to Distances[0] to Distances[4]. Id 189
// becomes Distances[2] and is compared with ySec, so the order of both arrays has to follow the
// cases of staffValue.
TChgPtr staffDefault(int id, TStaffDefaults& d)
{
    if (id <= 186)
        return &d.Flags[static_cast<std::size_t>(id - ChangeLayoutFirstStaffId)];
    return &d.Distances[static_cast<std::size_t>(id - 187)];
}

// The value as a real number for comparison and checks; texts compare apart.
double numberOf(const TChgPtr& p)
{
    // A double holds every 32-bit integer exactly, so integers, bytes and switches lose nothing on
    // this common path. A text ends in the 0 at the bottom.
    if (auto v = std::get_if<std::int32_t*>(&p))
        return **v;
    if (auto v = std::get_if<std::uint8_t*>(&p))
        return **v;
    if (auto v = std::get_if<bool*>(&p))
        return **v ? 1 : 0;
    if (auto v = std::get_if<double*>(&p))
        return **v;
    return 0;
}

// Two texts are compared in full, even though the list shows them shortened. Numbers are compared
// exactly, without a tolerance, and may have different types on the two sides, since both pass
// through numberOf.
bool sameValue(const TChgPtr& a, const TChgPtr& b)
{
    const auto sa = std::get_if<std::string*>(&a);
    const auto sb = std::get_if<std::string*>(&b);
    if (sa && sb)
        return **sa == **sb;
    return numberOf(a) == numberOf(b);
}

// The kind decides the format, the pointer delivers the value. Kind Text requires a string
// pointer: for any other alternative get_if returns null, which is dereferenced here without a
// test.
std::string shownValue(TChgKind kind, const TChgPtr& p)
{
    char buffer[48];
    switch (kind) {
    case TChgKind::Bool:
        return GetLangTextE(numberOf(p) != 0 ? ChangeLayoutTextOn : ChangeLayoutTextOff);
    case TChgKind::Text: {
        const std::string& s = **std::get_if<std::string*>(&p);
        // Twelve characters are kept and two dots mark the cut: "Times New Roman" appears as
        // "Times New Ro..", while a text of exactly twelve stays whole.
        return s.size() > ChangeLayoutTextShown ? s.substr(0, ChangeLayoutTextShown) + ".." : s;
    }
    case TChgKind::Length:
    case TChgKind::PageSize:
        // Lengths are stored in units of 1/600 inch, and an inch has 25.4 mm. A stored 300 gives
        // 300 * 25.4 / 600 and is shown as "12.7 mm".
        std::snprintf(buffer, sizeof buffer, "%.1f mm", numberOf(p) * 25.4 / 600.0);
        return buffer;
    case TChgKind::Style:
        return FontStyleLetters(static_cast<plat::TFontStyles>(numberOf(p)));
    case TChgKind::Real:
        std::snprintf(buffer, sizeof buffer, "%g", numberOf(p));
        return buffer;
    case TChgKind::NoteSize:
        // The stored factor is scaled for display only: 1.5 is shown as 75, while the check and
        // the copy use the stored value.
        std::snprintf(buffer, sizeof buffer, "%g", numberOf(p) * 50);
        return buffer;
    default:
        // Int and Count end here. The cast back to an integer keeps to_string from adding
        // decimals, so 12 does not become "12.000000".
        return std::to_string(static_cast<long long>(numberOf(p)));
    }
}

// Whether the layout can take the value.
bool acceptable(TChgKind kind, const TChgPtr& p)
{
    // A length may be 0 but not negative, while page sizes, font sizes and counts must be above 0.
    // Reals also need isfinite, because infinity would pass the test v > 0. Plain integers,
    // switches, texts and styles are accepted as they are.
    const double v = numberOf(p);
    switch (kind) {
    case TChgKind::Length: return v >= 0;
    case TChgKind::PageSize:
    case TChgKind::FontSize:
    case TChgKind::Count: return v > 0;
    case TChgKind::Real:
    case TChgKind::NoteSize: return std::isfinite(v) && v > 0;
    default: return true;
    }
}

// The type of the target decides the conversion, so source and target may be different number
// types. A string target needs a string source, which holds because both pointers come from the
// same id. The value itself is copied, so the layout keeps no link to the scratch style.
void copyValue(const TChgPtr& from, const TChgPtr& to)
{
    std::visit(
        [&](auto* target) {
            using T = std::remove_pointer_t<decltype(target)>;
            if constexpr (std::is_same_v<T, std::string>) {
                *target = **std::get_if<std::string*>(&from);
            } else if constexpr (std::is_same_v<T, bool>) {
                *target = numberOf(from) != 0;
            } else {
                *target = static_cast<T>(numberOf(from));
            }
        },
        to);
}

} // namespace

// The widgets get the form or one of its group boxes as parent, and Qt deletes them along with it.
// The style box stays empty until Setup fills it.
TChangeLayoutDlg::TChangeLayoutDlg(QWidget* Owner) : plat::Form(Owner)
{
    setObjectName(QStringLiteral("TChangeLayoutDlg"));
    SetClientSize(440, 420);
    SetColor(plat::clFormColor);
    LayoutGroupBox = new QGroupBox(this);
    LayoutGroupBox->setGeometry(8, 8, 424, 56);
    LayoutComboBox = new TQx_ComboBox(LayoutGroupBox);
    LayoutComboBox->setObjectName(QStringLiteral("LayoutComboBox"));
    LayoutComboBox->setGeometry(10, 22, 404, 22);
    LayoutComboBox->OnChange = [this](QObject*) { LayoutComboBoxChange(); };
    ListGroupBox = new QGroupBox(this);
    ListGroupBox->setGeometry(8, 70, 424, 300);
    LayoutDataCheckList = new QListWidget(ListGroupBox);
    LayoutDataCheckList->setObjectName(QStringLiteral("LayoutDataCheckList"));
    LayoutDataCheckList->setGeometry(10, 20, 404, 270);
    // The buttons share size and row and differ in position and result. Left edges 116, 224 and
    // 332 leave gaps of 8, and the last button ends at 432, 8 short of the form's width.
    const auto button = [this](int left, int result) {
        auto* b = new TQx_BitBttn(this);
        b->setGeometry(left, 382, 100, 25);
        b->ModalResult = result;
        return b;
    };
    // Created with mrNone so that a click does not close the dialog by itself. The handler sets
    // mrOk after OKBtnClick has returned true; after a refusal the dialog stays open with its list
    // unchanged.
    OKBtn = button(116, plat::mrNone);
    OKBtn->OnClick = [this](QObject*) {
        if (OKBtnClick())
            SetModalResult(plat::mrOk);
    };
    CancelBtn = button(224, plat::mrCancel);
    HelpBtn = button(332, plat::mrNone);
    HelpBtn->OnClick = [this](QObject*) { HelpBtnClick(); };
    SetCaption(GetLangTextE(ChangeLayoutTextCaption));
    ListGroupBox->setTitle(QString::fromStdString(GetLangTextE(ChangeLayoutTextList)));
    LayoutGroupBox->setTitle(QString::fromStdString(GetLangTextE(ChangeLayoutTextStyle)));
    OKBtn->SetCaption(GetLangTextE(ChangeLayoutTextApply));
    CancelBtn->SetCaption(GetLangTextE(txt::Cancel));
    HelpBtn->SetCaption(GetLangTextE(txt::Help));
}

// Defined here because the header only declares TScoreData, and deleting m_style needs the
// complete type.
TChangeLayoutDlg::~TChangeLayoutDlg() = default;

// Returns the label without the separator; the list line and the refusal message add
// row->Separator themselves. An id without a row passes an empty text instead of a key.
std::string TChangeLayoutDlg::ValueLabel(int id)
{
    const TChgRow* row = changeLayoutRow(id);
    return GetLangText(ChangeLayoutTextCaption + id, row ? row->Key : "");
}

// The layout is not owned and has to outlive the use of the dialog. Null is allowed: the list then
// stays empty and OK has nothing to copy.
void TChangeLayoutDlg::Setup(TScoreData* layout)
{
    m_layout = layout;
    std::vector<std::string> names;
    (void)ListScoreLayouts(names);
    // The position in the box is later passed to LoadScoreLayout as the style index, so the names
    // must stay in the order ListScoreLayouts delivers. Without any style the index is -1 and the
    // comparison stops early.
    LayoutComboBox->SetItems(names);
    LayoutComboBox->SetItemIndex(names.empty() ? -1 : 0);
    // Called directly, so that the first comparison does not depend on whether setting the index
    // in code triggers OnChange.
    LayoutComboBoxChange();
}

void TChangeLayoutDlg::SelectStyle(int index)
{
    LayoutComboBox->SetItemIndex(index);
    LayoutComboBoxChange();
}

void TChangeLayoutDlg::LayoutComboBoxChange()
{
    // List and ids are emptied before any early return. A missing layout or a style that fails to
    // load thus leaves no lines of the previous choice that OK could still apply.
    LayoutDataCheckList->clear();
    m_ids.clear();
    const int style = LayoutComboBox->ItemIndex;
    if (style < 0 || !m_layout || !m_layout->PrintSection)
        return;
    // The scratch layout is built at the first valid choice and reused for later ones, each of
    // which is loaded into the same object.
    if (!m_style) {
        TPrintInfos infos;
        LoadTrackDefaults(infos);
        m_style = std::make_unique<TScoreData>(ScoreRegister, infos);
    }
    if (!LoadScoreLayout(style, *m_style, m_defaults).Ok || !m_style->PrintSection)
        return;
    // The first staff alone is compared. Without a staff there is nothing to set against the
    // defaults, so the rows from id 180 on are skipped.
    TPrintTrackObject* staff = m_layout->PrintTracks().Empty() ? nullptr : m_layout->PrintTracks()[0];
    for (const TChgRow& row : ChangeLayoutRows) {
        const bool staffRow = row.Id >= ChangeLayoutFirstStaffId;
        if (staffRow && !staff)
            continue;
        const TChgPtr mine = staffRow ? staffValue(row.Id, *staff) : sectionValue(row.Id, *m_layout);
        const TChgPtr theirs = staffRow ? staffDefault(row.Id, m_defaults) : sectionValue(row.Id, *m_style);
        if (sameValue(mine, theirs))
            continue;
        // The current value stands on the left: a left margin of 600 against 300 in the style ends
        // in "25.4 mm -> 12.7 mm".
        const std::string line =
            ValueLabel(row.Id) + row.Separator + shownValue(row.Kind, mine) + " -> " + shownValue(row.Kind, theirs);
        auto* item = new QListWidgetItem(QString::fromStdString(line));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A list item shows a check box once a check state is set. Starting checked means that OK
        // without further clicks takes over every difference.
        item->setCheckState(Qt::Checked);
        LayoutDataCheckList->addItem(item);
        // Line i of the list belongs to m_ids[i], so an id is added exactly when an item is.
        // Sorting the list or removing single items would make OKBtnClick read the wrong check
        // marks. The id is kept rather than the pointers, which are looked up anew on OK.
        m_ids.push_back(row.Id);
    }
}

// Returns true when the dialog may close, which includes the case that there was nothing to copy,
// and false when a chosen value was refused.
bool TChangeLayoutDlg::OKBtnClick()
{
    if (!m_layout || !m_style || !m_layout->PrintSection || m_layout->PrintTracks().Empty())
        return true;
    TPrintTrackObject& staff = *m_layout->PrintTracks()[0];
    std::vector<int> chosen;
    for (std::size_t i = 0; i < m_ids.size(); ++i)
        if (LayoutDataCheckList->item(static_cast<int>(i))->checkState() == Qt::Checked)
            chosen.push_back(m_ids[i]);
    // Reads the scratch style as the last choice in the box left it. After a failed load m_ids is
    // empty, so this is not called then.
    const auto styleValue = [&](int id) {
        return id >= ChangeLayoutFirstStaffId ? staffDefault(id, m_defaults) : sectionValue(id, *m_style);
    };
    // Every value is checked before any is copied.
    for (int id : chosen) {
        // The first refused value ends the attempt, and the layout is still untouched at that
        // point. Unchecked lines are not tested, so unchecking the named line lets the others be
        // applied with the next OK.
        const TChgRow* row = changeLayoutRow(id);
        if (row && !acceptable(row->Kind, styleValue(id))) {
            const std::string text = GetLangText(ChangeLayoutTextRefused, "This value cannot be applied:") + " " +
                                     ValueLabel(id) + row->Separator + shownValue(row->Kind, styleValue(id));
            if (OnRefused)
                OnRefused(GetLangTextE(ChangeLayoutTextCaption), text);
            else
                (void)ShowMessageDlg(this, GetLangTextE(ChangeLayoutTextCaption), text, 1);
            return false;
        }
    }
    // From here on nothing can be refused, so the checked values are taken over together. Staff
    // values go to the first staff, the one they were compared with.
    for (int id : chosen) {
        const TChgPtr to = id >= ChangeLayoutFirstStaffId ? staffValue(id, staff) : sectionValue(id, *m_layout);
        copyValue(styleValue(id), to);
    }
    return true;
}

void TChangeLayoutDlg::HelpBtnClick() { (void)ShowHelpTopic(ChangeLayoutHelpTopic); }
