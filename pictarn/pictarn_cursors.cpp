// Mouse cursors, 32 x 32. Magenta ($FF00FF) marks the see-through pixels;
// the hot spots are kept with the names in pictarn.cpp.

#include <string>

#include "pictarn/pictarn_paint.h"

namespace pictarn::detail {
namespace {

// Opaque like the other colours here, so a pixel counts as see-through just by keeping exactly
// this value. A sign must not use it as ink, and blended edges would leave near-magenta pixels
// that no longer match.
const QColor See(0xFF, 0x00, 0xFF);

// The arrow with its tip at (1, 1): white inside a black outline.
void arrow(QPainter& p)
{
    // Each row is w pixels wide from x = 1. It grows from 1 to 11 over y = 0 to 10, stays 11 at y
    // = 11, then loses two a row: 9, 7, 5, 3.
    for (int y = 0; y < 16; ++y) {
        const int w = y < 11 ? y + 1 : 11 - (y - 11) * 2;
        if (w <= 0)
            break;
        p.fillRect(1, 1 + y, w, 1, Qt::white);
        p.fillRect(1, 1 + y, 1, 1, Qt::black);
        // The last pixel of a row that starts at x = 1 and is w wide lies at x = w.
        p.fillRect(w, 1 + y, 1, 1, Qt::black);
    }
    // Repaints row 12 as a solid edge, so it has to come after the loop, which left that row white
    // inside.
    p.fillRect(1, 12, 11, 1, Qt::black);
    // the tail
    p.fillRect(5, 13, 3, 6, Qt::white);
    p.fillRect(4, 13, 1, 6, Qt::black);
    p.fillRect(8, 13, 1, 6, Qt::black);
    p.fillRect(4, 19, 5, 1, Qt::black);
}

// A small box at the lower right holding a sign.
void signBox(QPainter& p)
{
    // The black box covers x 16 to 28 and y 18 to 28. The white box leaves a one-pixel border, so
    // signs have x 17 to 27 and y 19 to 27, with the middle at (22, 23).
    p.fillRect(16, 18, 13, 11, Qt::black);
    p.fillRect(17, 19, 11, 9, Qt::white);
}

// Both bars are 2 * r + 1 long, so that r pixels lie on each side of the centre pixel.
void plus(QPainter& p, int cx, int cy, int r)
{
    p.fillRect(cx - r, cy, 2 * r + 1, 1, Qt::black);
    p.fillRect(cx, cy - r, 1, 2 * r + 1, Qt::black);
}

// Two diagonals made of two-pixel dashes. The dashes start at cx + i, so the cross reaches one
// pixel further right than left: with cx = 22 and r = 3 it covers x 19 to 26.
void cross(QPainter& p, int cx, int cy, int r, QColor c)
{
    for (int i = -r; i <= r; ++i) {
        p.fillRect(cx + i, cy + i, 2, 1, c);
        p.fillRect(cx + i, cy - i, 2, 1, c);
    }
}

// Names with a shape of their own return early. The remaining ones share the arrow, and those
// after MULTISELECT also the sign box, so the order of the tests matters. A name that matches
// nothing ends up as an arrow with an empty box.
void paintCursor(QPainter& p, const std::string& name)
{
    p.fillRect(0, 0, 32, 32, See);
    if (name == "MOVE") {
        p.fillRect(15, 3, 1, 25, Qt::black);
        p.fillRect(3, 15, 25, 1, Qt::black);
        // The four arrow heads widen towards the middle by two pixels a step. For i = 3 the upper
        // one is 7 wide, x 12 to 18 on row 6, centred on the shaft at x = 15.
        for (int i = 1; i <= 3; ++i) {
            p.fillRect(15 - i, 3 + i, 2 * i + 1, 1, Qt::black);
            p.fillRect(15 - i, 27 - i, 2 * i + 1, 1, Qt::black);
            p.fillRect(3 + i, 15 - i, 1, 2 * i + 1, Qt::black);
            p.fillRect(27 - i, 15 - i, 1, 2 * i + 1, Qt::black);
        }
        return;
    }
    if (name == "STAMP") {
        p.fillRect(12, 4, 7, 12, Qt::black);
        p.fillRect(13, 5, 5, 10, QColor(0xA0, 0x60, 0x30));
        p.fillRect(7, 16, 17, 4, Qt::black);
        p.fillRect(8, 17, 15, 2, QColor(0xA0, 0x60, 0x30));
        p.fillRect(6, 21, 19, 3, Qt::black);
        p.fillRect(15, 30, 1, 1, Qt::black);
        return;
    }
    if (name == "INSERTPEN") {
        // The pen climbs one pixel right and one up per step. The middle pixel of the three is
        // coloured from i = 4 on, and the black ones before it form the point.
        for (int i = 0; i < 22; ++i) {
            p.fillRect(3 + i, 28 - i, 3, 1, Qt::black);
            p.fillRect(4 + i, 28 - i, 1, 1, i < 4 ? Qt::black : QColor(0xE0, 0xC0, 0x40));
        }
        p.fillRect(1, 30, 2, 1, Qt::black);
        return;
    }
    if (name == "DELETEGOM") {
        // Drawn here because this branch returns before the arrow call further down.
        arrow(p);
        p.fillRect(15, 20, 14, 9, Qt::black);
        p.fillRect(16, 21, 6, 7, QColor(0xF0, 0xA0, 0xB0));
        p.fillRect(22, 21, 6, 7, QColor(0x60, 0x80, 0xD0));
        return;
    }
    if (name == "STIFTNEU") {
        // A pen, its tip at the lower left.
        for (int i = 0; i < 20; ++i) {
            p.fillRect(4 + i, 27 - i, 3, 1, Qt::black);
            p.fillRect(5 + i, 27 - i, 1, 1, i < 3 ? Qt::black : QColor(0x40, 0x60, 0xD0));
        }
        p.fillRect(2, 29, 2, 1, Qt::black);
        return;
    }
    if (name == "RUBBER") {
        p.fillRect(6, 12, 20, 12, Qt::black);
        // The inside is 18 pixels wide, x 7 to 24, split into two halves of 9.
        p.fillRect(7, 13, 9, 10, QColor(0xF0, 0xA0, 0xB0));
        p.fillRect(16, 13, 9, 10, QColor(0x60, 0x80, 0xD0));
        return;
    }
    if (name == "LINE") {
        p.fillRect(15, 2, 1, 28, Qt::black);
        p.fillRect(12, 2, 7, 1, Qt::black);
        p.fillRect(12, 29, 7, 1, Qt::black);
        return;
    }
    if (name == "BOXLEFT" || name == "BOXRIGHT") {
        // A bracket opening towards the box's inside.
        const bool left = name == "BOXLEFT";
        const int x = left ? 10 : 21;
        p.fillRect(x, 4, 1, 24, Qt::black);
        // The short arms run right from x = 10 for BOXLEFT, and for BOXRIGHT start six pixels
        // back, at x = 15, to end on the upright at 21.
        p.fillRect(left ? x : x - 6, 4, 7, 1, Qt::black);
        p.fillRect(left ? x : x - 6, 27, 7, 1, Qt::black);
        return;
    }
    arrow(p);
    if (name == "SELECT")
        return;
    if (name == "MULTISELECT") {
        // A dotted frame on the same outline as the sign box. Steps of two from 16 to 28 and from
        // 18 to 28 both land on the corners, so the sides meet there.
        for (int i = 0; i < 13; i += 2) {
            p.fillRect(16 + i, 18, 1, 1, Qt::black);
            p.fillRect(16 + i, 28, 1, 1, Qt::black);
        }
        for (int i = 0; i < 11; i += 2) {
            p.fillRect(16, 18 + i, 1, 1, Qt::black);
            p.fillRect(28, 18 + i, 1, 1, Qt::black);
        }
        return;
    }
    signBox(p);
    if (name == "COPY") {
        plus(p, 22, 23, 3);
    } else if (name == "PLUSMINUSKLEIN") {
        plus(p, 20, 22, 1);
        p.fillRect(23, 25, 3, 1, Qt::black);
    } else if (name == "PLUSMINUS") {
        plus(p, 20, 22, 2);
        p.fillRect(22, 25, 5, 1, Qt::black);
    } else if (name == "INSERT") {
        p.fillRect(22, 20, 1, 7, Qt::black);
        p.fillRect(20, 20, 5, 1, Qt::black);
        p.fillRect(20, 26, 5, 1, Qt::black);
    } else if (name == "COPYIN") {
        p.fillRect(18, 20, 5, 4, Qt::black);
        p.fillRect(22, 23, 5, 4, Qt::black);
        p.fillRect(23, 24, 3, 2, Qt::white);
    } else if (name == "CUT") {
        // Centred one row higher than the DELETE cross, to leave room for the two handles on rows
        // 25 and 26.
        cross(p, 22, 22, 3, Qt::black);
        p.fillRect(18, 25, 3, 2, Qt::black);
        p.fillRect(24, 25, 3, 2, Qt::black);
    } else if (name == "DELETE") {
        cross(p, 22, 23, 3, QColor(0xD0, 0x20, 0x20));
    } else if (name == "MELT") {
        p.fillRect(19, 20, 1, 7, Qt::black);
        p.fillRect(25, 20, 1, 7, Qt::black);
        p.fillRect(20, 23, 5, 1, Qt::black);
    }
}

} // namespace

void registerCursors(TRegistry& r)
{
    for (const char* name : {"MOVE", "COPY", "PLUSMINUSKLEIN", "INSERT", "COPYIN", "CUT", "DELETE", "STAMP",
                             "DELETEGOM", "MELT", "MULTISELECT", "SELECT", "INSERTPEN", "PLUSMINUS", "STIFTNEU",
                             "RUBBER", "LINE", "BOXLEFT", "BOXRIGHT"}) {
        // The painter runs after this loop has ended, so the closure keeps its own copy of the
        // string. A name added to the list also needs its branch in paintCursor.
        const std::string n = name;
        r.push_back({n, 32, 32, [n](QPainter& p) { paintCursor(p, n); }});
    }
}

} // namespace pictarn::detail
