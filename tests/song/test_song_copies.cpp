// Range copies of the song into the range clipboards, and the song's chord
// tools: grips added to chords, chord transposition, the text memo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"
#include "model/u_PartList.h"
#include "song/u_TapeO.h"
#include "model/zor_GuitarLib.h"
#include "tests/model/grip_test_util.h"
#include "tests/support/event_dump.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_song_copies {

namespace {

// Installs the global MainSettings for one test and drops it on exit. Declare it before the song:
// locals are destroyed in reverse order, so the settings then outlive the song and its clips.
struct SettingsScope {
    SettingsScope() { MainSettings = std::make_unique<TConfigFile>("test.cfd", 998); }
    ~SettingsScope() { MainSettings.reset(); }
};

constexpr std::int32_t Bar = 384; // 4/4 at 96 ticks per quarter

// Writes a note as two separate events, status 144 for on and 128 for off, so one note counts as 2
// in NoteList.Count(). Ticks are relative to the start of the part, not of the song.
void addNote(TPart& p, std::int32_t on, std::int32_t off, int key)
{
    p.NoteList.AddMsg(on, 144, static_cast<std::uint8_t>(key), 100);
    p.NoteList.AddMsg(off, 128, static_cast<std::uint8_t>(key), 0);
}

// Bars count from 1 and the end tick is inclusive: firstBar 3 with 2 bars gives ticks 768 to 1535.
// The arithmetic assumes 4/4 throughout, whatever meter the song sets. Callers use the returned
// pointer without ever deleting it.
TPart* addPart(TTapeSong& s, int track, int firstBar, int bars)
{
    TTrackHeader& t = s.Track(track);
    t.Setup("T" + std::to_string(track), 2, 0, 0, 100, 0, nullptr, true);
    int index = 0;
    return t.AddPart("p", (firstBar - 1) * Bar, (firstBar - 1 + bars) * Bar - 1, 2, bars, firstBar - 1, index);
}

// The tests look at nothing but the tick of a symbol, so the other arguments are arbitrary fixed
// values and the result is dropped.
void addSymbol(TGraficCollection& l, std::int32_t tick)
{
    (void)l.InsertSymbol(tick, 10, 0, 65, 0, 0, 0, 0, nullptr);
}

} // namespace

TEST(RangeCopy, PartsInsideAndBeforeTheRange)
{
    SettingsScope settings;
    TTapeSong s("copy.tsn");
    // Track 2: one part over bars 1-4, a note in bar 2 and one held from
    // bar 3 into bar 4; track 3: a part starting in bar 3.
    TPart* a = addPart(s, 2, 1, 4);
    addNote(*a, Bar + 16, Bar + 64, 60);
    // Sounds from tick 1068 to 1252, across the range end at 1152. In the clip it starts at 1068 -
    // 384 = 684, and its note-off is pulled in to 767, the last tick of the 768 copied.
    addNote(*a, 2 * Bar + 300, 3 * Bar + 100, 62);
    a->CtrlList.AddMsg(Bar + 20, 176, 7, 90);
    TPart* b = addPart(s, 3, 3, 2);
    // Part-relative tick 10 is song tick 768 + 10 = 778, which is 394 from the range start at 384.
    addNote(*b, 10, 50, 64);
    b->LyricsList.AddText(10, 0, 0, "la");
    // Taken before the copy, so the last checks can show that shortening the held note touches the
    // clip and not the song.
    const std::string before = dumpEvents(a->NoteList);

    TTapeClip clip(64);
    s.CopyToTapeClip(2, 2, clip, false, 0); // bars 2 and 3: ticks 384 to 1152
    // Part clips are indexed from 0 while tracks count from 1, so track 2 lands in Items(1) and
    // track 3 in Items(2).
    EXPECT_EQ(clip.Length, 2 * Bar);
    // The part that began before the range: events from the range start;
    // the note held past the range ends just inside it.
    EXPECT_EQ(dumpEvents(clip.PartClips.Items(1)->NoteList),
              "16:144/60/100 |64:128/60/0 |684:144/62/100 |" + std::to_string(2 * Bar - 1) + ":128/62/0 |");
    EXPECT_EQ(dumpEvents(clip.PartClips.Items(1)->CtrlList), "20:176/7/90 |");
    // The part that begins inside: at its offset from the range start.
    EXPECT_EQ(dumpEvents(clip.PartClips.Items(2)->NoteList), "394:144/64/100 |434:128/64/0 |");
    // ASSERT rather than EXPECT, because the next line reads element 0 and must not run on an
    // empty list.
    ASSERT_EQ(clip.PartClips.Items(2)->LyricsList.Count(), 1);
    EXPECT_EQ(clip.PartClips.Items(2)->LyricsList.Items(0)->Tick, 394);
    // Unused tracks stay empty, and the song is as it was.
    EXPECT_EQ(clip.PartClips.Items(5)->EventCount(), 0);
    EXPECT_EQ(dumpEvents(a->NoteList), before);
    EXPECT_EQ(b->NoteList.Count(), 2);
}

