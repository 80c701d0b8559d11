// Selected notes of a time range and their semitone shifts: the range
// rules, the tracks taken, undo and redo byte for byte, notes at the ends
// of the key range, and the item finding its note by content.
#include <gtest/gtest.h>

#include <algorithm>

#include "Zor_Lib/u_global.h"
#include "edit_fixture_song.h"
#include "editing/u_UndoReplay.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_NoteAction.h"
#include "editing/u_do_SelectedNotes.h"
#include "model/u_TrackHeader.h"

namespace {
namespace test_selected_notes {

using namespace edittest;

using TSelection = std::vector<std::unique_ptr<TSelectedMIDINote>>;

class SelectedNotes : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
        RegisterEventUndoAppliers();
        RegisterSelectedNoteAppliers();
        song = BuildFixtureSong(96);
        q = song->ppQTickerRes;
        bar = 4 * q;
        // Track 6: notes around the range [2 bar, 3 bar).
        int index = 0;
        p = song->Track(6).AddPart("Sel", 0, 4 * bar - 1, 2, 4, 0, index);
        song->Track(6).Condition = song->Track(2).Condition; // in use
        song->Track(6).Type = song->Track(2).Type;
        AddFixtureNote(*p, bar, 2 * bar, 50);              // ends exactly at the range start
        AddFixtureNote(*p, bar + q, 2 * bar + q, 51);      // starts before, ends inside
        AddFixtureNote(*p, 2 * bar + q, 2 * bar + 2 * q, 52); // inside
        AddFixtureNote(*p, 3 * bar, 3 * bar + q, 53);      // starts at the range end
        AddFixtureNote(*p, 2 * bar, 2 * bar + q, 126);     // +2 would leave the key range
        AddFixtureNote(*p, 2 * bar, 2 * bar + q, 1);       // -2 would leave it too
        before = SongBytes(*song);
    }
    void TearDown() override
    {
        song.reset();
        MainSettings.reset();
    }
    std::vector<int> keys(const TSelection& s)
    {
        std::vector<int> out;
        for (const auto& n : s)
            out.push_back(n->NoteOn->Data1);
        std::sort(out.begin(), out.end());
        return out;
    }

    std::unique_ptr<TTapeSong> song;
    TPart* p = nullptr;
    std::int32_t q = 96, bar = 384;
    std::vector<std::uint8_t> before;
};

TEST_F(SelectedNotes, TheRangeRules)
{
    TSelection s;
    PartTrackAction_CollectSelectedNotes(*song, 6, 2 * bar, s, 3 * bar);
    EXPECT_EQ(keys(s), (std::vector<int>{1, 51, 52, 126}));
    TSelection none;
    PartTrackAction_CollectSelectedNotes(*song, 6, 3 * bar, none, 3 * bar);
    EXPECT_TRUE(none.empty());
    for (const auto& n : s) {
        EXPECT_EQ(n->Track, 6);
        EXPECT_EQ(p->NoteList[n->OnEntry]->Messages[n->OnIndex], n->NoteOn);
        EXPECT_EQ(p->NoteList[n->OffEntry]->Messages[n->OffIndex], n->NoteOff);
    }
}

TEST_F(SelectedNotes, ANoteOnWithoutNoteOffIsNotCollected)
{
    p->NoteList.AddMsg(2 * bar + 3 * q, 144, 70, 100);
    TSelection s;
    PartTrackAction_CollectSelectedNotes(*song, 6, 2 * bar, s, 3 * bar);
    EXPECT_EQ(keys(s), (std::vector<int>{1, 51, 52, 126}));
}

TEST_F(SelectedNotes, HiddenDeletedAndTypeOneTracksAreNotCollected)
{
    struct TCase {
        std::uint8_t Condition, Type;
        bool Collected;
    };
    const TCase cases[] = {{ntc::Hide, 0, false},        {ntc::DeleteTrack, 0, false}, {0, 1, false},
                           {ntc::SoloHide, 0, true},     {ntc::BoostTrack, 0, true}};
    TTrackHeader& t = song->Track(6);
    const std::uint8_t condition = t.Condition, type = t.Type;
    for (const TCase& c : cases) {
        t.Condition = c.Condition ? c.Condition : condition;
        t.Type = c.Type;
        TSelection s;
        PartTrackAction_CollectSelectedNotes(*song, -1, 2 * bar, s, 3 * bar);
        bool fromSix = false;
        for (const auto& n : s)
            fromSix = fromSix || n->Track == 6;
        EXPECT_EQ(fromSix, c.Collected) << int(c.Condition) << " " << int(c.Type);
    }
    t.Condition = condition;
    t.Type = type;
}

