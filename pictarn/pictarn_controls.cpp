// Pictures of the control set: button faces, skinned button pieces, rotary
// knobs, slider knobs and LED frames, the small test keyboard and the grid
// patterns of the editors.

#include <array>
#include <cmath>
#include <string>

#include "pictarn/pictarn_paint.h"

namespace pictarn::detail {
namespace {

// One 26 x 25 face of "REDBTTN": the corners are cut so that the nine-slice
// scaling (2-pixel corners and edges) keeps a flat frame at any size.
void redFace(QPainter& p, int top, std::uint32_t fill, std::uint32_t frame)
{
    roundedBox(p, 0, top, 26, 25, bgr(fill), bgr(frame));
    p.fillRect(0, top, 1, 1, bgr(FaceColor));
    p.fillRect(25, top, 1, 1, bgr(FaceColor));
    p.fillRect(0, top + 24, 1, 1, bgr(FaceColor));
    p.fillRect(25, top + 24, 1, 1, bgr(FaceColor));
}

// The 9 x 21 skinned face that the "SBTTN_" pieces are cut from: corners
// 4 x 10, side middles 4 x 1, top and bottom middles 1 x 10, centre 1 x 1.
void skinFace(QPainter& p, int set)
{
    const std::uint32_t fill = set == 3 ? HotColor : set == 4 ? PressedColor : FaceColor;
    const std::uint32_t frame = set == 3 ? Maroon : set == 4 ? HotColor : FrameColor;
    p.fillRect(0, 0, 9, 21, bgr(FaceColor));
    roundedBox(p, 0, 0, 9, 21, bgr(fill), bgr(frame));
    // A lighter upper half gives the face its shape.
    QColor light = bgr(fill).lighter(108);
    p.fillRect(1, 1, 7, 9, light);
    p.fillRect(1, 1, 1, 1, bgr(frame));
    p.fillRect(7, 1, 1, 1, bgr(frame));
    p.fillRect(1, 19, 1, 1, bgr(frame));
    p.fillRect(7, 19, 1, 1, bgr(frame));
}

struct Piece {
    const char* Name;
    int X, Y, W, H;
};
constexpr std::array<Piece, 9> Pieces = {{
    {"LEFTUP", 0, 0, 4, 10},  {"LEFTMID", 0, 10, 4, 1},  {"LEFTDOWN", 0, 11, 4, 10},
    {"MIDUP", 4, 0, 1, 10},   {"MIDMID", 4, 10, 1, 1},   {"MIDDOWN", 4, 11, 1, 10},
    {"RIGHTUP", 5, 0, 4, 10}, {"RIGHTMID", 5, 10, 4, 1}, {"RIGHTDOWN", 5, 11, 4, 10},
}};

// Rotary knob, 36 x 40: a dial around (17, 21) that the pointer positions of
// the mixer circle; the state changes the ring.
void knob(QPainter& p, int set, int state)
{
    p.fillRect(0, 0, 36, 40, bgr(FaceColor));
    const std::array<QColor, 3> caps = {QColor(0x9A, 0xA0, 0xA4), QColor(0x70, 0x8C, 0xB4), QColor(0xB4, 0x78, 0x70)};
    const QColor cap = caps[static_cast<std::size_t>(set - 1)];
    const QColor ring = state == 3 ? bgr(HotColor) : state == 4 ? bgr(PressedColor).darker(130) : bgr(FrameColor);
    const double cx = 17.5, cy = 21.5;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 36; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d <= 14.0)
                p.fillRect(x, y, 1, 1, d > 12.5 ? ring : (d < 9.0 ? cap.lighter(state == 4 ? 95 : 115) : cap));
        }
}

void ledFrame(QPainter& p, int w, int h)
{
    p.fillRect(0, 0, w, h, bgr(FaceColor));
    p.fillRect(1, 1, w - 2, h - 2, QColor(0x30, 0x30, 0x30));
    p.fillRect(2, 2, w - 4, h - 4, Qt::black);
    p.fillRect(0, 0, w, 1, bgr(FrameColor));
    p.fillRect(0, 0, 1, h, bgr(FrameColor));
    p.fillRect(0, h - 1, w, 1, Qt::white);
    p.fillRect(w - 1, 0, 1, h, Qt::white);
}

