// Guitar chord grips: the library files in both name forms and damaged,
// grip codes, sounding pitches, the grip table and its lookup, and the
// diagram as recorded drawing operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_SVG.h"
#include "model/zor_GuitarLib.h"
#include "tests/model/grip_test_util.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_guitar_grips {

namespace {

const std::vector<GripSpec> sampleGrips = {
    {"Am7", 9, 10, 35, 1, marks({2, 1, 231, 3, 1, 229, 4, 3, 230, 5, 1, 229, 6, 2, 232, 7, 1, 229})},
    {"C", 0, 0, 35, 1, marks({2, 1, 231, 3, 4, 229, 4, 3, 230, 5, 1, 229, 6, 2, 232, 7, 1, 229})},
    {"Cadd9", 0, 1, 35, 1, marks({3, 4, 229})},
    {"C6", 0, 1, 35, 1, marks({3, 4, 230})},
    {"Hm7b5", 11, 10, 36, 0x22, marks({2, 1, 237})},
    {"Off", 12, 3, 35, 1, ""}, // outside the table
};

TGitiObject gripWith(std::uint8_t position, const std::string& frets)
{
    TGitiObject g(35, 7, 0);
    g.Position = position;
    g.Frets = frets;
    return g;
}

RChordRec chord(const char* text)
{
    RChordRec r;
    std::string s = text;
    EXPECT_TRUE(ParseChordSymbol(r, s, true)) << text;
    return r;
}

} // namespace

TEST(GripLibrary, ReadsBothNameForms)
{
    TempFolder tmp;
    for (int version : {1, 2, 5}) {
        const std::string path = tmp.file("GitLib" + std::to_string(version) + ".glb");
        writeLibrary(path, version, sampleGrips);
        std::string error = "x";
        auto lib = ReadGripLibraryFile(path, &error);
        ASSERT_TRUE(lib) << error;
        EXPECT_TRUE(error.empty());
        ASSERT_EQ(lib->Grips.Count(), 6);
        const TGitiObject& am = *lib->Grips.Items(0);
        EXPECT_EQ(am.Name, "Am7");
        EXPECT_EQ(am.Root, 9);
        EXPECT_EQ(am.ChordType, 10);
        EXPECT_EQ(am.Code, 35);
        EXPECT_EQ(am.Position, 1);
        EXPECT_EQ(am.Frets, sampleGrips[0].frets);
        EXPECT_EQ(lib->Grips.Items(4)->Position, 0x22);
        EXPECT_EQ(lib->Grips.Items(4)->Code, 36);
    }
}

TEST(GripTable, LoadsByHeaderFormAndKeepsFileOrder)
{
    TempFolder tmp;
    for (int version : {2, 3}) {
        const std::string path = tmp.file("Table" + std::to_string(version) + ".glb");
        writeLibrary(path, version, sampleGrips);
        TGripTable table;
        ASSERT_TRUE(LoadGripTable(path, table)) << version;
        ASSERT_EQ(table.Cell(9, 10).Count(), 1);
        EXPECT_EQ(table.Cell(9, 10)[0]->Name, "Am7");
        ASSERT_EQ(table.Cell(0, 1).Count(), 2);
        EXPECT_EQ(table.Cell(0, 1)[0]->Name, "Cadd9");
        EXPECT_EQ(table.Cell(0, 1)[1]->Name, "C6");
        EXPECT_EQ(table.Cell(5, 5).Count(), 0) << "a cell without grips stays empty";
        FreeGripTable(table);
        EXPECT_EQ(table.Cell(0, 1).Count(), 0);
    }
}

TEST(GripTable, MissingOrCutFileGivesPlaceholders)
{
    TempFolder tmp;
    const std::string good = tmp.file("good.glb");
    writeLibrary(good, 3, sampleGrips);
    const auto bytes = readBytes(good);
    const std::string cut = tmp.file("cut.glb");
    writeBytes(cut, std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 9));
    for (const std::string& path : {tmp.file("missing.glb"), cut}) {
        TGripTable table;
        ASSERT_TRUE(LoadGripTable(good, table));
        EXPECT_FALSE(LoadGripTable(path, table)) << path;
        int cells = 0;
        for (int root = 0; root < GripRoots; ++root)
            for (int family = 0; family < GripFamilies; ++family) {
                const auto& cell = table.Cell(root, family);
                ASSERT_EQ(cell.Count(), 4);
                for (const auto& g : cell) {
                    EXPECT_EQ(g->Name, " ");
                    EXPECT_EQ(g->Root, root);
                    EXPECT_EQ(g->ChordType, family);
                    EXPECT_EQ(g->Code, '#');
                    EXPECT_EQ(g->Position, 1);
                    EXPECT_TRUE(g->Frets.empty());
                }
                ++cells;
            }
        EXPECT_EQ(cells, 156);
    }
}

