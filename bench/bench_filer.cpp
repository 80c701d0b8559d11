// Filer throughput: writing and reading 10 million mixed values in memory.

#include <benchmark/benchmark.h>

#include "Zor_Lib/Zor_FILE.h"

namespace {

// Both benchmarks share one value stream, in which an index modulo 5 picks the type of each value.
// Writing is timed into a new stream on every pass; for reading, the stream is encoded once before
// the timing and then decoded on every pass. The two switches must keep the same types in the same
// order.
constexpr int kValues = 10'000'000;

void writeMixed(TWriter& w, int n)
{
    for (int i = 0; i < n; ++i) {
        switch (i % 5) {
        case 0: w.WriteInteger(i); break;
        case 1: w.WriteString("Track"); break;
        case 2: w.WriteBoolean((i & 1) != 0); break;
        case 3: w.WriteFloat(i * 0.5); break;
        // The cast keeps the low 16 bits, so index 65539 is written as 3.
        default: w.WriteU16(static_cast<std::uint16_t>(i)); break;
        }
    }
    // The write benchmark takes the stream's size while the writer still exists, so buffered
    // values must be out by then.
    w.FlushBuffer();
}

void BM_FilerWrite(benchmark::State& state)
{
    std::int64_t bytes = 0;
    for (auto _ : state) {
        TMemoryStream ms;
        TWriter w(ms);
        writeMixed(w, kValues);
        bytes += ms.Size();
        benchmark::DoNotOptimize(ms.Bytes().data());
    }
    state.SetBytesProcessed(bytes);
}

void BM_FilerRead(benchmark::State& state)
{
    TMemoryStream src;
    {
        TWriter w(src);
        writeMixed(w, kValues);
    }
    const auto data = src.Bytes();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        TMemoryStream ms(data);
        TReader r(ms);
        // The integers alone add up to about 10^13, too much for 32 bits.
        std::int64_t sum = 0;
        for (int i = 0; i < kValues; ++i) {
            switch (i % 5) {
            case 0: sum += r.ReadInteger(); break;
            case 1: sum += static_cast<std::int64_t>(r.ReadString().size()); break;
            case 2: sum += r.ReadBoolean(); break;
            case 3: sum += static_cast<std::int64_t>(r.ReadFloat()); break;
            default: sum += r.ReadU16(); break;
            }
        }
        benchmark::DoNotOptimize(sum);
        bytes += static_cast<std::int64_t>(data.size());
    }
    state.SetBytesProcessed(bytes);
}

} // namespace

BENCHMARK(BM_FilerWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilerRead)->Unit(benchmark::kMillisecond);