TEST(RangeCopy, SymbolSettingOfEachKind)
{
    SettingsScope settings;
    TTapeSong s("copy.tsn");
    TPart* p = addPart(s, 2, 1, 2);
    addSymbol(p->GraficList, 100);
    addNote(*p, 0, 10, 60);
    // Setting 7101 governs symbols in a copy of kind 0. It stays off for the rest of the test, so
    // the score copy below shows that ScoreCopyKind does not depend on it.
    MainSettings->SetBoolean(7101, false);
    // Each variant gets a fresh clip, so its counts cannot come from an earlier copy.
    TPartClip ordinary;
    s.CopyTrackRangeToClip(2, 0, 2 * Bar, ordinary, true, 0);
    EXPECT_TRUE(ordinary.GraficList.Empty());
    EXPECT_EQ(ordinary.NoteList.Count(), 2);
    TPartClip score;
    s.CopyTrackRangeToClip(2, 0, 2 * Bar, score, true, ScoreCopyKind);
    EXPECT_EQ(score.GraficList.Count(), 1);
    // The score kind has its own symbol switch, 7141. With both switches off, neither kind carries
    // symbols.
    MainSettings->SetBoolean(7141, false);
    TPartClip scoreOff;
    s.CopyTrackRangeToClip(2, 0, 2 * Bar, scoreOff, true, ScoreCopyKind);
    EXPECT_TRUE(scoreOff.GraficList.Empty());
    // The event setting applies to partial copies only.
    MainSettings->SetBoolean(7100, false);
    TPartClip partial, whole;
    // The fifth argument marks a partial copy. With 7100 off the partial copy loses its notes,
    // while the whole copy made from the same range keeps both events.
    s.CopyTrackRangeToClip(2, 0, 2 * Bar, partial, true, 0);
    s.CopyTrackRangeToClip(2, 0, 2 * Bar, whole, false, 0);
    EXPECT_TRUE(partial.NoteList.Empty());
    EXPECT_EQ(whole.NoteList.Count(), 2);
}

TEST(RangeCopy, EmptyRangeGivesLengthZero)
{
    SettingsScope settings;
    TTapeSong s("copy.tsn");
    TPart* p = addPart(s, 2, 1, 4);
    addNote(*p, 0, 10, 60);
    TTapeClip clip(64);
    s.CopyToTapeClip(1, 1, clip, false, 0);
    // The length is that of the whole bar, although the note ends at tick 10.
    EXPECT_EQ(clip.Length, Bar);
    // The same clip is reused on purpose: its length must fall back from 384 to 0, so a copy may
    // not leave the previous result standing. The part does span bar 2, but without events there
    // it does not give the clip a length.
    s.CopyToTapeClip(2, 1, clip, false, 0); // bar 2 holds nothing
    EXPECT_EQ(clip.Length, 0);
    // A count of zero bars is accepted and gives an empty clip.
    s.CopyToTapeClip(3, 0, clip, false, 0);
    EXPECT_EQ(clip.Length, 0);
    EXPECT_FALSE(clip.HasContent());
    // A range holding no event at all.
    TTapeSong empty("empty.tsn");
    empty.CopyToTapeClip(2, 2, clip, false, 0);
    EXPECT_EQ(clip.Length, 0);
}