TEST(GripLibrary, DamagedFilesGiveTheReadersError)
{
    TempFolder tmp;
    std::string error;
    EXPECT_FALSE(ReadGripLibraryFile(tmp.file("missing.glb"), &error));
    EXPECT_NE(error.find("missing.glb"), std::string::npos);

    const std::string over = tmp.file("over.glb");
    writeLibrary(over, 5, sampleGrips, 5000); // more grips claimed than the file holds
    EXPECT_FALSE(ReadGripLibraryFile(over, &error));
    EXPECT_FALSE(error.empty());

    // Every cut of a good file fails cleanly.
    const std::string good = tmp.file("good.glb");
    writeLibrary(good, 2, sampleGrips);
    const auto bytes = readBytes(good);
    for (std::size_t n = 0; n < bytes.size(); n += 7) {
        const std::string cut = tmp.file("cut.glb");
        writeBytes(cut, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(n)));
        EXPECT_FALSE(ReadGripLibraryFile(cut)) << n;
    }
}

TEST(GripCodes, TextAfterAtAndFrameCode)
{
    EXPECT_EQ(GripTextAfterAt("Am7@#\x01xyz"), "#\x01xyz");
    EXPECT_EQ(GripTextAfterAt("Am7"), "");
    EXPECT_EQ(GripTextCode(""), 35);
    EXPECT_EQ(GripTextCode("Am7"), 0);       // no grip code
    EXPECT_EQ(GripTextCode("A@$x"), 0);      // grip code too short
    EXPECT_EQ(GripTextCode("A@%\x01\x02\x03"), 37);
    EXPECT_EQ(GripTextCode("A@"), 0);

    // The marks travel as Windows-1252 characters in the UTF-8 chord text.
    const TGitiObject g = gripWith(0x25, marks({2, 4, 229, 7, 1, 231}));
    const std::string code = GripCodeText(g);
    EXPECT_EQ(code, "#%\x02\x04\xc3\xa5\x07\x01\xc3\xa7");
    EXPECT_EQ(GripBytes(code), "#%" + g.Frets);
    EXPECT_EQ(GripTextCode("Am@" + code), 35);
}

TEST(GripPitches, MarksAndPosition)
{
    TGitiObject g = gripWith(1, marks({2, 4, 229, 7, 1, 231}));
    EXPECT_EQ(GripStringPitches(g), (std::array<int, 6>{43, -1, -1, -1, -1, -1}));
    g.Position = 0x25; // fret V, numeral in row 2
    EXPECT_EQ(GripStringPitches(g)[0], 45);
    // Open strings of a full grip; a later group for a string wins; a barre
    // and strings outside 2-7 set nothing; an unfinished group is ignored.
    g = gripWith(1, marks({2, 1, 229, 3, 1, 230, 4, 1, 232, 5, 1, 229, 6, 1, 229, 7, 1, 229, 7, 2, 229, 3, 1, 238,
                           1, 3, 229, 8, 3, 229, 0, 9, 229, 5, 4}));
    EXPECT_EQ(GripStringPitches(g), (std::array<int, 6>{40, 45, 50, 55, 59, 65}));
}

