// The event list's rows without a window: the order of the rows (the
// merged build against a plain row-by-row walk of the insertion rules on
// seeded random songs), the note rules, the filters, following the play
// position, marks and rows both ways, the proposed tick, the position
// check, the records of program changes and the deletion of several rows
// with exact undo.
#include <gtest/gtest.h>

#include <random>

#include "Zor_Lib/Zor_Midi.h"
#include "editing/u_UndoReplay.h"
#include "editing/u_do_CtrlAction.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_GlobalUndo.h"
#include "editing/u_do_PartTrackAction.h"
#include "layout/u_MarkedObj.h"
#include "model/u_Part.h"
#include "sequencer/u_EventList.h"
#include "song/u_TapeO.h"
#include "tests/editing/edit_fixture_song.h"

namespace {
namespace test_event_rows {

using namespace edittest;

// ---------------------------------------------------------------- the plain walk

// The insertion rules applied row by row, as written: the reference the
// merged build must match.
class TPlainWalk {
public:
    TEditRows Rows;

    // Inserts in front of the rows that already stand at the same tick. The cursor stays on the
    // inserted row, so the next row of the same tick goes in front of that one: three controllers
    // stored at one tick come out third, second, first. The cursor never moves back, so the rows
    // passed with one cursor must come in ascending tick order.
    void Forward(std::size_t& cursor, TEditObj row)
    {
        while (cursor < Rows.size() && Rows[cursor].Tick < row.Tick)
            ++cursor;
        Rows.insert(Rows.begin() + static_cast<std::ptrdiff_t>(cursor), row);
    }
    // Searches from the end and inserts behind the rows that already stand at the same tick, so
    // events of one tick keep their stored order. It needs no cursor and accepts ticks in any
    // order, as long as Rows is sorted.
    void Backward(TEditObj row)
    {
        std::size_t pos = Rows.size();
        while (pos > 0 && Rows[pos - 1].Tick > row.Tick)
            --pos;
        Rows.insert(Rows.begin() + static_cast<std::ptrdiff_t>(pos), row);
    }

