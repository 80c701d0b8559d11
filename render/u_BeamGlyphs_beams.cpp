// Beams and stems of a beamed group: five-line staffs (sloped or flat beams,
// secondary beams and stubs) and tablature staffs (horizontal beams).
#include "model/u_NotationTables.h"
#include "render/u_BeamGlyphs.h"

#include <algorithm>
#include <vector>

#include "Zor_Lib/zor_SVG.h"
#include "render/u_BeamGlyphs_internal.h"
#include "layout/u_LineWidths.h"
#include "layout/u_NoteFont.h"

using namespace beamglyphs;

namespace {

// Codes that draw a left stub when no run is open and close an open run.
bool isClosingCode(int code, int level)
{
    if (level == 2)
        return code == 10 || code == 14 || code == 18 || code == 21;
    return code == 18 || code == 20 || code == 21;
}
bool isStubCode(int code, int level)
{
    if (level == 2)
        return code == 10 || code == 14 || code == 18 || code == 21;
    return code == 18 || code == 21;
}
int levelThreshold(int level) { return level == 2 ? 7 : 15; }

// One band of a secondary beam: from position a to position b, with the
// left end moved by leftWidth to the left of a's stem and the right end by
// rightWidth to the right of b's stem.
struct TBand {
    int From = 0, To = 0;
    int LeftWidth = 0, RightWidth = 0;
};

// The runs and stubs of one beam level over the positions first..n, in the
// walk the beams of both staff kinds share. stubWidth is the width of a stub
// and of a run's overhang; tablature runs start at the stem with code 12, a
// level-3 run that ends at once is a right stub, and a run never reaches
// past the last position.
std::vector<TBand> secondaryBands(const TBeamGroupRecord& r, int level, int stubWidth, bool tablature)
{
    std::vector<TBand> bands;
    const int threshold = levelThreshold(level);
    const int first = r.FirstPos, n = r.NoteCount;
    int pos = first;
    while (pos <= n) {
        const int code = r.connection(pos);
        if (code < threshold) {
            ++pos;
            continue;
        }
        if (isStubCode(code, level)) {
            bands.push_back({pos, pos, stubWidth, 0});
            ++pos;
            continue;
        }
        TBand band{pos, pos, (level == 2 && code == 12 && !tablature) ? stubWidth : 0, 0};
        int at = pos;
        for (;;) {
            if (at != pos && isClosingCode(r.connection(at), level))
                break;
            if (at + 1 > n || r.connection(at + 1) < threshold) {
                if (at == pos && level == 3 && (code == 20 || tablature)) {
                    // A level-3 run that ends where it opened.
                    band.LeftWidth = tablature ? 0 : stubWidth;
                    band.RightWidth = tablature ? stubWidth : 0;
                } else if (!(tablature && at == n && at != pos)) {
                    // A tablature run that reaches the last position ends at its stem.
                    band.RightWidth = stubWidth;
                }
                break;
            }
            ++at;
        }
        band.To = at;
        bands.push_back(band);
        pos = at + 1;
    }
    return bands;
}

std::vector<plat::TPoint> quad(int x1, int y1, int x2, int y2, int thickness)
{
    return {{x1, y1}, {x2, y2}, {x2, add(y2, thickness)}, {x1, add(y1, thickness)}};
}

} // namespace

