// Print section: defaults, lyric-line fonts, texts, the system distance base
// and both stored forms with what they lose.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "layout/u_PrintSection.h"
#include "tests/layout/records_test_util.h"

namespace {
namespace test_PrintSection {

namespace {

std::vector<std::uint8_t> sectionBytes(const TPrintSectionData& s, int stream = 5)
{
    return writeBytes([&](TWriter& w) {
        w.SetStreamVersion(static_cast<std::uint16_t>(stream));
        s.WriteToStream(w);
    });
}

std::unique_ptr<TPrintSectionData> readSection(const std::vector<std::uint8_t>& bytes, int version = 2,
                                               int stream = 5)
{
    // The reader takes nothing about the format from these bytes: object version, integer size,
    // real size and header version must all be set before CreateFromReader, and must match how the
    // bytes were written.
    TestReader t(bytes, versionsWith(ovi::PrintSection, static_cast<std::uint8_t>(version)));
    t.reader.IntSize = stream == 2 ? 2 : 4;
    t.reader.RealSize = stream == 2 ? 6 : 8;
    t.reader.LoadedHeaderVersion = static_cast<std::uint16_t>(stream);
    auto s = TPrintSectionData::CreateFromReader(t.reader);
    // Bytes left over would mean that reader and writer disagree about the record's length, even
    // if the values look right.
    EXPECT_TRUE(t.reader.AtEnd());
    return s;
}

std::vector<std::string> textOf(const TPrintSectionData& s)
{
    std::vector<std::string> lines{"<PrintSection>"};
    // Only the body is written here, and the block's own tags are added around it, as the reader
    // expects.
    s.WriteToText(lines, " ");
    lines.push_back("</PrintSection>");
    return lines;
}

std::unique_ptr<TPrintSectionData> readText(const std::vector<std::string>& lines)
{
    // Keys missing from the text keep what a new section holds, so the result is defaults plus the
    // lines given.
    auto s = std::make_unique<TPrintSectionData>("Main");
    int i = 0;
    s->ReadFromText(lines, i, "</PrintSection>");
    // The index has to rest on the closing line, the last one given.
    EXPECT_EQ(i, static_cast<int>(lines.size()) - 1);
    return s;
}

// A section that differs from the defaults wherever the binary form can say so.
std::unique_ptr<TPrintSectionData> busySection()
{
    auto s = std::make_unique<TPrintSectionData>("Score 2");
    s->PartNr = 2;
    s->Ti1 = "Für Elise";
    s->TeL1 = "Tempo: 120";
    s->TeR2 = "arr.";
    s->TitelAllign = 2;
    s->xFirstS = 40;
    s->FirstHH = 600;
    s->Fooder.clear();
    s->PageNumOn = true;
    s->SpaceTop = 300;
    s->NotSize = 1.75;
    s->NotSpace = 3;
    // 110 can be stored exactly at size 1.75, since 40 + round(40 x 1.75) = 110. Other distances
    // may come back changed from the binary form.
    s->yToNextSys = 110;
    s->FreeLDiv = true;
    s->BarsPLine = 5;
    s->NumTyp = 3;
    s->MFonts = "Tahoma";
    s->MFontStyle = 1;
    s->MT = {"Times New Roman", 3, 200};
    s->TAB = {"Courier New", 2, 28};
    // The lyric lines are all alike because the binary form keeps only the first and gives it to
    // the others. SLFactorArray stays at its default for the same reason: it is not stored there.
    s->SLFontNameArray.fill("Arial Narrow");
    s->SLStyleArray.fill(2);
    s->SLHighArray.fill(33);
    s->TeL2ZorF = true;
    s->SwingOn = true;
    s->SwingTyp = 2;
    s->NoteMin = 3;
    s->NoteBest = 12;
    s->Auft = true;
    s->Auftn = 1;
    s->Schlussn = 3;
    s->GroupAllways = true;
    s->NBInMid = true;
    s->NDouble = true;
    s->AllaBreve = true;
    s->AllaBreveKind = 1;
    s->LineW = 1.25;
    s->PressH = 6.5;
    s->PrintTracks = std::make_unique<TPrintTrackList>();
    s->PrintTracks->Add(richTrack(StaffDrumMap));
    s->PrintTracks->Add(richTrack(StaffAccordion));
    return s;
}

} // namespace

TEST(PrintSection, DefaultsAndAnEmptyTextBlock)
{
    TPrintSectionData s("Main");
    EXPECT_EQ(s.TeL2, "Tempo:");
    EXPECT_EQ(s.TeR1, "Words and Music by");
    EXPECT_EQ(s.Fooder, "Printed by Korvane");
    EXPECT_EQ(s.C.FontName, "Orv5a Chords");
    EXPECT_EQ(s.TAB.High, 24);
    EXPECT_EQ(s.AllaBreveKind, 8);
    EXPECT_FALSE(s.AllaBreve);
    auto read = readText({"<PrintSection>", "</PrintSection>"});
    EXPECT_EQ(read->Name, "Main");
    // The track list stays null until something supplies it, so code that uses it has to check
    // first.
    EXPECT_EQ(read->PrintTracks, nullptr);
    EXPECT_EQ(textOf(*read), textOf(s));
    // SetDefaults keeps GroupAllways and the print tracks.
    s.GroupAllways = true;
    // An empty list is enough here, as the check is only that SetDefaults leaves the pointer in
    // place.
    s.PrintTracks = std::make_unique<TPrintTrackList>();
    s.NotSize = 3;
    s.SetDefaults();
    EXPECT_TRUE(s.GroupAllways);
    EXPECT_NE(s.PrintTracks, nullptr);
    EXPECT_EQ(s.NotSize, 2.0);
}

TEST(PrintSection, LyricLineFonts)
{
    TPrintSectionData s("Main");
    s.SLFontNameArray[0] = "Line1";
    s.SLFontNameArray[1] = "Line2";
    s.SLHighArray[1] = 40;
    s.SLStyleArray[1] = 1;
    s.SLFactorArray[1] = 150;
    EXPECT_EQ(s.GetLyricFontName(3), "Line1");
    EXPECT_EQ(s.LyricBlockHeight(2, 1.0), 90); // round(30 x 1.5) twice
    s.SLIsSetArray[1] = true;
    EXPECT_EQ(s.GetLyricFontName(3), "Line2");
    EXPECT_EQ(s.GetLyricFontStyle(5), 1);
    EXPECT_EQ(s.GetLyricFontHeight(2), 40);
    EXPECT_EQ(s.GetLyricFontName(1), "Line1");
    // Lines run from 1 to 5. A number outside them gets the plain defaults: Arial, style 0, height
    // 30 and scale 1.5, not the values of the nearest line.
    EXPECT_EQ(s.GetLyricFontName(0), "Arial");
    EXPECT_EQ(s.GetLyricFontStyle(6), 0);
    EXPECT_EQ(s.GetLyricFontHeight(-1), 30);
    EXPECT_DOUBLE_EQ(s.GetLyricLineScale(2), 2.0);
    EXPECT_DOUBLE_EQ(s.GetLyricLineScale(9), 1.5);
    // Lines 2 and 3 take line 2's height and scale: 45 + 80 + 80.
    EXPECT_EQ(s.LyricBlockHeight(3, 1.0), 205);
    // The number of lines is capped at 5: one at 45 and four at 40 x 2.0 = 80 make 365.
    EXPECT_EQ(s.LyricBlockHeight(9, 1.0), 45 + 4 * 80);
    EXPECT_EQ(s.LyricBlockHeight(1, 0.5), 22); // round(22.5), halves to even
    EXPECT_EQ(s.LyricBlockHeight(0, 1.0), 0);
}

TEST(PrintSection, TitleAndTempoTexts)
{
    // Only one number is replaced in all. TeL1 is tried first, and TeL2 is touched only when TeL1
    // has none, so "120 120" becomes "96 120" and texts without a number stay as they are.
    struct Case {
        const char *l1, *l2, *wantL1, *wantL2;
    } cases[] = {
        {"Tempo: 120", "Tempo: 120", "Tempo: 96", "Tempo: 120"},
        {"", "Tempo: 120 bpm", "", "Tempo: 96 bpm"},
        {"Moderato", "Swing", "Moderato", "Swing"},
        {"120 120", "", "96 120", ""},
    };
    for (const auto& c : cases) {
        TPrintSectionData s("Main");
        s.TeL1 = c.l1;
        s.TeL2 = c.l2;
        s.SetTempoText(96);
        EXPECT_EQ(s.TeL1, c.wantL1);
        EXPECT_EQ(s.TeL2, c.wantL2);
    }
    TPrintSectionData s("Main");
    s.Ti1 = "Title";
    // The title itself is kept; the texts around it, the footer and the page string are emptied.
    s.ClearTitleTexts();
    EXPECT_EQ(s.Ti1, "Title");
    EXPECT_TRUE(s.TeL2.empty() && s.TeR1.empty() && s.Fooder.empty() && s.PageString.empty());
}

TEST(PrintSection, TrackHeightsFollowTheChosenSet)
{
    TPrintSectionData s("Main");
    s.PrintTracks = std::make_unique<TPrintTrackList>();
    // Each track holds two sets of distances. The false set comes out 1.4 times the values given
    // here: 90 becomes 126, 140 becomes 196, 80 becomes 112.
    s.PrintTracks->Add(TPrintTrackObject::Create(90, 140, 145, 132, 79, 1));
    s.PrintTracks->Add(TPrintTrackObject::Create(80, 100, 50, 132, 79, 0));
    s.RestoreTrackHeights(false);
    EXPECT_EQ(s.PrintTracks->Items(0)->DistTop, 126);
    EXPECT_EQ(s.PrintTracks->Items(0)->TrackH, 126 + 196 + 160);
    // Tracks are stacked, so the second one's top is the first one's height: 126 + 196 + 160 =
    // 482.
    EXPECT_EQ(s.PrintTracks->Items(1)->Top, 482);
    EXPECT_EQ(s.PrintTracks->Items(1)->TrackH, 112 + 140);
    s.PrintTracks->Items(1)->DistBottom = 150;
    // The live distance is saved into the chosen set only: LEyNext takes 150 while yNext keeps
    // 100. That is why switching to the other set below brings 100 back.
    s.SaveTrackHeights(false);
    EXPECT_EQ(s.PrintTracks->Items(1)->LEyNext, 150);
    EXPECT_EQ(s.PrintTracks->Items(1)->yNext, 100);
    s.RestoreTrackHeights(true);
    EXPECT_EQ(s.PrintTracks->Items(1)->DistBottom, 100);
    // In the true set the first track takes 90 + 140 + 145 = 375. Tops must be worked out again
    // after every change of set.
    EXPECT_EQ(s.PrintTracks->Items(1)->Top, 375);
}

TEST(PrintSection, SystemDistanceBaseAgainstEveryBase)
{
    // The plain search: every base in a wide range, the closest result.
    for (double size : {2.0, 1.75, 1.5, 1.0, 0.6, 2.4}) {
        TPrintSectionData s("Main");
        s.NotSize = size;
        for (int y = 0; y <= 400; ++y) {
            // The record stores a base b instead of the distance, and reading gives b + round(b x
            // size). SystemDistanceBase has to find the b whose result lies closest to the wanted
            // distance.
            s.yToNextSys = y;
            const std::int32_t b = s.SystemDistanceBase();
            std::int64_t best = -1;
            for (std::int64_t k = -10; k <= 500; ++k) {
                // Halves must round to even as in the code under test. At size 1.5 a base of 3
                // gives 3 + round(4.5) = 7, while rounding halves up would give 8.
                const std::int64_t miss = std::llabs(k + std::llround(std::nearbyint(k * size)) - y);
                if (best < 0 || miss < best)
                    best = miss;
            }
            const std::int64_t got = b + zor::checkedRound(b * size);
            // The misses are compared, not the bases, because two bases can lie equally close to
            // the same distance.
            EXPECT_EQ(std::llabs(got - y), best) << size << " " << y;
        }
    }
    // At 2.0 only multiples of 3 come back: 100 is stored as 33 and reads 99.
    auto s = std::make_unique<TPrintSectionData>("Main");
    // Base 33 gives 33 + 66 = 99 and base 34 gives 102, so 99 is the closer one. A second round
    // changes nothing more, and repeated saving does not drift.
    s->yToNextSys = 100;
    EXPECT_EQ(readSection(sectionBytes(*s))->yToNextSys, 99);
    s->yToNextSys = 99;
    EXPECT_EQ(readSection(sectionBytes(*s))->yToNextSys, 99);
}

TEST(PrintSection, BinaryFormRoundTripsAndLosesLyricLinesAfterTheFirst)
{
    auto s = busySection();
    const auto bytes = sectionBytes(*s);
    auto back = readSection(bytes);
    // Comparing the bytes written again covers every stored value at once, but not those the
    // writer leaves out.
    EXPECT_EQ(sectionBytes(*back), bytes);
    EXPECT_EQ(back->PrintTracks->Count(), 2);
    EXPECT_EQ(back->yToNextSys, 110); // 40 + round(40 x 1.75)
    EXPECT_DOUBLE_EQ(back->NotSize, 1.75);
    EXPECT_EQ(back->SwingTyp, 2);
    EXPECT_TRUE(back->GroupAllways);
    EXPECT_EQ(back->MT, s->MT);
    // Lyric line 1 goes to all lines; only line 1 is set.
    s->SLFontNameArray[2] = "Other";
    s->SLIsSetArray[2] = true;
    // Neither this factor nor HarmCBDistance is part of the record, so they come back as 100 and
    // 0.
    s->SLFactorArray[0] = 80;
    s->HarmCBDistance = 7;
    back = readSection(sectionBytes(*s));
    EXPECT_EQ(back->GetLyricFontName(3), "Arial Narrow");
    EXPECT_FALSE(back->SLIsSetArray[2]);
    EXPECT_EQ(back->SLFactorArray[0], 100);
    EXPECT_EQ(back->HarmCBDistance, 0);
    // The copy writes the same bytes.
    EXPECT_EQ(sectionBytes(*TPrintSectionData::CreateCopy(*busySection())), bytes);
}

TEST(PrintSection, AllaBreveBytes)
{
    // Only 8 means off and only 1 means kind 0. Every other value tried, 0 included, reads as on
    // with kind 1.
    struct Case {
        std::uint8_t byte;
        bool on;
        std::uint8_t kind;
    } reads[] = {{8, false, 0}, {1, true, 0}, {2, true, 1}, {5, true, 1}, {0, true, 1}};
    TPrintSectionData s("Main");
    auto bytes = sectionBytes(s);
    // The alla breve byte stands before the five reals (10 bytes each) and
    // the swing kind.
    const std::size_t at = bytes.size() - 4 - 5 * 11 - 1;
    // The position is counted from the end of the record. If the layout moves, the test stops here
    // and does not overwrite some other byte.
    ASSERT_EQ(bytes[at], 8);
    for (const auto& c : reads) {
        bytes[at] = c.byte;
        auto r = readSection(bytes);
        EXPECT_EQ(r->AllaBreve, c.on) << int(c.byte);
        EXPECT_EQ(r->AllaBreveKind, c.kind) << int(c.byte);
    }
    // When off, 8 is written whatever the kind. When on, kind 1 gives 2 and the other kinds tried
    // give 1, so kind 7 comes back as 0.
    struct Write {
        bool on;
        std::uint8_t kind, byte;
    } writes[] = {{false, 1, 8}, {true, 1, 2}, {true, 0, 1}, {true, 7, 1}};
    for (const auto& c : writes) {
        s.AllaBreve = c.on;
        s.AllaBreveKind = c.kind;
        // The position still holds because a changed flag or kind alters this byte's value, not
        // the record's length.
        EXPECT_EQ(sectionBytes(s)[at], c.byte);
    }
}

TEST(PrintSection, OldVersionsOfTheRecord)
{
    auto s = busySection();
    s->PrintTracks->ClearAndFree();
    // Object version 1: the stored distances of the page head are replaced.
    auto v1 = readSection(sectionBytes(*s), 1);
    // The 300 set in SpaceTop is in the stream but gives way to 212; version 2 keeps it.
    EXPECT_EQ(v1->SpaceTop, 212);
    EXPECT_EQ(v1->SpaceBottom, 188);
    EXPECT_EQ(v1->SwingTyp, 2);
    EXPECT_EQ(readSection(sectionBytes(*s), 2)->SpaceTop, 300);
    // Object version 0: no swing kind at the end.
    auto bytes = writeBytes([&](TWriter& w) {
        // The writer has to be given the old version as well. Otherwise it would add the swing
        // kind, and the reader for version 0 would stop short of the end.
        w.CurrentObjectVersions[ovi::PrintSection] = 0;
        s->WriteToStream(w);
    });
    auto v0 = readSection(bytes, 0);
    EXPECT_EQ(v0->SwingTyp, 0);
    EXPECT_EQ(v0->SpaceTop, 212);
    // Documents of version 2: 2-byte integers and 6-byte reals.
    const auto old = sectionBytes(*s, 2);
    auto o = readSection(old, 2, 2);
    // 1.75 and 1.25 are exact binary fractions, so the shorter 6-byte real loses nothing. A value
    // like 0.1 would not compare this strictly.
    EXPECT_DOUBLE_EQ(o->NotSize, 1.75);
    EXPECT_DOUBLE_EQ(o->LineW, 1.25);
    EXPECT_EQ(o->BarsPLine, 5);
    EXPECT_EQ(o->yToNextSys, 110);
    EXPECT_EQ(o->TeL1, "Tempo: 120");
}

TEST(PrintSection, DamagedRecordsEndWithTheReadersError)
{
    const auto good = sectionBytes(*busySection());
    // Steps of 7 sample the cut positions, beginning with empty input.
    for (std::size_t n = 0; n < good.size(); n += 7) {
        TestReader t(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(n)));
        EXPECT_THROW((void)TPrintSectionData::CreateFromReader(t.reader), zor::ZorError) << n;
    }
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        auto s = busySection();
        s->BeamH = bad;
        // The writer accepts NaN and infinity without complaint. It is the reader that refuses
        // them.
        const auto b = sectionBytes(*s);
        TestReader t(b);
        EXPECT_THROW((void)TPrintSectionData::CreateFromReader(t.reader), EReadError);
    }
    std::mt19937 rng(99);
    for (int i = 0; i < 200; ++i) {
        auto m = good;
        m[rng() % m.size()] = static_cast<std::uint8_t>(rng());
        // Reading may succeed or end in ZorError; any other exception would escape the catch and
        // fail the test.
        TestReader r(m);
        try {
            (void)TPrintSectionData::CreateFromReader(r.reader);
        } catch (const zor::ZorError&) {
        }
    }
}