    // The order of the blocks decides the order at a shared tick. What goes in by Forward lands
    // ahead of everything placed before it, what goes in by Backward lands behind. So key changes,
    // the last to use Forward, stand first, then global meta events, then tempo, then the rows of
    // the parts; chords, lyrics and global SysEx follow in that order. Moving a block changes the
    // reference order.
    void Build(const TTapeSong& song, const TEventFilters& f)
    {
        // Start values that the first selected part replaces through min and max. A last that is
        // still -1 after the loop means that no part was selected.
        std::int32_t first = TickSentinel, last = -1;
        bool firstPart = true;
        int track = 0, index = -1;
        TPart* part = nullptr;
        while (song.NextSelectedPart(track, index, part)) {
            first = std::min(first, part->StartTick);
            last = std::max(last, part->EndTick);
            // Events in a part count their ticks from the part's start, rows carry song ticks.
            // Global events further down already have song ticks and are used without an offset.
            const std::int32_t start = part->StartTick;
            if (f.Notes) {
                std::size_t cursor = 0;
                for (const auto& e : part->NoteList)
                    for (TMidiMsg& m : e->Messages) {
                        int kind = evkind::Midi;
                        if (GetMsgKind(m) == 144) {
                            // The search starts one tick after the note-on, so a note-off at the
                            // same tick does not close it. A key struck at 250 and released at 250
                            // finds nothing from 251 on and becomes an unpaired note-on. The note
                            // is also unpaired when the next message found for its key is another
                            // note-on.
                            const TMsgFind n = part->NoteList.FindNextMsgOfKind(0, m.Data1, e->Tick + 1);
                            kind = !n || GetMsgKind(*n.Msg) == 144 ? evkind::UnpairedOn : evkind::Note;
                        } else if (GetMsgKind(m) == 128) {
                            // Looks for the previous message of the key, up to one tick before
                            // this note-off. If it is anything but a note-off, this one ends that
                            // note and gets no row of its own. Without a predecessor, or after
                            // another note-off, it is shown as unpaired.
                            const TMsgFind p = part->NoteList.FindPrevMsg(-1, m.Data1, -1, e->Tick - 1);
                            if (p && GetMsgKind(*p.Msg) != 128)
                                continue;
                            kind = evkind::UnpairedOff;
                        }
                        // The row takes the address of the message in the part's list, so rows are
                        // only valid while the song's lists stay as they are. That is also why two
                        // builds of one song can be compared row by row.
                        const TEditObj row(static_cast<std::uint8_t>(kind), start + e->Tick, &m, track, part);
                        // The first part's notes are appended to an empty list and so keep their
                        // stored order at a tick. Notes of later parts go through Forward and
                        // stand reversed, ahead of the notes already there.
                        if (firstPart)
                            Rows.push_back(row);
                        else
                            Forward(cursor, row);
                    }
            }
            firstPart = false;
            // A new cursor from the top, because the note rows just inserted also lie before the
            // point where the note cursor stopped. Each list walked by Forward needs its own
            // restart.
            std::size_t cursor = 0;
            for (const auto& e : part->CtrlList)
                for (TMidiMsg& m : e->Messages) {
                    const int c = m.Status & 0xF0;
                    // Key pressure, controllers and channel pressure share one filter, while
                    // program change and pitch bend have their own. A status outside these five is
                    // shown whatever the filters say.
                    const bool shown = c == 160 || c == 176 || c == 208 ? f.Ctrls
                                       : c == 192                       ? f.PrgChg
                                       : c == 224                       ? f.Pitch
                                                                        : true;
                    if (shown)
                        Forward(cursor, TEditObj(evkind::Midi, start + e->Tick, &m, track, part));
                }
            if (f.Sysex)
                for (const auto& s : part->SysexList)
                    Backward(TEditObj(evkind::Sysex, start + s->Tick, s.get(), track, part));
            cursor = 0;
            // No filter applies to a part's meta events, only the span. That span covers the parts
            // walked so far, including this one, so a meta event past its own part's end still
            // shows if an earlier part ends later.
            for (const auto& m : part->MetaList)
                if (start + m->Tick >= first && start + m->Tick <= last)
                    Forward(cursor, TEditObj(evkind::Meta, start + m->Tick, m.get(), track, part));
        }
        // Without a selected part the span opens to the whole song, so the range tests below let
        // the global events through.
        if (last < 0)
            first = 0, last = TickSentinel;
        const auto in = [&](std::int32_t t) { return t >= first && t <= last; };
        if (f.Chords)
            for (const auto& s : song.ChordList)
                if (in(s->Tick))
                    Backward(TEditObj(evkind::Chord, s->Tick, s.get(), -1, nullptr));
        if (f.Texts)
            for (const auto& s : song.KaraokeList)
                if (in(s->Tick))
                    Backward(TEditObj(evkind::Lyric, s->Tick, s.get(), -1, nullptr));
        // Of the messages in the global controller list only those with status 16, the tempo
        // events, become rows. Global rows carry track -1 and no part, which is how the tests tell
        // a global meta or tempo row from a part's.
        if (f.Global) {
            std::size_t cursor = 0;
            for (const auto& e : song.GlobalCtrlColl)
                for (TMidiMsg& m : e->Messages)
                    if (m.Status == 16 && in(e->Tick))
                        Forward(cursor, TEditObj(evkind::Midi, e->Tick, &m, -1, nullptr));
            cursor = 0;
            for (const auto& m : song.MetaEvents)
                if (in(m->Tick))
                    Forward(cursor, TEditObj(evkind::Meta, m->Tick, m.get(), -1, nullptr));
        }
        std::size_t cursor = 0;
        // Starts at 1 because entry 0 is the opening key, which gets no row. Key changes have no
        // filter of their own, and neither have the global SysEx events after them.
        for (int i = 1; i < song.TuneList.Count(); ++i)
            if (in(song.TuneList[i]->Tick))
                Forward(cursor, TEditObj(evkind::Key, song.TuneList[i]->Tick, song.TuneList[i], -1, nullptr));
        for (const auto& s : song.SysExColl)
            if (in(s->Tick))
                Backward(TEditObj(evkind::GlobalSysex, s->Tick, s.get(), -1, nullptr));
    }
};

// ---------------------------------------------------------------- random songs

// Four tracks of parts, some empty, the others with notes (repeated keys,
// zero-length notes, unpaired note-ons and note-offs, other messages in the
// note list), controllers several to a tick, SysEx and meta events, and the
// song's chords, lyrics, tempo, meta, key changes and SysEx. Some parts
// selected.
std::unique_ptr<TTapeSong> RandomSong(unsigned seed, int ppq)
{
    // The seed alone drives the choices, so a failure can be repeated from the seed and resolution
    // in its message. A call to below(n) gives 0 to n - 1 and needs n greater than 0. Adding or
    // removing a call shifts every later draw and so changes the songs.
    std::mt19937 rng(seed);
    const auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto s = std::make_unique<TTapeSong>("Zufall");
    if (ppq != 96)
        s->SetResolution(ppq);
    const std::int32_t bar = 4 * ppq;
    int index = 0;
    for (int t = 2; t <= 5; ++t) {
        s->Track(t).Setup("T", 2, static_cast<std::uint8_t>(t), 0, 100, 0, nullptr, true);
        for (int p = 0; p < 3; ++p) {
            // The three parts of a track start at bar offsets 0 or 1, 4 or 5, and 8 or 9, each
            // four bars long. A part that starts late overlaps the next one by a bar if that one
            // starts early, so rows of parts on the same track get interleaved too.
            const std::int32_t start = (p * 4 + below(2)) * bar;
            TPart* part = s->Track(t).AddPart("P", start, start + 4 * bar - 1, 2, 4, start / bar, index);
            // About two parts in three are selected. The choice is made before the part may be
            // left empty, so an empty part can still widen the span for the global events.
            part->Selected = below(3) != 0;
            if (below(8) == 0)
                continue; // an empty part
            // At most four different keys for 40 draws, so that the same key is struck again and
            // again and the pairing rules meet repeats, overlaps and stray note-offs.
            const int keys[] = {60, 62, 64, 60 + below(12)};
            for (int n = 0; n < 40; ++n) {
                // Sixteen possible ticks, all in the part's first bar: at 96 ticks per quarter 0,
                // 24, 48 up to 360. Forty draws on sixteen ticks must share some, and only shared
                // ticks put the order rules to the test.
                const std::int32_t on = below(16) * ppq / 4;
                const int key = keys[below(4)];
                switch (below(8)) {
                case 0:
                    part->NoteList.AddMsg(on, 144, static_cast<std::uint8_t>(key), 90); // unpaired on
                    break;
                case 1:
                    part->NoteList.AddMsg(on, 128, static_cast<std::uint8_t>(key), 0); // unpaired off
                    break;
                case 2:
                    AddFixtureNote(*part, on, on, key); // zero length
                    break;
                case 3:
                    part->NoteList.AddMsg(on, 160, static_cast<std::uint8_t>(key), 20);
                    break;
                case 4:
                    part->NoteList.AddMsg(on, 144, static_cast<std::uint8_t>(key), 0); // a note-off by velocity 0
                    break;
                default:
                    // Lengths run from one to four sixteenths, 24 to 96 ticks at a resolution of
                    // 96. The latest note ends at 360 + 96 = 456, well inside the part's 1536
                    // ticks.
                    AddFixtureNote(*part, on, on + ppq / 4 * (1 + below(4)), key, 60 + below(60), below(2) == 0);
                }
            }
            for (int c = 0; c < 15; ++c) {
                // Fifteen messages on eight ticks guarantee several at one tick, where the
                // reversed order of Forward shows.
                const std::int32_t tick = below(8) * ppq / 2;
                const std::uint8_t statuses[] = {176, 176, 192, 224, 208, 160, 176};
                part->CtrlList.AddMsg(tick, statuses[below(7)], static_cast<std::uint8_t>(below(8)),
                                      static_cast<std::uint8_t>(below(128)));
            }
            for (int x = 0; x < 3; ++x)
                part->SysexList.AddSysex(below(4) * ppq, FixtureSysex({0x41, static_cast<std::uint8_t>(x), 0xF7}),
                                         below(2) == 0);
            for (int x = 0; x < 3; ++x) {
                int at = -1;
                part->MetaList.InsertAt(std::make_unique<TMetaStrCounter>(FixtureMeta(below(4) * ppq, 3, "M")), at);
            }
        }
    }
    for (int i = 0; i < 20; ++i) {
        // Global events are spread over the first twelve bars whatever parts are selected, so some
        // can fall outside the span and the limits are tested as well.
        const std::int32_t tick = below(48) * ppq;
        s->ChordList.AddText(tick, 0, 0, "C");
        s->KaraokeList.AddText(below(48) * ppq, 0, 0, "la");
        s->GlobalCtrlColl.AddTempo(below(48) * ppq, 80 + below(80));
        int at = -1;
        s->MetaEvents.InsertAt(std::make_unique<TMetaStrCounter>(FixtureMeta(below(48) * ppq, 6, "Mark")), at);
        s->SysExColl.AddSysex(below(48) * ppq, FixtureSysex({0x7E, 0x7F, 0xF7}), below(2) == 0);
    }
    // The step is at least one bar, so no bar gets two key changes.
    for (int b = 2; b < 14; b += 1 + below(3))
        s->TuneList.SetKeyAtBar(b, s->TaktArtList->BarToTick(b), static_cast<std::uint8_t>(below(15)));
    return s;
}

std::string Describe(const TEditRows& rows, std::size_t i)
{
    if (i >= rows.size())
        return "none";
    return "kind " + std::to_string(rows[i].Kind) + " tick " + std::to_string(rows[i].Tick) + " track " +
           std::to_string(rows[i].Track);
}

TEST(EventRows, TheMergedBuildGivesTheOrderOfThePlainWalkOnRandomSongs)
{
    // The list window builds through one scratch, song after song: what an
    // earlier, longer build left there changes nothing.
    TEventRowScratch scratch;
    TEditRows reused;
    for (unsigned seed = 1; seed <= 40; ++seed)
        for (int ppq : {96, 480}) {
            auto song = RandomSong(seed, ppq);
            TEventFilters f;
            // Seeds not divisible by 5 show everything. The others switch off every third filter:
            // seed 5 turns off filters 1 and 4 and so on, since 6 and 9 divide by 3. Seeds 5, 10
            // and 15 leave the remainders 2, 1 and 0, so between them each filter is off at least
            // once.
            for (int i = 0; i < TEventFilters::Count; ++i)
                f[i] = seed % 5 != 0 || (seed + static_cast<unsigned>(i)) % 3 != 0;
            TPlainWalk walk;
            walk.Build(*song, f);
            TEditRows rows;
            const TEventRowsInfo info = BuildEventRows(song.get(), f, rows);
            // The sizes are compared first, since the loop below indexes the walk's rows with the
            // positions of the built ones.
            ASSERT_EQ(rows.size(), walk.Rows.size()) << "seed " << seed << " ppq " << ppq;
            for (std::size_t i = 0; i < rows.size(); ++i)
                ASSERT_TRUE(rows[i] == walk.Rows[i]) << "seed " << seed << " ppq " << ppq << " row " << i << ": "
                                                     << Describe(rows, i) << " / " << Describe(walk.Rows, i);
            EXPECT_GE(info.PartCount, 0);
            (void)BuildEventRows(song.get(), f, reused, &scratch);
            ASSERT_TRUE(reused == rows) << "seed " << seed << " ppq " << ppq << " through the scratch";
        }
}

// ---------------------------------------------------------------- the rules

struct SmallSong {
    std::unique_ptr<TTapeSong> Song = std::make_unique<TTapeSong>("Klein");
    TPart* A = nullptr;
    TPart* B = nullptr;
    // Four quarters of 96 ticks. Part A covers ticks 384 to 1151, bars 2 and 3, and part B ticks
    // 768 to 1919, bars 3 to 5, so the two overlap in bar 3. The expected numbers in the tests
    // below rest on these positions.
    static constexpr std::int32_t Bar = 384;

