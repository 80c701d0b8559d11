/*
 * Fills a score layout with its starting values and carries its track view through song meta
 * texts. The constructor builds the print section with an empty track list, loads the settings
 * into it and then hands the page geometry on. Two paths set the print section's values:
 * LoadDefaultsFromSettings for a full set, and deriveOldRecordValues, which fills in what an old
 * record takes from elsewhere. Both use the same small loaders for fonts, line widths, endings and
 * grouping switches. The meta text writer and reader share one switch order, so a view written by
 * the first can be restored by the second.
 */
#include "layout/u_ScoreData.h"

#include <algorithm>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "layout/u_Spacing.h"

namespace {

// The thirteen note-grouping switches of the "$VS:" text, in order.
std::array<bool*, 13> viewSwitches(TPrintSectionData& s)
{
    // The position in this array is the contract: loadGroupingSwitches pairs it with setting ids,
    // and the "$VS:" text stores one letter per position. Reordering would make stored texts set
    // the wrong switches. The pointers lead into s and are valid only while s lives.
    return {&s.NEasy,   &s.NEasy_Half, &s.NEasy_P4B, &s.NEasy_P4O, &s.NEasy_4M,  &s.NEasy_8M, &s.NGroup,
            &s.NGroup_2B, &s.NBInBeam, &s.NBInMid,   &s.NBInStart, &s.NSplit3,   &s.NDouble};
}

// One font from its settings block (name, size, style switches).
void applyFontBlock(TConfigFile& store, int id, const std::string& face, int size, TSectionFont& target)
{
    // The block's Percentage is dropped here; loadFonts reads the lyric blocks itself because
    // those keep it.
    const TFontConfig f = ReadFontConfig(store, id, face, size);
    target.FontName = f.Face;
    target.Style = f.Style;
    target.High = f.Size;
}

void loadLineWidths(TPrintSectionData& s)
{
    s.LineW = MainSettingReal(4008, 1.5);
    s.NeckLW = MainSettingReal(4010, 2);
    s.BarLW = MainSettingReal(4009, 3);
    s.BeamH = MainSettingReal(4011, 10);
    s.PressH = MainSettingReal(4012, 7);
}

// The fingering, accordion, accordion-text and tablature fonts.
void loadInstrumentFonts(TConfigFile& store, TPrintSectionData& s)
{
    applyFontBlock(store, 3130, "Times New Roman", 24, s.FSet);
    applyFontBlock(store, 3160, "Orv6 Harmonika", 30, s.Harm);
    applyFontBlock(store, 3140, "Orv6 Tarvo", 30, s.Tvb);
    applyFontBlock(store, 3150, "Arial", 24, s.TAB);
}

// The note-grouping switches from their settings.
void loadGroupingSwitches(TPrintSectionData& s)
{
    // Setting id and default, matched by index with viewSwitches: entry 3, {4053, false}, goes to
    // NEasy_P4O. Both lists must change together.
    const std::pair<std::int32_t, bool> sw[13] = {{4050, true},  {4051, true},  {4052, true},  {4053, false},
                                                  {4054, false}, {4055, false}, {4060, false}, {4061, false},
                                                  {4071, false}, {4072, false}, {4073, false}, {4080, false},
                                                  {4081, false}};
    auto targets = viewSwitches(s);
    for (std::size_t i = 0; i < 13; ++i)
        *targets[i] = MainSettingBool(sw[i].first, sw[i].second);
}

void loadEndings(TPrintSectionData& s)
{
    s.EndRound = MainSettingBool(1636, false);
    s.EndAllays = MainSettingBool(1637, false);
    s.StartOpen = MainSettingBool(1638, false);
}

// The section's fonts from their settings blocks (name, size, style
// switches, percentage); without a settings store the section keeps its own.
void loadFonts(TPrintSectionData& s)
{
    // Done before the store check, so the line widths are assigned even when the fonts are left
    // alone.
    loadLineWidths(s);
    if (!MainSettings)
        return;
    TConfigFile& store = *MainSettings;
    struct Block {
        int id;
        const char* face; // nullptr: the default text face
        int size;
        TSectionFont* target;
    };
    const Block blocks[] = {{3010, nullptr, 168, &s.MT},          {3040, "Orv5a Chords", 42, &s.C},
                            {3050, nullptr, 30, &s.L},            {3020, nullptr, 72, &s.K},
                            {3060, nullptr, 28, &s.TNr},          {3120, nullptr, 36, &s.PN},
                            {3030, nullptr, 36, &s.TkN},          {3070, nullptr, 30, &s.FTkT},
                            {3080, nullptr, 30, &s.FT}};
    // Blocks without a face of their own fall back to s.MFonts, so that must be set before this
    // function runs.
    for (const Block& b : blocks)
        applyFontBlock(store, b.id, b.face ? b.face : s.MFonts, b.size, *b.target);
    loadInstrumentFonts(store, s);
    const int lyricBlocks[LyricLines] = {3110, 3168, 3176, 3184, 3192};
    // Setting ids that tell whether a lyric line has been set. The 0 for the first line is never
    // read, as that line always counts as set.
    const int lyricSet[LyricLines] = {0, 3175, 3183, 3191, 3199};
    for (int i = 0; i < LyricLines; ++i) {
        const TFontConfig f = ReadFontConfig(store, lyricBlocks[i], s.MFonts, 30);
        const auto k = static_cast<std::size_t>(i);
        s.SLFontNameArray[k] = f.Face;
        s.SLStyleArray[k] = f.Style;
        s.SLHighArray[k] = f.Size;
        s.SLFactorArray[k] = f.Percentage;
        // For the other lines a missing switch counts as not set.
        s.SLIsSetArray[k] = i == 0 ? true : store.GetBoolean(lyricSet[i], false);
    }
}

} // namespace