TEST(RangeCopy, MeterFieldAtTickZero)
{
    SettingsScope settings;
    TTapeSong s("copy.tsn");
    s.TaktArtList->SetMeter(4 * Bar, MakeMeterStyle(3, 4)); // 3/4 from bar 5
    TPart* p = addPart(s, 2, 1, 8);
    addNote(*p, 2 * Bar + 5, 2 * Bar + 10, 60);
    TTapeClip clip(64);
    s.CopyToTapeClip(3, 4, clip, false, 0); // bars 3-6
    const TTaktArtListe& m = *clip.Meter;
    // The range starts in the middle of the 4/4 field, so the clip needs a field of its own at
    // tick 0 holding the meter in force there. The change at song tick 1536 moves to 1536 - 768 =
    // 768, the start of the clip's bar 3.
    ASSERT_EQ(m.Count(), 2);
    EXPECT_EQ(m.Items(0)->beginC, 0);
    EXPECT_EQ(m.Items(0)->FirstNum, 1);
    EXPECT_EQ(m.Items(0)->FieldStyle, MakeMeterStyle(4, 4));
    EXPECT_EQ(m.Items(1)->beginC, 2 * Bar);
    EXPECT_EQ(m.Items(1)->FirstNum, 3);
    EXPECT_EQ(m.Items(1)->FieldStyle, MakeMeterStyle(3, 4));
    // Two bars of 4/4 and two of 3/4 at 3 * 96 = 288 ticks: 768 + 576 = 1344.
    EXPECT_EQ(clip.Length, 2 * Bar + 2 * 288);
    // A range starting exactly at a meter change has no earlier field.
    s.CopyToTapeClip(5, 2, clip, false, 0);
    // The only note lies in bar 3, outside this range, yet the meter list is still filled. One
    // field is expected, not two at tick 0.
    ASSERT_EQ(clip.Meter->Count(), 1);
    EXPECT_EQ(clip.Meter->Items(0)->FieldStyle, MakeMeterStyle(3, 4));
    EXPECT_EQ(clip.Meter->Items(0)->beginC, 0);
}

TEST(RangeCopy, LyricKindFilter)
{
    SettingsScope settings;
    TTapeSong s("copy.tsn");
    TPart* p = addPart(s, 2, 1, 2);
    // The second argument is the lyric kind, here 0, 1 and 2, which the filter below is matched
    // against.
    p->LyricsList.AddText(0, 0, 0, "one");
    p->LyricsList.AddText(10, 1, 0, "two");
    p->LyricsList.AddText(20, 2, 0, "three");
    struct Case {
        int filter;
        std::vector<std::string> texts;
    };
    // Filter 0 takes all three kinds. Filters 3 and 4 each pick one kind, the filter value less 2:
    // 3 gives kind 1, "two", and 4 gives kind 2, "three". Filters 1 and 8 match none of these
    // texts.
    const Case cases[] = {{0, {"one", "two", "three"}}, {1, {}}, {3, {"two"}}, {4, {"three"}}, {8, {}}};
    for (const Case& c : cases) {
        MainSettings->SetInteger(7104, c.filter);
        TPartClip clip;
        s.CopyTrackRangeToClip(2, 0, Bar, clip, true, 0);
        std::vector<std::string> got;
        for (const auto& e : clip.LyricsList)
            got.push_back(e->Text);
        EXPECT_EQ(got, c.texts) << c.filter;
    }
    // Song-wide lyrics go into a whole copy only below filter 2.
    s.KaraokeList.AddText(0, 0, 0, "song");
    TTapeClip clip(64);
    MainSettings->SetInteger(7104, 1);
    // Filter 1 keeps the part's lyrics out, as the table shows, but still lets the song-wide
    // lyrics into Texts1.
    s.CopyToTapeClip(1, 1, clip, false, 0);
    EXPECT_EQ(clip.Texts1.Count(), 1);
    MainSettings->SetInteger(7104, 2);
    s.CopyToTapeClip(1, 1, clip, false, 0);
    EXPECT_EQ(clip.Texts1.Count(), 0);
}