TEST(PrintSection, TextFormRoundTripsAndKeepsWhatBinaryLoses)
{
    auto s = busySection();
    s->SLFontNameArray[2] = "Other";
    s->SLIsSetArray[2] = true;
    s->SLFactorArray[4] = 70;
    s->HarmCBDistance = 7;
    // The text form stores the distance itself, so 100 survives here although the binary form
    // would turn it into 99.
    s->yToNextSys = 100;
    const auto lines = textOf(*s);
    auto back = readText(lines);
    EXPECT_EQ(textOf(*back), lines);
    EXPECT_EQ(back->yToNextSys, 100);
    EXPECT_EQ(back->GetLyricFontName(4), "Other");
    EXPECT_EQ(back->SLFactorArray[4], 70);
    EXPECT_EQ(back->HarmCBDistance, 7);
    EXPECT_EQ(back->TAB.High, 28);
    EXPECT_EQ(back->NoteBest, 12);
    EXPECT_TRUE(back->AllaBreve);
    EXPECT_EQ(back->PrintTracks->Count(), 2);
    EXPECT_EQ(sectionBytes(*back), sectionBytes(*s));
    // The tablature height line follows the style line, only when not 24.
    const auto tab = std::find(lines.begin(), lines.end(), " TABStyle=fsItalic,");
    ASSERT_NE(tab, lines.end());
    // The place matters as well as the value, so the next line is checked and not merely some
    // later one.
    EXPECT_EQ(*(tab + 1), " TABHigh=28");
    TPrintSectionData plain("Main");
    for (const auto& l : textOf(plain))
        EXPECT_EQ(l.find("TABHigh="), std::string::npos);
    EXPECT_NE(std::find(lines.begin(), lines.end(), " [TextSectionStart]"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), " AllaBreve=1"), lines.end());
    // NoteBest is written as a name: 12 goes out as BS_None, and the check above shows it coming
    // back as 12.
    EXPECT_NE(std::find(lines.begin(), lines.end(), " NoteBest=BS_None"), lines.end());
}

