// A system laid out on its own shows what it shows as part of the whole
// piece: what the bars before it tied over is the layout call's own, so a
// fresh view, a view that laid out the song before an edit, a line set for
// fewer bars than fit and a system measured again all continue the notes of
// the bar before as one layout over all systems does.

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "layout/u_LineInfo.h"
#include "tests/render/corpus_songs.h"
#include "tests/render/notation_invariants.h"
#include "tests/render/program_drum_maps.h"
#include "tests/render/score_view_fixture.h"

namespace {
namespace test_score_systems {

using namespace viewtest;

namespace {

// A system of the view in flow mode from printed bar first on, laid out in
// a layout call of its own.
std::unique_ptr<TPageLineObject> systemAlone(TScoreBase& view, TScoreData& layout, TZor_Canvas& canvas,
                                             std::int32_t first, const TLineInfoObject* info = nullptr)
{
    auto s = std::make_unique<TPageLineObject>(first, 0, std::make_unique<TBarInfoColl>(false), layout.PrintTracks(),
                                               nullptr, 0, 0, 600, 1.0);
    view.FillPageLine(canvas, first, view.PrintedBarCount, *s, info, 0, true, false);
    return s;
}

// The items of every bar of every staff and layer of a system.
std::string itemsOf(const TPageLineObject& s)
{
    std::string d;
    for (int si = 0; si < s.StaffCount(); ++si)
        for (int layer = 1; layer <= VoiceLayerCount; ++layer) {
            const TVoiceLayer& l = s.Staffs[si]->Layer(layer);
            for (int b = 0; b < std::min(l.Notes.Count(), s.BarCount()); ++b)
                d += "staff " + std::to_string(si) + " layer " + std::to_string(layer) + " bar " +
                     std::to_string((*s.Bars)[b]->PrintedNr) + "\n" + dumpItems(*l.Notes[b]);
        }
    return d;
}

// Every system of the whole layout laid out again from its first bar, each
// in a call of its own on the view given, must come out as in the whole.
void expectEachSystemAsInTheWhole(const std::vector<std::unique_ptr<TPageLineObject>>& whole, TScoreBase& view,
                                  TScoreData& layout, TZor_Canvas& canvas, const std::string& what,
                                  const TLineInfoObject* info = nullptr)
{
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const auto alone = systemAlone(view, layout, canvas, whole[i]->FirstBar, info);
        ASSERT_EQ(dumpSystem(*alone), dumpSystem(*whole[i])) << what << ": system " << i << " from bar "
                                                              << whole[i]->FirstBar;
    }
}

std::string faultsIn(const TTapeSong& song, TScoreBase& view,
                     const std::vector<std::unique_ptr<TPageLineObject>>& systems)
{
    std::string out;
    for (const std::string& f : invariants::Check(song, view, systems))
        out += f + "\n";
    return out;
}

// A note the random song holds, in song ticks.
struct RandomNote {
    TPart* Part;
    std::int32_t On, Off;
    int Key, Voice;
};

// A song of the shapes real music has, at random: meter changes, chords,
// notes held over one or more bar lines, chords cut short by a later start
// of their layer, keys struck again where they ended, a two-staff track
// with voices beside a single staff.
class RandomSong {
public:
    explicit RandomSong(unsigned seed)
        : m_rng(seed)
    {
        const int bars = 10 + pick(8);
        static const std::uint16_t meters[] = {MakeMeterStyle(4, 4), MakeMeterStyle(3, 4), MakeMeterStyle(6, 8),
                                               MakeMeterStyle(5, 4), MakeMeterStyle(2, 2), MakeMeterStyle(7, 8)};
        for (int b = 1; b <= bars; ++b)
            if (b == 1 || pick(5) == 0)
                song.s.TaktArtList->SetMeter(song.bar(b), meters[pick(6)]);
        TPart& melody = song.part(2, 1, bars);
        TPart& piano = song.part(3, 1, bars, StaffTwoStaves);
        fill(melody, bars, 66, false);
        fill(piano, bars, 40, true);
        song.layout().Fields.SetSingleRange(0, bars);
        for (const auto& t : song.layout().PrintTracks())
            if (t->TrackNr == 3)
                t->Voices = 1;
    }

