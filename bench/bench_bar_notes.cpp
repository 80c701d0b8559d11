// Notating a 500-bar piano part as a layout pass does: two staffs with two
// voice layers each, about 10,000 notes (triplets, eighths with dyads, half
// notes, three-note chords, and a bass voice tied over every other bar
// line). Every bar of every layer is rebuilt from its events: set-up, marks,
// carried notes, note-ons and note-offs fed one by one, the bar closed, rests
// filled and chord heads placed. Reported for the whole part (target: under
// 20 ms) with the notes and items per pass as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Zor_Lib/Zor_Midi.h"
#include "layout/u_BarInfo.h"
#include "layout/u_PrintSection.h"
#include "layout/u_Spacing.h"
#include "model/u_MidiMsg.h"
#include "model/u_TaktArt.h"
#include "layout/u_BarNotes.h"

namespace {

constexpr int Bars = 500, Layers = 4;

struct NoteEvent {
    std::int32_t tick;
    bool on;
    std::uint8_t key;
    const TMidiMsg* msg;
};

struct LayerBar {
    std::vector<NoteEvent> events;  // in tick order
    std::uint32_t firstBeatMarks = 1;
    bool carriedIn = false;         // a note tied in from the bar before
    std::uint8_t carriedKey = 0;
    std::int32_t tiedOffTick = 0;   // note-off after the bar of a note tied on
    std::uint8_t tiedKey = 0;
};

struct Part {
    std::vector<std::unique_ptr<TBarInfoObject>> bars;
    std::vector<LayerBar> layers; // bar by bar, layer by layer
    std::vector<std::unique_ptr<TMidiMsg>> messages;
    int notes = 0;
};

Part makePart()
{
    Part p;
    const std::int32_t q = TickerRes.Quarter, e = TickerRes.Eighth, t = TickerRes.EighthTriplet;
    const std::int32_t barTicks = 4 * q;
    const std::uint16_t meter = MakeMeterStyle(4, 4);
    auto note = [&p](LayerBar& lb, std::int32_t on, std::int32_t off, std::uint8_t key) {
        p.messages.push_back(std::make_unique<TMidiMsg>(144, key, 90));
        lb.events.push_back({on, true, key, p.messages.back().get()});
        lb.events.push_back({off, false, key, nullptr});
        ++p.notes;
    };
    auto sortEvents = [](LayerBar& lb) {
        std::stable_sort(lb.events.begin(), lb.events.end(), [](const NoteEvent& a, const NoteEvent& b) {
            return a.tick != b.tick ? a.tick < b.tick : (!a.on && b.on); // note-offs first at a tick
        });
    };
    for (int b = 0; b < Bars; ++b) {
        const std::int32_t s = b * barTicks;
        auto info = std::make_unique<TBarInfoObject>(b + 1, b + 1);
        info->SetupBar(0, 0, 0, 0, false, false, b, b + 2, meter, s, false, false, false, false);
        p.bars.push_back(std::move(info));

        LayerBar upper1, upper2, lower1, lower2;
        // Upper voice: eighth triplets on beat 1, then eighths with a dyad on beat 3.
        upper1.firstBeatMarks = 1u << 10;
        for (int i = 0; i < 3; ++i)
            note(upper1, s + i * t, s + (i + 1) * t, static_cast<std::uint8_t>(72 + i * 2));
        for (int i = 0; i < 6; ++i) {
            const std::int32_t on = s + q + i * e;
            note(upper1, on, on + e - 5, static_cast<std::uint8_t>(74 + (i * 3) % 7));
            if (i == 2)
                note(upper1, on, on + e - 5, 79);
        }
        // Second upper voice: two half notes.
        note(upper2, s, s + 2 * q - 10, 67);
        note(upper2, s + 2 * q, s + 4 * q - 10, 65);
        // Lower staff: three-note chords on beats 1 and 3, single quarters between.
        for (int beat : {0, 2}) {
            for (std::uint8_t key : {48, 52, 55})
                note(lower1, s + beat * q, s + (beat + 1) * q - 3, key);
            note(lower1, s + (beat + 1) * q, s + (beat + 2) * q - 3, 50);
        }
        // Bass voice: a note from beat 3 tied over the bar line every other bar.
        if (b % 2 == 0) {
            p.messages.push_back(std::make_unique<TMidiMsg>(144, 36, 90));
            lower2.events.push_back({s + 2 * q, true, 36, p.messages.back().get()});
            lower2.tiedOffTick = s + barTicks + 2 * q;
            lower2.tiedKey = 36;
            ++p.notes;
        } else {
            lower2.carriedIn = true;
            lower2.carriedKey = 36;
            lower2.events.push_back({s + 2 * q, false, 36, nullptr});
        }
        for (LayerBar* lb : {&upper1, &upper2, &lower1, &lower2}) {
            sortEvents(*lb);
            p.layers.push_back(std::move(*lb));
        }
    }
    return p;
}

// One layout pass over the part; returns the number of items written.
int notatePart(const Part& p, TPrintSectionData& section)
{
    const std::uint16_t meter = MakeMeterStyle(4, 4);
    int items = 0;
    for (int b = 0; b < Bars; ++b) {
        const TBarInfoObject& info = *p.bars[static_cast<std::size_t>(b)];
        const std::int32_t start = info.StartTick, end = start + info.BarLength;
        for (int l = 0; l < Layers; ++l) {
            const LayerBar& lb = p.layers[static_cast<std::size_t>(b * Layers + l)];
            TBarStructObject marks;
            for (int i = 0; i < 9; ++i)
                marks.BeatMarks[i] = 1;
            for (std::uint32_t& g : marks.GroupMarks)
                g = 1;
            marks.BarMarks = 1;
            marks.BeatMarks[0] = lb.firstBeatMarks;
            TBarNoteObject notes(nullptr, start, end, b + 1);
            notes.Setup(false, false, &marks, &info, TickerRes.Sixteenth, section.NoteBest, meter);
            if (lb.carriedIn)
                notes.AddContinuedNote(lb.carriedKey, start, &section, 0, nullptr, nif::Carried | nif::BeforeBar, 0,
                                       start - TickerRes.Half);
            for (const NoteEvent& ev : lb.events) {
                notes.SetBeatContext(ev.tick);
                if (ev.on)
                    notes.AddNote(ev.key, ev.tick, false, &section, 0, info.BarLength, 0, ev.msg);
                else
                    notes.EndNotes(ev.tick, true, false, &section, info.BarLength, ev.key, true, true);
            }
            if (lb.tiedOffTick != 0) {
                notes.SetBeatContext(lb.tiedOffTick);
                notes.EndNotes(lb.tiedOffTick, true, false, &section, info.BarLength, lb.tiedKey, true, true);
            }
            notes.CloseAtBarEnd(info.BarLength, &section, false);
            notes.FillRestsToEnd(false, end, &section);
            notes.PlaceChordHeads(0, 0, false, false, false, &section, meter, 0, l);
            items += notes.Count();
        }
    }
    return items;
}

void BM_NotatePianoPart(benchmark::State& state)
{
    TickerRes.SetResolution(static_cast<std::uint16_t>(state.range(0)));
    InitNoteDurations();
    const Part part = makePart();
    TPrintSectionData section;
    int items = 0;
    for (auto _ : state) {
        items = notatePart(part, section);
        benchmark::DoNotOptimize(items);
    }
    state.counters["notes"] = part.notes;
    state.counters["items"] = items;
    TickerRes.SetResolution(96);
    resetSpacingState();
}
BENCHMARK(BM_NotatePianoPart)->Arg(96)->Arg(480)->Unit(benchmark::kMillisecond);

} // namespace
