// Ledger lines of a note column: the heads of a column, walked from top to
// bottom, widen two records (above and below the staff); each record keeps
// two parts, so the lines of a second outside the staff can be wider near
// the staff than further out, or the other way round.
#include "render/u_BeamGlyphs.h"

#include "Zor_Lib/zor_SVG.h"
#include "layout/u_BarNotes.h"
#include "render/u_BeamGlyphs_internal.h"
#include "layout/u_LineWidths.h"

using namespace beamglyphs;
using namespace ledger;

namespace {

// The first ledger step above (U) and below (L) the staff of a kind.
struct TLedgerSteps {
    std::int32_t Upper, Lower;
};
TLedgerSteps ledgerSteps(std::int32_t staffKind)
{
    switch (staffKind) {
    case 2:
    case 5:
    case 10: return {28, 16};
    case 6: return {34, 22};
    case 7: return {32, 20};
    default: return {40, 28};
    }
}

void widen(TLedgerRecord& r, int part, std::int32_t d, bool onlyFurther)
{
    if (d > 0)
        r[Right + part] = d;
    else if (d < 0 && (!onlyFurther || d < r[Left + part]))
        r[Left + part] = d;
}

// The first head of a record.
bool startRecord(TLedgerRecord& r, std::int32_t s, std::int32_t d)
{
    if (r[Steps] != 0)
        return false;
    r[Steps] = s;
    if (r[State] == 0)
        r[State] = 1;
    widen(r, 0, d, false);
    return true;
}

} // namespace

void CollectLedgerExtent(TLedgerRecord& above, TLedgerRecord& below, const TNoteItem& item,
                         const TNoteItem* previous, std::int32_t staffKind, std::int32_t stepOffset)
{
    const TLedgerSteps lim = ledgerSteps(staffKind);
    const std::int32_t s = add(item.Step, stepOffset);
    std::int32_t d = item.HeadOffset;
    const std::int32_t p = previous ? add(previous->Step, stepOffset) : 0;

    if (s >= lim.Upper) {
        TLedgerRecord& a = above;
        if (startRecord(a, s, d))
            return;
        if (staffKind == 12) {
            widen(a, 0, d, true);
            return;
        }
        // A second under the head just before, on the other side of the stem.
        if (previous && a[State] == 1 && sub(p, 1) == s && previous->HeadOffset != d) {
            int part = 0;
            if (p != a[Steps]) {
                a[Steps + 1] = p;
                part = 1;
                if (previous->HeadOffset != 0)
                    d = previous->HeadOffset;
            }
            widen(a, part, d, false);
            a[State] = part == 0 ? 2 : 3;
        }
        return;
    }
    if (s > lim.Lower)
        return;
    TLedgerRecord& b = below;
    if (startRecord(b, s, d))
        return;
    if (staffKind == 12) {
        if (s < b[Steps])
            b[Steps] = s;
        widen(b, 0, d, true);
        return;
    }
    if (!previous)
        return;
    if (b[State] == 1) {
        if (s == sub(p, 1)) {
            b[Steps] = s;
            widen(b, 0, d, true);
        } else if (d == 0) {
            if (b[Left] == 0 && b[Right] == 0) {
                b[Steps] = s;
            } else {
                b[State] = 2;
                b[Steps + 1] = s;
            }
        } else {
            b[Steps] = s;
            b[Right] = d;
        }
    } else if (b[State] == 2 && b[Right] == d) {
        b[Steps] = s;
        b[Steps + 1] = 0;
        b[State] = 1;
    }
}

void DrawLedgerLines(TZor_Canvas& c, int x, int y, const TLedgerRecord& r, bool aboveSide, std::int32_t staffKind,
                     double zoom, plat::TColor colour)
{
    const TLedgerSteps lim = ledgerSteps(staffKind);
    const double y0 = StaffReference(staffKind);
    const int width = widthR(StaffLineWidth, zoom);
    auto line = [&](int part, std::int32_t at) {
        c.DrawLineWidth(add(x, R(r[Left + part] - 6.0, zoom)), at, add(x, T(r[Right + part] + 35.0, zoom)), at, colour,
                        width);
    };
    if (aboveSide) {
        int k = 0;
        if (r[State] == 3) {
            k = sub(r[Steps + 1], lim.Upper) / 2 + 1;
            const std::int32_t base = add(y, R(y0 - 20.0 * (r[Steps + 1] / 2), zoom));
            for (int i = 1; i <= k; ++i)
                line(1, add(base, T(20.0 * i - 30, zoom)));
        }
        const int n = sub(r[Steps], lim.Upper) / 2 + 1 - k;
        const std::int32_t base = add(y, R(y0 - 20.0 * (r[Steps] / 2), zoom));
        for (int i = 1; i <= n; ++i)
            line(0, add(base, T(20.0 * i - 30, zoom)));
        return;
    }
    const int n = sub(lim.Lower, r[Steps]) / 2;
    if (n < 0)
        return;
    const std::int32_t base = add(y, T(y0 - 20.0 * ((r[Steps] - 1) / 2), zoom));
    for (int i = 0; i <= n; ++i)
        line(0, sub(base, T(20.0 * i + 30, zoom)));
    if (r[State] == 2 || r[State] == 3) {
        const int m = sub(lim.Lower, r[Steps + 1]) / 2 - (n + 1);
        for (int i = 0; i <= m; ++i)
            line(1, add(base, T(20.0 * i - 10, zoom)));
    }
}