TEST(PrintSection, TextReadingRules)
{
    auto s = readText({"<PrintSection>",
                       "NumDown=5",
                       "NumY=7",
                       "NotSize=1.5",
                       "AllaBreve=0",
                       "NoteMin=unknown",
                       "Ti1='settings part'",
                       "[TextSectionStart]",
                       "NotSize=3",
                       "SLStyleArray2=fsBold,",
                       "TeL1='Mit TeL1ZorF=TRUE im Text'",
                       "TeL2='only TeL2'",
                       "TABHigh=20",
                       "</PrintSection>"});
    // NotSize=3 stands after the [TextSectionStart] line, where settings are no longer read, so
    // 1.5 stays. Ti1 fails the other way round: it is a text key placed before that line.
    EXPECT_DOUBLE_EQ(s->NotSize, 1.5); // keys are read in their own part only
    EXPECT_TRUE(s->Ti1.empty());
    // The value after AllaBreve= is the kind, not a switch. The key being there turns it on, so
    // even 0 means on, with kind 0.
    EXPECT_TRUE(s->AllaBreve);
    EXPECT_EQ(s->AllaBreveKind, 0);
    EXPECT_EQ(s->NoteMin, 1); // no name: 1
    // The numbers in the keys count from 1, so SLStyleArray2 fills index 1.
    EXPECT_EQ(s->SLStyleArray[1], 1);
    // The first key of the order decides: "TeL1ZorF=" comes before "TeL1=".
    EXPECT_TRUE(s->TeL1.empty());
    // The line for TeL1 contains "TeL1ZorF=" inside its quoted text and is taken for that key, yet
    // the flag stays false. The line sets neither of the two.
    EXPECT_FALSE(s->TeL1ZorF);
    EXPECT_EQ(s->TeL2, "only TeL2");
    EXPECT_EQ(s->TAB.High, 20);
    // A bad number: the reader's error.
    EXPECT_ANY_THROW(readText({"<PrintSection>", "BarsPLine=x4.5", "</PrintSection>"}));
}