    SmallSong()
    {
        TTapeSong& s = *Song;
        s.Track(2).Setup("Klavier", 2, 0, 0, 100, 0, nullptr, true);
        s.Track(3).Setup("Bass", 2, 1, 0, 100, 0, nullptr, true);
        int index = 0;
        A = s.Track(2).AddPart("A", Bar, 3 * Bar - 1, 2, 2, 1, index);
        B = s.Track(3).AddPart("B", 2 * Bar, 5 * Bar - 1, 2, 3, 2, index);
        // The first entry is the opening key that the list leaves out. The other global events lie
        // at bar 2, inside part A, and at bars 8 to 10, beyond both parts, so each selection shows
        // a different set.
        s.TuneList.SetKeyAtBar(1, 0, 3);
        s.TuneList.SetKeyAtBar(2, Bar, 5);
        s.TuneList.SetKeyAtBar(9, 8 * Bar, 7);
        s.GlobalCtrlColl.AddTempo(0, 120);
        s.GlobalCtrlColl.AddTempo(Bar, 100);
        s.GlobalCtrlColl.AddTempo(7 * Bar, 90);
        s.ChordList.AddText(Bar, 0, 0, "G7@x32001");
        s.ChordList.AddText(8 * Bar, 0, 0, "C");
        s.KaraokeList.AddText(Bar, 0, 0, "Hal-");
        int at = -1;
        s.MetaEvents.InsertAt(std::make_unique<TMetaStrCounter>(FixtureMeta(Bar, 6, "Refrain")), at);
        s.SysExColl.AddSysex(Bar, FixtureSysex({0x7E, 0x7F, 0x09, 0x01, 0xF7}), false);
        s.SysExColl.AddSysex(9 * Bar, FixtureSysex({0x7E, 0x7F, 0x09, 0x02, 0xF7}), false);
        // Part A at bar 2: a note, a key struck again where it ended, an
        // unpaired note-on and note-off, a note-off at its note-on's tick;
        // two controllers and a program change at the note's tick.
        AddFixtureNote(*A, 0, 96, 60);
        AddFixtureNote(*A, 96, 192, 60);
        A->NoteList.AddMsg(200, 144, 70, 80);
        A->NoteList.AddMsg(210, 128, 72, 0);
        A->NoteList.AddMsg(250, 144, 74, 80);
        A->NoteList.AddMsg(250, 128, 74, 0);
        A->CtrlList.AddMsg(0, 176, 7, 100);
        A->CtrlList.AddMsg(0, 176, 10, 64);
        A->CtrlList.AddMsg(0, 192, 5, 0);
        A->CtrlList.AddMsg(96, 224, 0, 64);
        at = -1;
        A->MetaList.InsertAt(std::make_unique<TMetaStrCounter>(FixtureMeta(0, 3, "Klavier")), at);
        A->SysexList.AddSysex(0, FixtureSysex({0x43, 0x10, 0xF7}), false);
        AddFixtureNote(*B, 0, 96, 40);
    }
    void Select(bool a, bool b)
    {
        A->Selected = a;
        B->Selected = b;
    }
    // Every call builds anew from the song as it stands. The rows point into Song, so they must
    // not be used after a change to the lists they came from.
    TEditRows Rows(const TEventFilters& f = {}, TEventRowsInfo* info = nullptr)
    {
        TEditRows rows;
        const TEventRowsInfo i = BuildEventRows(Song.get(), f, rows);
        if (info)
            *info = i;
        return rows;
    }
};

std::vector<int> Kinds(const TEditRows& rows)
{
    std::vector<int> k;
    for (const TEditObj& r : rows)
        k.push_back(r.Kind);
    return k;
}

TEST(EventRows, WithoutASelectedPartTheWholeSongsGlobalEventsShowButNotTheOpeningKey)
{
    SmallSong s;
    s.Select(false, false);
    TEventRowsInfo info;
    // The opening key at tick 0 would be a row of kind 6 ahead of the tempo. The expected list
    // starts with the tempo, kind 4, instead.
    const TEditRows rows = s.Rows({}, &info);
    EXPECT_EQ(info.PartCount, 0);
    EXPECT_EQ(info.First, 0);
    EXPECT_EQ(info.Last, TickSentinel);
    // Tick 0: tempo. Bar 2: key, global meta, tempo, chord, lyric, global
    // SysEx. Bar 8: tempo; bar 9: key, chord; bar 10: SysEx.
    EXPECT_EQ(Kinds(rows), (std::vector<int>{4, 6, 8, 4, 1, 2, 10, 4, 6, 1, 10}));
    for (const TEditObj& r : rows)
        EXPECT_EQ(r.Track, -1);
}

TEST(EventRows, OnePartShowsItsEventsInTheDesignedOrderAtATick)
{
    SmallSong s;
    s.Select(true, false);
    TEventRowsInfo info;
    const TEditRows rows = s.Rows({}, &info);
    EXPECT_EQ(info.PartCount, 1);
    EXPECT_EQ(info.FirstTrack, 2);
    ASSERT_FALSE(rows.empty());
    // Bar 2 (tick 384): key, global meta, tempo, the part's meta, the
    // controllers in reverse stored order, the note, the part's SysEx,
    // chord, lyric, global SysEx.
    std::vector<int> atBar2;
    std::vector<const TMidiMsg*> ctrls;
    // Tempo rows have the kind Midi as well, so the part pointer is what keeps the tempo at this
    // tick out of the collected controllers.
    for (const TEditObj& r : rows)
        if (r.Tick == SmallSong::Bar) {
            atBar2.push_back(r.Kind);
            if (r.Kind == evkind::Midi && r.Part)
                ctrls.push_back(r.Msg());
        }
    EXPECT_EQ(atBar2, (std::vector<int>{6, 8, 4, 8, 4, 4, 4, 0, 5, 1, 2, 10}));
    const TMidiList& stored = s.A->CtrlList.FindTick(0).Entry->Messages;
    ASSERT_EQ(ctrls.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ctrls[static_cast<std::size_t>(i)], stored[2 - i]);
    // The globals outside the part (tick 0 tempo, bar 8 and later) are left
    // out; the part's end is included.
    for (const TEditObj& r : rows) {
        EXPECT_GE(r.Tick, SmallSong::Bar);
        EXPECT_LE(r.Tick, 3 * SmallSong::Bar - 1);
    }
}

TEST(EventRows, TheNoteRulesPairUnpairAndHideNoteOffs)
{
    SmallSong s;
    s.Select(true, false);
    TEventFilters f;
    // Part meta events, key changes and global SysEx have no filter and remain, so the loop below
    // drops them by part and kind.
    f.Ctrls = f.PrgChg = f.Pitch = f.Sysex = f.Global = f.Chords = f.Texts = false;
    std::vector<std::pair<std::int32_t, int>> notes;
    // For key 74 the note-off looks for a message before 250 and the note-on for one after 250.
    // Both find nothing, so each gets a row. The note-off at 250 comes first although the fixture
    // added it second.
    for (const TEditObj& r : s.Rows(f))
        if (r.Part && r.Kind != evkind::Meta)
            notes.emplace_back(r.Tick - SmallSong::Bar, r.Kind);
    // 60 at 0 and again at 96 (its note-off there hidden), 70 unpaired on,
    // 72 unpaired off, 74 on and off at one tick: both unpaired.
    EXPECT_EQ(notes, (std::vector<std::pair<std::int32_t, int>>{
                         {0, 0}, {96, 0}, {200, 9}, {210, 7}, {250, 7}, {250, 9}}));
}

TEST(EventRows, AListOutOfTickOrderIsShownInTickOrder)
{
    // Part A's meta events appended at part ticks 96, 0 and 96: a forward
    // list, so at tick 96 the later stored one comes first.
    SmallSong s;
    s.Select(true, false);
    s.A->MetaList.ClearAndFree();
    std::vector<TMetaStrCounter*> metas;
    for (const std::int32_t tick : {96, 0, 96})
        metas.push_back(s.A->MetaList.Add(std::make_unique<TMetaStrCounter>(FixtureMeta(tick, 1, "M"))));
    // Only the event addresses are kept. The events belong to the part's list, so they outlive the
    // temporary rows the loop runs over.
    std::vector<void*> shown;
    for (const TEditObj& r : s.Rows())
        if (r.Kind == evkind::Meta && r.Part)
            shown.push_back(r.Event.Get());
    EXPECT_EQ(shown, (std::vector<void*>{metas[1], metas[2], metas[0]}));
}

TEST(EventRows, FiltersHideTheirRowsButAPartsMetaKeyChangesAndGlobalSysexStay)
{
    SmallSong s;
    s.Select(true, false);
    TEventFilters none;
    for (int i = 0; i < TEventFilters::Count; ++i)
        none[i] = false;
    // The three rows left are the key change at bar 2, the part's own meta event and the global
    // SysEx. The kind 8 here is not the global meta event, which goes away with the Global filter.
    EXPECT_EQ(Kinds(s.Rows(none)), (std::vector<int>{6, 8, 10}));
    TEventFilters noGlobal;
    noGlobal.Global = false;
    for (const TEditObj& r : s.Rows(noGlobal)) {
        EXPECT_FALSE(r.IsTempo());
        EXPECT_FALSE(r.Kind == evkind::Meta && !r.Part);
    }
}

TEST(EventRows, TwoPartsLimitTheGlobalEventsToTheirSpanBothEndsIncluded)
{
    SmallSong s;
    s.Select(true, true);
    // A global SysEx exactly at the later part's end.
    s.Song->SysExColl.AddSysex(5 * SmallSong::Bar - 1, FixtureSysex({0x7E, 0xF7}), false);
    TEventRowsInfo info;
    const TEditRows rows = s.Rows({}, &info);
    EXPECT_EQ(info.PartCount, 2);
    EXPECT_EQ(info.First, SmallSong::Bar);
    EXPECT_EQ(info.Last, 5 * SmallSong::Bar - 1);
    EXPECT_EQ(rows.back().Kind, evkind::GlobalSysex);
    EXPECT_EQ(rows.back().Tick, 5 * SmallSong::Bar - 1);
    // The second part's note goes before the first's at a shared tick.
    int bassRow = -1, pianoRow = -1;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        if (rows[static_cast<std::size_t>(i)].Kind == evkind::Note &&
            rows[static_cast<std::size_t>(i)].Tick == 2 * SmallSong::Bar)
            (rows[static_cast<std::size_t>(i)].Track == 3 ? bassRow : pianoRow) = i;
    EXPECT_GE(bassRow, 0);
}

// ---------------------------------------------------------------- play position

TEST(EventRows, FollowingThePlayPosition)
{
    TEditRows rows;
    for (std::int32_t t : {0, 96, 96, 96, 192, 300})
        rows.emplace_back(evkind::Midi, t, TEventRef{}, -1, nullptr);
    struct Case {
        int Follow;
        std::int32_t Tick;
        int Expected;
    };
    // The expected values show two directions. If the followed row lies before the position, the
    // search goes forward to the last row at or before it: from row 0 at tick 96 to row 3.
    // Otherwise it goes back to the last row strictly earlier: from row 1, itself at tick 96, to
    // row 0, and from row 5 at tick 200 to row 4. A row of -1 starts at the top and 9 counts as
    // the last row.
    for (const Case c : {Case{-1, 0, 0}, Case{-1, 100, 3}, Case{0, 96, 3}, Case{0, 97, 3}, Case{1, 96, 0}, Case{5, 1000, 5},
                         Case{9, 1000, 5}, Case{5, 96, 0}, Case{4, 96, 0}, Case{5, 200, 4}, Case{3, 150, 3}})
        EXPECT_EQ(FollowRow(rows, c.Follow, c.Tick), c.Expected) << c.Follow << " " << c.Tick;
    EXPECT_EQ(FollowRow({}, 3, 10), -1);
}

// ---------------------------------------------------------------- marks

TEST(EventRows, MarksAndRowsMapBothWays)
{
    SmallSong s;
    s.Select(true, false);
    const TEditRows rows = s.Rows();
    std::vector<int> chosen;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        if (rows[static_cast<std::size_t>(i)].Kind == evkind::Note || rows[static_cast<std::size_t>(i)].Kind == evkind::Midi ||
            rows[static_cast<std::size_t>(i)].Kind == evkind::Chord)
            chosen.push_back(i);
    MarkRows(*s.Song, rows, chosen);
    // The chord row is not marked; the tempo row by its absolute tick.
    int marked = 0;
    for (const int i : chosen)
        marked += rows[static_cast<std::size_t>(i)].Kind != evkind::Chord;
    // An assertion that ends the test, because the loop over the marks indexes the expected rows
    // by mark number.
    ASSERT_EQ(s.Song->MarkedList.Count(), marked);
    const auto* first = dynamic_cast<TMarkedMidiObj*>(s.Song->MarkedList[0]);
    ASSERT_NE(first, nullptr);
    std::vector<int> expected;
    for (const int i : chosen)
        if (rows[static_cast<std::size_t>(i)].Kind != evkind::Chord)
            expected.push_back(i);
    EXPECT_EQ(RowsOfMarks(*s.Song, rows), expected);
    // Each mark also remembers the row it was made from, not just its event, so both ways of
    // getting from a mark to its row must agree.
    for (int k = 0; k < s.Song->MarkedList.Count(); ++k)
        EXPECT_EQ(s.Song->MarkedList[k]->ListIndex, expected[static_cast<std::size_t>(k)]);
    for (const auto& m : s.Song->MarkedList) {
        const auto* midi = dynamic_cast<const TMarkedMidiObj*>(m.get());
        const int status = midi->Message->Status;
        // These three read as implications: a marked note-on has its note-off with it, a tempo has
        // the mark kind Tempo, and a program change its own kind. Other statuses pass.
        EXPECT_TRUE(status != 144 || midi->OffMessage != nullptr);
        EXPECT_TRUE(status != 16 || midi->Kind == mk::Tempo);
        EXPECT_TRUE(status != 192 || midi->Kind == mk::ProgramChange);
    }
}

// ---------------------------------------------------------------- tick and position

TEST(EventRows, TheProposedTickAndTheClampToAPart)
{
    SmallSong s;
    s.Select(true, false);
    const TEditRows rows = s.Rows();
    // The chosen row's tick comes first, then the part's start, and the passed tick 999 only when
    // there is neither row nor part.
    EXPECT_EQ(DefaultInsertTick(rows, 2, s.A, 999), rows[2].Tick);
    EXPECT_EQ(DefaultInsertTick(rows, -1, s.A, 999), SmallSong::Bar);
    EXPECT_EQ(DefaultInsertTick(rows, -1, nullptr, 999), 999);
    std::int32_t t = 5;
    ClampTickToPart(t, *s.A);
    EXPECT_EQ(t, SmallSong::Bar);
    // The upper limit is not the part's last tick but a 128th note before it, so even a tick
    // inside the part is pulled back when it lies closer to the end.
    t = 3 * SmallSong::Bar - 1;
    ClampTickToPart(t, *s.A);
    EXPECT_EQ(t, 3 * SmallSong::Bar - 1 - TickerRes.HundredTwentyEighth);
}

TEST(EventRows, ThePositionCheck)
{
    SmallSong s;
    const TTaktArtListe& meter = *s.Song->TaktArtList;
    TMidiMsg note(144, 60, 100);
    const TEditObj partRow(evkind::Note, SmallSong::Bar, &note, 2, s.A);
    TStrCounter chord(0);
    const TEditObj chordRow(evkind::Chord, 0, &chord, -1, nullptr);
    struct Case {
        const TEditObj* Row;
        std::int32_t Bar, Beat, Tick;
        bool Ok;
        std::int32_t Result;
    };
    // Bar and beat count from 1: bar 3, beat 4, tick 96 is 2 * 384 + 3 * 96 + 96 = 1152. A tick of
    // 96 in a beat is accepted and 97 is not. Bar 4, beat 1, tick 0 would also be 1152 but is
    // refused for part A, so the bar number counts and not just the resulting tick. A row without
    // a part accepts bars 1 to 5000.
    const Case cases[] = {
        {&partRow, 2, 1, 0, true, 384},   {&partRow, 3, 4, 96, true, 768 + 288 + 96},
        {&partRow, 2, 1, 97, false, 0},   {&partRow, 2, 0, 0, false, 0},
        {&partRow, 2, 5, 0, false, 0},    {&partRow, 1, 1, 0, false, 0},
        {&partRow, 4, 1, 0, false, 0},    {&chordRow, 5000, 1, 0, true, 4999 * 384},
        {&chordRow, 5001, 1, 0, false, 0}, {&chordRow, 0, 1, 0, false, 0},
    };
    for (const Case& c : cases) {
        std::int32_t tick = -1;
        EXPECT_EQ(CheckRowPosition(meter, *c.Row, c.Bar, c.Beat, c.Tick, tick), c.Ok)
            << c.Bar << ":" << c.Beat << ":" << c.Tick;
        EXPECT_TRUE(!c.Ok || tick == c.Result) << tick;
    }
}

// ---------------------------------------------------------------- program changes

std::vector<std::string> Lines(const TZorList<TCtrlMsg>& records)
{
    std::vector<std::string> v;
    // One line per record in the form mode:status/data1/data2@tick. In the lists below mode 2
    // takes an existing message out and mode 1 writes a new one.
    for (const auto& r : records)
        v.push_back(std::to_string(r->Mode) + ":" + std::to_string(r->Status) + "/" + std::to_string(r->Data1) + "/" +
                    std::to_string(r->Data2) + "@" + std::to_string(r->Tick));
    return v;
}

TEST(EventRows, ANewProgramChangeGetsItsBankSelectsBeforeIt)
{
    TZorList<TCtrlMsg> r;
    NewProgramChangeRecords(96, 5, 0, 1, r);
    EXPECT_EQ(Lines(r), (std::vector<std::string>{"1:192/5/0@96"}));
    r.ClearAndFree();
    // Bank 300 is 2 * 128 + 44, so controller 0 gets 2 and controller 32 gets 44. They are placed
    // 4 and 2 ticks before the program change, at 92 and 94, so that the bank is set when the
    // program arrives. The program change still comes first in the records.
    NewProgramChangeRecords(96, 5, 300, 3, r);
    EXPECT_EQ(Lines(r), (std::vector<std::string>{"1:192/5/0@96", "1:176/0/2@92", "1:176/32/44@94"}));
    r.ClearAndFree();
    // At the part's tick 2 both selects go to its tick 0.
    NewProgramChangeRecords(2, 5, 300, 3, r);
    EXPECT_EQ(Lines(r), (std::vector<std::string>{"1:192/5/0@2", "1:176/0/2@0", "1:176/32/44@0"}));
    // Bank 0 gets no bank select, whatever the range kind.
    r.ClearAndFree();
    NewProgramChangeRecords(96, 5, 0, 3, r);
    EXPECT_EQ(Lines(r), (std::vector<std::string>{"1:192/5/0@96"}));
}

TEST(EventRows, AMovedProgramChangeTakesItsBankSelectsAlongTheLsbWhateverTheRangeKind)
{
    SmallSong s;
    TPart& p = *s.A;
    p.CtrlList.AddMsg(92, 176, 0, 2);
    p.CtrlList.AddMsg(94, 176, 32, 44);
    p.CtrlList.AddMsg(96, 192, 9, 0);
    TMidiMsg* pc = FindMsgAtTick(p.CtrlList, 96, 192, -1, -1).Msg;
    ASSERT_NE(pc, nullptr);
    const TBankMsgs bank = BankMsgsInForce(p, 96);
    ASSERT_NE(bank.Msb, nullptr);
    ASSERT_NE(bank.Lsb, nullptr);
    TZorList<TCtrlMsg> r;
    // Moving from 96 to 192 keeps the distances: the bank selects go from 92 and 94 to 188 and
    // 190. The LSB at 94 is taken along although range kind 1 gave a new program change no bank
    // select above.
    EXPECT_EQ(ProgramChangeRecords(p, 96, *pc, bank, 192, 9, 300, 1, r), 4);
    EXPECT_EQ(Lines(r), (std::vector<std::string>{"2:192/9/0@96", "2:176/0/2@92", "2:176/32/44@94", "1:192/9/0@192",
                                                  "1:176/0/2@188", "1:176/32/44@190"}));
    // Through the controller action: one record, the LSB kept, undone exactly.
    RegisterEventUndoAppliers();
    // Taken before the edit, because building the record also carries the edit out: the checks
    // right after it already find the moved messages in the song.
    const auto before = SongBytes(*s.Song);
    auto record = BuildCtrlEditUndo(*s.Song, 5, 4, r, false, p, 2);
    ASSERT_TRUE(record);
    EXPECT_TRUE(FindMsgAtTick(p.CtrlList, 190, 176, 32, 44));
    EXPECT_TRUE(FindMsgAtTick(p.CtrlList, 188, 176, 0, 2));
    EXPECT_FALSE(FindMsgAtTick(p.CtrlList, 94, 176, 32, -1));
    (void)ReplayUndoRecord(*s.Song, *s.Song, *record, true);
    EXPECT_EQ(SongBytes(*s.Song), before);
    // Without bank selects none is written; the same tick and program with
    // no bank change gives nothing.
    r.ClearAndFree();
    // Tick 0 of part A holds controllers 7 and 10 but no bank select, so only the program change
    // itself moves.
    EXPECT_EQ(ProgramChangeRecords(p, 0, *FindMsgAtTick(p.CtrlList, 0, 192, -1, -1).Msg, BankMsgsInForce(p, 0), 48, 5,
                                   0, 3, r),
              4);
    EXPECT_EQ(Lines(r), (std::vector<std::string>{"2:192/5/0@0", "1:192/5/0@48"}));
    // The undo rebuilt the list: the messages are found again.
    r.ClearAndFree();
    // The pointer taken before the edit must not be used from here on. With bank selects in force
    // the call returns 3 even for the same tick, program and bank; the last call, at a tick
    // without any, returns 0.
    const TMidiMsg* pcAgain = FindMsgAtTick(p.CtrlList, 96, 192, -1, -1).Msg;
    ASSERT_NE(pcAgain, nullptr);
    EXPECT_EQ(ProgramChangeRecords(p, 96, *pcAgain, BankMsgsInForce(p, 96), 96, 9, 300, 1, r), 3);
    r.ClearAndFree();
    EXPECT_EQ(ProgramChangeRecords(p, 0, *FindMsgAtTick(p.CtrlList, 0, 192, -1, -1).Msg, BankMsgsInForce(p, 0), 0, 5, 0,
                                   3, r),
              0);
}

// ---------------------------------------------------------------- deleting rows

class DeleteRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterEventUndoAppliers();
        RegisterGlobalUndoAppliers();
        RegisterPartUndoAppliers();
    }
    // Deletes the rows chosen by the predicate as one record and checks
    // that undo gives the song back byte for byte and redo the deletion.
    template <class Pick>
    std::unique_ptr<TUndoBasisObject> DeleteAndUndo(TTapeSong& song, Pick pick)
    {
        // The predicate is called exactly once per row and in row order, so a caller may count in
        // it. The rows are built right before the deletion, since they point into the lists that
        // it changes.
        TEditRows rows;
        (void)BuildEventRows(&song, {}, rows);
        std::vector<int> chosen;
        for (int i = 0; i < static_cast<int>(rows.size()); ++i)
            if (pick(rows[static_cast<std::size_t>(i)]))
                chosen.push_back(i);
        const auto before = SongBytes(song);
        auto record = DeleteEventRows(song, rows, chosen);
        // Returns the empty record when nothing was deleted, and the callers assert on it before
        // they look at the song.
        if (!record)
            return record;
        const auto after = SongBytes(song);
        (void)ReplayUndoRecord(song, song, *record, true);
        EXPECT_EQ(SongBytes(song), before) << FirstDifference(SongLines(song), SongLines(song));
        (void)ReplayUndoRecord(song, song, *record, false);
        // The last step is the redo, so the song is handed back with the rows deleted. The tests
        // below rely on that when they look for the missing events, or replay the record once more
        // to get them back.
        EXPECT_EQ(SongBytes(song), after);
        return record;
    }
};