// Overwrites the record's built-in distances and switches, for example yFirst 90 becomes 85 when
// setting 1630 has no value. Name and NoteSize stay as they are.
void LoadTrackDefaults(TPrintInfos& p)
{
    // The defaults of new track headers (1630-1634), so either may create
    // the settings items first.
    p.yFirst = MainSettingInt(1630, 85);
    p.yNext = MainSettingInt(1631, 140);
    p.ySec = MainSettingInt(1632, 160);
    // Same setting and default as the print section's yToNextSys, so tracks and section start from
    // one value.
    p.yToNextSys = MainSettingInt(1608, 100);
    p.yChord = MainSettingInt(1633, 25);
    p.yText = MainSettingInt(1634, 100);
    p.ShowChords = MainSettingBool(1671, true);
    p.ShowKaraoke = MainSettingBool(1670, true);
    p.ShowLyrics = MainSettingBool(1672, false);
}

TScoreData::TScoreData(std::uint8_t kind, const TPrintInfos& infos)
    : ScoreType(kind), PrintSection(std::make_unique<TPrintSectionData>("Main")),
      ChordTexts(std::make_unique<TStrCounterColl>())
{
    // PrintTracks() dereferences this list without a check, so it has to exist before anything
    // asks for the tracks.
    PrintSection->PrintTracks = std::make_unique<TPrintTrackList>();
    PrintSection->xFirstS = 0;
    PrintSection->xNextPageS = 0;
    LoadDefaultsFromSettings(infos);
    PWith = 4960;
    PHeight = 7016;
    // Comes last because it passes on the margins and arrangement just loaded as well as the page
    // size set above.
    ApplyPageGeometry();
}

TScoreData::~TScoreData() = default;