TEST(GripTable, CellsOfChords)
{
    struct Case {
        const char* text;
        int row, column, variant;
    };
    const Case cases[] = {
        {"Am7", 9, 10, 0},  {"C/E", 0, 7, 4},  {"G7b9", 7, 3, 1},  {"G7#9", 7, 3, 2}, {"G79", 7, 3, 0},
        {"G5", 7, 6, 0},    {"G7sus4", 7, 5, 1}, {"C6", 0, 1, 0},  {"C69", 0, 1, 1},  {"Cj7", 0, 4, 0},
        {"Cj79", 0, 4, 1},  {"Cadd9", 0, 1, 1}, {"C/G", 0, 7, 3}, {"C/A", 0, 7, 2},  {"C/Bb", 0, 7, 1},
        {"C/D", 0, 7, 0},   {"C", 0, 0, 0},    {"C7", 0, 2, 0},    {"C7#11", 0, 3, 3}, {"C7b13", 0, 3, 4},
        {"H0", 11, 11, 0},  {"Cm6", 0, 9, 0},  {"Cmj7", 0, 9, 1},  {"Cm/G", 0, 12, 4}, {"Cm/A", 0, 12, 2},
        {"Cm/Bb", 0, 12, 1}, {"Cm/H", 0, 12, 0}, {"Cm/Eb", 0, 8, 0}, {"Cm9", 0, 9, 2}, {"Cm", 0, 8, 0},
        {"Cm7b5", 0, 10, 0}, {"Cm75", 0, 10, 2}, {"Cm79", 0, 10, 1}, {"Cb", 11, 0, 0}, {"H#", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const TGripCell cell = GripCellOfChord(chord(c.text));
        EXPECT_EQ(cell.Row, c.row) << c.text;
        EXPECT_EQ(cell.Column, c.column) << c.text;
        EXPECT_EQ(cell.Variant, c.variant) << c.text;
    }
}

TEST(GripTable, LookupByNameByVariantAndEmpty)
{
    TGitiLibrary lib;
    for (const auto& s : sampleGrips) {
        auto g = std::make_unique<TGitiObject>(s.code, s.root, s.type);
        g->Name = s.name;
        g->Position = s.position;
        g->Frets = s.frets;
        lib.Grips.Add(std::move(g));
    }
    const TGripTable table(lib);
    EXPECT_EQ(table.Cell(0, 1).Count(), 2);
    EXPECT_EQ(table.Cell(9, 10).Count(), 1);

    // By name: "C6" lies in column 1 of row 0; the chord's own cell would
    // be column 1 variant 0 ("Cadd9"), the name wins.
    EXPECT_EQ(ChordTableLookup(chord("c6"), table)->Name, "C6");
    // "Am7" found by its cell.
    EXPECT_EQ(ChordTableLookup(chord("Am 7"), table)->Name, "Am7");
    // By variant: C9 is column 1 variant 1.
    EXPECT_EQ(ChordTableLookup(chord("C9"), table)->Name, "C6");
    // A name in another column of the row wins over the cell.
    TGitiLibrary lib2;
    auto g = std::make_unique<TGitiObject>(35, 2, 12);
    g->Name = "D7";
    lib2.Grips.Add(std::move(g));
    const TGripTable table2(lib2);
    EXPECT_EQ(ChordTableLookup(chord("D7"), table2)->ChordType, 12);
    // Empty cells give none.
    EXPECT_EQ(ChordTableLookup(chord("Cj7"), table), nullptr);
    EXPECT_EQ(ChordTableLookup(chord("C/E"), table), nullptr);
    // A variant beyond the cell takes its first grip.
    TGitiLibrary lib3;
    lib3.Grips.Add(std::make_unique<TGitiObject>(35, 0, 7));
    lib3.Grips.Items(0)->Name = "C/G";
    const TGripTable table3(lib3);
    EXPECT_EQ(ChordTableLookup(chord("C/E"), table3), table3.Cell(0, 7).Items(0));
    // The grip outside the table is not in it.
    for (int r = 0; r < GripRoots; ++r)
        EXPECT_EQ(table.Cell(r, 3).Count(), 0);
}

TEST(GripDiagram, RecordedOperations)
{
    // A barre over three strings at row 1 from string 2, finger marks, a
    // muted string, a mark on string 9 (skipped), position V in row 2; the
    // grip code in the text wins over the arguments.
    const std::string grip =
        std::string("A@") + '#' + '\x25' + marks({2, 1, 239, 4, 3, 229, 5, 3, 230, 6, 2, 232, 7, 1, 231, 9, 1, 229});
    TRecord_Canvas c;
    DrawGuitarChord(c, 100, 200, 1.0, 0x0000FF, marks({3, 1, 229}), 1, 38, AnsiToUtf8(grip));
    EXPECT_EQ(c.Text(), "SetBkMode 1\nSetTextAlign 24\nSetFont \"Orv6\" 42 $0000FF 0\nTextOut 100 200 \"#\"\n"
                        // x1 = 95 + 5, 16 per string, rising 6 above the fret line, 4 thick
                        "Polygon 100,101 116,95 132,95 148,101 132,99 116,99\n"
                        "TextOut 127 145 \"'\"\nTextOut 142 145 \"(\"\nTextOut 158 123 \"*\"\nTextOut 174 101 \")\"\n"
                        "SetFont \"Times New Roman\" 12 $0000FF 0\nSetTextAlign 26\nTextOut 92 166 \"V\"\n");

    // From the arguments at zoom 2: the ukulele frame of code 38, no
    // numeral for position 1.
    TRecord_Canvas d;
    DrawGuitarChord(d, 0, 300, 2.0, 0, marks({3, 1, 229}), 1, 38, "G");
    EXPECT_EQ(d.Text(), "SetBkMode 1\nSetTextAlign 24\nSetFont \"Orv6\" 84 $000000 0\nTextOut 0 300 \"&\"\n"
                        "TextOut 22 102 \"'\"\n");
    // Other codes take the frame without nut; 223 the one with it.
    for (const auto& [code, frame] : std::vector<std::pair<int, std::string>>{{223, "#"}, {37, "%"}, {36, "$"},
                                                                              {0, "$"}}) {
        TRecord_Canvas e;
        DrawGuitarChord(e, 0, 0, 1.0, 0, {}, 0, static_cast<std::uint8_t>(code), "");
        EXPECT_EQ(e.Lines().at(3), "TextOut 0 0 \"" + frame + "\"") << code;
        EXPECT_EQ(e.Lines().size(), 4u);
    }
    // Position XIII; a low nibble of 14 draws no numeral.
    TRecord_Canvas f;
    DrawGuitarChord(f, 50, 100, 1.0, 0, {}, 0x0D, 35, "");
    EXPECT_EQ(f.Lines().back(), "TextOut 42 22 \"XIII\"");
    TRecord_Canvas g;
    DrawGuitarChord(g, 50, 100, 1.0, 0, {}, 0x0E, 35, "");
    EXPECT_EQ(g.Lines().size(), 4u);
}

} // namespace test_guitar_grips
} // namespace