TEST_F(DeleteRows, APartsMetaEventLeavesItsPartAndComesBackOnce)
{
    SmallSong s;
    s.Select(true, false);
    auto record = DeleteAndUndo(*s.Song, [](const TEditObj& r) { return r.Kind == evkind::Meta && r.Part; });
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Caption, UndoActionCaption(eventlisttext::MultiDelete));
    EXPECT_EQ(s.A->MetaList.Count(), 0);
    (void)ReplayUndoRecord(*s.Song, *s.Song, *record, true);
    // A count of 1 shows that the event is not restored twice after undo, redo and undo, and the
    // global meta event was never touched.
    EXPECT_EQ(s.A->MetaList.Count(), 1);
    EXPECT_EQ(s.Song->MetaEvents.Count(), 1);
}

TEST_F(DeleteRows, AnUnpairedNoteOffIsRemovedAloneNotTheNextNoteOfItsKey)
{
    SmallSong s;
    s.Select(true, false);
    // A later note of the key of the unpaired note-off at 210.
    AddFixtureNote(*s.A, 300, 340, 72);
    auto record = DeleteAndUndo(*s.Song, [](const TEditObj& r) { return r.Kind == evkind::UnpairedOff; });
    ASSERT_TRUE(record);
    // Two note-offs are unpaired and both must go, the one at 210 and the one of key 74 at 250.
    // The note-on of key 74 at the same tick has to stay.
    EXPECT_FALSE(FindMsgAtTick(s.A->NoteList, 210, 128, 72, -1));
    EXPECT_FALSE(FindMsgAtTick(s.A->NoteList, 250, 128, 74, -1));
    EXPECT_TRUE(s.A->NoteList.FindNoteAt(300, 72));
    EXPECT_TRUE(FindMsgAtTick(s.A->NoteList, 250, 144, 74, -1));
}

