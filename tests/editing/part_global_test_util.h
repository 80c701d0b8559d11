#pragma once
// Helpers of the part and global action tests: a song with the shapes real
// music has (a chord, a key struck again where its note ended, a note held
// over a bar line, key 127, a drum track, a hidden track, chords with grips,
// two lyric lines at one tick, meta texts, tempo and key changes), the
// song's stored forms for exact comparisons, and undo and redo of a record
// pushed on the song's container.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_FILE.h"
#include "edit_fixture_song.h"
#include "editing/u_UndoReplay.h"
#include "editing/u_do_GlobalUndo.h"
#include "editing/u_do_PartTrackAction.h"
#include "model/u_Part.h"
#include "song/u_TapeO.h"

namespace partglobal {

// The binary form and the tagged text form (the text keeps what the binary
// form leaves out, such as a meter field's beat grouping).
struct TSongForms {
    std::vector<std::uint8_t> Bytes;
    std::vector<std::string> Text;
    bool operator==(const TSongForms&) const = default;
};

inline TSongForms songForms(TTapeSong& s)
{
    const bool modified = s.Modified;
    TSongForms f{edittest::SongBytes(s), edittest::SongLines(s)};
    s.Modified = modified;
    return f;
}

// The first line of the text forms that differs, or where the bytes part.
inline std::string firstDifference(const TSongForms& a, const TSongForms& b)
{
    if (std::string d = edittest::FirstDifference(a.Text, b.Text); !d.empty())
        return d;
    for (std::size_t i = 0; i < std::min(a.Bytes.size(), b.Bytes.size()); ++i)
        if (a.Bytes[i] != b.Bytes[i])
            return "byte " + std::to_string(i);
    return a.Bytes.size() == b.Bytes.size() ? "none" : "byte lengths";
}

// A note stored as the readers leave it: a key struck again where it ended
// has its note-off before the new note-on.
inline void addNote(TPart& p, std::int32_t on, std::int32_t off, int key, int velocity = 100)
{
    edittest::AddFixtureNote(p, on, off, key, velocity);
}

inline TPart* addPart(TTapeSong& s, int track, std::int32_t firstBar, std::int32_t bars, const std::string& name)
{
    int index = 0;
    const std::int32_t start = s.TaktArtList->BarToTick(firstBar + 1);
    const std::int32_t end = s.TaktArtList->BarToTick(firstBar + bars + 1) - 1;
    return s.Track(track).AddPart(name, start, end, 2, bars, firstBar, index);
}

// The song; ticks scale with the resolution (q = one quarter).
inline void fillEditSong(TTapeSong& s, int ticksPerQuarter = 96)
{
    if (ticksPerQuarter != s.ppQTickerRes)
        s.SetResolution(ticksPerQuarter);
    const std::int32_t q = ticksPerQuarter;
    s.TuneList.SetKeyAtBar(1, 0, 9);
    s.TuneList.SetKeyAtBar(5, s.TaktArtList->BarToTick(5), 3);
    s.GlobalCtrlColl.AddTempo(0, 120);
    s.GlobalCtrlColl.AddTempo(8 * q, 90);
    for (int track : {2, 3, 4, 5}) {
        TTrackHeader& t = s.Track(track);
        t.Setup("Track " + std::to_string(track), 2, static_cast<std::uint8_t>(track == 3 ? 9 : track), 0, 90, 0,
                nullptr, true);
        TPart* p = addPart(s, track, 0, 4, "A");
        addNote(*p, 0, q, 60);
        addNote(*p, q, 2 * q, 60); // struck again where it ended
        addNote(*p, 2 * q, 4 * q, 64);
        addNote(*p, 2 * q, 4 * q, 67); // a chord
        addNote(*p, 3 * q, 6 * q, 72);  // held over the bar line
        addNote(*p, 4 * q, 5 * q, 127);
        addNote(*p, 5 * q, 6 * q, 127); // the top key struck again where it ended
        addNote(*p, 5 * q, 6 * q, 1);
        addNote(*p, 4 * q, 5 * q, 5);
        addNote(*p, 5 * q, 6 * q, 5); // struck again beside the bottom key
        p->CtrlList.AddMsg(0, 176, 7, 100);
        p->LyricsList.AddText(0, 0, 0, "La-");
        TPart* b = addPart(s, track, 4, 4, "B");
        addNote(*b, 0, 2 * q, 62);
        addNote(*b, 4 * q, 8 * q, 65);
    }
    s.Track(3).Type = 1;                // drums
    s.Track(4).Condition = ntc::Hide;   // hidden
    s.ChordList.AddText(0, 0, 0, "C@x32010");
    s.ChordList.AddText(4 * q, 0, 0, "G7");
    s.ChordList.AddText(8 * q, 0, 0, "Am@x02210");
    s.ChordList.AddText(12 * q, 0, 0, "no chord");
    s.KaraokeList.AddText(0, 1, 0, "Grüß");
    s.KaraokeList.AddText(0, 2, 0, "Gott");
    s.KaraokeList.AddText(q, 1, 0, "dich");
    auto marker = std::make_unique<TMetaStrCounter>(4 * q);
    marker->Type = 6;
    marker->SetText("Refrain");
    int at = -1;
    (void)s.MetaEvents.InsertAt(std::move(marker), at);
    auto marker2 = std::make_unique<TMetaStrCounter>(4 * q);
    marker2->Type = 6;
    marker2->SetText("Coda");
    at = -1;
    (void)s.MetaEvents.InsertAt(std::move(marker2), at);
    s.BuildScoreLayout(false);
    s.TaktArtList->FixupAfterLoad();
    s.TaktArtList->ApplyResolution(s.ppQTickerRes);
}

inline void undo(TTapeSong& s)
{
    TUndoBasisObject* r = s.Undo->Undo();
    ASSERT_NE(r, nullptr);
    (void)ReplayUndoRecord(s, s, *r, true);
}

inline void redo(TTapeSong& s)
{
    TUndoBasisObject* r = s.Undo->Redo();
    ASSERT_NE(r, nullptr);
    (void)ReplayUndoRecord(s, s, *r, false);
}

// Pushes the record; undo gives the forms before, redo the forms after,
// twice over.
inline void expectExactUndoRedo(TTapeSong& s, const TSongForms& before, std::unique_ptr<TUndoBasisObject> record)
{
    ASSERT_NE(record, nullptr);
    const TSongForms after = songForms(s);
    s.Undo->Push(std::move(record));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        undo(s);
        EXPECT_TRUE(songForms(s) == before) << "undo is not exact, " << firstDifference(songForms(s), before);
        redo(s);
        EXPECT_TRUE(songForms(s) == after) << "redo is not exact, " << firstDifference(songForms(s), after);
    }
}

inline void registerAppliers()
{
    RegisterGlobalUndoAppliers();
    RegisterPartUndoAppliers();
}

// A plain record holding one item.
inline std::unique_ptr<TUndoBasisObject> recordOf(std::unique_ptr<TUndoBasisObject> item)
{
    auto r = std::make_unique<TUndoBasisObject>(13213, 0, ukind::Compound);
    r->Saved.Add(std::move(item));
    return r;
}

// The note messages of a part as (tick, status, key, velocity), list order.
inline std::vector<std::vector<int>> noteRows(const TPart& p)
{
    std::vector<std::vector<int>> rows;
    for (const auto& e : p.NoteList)
        for (const TMidiMsg& m : e->Messages)
            rows.push_back({e->Tick, m.Status, m.Data1, m.Data2});
    return rows;
}

} // namespace partglobal
