// Placing a measured bar on its line and changing the widths of a placed
// bar. A folded bar (the second and later bars of a multi-bar rest) has no
// width of its own and takes the position it is given.

#include "layout/u_BarInfo.h"

#include <algorithm>

#include "layout/layout_math.h"
#include "layout/u_Spacing.h"

using namespace layoutmath;

namespace {

constexpr std::int32_t MinNotesWidth = 50;

} // namespace

void TBarInfoObject::layOutColumns(std::int32_t firstX)
{
    std::int32_t x = firstX;
    bool ascending = true;
    for (const auto& c : Columns) {
        c->X = x;
        ascending = ascending && c->Width >= 0;
        x = add(x, c->Width);
    }
    m_xAscending = ascending;
}

std::int32_t TBarInfoObject::PlaceAt(std::int32_t x, bool linear)
{
    if (Fold >= 2) {
        NotesWidth = TotalWidth = StartRoom = LeadRoom = EndRoom = 0;
        X = x;
        return x;
    }
    X = add(x, 1);
    if (!linear) {
        std::int32_t w = 0;
        for (const auto& c : Columns)
            w = add(w, c->Width);
        NotesWidth = w;
        layOutColumns(0);
    }
    NotesWidth = std::max(NotesWidth, MinNotesWidth);
    updateTotalWidth();
    return add(X, TotalWidth);
}

std::int32_t TBarInfoObject::DistributeWidth(std::int32_t extra)
{
    if (Fold >= 2)
        return X;
    if (!Columns.Empty()) {
        const std::int32_t s = sumColumnLengths();
        std::int32_t d = 0;
        if (s != 0) {
            for (const auto& c : Columns) {
                const std::int32_t inc = roundMulDiv(c->Length, extra, s);
                c->Width = add(c->Width, inc);
                d = add(d, inc);
            }
            layOutColumns(Columns.First()->X);
        }
        NotesWidth = add(NotesWidth, d);
        EndRoom = add(EndRoom, sub(extra, d));
    } else {
        NotesWidth = add(NotesWidth, extra);
    }
    updateTotalWidth();
    return add(X, TotalWidth);
}

std::int32_t TBarInfoObject::Stretch(std::int32_t x, std::int32_t targetWidth, double factor)
{
    return changeWidth(x, targetWidth, factor, true);
}

std::int32_t TBarInfoObject::Compress(std::int32_t x, std::int32_t targetWidth, double factor)
{
    return changeWidth(x, targetWidth, factor, false);
}

// Stretching spreads e = trunc(s * factor) units, less a seventeenth that
// goes to the start room, over the columns by their lengths; compressing
// takes e from the columns, sparing any that would fall below 2. A single
// column: the notes area takes the whole change (a compressed column keeps
// at least 1, and the notes area loses no more than the column gives up).
// Without columns both rooms take a quarter of the bar length times the
// factor: added when stretching, taken off when compressing, so that a
// compressed bar never grows (a linear line has no columns at all).
std::int32_t TBarInfoObject::changeWidth(std::int32_t x, std::int32_t targetWidth, double factor, bool stretch)
{
    X = x;
    if (Fold >= 2)
        return add(X, TotalWidth);
    std::int32_t startShare = 0, endShare = 0;
    if (Columns.Empty()) {
        startShare = endShare = truncReal(BarLength * factor / 2);
        if (!stretch)
            startShare = endShare = sub(0, startShare);
    } else {
        const std::int32_t s = sumColumnLengths();
        const std::int32_t e = truncReal(s * factor);
        const std::int32_t b = stretch ? e / 17 : 0;
        const std::int32_t e1 = sub(e, b);
        std::int32_t d = 0;
        if (Columns.Count() > 1) {
            for (const auto& c : Columns) {
                const std::int32_t part = s == 0 ? 0 : roundMulDiv(c->Length, e1, s);
                if (stretch) {
                    c->Width = add(c->Width, part);
                    d = add(d, part);
                } else if (sub(c->Width, part) >= 2) {
                    c->Width = sub(c->Width, part);
                    d = sub(d, part);
                }
            }
            layOutColumns(Columns.First()->X);
        } else if (stretch) {
            d = e1;
        } else {
            // The notes area gives up what the column gives up: a column
            // squeezed down to 1 cannot take the rest off the bar.
            TSpaceObject* c = Columns.First();
            const std::int32_t w = sub(c->Width, e) >= 2 ? sub(c->Width, e) : 1;
            d = std::min(0, sub(w, c->Width));
            c->Width = w;
        }
        NotesWidth = add(NotesWidth, d);
        endShare = std::max(0, sub(d, e1));
        startShare = b;
    }
    if (EndChange)
        EndRoom = SavedEndRoom;
    EndRoom = add(EndRoom, endShare);
    StartRoom = add(StartRoom, startShare);
    updateTotalWidth();
    if (targetWidth != 0)
        DistributeWidth(sub(targetWidth, TotalWidth));
    return add(X, TotalWidth);
}