void DrawBeamsAndStems(TZor_Canvas& c, int y, TBeamGroupRecord& r, std::int32_t staffKind, double zoom,
                       plat::TColor colour, bool shortStems, bool small, int drumLines)
{
    const int first = r.FirstPos, n = r.NoteCount;
    if (n < 1 || first > n)
        return;
    const double z = small ? 0.7 * zoom : zoom;
    const int rb = StaffReference(staffKind) - 20;
    const int moveX = R(0.7, z);
    const int u = R(27, z);
    const bool up = IsStemUp(r.StemDir);
    const std::int32_t t = ReferenceStepOfStaffKind(staffKind);
    const int shortest = r.ShortestCode;
    const double beamHeight = BeamHeight;

    // Beam step H, flat or anchored, drum extra G and stem offset P.
    bool firstAnchored = r.FirstAnchored != 0, lastAnchored = r.LastAnchored != 0;
    int g = 0, p = up ? 60 : 80;
    std::int32_t h;
    if (staffKind == 8) {
        firstAnchored = lastAnchored = false;
        if (shortStems)
            g = 5;
        if (up) {
            h = ClampStepToStaff(r.ExtremeStep, r.StemDir, staffKind, 0, -4);
        } else {
            h = ClampStepToStaff(r.ExtremeStep, r.StemDir, staffKind, -2, 0);
            if (drumLines == 1)
                p -= 40;
            else if (drumLines == 2)
                p -= 30;
        }
    } else if (firstAnchored || lastAnchored) {
        const int anchor = firstAnchored ? first : n;
        h = up ? ClampStepToStaff(r.highStep(anchor), r.StemDir, staffKind, 7, 5)
               : ClampStepToStaff(r.lowStep(anchor), r.StemDir, staffKind, 7, 5);
    } else if (r.RestInBeam) {
        h = ClampStepToStaff(r.ExtremeStep, r.StemDir, staffKind, 0, -1);
    } else {
        h = ClampStepToStaff(r.ExtremeStep, r.StemDir, staffKind, 7, 5);
    }

    // Slant and shift of a sloped group.
    const int width = sub(r.x(n), r.x(first));
    double slope = 0;
    int shift = 0;
    if (firstAnchored || lastAnchored) {
        std::int32_t steps[16] = {};
        int notes = 0;
        for (int pos = first; pos <= n; ++pos)
            if (r.kind(pos) == bgk::Note)
                steps[notes++] = up ? r.highStep(pos) : r.lowStep(pos);
        const double gap =
            notes > 0 ? SmallestStepGap(std::max(steps[0], steps[notes - 1]), std::min(steps[0], steps[notes - 1]),
                                        0, notes, steps)
                      : 1.0;
        const bool wide = gap >= 2;
        bool fullSlant;
        if (up)
            fullSlant = wide && shortest <= 13;
        else
            fullSlant = wide && (shortest < 14 || h < t + (lastAnchored ? 1 : 2));
        const double v = fullSlant ? beamHeight : beamHeight / 2;
        const bool hOdd = h % 2 != 0;
        if (wide)
            shift = (h == t || hOdd) ? T(20 - beamHeight, z) : (shortest <= 13 ? 0 : T(5, z));
        else
            shift = hOdd ? T(20 - beamHeight, z) : T(5, z);
        slope = v * z != 0 ? width / (v * z) : 0;
        if (slope == 0) {
            firstAnchored = lastAnchored = false;
            shift = 0;
        }
    }
    const bool sloped = firstAnchored || lastAnchored;

    // The beam line at the anchor.
    const bool hOdd = h % 2 != 0;
    double q;
    if (up) {
        q = rb - 10.0 * h - p;
        if (shortStems && h > t + (sloped ? 2 : 3))
            q += g + (shortest >= 19 ? 5 : 20);
        else if (sloped)
            q -= hOdd ? (shortest >= 22 ? 14 : (shortest >= 19 ? 15 : 0)) : (shortest >= 22 ? 18 : 0);
        else if (hOdd)
            q += shortest < 19 ? 20 - beamHeight : 0;
        else
            q += shortest < 22 ? 5 : -10;
    } else {
        q = rb - 10.0 * h + p;
        if (shortStems && h < t)
            q -= g + (shortest >= 19 ? 5 : 20);
        else if (sloped)
            q += hOdd ? (shortest >= 19 ? 15 : 0) : (shortest >= 22 ? 18 : 0);
        else if (hOdd)
            q += shortest < 19 ? -20 + beamHeight : 0;
        else
            q += shortest < 22 ? -5 : 10;
    }
    const std::int32_t s = add(y, T(q, z));

    // Stems, and the stem ends in the record.
    const int stemWidth = widthT(StemWidth, zoom);
    const int xFirst = r.x(first), xLast = r.x(n);
    auto stemX = [&](int pos) { return add(add(r.x(pos), moveX), up ? u : 0); };
    for (int pos = first; pos <= n; ++pos) {
        int offset = 0;
        if (firstAnchored)
            offset = layoutmath::roundReal((static_cast<double>(r.x(pos)) - xFirst) / slope);
        else if (lastAnchored)
            offset = layoutmath::roundReal((static_cast<double>(xLast) - r.x(pos)) / slope);
        std::int32_t start, end;
        if (up) {
            start = add(y, T(rb - 10.0 * r.lowStep(pos) + 8, z));
            end = add(add(s, shift), offset);
        } else {
            start = add(y, T(rb - 10.0 * r.highStep(pos) + 12, z));
            end = sub(sub(s, shift), offset);
        }
        r.stemStart(pos) = start;
        r.stemEnd(pos) = end;
        const int x = stemX(pos);
        c.DrawLineWidth(x, start, x, up ? add(end, T(2, zoom)) : sub(end, T(2, zoom)), colour, stemWidth);
    }

    // Primary beam, then the secondary levels, toward the heads.
    c.SetBrush(plat::TBrushStyle::bsSolid, colour);
    c.SetPen(1, plat::TPenStyle::psSolid, colour);
    const int thick = up ? T(beamHeight, z) : -T(beamHeight, z);
    c.Polygon(quad(stemX(first), r.stemEnd(first), stemX(n), r.stemEnd(n), thick));

    // The rise of the beam line over a stub width, in the direction of x.
    const int stub = u == 0 ? 1 : u;
    int rise = 0;
    if (sloped) {
        const int step = layoutmath::roundReal(stub / slope);
        rise = (up == firstAnchored) ? step : -step;
    }
    const int d = T(shortest >= 22 ? 17 : 16, z);
    for (int level = 2; level <= 3; ++level) {
        const int levelOffset = (up ? d : -d) * (level - 1);
        for (const TBand& b : secondaryBands(r, level, stub, false)) {
            const int x1 = sub(stemX(b.From), b.LeftWidth), x2 = add(stemX(b.To), b.RightWidth);
            const int y1 = add(sub(r.stemEnd(b.From), b.LeftWidth ? rise : 0), levelOffset);
            const int y2 = add(add(r.stemEnd(b.To), b.RightWidth ? rise : 0), levelOffset);
            c.Polygon(quad(x1, y1, x2, y2, thick));
        }
    }
}

