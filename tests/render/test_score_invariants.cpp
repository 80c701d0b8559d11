// Every readable Standard MIDI File and MusicXML file of the corpus laid out
// through the notation view and checked against the rules of the notation
// (tests/render/notation_invariants.h) bar by bar, staff by staff and layer
// by layer; then every bar drawn, which must add nothing to the bars.

#include <map>
#include <set>

#include "tests/render/corpus_songs.h"
#include "tests/render/notation_invariants.h"
#include "tests/render/program_drum_maps.h"
#include "tests/render/staff_notes_fixture.h"

namespace {
namespace test_score_invariants {

using namespace stafftest;

namespace {

// Files that still break a rule, with how many faults of each rule they
// show. Every other file of the corpus must keep every rule; a listed file
// whose count changes fails too (fewer: lower the count or take the entry
// off; more: a new fault), so the table moves only on purpose.
const std::map<std::string, std::map<std::string, int>> KnownExceptions = {
    // Notes closer than the smallest notated value (a sixteenth) meet on
    // one grid tick and are written once; a bar of a thirty-second is
    // shorter than the least length a note is given.
    {"03aa-Rhythm-Durations.xml", {{"lost", 3}}},
    {"03ab-Rhythm-Durations.xml", {{"lost", 4}, {"overflow", 1}, {"tiling", 1}}},
    {"03e-Rhythm-SecondaryBeamBreaks.musicxml", {{"lost", 1}}},
    {"23b-Tuplets-Styles.xml", {{"lost", 11}}},
    {"23d-Tuplets-Nested.xml", {{"lost", 3}}},
};

std::string ruleOf(const std::string& fault) { return fault.substr(0, fault.find(':')); }

} // namespace

class ScoreInvariants : public StaffNotes {
protected:
    // Drum staffs show their notes through the program's maps.
    ProgramDrumMaps m_maps;

    void TearDown() override
    {
        corpus::resetResolution();
        StaffNotes::TearDown();
    }

    // The song laid out, checked and drawn; its faults reported against
    // the table of known exceptions.
    void check(TTapeSong& song, const std::string& name)
    {
        viewtest::LaidOutSong laid(song);
        if (!laid.layout)
            return;
        const std::vector<std::string> faults = invariants::Check(song, laid.view, laid.systems);
        std::map<std::string, int> counts;
        for (const std::string& f : faults)
            ++counts[ruleOf(f)];
        const auto known = KnownExceptions.find(name);
        const std::map<std::string, int> allowed =
            known != KnownExceptions.end() ? known->second : std::map<std::string, int>{};
        for (const std::string& f : faults)
            if (!allowed.count(ruleOf(f)))
                ADD_FAILURE() << name << ": " << f;
        for (const auto& [rule, count] : allowed) {
            EXPECT_GT(count, 0) << name << ": a rule kept is no entry of the table";
            EXPECT_EQ(counts[rule], count) << name << " breaks the rule '" << rule << "' " << counts[rule]
                                           << " times, the table says " << count << ": update the table";
            if (counts[rule] != count)
                for (const std::string& f : faults)
                    if (ruleOf(f) == rule)
                        ADD_FAILURE() << name << ": " << f;
        }
        ++m_files;

        drawEveryBar(laid.view, laid.layout->PrintSection.get(), laid.systems, name);
    }

    int m_files = 0;
};

TEST_F(ScoreInvariants, EveryCorpusMidiFileKeepsTheRules)
{
    corpus::forEachMidiSong([&](TTapeSong& song, const std::string& name) { check(song, name); });
    EXPECT_GT(m_files, 20);
}

TEST_F(ScoreInvariants, EveryCorpusMusicXmlFileKeepsTheRules)
{
    corpus::forEachMusicXmlSong([&](TTapeSong& song, const std::string& name) { check(song, name); });
    EXPECT_GT(m_files, 50);
}

} // namespace test_score_invariants
} // namespace