TEST(RangeCopy, SongWideListsAndSwitches)
{
    SettingsScope settings;
    TTapeSong s("copy.tsn");
    s.ChordList.AddText(Bar, 0, 0, "Am");
    // Tick 1920 lies beyond the range of 384 to 1152, so "Am" alone reaches the clip, moved to
    // tick 0.
    s.ChordList.AddText(5 * Bar, 0, 0, "G");
    s.GlobalCtrlColl.AddTempo(Bar + 5, 100);
    s.TuneList.SetKeyAtBar(2, Bar, 3);
    TTapeClip clip(64);
    s.CopyToTapeClip(2, 2, clip, false, 0);
    ASSERT_EQ(clip.Texts2.Count(), 1);
    EXPECT_EQ(clip.Texts2.Items(0)->Tick, 0);
    EXPECT_EQ(clip.GlobalCtrls.Count(), 1);
    EXPECT_EQ(clip.GlobalCtrls.Items(0)->Tick, 5);
    ASSERT_EQ(clip.Keys.Count(), 1);
    EXPECT_EQ(clip.Keys.Items(0)->Tonart, 3);
    // The three switches are turned off together, so this shows that chords, tempo and keys can be
    // left out, not which number belongs to which list. Reusing the clip also shows that the old
    // entries are cleared.
    MainSettings->SetBoolean(7112, false);
    MainSettings->SetBoolean(7115, false);
    MainSettings->SetBoolean(7116, false);
    s.CopyToTapeClip(2, 2, clip, false, 0);
    EXPECT_TRUE(clip.Texts2.Empty());
    EXPECT_TRUE(clip.GlobalCtrls.Empty());
    EXPECT_TRUE(clip.Keys.Empty());
}

