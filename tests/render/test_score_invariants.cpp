// Every readable Standard MIDI File and MusicXML file of the corpus laid out
// through the notation view and checked against the rules of the notation
// (tests/render/notation_invariants.h) bar by bar, staff by staff and layer
// by layer; then every bar drawn, which must add nothing to the bars.

#include <map>
#include <set>

#include "tests/render/corpus_songs.h"
#include "tests/render/notation_invariants.h"
#include "tests/render/staff_notes_fixture.h"

using namespace stafftest;

namespace {

// Files that still break a rule, with the rules they break. Every other
// file of the corpus must keep every rule; a file listed here that keeps
// them all fails too, so the table only shrinks.
const std::map<std::string, std::set<std::string>> KnownExceptions = {
    {"03aa-Rhythm-Durations.xml", {"lost", "tiling"}},
    {"03ab-Rhythm-Durations.xml", {"lost", "overflow", "tie", "tiling"}},
    {"03e-Rhythm-SecondaryBeamBreaks.musicxml", {"lost"}},
    {"11c-TimeSignatures-CompoundSimple.xml", {"tiling"}},
    {"11f-TimeSignatures-SymbolMeaning.xml", {"tiling"}},
    {"21e-Chords-PickupMeasures.xml", {"lost"}},
    {"23b-Tuplets-Styles.xml", {"lost"}},
    {"23d-Tuplets-Nested.xml", {"lost"}},
    {"test-2-tracks-type-0.mid", {"column"}},
    {"test-all-gm-sounds.mid", {"tie"}},
    {"test-all-gm2-sounds.mid", {"tie", "tiling", "value"}},
    {"test-all-gs-sounds.mid", {"column", "tie"}},
    {"test-all-microsoft-gs-wavetable-synth-sounds.mid", {"tie"}},
    {"test-all-xg-sounds.mid", {"tie", "tiling", "value"}},
    {"test-c-major-scale.mid", {"column"}},
    {"test-control-00-20-bank-select.mid", {"column"}},
    {"test-control-41-portamento.mid", {"tie"}},
    {"test-control-54-portamento-control.mid", {"tiling", "value"}},
    {"test-control-7c-omni-mode-off.mid", {"column"}},
    {"test-control-7d-omni-mode-on.mid", {"column"}},
    {"test-control-7e-mono-mode-on.mid", {"column"}},
    {"test-control-7f-poly-mode-on.mid", {"column"}},
    {"test-gs-doggy-01-00-7b.mid", {"column"}},
    {"test-illegal-message-f4.mid", {"column", "tiling", "value"}},
    {"test-illegal-message-f5.mid", {"column", "tiling", "value"}},
    {"test-illegal-message-f6.mid", {"column", "tiling", "value"}},
    {"test-illegal-message-f8.mid", {"column"}},
    {"test-illegal-message-f9.mid", {"column"}},
    {"test-illegal-message-fa.mid", {"column"}},
    {"test-illegal-message-fb.mid", {"column"}},
    {"test-illegal-message-fc.mid", {"column"}},
    {"test-illegal-message-fd.mid", {"column"}},
    {"test-illegal-message-fe.mid", {"column"}},
    {"test-multichannel-chords-0.mid", {"column"}},
    {"test-multichannel-chords-1.mid", {"column"}},
    {"test-multichannel-chords-2.mid", {"column"}},
    {"test-multichannel-chords-3.mid", {"column"}},
    {"test-non-midi-track.mid", {"column"}},
    {"test-rpn-00-00-pitch-bend-range.mid", {"column", "overflow", "tie", "tiling", "value"}},
    {"test-rpn-00-01-fine-tuning.mid", {"column"}},
    {"test-rpn-00-02-coarse-tuning.mid", {"column"}},
    {"test-rpn-00-05-modulation-depth-range.mid", {"column", "overflow", "tie", "tiling", "value"}},
    {"test-running-status-metaevent.mid", {"column"}},
    {"test-silence-end-of-track.mid", {"column"}},
    {"test-silence-text-metaevent.mid", {"column"}},
    {"test-sysex-7e-09-01-gm1-enable.mid", {"column"}},
    {"test-sysex-7e-09-02-gm-disable.mid", {"column"}},
    {"test-sysex-7e-09-03-gm2-enable.mid", {"column"}},
    {"test-sysex-7x-08-0x-scale-tuning.mid", {"column"}},
    {"test-sysex-gs-40-1x-15-drum-part-change.mid", {"column"}},
    {"test-sysex-gs-40-1x-4x-scale-tuning.mid", {"column"}},
    {"test-track-length.mid", {"column"}},
    {"test-vlq-2-byte.mid", {"column"}},
    {"test-vlq-3-byte.mid", {"column"}},
    {"test-vlq-4-byte.mid", {"column"}},
};

std::string ruleOf(const std::string& fault) { return fault.substr(0, fault.find(':')); }

} // namespace

class ScoreInvariants : public StaffNotes {
protected:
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
        std::set<std::string> rules;
        for (const std::string& f : faults)
            rules.insert(ruleOf(f));
        const auto known = KnownExceptions.find(name);
        const std::set<std::string> allowed = known != KnownExceptions.end() ? known->second : std::set<std::string>{};
        for (const std::string& f : faults)
            if (!allowed.count(ruleOf(f)))
                ADD_FAILURE() << name << ": " << f;
        for (const std::string& r : allowed)
            EXPECT_TRUE(rules.count(r)) << name << " keeps the rule '" << r << "' now: take it off the table";
        ++m_files;

        // Drawing reads the bars as the layout left them.
        for (const auto& sys : laid.systems)
            for (int si = 0; si < sys->StaffCount(); ++si)
                for (int layer = 1; layer <= VoiceLayerCount; ++layer)
                    for (int b = 0; b < sys->Staffs[si]->Layer(layer).Notes.Count() && b < sys->BarCount(); ++b) {
                        const int before = sys->Staffs[si]->Layer(layer).Notes[b]->Count();
                        rec.Clear();
                        auto w = walkIn(laid.view, *sys, b, layer, si);
                        EXPECT_NO_THROW(drawBar(laid.view, laid.layout->PrintSection.get(), w)) << name;
                        EXPECT_EQ(sys->Staffs[si]->Layer(layer).Notes[b]->Count(), before)
                            << name << ": drawing changed bar " << b << " layer " << layer;
                    }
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
