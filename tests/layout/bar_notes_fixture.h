#pragma once
// A bar of one voice layer for the notation tests: the bar layout of a meter,
// its marks and its note list, fed with note-on and note-off events as the
// view feeds them. Ticks and lengths in the tables are written at 96 ticks
// per quarter and scaled to the resolution under test.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_Midi.h"
#include "layout/u_BarInfo.h"
#include "layout/u_PrintSection.h"
#include "layout/u_Spacing.h"
#include "model/u_MidiMsg.h"
#include "model/u_TaktArt.h"
#include "layout/u_BarNotes.h"

namespace bartest {

// The bar under test starts one whole note into the song (at 96 ticks per
// quarter: tick 384), so absolute and bar ticks differ.
inline constexpr std::int32_t StartAt96 = 384;

// Item flags as the tables write them.
inline constexpr int N = nif::Sounding;
inline constexpr int R = nif::Rest;
inline constexpr int T = nif::TiedOn;
inline constexpr int C = nif::Continuation;
inline constexpr int L = nif::LastPiece;
inline constexpr int M = nif::RestMark;

// An event of a table: note-on, note-off (quantised as the view closes a
// note), or a note-off taken as played (not quantised).
enum class Ev { On, Off, RawOff };

struct Event {
    Ev Kind;
    std::int32_t Tick; // in the bar, at 96 ticks per quarter
    int Key;
};

// An expected item: start in the bar and length at 96 ticks per quarter.
struct Item {
    std::int32_t Tick;
    std::int32_t Length;
    int Code;
    int Flags;
    int Key = 69;
};

// Resolution switch for a test: the tick resolution and the duration table.
class Resolution {
public:
    explicit Resolution(int ppq)
    {
        TickerRes.SetResolution(static_cast<std::uint16_t>(ppq));
        InitNoteDurations();
    }
    ~Resolution()
    {
        TickerRes.SetResolution(96);
        resetSpacingState();
    }
    Resolution(const Resolution&) = delete;
    Resolution& operator=(const Resolution&) = delete;
};

class Bar {
public:
    // gridKind as the section's NoteBest (1: ends on eighths).
    Bar(int num, int den, int ppq, int gridKind = 1, int grouping = 0, int barNumber = 5)
        : Info(barNumber, barNumber)
        , m_ppq(ppq)
        , m_meter(MakeMeterStyle(static_cast<std::uint8_t>(num), static_cast<std::uint8_t>(den)))
    {
        Info.SetupBar(0, 0, 0, grouping, false, false, -1, -1, m_meter, at(StartAt96), false, false, false, false);
        Length = Info.BarLength;
        for (int i = 0; i < 9; ++i)
            Struct.BeatMarks[i] = 1;
        for (unsigned& g : Struct.GroupMarks)
            g = 1;
        Struct.BarMarks = 1;
        Notes = std::make_unique<TBarNoteObject>(nullptr, at(StartAt96), at(StartAt96) + Length, barNumber);
        Notes->Setup(false, false, &Struct, &Info, TickerRes.Sixteenth, gridKind, m_meter);
    }

    // A tick at 96 ticks per quarter at the resolution under test.
    [[nodiscard]] std::int32_t at(std::int32_t t96) const { return t96 * m_ppq / 96; }
    [[nodiscard]] std::int32_t bar(std::int32_t t96) const { return Notes->BarStart + at(t96); }
    [[nodiscard]] std::uint16_t meter() const { return m_meter; }

    void marks(std::initializer_list<std::initializer_list<int>> beats)
    {
        int b = 0;
        for (const auto& set : beats) {
            std::uint32_t v = 0;
            for (int m : set)
                v |= 1u << m;
            Struct.BeatMarks[b++] = v;
        }
    }

    // A note-on message with an attribute list for the tests that need one.
    const TMidiMsg* message(int key, bool single = false)
    {
        auto m = std::make_unique<TMidiMsg>(144, static_cast<std::uint8_t>(key), 100);
        if (single)
            m->EnsureAttributes().SetSingle(0);
        m_messages.push_back(std::move(m));
        return m_messages.back().get();
    }

    void feed(std::initializer_list<Event> events, bool singleNote = false, bool withMessages = false)
    {
        for (const Event& e : events) {
            const std::int32_t t = bar(e.Tick);
            Notes->SetBeatContext(t);
            const auto key = static_cast<std::uint8_t>(e.Key);
            if (e.Kind == Ev::On)
                Notes->AddNote(key, t, singleNote, &Section, 0, Length, 0, withMessages ? message(e.Key) : nullptr);
            else
                Notes->EndNotes(t, e.Kind == Ev::Off, singleNote, &Section, Length, key, true, true);
        }
    }

    // The bar end as the view closes it: open notes end, rests to the end.
    void finish(bool singleNote = false)
    {
        Notes->CloseAtBarEnd(Length, &Section, singleNote);
        Notes->FillRestsToEnd(false, Notes->BarEnd, &Section);
    }

    [[nodiscard]] std::string expect(std::initializer_list<Item> items) const
    {
        std::string s;
        for (const Item& i : items) {
            const std::int32_t t = bar(i.Tick);
            TNoteItem n(static_cast<std::uint8_t>(i.Key), t, t, t + at(i.Length) - 1,
                        static_cast<std::uint8_t>(i.Code), static_cast<std::uint16_t>(i.Flags), 0, 0);
            s += n.dumpLine() + "\n";
        }
        return s;
    }

    TPrintSectionData Section;
    TBarInfoObject Info;
    TBarStructObject Struct;
    std::unique_ptr<TBarNoteObject> Notes;
    std::int32_t Length = 0;

private:
    int m_ppq;
    std::uint16_t m_meter;
    std::vector<std::unique_ptr<TMidiMsg>> m_messages;
};

// Runs each test at 96 and at 480 ticks per quarter.
class BarTest : public ::testing::TestWithParam<int> {
protected:
    [[nodiscard]] int ppq() const { return GetParam(); }
    Resolution m_resolution{GetParam()};
};

inline std::string ppqName(const ::testing::TestParamInfo<int>& info) { return "ppq" + std::to_string(info.param); }

} // namespace bartest