    // A note held into the first bar of the system, or one so held ending
    // before it: what the bar before ties over changes.
    void editBefore(std::int32_t barStart)
    {
        std::vector<std::size_t> near;
        for (std::size_t i = 0; i < notes.size(); ++i)
            if (notes[i].On < barStart && notes[i].On >= barStart - 4 * 96)
                near.push_back(i);
        if (near.empty())
            return;
        RandomNote& n = notes[near[static_cast<std::size_t>(pick(static_cast<int>(near.size())))]];
        std::int32_t limit = barStart + 3 * 96;
        for (const RandomNote& o : notes)
            if (o.Part == n.Part && o.Key == n.Key && o.On > n.On)
                limit = std::min(limit, o.On);
        const std::int32_t off = n.Off > barStart ? std::max(n.On + 1, barStart - 40) : std::min(limit, barStart + 100);
        if (off <= n.On || off == n.Off)
            return;
        n.Part->NoteList.DeleteNoteAt(n.On - n.Part->StartTick, n.Key);
        n.Off = off;
        Song::note(*n.Part, n.On, n.Off, n.Key, n.Voice);
    }

    Song song;
    std::vector<RandomNote> notes;

private:
    int pick(int n) { return static_cast<int>(m_rng() % static_cast<unsigned>(n)); }

    void fill(TPart& p, int bars, int low, bool voices)
    {
        std::vector<std::int32_t> freeAt(128, 0);
        const std::int32_t end = song.bar(bars + 1);
        for (std::int32_t t = 0; t < end; t += 24 * (1 + pick(8))) {
            const int count = pick(3) == 0 ? 2 + pick(3) : 1;
            // Mostly short, sometimes over one or two bar lines.
            const int kind = pick(10);
            const std::int32_t length = kind < 6 ? 20 + pick(100) : kind < 9 ? 96 + pick(300) : 400 + pick(600);
            const int voice = voices ? (pick(3) == 0 ? 4 : pick(4) == 0 ? 1 : 0) : 0;
            for (int c = 0; c < count; ++c) {
                const int key = low + pick(24);
                if (freeAt[static_cast<std::size_t>(key)] > t)
                    continue;
                const std::int32_t off = std::min(t + length, end - 1);
                if (off <= t)
                    continue;
                Song::note(p, t, off, key, voice);
                notes.push_back({&p, t, off, key, voice});
                freeAt[static_cast<std::size_t>(key)] = off;
            }
        }
    }

    std::mt19937 m_rng;
};

// Twelve bars of a chord struck on each downbeat and held a little into
// the next bar, cut short on beat 3 by a note of its layer: its notation
// ends there, and the bar after shows only the new chord.
void chordsCutShort(Song& song)
{
    TPart& p = song.part(2, 1, 12);
    for (int b = 1; b <= 12; ++b) {
        const std::vector<int> chord = b % 2 ? std::vector<int>{48, 52, 55, 60} : std::vector<int>{50, 53, 57, 62};
        for (int key : chord)
            Song::note(p, song.bar(b), song.bar(b + 1) + 100, key);
        Song::note(p, song.bar(b) + 192, song.bar(b) + 280, 72);
    }
    song.layout().Fields.SetSingleRange(0, 12);
}

} // namespace

TEST(SystemsAlone, RandomSongsLayOutEachSystemAsTheWhole)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomSong r(seed);
        View whole(r.song);
        const std::int32_t width = 1500 + static_cast<std::int32_t>(seed * 97 % 2500);
        whole.view.UsableWidth = width;
        whole.flowAll();
        ASSERT_GT(whole.systems.size(), 1u);
        {
            View fresh(r.song);
            fresh.view.UsableWidth = width;
            expectEachSystemAsInTheWhole(whole.systems, fresh.view, fresh.layout, fresh.canvas, "a fresh view");
        }
        // The view that laid the song out shows the system before another
        // again; then an edit changes what the last bar of that system
        // ties over, and the view lays the other system out on its own,
        // then every system.
        const std::size_t at = 1 + seed % (whole.systems.size() - 1);
        systemAlone(whole.view, whole.layout, whole.canvas, whole.systems[at - 1]->FirstBar);
        r.editBefore(r.song.bar(whole.systems[at]->Bars->First()->BarNumber));
        View edited(r.song);
        edited.view.UsableWidth = width;
        edited.flowAll();
        ASSERT_GT(edited.systems.size(), at);
        const auto alone = systemAlone(whole.view, whole.layout, whole.canvas, edited.systems[at]->FirstBar);
        EXPECT_EQ(dumpSystem(*alone), dumpSystem(*edited.systems[at])) << "the system after the edit";
        expectEachSystemAsInTheWhole(edited.systems, whole.view, whole.layout, whole.canvas, "after an edit");
    }
}

