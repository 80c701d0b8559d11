#pragma once
// The two outputs the glyph render tests draw on: the page view on a
// 96-dpi screen and a 600-dpi page, with the probes' tolerance of each.

namespace glyphtest {

struct Output {
    const char* name;
    int ppi;
    double z;     // page units to device units
    double tol;   // device units
};
inline constexpr Output kOutputs[] = {{"96dpi", 96, 0.32, 1.5}, {"600dpi", 600, 2.0, 3.0}};

} // namespace glyphtest
