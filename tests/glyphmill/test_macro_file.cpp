/*
 * Checks the text format of macro libraries from both sides: what is written for a known library,
 * and what the reader makes of good, hand-written, damaged and randomly broken text. Most reading
 * tests go through readText, while the writing tests start from sampleLibrary, whose fields are
 * spelled out again in the expected layout, so the two must change together. Disk tests keep their
 * files in a TempDir. Where default values reach the result, a MacroProgramScope has to be in
 * place before the library is built, because elements take their defaults on construction.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <unistd.h>

#include "glyphmill/u_GraficLibrary.h"
#include "tests/glyphmill/macro_test_util.h"

namespace {
namespace test_macro_file {

namespace fs = std::filesystem;

namespace {

// The error result is handed out on request, so tests that check just the library can leave the
// pointer null.
TGraficLibrary readText(const std::string& text, TMacroReadErrors* errors = nullptr)
{
    TGraficLibrary lib;
    TMacroReadErrors e = lib.ReadFromLines(splitText(text));
    if (errors)
        *errors = e;
    return lib;
}

// One element of every kind with non-default fields.
TGraficLibrary sampleLibrary()
{
    TGraficLibrary lib;
    auto g = std::make_unique<TMacroGroup>("Dynamics");
    auto m = std::make_unique<TMacroObject>("ff");
    m->Width = 40;
    // A negative height shows that the sign survives writing and reading.
    m->Height = -3;
    m->MouseAnchor = 1;
    m->PlayFunction = 10;
    m->FrameOn = true;
    m->FrameWidth = 2;
    m->FrameColor = 0x00FF00;
    m->TextSplit = true;
    auto t = item(gk::Text, {{2, 3}});
    t->Caption = "ff piu";
    t->FontName = "Times New Roman";
    t->FontSize = 12;
    // Style 3 is written as "bi". The order of the letters counts: the reader test below gets 0
    // from "ib".
    t->FontStyle = 3;
    // The low byte is red, so 0x0000FF is written as clRed.
    t->Color = 0x0000FF;
    m->Add(std::move(t));
    auto l = item(gk::Line, {{0, 0}, {30, 10}});
    l->LineWidth = 2;
    l->LineEnd = "arrow";
    m->Add(std::move(l));
    auto p = item(gk::Polyline, {{0, 0}, {5, 5}, {10, 0}, {15, -5}});
    p->LineStyle = "dot";
    m->Add(std::move(p));
    auto r = item(gk::Rect, {{0, 0}, {50, 50}});
    r->BrushClear = 0;
    // This colour has no name, so it is written in hex as $00123456.
    r->BrushColor = 0x123456;
    m->Add(std::move(r));
    auto f = item(gk::Form, {{0, 0}, {10, 0}, {5, 8}});
    // Width 0 must be written as it is and not fall back to the default of 1.
    f->LineWidth = 0;
    f->BrushClear = 0;
    f->BrushColor = 0;
    m->Add(std::move(f));
    auto c = item(gk::Circle, {{-5, -5}, {5, 5}});
    // Written by its name, clWindowText. The literal is unsigned, hence the explicit cast to the
    // colour type.
    c->Color = static_cast<TMacroColor>(0x80000008);
    m->Add(std::move(c));
    // The third pair of a bow holds its angles, not a place, but it is written as x and y like the
    // others.
    m->Add(item(gk::Bow, {{0, 0}, {50, 50}, {0, 45}}));
    // Has no opening tag to write, so it becomes a lone "<>", and the reader must turn that back
    // into an element.
    m->Add(std::make_unique<TGraficItem>()); // kind 0
    g->Add(std::move(m));
    // All fields stay at their defaults, which shows that the writer puts them out too, for
    // example mw=20.
    g->Add(std::make_unique<TMacroObject>("empty"));
    lib.Add(std::move(g));
    lib.Add(std::make_unique<TMacroGroup>("Nothing"));
    return lib;
}

// Owns a directory for one test. The destructor removes it with its contents, also when a failed
// ASSERT leaves the test early.
struct TempDir {
    fs::path path;
    TempDir()
    {
        // Process id and object address together keep test processes running side by side, and two
        // objects alive at once, from sharing a directory.
        path = fs::temp_directory_path() / ("macro_test_" + std::to_string(::getpid()) + "_" +
                                           std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// Binary mode keeps "\r\n" and the single-byte characters as stored. A file that cannot be opened
// gives an empty string.
std::string fileBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream closes on return, so the bytes are on disk before the caller reads the file.
void writeBytes(const fs::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

} // namespace

TEST(MacroFile, WritesTheDesignedLayout)
{
    // The circle leaves its brush colour untouched, so bc=$00AAAAAA is this program's default;
    // under Tessil it would be white.
    MacroProgramScope prog(TMacroProgram::Glyphmill);
    // Keys depend on the element: text has font keys and no line width, the bow has no brush, and
    // "le" and "ls" appear just where they were set.
    const std::string expected = "<!macro version=1!>\n"
                                 "{macrogroup=Dynamics}\n"
                                 "  [ff]\n"
                                 "    mw=40\n    mh=-3\n    mm=1\n    mf=10\n    mr=TRUE\n    ml=2\n"
                                 "    mc=clLime\n    mt=TRUE\n"
                                 "    <text>\n      x=2\n      y=3\n      ca=ff piu\n      fn=Times New Roman\n"
                                 "      fh=12\n      fc=clRed\n      fs=bi\n    <>\n"
                                 "    <line>\n      x=0\n      y=0\n      x=30\n      y=10\n      lw=2\n"
                                 "      lc=clBlack\n      le=arrow\n    <>\n"
                                 "    <polyline>\n      x=0\n      y=0\n      x=5\n      y=5\n      x=10\n      y=0\n"
                                 "      x=15\n      y=-5\n      lw=1\n      lc=clBlack\n      ls=dot\n    <>\n"
                                 "    <rect>\n      x=0\n      y=0\n      x=50\n      y=50\n      lw=1\n"
                                 "      lc=clBlack\n      bc=$00123456\n      bs=solid\n    <>\n"
                                 "    <form>\n      x=0\n      y=0\n      x=10\n      y=0\n      x=5\n      y=8\n"
                                 "      lw=0\n      lc=clBlack\n      bc=clBlack\n      bs=solid\n    <>\n"
                                 "    <circle>\n      x=-5\n      y=-5\n      x=5\n      y=5\n      lw=1\n"
                                 "      lc=clWindowText\n      bc=$00AAAAAA\n      bs=clear\n    <>\n"
                                 "    <bow>\n      x=0\n      y=0\n      x=50\n      y=50\n      x=0\n      y=45\n"
                                 "      lw=1\n      lc=clBlack\n    <>\n"
                                 "    <>\n"
                                 "  []\n"
                                 "  [empty]\n"
                                 "    mw=20\n    mh=20\n    mm=0\n    mf=0\n    mr=FALSE\n    ml=1\n    mc=clBlack\n"
                                 "    mt=FALSE\n"
                                 "  []\n"
                                 "{}\n"
                                 "{macrogroup=Nothing}\n"
                                 "{}\n";
    EXPECT_EQ(joinLines(sampleLibrary().WriteToLines()), expected);
}

TEST(MacroFile, RoundTripKeepsEveryField)
{
    // Both programs are tried because their default brush colours differ. Writing and reading
    // happen under the same one.
    for (TMacroProgram p : {TMacroProgram::Glyphmill, TMacroProgram::Tessil}) {
        MacroProgramScope prog(p);
        TGraficLibrary lib = sampleLibrary();
        TMacroReadErrors errors;
        TGraficLibrary back = readText(joinLines(lib.WriteToLines()), &errors);
        EXPECT_EQ(errors.Count, 0);
        EXPECT_EQ(describe(back), describe(lib));
        // The reader counts x and y lines separately, so equal counts show that no half of a point
        // was lost.
        for (const auto& g : back)
            for (const auto& m : *g)
                for (const auto& e : *m)
                    EXPECT_EQ(e->YCount, e->PointCount);
    }
}

TEST(MacroFile, SaveAndLoadThroughTheDisk)
{
    MacroProgramScope prog(TMacroProgram::Glyphmill);
    TempDir dir;
    TGraficLibrary lib = sampleLibrary();
    // The source text is UTF-8, where these special characters take two or three bytes each. In
    // the file each must be a single byte.
    lib.Items(0)->Items(0)->Items(0)->Caption = "Größer €"; // stored in Windows-1252
    lib.FileName = (dir.path / "Macros.ini").string();
    ASSERT_TRUE(lib.Save());
    const std::string bytes = fileBytes(lib.FileName);
    // Searching backwards from position 0 can match just the start of the file. It also shows that
    // lines end in "\r\n" on disk.
    EXPECT_EQ(bytes.rfind("<!macro version=1!>\r\n{macrogroup=Dynamics}\r\n", 0), 0u);
    // The literal is split because "e" is a hex digit and would otherwise become part of the \xDF
    // escape. The bytes are F6 for ö, DF for ß and 80 for €.
    EXPECT_NE(bytes.find("ca=Gr\xF6\xDF" "er \x80\r\n"), std::string::npos);
    EXPECT_TRUE(IsMacroLibraryFile(lib.FileName));

    TGraficLibrary back;
    // Set beforehand so that the check below proves that Load clears it.
    back.Modified = true;
    TMacroReadErrors errors = back.Load(lib.FileName);
    EXPECT_EQ(errors.Count, 0);
    EXPECT_FALSE(back.Modified);
    EXPECT_EQ(back.FileName, lib.FileName);
    EXPECT_EQ(describe(back), describe(lib));
}

// A text Windows-1252 cannot hold would be stored as "?": the save says it
// failed and leaves the old file as it was.
TEST(MacroFile, SaveRefusesTextsTheCodePageCannotKeep)
{
    MacroProgramScope prog(TMacroProgram::Glyphmill);
    TempDir dir;
    TGraficLibrary lib = sampleLibrary();
    lib.FileName = (dir.path / "Macros.ini").string();
    // This good save provides the file that the refused saves must leave alone.
    ASSERT_TRUE(lib.Save());
    const std::string before = fileBytes(lib.FileName);
    // The captions use characters of three and four UTF-8 bytes, so code points beyond 16 bits are
    // covered. In the first, one such character among plain letters is enough to refuse the save.
    for (const char* caption : {"\xE2\x86\x92 cresc.", "\xE5\xBF\xAB", "\xF0\x9D\x84\x9E"}) {
        lib.Items(0)->Items(0)->Items(0)->Caption = caption;
        EXPECT_FALSE(lib.Save()) << caption;
        // Comparing all bytes also catches a file that was emptied or half written before the save
        // gave up.
        EXPECT_EQ(fileBytes(lib.FileName), before) << caption;
    }
}

TEST(MacroFile, MissingOrForeignFiles)
{
    TempDir dir;
    // Starts filled, so a count of 0 after loading shows that the old content was dropped.
    TGraficLibrary lib = sampleLibrary();
    const std::string missing = (dir.path / "none.ini").string();
    // A missing file is no read error: the library ends up empty and keeps the name, which is
    // where a later Save would write.
    EXPECT_EQ(lib.Load(missing).Count, 0);
    EXPECT_EQ(lib.Count(), 0);
    EXPECT_EQ(lib.FileName, missing);
    EXPECT_FALSE(IsMacroLibraryFile(missing));

    const fs::path empty = dir.path / "empty.ini";
    writeBytes(empty, "");
    EXPECT_FALSE(IsMacroLibraryFile(empty.string()));

    const fs::path foreign = dir.path / "foreign.ini";
    // The group is well formed, but the version marker is absent, so nothing may be read from it.
    writeBytes(foreign, "[Section]\r\n{macrogroup=A}\r\n  [m]\r\n  []\r\n{}\r\n");
    EXPECT_FALSE(IsMacroLibraryFile(foreign.string()));
    lib.Load(foreign.string());
    EXPECT_EQ(lib.Count(), 0);

    const fs::path marked = dir.path / "marked.ini";
    // Neither text before the marker nor another version number stops the file from being
    // recognised.
    writeBytes(marked, "xx<!macro version=7!>");
    EXPECT_TRUE(IsMacroLibraryFile(marked.string()));
}

TEST(MacroFile, ReaderRulesOnHandWrittenText)
{
    MacroProgramScope prog(TMacroProgram::Glyphmill);
    TMacroReadErrors errors;
    // Besides the cases noted beside the lines: keys and tags match in either case, a name loses
    // its first closing bracket and keeps later ones, and a group header must start in the first
    // column, so "Indented" and its macro are skipped.
    TGraficLibrary lib = readText("<!macro version=1!>\n"
                                  "{macrogroup=A}B}\n"
                                  "\n"
                                  "  [My]Sym]\n"
                                  "\tMW=31\n"               // a tab stays: the key is still found
                                  "    mf=13\n"             // out of range: previous value stays
                                  "    mm=2 mh=9\n"         // both keys are found, both take the value
                                  "    Mr=true\n"
                                  "    <TEXT>\n"
                                  "      ca=Sax=2\n"        // read as a coordinate line
                                  "      fh=12pt\n"
                                  "      fs=ib\n"
                                  "    <>\n"
                                  "    <line>\n"
                                  "      x=1\n      x=2\n      x=3\n      y=4\n"
                                  "    <>\n"
                                  "    <arc>\n"
                                  "      x=5\n"
                                  "    <>\n"
                                  "  []\n"
                                  "  [Second]\n"
                                  "    mf=abc\n"
                                  "  []\n"
                                  "{}\n"
                                  " {macrogroup=Indented}\n"
                                  "  [Lost]\n"
                                  "  []\n"
                                  "{}\n",
                                  &errors);
    // An mf value out of range and one without digits are not counted as errors, unlike numbers
    // too large for 32 bits.
    EXPECT_EQ(errors.Count, 0);
    ASSERT_EQ(lib.Count(), 1);
    TMacroGroup* g = lib.Items(0);
    EXPECT_EQ(g->Name, "AB}");
    ASSERT_EQ(g->Count(), 2);
    TMacroObject* m = g->Items(0);
    EXPECT_EQ(m->Name, "MySym]");
    EXPECT_EQ(m->Width, 31);
    EXPECT_EQ(m->PlayFunction, 0);
    // Traced: after the first "=" comes "2 mh=9", whose digits 2 and 9 join to 29. The mh key on
    // the same line gets the same number.
    EXPECT_EQ(m->MouseAnchor, 29); // the value is every digit after the first "="
    EXPECT_EQ(m->Height, 29);
    EXPECT_TRUE(m->FrameOn);
    ASSERT_EQ(m->Count(), 3);
    const TGraficItem* t = m->Items(0);
    EXPECT_EQ(t->Kind, gk::Text);
    // "ca=Sax=2" contains "x=2", so the line gives the point an x of 2 and the caption stays
    // empty.
    EXPECT_EQ(t->Caption, "");
    EXPECT_EQ(t->Points[0].x, 2);
    EXPECT_EQ(t->FontSize, 12);
    EXPECT_EQ(t->FontStyle, 0);
    const TGraficItem* l = m->Items(1);
    // Three x lines and one y line. The y belongs to the first point although it comes after all
    // the x lines.
    EXPECT_EQ(l->PointCount, 3);
    EXPECT_EQ(l->YCount, 1);
    EXPECT_EQ(l->Points[2].x, 3);
    // The unknown tag still yields an element, but one of kind None.
    EXPECT_EQ(m->Items(2)->Kind, gk::None);
    // "abc" has no digits and reads as 0, which is in range and is stored.
    EXPECT_EQ(g->Items(1)->PlayFunction, 0);

    // The third x of a line is not written; the unknown block is a lone "<>".
    std::vector<std::string> out;
    m->WriteLines(out);
    std::string text = joinLines(out);
    // The two points are written as pairs: x=1 with the only y read, 4, and x=2 with y=0.
    EXPECT_NE(text.find("    <line>\n      x=1\n      y=4\n      x=2\n      y=0\n      lw=1\n"), std::string::npos);
    EXPECT_NE(text.find("    <>\n  []\n"), std::string::npos);
    EXPECT_EQ(text.find("x=3"), std::string::npos);

    // Old-style values after the first set stay with an earlier setting.
    TGraficLibrary lib2 = readText("<!macro version=1!>\n{macrogroup=G}\n  [m]\n    mf=4\n    mf=13\n  []\n{}\n");
    EXPECT_EQ(lib2.GetMacro(0, 0)->PlayFunction, 4);
}

TEST(MacroFile, UnclosedBlocksRunOn)
{
    // Each level waits for its own end mark and passes over those of the others. The line ends at
    // "<>", so it takes lw=4; the macro ends at "[]", so it runs through "{}" and the header of H.
    TGraficLibrary lib = readText("<!macro version=1!>\n"
                                  "{macrogroup=G}\n"
                                  "  [m]\n"
                                  "    <line>\n"
                                  "      x=1\n"
                                  "  []\n"            // not an element end: the line keeps reading
                                  "      lw=4\n"
                                  "    <>\n"
                                  "    mw=7\n"
                                  "{}\n"               // the macro has no "[]": it reads on
                                  "{macrogroup=H}\n"
                                  "    mh=8\n"
                                  "  []\n"
                                  "  [n]\n"
                                  "  []\n"
                                  "{}\n");
    // H was read as a line inside the macro, so it never became a group, and [n] lands in G.
    ASSERT_EQ(lib.Count(), 1);
    ASSERT_EQ(lib.Items(0)->Count(), 2);
    TMacroObject* m = lib.GetMacro(0, 0);
    EXPECT_EQ(m->Width, 7);
    EXPECT_EQ(m->Height, 8);
    ASSERT_EQ(m->Count(), 1);
    EXPECT_EQ(m->Items(0)->LineWidth, 4);
    EXPECT_EQ(lib.GetMacro(0, 1)->Name, "n");
}

TEST(MacroFile, ReadErrorsSkipTheValueAndReadOn)
{
    TMacroReadErrors errors;
    // Four values fail: the width, the unknown colour clPink, the second x and the line colour.
    TGraficLibrary lib = readText("<!macro version=1!>\n"
                                  "{macrogroup=G}\n"
                                  "  [m]\n"
                                  "    mw=99999999999\n"   // line 3
                                  "    mc=clPink\n"
                                  "    <rect>\n"
                                  "      x=1\n"
                                  "      x=123456789012\n" // line 7: out of range, not stored
                                  "      lc=nonsense\n"
                                  "      bc=clRed\n"
                                  "    <>\n"
                                  "  []\n"
                                  "{}\n",
                                  &errors);
    EXPECT_EQ(errors.Count, 4);
    EXPECT_EQ(errors.FirstLine, 3);
    TMacroObject* m = lib.GetMacro(0, 0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Width, 20);
    EXPECT_EQ(m->FrameColor, 0);
    ASSERT_EQ(m->Count(), 1);
    // The refused x does not use up a point.
    EXPECT_EQ(m->Items(0)->PointCount, 1);
    EXPECT_EQ(m->Items(0)->Color, 0);
    // This key follows two bad ones in the same element, so it shows that reading went on.
    EXPECT_EQ(m->Items(0)->BrushColor, 0x0000FF);
}

TEST(MacroFile, PointsAreCappedAt31)
{
    // Forty points are offered; those numbered 31 to 39 must be dropped.
    std::string text = "<!macro version=1!>\n{macrogroup=G}\n  [m]\n    <form>\n";
    for (int i = 0; i < 40; ++i)
        text += "      x=" + std::to_string(i) + "\n      y=" + std::to_string(-i) + "\n";
    text += "    <>\n  []\n{}\n";
    TGraficLibrary lib = readText(text);
    const TGraficItem* f = lib.GetMacro(0, 0)->Items(0);
    EXPECT_EQ(f->PointCount, 31);
    EXPECT_EQ(f->YCount, 31);
    // Index 30 is the last slot and must hold the 31st point, not be overwritten by later ones.
    // The extra parentheses keep the macro from splitting at the comma.
    EXPECT_EQ(f->Points[30], (TMacroPoint{30, -30}));
}

TEST(MacroFile, LineEndingsOfOtherEditors)
{
    // Mixes "\r", "\r\n" and "\n", and the last line has no ending. If a lone "\r" did not end a
    // line, the group header would stick to the version marker.
    TGraficLibrary lib = readText("<!macro version=1!>\r{macrogroup=G}\r\n  [a]\n  []\r{}");
    ASSERT_EQ(lib.Count(), 1);
    EXPECT_EQ(lib.GetMacro(0, 0)->Name, "a");
}

// Broken files made from a good one by fixed-seed mutations: the reader ends,
// holds at most 31 points per element, and what it read writes and reads
// back to a stable text.
TEST(MacroFile, FuzzedFilesNeverHoldTheReader)
{
    MacroProgramScope prog(TMacroProgram::Glyphmill);
    const std::vector<std::string> good = sampleLibrary().WriteToLines();
    // Mostly characters the format itself uses, so the damage often yields nearly valid lines that
    // reach deep into the reader.
    const std::string alphabet = "<>[]{}=;-$xyXYmwhcl0123456789 \tabfsTRUE@#";
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        // The standard fixes the output of mt19937, and plain modulo avoids library-specific
        // distributions, so a seed printed on failure gives the same edits again.
        std::mt19937 rng(seed);
        std::vector<std::string> lines = good;
        const int edits = 1 + static_cast<int>(rng() % 12);
        // Stops once all lines are erased, since the modulo below would divide by zero.
        for (int k = 0; k < edits && !lines.empty(); ++k) {
            std::size_t i = rng() % lines.size();
            switch (rng() % 6) {
            case 0: lines.erase(lines.begin() + static_cast<long>(i)); break;
            // The inserted line is a reference into the same vector, which vector::insert must
            // handle even when it reallocates.
            case 1: lines.insert(lines.begin() + static_cast<long>(i), lines[rng() % lines.size()]); break;
            case 2:
                if (!lines[i].empty())
                    lines[i][rng() % lines[i].size()] = alphabet[rng() % alphabet.size()];
                break;
            // The added 1 allows the line to stay whole and avoids a modulo by zero on an empty
            // line.
            case 3: lines[i] = lines[i].substr(0, rng() % (lines[i].size() + 1)); break;
            case 4: {
                std::string junk;
                for (std::size_t n = rng() % 20; n > 0; --n)
                    junk += alphabet[rng() % alphabet.size()];
                lines.insert(lines.begin() + static_cast<long>(i), junk);
                break;
            }
            case 5:
                // Thirty-five exceeds the cap of 31 when the run falls inside one element. Each
                // line goes in before the previous one, so the numbers run downwards.
                for (int n = 0; n < 35; ++n) // a long run of points
                    lines.insert(lines.begin() + static_cast<long>(i), "      x=" + std::to_string(n));
                break;
            }
        }
        // Errors are expected here, so their count is ignored.
        TGraficLibrary lib;
        (void)lib.ReadFromLines(lines);
        for (const auto& g : lib)
            for (const auto& m : *g)
                for (const auto& e : *m) {
                    ASSERT_GE(e->PointCount, 0) << seed;
                    ASSERT_LE(e->PointCount, MacroMaxPoints) << seed;
                    ASSERT_LE(e->YCount, MacroMaxPoints) << seed;
                }
        // Names with brackets and captions with key text settle after a few
        // rounds; then writing and reading is stable.
        std::vector<std::string> text = lib.WriteToLines();
        for (int round = 0; round < 3; ++round) {
            TGraficLibrary again;
            (void)again.ReadFromLines(text);
            text = again.WriteToLines();
        }
        // Compares texts rather than fields, because the text does not carry everything the reader
        // holds, such as the third x of a line.
        TGraficLibrary last;
        (void)last.ReadFromLines(text);
        EXPECT_EQ(joinLines(last.WriteToLines()), joinLines(text)) << "seed " << seed;
    }
}

} // namespace test_macro_file
} // namespace