TEST(PrintSection, DamagedTextBlockLeavesTheSectionAsItWas)
{
    auto s = busySection();
    // The text form serves as the snapshot because it keeps more than the binary form does.
    const auto before = textOf(*s);
    const std::vector<std::vector<std::string>> damaged{
        // A bad number after good lines.
        {"<PrintSection>", "FirstHH=700", "BarsPLine=x4.5", "</PrintSection>"},
        // A print track block without its end, after settings and texts.
        {"<PrintSection>", "BarsPLine=9", "[TextSectionStart]", "Ti1='new'", "<PrintTrackList>",
         "<PrintTrackObject>", " TrackNr=9"},
        // A real beyond every double.
        {"<PrintSection>", "PartNr=5", "LineW=" + std::string(400, '9'), "</PrintSection>"},
    };
    // One section goes through all the damaged blocks, which works only because each failure
    // leaves it unchanged. Lines that were fine before the fault, such as FirstHH=700, must not
    // take effect either, and the index must not move.
    for (std::size_t c = 0; c < damaged.size(); ++c) {
        int i = 0;
        EXPECT_ANY_THROW(s->ReadFromText(damaged[c], i, "</PrintSection>")) << c;
        EXPECT_EQ(i, 0) << c;
        EXPECT_EQ(textOf(*s), before) << c;
    }
    // A good block still replaces what it names, the tracks included.
    int i = 0;
    s->ReadFromText({"<PrintSection>", "BarsPLine=9", "[TextSectionStart]", "<PrintTrackList>",
                     "<PrintTrackObject>", " TrackNr=9", "</PrintTrackObject>", "</PrintTrackList>", "</PrintSection>"},
                    i, "</PrintSection>");
    // The block has nine lines, so its closing line has index 8.
    EXPECT_EQ(i, 8);
    EXPECT_EQ(s->BarsPLine, 9);
    // PartNr is not named in the block and keeps its earlier value, while the track list is
    // replaced as a whole: two tracks become one.
    EXPECT_EQ(s->PartNr, 2);
    ASSERT_EQ(s->PrintTracks->Count(), 1);
    EXPECT_EQ(s->PrintTracks->Items(0)->TrackNr, 9);
}

