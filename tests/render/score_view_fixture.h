#pragma once
// Songs laid out through the notation view for the tests: a song built in
// code (tracks, parts, notes with voices), its score layout, a bound view
// measuring texts on a canvas without a device, and a text dump of the
// systems it lays out.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_SVG.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "layout/u_Spacing.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_Part.h"
#include "song/u_TapeO.h"
#include "layout/u_BarNotes.h"
#include "render/u_ScoreBase.h"

namespace viewtest {

// A song of 96 ticks per quarter with tracks made on demand.
class Song {
public:
    Song()
    {
        TickerRes.SetResolution(96);
        InitNoteDurations();
        setSpacingPreset(1);
    }
    ~Song() { resetSpacingState(); }
    Song(const Song&) = delete;
    Song& operator=(const Song&) = delete;

    // A part over bars firstBar .. firstBar + bars - 1 on the track (1-64)
    // with the staff kind; the track is shown in the score.
    TPart& part(int track, int firstBar, int bars, std::uint8_t kind = 0)
    {
        TTrackHeader& t = s.Track(track);
        if (t.Parts.Empty())
            t.Setup("T" + std::to_string(track), 2, 0, 0, 100, 0, nullptr, true);
        t.KeyTyp = kind;
        t.ShowInMainScore = true;
        const std::int32_t start = s.TaktArtList->BarToTick(firstBar);
        const std::int32_t end = s.TaktArtList->BarToTick(firstBar + bars) - 1;
        int index = 0;
        return *t.AddPart("p", start, end, 2, bars, firstBar - 1, index);
    }

    // A note of the part from on to off (song ticks), in the voice when it
    // is not 0.
    static void note(TPart& p, std::int32_t on, std::int32_t off, int key, int voice = 0)
    {
        std::unique_ptr<TAttributeList> a;
        if (voice != 0) {
            TMidiMsg m(144, 60, 100);
            m.SetVoice(0, voice, false);
            a = TAttributeList::CreateCopy(m.Attributes.get());
        }
        p.NoteList.InsertNoteEvent(on - p.StartTick, off - p.StartTick, 144, key, 100, 0, 0, 0, false, a.get(),
                                   nullptr);
    }

    // The song's score layout (register 0), printing every bar up to the
    // last part's end.
    TScoreData& layout()
    {
        TScoreData* l = s.GetScoreData(0);
        EXPECT_NE(l, nullptr);
        return *l;
    }

    [[nodiscard]] std::int32_t bar(int n) const { return s.TaktArtList->BarToTick(n); }

    // count quarters of the key from the start of song bar n on.
    void quarters(TPart& p, int n, int count, int key) const
    {
        for (int q = 0; q < count; ++q)
            note(p, bar(n) + q * 96, bar(n) + q * 96 + 90, key);
    }

    TTapeSong s{"view.tsn"};
};

// Bars of quarters of the key on track 2 from bar 1, the layout printing
// just them; the part.
inline TPart& barsOfQuarters(Song& song, int bars, int key)
{
    TPart& p = song.part(2, 1, bars);
    for (int q = 0; q < 4 * bars; ++q)
        Song::note(p, q * 96, q * 96 + 90, key);
    song.layout().Fields.SetSingleRange(0, bars);
    return p;
}

// Two bars of quarters on track 2, the layout printing just them.
inline TScoreData& twoBarsOfQuarters(Song& song)
{
    barsOfQuarters(song, 2, 60);
    return song.layout();
}

// Everything a bar takes across: rooms and columns.
inline std::int32_t barRoom(const TBarInfoObject& b)
{
    std::int32_t w = b.StartRoom + b.LeadRoom + b.EndRoom;
    for (const auto& c : b.Columns)
        w += c->Width;
    return w;
}

// Systems of a bound view in flow mode from printed bar 1 to the end, each
// over the print tracks; in one layout call unless oneCall is false (then
// each system is a layout call of its own).
inline void layOutSystems(TScoreBase& view, TPrintTrackList& tracks, TZor_Canvas& canvas,
                          std::vector<std::unique_ptr<TPageLineObject>>& systems,
                          const TLineInfoObject* info = nullptr, bool oneCall = true)
{
    std::optional<TScoreBase::TLayoutCall> layout;
    if (oneCall)
        layout.emplace(view);
    std::int32_t first = 1;
    while (first <= view.PrintedBarCount) {
        systems.push_back(std::make_unique<TPageLineObject>(first, 0, std::make_unique<TBarInfoColl>(false), tracks,
                                                            nullptr, 0, 0, 600, 1.0));
        TPageLineObject& s = *systems.back();
        view.FillPageLine(canvas, first, view.PrintedBarCount, s, info, 0, true, false);
        ASSERT_GT(s.BarCount(), 0);
        first += s.BarCount();
    }
}

// A song of its own (an imported file) laid out into page systems.
struct LaidOutSong {
    explicit LaidOutSong(TTapeSong& song)
        : layout(song.GetScoreData(0))
    {
        if (!layout) {
            ADD_FAILURE() << "the song has no score layout";
            return;
        }
        view.BindSong(song, *layout, svk::Page, 0);
        view.PrepareLayout();
        layOutSystems(view, layout->PrintTracks(), canvas, systems);
    }
    TScoreData* layout = nullptr;
    TStateCanvas canvas{1, 96, nullptr};
    TScoreBase view;
    std::vector<std::unique_ptr<TPageLineObject>> systems;
};

// A view bound to a song, laying out systems one after another.
class View {
public:
    View(Song& song, std::uint8_t kind = svk::Page)
        : m_song(song)
        , layout(song.layout())
        , canvas(1, 96, nullptr)
    {
        view.BindSong(song.s, layout, kind, 0);
        view.PrepareLayout();
        if (view.UsableWidth == 0)
            view.UsableWidth = 4000;
    }

