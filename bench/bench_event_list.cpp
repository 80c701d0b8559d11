// The event list on the offscreen platform with 16 selected parts of 50,000
// events each (notes, chords, keys struck again, controllers several to a
// tick) and the song's global lists (tempo, chords, lyrics, meta, key
// changes, SysEx): the rows rebuilt by RefreshList after an edit of one
// controller (target under 15 ms), and a screen of 60 rows drawn (target
// under 5 ms).

// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "song/u_TapeO.h"
#include "model/u_MidiMsg.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"

#include <benchmark/benchmark.h>

#include <memory>

#include <QCoreApplication>
#include <QPixmap>

#include "bench/bench_offscreen.h"
#include "sequencer/F_Event.h"

namespace {

constexpr int kParts = 16, kEvents = 50000;
constexpr std::int32_t kQuarter = 96;

std::unique_ptr<TTapeSong> BigSong()
{
    auto s = std::make_unique<TTapeSong>("Bench");
    const std::int32_t bar = 4 * kQuarter;
    const int bars = kEvents / 40 + 2;
    for (int t = 1; t <= kParts; ++t) {
        TTrackHeader& h = s->Track(t);
        h.Setup("T", 2, static_cast<std::uint8_t>(t - 1), 0, 100, 0, nullptr, true);
        int index = 0;
        TPart* p = h.AddPart("P", 0, bars * bar - 1, 2, bars, 0, index);
        p->Selected = true;
        int n = 0;
        for (std::int32_t tick = 0; n < kEvents; tick += kQuarter / 2) {
            // A chord of three notes and a key struck again where it ended.
            for (int k : {48, 52, 55}) {
                p->NoteList.AddMsg(tick, 144, static_cast<std::uint8_t>(k + t % 5), 90);
                p->NoteList.AddMsg(tick + kQuarter / 2, 128, static_cast<std::uint8_t>(k + t % 5), 0);
            }
            p->CtrlList.AddMsg(tick, 176, 7, static_cast<std::uint8_t>(n % 128));
            p->CtrlList.AddMsg(tick, 176, 10, 64);
            n += 8;
        }
    }
    for (int i = 0; i < 1000; ++i) {
        const std::int32_t tick = i * bar;
        s->GlobalCtrlColl.AddTempo(tick, 80 + i % 60);
        s->ChordList.AddText(tick, 0, 0, "C7");
        s->KaraokeList.AddText(tick + kQuarter, 0, 0, "la");
    }
    for (int i = 0; i < 100; ++i) {
        int at = -1;
        auto m = std::make_unique<TMetaStrCounter>(i * 10 * bar);
        m->Type = 6;
        m->SetText("Marker");
        s->MetaEvents.InsertAt(std::move(m), at);
        s->TuneList.SetKeyAtBar(1 + i * 10, s->TaktArtList->BarToTick(1 + i * 10), static_cast<std::uint8_t>(i % 15));
        const std::uint8_t body[] = {0x7E, 0x7F, 0x09, 0x01, 0xF7};
        s->SysExColl.AddSysex(i * 10 * bar, TSysexMsg::CreateFromBody(body, sizeof body), false);
    }
    return s;
}

void BM_RefreshListAfterAnEdit(benchmark::State& state)
{
    auto song = BigSong();
    TEventForm form(nullptr, static_cast<TEventListHost*>(nullptr));
    form.resize(300, 1000);
    form.SetSong(song.get());
    TMidiMsg* value = song->Track(3).Parts[0]->CtrlList[100]->Messages[0];
    std::uint8_t v = 0;
    for (auto _ : state) {
        value->Data2 = v++ & 127;
        form.RefreshList();
    }
    state.counters["rows"] = static_cast<double>(form.Rows().size());
}
BENCHMARK(BM_RefreshListAfterAnEdit)->Unit(benchmark::kMillisecond);

void BM_DrawAScreenOf60Rows(benchmark::State& state)
{
    auto song = BigSong();
    TEventForm form(nullptr, static_cast<TEventListHost*>(nullptr));
    form.resize(300, 70 + 60 * TEventListBox::ItemHeight + 154);
    form.show();
    form.SetSong(song.get());
    form.EventListBox->SetTopIndex(5000);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        // The whole list box painted again from the rows.
        form.EventListBox->Invalidate();
        benchmark::DoNotOptimize(form.EventListBox->grab());
    }
    state.counters["rows"] = form.EventListBox->VisibleRows();
}
BENCHMARK(BM_DrawAScreenOf60Rows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