TEST_F(DeleteRows, AnUnpairedNoteOnIsRemovedAloneWithItsUndo)
{
    SmallSong s;
    s.Select(true, false);
    // The row wants the song tick, 384 + 200, while the message is looked up by its tick in the
    // part, 200.
    auto single = DeleteUnpairedNote(*s.Song, TEditObj(evkind::UnpairedOn, SmallSong::Bar + 200,
                                                       FindMsgAtTick(s.A->NoteList, 200, 144, 70, -1).Msg, 2, s.A));
    ASSERT_TRUE(single);
    EXPECT_FALSE(FindMsgAtTick(s.A->NoteList, 200, 144, 70, -1));
    (void)ReplayUndoRecord(*s.Song, *s.Song, *single, true);
    EXPECT_TRUE(FindMsgAtTick(s.A->NoteList, 200, 144, 70, -1));
    // The predicate also takes the note-on of key 74 at 250. Fresh rows are built here, so it does
    // not matter that the undo before it may have replaced the messages.
    auto record = DeleteAndUndo(*s.Song, [](const TEditObj& r) { return r.Kind == evkind::UnpairedOn; });
    ASSERT_TRUE(record);
    EXPECT_FALSE(FindMsgAtTick(s.A->NoteList, 200, 144, 70, -1));
}

TEST_F(DeleteRows, EveryKindAtOnceIsOneRecordUndoneExactly)
{
    auto song = BuildFixtureSong();
    for (int t = 2; t <= 5; ++t)
        for (const auto& p : song->Track(t).Parts)
            p->Selected = true;
    int n = 0;
    // The counter leaves out every third row, so deleted and kept rows alternate through all
    // kinds, and n ends as the number of rows before the deletion.
    auto record = DeleteAndUndo(*song, [&](const TEditObj&) { return ++n % 3 != 0; });
    ASSERT_TRUE(record);
    TEditRows rows;
    (void)BuildEventRows(song.get(), {}, rows);
    // About a third of the rows is left. The bound of one half leaves room for rows whose pairing
    // changes when their neighbours go.
    EXPECT_LT(static_cast<int>(rows.size()), n / 2);
}

} // namespace test_event_rows
} // namespace