void sliderKnob(QPainter& p, int w, int h, bool horizontal)
{
    p.fillRect(0, 0, w, h, bgr(FaceColor));
    roundedBox(p, 0, 0, w, h, bgr(FaceColor).lighter(104), bgr(FrameColor).darker(120));
    // A groove across the knob marks its centre.
    if (horizontal)
        p.fillRect(w / 2, 3, 1, h - 6, bgr(FrameColor).darker(140));
    else
        p.fillRect(3, h / 2, w - 6, 1, bgr(FrameColor).darker(140));
}

// Keys 30 to 110, 2 pixels each; silver is the transparent colour.
void testPiano(QPainter& p)
{
    p.fillRect(0, 0, 161, 29, QColor(0xC0, 0xC0, 0xC0));
    for (int key = 30; key <= 109; ++key) {
        const int x = (key - 30) * 2;
        const int pc = key % 12;
        const bool black = pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
        p.fillRect(x, 1, 2, 27, Qt::white);
        if (black)
            p.fillRect(x, 1, 2, 17, Qt::black);
        if (pc == 0 || pc == 5)
            p.fillRect(x, 1, 1, 27, QColor(0x80, 0x80, 0x80));
    }
    p.fillRect(0, 0, 160, 1, QColor(0x80, 0x80, 0x80));
    p.fillRect(0, 28, 160, 1, QColor(0x80, 0x80, 0x80));
}

// 8 x 8 pattern: the colour with a slightly darker grid line on the last
// row and column; the "D" kinds are darker.
void grid(QPainter& p, QColor base, bool dark)
{
    const QColor c = dark ? base.darker(125) : base;
    p.fillRect(0, 0, 8, 8, c);
    const QColor line = c.darker(112);
    for (int i = 0; i < 8; i += 2) {
        p.fillRect(i, 7, 1, 1, line);
        p.fillRect(7, i, 1, 1, line);
    }
}

} // namespace

void registerControls(TRegistry& r)
{
    r.push_back({"REDBTTN", 26, 75, [](QPainter& p) {
                     redFace(p, 0, FaceColor, FrameColor);
                     redFace(p, 25, HotColor, Maroon);
                     redFace(p, 50, PressedColor, HotColor);
                 }});
    for (int set : {1, 3, 4})
        for (const Piece& piece : Pieces)
            r.push_back({"SBTTN_" + std::to_string(set) + "_" + piece.Name, piece.W, piece.H,
                         [set, piece](QPainter& p) {
                             p.translate(-piece.X, -piece.Y);
                             skinFace(p, set);
                         }});
    for (int set = 1; set <= 3; ++set)
        for (int state : {1, 3, 4})
            r.push_back({"DREHBTTN" + std::to_string(set) + "_" + std::to_string(state), 36, 40,
                         [set, state](QPainter& p) { knob(p, set, state); }});
    r.push_back({"Scroller_HLED", 24, 19, [](QPainter& p) { ledFrame(p, 24, 19); }});
    r.push_back({"Scroller_H5LED", 38, 19, [](QPainter& p) { ledFrame(p, 38, 19); }});
    r.push_back({"Scroller_VLED", 23, 16, [](QPainter& p) { ledFrame(p, 23, 16); }});
    r.push_back({"Knopf_h", 11, 17, [](QPainter& p) { sliderKnob(p, 11, 17, true); }});
    r.push_back({"Knopf_v", 17, 11, [](QPainter& p) { sliderKnob(p, 17, 11, false); }});
    r.push_back({"TESTPIANO", 161, 29, testPiano});

    struct GridColour {
        const char* Name;
        QColor Colour;
    };
    const std::array<GridColour, 6> grids = {{{"WHITE", QColor(0xFF, 0xFF, 0xFF)},
                                              {"TEAL", QColor(0xB8, 0xDC, 0xDC)},
                                              {"SILVER", QColor(0xD8, 0xD8, 0xD8)},
                                              {"GREEN", QColor(0xC4, 0xE4, 0xC4)},
                                              {"GRAY", QColor(0xB8, 0xB8, 0xB8)},
                                              {"BLUE", QColor(0xC4, 0xD4, 0xF0)}}};
    for (bool dark : {false, true})
        for (const GridColour& g : grids) {
            const QColor c = g.Colour;
            r.push_back({std::string(dark ? "DGRID" : "GRID") + g.Name, 8, 8,
                         [c, dark](QPainter& p) { grid(p, c, dark); }});
        }
    r.push_back({"GridB", 8, 8, [](QPainter& p) { grid(p, bgr(FaceColor), false); }});
}

} // namespace pictarn::detail