// Expects MFonts, MFontStyle and the heights of L and TkN to be filled in already, since other
// values are copied from them.
void TScoreData::deriveOldRecordValues()
{
    TPrintSectionData& s = *PrintSection;
    // These seven fonts share the main face and style; their heights are kept, apart from FTkT and
    // FT, which take L's below.
    for (TSectionFont* f : {&s.MT, &s.L, &s.K, &s.TNr, &s.TkN, &s.FTkT, &s.FT}) {
        f->FontName = s.MFonts;
        f->Style = s.MFontStyle;
    }
    s.FTkT.High = s.L.High;
    s.FT.High = s.L.High;
    if (MainSettings) {
        TConfigFile& store = *MainSettings;
        const TFontConfig chord = ReadFontConfig(store, 3040, "Orv5a Chords", 42);
        s.C.FontName = chord.Face;
        // Keeps the three lowest style bits, so 13 becomes 5. The chord height is not touched.
        s.C.Style = static_cast<std::uint8_t>(chord.Style & 7);
        s.PN.FontName = store.GetString(3120, s.MFonts);
        s.PN.High = store.GetInteger(3121, s.TkN.High);
        // Builds the style from four switches worth 1, 2, 4 and 8. With no stored values the
        // result is 8; with 3122 also on it is 9.
        s.PN.Style = static_cast<std::uint8_t>((store.GetBoolean(3122, false) ? 1 : 0) |
                                               (store.GetBoolean(3123, false) ? 2 : 0) |
                                               (store.GetBoolean(3124, false) ? 4 : 0) |
                                               (store.GetBoolean(3125, true) ? 8 : 0));
        loadInstrumentFonts(store, s);
    } else {
        s.C.FontName = "Orv5a Chords";
        s.C.Style = 0;
        s.PN.FontName = s.MFonts;
        s.PN.High = s.TkN.High;
        s.PN.Style = 8;
    }
    // The first lyric line mirrors L, so this must follow the loop that gives L its face and
    // style.
    s.SLFontNameArray[0] = s.L.FontName;
    s.SLStyleArray[0] = s.L.Style;
    s.SLHighArray[0] = s.L.High;
    s.Auft = false;
    s.Aufte = 0;
    s.Auftn = 0;
    loadEndings(s);
    loadLineWidths(s);
    loadGroupingSwitches(s);
    s.SpaceTop = 212;
    s.SpaceBottom = 188;
    s.NumFrame = false;
    s.HarmCBDistance = 0;
}