namespace {

// Versions of a document of the given stream version: the string form of
// old documents with their 2-byte integers and 6-byte reals.
TObjectVersions documentVersions(int stream)
{
    // Old documents differ in two entries, so the string form is set first and the section's
    // version is laid over it.
    return versionsWith(ovi::PrintSection, 2,
                        stream == 2 ? versionsWith(ovi::StringForm, 0) : DefaultCurrentObjectVersions());
}

std::unique_ptr<TPrintSectionData> readDocumentSection(const std::vector<std::uint8_t>& bytes, int stream)
{
    // Works like readSection, but stream 2 also gets the old string form here.
    TestReader t(bytes, documentVersions(stream));
    t.reader.IntSize = stream == 2 ? 2 : 4;
    t.reader.RealSize = stream == 2 ? 6 : 8;
    t.reader.LoadedHeaderVersion = static_cast<std::uint16_t>(stream);
    auto s = TPrintSectionData::CreateFromReader(t.reader);
    EXPECT_TRUE(t.reader.AtEnd());
    return s;
}

// Drum, accordion, tablature staffs of 4, 6 and 8 strings, a bass
// tablature, a two-staff piano and a plain staff.
std::unique_ptr<TPrintSectionData> mixedSection()
{
    auto s = std::make_unique<TPrintSectionData>("Mixed");
    s->PrintTracks = std::make_unique<TPrintTrackList>();
    int nr = 1;
    for (std::uint8_t k : {8, 12, 10, 9, 11, 15, 1, 0}) {
        auto p = richTrack(k);
        // Numbers run from 1 to 8 in list order, so a swapped or lost track shows up in the
        // output.
        p->TrackNr = static_cast<std::uint8_t>(nr++);
        s->PrintTracks->Add(std::move(p));
    }
    // The first entry is the number of strings, followed by one value for each and zeros up to
    // nine entries. Eight strings fill the array completely.
    s->PrintTracks->Items(2)->TabArray = {4, 43, 38, 33, 28, 0, 0, 0, 0};
    s->PrintTracks->Items(3)->TabArray = {6, 64, 59, 55, 50, 45, 40, 0, 0};
    s->PrintTracks->Items(5)->TabArray = {8, 64, 59, 55, 50, 45, 40, 35, 30};
    return s;
}

} // namespace