// The files of the corpus (MIDI files and the MusicXML suite), as users
// bring them: each system laid out on its own by a fresh view as in the
// layout of the whole file.
TEST(SystemsAlone, CorpusFilesLayOutEachSystemAsTheWhole)
{
    const ProgramDrumMaps maps;
    int files = 0;
    const corpus::SongFunction each = [&](TTapeSong& song, const std::string& name) {
        LaidOutSong laid(song);
        if (!laid.layout)
            return;
        TScoreBase fresh;
        fresh.BindSong(song, *laid.layout, svk::Page, 0);
        fresh.PrepareLayout();
        TStateCanvas canvas{1, 96, nullptr};
        expectEachSystemAsInTheWhole(laid.systems, fresh, *laid.layout, canvas, name);
        ++files;
    };
    corpus::forEachMidiSong(each);
    EXPECT_GT(files, 20);
    corpus::forEachMusicXmlSong(each);
    EXPECT_GT(files, 70);
}

// A line set for one bar fewer than fit breaks two bars before the last it
// measured: the next system still continues what its bar before tied over.
TEST(SystemsAlone, ALineSetForOneBarFewerContinuesTheBarBefore)
{
    Song song;
    chordsCutShort(song);
    TLineInfoObject fewer;
    fewer.BarDif = -1;
    View v(song);
    v.view.UsableWidth = 2500;
    v.flowAll(&fewer);
    ASSERT_GT(v.systems.size(), 2u);
    EXPECT_EQ(faultsIn(song.s, v.view, v.systems), "") << dumpView(v);
    View fresh(song);
    fresh.view.UsableWidth = 2500;
    expectEachSystemAsInTheWhole(v.systems, fresh.view, fresh.layout, fresh.canvas, "one bar fewer", &fewer);
    // No system's first bar shows the chord of the bar before again.
    for (const auto& s : v.systems) {
        const TBarNoteObject& first = *s->Staffs[0]->Layer(1).Notes[0];
        for (const auto& it : first)
            EXPECT_FALSE(it->isNote() && (it->Flags & nif::BeforeBar)) << dumpItems(first);
    }
}

// A system in the middle measured again, in a layout call of its own,
// keeps its bars.
TEST(SystemsAlone, AMiddleSystemMeasuredAgainKeepsItsBars)
{
    Song song;
    chordsCutShort(song);
    View v(song);
    v.view.UsableWidth = 2500;
    v.flowAll();
    ASSERT_GT(v.systems.size(), 2u);
    std::vector<std::string> before;
    for (const auto& s : v.systems)
        before.push_back(itemsOf(*s));
    for (std::size_t i = v.systems.size(); i-- > 0;) {
        v.view.RemeasureLine(v.canvas, *v.systems[i]);
        EXPECT_EQ(itemsOf(*v.systems[i]), before[i]) << "system " << i;
    }
    EXPECT_EQ(faultsIn(song.s, v.view, v.systems), "");
}

// A note lengthened into the next bar after the view laid the song out:
// the next system, laid out on its own, shows it tied in.
TEST(SystemsAlone, ASystemLaidOutAfterAnEditShowsTheEdit)
{
    Song song;
    TPart& p = song.part(2, 1, 4);
    for (int b = 1; b <= 4; ++b)
        song.quarters(p, b, 3, 72);
    Song::note(p, song.bar(2) + 288, song.bar(2) + 370, 60);
    song.layout().Fields.SetSingleRange(0, 4);
    View v(song);
    TLineInfoObject two;
    two.Locked = 2;
    v.flowAll(&two);
    ASSERT_EQ(v.systems.size(), 2u);
    // The first system shown again, then the note lengthened into bar 3.
    systemAlone(v.view, v.layout, v.canvas, 1, &two);
    p.NoteList.DeleteNoteAt(song.bar(2) + 288 - p.StartTick, 60);
    Song::note(p, song.bar(2) + 288, song.bar(3) + 90, 60);
    const auto alone = systemAlone(v.view, v.layout, v.canvas, 3, &two);
    const TBarNoteObject& bar3 = *alone->Staffs[0]->Layer(1).Notes[0];
    bool tiedIn = false;
    for (const auto& it : bar3)
        tiedIn = tiedIn || (it->isNote() && it->Key == 60 && it->Tick == song.bar(3) && (it->Flags & nif::BeforeBar));
    EXPECT_TRUE(tiedIn) << dumpItems(bar3);

    View fresh(song);
    fresh.flowAll(&two);
    ASSERT_EQ(fresh.systems.size(), 2u);
    EXPECT_EQ(dumpSystem(*alone), dumpSystem(*fresh.systems[1]));
    EXPECT_EQ(faultsIn(song.s, fresh.view, fresh.systems), "");
}

} // namespace test_score_systems
} // namespace
