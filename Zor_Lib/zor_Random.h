#pragma once
// The program's one pseudo-random source (pattern choice and voicing of the
// accompaniment generators). Seeded from the system at its first use unless
// a seed was set; tests seed it for repeatable runs, or script it to answer
// exactly the values a case needs. User-interface thread only.

#include <cstdint>
#include <functional>

namespace zor {

// A uniform whole number in 0 .. range - 1; 0 for a range below 2.
[[nodiscard]] int Random(int range);
// Restarts the sequence from the seed.
void RandomSeed(std::uint64_t seed);
// While set (non-empty), Random answers what the script gives for the
// range (kept within 0 .. range - 1); an empty function ends the script.
void SetRandomScript(std::function<int(int range)> script);

} // namespace zor