void TScoreData::LoadDefaultsFromSettings(const TPrintInfos& infos)
{
    TM = MainSettingInt(1602, 236);
    BM = MainSettingInt(1603, 236);
    LM = MainSettingInt(1600, 256);
    RM = MainSettingInt(1601, 236);
    Portrait = MainSettingBool(1604, true);
    PT = MainSettingInt(1611, 2);
    const std::int32_t layout = MainSettingInt(1614, 2);
    // Settings 1 and 2 become 0 and 1; every other value becomes 2.
    Layout = layout == 1 ? 0 : layout == 2 ? 1 : 2;
    TPrintSectionData& s = *PrintSection;
    s.FirstHH = MainSettingInt(1605, 400);
    s.NextHH = MainSettingInt(1606, 236);
    s.FoodHigh = MainSettingInt(1607, 236);
    s.yToNextSys = MainSettingInt(1608, 100);
    s.SpaceTop = MainSettingInt(1624, 212);
    s.SpaceBottom = MainSettingInt(1623, 188);
    s.FreeLDiv = MainSettingBool(4003, true);
    s.BarsPLine = MainSettingInt(4004, 4);
    s.Schlussl = MainSettingBool(4002, true);
    // The language only picks the fallback: "Seite" for "d" or no language setting, "Page"
    // otherwise. A value stored under 1610 wins.
    s.PageString = MainSettingString(1610, MainSettingString(SettingLanguage, "d") == "d" ? "Seite" : "Page");
    s.HarmCBDistance = 0;
    s.Ti1 = "Noname";
    s.Ti2.clear();
    s.Ti3.clear();
    s.TiNext.clear();
    s.MFontStyle = 0;
    s.FirstEmpty = false;
    s.Auft = false;
    s.Aufte = 2;
    s.Auftn = 0;
    s.Schluss = false;
    s.Schlusse = 2;
    s.Schlussn = 0;
    s.TitelAllign = static_cast<std::uint8_t>(MainSettingInt(1621, 1));
    s.TeL1 = MainSettingString(1615, "");
    s.TeL1ZorF = MainSettingBool(1619, false);
    s.TeL2 = MainSettingString(1616, "Tempo:");
    s.TeL2ZorF = MainSettingBool(1620, false);
    s.TeR1 = MainSettingString(1617, "Words and Music by");
    s.TeR2 = MainSettingString(1618, "");
    s.Fooder = MainSettingString(1622, "Printed by Korvane");
    const std::int32_t numTyp = MainSettingInt(1643, 2);
    // Values outside 0 to 2 become 3, so -1 and 7 both end up as 3.
    s.NumTyp = numTyp >= 0 && numTyp <= 2 ? static_cast<std::uint8_t>(numTyp) : 3;
    s.NumFrame = MainSettingBool(1644, false);
    // The note size is the one value taken from the print infos here.
    s.NotSize = infos.NoteSize;
    const std::int32_t best = MainSettingInt(4000, 2);
    // Settings 2, 3 and 4 are stored one lower, anything else as 0. WriteTrackViewMeta turns this
    // back into the setting's numbering.
    s.NoteBest = best == 2 ? 1 : best == 3 ? 2 : best == 4 ? 3 : 0;
    s.NoteMin = MainSettingInt(4001, 1) == 1 ? 2 : 3;
    s.NotSpace = knownSpacingPreset(MainSettingInt(2500, 1));
    s.TFirstPage = MainSettingBool(1640, false);
    s.TNextPage = MainSettingBool(1641, false);
    s.TAllways = MainSettingBool(1642, false);
    loadGroupingSwitches(s);
    s.SwingOn = MainSettingBool(4082, false);
    // An empty default face leaves the section's own. Must precede loadFonts, which uses MFonts as
    // the fallback face.
    s.MFonts = DefaultTextFace.empty() ? s.MFonts : DefaultTextFace;
    loadFonts(s);
    loadEndings(s);
    s.GroupAllways = MainSettingBool(1635, true);
}

// Ignores the settings and changes only the fields; pages receive new geometry through
// ApplyPageGeometry, which is not called here.
void TScoreData::SetDefaultPage()
{
    TM = 354;
    BM = 236;
    LM = 236;
    RM = 236;
    Zoom = 0;
    PT = 2;
    Layout = 1;
    PWith = 4960;
    PHeight = 7016;
    Portrait = true;
    PrintSection->SetDefaults();
}

// The factor is new over old resolution: going from 480 to 960 ticks per quarter needs 2. Each
// call multiplies again, so apply it once per change.
void TScoreData::ScaleTicks(double factor)
{
    GlobalGrafics.ScaleTicks(factor);
    // The layout's own texts (the band layout's chord names) stand at ticks too.
    if (ChordTexts)
        ChordTexts->ScaleTicks(factor);
    PrintTracks().ScaleTicks(factor);
}

void TScoreData::SetNoteScale()
{
    // Fewer tracks get larger notes: 2 tracks give 2.4, 5 give 1.8, 8 give 1.4. Counts of 9 to 14,
    // and an empty list, keep 1.0; from 15 on it is 0.8.
    const int n = PrintTracks().Count();
    double size = 1.0;
    if (n == 1 || n == 2)
        size = 2.4;
    else if (n >= 3 && n <= 5)
        size = 1.8;
    else if (n >= 6 && n <= 8)
        size = 1.4;
    else if (n > 14)
        size = 0.8;
    PrintSection->NotSize = size;
}

std::string TScoreData::GetPrintTrackName(int i) const
{
    const TPrintTrackObject* t = PrintTracks().GetAt(i);
    return t ? t->TrackTitle : std::string();
}

