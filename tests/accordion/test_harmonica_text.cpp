/*
 * Checks the two text forms of a layout, sections headed by a bracketed name and closed by "[]",
 * and blocks between HarmonicaLayout tags, along with the library file that can hold either. Most
 * tests write a layout, read it with the matching reader and compare it with keptBySections, which
 * models the losses. The readers take a line list and an index that they move on, so layouts can
 * be read one after another: a section leaves it behind its closing line, ReadTagged on the end
 * tag of a complete block. Numbers out of range are clamped or zeroed rather than reported,
 * whereas a failed save throws EWriteError.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <string>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"
#include "accordion/zor_Harmonica.h"
#include "model/u_InstrLib.h"
#include "tests/accordion/harmonica_test_util.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_harmonica_text {

namespace {

std::string golden() { return std::string(TESSIL_TEST_DATA_DIR) + "/accordion/HarmonicaMap.ini"; }

std::string bytesText(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }

// The two layouts of the golden file.
std::unique_ptr<THarmonicaLibrary> goldenLibrary()
{
    auto lib = std::make_unique<THarmonicaLibrary>();
    auto a = std::make_unique<THarmonicaLayout>("Steirische \xC3\xA4");
    a->nDiskantRow = 1;
    a->Druck[1][1] = 60;
    a->Druck[1][2] = 64;
    a->Zug[1][1] = 62;
    a->nBass[1] = 2;
    a->nBass[2] = 1;
    a->BassDruck[1][1][1] = 43;
    a->BassZug[1][1][1] = 38;
    a->BassIsChord[1][2] = true;
    a->BassText[1][2] = "G";
    a->BassTextExt[1][2] = "x";
    // Keys count from 1, the inline arrays from 0. Button 2 of row 1 gets 55, 59, 62 for push and
    // 50, 54, 57 for pull.
    for (int k = 1; k <= 3; ++k) {
        a->BassDruck[1][k][2] = std::array{55, 59, 62}[static_cast<std::size_t>(k - 1)];
        a->BassZug[1][k][2] = std::array{50, 54, 57}[static_cast<std::size_t>(k - 1)];
        a->BassDruck[2][k][1] = std::array{48, 52, 55}[static_cast<std::size_t>(k - 1)];
        a->BassZug[2][k][1] = std::array{47, 50, 53}[static_cast<std::size_t>(k - 1)];
    }
    a->BassIsChord[2][1] = true;
    a->BassDruck[2][4][1] = 9; // the second row keeps three keys in the text forms
    auto b = std::make_unique<THarmonicaLayout>("a[]b");
    b->nDiskantRow = 2;
    b->Taktstriche = true;
    b->DruckBalkenDelta = 50;
    b->Basschannel = 3;
    b->Velocitybase = 90;
    // Has to follow the change of the base. The reader derives the codes from the stored base, so
    // stale codes here would make the reloaded layout unequal.
    b->UpdateVelocityCodes();
    b->SubName = "Sub";
    b->nBass[1] = b->nBass[2] = 0;
    // More than the section form stores: that file says 2, while the tagged form keeps the 5.
    b->BassDelta = 5;
    lib->Add(std::move(a));
    lib->Add(std::move(b));
    return lib;
}

// What the sectioned form keeps of a layout: the second row's fourth keys,
// bass rows 3-6, the spare fields are lost; counts and offsets recomputed.
std::unique_ptr<THarmonicaLayout> keptBySections(const THarmonicaLayout& l)
{
    THarmonicaLayout defaults("x");
    auto k = l.CreateCopy();
    for (int b = 1; b <= 20; ++b) {
        k->BassDruck[2][4][b] = k->BassZug[2][4][b] = 0;
        for (int r = 3; r <= 6; ++r) {
            k->BassIsChord[r][b] = false;
            // An unused label is a single blank, not an empty string, so clearing it would make
            // Equals fail against a freshly read layout.
            k->BassText[r][b] = " ";
            k->BassTextExt[r][b].clear();
            for (int n = 1; n <= 4; ++n)
                k->BassDruck[r][n][b] = k->BassZug[r][n][b] = 0;
        }
    }
    for (int r = 3; r <= 6; ++r)
        k->nBass[r] = 0;
    k->SpareFlag = false;
    // Taken from a fresh layout, because the reader leaves these bytes at their defaults.
    k->SpareBytes = defaults.SpareBytes;
    // Covers just the values above 2. The writer turns a negative one into 2 as well, so a layout
    // with a negative BassDelta must not be passed here.
    if (k->BassDelta > 2)
        k->BassDelta = 2;
    // Comes after all the clearing, as the recount depends on the tables.
    k->CountButtons();
    return k;
}

TTextLines sectionOf(const THarmonicaLayout& l)
{
    TTextLines lines;
    l.WriteSection(lines);
    return lines;
}

// Compares whole lines, leading blanks included, so the tagged tests must spell out the
// indentation.
bool hasLine(const TTextLines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// For lists holding one section from the first line on. The read flag reports that a section was
// found; without that check a default layout could pass for a loaded one.
std::unique_ptr<THarmonicaLayout> readSection(const TTextLines& lines)
{
    int index = 0;
    bool read = false;
    auto l = THarmonicaLayout::CreateFromSection(lines, index, read);
    EXPECT_TRUE(read);
    return l;
}

// Every count and key inside the tables, and every consumer runs.
void expectUsable(const THarmonicaLayout& l)
{
    EXPECT_GE(l.nDiskantRow, 0);
    EXPECT_LE(l.nDiskantRow, 5);
    EXPECT_GE(l.nBassRow, 0);
    EXPECT_LE(l.nBassRow, 6);
    for (int r = 1; r <= 6; ++r) {
        EXPECT_GE(l.nBass[r], 0);
        EXPECT_LE(l.nBass[r], 20);
    }
    for (int r = 1; r <= 5; ++r)
        for (int j = 1; j <= 16; ++j) {
            EXPECT_LE(l.Druck[r][j], 127);
            EXPECT_GE(l.Zug[r][j], 0);
        }
    TTextLines lines;
    l.WriteSection(lines);
    l.WriteTaggedBlock(lines, "", true);
    // Equality with its own copy shows that a layout built from damaged input can still be copied
    // and compared.
    EXPECT_TRUE(l.Equals(*l.CreateCopy()));
    // Steps through the keys 0, 7, 14 up to 126. The results do not matter here; the calls just
    // have to cope with any layout a reader returned.
    for (int key = 0; key < 128; key += 7) {
        std::uint8_t row = 0, head = 0;
        bool push = true;
        (void)AccordionKeyToNotation(&l, static_cast<std::uint8_t>(key), row, push, head);
        std::string label;
        ChordButtonLabel(l, static_cast<std::uint8_t>(key), l.Velocitybase, 20, label);
    }
}

} // namespace

TEST(HarmonicaSections, WritesTheGoldenFileByteForByte)
{
    TempFolder tmp;
    const std::string path = tmp.file("HarmonicaMap.ini");
    goldenLibrary()->SaveToFile(path);
    // Raw bytes are compared, so line ends and character encoding count as much as the content.
    EXPECT_EQ(bytesText(readBytes(path)), bytesText(readBytes(golden())));
}

TEST(HarmonicaSections, ReadsTheGoldenFile)
{
    auto lib = THarmonicaLibrary::CreateFromFile(golden());
    ASSERT_EQ(lib->Count(), 2);
    auto expected = goldenLibrary();
    EXPECT_TRUE(lib->Items(0)->Equals(*keptBySections(*expected->Items(0))));
    auto b = keptBySections(*expected->Items(1));
    // The writer put a blank between the brackets, and the reader does not take it out again.
    b->Name = "a[ ]b";
    EXPECT_TRUE(lib->Items(1)->Equals(*b));
    EXPECT_EQ(lib->Items(0)->BassDruck[2][4][1], 0);
    EXPECT_EQ(lib->Items(1)->VelocityCodes[0], 90);
    // 1 stands for the section form and 2 for the tagged one; a missing file also counts as 1.
    EXPECT_EQ(THarmonicaLibrary::ProbeFileForm(golden()), 1);
}

TEST(HarmonicaSections, ReadsLineFeedFilesAndBlankLines)
{
    TempFolder tmp;
    std::string text = bytesText(readBytes(golden()));
    std::string lf;
    for (char c : text)
        if (c != '\r')
            lf += c;
    // Dropping the carriage returns leaves bare line feeds. The blank lines and the stray value in
    // front belong to no section and must not produce a layout of their own.
    writeText(tmp.file("lf.ini"), "\n\nstray=1\n" + lf);
    auto lib = THarmonicaLibrary::CreateFromFile(tmp.file("lf.ini"));
    ASSERT_EQ(lib->Count(), 2);
    EXPECT_EQ(lib->Items(0)->Name, "Steirische \xC3\xA4");
    EXPECT_EQ(lib->Items(1)->SubName, "Sub");
}

TEST(HarmonicaSections, SaveAndLoadLosesOnlyWhatTheFormCannotHold)
{
    TempFolder tmp;
    auto lib = std::make_unique<THarmonicaLibrary>();
    auto l = harmtest::unusualLayout();
    l->SpareFlag = true;
    l->SpareBytes[2] = 99;
    l->nBass[3] = 4;
    l->BassText[3][1] = "R";
    l->BassDruck[3][1][1] = 30;
    // The library gets a copy and the test keeps l, since the original is needed afterwards to
    // build the expectation.
    lib->Add(l->CreateCopy());
    lib->Add(std::make_unique<THarmonicaLayout>("second"));
    lib->SaveToFile(tmp.file("m.ini"));

    auto back = THarmonicaLibrary::CreateFromFile(tmp.file("m.ini"));
    ASSERT_EQ(back->Count(), 2);
    const THarmonicaLayout& r = *back->Items(0);
    EXPECT_TRUE(r.Equals(*keptBySections(*l)));
    EXPECT_EQ(r.Basschannel, 3);
    EXPECT_EQ(r.Chordchannel, 5);
    EXPECT_EQ(r.BassTextExt[1][2], "extra");
    EXPECT_EQ(r.BassTextExt[2][7], "7th");
    // The fourth key of a button survives in row 1 but not in row 2, where the file has a 0 in its
    // place.
    EXPECT_EQ(r.BassDruck[1][4][3], 99);
    EXPECT_EQ(r.BassDruck[2][4][1], 0);
    EXPECT_EQ(r.nBass[3], 0);
    EXPECT_FALSE(r.SpareFlag);
    EXPECT_EQ(r.SpareBytes[2], 1);
    EXPECT_TRUE(back->Items(1)->Equals(*keptBySections(THarmonicaLayout("second"))));
}

TEST(HarmonicaSections, OptionalLines)
{
    THarmonicaLayout l("x");
    // The two channel lines go together: changing the bass channel to 3 also brings out the chord
    // channel, though that still has its default 1.
    l.Basschannel = 3;
    TTextLines lines = sectionOf(l);
    EXPECT_TRUE(hasLine(lines, "Basschannel=3"));
    EXPECT_TRUE(hasLine(lines, "Chordchannel=1"));
    // With 2 for bass and 1 for chord both channels are back at their defaults, and neither line
    // is written.
    l.Basschannel = 2;
    lines = sectionOf(l);
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("channel="), std::string::npos) << line;
        EXPECT_EQ(line.find("Velocitybase="), std::string::npos) << line;
        EXPECT_EQ(line.find("SubName="), std::string::npos) << line;
    }
    l.BassDelta = 0;
    EXPECT_TRUE(hasLine(sectionOf(l), "BassDelta=0"));
    // A negative value is written as 2, the same as one that is too large, while 0 stays 0.
    l.BassDelta = -4;
    EXPECT_TRUE(hasLine(sectionOf(l), "BassDelta=2"));
}

TEST(HarmonicaSections, ReaderEdgeCases)
{
    // A button line without a sign, a short key list, a zero row count.
    auto l = readSection({"[E]", "nDiskantRow=0", "nBassRow=0", "Druck=61,62", "BassBttn1=Xy,1,2,3,4,5,6,7,8,9",
                          "BassBttn2=+,A,1,2,3,4,5,6,7,8,9", "Taktstriche=1", "BassDelta=7", "Velocitybase=abc",
                          "DiskantVolume=-77", "Hollerand=2", "Pausen=0", "[]"});
    EXPECT_EQ(l->Name, "E");
    // The section form raises a zero row count to 1; the tagged form keeps 0.
    EXPECT_EQ(l->nDiskantRow, 1);
    EXPECT_EQ(l->nBassRow, 1);
    EXPECT_EQ(l->Druck[1][1], 61);
    EXPECT_EQ(l->Druck[1][2], 62);
    EXPECT_EQ(l->Druck[1][3], 0);
    EXPECT_EQ(l->BassText[1][1], "?");
    EXPECT_FALSE(l->BassIsChord[1][1]);
    EXPECT_EQ(l->BassDruck[1][1][1], 1);
    EXPECT_EQ(l->BassDruck[1][4][1], 4);
    EXPECT_EQ(l->BassZug[1][4][1], 8);
    EXPECT_EQ(l->BassText[2][1], "A");
    EXPECT_TRUE(l->BassIsChord[2][1]);
    EXPECT_EQ(l->BassZug[2][4][1], 8); // the ninth number is ignored
    EXPECT_EQ(l->DruckBalkenDelta, 50); // no line, bar lines on
    // The reader turns an out-of-range 7 into 1, unlike the writer, which limits to 2.
    EXPECT_EQ(l->BassDelta, 1);
    EXPECT_EQ(l->Velocitybase, 0); // no digits
    EXPECT_EQ(l->DiskantVolume, 77); // signs are lost
    // The value 2 does not switch the flag on, whereas Taktstriche=1 above does.
    EXPECT_FALSE(l->Hollerand);
    EXPECT_FALSE(l->Pausen);

    // Lines before the header are ignored; a section cut off by the end of
    // the lines keeps what was read and no push-bar default.
    int index = 0;
    bool read = false;
    auto cut = THarmonicaLayout::CreateFromSection({"nDiskantRow=4", "[Cut]", "nDiskantRow=2", "SubName=Alpen"},
                                                   index, read);
    EXPECT_TRUE(read);
    EXPECT_EQ(cut->nDiskantRow, 2);
    EXPECT_EQ(cut->SubName, "Alpen");
    // The default of 50 is filled in when the closing line is met. Without that line the value
    // stays at -1.
    EXPECT_EQ(cut->DruckBalkenDelta, -1);
    // All four lines are used up, so the index equals the size of the list and a loop over
    // sections ends.
    EXPECT_EQ(index, 4);

    // Key names are found in any letter case; extra text before any button
    // is ignored.
    auto lc = readSection({"[k]", "  bass1textext=lost", "velocitybase=80", "BASSBTTN1=+,Q,1,2,3", "  Bass1TextExt=kept",
                           "[]"});
    EXPECT_EQ(lc->Velocitybase, 80);
    EXPECT_EQ(lc->VelocityCodes[0], 80);
    // An extra text belongs to the last button read in its row. The first one came before any
    // button and is lost; the second goes to button 1.
    EXPECT_EQ(lc->BassTextExt[1][1], "kept");
}

TEST(HarmonicaSections, CountsAndKeysTheTablesCannotHoldAreClamped)
{
    TTextLines lines = {"[Big]", "nDiskantRow=9", "nBassRow=9", "nBass1=50", "nBass2=21", "Basschannel=300"};
    // Six lines for five rows, starting with 100 to 105, so row 5 must show 104. The second number
    // is too high for a key, and the third does not even fit 32 bits.
    for (int r = 0; r < 6; ++r)
        lines.push_back("Druck=" + std::to_string(100 + r) + ",300,2147483648999");
    lines.emplace_back("Zug=128");
    // The labels b0 to b20 make 21 buttons for 20 places, so the last one kept is b19. The extra
    // text that follows goes to button 20, although the line before it was dropped.
    for (int b = 0; b < 21; ++b)
        lines.push_back("BassBttn1=-,b" + std::to_string(b) + ",200,1,1,1,2,2,2,2");
    lines.emplace_back("  Bass1TextExt=last");
    lines.emplace_back("[]");
    auto l = readSection(lines);
    EXPECT_EQ(l->nDiskantRow, 5);
    EXPECT_EQ(l->nBassRow, 6);
    EXPECT_EQ(l->nBass[1], 20);
    EXPECT_EQ(l->nBass[2], 20);
    EXPECT_EQ(l->Basschannel, 255);
    EXPECT_EQ(l->Druck[5][1], 104); // the sixth line is ignored
    EXPECT_EQ(l->Druck[1][2], 0);   // key above 127
    EXPECT_EQ(l->Druck[1][3], 0);   // past the 32-bit range
    EXPECT_EQ(l->Zug[1][1], 0);
    EXPECT_EQ(l->BassText[1][20], "b19"); // the 21st line is ignored
    EXPECT_EQ(l->BassTextExt[1][20], "last");
    EXPECT_EQ(l->BassDruck[1][1][20], 0);
    // Clamping is only worth something if later code can rely on it, so the same layout also goes
    // through the writers and lookups.
    expectUsable(*l);
    TTextLines out;
    l->WriteSection(out);
    EXPECT_TRUE(hasLine(out, "nDiskantRow=5"));
}

TEST(HarmonicaSections, NamesThatLookLikeSectionEndsSurvive)
{
    TempFolder tmp;
    THarmonicaLibrary lib;
    // A header is the name between brackets, so "ends[" would be written as "[ends[]" and an empty
    // name as "[]", both of which look like a section end. The writer adds a blank in each case:
    // "ends[ " and " ".
    for (const char* name : {"a[]b", "ends[", "[]", "", "plain"})
        lib.Add(std::make_unique<THarmonicaLayout>(name));
    lib.SaveToFile(tmp.file("n.ini"));
    auto back = THarmonicaLibrary::CreateFromFile(tmp.file("n.ini"));
    ASSERT_EQ(back->Count(), 5);
    EXPECT_EQ(back->Items(0)->Name, "a[ ]b");
    EXPECT_EQ(back->Items(1)->Name, "ends[ ");
    EXPECT_EQ(back->Items(2)->Name, "[ ]");
    EXPECT_EQ(back->Items(3)->Name, " ");
    EXPECT_EQ(back->Items(4)->Name, "plain");
}

TEST(HarmonicaSections, TextsHoldingBracketsKeepTheirSection)
{
    // Labels, the sub name, sound names and extra texts are written as they
    // stand; a "[]" inside them must not end the section.
    TempFolder tmp;
    THarmonicaLibrary lib;
    // These texts appear behind an equals sign or within a button line, where the reader must take
    // "[]" as part of the value.
    auto l = harmtest::unusualLayout();
    l->SubName = "System []";
    l->DeviceName[1] = "Port []";
    l->BassText[1][2] = "[]";
    l->BassTextExt[2][1] = "x[]";
    lib.Add(l->CreateCopy());
    lib.Add(harmtest::threeRowLayout());
    lib.SaveToFile(tmp.file("b.ini"));
    auto back = THarmonicaLibrary::CreateFromFile(tmp.file("b.ini"));
    ASSERT_EQ(back->Count(), 2);
    EXPECT_TRUE(back->Items(0)->Equals(*keptBySections(*l)));
    EXPECT_EQ(back->Items(0)->BassText[1][2], "[]");
    EXPECT_EQ(back->Items(0)->Druck[1][2], 50);
    EXPECT_TRUE(back->Items(1)->Equals(*keptBySections(*harmtest::threeRowLayout())));

    // A line of its own, or any line that is no value line, still ends it.
    const TTextLines lines = {"[a]", "nDiskantRow=2", "x[]", "nDiskantRow=4", "[]"};
    int index = 0;
    bool read = false;
    EXPECT_EQ(THarmonicaLayout::CreateFromSection(lines, index, read)->nDiskantRow, 2);
    // The index stands behind "x[]", the line that ended the section, so the nDiskantRow=4 after
    // it was not taken into the layout.
    EXPECT_EQ(index, 3);
}

TEST(HarmonicaSections, LabelsHoldingCommasKeepTheirKeys)
{
    // Labels are written as they stand, so a comma in a label adds fields
    // before the keys; both text forms still read label and keys back.
    for (const std::string& label : std::vector<std::string>{"a,b", ",", "x,", ",x", "7,", std::string(100000, ',')}) {
        // The label "7," starts with something that reads as a number, so the keys cannot be found
        // by looking for the first numeric field. The last label consists of 100000 commas and
        // makes a line with a huge number of fields.
        auto l = harmtest::threeRowLayout();
        l->BassText[1][3] = label;
        l->BassText[2][2] = label;
        auto back = readSection(sectionOf(*l));
        EXPECT_TRUE(back->Equals(*keptBySections(*l))) << label.size();
        EXPECT_EQ(back->BassText[2][2], label);

        TTextLines lines;
        l->WriteTaggedBlock(lines, "", false);
        // ParseTaggedBlock starts at the first line of the block and gets the end tag from the
        // caller.
        int index = 0;
        THarmonicaLayout tagged("");
        EXPECT_TRUE(tagged.ParseTaggedBlock(lines, index, "</HarmonicaLayout>"));
        EXPECT_TRUE(tagged.Equals(*keptBySections(*l))) << label.size();
    }
}

TEST(HarmonicaLibrary, MissingFileGivesNoMapAndNewLayout)
{
    TempFolder tmp;
    const std::string path = tmp.file("HarmonicaMap.ini");
    // Has to come before CreateFromFile, which writes the file when it is missing; afterwards the
    // probe would no longer see a missing file.
    EXPECT_EQ(THarmonicaLibrary::ProbeFileForm(path), 1);
    auto lib = THarmonicaLibrary::CreateFromFile(path);
    ASSERT_EQ(lib->Count(), 1);
    EXPECT_TRUE(lib->Items(0)->Equals(THarmonicaLayout("NewLayout")));
    EXPECT_EQ(bytesText(readBytes(path)), "NoMap\r\n");

    // A folder that does not exist: nothing written, still a layout.
    auto nowhere = THarmonicaLibrary::CreateFromFile(tmp.file("no/such/HarmonicaMap.ini"));
    ASSERT_EQ(nowhere->Count(), 1);
    EXPECT_EQ(nowhere->Items(0)->Name, "NewLayout");

    // An empty file is treated like a missing one: the library still holds one layout, so Items(0)
    // is valid.
    writeText(tmp.file("empty.ini"), "");
    EXPECT_EQ(THarmonicaLibrary::CreateFromFile(tmp.file("empty.ini"))->Items(0)->Name, "NewLayout");
    EXPECT_EQ(HarmonicaMapPath(), UserDataFolder + "HarmonicaMap.ini");
}

TEST(HarmonicaLibrary, FailedSaveReportsAndKeepsTheOldFile)
{
    TempFolder tmp;
    const std::string path = tmp.file("HarmonicaMap.ini");
    goldenLibrary()->SaveToFile(path);
    const auto before = readBytes(path);

    THarmonicaLibrary big;
    // Forty layouts take far more than the 4000 bytes allowed below, so the save must break off
    // midway.
    for (int i = 0; i < 40; ++i)
        big.Add(harmtest::unusualLayout());
    // A disk that fills up: writes past 4000 bytes fail.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Just the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 4000;
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, the write fails
    // with an error that SaveToFile can report. The signal therefore has to be ignored before the
    // limit is lowered.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // An EXPECT, not an ASSERT: the test goes on after a failure and restores the limit and the
    // handler, which would otherwise affect every later test in the process.
    EXPECT_THROW(big.SaveToFile(path), EWriteError);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(readBytes(path), before);

    // A target that cannot be replaced.
    std::filesystem::create_directories(tmp.file("dir.ini/inside"));
    EXPECT_THROW(big.SaveToFile(tmp.file("dir.ini")), EWriteError);
    EXPECT_TRUE(std::filesystem::is_directory(tmp.file("dir.ini/inside")));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(tmp.path()))
        ++entries;
    // The two entries are HarmonicaMap.ini and dir.ini; a third would be a leftover from one of
    // the failed saves.
    EXPECT_EQ(entries, 2); // no temporary file left behind
}

TEST(HarmonicaLibrary, GetLayoutCopyAndIndexOfEqual)
{
    auto lib = goldenLibrary();
    // Both indices lie just outside the range 0 to 1 and give a null pointer rather than an
    // exception.
    EXPECT_EQ(lib->GetLayout(-1), nullptr);
    EXPECT_EQ(lib->GetLayout(2), nullptr);
    EXPECT_EQ(lib->GetLayout(1), lib->Items(1));

    auto copy = lib->CreateCopy();
    ASSERT_EQ(copy->Count(), 2);
    EXPECT_NE(copy->Items(0), lib->Items(0));
    EXPECT_TRUE(copy->Items(1)->Equals(*lib->Items(1)));

    THarmonicaLayout probe = *lib->Items(0);
    // 0 is also the answer when nothing is found, so callers cannot tell that apart from a match
    // at the first place.
    EXPECT_EQ(lib->IndexOfEqual(probe), 0); // no global library yet
    HarmonicaLibrary = lib->CreateCopy();
    // The global library now holds the first layout at 0 and again at 2. The search reports 2, the
    // later of the two, which also sets a match apart from the 0 for "not found".
    HarmonicaLibrary->Add(lib->Items(0)->CreateCopy());
    // Searched in the global library, whatever library it is called on.
    THarmonicaLibrary other;
    EXPECT_EQ(other.IndexOfEqual(probe), 2);
    EXPECT_EQ(other.IndexOfEqual(*lib->Items(1)), 1);
    EXPECT_EQ(other.IndexOfEqual(THarmonicaLayout("none")), 0);
    HarmonicaLibrary->ClearAndFree();
    EXPECT_EQ(other.IndexOfEqual(probe), 0);
    // The global must be empty again, as other tests may count on there being no library.
    HarmonicaLibrary.reset();
}

// ---------------------------------------------------------------- tagged form

TEST(HarmonicaTagged, BlockLinesAndRoundTrip)
{
    auto l = harmtest::unusualLayout();
    TTextLines lines;
    // The tag is written one blank deeper than the given indent and the values two more, so an
    // indent of two gives three and five blanks.
    l->WriteTagged(lines, "  ");
    EXPECT_EQ(lines.front(), "   <HarmonicaLayout>");
    EXPECT_EQ(lines[1], "     Name='Club \xC3\xA4 m\xC3\xBC'");
    EXPECT_EQ(lines.back(), "   </HarmonicaLayout>");
    EXPECT_TRUE(hasLine(lines, "     Pausen=FALSE"));
    EXPECT_TRUE(hasLine(lines, "     Basschannel=3"));
    EXPECT_TRUE(hasLine(lines, "     Chordchannel=5"));
    EXPECT_TRUE(hasLine(lines, "     SubName='Club-System'"));
    EXPECT_TRUE(hasLine(lines, "     BassDelta=2"));
    EXPECT_TRUE(hasLine(lines, "     Bass1TextExt='extra'"));
    // The fourth push and pull keys of a row-2 button are written as 0; the line keeps eight
    // numbers, as in row 1.
    EXPECT_TRUE(hasLine(lines, "     BassBttn2=+,D,62,65,68,0,66,69,72,0"));

    // Embeds the block in a surrounding one, as in a song. Reading starts at index 1, the opening
    // tag, and must stop on the closing tag, the last line but one, so that the outer reader finds
    // its own end.
    lines.insert(lines.begin(), "  <PrintTrack>");
    lines.emplace_back("  </PrintTrack>");
    int index = 1;
    THarmonicaLayout back("");
    EXPECT_TRUE(back.ReadTagged(lines, index, "</HarmonicaLayout>"));
    EXPECT_EQ(index, static_cast<int>(lines.size()) - 2);
    EXPECT_TRUE(back.Equals(*keptBySections(*l)));
    EXPECT_EQ(back.DruckBalkenDelta, 12);
}

TEST(HarmonicaTagged, DefaultOptionsWriteNoOptionLines)
{
    // A fresh layout has its options at their defaults, and lines for those are left out.
    // DruckBalkenDelta is written even when 0.
    THarmonicaLayout l("x");
    TTextLines lines;
    l.WriteTaggedBlock(lines, "", true);
    EXPECT_EQ(lines[0], "// Version 2 //");
    EXPECT_EQ(lines[1], "<HarmonicaLayout>");
    for (const char* key : {"Taktstriche=", "Pausen=", "Hollerand=", "ShowSpezHeader=", "AlternateScore=",
                            "CapitelLetterDown=", "Basschannel=", "Chordchannel=", "Velocitybase=", "SubName="})
        for (const auto& line : lines)
            EXPECT_EQ(line.find(key), std::string::npos) << line;
    EXPECT_TRUE(hasLine(lines, "  DruckBalkenDelta=0"));
}

TEST(HarmonicaTagged, ReadTaggedCases)
{
    // A version line right after the tag leaves the layout as it is.
    auto l = harmtest::unusualLayout();
    // ReadTagged reports success but stops on the version line, index 1, and reads nothing: the
    // nDiskantRow=1 below it must not reach the layout.
    const TTextLines versioned = {"<HarmonicaLayout>", "// Version 2 //", "  nDiskantRow=1", "</HarmonicaLayout>"};
    int index = 0;
    EXPECT_TRUE(l->ReadTagged(versioned, index, "</HarmonicaLayout>"));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(l->Equals(*harmtest::unusualLayout()));

    // No end tag: the song reader is told.
    THarmonicaLayout cut("");
    index = 0;
    EXPECT_FALSE(cut.ReadTagged({"<HarmonicaLayout>", "  Name='Cut'", "  Taktstriche=true"}, index,
                                "</HarmonicaLayout>"));
    // The index is past the last line. Unlike a section that is cut off, the tagged form still
    // fills in the push-bar default of 50, as bar lines are on.
    EXPECT_EQ(index, 3);
    EXPECT_EQ(cut.Name, "Cut");
    EXPECT_TRUE(cut.Taktstriche);
    EXPECT_EQ(cut.DruckBalkenDelta, 50);

    // Zero rows stay zero; negative and absurd numbers are kept in range.
    THarmonicaLayout t("");
    index = 0;
    // Key lists lose their sign, so -5 becomes 5, while negative counts and bases become 0. The
    // five short Druck lines follow a first one, which makes six for five rows. Bass2TextExt comes
    // without any row-2 button before it and is dropped.
    const TTextLines odd = {"<HarmonicaLayout>",  "  nDiskantRow=0",  "  nBassRow=-3",     "  nBass1=-2",
                            "  nBass2=99",        "  Velocitybase=-1", "  Chordchannel=999", "  Druck=-5,300,7",
                            "  Druck=1",          "  Druck=2",        "  Druck=3",         "  Druck=4",
                            "  Druck=5",          "  BassBttn1=-,q,1000,2,3,4,5,6,7,8", "  Bass2TextExt='none'",
                            "  Pausen=false",     "  Hollerand=True", "  nBassRow=99999999999", "</HarmonicaLayout>"};
    EXPECT_TRUE(t.ReadTagged(odd, index, "</HarmonicaLayout>"));
    EXPECT_EQ(t.nDiskantRow, 0);
    EXPECT_EQ(t.nBass[1], 0);
    EXPECT_EQ(t.nBass[2], 20);
    // The last line for a key wins: the 99999999999 replaces the earlier -3, and as it does not
    // fit the integer range it gives 0.
    EXPECT_EQ(t.nBassRow, 0); // no number that fits: 0
    EXPECT_EQ(t.Velocitybase, 0);
    EXPECT_EQ(t.Chordchannel, 255);
    EXPECT_EQ(t.Druck[1][1], 5);
    EXPECT_EQ(t.Druck[1][2], 0);
    EXPECT_EQ(t.Druck[5][1], 4); // the sixth line has no room
    EXPECT_EQ(t.BassDruck[1][1][1], 0);
    EXPECT_EQ(t.BassText[1][1], "q");
    EXPECT_EQ(t.BassTextExt[2][1], "");
    // The values are accepted in any letter case; the writer itself uses capitals, as in
    // Pausen=FALSE.
    EXPECT_FALSE(t.Pausen);
    EXPECT_TRUE(t.Hollerand);
    expectUsable(t);
}

TEST(HarmonicaTagged, LibraryFileInTheTaggedForm)
{
    TempFolder tmp;
    TTextLines lines;
    auto lib = goldenLibrary();
    // The version line is asked for once, in front of the first block; the second block follows
    // without one, and both must be found.
    lib->Items(0)->WriteTaggedBlock(lines, "", true);
    lib->Items(1)->WriteTaggedBlock(lines, "", false);
    SaveTextLines(tmp.file("t.ini"), lines);
    EXPECT_EQ(THarmonicaLibrary::ProbeFileForm(tmp.file("t.ini")), 2);
    auto back = THarmonicaLibrary::CreateFromFile(tmp.file("t.ini"));
    ASSERT_EQ(back->Count(), 2);
    EXPECT_TRUE(back->Items(0)->Equals(*keptBySections(*lib->Items(0))));
    auto b = keptBySections(*lib->Items(1));
    b->BassDelta = 5; // the tagged form keeps the number
    EXPECT_TRUE(back->Items(1)->Equals(*b));
}

namespace {

// A layout whose names, labels and texts hold every key word of both text
// forms, with and without the blanks the tagged form writes before them.
std::unique_ptr<THarmonicaLayout> layoutNamedWithKeys()
{
    // A reader that searches a line for a key anywhere, rather than at its start, would take one
    // of these texts for a value line. The closing tag at the end does the same to a careless
    // search for the end of the block.
    const std::string keys = "nDiskantRow=Druck=Zug=nBassRow=nBass1=nBass2=BassDelta=BassBttn1=BassBttn2="
                             "DiskantVolume=AkkordVolume=BassVolume=Taktstriche=Pausen=SpezHeader=ShowSpezHeader="
                             "AlternateScore=CapitelLetterDown=DiskantDevice=DiskantFamily=DiskantInstr="
                             "ChordDevice=ChordFamily=ChordInstr=BassDevice=BassFamily=BassInstr=Basschannel="
                             "Chordchannel=Velocitybase=SubName=Hollerand=SpaceBassChord=DruckBalkenDelta="
                             "Bass1TextExt=Bass2TextExt=  Druck=  Zug=  Name=</HarmonicaLayout>";
    auto l = std::make_unique<THarmonicaLayout>("Name " + keys);
    l->nDiskantRow = 2;
    l->Druck[1][1] = 60;
    l->Zug[2][3] = 62;
    l->SubName = "Sub " + keys;
    for (std::size_t k = 0; k < 3; ++k) {
        l->DeviceName[k] = "Device " + keys;
        l->FamilyName[k] = "Family " + keys;
        l->InstrName[k] = "Instr " + keys;
    }
    l->nBass[1] = 1;
    l->BassText[1][1] = "G";
    l->BassDruck[1][1][1] = 43;
    l->BassTextExt[1][1] = "Ext " + keys;
    l->nBass[2] = 1;
    // With its two leading blanks this text looks just like a value line of the tagged form. Read
    // as such, it would put 1, 2, 3 into a pull row.
    l->BassTextExt[2][1] = "  Zug=1,2,3";
    return l;
}

} // namespace

TEST(HarmonicaSections, NamesAndTextsHoldingKeyWordsReloadUnchanged)
{
    TempFolder tmp;
    THarmonicaLibrary lib;
    lib.Add(layoutNamedWithKeys());
    lib.Add(std::make_unique<THarmonicaLayout>("second"));
    lib.SaveToFile(tmp.file("a.ini"));
    auto back = THarmonicaLibrary::CreateFromFile(tmp.file("a.ini"));
    ASSERT_EQ(back->Count(), 2);
    EXPECT_TRUE(back->Items(0)->Equals(*keptBySections(*lib.Items(0))));
    back->SaveToFile(tmp.file("b.ini"));
    // Saving what was loaded must give the same bytes, so repeated loading and saving cannot
    // change a file bit by bit.
    EXPECT_EQ(bytesText(readBytes(tmp.file("b.ini"))), bytesText(readBytes(tmp.file("a.ini"))));
}

TEST(HarmonicaSections, NamesWindows1252CannotHoldReloadUnchanged)
{
    TempFolder tmp;
    THarmonicaLibrary lib;
    // The strings are UTF-8. This name mixes letters from several scripts, while the sub name
    // below fits Windows-1252, so one file must carry both kinds and bring each back unchanged.
    auto l = std::make_unique<THarmonicaLayout>("\xC5\x81ukasz \xD0\x96 \xE6\x97\xA5");
    l->SubName = "Steirische \xC3\xA4";
    l->DeviceName[0] = "/home/\xC5\x82ukasz/";
    lib.Add(std::move(l));
    lib.SaveToFile(tmp.file("a.ini"));
    auto back = THarmonicaLibrary::CreateFromFile(tmp.file("a.ini"));
    ASSERT_EQ(back->Count(), 1);
    EXPECT_EQ(back->Items(0)->Name, "\xC5\x81ukasz \xD0\x96 \xE6\x97\xA5");
    EXPECT_EQ(back->Items(0)->SubName, "Steirische \xC3\xA4");
    EXPECT_EQ(back->Items(0)->DeviceName[0], "/home/\xC5\x82ukasz/");
    back->SaveToFile(tmp.file("b.ini"));
    EXPECT_EQ(bytesText(readBytes(tmp.file("b.ini"))), bytesText(readBytes(tmp.file("a.ini"))));
}

TEST(HarmonicaTagged, NamesAndTextsHoldingKeyWordsReloadUnchanged)
{
    const auto l = layoutNamedWithKeys();
    TTextLines lines;
    l->WriteTagged(lines, "  ");
    int index = 0;
    THarmonicaLayout back("");
    ASSERT_TRUE(back.ReadTagged(lines, index, "</HarmonicaLayout>"));
    // The index is on the real end tag, the last line, and not on one of the earlier lines whose
    // text holds the same tag.
    EXPECT_EQ(index, static_cast<int>(lines.size()) - 1);
    EXPECT_TRUE(back.Equals(*keptBySections(*l)));
    TTextLines again;
    back.WriteTagged(again, "  ");
    EXPECT_EQ(again, lines);
}

// ---------------------------------------------------------------- damaged text

TEST(HarmonicaFuzz, BothTextReadersSurviveDamagedLines)
{
    TTextLines section = sectionOf(*harmtest::unusualLayout());
    TTextLines tagged;
    harmtest::unusualLayout()->WriteTaggedBlock(tagged, "", false);
    // A fixed seed repeats the same damage on each run with the same library, so the round number
    // printed on failure is enough to find the case again.
    std::mt19937 rng(20240611);
    const std::string alphabet = "0123456789,-=+[]'\"abcXYZ \t\xE4";
    // Takes the lines by value, so each round starts from the intact text. One to twelve edits
    // remove, double, shorten or change lines; an early end is possible when no line is left.
    auto damage = [&](TTextLines lines) {
        std::uniform_int_distribution<int> what(0, 5);
        const int edits = 1 + static_cast<int>(rng() % 12);
        for (int e = 0; e < edits && !lines.empty(); ++e) {
            const std::size_t i = rng() % lines.size();
            std::string& line = lines[i];
            switch (what(rng)) {
            case 0: lines.erase(lines.begin() + static_cast<long>(i)); break;
            case 1: lines.insert(lines.begin() + static_cast<long>(i), line); break;
            case 2:
                // The remainder needs a size above zero, and it is less than the size, so the line
                // gets shorter each time. The next case has the same guard.
                if (!line.empty())
                    line.resize(rng() % line.size());
                break;
            case 3:
                if (!line.empty())
                    line[rng() % line.size()] = alphabet[rng() % alphabet.size()];
                break;
            // Appends a number that can exceed 32 bits. The product stays below 4.3e15, so the
            // 64-bit multiplication itself cannot overflow.
            case 4: line += std::to_string(static_cast<std::int64_t>(rng()) * 1000003); break;
            default: line.insert(rng() % (line.size() + 1), 1, alphabet[rng() % alphabet.size()]); break;
            }
        }
        return lines;
    };
    for (int round = 0; round < 400; ++round) {
        const TTextLines s = damage(section);
        int index = 0;
        // Relies on the reader moving the index on with every call, even when it finds no section;
        // otherwise this loop would not end. The layout must be usable whatever the read flag
        // says.
        while (index < static_cast<int>(s.size())) {
            bool read = false;
            auto l = THarmonicaLayout::CreateFromSection(s, index, read);
            expectUsable(*l);
        }
        const TTextLines t = damage(tagged);
        // The return value is ignored because the end tag itself may be damaged. What counts is
        // that the index stays within the list and the layout stays usable.
        index = 0;
        THarmonicaLayout l("");
        (void)l.ParseTaggedBlock(t, index, "</HarmonicaLayout>");
        EXPECT_LE(index, static_cast<int>(t.size()));
        expectUsable(l);
        // Stops at the first bad round; otherwise one fault could be reported hundreds of times
        // over.
        if (HasFailure())
            FAIL() << "round " << round;
    }
}

} // namespace test_harmonica_text
} // namespace