TEST(RangeCopy, ScoreAndLayoutCopies)
{
    SettingsScope settings;
    TTapeSong s("copy.tsn");
    TPart* p = addPart(s, 2, 1, 4);
    addNote(*p, Bar, Bar + 10, 60);
    s.ChordList.AddText(Bar, 0, 0, "C");
    s.KaraokeList.AddText(Bar + 1, 0, 0, "la");
    TScoreData layout(5, TPrintInfos());
    addSymbol(layout.GlobalGrafics, Bar + 2);
    // Tick 1152 is past bar 2, which ends at 768, so just one of the two global symbols is copied.
    addSymbol(layout.GlobalGrafics, 3 * Bar);
    auto pt = TPrintTrackObject::Create(&s.Track(2), 90, 140, 145, 132, 79, 0);
    addSymbol(pt->TrackGraficList, Bar + 3);
    pt->FreeTrackTextList.AddText(Bar + 4, 3, 0, "dolce");
    // Fetched before the move below, which leaves pt unusable. The pointer is good as long as the
    // layout keeps the object.
    TPrintTrackObject* printTrack = pt.get();
    layout.PrintTracks().Add(std::move(pt));

    TTapeClip clip(64);
    s.CopyScoreRangeToClip(2, 1, clip, layout, ScoreCopyKind);
    ASSERT_EQ(clip.PrintTrackClips.Count(), 1);
    EXPECT_EQ(clip.PrintTrackClips.Items(0)->Symbols.Count(), 1);
    EXPECT_EQ(clip.PrintTrackClips.Items(0)->Texts.Items(0)->Tick, 4);
    EXPECT_EQ(clip.GlobalGrafics.Count(), 1);
    EXPECT_EQ(clip.Length, Bar);
    // Switching off 7146 empties the texts, but the print track clip itself is still created, so
    // Items(0) exists.
    MainSettings->SetBoolean(7146, false);
    TTapeClip noTexts(64);
    s.CopyScoreRangeToClip(2, 1, noTexts, layout, ScoreCopyKind);
    EXPECT_TRUE(noTexts.PrintTrackClips.Items(0)->Texts.Empty());

    TTapeClip one(64);
    // This call takes a track number and a tick range instead of bars. Ticks 384 to 768 are the
    // same bar 2 as above.
    s.CopyLayoutRangeToClip(&layout, 2, Bar, 2 * Bar, one, printTrack, 0);
    EXPECT_TRUE(one.PartClips.Items(1)->Filled);
    EXPECT_EQ(one.PartClips.Items(1)->NoteList.Count(), 2);
    EXPECT_EQ(one.Texts1.Count(), 1);
    EXPECT_EQ(one.Texts2.Count(), 1);
    EXPECT_EQ(one.GlobalGrafics.Count(), 1);
    EXPECT_EQ(one.Length, Bar);
    // Without a layout only the track and the print track.
    TTapeClip bare(64);
    s.CopyLayoutRangeToClip(nullptr, 3, Bar, 2 * Bar, bare, nullptr, 0);
    EXPECT_TRUE(bare.PartClips.Items(2)->Filled);
    EXPECT_TRUE(bare.Texts2.Empty());
    EXPECT_EQ(bare.Length, Bar); // a filled part clip counts
}

// ---------------------------------------------------------------- chord tools

namespace {

// The initializer saves the old folder before the body overwrites it. Declared after the
// TempFolder, it restores the global before the temporary folder object goes.
struct UserFolderScope {
    explicit UserFolderScope(const std::string& dir) : saved(UserDataFolder) { UserDataFolder = dir; }
    ~UserFolderScope() { UserDataFolder = saved; }
    std::string saved;
};

void writeGripFile(const std::string& path)
{
    // Two grips, for "Am7" and "G". The 35 in each record is the character code of "#", which
    // appears after the "@" in the chord texts once the grips are added.
    writeLibrary(path, 5, {{"Am7", 9, 10, 35, 1, marks({2, 1, 231, 3, 1, 229})}, {"G", 7, 0, 35, 1, marks({7, 4, 230})}});
}

// Reduces a list to its texts in order, so a whole list can be compared at once without ticks or
// positions.
std::vector<std::string> texts(const TStrCounterColl& l)
{
    std::vector<std::string> out;
    for (const auto& e : l)
        out.push_back(e->Text);
    return out;
}

} // namespace