std::int32_t TScoreData::GetPrintTrackNumber(int i) const
{
    const TPrintTrackObject* t = PrintTracks().GetAt(i);
    return t ? t->TrackNr : -1;
}

// Returns the list index, not the track number. With duplicate numbers the first match wins; -1
// means none.
int TScoreData::FindPrintTrack(std::int32_t trackNumber) const
{
    const TPrintTrackList& l = PrintTracks();
    for (int i = 0; i < l.Count(); ++i)
        if (l[i]->TrackNr == trackNumber)
            return i;
    return -1;
}

// ---------------------------------------------------------------- meta texts

void TScoreData::WriteTrackViewMeta(TMetaStrCounterColl& meta) const
{
    if (!PrintSection)
        return;
    // Each number is followed by a comma, the last one too: tracks 3 and 7 give "$TS:3,7,".
    std::string ts = "$TS:";
    for (const auto& t : PrintTracks())
        ts += std::to_string(t->TrackNr) + ",";
    const TPrintSectionData& s = *PrintSection;
    auto tf = [](bool b) { return std::string(b ? "t," : "f,"); };
    std::string vs = "$VS:" + tf(s.SwingOn) + (s.SwingTyp == 1 ? "1," : "0,");
    vs += s.NoteBest == 1 ? "2," : s.NoteBest == 2 ? "3," : s.NoteBest == 3 ? "4," : "1,";
    vs += s.NoteMin == 2 ? "1," : "2,";
    // The cast only satisfies viewSwitches' signature; the switches are read, not changed.
    for (bool* b : viewSwitches(const_cast<TPrintSectionData&>(s)))
        vs += tf(*b);
    for (const std::string& text : {ts, vs}) {
        auto e = std::make_unique<TMetaStrCounter>(0);
        e->Type = 1;
        e->SetText(text);
        // Both texts go in at index 0, so "$VS:", inserted second, ends up in front.
        int index = 0;
        meta.InsertAt(std::move(e), index);
    }
}

bool TScoreData::ReadTrackViewMeta(const TMetaStrCounterColl& meta, std::string& trackList)
{
    std::string ts, vs;
    bool haveTs = false, haveVs = false;
    for (const auto& e : meta) {
        if (e->Tick != 0 || e->Type != 1)
            continue;
        const std::string t = e->GetText();
        // Matches the prefix at the start of the text only. If several texts carry the same
        // prefix, the last one counts.
        if (t.rfind("$TS:", 0) == 0) {
            ts = t.substr(4);
            haveTs = true;
        } else if (t.rfind("$VS:", 0) == 0) {
            vs = t.substr(4);
            haveVs = true;
        }
    }
    // A full text has 34 characters after the prefix: four two-character fields, then 13 switches
    // of two each. Shorter than 32 is ignored as a whole.
    if (haveVs && vs.size() >= 32 && PrintSection) {
        TPrintSectionData& s = *PrintSection;
        s.SwingOn = vs[0] == 't';
        s.SwingTyp = vs[2] == '1' ? 1 : 0;
        s.NoteBest = vs[4] == '2' ? 1 : vs[4] == '3' ? 2 : vs[4] == '4' ? 3 : 0;
        s.NoteMin = vs[6] == '1' ? 2 : 3;
        auto targets = viewSwitches(s);
        for (std::size_t i = 0; i < 13; ++i) {
            // Skips the four leading fields; each switch is a letter and a comma, so switch 12
            // sits at 32. In a text of exactly 32 characters that one is absent and keeps its
            // value.
            const std::size_t pos = 8 + 2 * i;
            if (pos < vs.size())
                *targets[i] = vs[pos] == 't';
        }
    }
    // The view switches have been applied by now even if there is no track list; trackList then
    // stays untouched.
    if (!haveTs)
        return true;
    trackList = ts;
    return false;
}


