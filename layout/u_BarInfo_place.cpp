// Placing a measured bar on its line and changing the widths of a placed
// bar. A folded bar (the second and later bars of a multi-bar rest) has no
// width of its own and takes the position it is given.

#include "layout/u_BarInfo.h"

#include <algorithm>
#include <vector>

#include "layout/layout_math.h"
#include "layout/u_Spacing.h"

using namespace layoutmath;

namespace {

constexpr std::int32_t MinNotesWidth = 50;

// Columns taken below their floor are raised to it again, and what they
// gave back is taken from the columns still above theirs, by their
// lengths, as long as any is.
void keepLeastWidths(TSpaceList& columns, const std::vector<std::int32_t>& floors)
{
    std::int32_t owed = 0;
    for (int i = 0; i < columns.Count(); ++i) {
        TSpaceObject& c = *columns[i];
        const std::int32_t floor = floors[static_cast<std::size_t>(i)];
        if (c.Width < floor) {
            owed = add(owed, sub(floor, c.Width));
            c.Width = floor;
        }
    }
    while (owed > 0) {
        std::int32_t lengths = 0;
        for (int i = 0; i < columns.Count(); ++i)
            if (columns[i]->Width > floors[static_cast<std::size_t>(i)])
                lengths = add(lengths, std::max<std::int32_t>(columns[i]->Length, 1));
        if (lengths == 0)
            return;
        std::int32_t taken = 0;
        for (int i = 0; i < columns.Count() && taken < owed; ++i) {
            TSpaceObject& c = *columns[i];
            const std::int32_t room = sub(c.Width, floors[static_cast<std::size_t>(i)]);
            if (room <= 0)
                continue;
            const std::int64_t share =
                (static_cast<std::int64_t>(owed) * std::max<std::int32_t>(c.Length, 1) + lengths - 1) / lengths;
            const std::int32_t take = static_cast<std::int32_t>(
                std::min<std::int64_t>({share, room, static_cast<std::int64_t>(sub(owed, taken))}));
            c.Width = sub(c.Width, take);
            taken = add(taken, take);
        }
        owed = sub(owed, taken);
    }
}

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

// A bar made narrower gives up width only down to the least width of a
// column (the dot distance); what a column refuses is taken from the text
// rooms down to the rooms the bar was set up with, and what remains the bar
// cannot give: it stays wider than asked, since notes drawn over each other
// would misread the music.
std::int32_t TBarInfoObject::DistributeWidth(std::int32_t extra)
{
    if (Fold >= 2)
        return X;
    if (!Columns.Empty()) {
        const std::int32_t s = sumColumnLengths();
        const std::int32_t least = spacingState().width(spw::DotWidth);
        std::int32_t d = 0, wanted = 0;
        if (s != 0) {
            std::int32_t before = 0;
            std::vector<std::int32_t> floors;
            for (const auto& c : Columns) {
                before = add(before, c->Width);
                floors.push_back(std::min(least, c->Width));
            }
            for (const auto& c : Columns) {
                const std::int32_t want = roundMulDiv(c->Length, extra, s);
                c->Width = add(c->Width, want);
                wanted = add(wanted, want);
            }
            if (extra < 0)
                keepLeastWidths(Columns, floors);
            std::int32_t after = 0;
            for (const auto& c : Columns)
                after = add(after, c->Width);
            d = sub(after, before);
            layOutColumns(Columns.First()->X);
        }
        NotesWidth = add(NotesWidth, d);
        // The rounding rest goes to the end room, as the share of no column.
        EndRoom = add(EndRoom, sub(extra, wanted));
        std::int32_t refused = sub(wanted, d);
        if (refused < 0) {
            const std::int32_t fromEnd = std::max(refused, std::min<std::int32_t>(0, sub(SavedEndRoom, EndRoom)));
            EndRoom = add(EndRoom, fromEnd);
            refused = sub(refused, fromEnd);
            StartRoom = add(StartRoom, std::max(refused, std::min<std::int32_t>(0, sub(SavedStartRoom, StartRoom))));
        }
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
// takes e from the columns, sparing any that would fall below its least
// width (the dot distance, or its own width when narrower). A single
// column: the notes area takes the whole change (a compressed column keeps
// its least width, and the notes area loses no more than the column gives
// up).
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
        // A compressed column keeps its least width: the dot distance, or
        // its own width when narrower (heads closer would stand over each
        // other); what it refuses the last bar takes from its text rooms,
        // and else the line is wider than asked.
        const std::int32_t least = spacingState().width(spw::DotWidth);
        if (Columns.Count() > 1) {
            for (const auto& c : Columns) {
                const std::int32_t part = s == 0 ? 0 : roundMulDiv(c->Length, e1, s);
                if (stretch) {
                    c->Width = add(c->Width, part);
                    d = add(d, part);
                } else if (sub(c->Width, part) >= std::max<std::int32_t>(2, std::min(least, c->Width))) {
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
            const std::int32_t floor = std::max<std::int32_t>(1, std::min(least, c->Width));
            const std::int32_t w = std::max(sub(c->Width, e), floor);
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
