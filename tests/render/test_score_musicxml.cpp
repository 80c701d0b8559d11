// Files of the MusicXML test suite imported and laid out: every note shows
// the value and dots of its <type> and <dot>, the tie of its <tie> and the
// sign of its <accidental>, apart from the differences each case names.
// The import reads score-timewise files; the suite's files are partwise, so
// the test turns their first part into the timewise form first.

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "song/zor_MusicXML.h"
#include "tests/render/musicxml_timewise.h"
#include "tests/render/score_view_fixture.h"

namespace {
namespace test_score_musicxml {

using namespace viewtest;
using xmltest::has;
using xmltest::oneElementALine;
using xmltest::readLines;
using xmltest::valueOf;
using xmltest::FileNote;
using xmltest::fileNotes;

namespace {

// The note-value code of a type with dots.
int valueCode(const std::string& type, int dots)
{
    static const std::map<std::string, std::array<int, 3>> codes = {
        {"whole", {nvn::Whole, nvn::DottedWhole, -1}},
        {"half", {nvn::Half, nvn::DottedHalf, nvn::DoubleDottedHalf}},
        {"quarter", {nvn::Quarter, nvn::DottedQuarter, nvn::DoubleDottedQuarter}},
        {"eighth", {nvn::Eighth, nvn::DottedEighth, -1}},
        {"16th", {nvn::Sixteenth, nvn::DottedSixteenth, -1}},
        {"32nd", {nvn::ThirtySecond, nvn::DottedThirtySecond, -1}},
    };
    const auto it = codes.find(type);
    return it == codes.end() || dots > 2 ? -1 : it->second[static_cast<std::size_t>(dots)];
}

// The sign an accidental code prints, wherever it stands.
std::string signOf(int code)
{
    if (code == 0)
        return "";
    static const char* names[] = {"sharp", "flat", "natural"};
    return names[(code - 1) % 3];
}

// What a case expects, the differences between file and layout named.
struct Case {
    const char* File;
    // Notes whose value or dots differ: the bar completion writes a value
    // across a beat group as tied pieces (the first piece is compared).
    int ValueDiffers;
    // Notes the layout spells on another staff step than the file (the
    // key's side: flats of C major written as sharps, B sharp as C, ...).
    int OtherStep;
    // Notes on the file's step whose sign the file prints and the layout
    // does not: reminders and naturals no accidental in force asks for.
    int FileSignOnly;
    // Notes on the file's step with a sign the file does not print: keys
    // the import leaves out (seven sharps or flats), so their notes carry
    // signs.
    int LayoutSignOnly;
    // Tied heads the layout shows; the import keeps tied notes as two
    // notes struck again, so no tie of the file is shown, only ties of
    // values written as tied pieces.
    int TiesShown;
};

struct Laid {
    std::unique_ptr<TTapeSong> Song;
};

Laid importFile(const std::string& path)
{
    Laid r;
    TMusicXmlResult result;
    r.Song = xmltest::ImportPartwise(path, result);
    EXPECT_TRUE(result.Complete()) << result.Reason;
    TickerRes.SetResolution(static_cast<std::uint16_t>(r.Song->ppQTickerRes));
    InitNoteDurations();
    setSpacingPreset(1);
    return r;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.File; }

} // namespace

class ScoreMusicXml : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override
    {
        TickerRes.SetResolution(96);
        InitNoteDurations();
        resetSpacingState();
    }
};

TEST_P(ScoreMusicXml, NotesShowTheFilesValuesTiesAndSigns)
{
    const Case c = GetParam();
    const std::string path = std::string(TESSIL_CORPUS_DIR) + "/musicxml-testsuite/" + c.File;
    int divisions = 1;
    const std::vector<FileNote> want = fileNotes(oneElementALine(readLines(path)), divisions);
    ASSERT_FALSE(want.empty());

    Laid imported = importFile(path);
    TTapeSong& song = *imported.Song;
    const LaidOutSong laid(song);
    std::map<std::pair<std::int32_t, int>, const TNoteItem*> heads;
    for (const auto& s : laid.systems)
        for (const auto& notes : s->Staffs[0]->Layer(1).Notes)
            for (const auto& it : *notes)
                if (it->isNote() && !(it->Flags & (nif::Continuation | nif::Carried)))
                    heads[{it->Tick, it->Key}] = it.get();

    const std::int32_t factor = std::max<std::int32_t>(1, static_cast<std::int32_t>(
                                                              std::lround(double(song.ppQTickerRes) / divisions)));
    int valueDiffers = 0, otherStep = 0, fileSignOnly = 0, layoutSignOnly = 0, tiesShown = 0;
    for (const FileNote& n : want) {
        SCOPED_TRACE(testing::Message() << "measure " << n.Measure << " pitch " << n.Pitch);
        const auto it = heads.find({static_cast<std::int32_t>(n.Onset * factor), n.Pitch});
        ASSERT_NE(it, heads.end()) << "no head at " << n.Onset * factor;
        const TNoteItem& h = *it->second;
        const int code = valueCode(n.Type, n.Dots);
        valueDiffers += code >= 0 && h.ValueCode != code ? 1 : 0;
        tiesShown += (h.Flags & nif::TiedOn) ? 1 : 0;
        const std::string shown = signOf(h.Spare);
        const std::string file = n.Accidental == "double-sharp" || n.Accidental == "flat-flat" ? "" : n.Accidental;
        if (h.Step != n.Step)
            ++otherStep;
        else if (shown != file && shown.empty())
            ++fileSignOnly;
        else if (shown != file && file.empty())
            ++layoutSignOnly;
        else
            EXPECT_EQ(shown, file);
    }
    EXPECT_EQ(valueDiffers, c.ValueDiffers);
    EXPECT_EQ(otherStep, c.OtherStep);
    EXPECT_EQ(fileSignOnly, c.FileSignOnly);
    EXPECT_EQ(layoutSignOnly, c.LayoutSignOnly);
    EXPECT_EQ(tiesShown, c.TiesShown);
}

INSTANTIATE_TEST_SUITE_P(Suite, ScoreMusicXml,
                         ::testing::Values(
                             // Pitches: sharps, flats and naturals on every step. In C major the
                             // layout writes black keys as sharps and B sharp, E sharp, C flat and
                             // F flat on their white keys (43 notes); the file's ten reminders and
                             // naturals no sign in force asks for are not printed.
                             Case{"01a-Pitches-Pitches.xml", 0, 43, 10, 0, 0},
                             // Meters: the whole note of the 5/4 bar crosses its beat groups and
                             // is written as a dotted half tied to a half.
                             Case{"11a-TimeSignatures.xml", 1, 0, 0, 0, 1},
                             // Keys: each bar's C stands without sign in the file; in the 16 bars
                             // whose key alters C the layout prints the natural the pitch needs.
                             Case{"13a-KeySignatures.xml", 0, 0, 0, 16, 0},
                             // Ties: the import keeps the tied notes as two notes, so no tie.
                             Case{"33b-Spanners-Tie.xml", 0, 0, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             std::string n = i.param.File;
                             n = n.substr(0, n.find('-'));
                             return "file" + n;
                         });

} // namespace test_score_musicxml
} // namespace