TEST(ChordTools, AddGripsToChords)
{
    SettingsScope settings;
    TempFolder tmp;
    UserFolderScope folder(tmp.dir());
    TTapeSong s("grips.tsn");
    // The entries cover a name that needs tidying to "Am7", a grip to be replaced, and three texts
    // with no grip in the library, which must stay as they are.
    s.ChordList.AddText(0, 0, 0, "Am 7.");
    s.ChordList.AddText(96, 0, 0, "G@old");
    s.ChordList.AddText(192, 0, 0, "Q");
    s.ChordList.AddText(288, 0, 0, "x");
    s.ChordList.AddText(384, 0, 0, "F");
    const auto before = texts(s.ChordList);

    // No grip file: nothing changes, the song stays unmodified.
    EXPECT_FALSE(s.AddGripsToChords(true));
    EXPECT_EQ(texts(s.ChordList), before);
    EXPECT_FALSE(s.Modified);
    // A damaged file likewise.
    writeBytes(tmp.file("GitLib.glb"), {1, 2, 3});
    EXPECT_FALSE(s.AddGripsToChords(true));
    EXPECT_EQ(texts(s.ChordList), before);
    EXPECT_FALSE(s.Modified);

    writeGripFile(tmp.file("GitLib.glb"));
    // The ukulele is chosen but its file is missing: the guitar file serves.
    MainSettings->SetInteger(1451, 1);
    EXPECT_TRUE(s.AddGripsToChords(true));
    EXPECT_TRUE(s.Modified);
    // The grip is appended as "@", "#", then 1 and the marks. Marks above 127 take two UTF-8
    // bytes: 231 becomes c3 a7, 229 becomes c3 a5 and 230 becomes c3 a6.
    EXPECT_EQ(texts(s.ChordList),
              (std::vector<std::string>{"Am7@#\x01\x02\x01\xc3\xa7\x03\x01\xc3\xa5", "G@#\x01\x07\x04\xc3\xa6", "Q",
                                        "x", "F"}));
    // The grip code drawn back from the chord text.
    EXPECT_EQ(GripTextCode(s.ChordList.Items(0)->Text), 35);
}

TEST(ChordTools, TransposeChordsDropsTheGrip)
{
    TTapeSong s("transpose.tsn");
    s.ChordList.AddText(0, 0, 0, "Am7@#\x01\x02\x01\xc3\xa7");
    s.ChordList.AddText(96, 0, 0, "C/E");
    s.ChordList.AddText(192, 0, 0, "Q@xx");
    s.ChordList.AddText(Bar, 0, 0, "F#m");       // in bar 2: key E flat, flats
    s.ChordList.AddText(8 * Bar, 0, 0, "C");     // outside the range
    s.TuneList.SetKeyAtBar(2, Bar, 4);
    s.ScoreChordList.AddText(0, 0, 0, "Bb@#xy");
    // The fourth argument picks the list, true for the song's chords and false for the score's.
    // One call changes one list, so the score chord keeps even its grip here.
    s.TransposeChords(2, 0, 4 * Bar, true, true);
    // Two semitones up: A to B, written H here, and C/E moves its bass note too. "Q" is no chord
    // and keeps its name, but loses its grip like the others. The last "C" at tick 3072 lies past
    // the end at 1536.
    EXPECT_EQ(texts(s.ChordList), (std::vector<std::string>{"Hm7", "D/F#", "Q", "Abm", "C"}));
    EXPECT_EQ(texts(s.ScoreChordList), (std::vector<std::string>{"Bb@#xy"}));
    // The score chord list, spelled in the transposed key (C + 1: D flat).
    s.TransposeChords(1, 0, 4 * Bar, false, false);
    EXPECT_EQ(texts(s.ScoreChordList), (std::vector<std::string>{"B"}));
}

TEST(ChordTools, ScoreChordsTakeTheSpellingOfTheTransposedKey)
{
    // E major up a whole step is F sharp major, where the note F is written
    // E sharp: the score's chords and the song's chords agree on it.
    TTapeSong s("transpose.tsn");
    // Key number 5 stands for E major, in the numbering where 4 is E flat in the test above.
    s.TuneList.SetKeyAtBar(1, 0, 5);
    s.ChordList.AddText(0, 0, 0, "D#m7b5");
    s.ScoreChordList.AddText(0, 0, 0, "D#m7b5");
    // Both lists need their own call, since the fourth argument selects just one of them.
    s.TransposeChords(2, 0, Bar, true, true);
    s.TransposeChords(2, 0, Bar, false, true);
    EXPECT_EQ(texts(s.ChordList), (std::vector<std::string>{"E#m7b5"}));
    EXPECT_EQ(texts(s.ScoreChordList), (std::vector<std::string>{"E#m7b5"}));
}

