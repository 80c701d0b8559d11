/*
 * Gives out random whole numbers from one shared engine, built on first use. A script, while set,
 * comes before the engine, and RandomSeed does not end it.
 */
#include "Zor_Lib/zor_Random.h"

#include <algorithm>
#include <random>

namespace zor {

namespace {

struct TRandomState {
    std::mt19937_64 Engine;
    bool Seeded = false;
    std::function<int(int)> Script;
};

TRandomState& randomState()
{
    static TRandomState state;
    return state;
}

} // namespace

int Random(int range)
{
    if (range < 2)
        return 0;
    TRandomState& s = randomState();
    if (s.Script)
        return std::clamp(s.Script(range), 0, range - 1);
    if (!s.Seeded) {
        std::random_device device;
        // Two draws are joined, one shifted up by 32 bits, to fill the 64-bit seed.
        s.Engine.seed((static_cast<std::uint64_t>(device()) << 32) ^ device());
        s.Seeded = true;
    }
    std::uniform_int_distribution<int> pick(0, range - 1);
    return pick(s.Engine);
}

void RandomSeed(std::uint64_t seed)
{
    TRandomState& s = randomState();
    s.Engine.seed(seed);
    s.Seeded = true;
}

void SetRandomScript(std::function<int(int range)> script) { randomState().Script = std::move(script); }

} // namespace zor