TEST(PrintSection, MixedStaffKindsRoundTripInBothFormsAndWidths)
{
    auto s = mixedSection();
    for (int stream : {2, 5}) {
        SCOPED_TRACE(stream);
        const auto bytes = sectionBytes(*s, stream);
        auto back = readDocumentSection(bytes, stream);
        EXPECT_EQ(sectionBytes(*back, stream), bytes);
        ASSERT_EQ(back->PrintTracks->Count(), 8);
        for (int i = 0; i < 8; ++i) {
            const auto& a = *s->PrintTracks->Items(i);
            const auto& b = *back->PrintTracks->Items(i);
            // These checks go back to the source section. The byte comparison alone would still
            // pass if the writer left a value out, because both outputs would lack it.
            EXPECT_EQ(b.TabArray, a.TabArray) << i;
            EXPECT_EQ(b.KeyType, a.KeyType) << i;
            EXPECT_EQ(b.MapTyp, a.MapTyp) << i;
            EXPECT_EQ(b.TrackGraficList.Count(), a.TrackGraficList.Count()) << i;
        }
    }
    const auto lines = textOf(*s);
    auto back = readText(lines);
    EXPECT_EQ(textOf(*back), lines);
    EXPECT_EQ(sectionBytes(*back), sectionBytes(*s));
}