TEST(ChordTools, ChordsWrittenInThePlainMajorSeventhNotationTransposeAgain)
{
    // With the major seventh written "?7" the transposed chords stay
    // chords: a second transposition moves them on.
    SettingsScope settings;
    MainSettings->SetInteger(1720, 2);
    TTapeSong s("transpose.tsn");
    s.ChordList.AddText(0, 0, 0, "Cj7");
    s.ChordList.AddText(96, 0, 0, "Am(maj7)");
    s.ChordList.AddText(192, 0, 0, "Fmj79");
    s.TransposeChords(2, 0, Bar, true, true);
    // "j7" is rewritten as "?7" when the chord moves: "Cj7" becomes "D?7", and "Fmj79" keeps its
    // "m" and becomes "Gm?79". "Am(maj7)" comes back unchanged in both rounds.
    EXPECT_EQ(texts(s.ChordList), (std::vector<std::string>{"D?7", "Am(maj7)", "Gm?79"}));
    s.TransposeChords(2, 0, Bar, true, true);
    EXPECT_EQ(texts(s.ChordList), (std::vector<std::string>{"E?7", "Am(maj7)", "Am?79"}));
}

namespace {

// Records what FillTextMemo sends to the memo. The lines are public so a test can put old content
// in first.
struct FakeMemo : TLyricsMemo {
    void Clear() override { lines.clear(); }
    void AddLine(const std::string& line) override { lines.push_back(line); }
    void ShowStart() override { started = true; }
    std::vector<std::string> lines;
    bool started = false;
};

} // namespace

TEST(ChordTools, FillTextMemoOffsets)
{
    TStrCounterColl chords;
    chords.AddText(0, 0, 0, "C");
    chords.AddText(96, 0, 0, "Am7@#\x01xx");
    chords.AddText(192, 0, 0, "G7");
    FakeMemo memo;
    // Old content that has to disappear, which proves the memo is cleared before it is filled.
    memo.lines = {"old"};
    FillTextMemo(chords, memo, true);
    // In chord mode the text from "@" on is cut and a space follows each chord. Pos is the offset
    // in the shown text: "C " puts the second chord at 2, and "Am7 " puts the third at 2 + 4 = 6.
    EXPECT_EQ(memo.lines, (std::vector<std::string>{"C Am7 G7 "}));
    EXPECT_TRUE(memo.started);
    EXPECT_EQ(chords.Items(0)->Pos, 0);
    EXPECT_EQ(chords.Items(1)->Pos, 2);
    EXPECT_EQ(chords.Items(2)->Pos, 6);

    TStrCounterColl lyrics;
    // A leading carriage return starts a new line, but on the very first syllable it adds no empty
    // line. It is not part of the shown text.
    lyrics.AddText(0, 0, 0, "\rHap-");
    lyrics.AddText(10, 0, 0, "py ");
    lyrics.AddText(20, 0, 0, "\rbirth-");
    lyrics.AddText(30, 0, 0, "d\xc3\xa4y");
    lyrics.AddText(40, 0, 0, "");
    lyrics.AddText(50, 0, 0, "-");
    lyrics.AddText(60, 0, 0, "to");
    FakeMemo memo2;
    FillTextMemo(lyrics, memo2, false);
    EXPECT_EQ(memo2.lines, (std::vector<std::string>{"Hap-py ", "birth-d\xc3\xa4y - to"}));
    // Offsets run through the whole memo with two characters per line break: "Hap-py " is 7 long,
    // so the second line starts at 9. The a-umlaut counts as one character despite its two bytes,
    // 15 + 3 = 18. The empty text accounts for the space at 18, so "-" sits at 19 and "to" at 21.
    const std::vector<std::int32_t> pos = {0, 4, 9, 15, 18, 19, 21};
    for (int i = 0; i < lyrics.Count(); ++i)
        EXPECT_EQ(lyrics.Items(i)->Pos, pos[static_cast<std::size_t>(i)]) << i;
}

} // namespace test_song_copies
} // namespace
