// Chord symbols: the parse table, formatting under each notation setting,
// transposition through the rows, XF chord-name data both ways and the
// small text helpers.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "model/u_ChordSymbol.h"
#include "model/u_StrCounterColl.h"
#include "model/u_Tonart.h"

namespace {
namespace test_chord_symbols {

namespace {

struct SettingsScope {
    SettingsScope() { MainSettings = std::make_unique<TConfigFile>("test.cfd", 998); }
    ~SettingsScope() { MainSettings.reset(); }
};

RChordRec parse(std::string text, bool german = true, bool* ok = nullptr, std::string* name = nullptr)
{
    RChordRec r;
    const bool result = ParseChordSymbol(r, text, german);
    if (ok)
        *ok = result;
    if (name)
        *name = text;
    return r;
}

// The root name and the suffix in the default notation.
std::string written(const std::string& text, bool german = true, bool font = false, TChordNotation n = {})
{
    RChordRec r;
    std::string name = text;
    if (!ParseChordSymbol(r, name, german))
        return "<error>";
    FormatChordSuffix(r, name, font, n);
    return name;
}

std::vector<int> bytes(const std::string& s)
{
    std::vector<int> v;
    for (char c : s)
        v.push_back(static_cast<unsigned char>(c));
    return v;
}

} // namespace

TEST(ChordParse, SpellingsOfOneQualityParseAlike)
{
    for (const char* t : {"Gmaj7", "Gj7"}) {
        const RChordRec r = parse(t);
        EXPECT_TRUE(r.MajorSeventh) << t;
        EXPECT_FALSE(r.Seventh) << t;
        EXPECT_EQ(r.Count, 1) << t;
        EXPECT_EQ(r.Root, 7) << t;
    }
    for (const char* t : {"Gmoll", "Gmin", "G-", "Gm"}) {
        bool ok = false;
        const RChordRec r = parse(t, true, &ok);
        EXPECT_TRUE(ok) << t;
        EXPECT_TRUE(r.Minor) << t;
        EXPECT_EQ(r.Count, 0) << t;
    }
}

TEST(ChordParse, Table)
{
    struct Case {
        const char* text;
        bool german;
        bool ok;
        const char* name;
        int root;
        int fifth;
    };
    const Case cases[] = {
        {"G#5", true, true, "G", 7, 1},    // a sharp fifth, not G sharp
        {"G#", true, true, "G#", 8, 0},
        {"G$", true, true, "G#", 8, 0},    // chord-font sharp
        {"Gb5", true, true, "G", 7, -1},
        {"Bb", true, true, "Bb", 10, 0},
        {"Hb", true, true, "Bb", 10, 0},
        {"Bb", false, true, "Bb", 10, 0},
        {"B", true, true, "H", 11, 0},
        {"B", false, true, "B", 11, 0},
        {"H", false, true, "B", 11, 0},
        {"Gb13", true, true, "Gb", 6, 0},
        {"Cb", true, true, "Cb", -1, 0},
        {"am7", true, true, "A", 9, 0},
        {"Gm b9", true, false, "", 0, 0},   // flat ninth on a minor chord
        {"G7#13", true, false, "", 0, 0},
        {"G6/9", true, false, "", 0, 0},    // 9 is no bass letter
        {"X7", true, false, "", 0, 0},
        {"G7x", true, true, "G", 7, 0},
        {"G7q", true, false, "", 0, 0},
        {"G7+", true, true, "G", 7, 1},
        {"Gsus", true, true, "G", 7, 0},
        {"G947", true, false, "", 0, 0},    // a seventh after the second token
    };
    for (const Case& c : cases) {
        bool ok = !c.ok;
        std::string name;
        const RChordRec r = parse(c.text, c.german, &ok, &name);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(name, c.name) << c.text;
        EXPECT_EQ(r.Invalid, !c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(r.Root, c.root) << c.text;
            EXPECT_EQ(r.Fifth, c.fifth) << c.text;
        }
    }
}

TEST(ChordParse, ExtensionsAndBass)
{
    RChordRec r = parse("G7b9");
    EXPECT_TRUE(r.Seventh);
    EXPECT_TRUE(r.Ninth);
    EXPECT_EQ(r.NinthAlt, -1);
    EXPECT_EQ(r.Count, 2);

    r = parse("G7b13");
    EXPECT_TRUE(r.Thirteenth);
    EXPECT_EQ(r.ThirteenthAlt, -1);

    r = parse("Gb13");
    EXPECT_TRUE(r.Thirteenth);
    EXPECT_EQ(r.ThirteenthAlt, 0);

    r = parse("G07");
    EXPECT_TRUE(r.Diminished);
    EXPECT_TRUE(r.Minor);
    EXPECT_EQ(r.Fifth, -1);
    EXPECT_FALSE(r.Seventh); // the 7 goes with the 0

    r = parse("G4/D");
    EXPECT_TRUE(r.Sus4);
    EXPECT_EQ(r.BassText, "D");
    EXPECT_EQ(r.Bass, 2);

    r = parse("Bb/D#");
    EXPECT_EQ(r.BassSign, 1);
    EXPECT_EQ(r.Bass, 3);
    r = parse("C/Hb", false);
    EXPECT_EQ(r.BassText, "B");
    EXPECT_EQ(r.Bass, 10);
    EXPECT_EQ(r.BassSign, -1);

    r = parse("Cm7 11");
    EXPECT_TRUE(r.Eleventh);
    EXPECT_EQ(r.Count, 2);
    r = parse("C7sus4");
    EXPECT_TRUE(r.Sus4);
    r = parse("Gadd9");
    EXPECT_TRUE(r.Ninth);
    EXPECT_FALSE(r.Seventh);

    // Never more than four extensions counted.
    r = parse("Cm6 9 11");
    EXPECT_LE(r.Count, 4);
}

TEST(ChordParse, NoChordAndBadInputNeverRaise)
{
    bool ok = false;
    std::string name;
    RChordRec r = parse("x", true, &ok, &name);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(r.Invalid);
    EXPECT_EQ(name, "x");
    r = parse("", true, &ok, &name);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(r.Invalid);
    for (const char* t : {"#", "/", "C/", "C#b9#11", "C\xc3\xa4", "Cadd", "C1", "C13#", "Cb", "mmmm", "C/ /"})
        EXPECT_NO_THROW((void)parse(t)) << t;
    // The record keeps the first 20 characters.
    r = parse("C7 and some very long trailing text");
    EXPECT_EQ(r.Text.size(), 20u);
}

TEST(ChordFormat, DefaultNotation)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"Gmaj7", "Gj7"},   {"Gmoll", "Gm"},     {"Am7", "Am7"},       {"G7b9", "G7b9"},   {"G7#9", "G7#9"},
        {"Gm7b5", "Gm7b5"}, {"G07", "G0"},       {"Gdim", "G0"},       {"Gaug", "G#5"},    {"G+", "G#5"},
        {"G#5", "G#5"},     {"G4/D", "Gsus/D"},  {"Gsus4", "Gsus"},    {"G7sus4", "G7sus"}, {"Gadd9", "G9"},
        {"G69", "G69"},     {"Gj7#11", "Gj7#11"}, {"Cm7 11", "Cm711"}, {"G5", "G5"},       {"Bb/D", "Bb/D"},
        {"C/Bb", "C/Hb"},   {"F/C#", "F/C#"},    {"G7b13", "G7b13"},   {"Gb13", "Gb13"},   {"Gm6", "Gm6"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(written(c.in), c.out) << c.in;
}

TEST(ChordFormat, EveryNotationSetting)
{
    struct Case {
        const char* in;
        TChordNotation n;
        bool font;
        const char* out;
    };
    const Case cases[] = {
        {"Gj7", {1, 0, 0, 0, 0, 0}, false, "Gmaj7"},
        {"Gj7", {2, 0, 0, 0, 0, 0}, false, "G?7"},
        {"Gj7", {2, 0, 0, 0, 0, 0}, true, "G,7"},
        {"Gm", {0, 1, 0, 0, 0, 0}, false, "Gmoll"},
        {"Gm", {0, 2, 0, 0, 0, 0}, false, "Gmin"},
        {"Gm", {0, 3, 0, 0, 0, 0}, false, "G-"},
        {"Gsus", {0, 0, 1, 0, 0, 0}, false, "Gsus4"},
        {"G0", {0, 0, 0, 0, 0, 0}, true, "Go"},
        {"G0", {0, 0, 0, 1, 0, 0}, false, "Gdim"},
        {"G0", {0, 0, 0, 2, 0, 0}, false, "G07"},
        {"G0", {0, 0, 0, 2, 0, 0}, true, "Go7"},
        {"G+", {0, 0, 0, 0, 0, 0}, true, "G$5"},
        {"G+", {0, 0, 0, 0, 1, 0}, false, "G+"},
        {"G+", {0, 0, 0, 0, 2, 0}, false, "Gaug"},
        {"G7b9", {0, 0, 0, 0, 0, 0}, true, "G7%9"},
        {"Gm7b5", {0, 0, 0, 0, 0, 0}, true, "Gm7%5"},
        {"G9", {0, 0, 0, 0, 0, 1}, false, "Gadd9"},
        {"G79", {0, 0, 0, 0, 0, 1}, false, "G7add9"},
        {"Gm9", {0, 1, 0, 0, 0, 1}, false, "Gmolladd9"},
        {"Gm", {0, 7, 0, 9, 0, 0}, false, "Gm"}, // values out of range: the first choice
    };
    for (const Case& c : cases)
        EXPECT_EQ(written(c.in, true, c.font, c.n), c.out) << c.in;
}

TEST(ChordFormat, ReadsTheSettingsStore)
{
    SettingsScope s;
    MainSettings->SetInteger(1721, 1);
    MainSettings->SetInteger(1725, 1);
    RChordRec r;
    std::string name = "Gm9";
    ASSERT_TRUE(ParseChordSymbol(r, name, true));
    FormatChordSuffix(r, name, false);
    EXPECT_EQ(name, "Gmolladd9");
}

namespace {

// Every notation the options offer for the plain written form.
std::vector<TChordNotation> everyNotation()
{
    std::vector<TChordNotation> all;
    for (int major = 0; major < 3; ++major)
        for (int minor = 0; minor < 4; ++minor)
            for (int sus = 0; sus < 2; ++sus)
                for (int dim = 0; dim < 3; ++dim)
                    for (int aug = 0; aug < 3; ++aug)
                        for (int add = 0; add < 2; ++add)
                            all.push_back({major, minor, sus, dim, aug, add});
    return all;
}

// The chord a record stands for, compared field by field.
void expectSameChord(const RChordRec& back, const RChordRec& r, const std::string& why)
{
    EXPECT_EQ(WrapPitchClass(back.Root), WrapPitchClass(r.Root)) << why;
    EXPECT_EQ(back.Minor, r.Minor) << why;
    EXPECT_EQ(back.Seventh, r.Seventh) << why;
    EXPECT_EQ(back.Sixth, r.Sixth) << why;
    EXPECT_EQ(back.MajorSeventh, r.MajorSeventh) << why;
    EXPECT_EQ(back.Diminished, r.Diminished) << why;
    EXPECT_EQ(back.Fifth, r.Fifth) << why;
    // An altered fifth is written in place of the plain "5".
    if (r.Fifth == 0) {
        EXPECT_EQ(back.Five, r.Five) << why;
    }
    EXPECT_EQ(back.Ninth, r.Ninth) << why;
    EXPECT_EQ(back.NinthAlt, r.NinthAlt) << why;
    EXPECT_EQ(back.Eleventh, r.Eleventh) << why;
    EXPECT_EQ(back.Thirteenth, r.Thirteenth) << why;
    EXPECT_EQ(back.Sus4, r.Sus4) << why;
    EXPECT_EQ(back.BassText.empty(), r.BassText.empty()) << why;
    if (!r.BassText.empty()) {
        EXPECT_EQ(WrapPitchClass(back.Bass), WrapPitchClass(r.Bass)) << why;
    }
}

// Writes a parsed chord in a notation and reads it back.
void expectReadsBack(const RChordRec& r, const std::string& root, const TChordNotation& n, bool german,
                     const std::string& from)
{
    std::string written = root;
    FormatChordSuffix(r, written, false, n);
    const std::string why = from + " -> \"" + written + "\" (notation " + std::to_string(n.MajorSeventh) +
                            std::to_string(n.Minor) + std::to_string(n.Sus) + std::to_string(n.Diminished) +
                            std::to_string(n.Augmented) + std::to_string(n.AddNine) + ")";
    RChordRec back;
    std::string again = written;
    ASSERT_TRUE(ParseChordSymbol(back, again, german)) << why;
    ASSERT_FALSE(back.Invalid) << why;
    expectSameChord(back, r, why);
}

} // namespace

TEST(ChordFormat, EveryNotationReadsBack)
{
    // What the writer puts into the song under any notation setting parses
    // again to the same chord, so a transposed chord can be transposed,
    // exported and given a grip later; augmented and diminished chords over
    // a bass too.
    const char* chords[] = {"G",     "Gm7",   "Gj7",  "Gmj7",   "Gm6",     "G69",      "Gj79",  "G7b9",
                            "G7#11", "Gm711", "G713", "G07",    "G7#5",    "Gm7#5",    "Gmj7#5", "Gj7#5",
                            "G7sus4", "G7sus4#5", "Gm7b5", "G5",  "Gm9/D",   "Gsus4#5", "C+/E",  "C#5/E",
                            "Cm7#5/Bb", "C7sus#5/G", "C0/Eb", "C07/A", "Cj7#5/H", "F+/C#"};
    for (const char* c : chords) {
        RChordRec r;
        std::string root = c;
        ASSERT_TRUE(ParseChordSymbol(r, root, true)) << c;
        for (const TChordNotation& n : everyNotation())
            expectReadsBack(r, root, n, true, c);
    }
}

TEST(ChordTranspose, RootsThroughEveryRowKeepTheirPitch)
{
    // Every root transposed by every interval lands on root + interval, in
    // sharp and flat keys, with and without the enharmonic switch.
    for (int root = 0; root < 12; ++root)
        for (int semis = -11; semis <= 11; ++semis)
            for (int key : {0, 3, 6, 13})
                for (bool e : {false, true}) {
                    RChordRec r;
                    r.Root = root;
                    std::string name;
                    TransposeChordRoot(r, name, 0, e, semis, key, IsSharpKey(key), true,
                                       TranspositionRow(semis));
                    EXPECT_EQ(((r.Root % 12) + 12) % 12, ((root + semis) % 12 + 12) % 12)
                        << root << " " << semis << " " << key << " " << e;
                    EXPECT_EQ(r.Text, name);
                }
}

namespace {

struct Moved {
    std::string name;
    std::string bass;
    int bassSign;
};

Moved transpose(const std::string& text, int semis, int key, bool e, bool german = true)
{
    RChordRec r;
    std::string name = text;
    EXPECT_TRUE(ParseChordSymbol(r, name, german)) << text;
    TransposeChordRoot(r, name, 0, e, semis, key, IsSharpKey(key), german, TranspositionRow(semis));
    return {name, r.BassText, r.BassSign};
}

} // namespace

TEST(ChordTranspose, EnharmonicTable)
{
    struct Case {
        const char* in;
        int semis;
        int key;
        bool e;
        bool german;
        const char* out;
    };
    const Case cases[] = {
        {"C#", 0, 0, false, true, "C#"},  // sharp key keeps the sharp
        {"C#", 0, 2, false, true, "Db"},  // a flat key takes the flat
        {"C#", 0, 0, true, true, "Db"},   // enharmonic: the other side
        {"Db", 0, 4, true, true, "C#"},
        {"C", 0, 0, true, true, "H#"},
        {"C", 0, 0, false, true, "C"},
        {"F", 0, 7, false, true, "E#"},   // F sharp major spells F as E sharp
        {"F", 0, 7, true, true, "F"},
        {"F", 0, 0, true, true, "E#"},
        {"H", 0, 8, false, true, "Cb"},   // G flat major spells H as C flat
        {"H", 0, 0, true, true, "Cb"},
        {"H", 0, 0, false, false, "B"},   // English names
        {"H", 0, 0, true, false, "Cb"},   // the enharmonic spelling as in German
        {"H", 0, 8, false, false, "Cb"},
        {"A", 2, 0, false, false, "B"},
        {"G", 2, 0, false, true, "A"},
        {"E", 1, 0, false, true, "F"},
        {"A", 1, 0, false, true, "A#"},
        {"A", 1, 12, false, true, "Bb"},
        {"D", -2, 0, false, true, "C"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(transpose(c.in, c.semis, c.key, c.e, c.german).name, c.out)
            << c.in << " " << c.semis << " key " << c.key << " e " << c.e;
}

TEST(ChordTranspose, EnharmonicSwitchUsesTheNewKey)
{
    // Up a semitone from C major the new key is D flat: with the switch the
    // caller's sharp key gives way to it, and the enharmonic flips its flat.
    RChordRec r;
    std::string name = "C";
    ASSERT_TRUE(ParseChordSymbol(r, name, true));
    RChordRec flipped = r;
    TransposeChordRoot(flipped, name, 0, true, 1, 0, true, true, TranspositionRow(1));
    EXPECT_EQ(name, "C#");
    TransposeChordRoot(r, name, 0, false, 1, 0, false, true, TranspositionRow(1));
    EXPECT_EQ(name, "Db");
}

TEST(ChordTranspose, BassKeepsItsInterval)
{
    struct Case {
        const char* in;
        int semis;
        const char* root;
        const char* bass;
        int sign;
    };
    const Case cases[] = {
        {"G/H", 2, "A", "C", 1},   // black key, no old sign: row D sharpens
        {"F/A", 1, "F#", "B", -1}, // row Db flattens (B flat)
        {"C/Eb", 3, "D#", "G", -1}, // the old flat stays a flat
        {"C/D#", 3, "D#", "F", 1},  // the old sharp stays a sharp
        {"C/E", 2, "D", "F", 1},    // E + 2 = F sharp (row D)
        {"C/E", 9, "A", "C", 1},    // row A sharpens
        {"C/D", 8, "G#", "B", -1},  // row Ab flattens
        {"C/D", 10, "A#", "C", 0},  // white key: no accidental
        {"Am/C", 3, "C", "E", -1},
    };
    for (const Case& c : cases) {
        const Moved m = transpose(c.in, c.semis, 0, false);
        EXPECT_EQ(m.name, c.root) << c.in;
        EXPECT_EQ(m.bass, c.bass) << c.in;
        EXPECT_EQ(m.bassSign, c.sign) << c.in;
    }
    // Written back, the bass carries its sign.
    RChordRec r;
    std::string name = "F/A";
    ASSERT_TRUE(ParseChordSymbol(r, name, true));
    TransposeChordRoot(r, name, 0, false, 1, 0, true, true, TranspositionRow(1));
    FormatChordSuffix(r, name, false, {});
    EXPECT_EQ(name, "F#/Bb");
}

TEST(ChordXF, ToEventData)
{
    struct Case {
        const char* text;
        bool german;
        std::vector<int> data;
    };
    const Case cases[] = {
        {"F/C", true, {67, 123, 1, 0x34, 0, 49, 127}},
        {"Am7", true, {67, 123, 1, 0x36, 10, 127, 127}},
        {"Bb", true, {67, 123, 1, 0x27, 0, 127, 127}},
        {"H7", true, {67, 123, 1, 0x37, 19, 127, 127}},
        {"B", false, {67, 123, 1, 0x37, 0, 127, 127}},
        {"G07", true, {67, 123, 1, 0x35, 17, 127, 127}},
        {"G7b9", true, {67, 123, 1, 0x35, 25, 127, 127}},
        {"G7sus4", true, {67, 123, 1, 0x35, 20, 127, 127}},
        {"Gsus", true, {67, 123, 1, 0x35, 32, 127, 127}},
        {"Gm7b5", true, {67, 123, 1, 0x35, 11, 127, 127}},
        {"Gj7#11", true, {67, 123, 1, 0x35, 3, 127, 127}},
        {"Cm7 11", true, {67, 123, 1, 0x31, 14, 127, 127}},
        {"Db/Ab", true, {67, 123, 1, 0x22, 0, 0x26, 127}},
        {"C/F#", true, {67, 123, 1, 0x31, 0, 0x44, 127}},
        {"Am7@#\x01\x02", true, {67, 123, 1, 0x36, 10, 127, 127}},
        {"G9add", true, {67, 123, 1, 0x35, 4, 127, 127}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bytes(ChordToXFEvent(c.text, c.german)), c.data) << c.text;
    for (const char* none : {"x", "", "Gm b9", "Q7", "@x"})
        EXPECT_TRUE(ChordToXFEvent(none, true).empty()) << none;
}

TEST(ChordXF, RootAndBassComeFromTheParsedChord)
{
    // A sharp fifth right after the root is no G sharp.
    EXPECT_EQ(bytes(ChordToXFEvent("G#5", true)), (std::vector<int>{67, 123, 1, 0x35, 7, 127, 127}));
    // The chord font's sharp and flat are accidentals of the root.
    EXPECT_EQ(bytes(ChordToXFEvent("G$", true)), (std::vector<int>{67, 123, 1, 0x45, 0, 127, 127}));
    EXPECT_EQ(bytes(ChordToXFEvent("G#", true)), (std::vector<int>{67, 123, 1, 0x45, 0, 127, 127}));
    EXPECT_EQ(bytes(ChordToXFEvent("E%7", true)), (std::vector<int>{67, 123, 1, 0x23, 19, 127, 127}));
    EXPECT_EQ(bytes(ChordToXFEvent("Hb5", true)), (std::vector<int>{67, 123, 1, 0x37, 0, 127, 127}));
    // A bass with the chord font's flat.
    EXPECT_EQ(bytes(ChordToXFEvent("C/E%", true)), (std::vector<int>{67, 123, 1, 0x31, 0, 0x23, 127}));
}

TEST(ChordXF, FromEventData)
{
    auto text = [](std::vector<int> v) {
        std::string s;
        for (int b : v)
            s += static_cast<char>(b);
        return ChordSymbolText(s);
    };
    EXPECT_EQ(text({0x34, 0, 127, 127}), "F");
    EXPECT_EQ(text({0x43, 0, 127, 127}), "E#");
    EXPECT_EQ(text({0x34, 30, 127, 127}), "F");
    EXPECT_EQ(text({0x34, 0, 0x31, 127}), "F/C");
    EXPECT_EQ(text({0x34, 0, 0x34, 127}), "F"); // a bass equal to the chord is left out
    EXPECT_EQ(text({0x36, 10, 0x35, 8}), "Am7/Gm");
    EXPECT_EQ(text({0x18, 25, 127, 127}), "Cbb7b9");
    EXPECT_EQ(text({0x7F, 0, 127, 127}), "C"); // note nibble with bit 3, no accidental from 112 on
    EXPECT_EQ(text({0x37, 200, 127, 127}), "B"); // an unknown type has no suffix
    EXPECT_EQ(ChordSymbolText("ab"), "ab");
    // Written and read back.
    for (const char* t : {"F/C", "Am7", "G7b9", "Ebj7", "C#m7b5", "Dsus4", "G7#5"}) {
        const std::string d = ChordToXFEvent(t, false);
        ASSERT_EQ(d.size(), 7u) << t;
        const std::string back = ChordSymbolText(d.substr(3));
        EXPECT_EQ(bytes(ChordToXFEvent(back, false)), bytes(d)) << t << " -> " << back;
    }
}

TEST(ChordHelpers, TablesAndTexts)
{
    EXPECT_EQ(ChordTypeOfSuffix("7sus4"), 20);
    EXPECT_EQ(ChordTypeOfSuffix("7sus"), 0);
    EXPECT_EQ(ChordTypeOfSuffix("m711"), 14);
    EXPECT_EQ(ChordSuffixName(20), "7sus");
    EXPECT_EQ(ChordSuffixName(31), "");
    EXPECT_EQ(XFRootCode("BB"), 0x27);
    EXPECT_EQ(XFRootCode("H"), 0x37);
    EXPECT_EQ(XFRootCode("X#"), 0x41);
    EXPECT_EQ(ParseChordRoot('h'), 11);
    EXPECT_EQ(ParseChordRoot('9'), -1);
    EXPECT_EQ(PitchClassName(6, true), "F#");
    EXPECT_EQ(PitchClassName(7, true), "G");
    EXPECT_EQ(PitchClassName(11, true), "H");
    EXPECT_EQ(PitchClassName(11, false), "B");
    EXPECT_EQ(PitchClassName(-1, true), "H");

    bool has = true;
    EXPECT_EQ(TextBeforeAt("Am7@#xy"), "Am7");
    EXPECT_EQ(TextBeforeAt("Am7"), "Am7");
    EXPECT_EQ(TextAfterAt("Am7@#x@y", has), "#x@y");
    EXPECT_TRUE(has);
    EXPECT_EQ(TextAfterAt("Am7", has), "");
    EXPECT_FALSE(has);

    EXPECT_EQ(IntervalMod12(2, 7), 5);
    EXPECT_EQ(IntervalMod12(7, 2), 7);
    EXPECT_EQ(IntervalMod12(255, 0), 9);
    EXPECT_EQ(WrapPitchClass(-12), 0);
    EXPECT_EQ(WrapPitchClass(-1), 11);
    EXPECT_EQ(WrapPitchClass(11), 11);
    EXPECT_EQ(WrapPitchClass(12), 0);
    EXPECT_EQ(WrapPitchClass(267), 255);
    EXPECT_THROW((void)WrapPitchClass(-13), zor::ZorError);
    EXPECT_THROW((void)WrapPitchClass(268), zor::ZorError);
}

TEST(ChordHelpers, LyricSyllableText)
{
    struct Case {
        const char* in;
        bool keep;
        const char* out;
    };
    const Case cases[] = {
        {"", false, " "}, {"", true, " "},         {"la-", false, "la"}, {"la-", true, "la-"},
        {"-", true, "- "}, {"-", false, ""},       {"la", false, "la"},  {"la ", true, "la "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LyricSyllableText(c.in, c.keep), c.out) << c.in << " " << c.keep;
}

TEST(ChordHelpers, ChordsInRangeValid)
{
    TStrCounterColl chords;
    chords.AddText(0, 0, 0, "C");
    chords.AddText(96, 0, 0, "Am7@#xx");
    chords.AddText(192, 0, 0, "Q");
    EXPECT_TRUE(ChordsInRangeValid(chords, 0, 100));
    EXPECT_FALSE(ChordsInRangeValid(chords, 0, 200));
    EXPECT_FALSE(ChordsInRangeValid(chords, 300, 400)); // no chord in the range
    // English notation: "B" is a note there too.
    chords.AddText(500, 0, 0, "Bm");
    EXPECT_TRUE(ChordsInRangeValid(chords, 400, 600));
}


TEST(ChordParse, WrittenChordsReadBackAlikeInEveryNotation)
{
    // Seeded random symbols: parsing never raises, and a chord that parses
    // reads back from its written form as the same chord, whatever notation
    // the options choose.
    const std::string alphabet = "CDEFGABHcmj7913#b$%+-0/45x s.u6p";
    const std::vector<TChordNotation> notations = everyNotation();
    unsigned seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    int parsed = 0;
    for (int n = 0; n < 20000; ++n) {
        std::string text(1, "CDEFGABH"[next() % 8]);
        const int len = static_cast<int>(next() % 7);
        for (int k = 0; k < len; ++k)
            text += alphabet[next() % alphabet.size()];
        RChordRec r;
        std::string name = text;
        bool ok = false;
        ASSERT_NO_THROW(ok = ParseChordSymbol(r, name, true)) << text;
        if (!ok || r.Invalid)
            continue;
        ++parsed;
        expectReadsBack(r, name, notations[next() % notations.size()], true, text);
        (void)ChordToXFEvent(text, true);
    }
    EXPECT_GT(parsed, 1000);
}

TEST(ChordParse, PowerChordsOnEveryRootReadBack)
{
    // "A5" moved to every root, spelled with sharps and with flats, in both
    // namings of B/H.
    for (const bool german : {true, false})
        for (const bool sharpKey : {true, false})
            for (std::int32_t t = 0; t < 12; ++t) {
                RChordRec r;
                std::string root = "A5";
                ASSERT_TRUE(ParseChordSymbol(r, root, german));
                ASSERT_TRUE(r.Five);
                TransposeChordRoot(r, root, 0, false, t, 0, sharpKey, german, TranspositionRow(t));
                EXPECT_EQ(WrapPitchClass(r.Root), (9 + t) % 12) << root;
                for (const TChordNotation& n : {TChordNotation{}, TChordNotation{1, 1, 1, 1, 1, 1}})
                    expectReadsBack(r, root, n, german, "A5 + " + std::to_string(t));
            }
    // Typed by hand, a sign before "5" right after the root is still an
    // altered fifth; a blank after the sign keeps it with the root.
    for (const auto& [text, root, fifth, five] :
         {std::tuple{"Bb5", 11, -1, false}, std::tuple{"Bb 5", 10, 0, true}, std::tuple{"G#5", 7, 1, false},
          std::tuple{"G# 5", 8, 0, true}, std::tuple{"C #9", 0, 0, false}, std::tuple{"C#9", 1, 0, false}}) {
        RChordRec r;
        std::string name = text;
        ASSERT_TRUE(ParseChordSymbol(r, name, true)) << text;
        EXPECT_EQ(r.Root, root) << text;
        EXPECT_EQ(r.Fifth, fifth) << text;
        EXPECT_EQ(r.Five, five) << text;
    }
}

} // namespace test_chord_symbols
} // namespace