    // A new system over the layout's print tracks.
    TPageLineObject& system()
    {
        systems.push_back(std::make_unique<TPageLineObject>(1, 0, std::make_unique<TBarInfoColl>(false),
                                                            layout.PrintTracks(), nullptr, 0, 0, 600, 1.0));
        return *systems.back();
    }

    // Systems in flow mode from printed bar 1 to the end.
    void flowAll(const TLineInfoObject* info = nullptr, bool oneCall = true)
    {
        layOutSystems(view, layout.PrintTracks(), canvas, systems, info, oneCall);
    }

    Song& m_song;
    TScoreData& layout;
    TStateCanvas canvas;
    TScoreBase view;
    std::vector<std::unique_ptr<TPageLineObject>> systems;
};

// One line per note item: tick in the bar, value code, flags, staff step
// and accidental code.
inline std::string dumpItems(const TBarNoteObject& notes)
{
    std::ostringstream o;
    for (const auto& it : notes) {
        char flags[8];
        std::snprintf(flags, sizeof flags, "%04x", it->Flags);
        o << "      " << (it->Tick - notes.BarStart) << " v" << int(it->ValueCode) << " f" << flags;
        if (it->isNote())
            o << " k" << int(it->Key) << " s" << int(it->Step) << " a" << int(it->Spare);
        else if (it->isRest())
            o << " rest";
        else
            o << " symbol";
        o << "\n";
    }
    return o.str();
}

// Per system the bars (printed and song number, start tick, length, rooms,
// width, fold, columns) and per staff and voice layer the items.
inline std::string dumpSystem(const TPageLineObject& s)
{
    std::ostringstream o;
    o << "system bars=" << s.BarCount() << " ticks=" << s.StartTick << ".." << s.EndTick << "\n";
    for (int i = 0; i < s.BarCount(); ++i) {
        const TBarInfoObject& b = *(*s.Bars)[i];
        o << "  bar p" << b.PrintedNr << " s" << b.BarNumber << " t" << b.StartTick << " len" << b.BarLength
          << " start" << b.StartRoom << " lead" << b.LeadRoom << " notes" << b.NotesWidth << " end" << b.EndRoom
          << " x" << b.X << " w" << b.TotalWidth << " fold" << int(b.Fold) << (b.ShowClef ? " clef" : "")
          << (b.ShowKey ? " key" : "") << (b.ShowMeter ? " meter" : "") << (b.EndChange ? " courtesy" : "")
          << "\n    cols";
        for (const auto& c : b.Columns)
            o << " " << (c->Tick - b.StartTick) << ":" << int(c->ValueCode) << ":" << c->Width;
        o << "\n";
        for (int si = 0; si < s.StaffCount(); ++si) {
            const TPageLineTrackObject& staff = *s.Staffs[si];
            for (int layer = 1; layer <= VoiceLayerCount; ++layer) {
                const TVoiceLayer& l = staff.Layer(layer);
                if (i >= l.Notes.Count())
                    continue;
                o << "    staff " << si << " layer " << layer << "\n" << dumpItems(*l.Notes[i]);
            }
        }
    }
    return o.str();
}

inline std::string dumpView(const View& v)
{
    std::string d;
    for (const auto& s : v.systems)
        d += dumpSystem(*s);
    return d;
}

// Compares with the golden file tests/data/layout/<name>.txt; with
// TESSIL_UPDATE_GOLDEN set the file is written instead.
inline void expectGolden(const std::string& name, const std::string& dump)
{
    const std::string path = std::string(TESSIL_TEST_DATA_DIR) + "/layout/" + name + ".txt";
    if (std::getenv("TESSIL_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << dump;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "missing golden file " << path;
    std::ostringstream want;
    want << in.rdbuf();
    EXPECT_EQ(dump, want.str()) << "golden file " << path;
}

} // namespace viewtest