void DrawTablatureBeams(TZor_Canvas& c, int y, const TBeamGroupRecord& r, int stringCount, int layer, double zoom,
                        plat::TColor colour)
{
    const int first = r.FirstPos, n = r.NoteCount;
    if (n < 1 || first > n)
        return;
    const double z = zoom;
    const bool below = layer == 1 || (layer >= 9 && layer <= 11);
    const int b = R(8, z);
    const int e = IsStemUp(r.StemDir) && !below ? R(12, z) : 0;
    const int k = r.ShortestCode == 19 ? T(15, z) : (r.ShortestCode == 22 ? T(30, z) : 0);
    const std::int32_t beamY = below ? add(add(y, T(25.0 * stringCount + 12, z)), k) : sub(sub(y, T(40, z)), k);
    auto stemX = [&](int pos) { return add(add(r.x(pos), b), e); };

    c.SetBrush(plat::TBrushStyle::bsSolid, colour);
    c.SetPen(1, plat::TPenStyle::psSolid, colour);
    c.Polygon(quad(stemX(first), beamY, stemX(n), beamY, b));
    const int w = T(24.8, z);
    const int toStaff = below ? -T(15, z) : T(15, z);
    for (int level = 2; level <= 3; ++level) {
        const int levelY = add(beamY, toStaff * (level - 1));
        for (const TBand& band : secondaryBands(r, level, w, true))
            c.Polygon(quad(sub(stemX(band.From), band.LeftWidth), levelY, add(stemX(band.To), band.RightWidth),
                           levelY, b));
    }
    // A rest under the beam gets a short stem from the beam toward it.
    const int stemWidth = widthT(StemWidth, z);
    for (int pos = first; pos <= n; ++pos) {
        if (r.kind(pos) != bgk::RestInBeam)
            continue;
        const int x = stemX(pos);
        const std::int32_t to =
            layer != 0 ? sub(sub(beamY, k), T(15, z)) : add(add(beamY, k), T(15, z));
        c.DrawLineWidth(x, add(beamY, b), x, to, colour, stemWidth);
    }
}