TEST_F(SelectedNotes, ShiftedByTwoAndUndone)
{
    TSelection s;
    PartTrackAction_CollectSelectedNotes(*song, 6, 2 * bar, s, 3 * bar);
    TUndoBasisObject r(13316, 0, ukind::Compound);
    PartTrackAction_ShiftSelectedNotes(r, *song, 2, s);
    ASSERT_EQ(r.Saved.Count(), 4);
    TSelection after;
    PartTrackAction_CollectSelectedNotes(*song, 6, 2 * bar, after, 3 * bar);
    EXPECT_EQ(keys(after), (std::vector<int>{3, 53, 54, 126}));
    const auto shifted = SongBytes(*song);
    EXPECT_EQ(ReplayUndoRecord(*song, *song, r, true).Flags, eventredraw::Notes);
    EXPECT_EQ(SongBytes(*song), before);
    (void)ReplayUndoRecord(*song, *song, r, false);
    EXPECT_EQ(SongBytes(*song), shifted);
    (void)ReplayUndoRecord(*song, *song, r, true);
    EXPECT_EQ(SongBytes(*song), before);
}

TEST_F(SelectedNotes, ANoteLeftAtTheEndOfTheKeysIsNotMovedBack)
{
    // 126 + 2 is out of range: 126 stays; undo must not take it to 124.
    TSelection s;
    PartTrackAction_CollectSelectedNotes(*song, 6, 2 * bar, s, 3 * bar);
    TUndoBasisObject r(13316, 0, ukind::Compound);
    PartTrackAction_ShiftSelectedNotes(r, *song, 2, s);
    (void)ReplayUndoRecord(*song, *song, r, true);
    TSelection back;
    PartTrackAction_CollectSelectedNotes(*song, 6, 2 * bar, back, 3 * bar);
    EXPECT_EQ(keys(back), (std::vector<int>{1, 51, 52, 126}));
    EXPECT_EQ(SongBytes(*song), before);
    TUndoBasisObject down(13316, 0, ukind::Compound);
    PartTrackAction_ShiftSelectedNotes(down, *song, -2, back);
    (void)ReplayUndoRecord(*song, *song, down, true);
    EXPECT_EQ(SongBytes(*song), before);
}

TEST_F(SelectedNotes, TheItemFindsItsNoteByContent)
{
    // Another note-on put in front of the shifted one at its tick moves the
    // message indexes; undo still finds the shifted note by tick and key.
    TSelection s;
    PartTrackAction_CollectSelectedNotes(*song, 6, 2 * bar + q, s, 2 * bar + q + 1);
    TSelection only;
    for (auto& n : s)
        if (n->NoteOn->Data1 == 52)
            only.push_back(std::move(n));
    ASSERT_EQ(only.size(), 1u);
    TUndoBasisObject r(13316, 0, ukind::Compound);
    PartTrackAction_ShiftSelectedNotes(r, *song, 5, only);
    const auto shifted = SongBytes(*song);
    auto extra = std::make_unique<TUndoBasisObject>(13312, 0, ukind::Compound);
    auto notes = std::make_unique<TNoteMsgList>();
    notes->Add(std::make_unique<TNoteMsg>(20, 90, 0, 2 * bar + q, q, 0, nullptr));
    AppendNoteListUndo(*song, *extra, 1, notes, p, 6);
    // The new note-on shares the tick of the shifted one; undo of the shift
    // must move key 57 back and nothing else.
    (void)ReplayUndoRecord(*song, *song, r, true);
    TSelection now;
    PartTrackAction_CollectSelectedNotes(*song, 6, 2 * bar + q, now, 2 * bar + q + 1);
    EXPECT_EQ(keys(now), (std::vector<int>{20, 52}));
    (void)ReplayUndoRecord(*song, *song, r, false);
    (void)ReplayUndoRecord(*song, *song, *extra, true);
    EXPECT_EQ(SongBytes(*song), shifted);
}


TEST_F(SelectedNotes, AKeyStruckAgainWhereItEndedKeepsItsOrder)
{
    // At 3 bar + 2 q the note-on of the second 60 stands before the
    // note-off of the first, in both orders; the shift takes the second
    // note's own note-off, and undo puts every message back in its place.
    for (bool onFirst : {true, false}) {
        song = BuildFixtureSong(96);
        int index = 0;
        p = song->Track(6).AddPart("Sel", 0, 4 * bar - 1, 2, 4, 0, index);
        song->Track(6).Condition = song->Track(2).Condition;
        AddFixtureNote(*p, 3 * bar, 3 * bar + 2 * q, 60);
        AddFixtureNote(*p, 3 * bar + 2 * q, 3 * bar + 3 * q, 60, 90, onFirst);
        before = SongBytes(*song);
        TSelection s;
        PartTrackAction_CollectSelectedNotes(*song, 6, 3 * bar + 2 * q, s, 3 * bar + 3 * q);
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0]->Start, 3 * bar + 2 * q);
        EXPECT_EQ(s[0]->End, 3 * bar + 3 * q);
        TUndoBasisObject r(13316, 0, ukind::Compound);
        PartTrackAction_ShiftSelectedNotes(r, *song, 2, s);
        const auto shifted = SongBytes(*song);
        EXPECT_NE(shifted, before);
        (void)ReplayUndoRecord(*song, *song, r, true);
        EXPECT_EQ(SongBytes(*song), before) << onFirst;
        (void)ReplayUndoRecord(*song, *song, r, false);
        EXPECT_EQ(SongBytes(*song), shifted) << onFirst;
    }
}

} // namespace test_selected_notes
} // namespace