TEST(PrintSection, CutAndMutatedInputLeavesTheSectionAsItWas)
{
    const auto lines = textOf(*mixedSection());
    std::mt19937 rng(7);
    for (int k = 0; k < 1500; ++k) {
        auto m = lines;
        // The first rounds cut the text after every possible number of lines, 0 included. Later
        // rounds change one character, and every third one also drops a line.
        if (k < static_cast<int>(lines.size())) {
            m.resize(static_cast<std::size_t>(k)); // cut after k lines
        } else {
            auto& l = m[rng() % m.size()];
            // An empty line has no character to change, and the remainder by a size of 0 would be
            // undefined.
            if (!l.empty())
                l[rng() % l.size()] = static_cast<char>(rng() % 128);
            if (k % 3 == 0)
                m.erase(m.begin() + static_cast<long>(rng() % m.size()));
        }
        // Every round needs a new section, since a changed text may still be valid and alter it.
        TPrintSectionData t("Main");
        const auto before = textOf(t);
        int i = 0;
        try {
            t.ReadFromText(m, i, "</PrintSection>");
        } catch (const zor::ZorError&) {
            // A failed read must give back both the index and the section untouched, however far
            // it had got.
            EXPECT_EQ(i, 0) << k;
            EXPECT_EQ(textOf(t), before) << k;
        }
    }
    for (int stream : {2, 5}) {
        const auto good = sectionBytes(*mixedSection(), stream);
        for (int k = 0; k < 1500; ++k) {
            auto m = good;
            // Three bytes are changed per round, and the same position may be hit more than once.
            for (int j = 0; j < 3; ++j)
                m[rng() % m.size()] = static_cast<std::uint8_t>(rng());
            TestReader t(m, documentVersions(stream));
            t.reader.IntSize = stream == 2 ? 2 : 4;
            t.reader.RealSize = stream == 2 ? 6 : 8;
            t.reader.LoadedHeaderVersion = static_cast<std::uint16_t>(stream);
            try {
                // Whatever the reader accepts is also written again, so odd values that got
                // through must not make the writer fail with anything but ZorError.
                auto x = TPrintSectionData::CreateFromReader(t.reader);
                (void)sectionBytes(*x, stream);
            } catch (const zor::ZorError&) {
            }
        }
    }
}

} // namespace test_PrintSection
} // namespace
