// Device, family, controller, page and port pictures. Device pictures are
// 50 x 29 (the cells of "DevicePictures.bmp"), the others 33 x 29 (the cells
// of "LibMainMultiPic.bmp").

#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "pictarn/pictarn_paint.h"

namespace pictarn::detail {
namespace {

// The shared dark colour for outlines, labels and many motif details. Changing it recolours most
// of the pictures registered here.
const QColor Ink(0x30, 0x34, 0x38);

// Draws white keys three pixels apart from x on, with a dark line under them, so the keyboard
// takes h + 1 rows. Callers have to leave room for that extra row.
void keys(QPainter& p, int x, int y, int w, int h)
{
    p.fillRect(x, y, w, h, Qt::white);
    p.fillRect(x, y + h, w, 1, Ink);
    for (int i = 0; i * 3 < w; ++i) {
        p.fillRect(x + i * 3, y, 1, h, QColor(0x90, 0x90, 0x90));
        // Counting from C, keys 2 and 6 of an octave are E and B, which have no black key to their
        // right.
        const int pc = i % 7;
        // The second test drops a black key that would stick out on the right. With w = 44 the
        // last white key starts at 42, and its black key would reach column 44, just past the
        // edge.
        if (pc != 2 && pc != 6 && (i + 1) * 3 < w)
            p.fillRect(x + i * 3 + 2, y, 2, h * 3 / 5, Ink);
    }
}

// Lamps of 2 x 2 pixels, four apart, so n of them take 4 * n - 2 columns. Zero draws nothing.
void leds(QPainter& p, int x, int y, int n, QColor c)
{
    for (int i = 0; i < n; ++i)
        p.fillRect(x + i * 4, y, 2, 2, c);
}

// A knob is a 3 x 3 plus sign. With a step of five, two empty columns remain between neighbours.
void knobs(QPainter& p, int x, int y, int n)
{
    for (int i = 0; i < n; ++i) {
        p.fillRect(x + i * 5, y + 1, 3, 1, Ink);
        p.fillRect(x + i * 5 + 1, y, 1, 3, Ink);
    }
}

// The 13 device pictures: the shape of a device of each kind.
void deviceShape(QPainter& p, int n)
{
    // The palette constants hold blue in the high byte, so 0xD8DEE0 becomes red E0, green DE, blue
    // D8. Qt's darker(112) then divides the brightness by 1.12, which sets the device off from the
    // background of the same face colour.
    const QColor body = bgr(FaceColor).darker(112);
    const QColor frame = bgr(FrameColor).darker(130);
    // The shapes are laid out for the 50 x 29 cell at fixed places. Number 0 has no case of its
    // own and takes the default, which makes 13 pictures with 1 to 12.
    switch (n) {
    case 1: // keyboard synthesizer
        roundedBox(p, 2, 8, 46, 17, body, frame);
        knobs(p, 5, 10, 4);
        // The eight key rows start at 15 and the line under them falls on row 23, just inside the
        // case, whose last row is 24.
        keys(p, 4, 15, 42, 8);
        break;
    case 2: // expander module
        roundedBox(p, 8, 9, 34, 12, body, frame);
        leds(p, 11, 12, 3, QColor(0x20, 0xC0, 0x20));
        p.fillRect(24, 11, 14, 5, QColor(0x50, 0x90, 0x50));
        break;
    case 3: // sound card
        roundedBox(p, 4, 8, 42, 14, QColor(0x40, 0x90, 0x50), frame);
        p.fillRect(8, 22, 28, 3, QColor(0xD0, 0xB0, 0x40));
        p.fillRect(10, 11, 8, 6, Ink);
        p.fillRect(22, 11, 5, 5, Ink);
        break;
    case 4: // drum machine
        roundedBox(p, 5, 5, 40, 20, body, frame);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                p.fillRect(8 + c * 6, 9 + r * 7, 5, 5, QColor(0xC0, 0x60, 0x50));
        p.fillRect(33, 9, 9, 5, QColor(0x50, 0x90, 0x50));
        break;
    case 5: // sampler
        roundedBox(p, 5, 6, 40, 18, body, frame);
        p.fillRect(9, 9, 16, 8, QColor(0x50, 0x90, 0x50));
        // A sine trace in the green window. The value is subtracted because y grows downwards, and
        // a swing of 3 around row 13 gives rows 10 to 16, within the window's 9 to 16.
        for (int i = 0; i < 14; ++i)
            p.fillRect(10 + i, 13 - static_cast<int>(std::lround(3 * std::sin(i * 0.9))), 1, 1, Ink);
        knobs(p, 29, 10, 3);
        break;
    case 6: // digital piano
        roundedBox(p, 2, 5, 46, 10, QColor(0x50, 0x40, 0x38), frame);
        keys(p, 3, 15, 44, 8);
        // The legs start on row 24, directly below the line that keys draws on row 23.
        p.fillRect(4, 24, 2, 4, Ink);
        p.fillRect(44, 24, 2, 4, Ink);
        break;
    case 7: // organ with two manuals
        roundedBox(p, 2, 3, 46, 24, QColor(0x80, 0x50, 0x30), frame);
        keys(p, 5, 8, 40, 5);
        keys(p, 5, 16, 40, 5);
        break;
    case 8: // accordion
        roundedBox(p, 6, 4, 10, 22, QColor(0xC0, 0x40, 0x40), frame);
        // The bellows fill the gap between the two halves: seven strips from x = 17 to 36, light
        // and dark in turn.
        for (int i = 0; i < 7; ++i)
            p.fillRect(17 + i * 3, 5, 2, 20, i % 2 ? Ink : QColor(0xE0, 0xE0, 0xE0));
        roundedBox(p, 38, 4, 8, 22, QColor(0xC0, 0x40, 0x40), frame);
        break;
    case 9: // guitar synthesizer
        p.fillRect(4, 13, 26, 3, QColor(0x90, 0x60, 0x30));
        roundedBox(p, 28, 7, 16, 15, QColor(0xC0, 0x80, 0x40), frame);
        p.fillRect(34, 13, 4, 3, Ink);
        p.fillRect(2, 12, 4, 5, Ink);
        break;
    case 10: // computer with a software synthesizer
        roundedBox(p, 10, 3, 30, 18, frame, Ink);
        p.fillRect(12, 5, 26, 14, QColor(0x60, 0x90, 0xC0));
        p.fillRect(20, 21, 10, 3, frame);
        p.fillRect(14, 24, 22, 2, Ink);
        break;
    case 11: // mixer
        roundedBox(p, 4, 4, 42, 22, body, frame);
        for (int i = 0; i < 7; ++i) {
            p.fillRect(8 + i * 5, 8, 1, 14, Ink);
            // The remainder spreads the fader caps unevenly: i = 0 to 6 gives rows 10, 15, 11, 16,
            // 12, 17, 13. Caps are two high, so they stay on the tracks, which run from row 8 to
            // 21.
            p.fillRect(7 + i * 5, 10 + (i * 5) % 9, 3, 2, Qt::white);
        }
        break;
    case 12: // MIDI interface
        roundedBox(p, 6, 9, 38, 12, body, frame);
        for (int i = 0; i < 4; ++i) {
            p.fillRect(10 + i * 8, 12, 5, 5, Ink);
            // One white pixel in the middle of each 5 x 5 socket.
            p.fillRect(12 + i * 8, 14, 1, 1, Qt::white);
        }
        break;
    default: // a plain sound module in a rack case
        roundedBox(p, 3, 9, 44, 12, body, frame);
        p.fillRect(5, 11, 2, 8, frame);
        p.fillRect(43, 11, 2, 8, frame);
        leds(p, 10, 14, 4, QColor(0xE0, 0x40, 0x30));
        knobs(p, 30, 13, 2);
        break;
    }
}

void badge(QPainter& p, const std::string& text)
{
    // Two pixels of margin on each side of the text. The box is aligned to the right and ends at
    // column 48: a text 7 wide gives w = 11, a box from 38 to 48 and letters from column 40.
    const int w = pixelTextWidth(text) + 4;
    p.fillRect(50 - w - 1, 1, w, 9, Qt::white);
    p.fillRect(50 - w - 1, 10, w, 1, Ink);
    pixelText(p, 50 - w + 1, 3, text, QColor(0x20, 0x40, 0xA0));
}

// Takes the place of a text badge and ends at the same column 48. The curve swings 3 around row 5,
// so it uses rows 2 to 8 of the white field's 1 to 9.
void waveBadge(QPainter& p)
{
    p.fillRect(33, 1, 16, 9, Qt::white);
    for (int x = 0; x < 14; ++x)
        p.fillRect(34 + x, 5 - static_cast<int>(std::lround(3 * std::sin(x * 0.9))), 1, 1, QColor(0x20, 0x40, 0xA0));
}

// Works from back to front: background, device, then the badge over the device's upper right
// corner. The values of kind follow the order of the name prefixes in registerSymbols, and 0 gets
// no badge.
void devicePicture(QPainter& p, int n, int kind)
{
    p.fillRect(0, 0, 50, 29, bgr(FaceColor));
    deviceShape(p, n);
    if (kind == 1)
        badge(p, "GM");
    else if (kind == 2)
        badge(p, "GS");
    else if (kind == 3)
        waveBadge(p);
}

// A 33 x 29 tile: a coloured face with a motif above and a label below.
void tile(QPainter& p, QColor colour, const std::string& label)
{
    // The whole tile is filled first because roundedBox leaves its corner pixels out, and they
    // would otherwise keep whatever the image held before.
    p.fillRect(0, 0, 33, 29, bgr(FaceColor));
    roundedBox(p, 1, 1, 31, 27, colour, bgr(FrameColor).darker(120));
    p.fillRect(2, 19, 29, 8, colour.lighter(125));
    // Centres the label: a text 11 wide starts at (33 - 11) / 2 = 11. It sits on the lighter strip
    // of rows 19 to 26. A motif has to be drawn after tile, which paints over the whole area.
    pixelText(p, (33 - pixelTextWidth(label)) / 2, 21, label, Ink);
}

// Motifs on the upper part of a tile (inside 4..28, 3..17).
void motif(QPainter& p, int kind)
{
    // The number is the family picture's own number, so 1 to 16 follow the order of the family
    // labels. Drum, wave, page and port pictures also use some of these numbers, so renumbering a
    // case changes them too.
    switch (kind) {
    case 0: // note
        p.fillRect(14, 11, 5, 4, Ink);
        p.fillRect(18, 4, 1, 9, Ink);
        p.fillRect(19, 4, 3, 2, Ink);
        break;
    case 1: keys(p, 6, 4, 21, 12); break;
    case 2: // mallet bars
        // Each bar starts one row lower and is one row shorter, so the lower ends stay level on
        // row 15.
        for (int i = 0; i < 5; ++i)
            p.fillRect(6 + i * 4, 5 + i, 3, 11 - i, QColor(0xB0, 0x80, 0x40));
        break;
    // The tops follow the distance from pipe 3: heights are 7, 9, 11, 13, 11, 9. Since the start
    // moves down by the same amount, the feet line up on row 16.
    case 3: // pipes
        for (int i = 0; i < 6; ++i)
            p.fillRect(6 + i * 4, 4 + std::abs(3 - i) * 2, 3, 13 - std::abs(3 - i) * 2, QColor(0xC0, 0xB0, 0x60));
        break;
    // Guitar and bass share one drawing, and the dark upper edge is what marks kind 5.
    case 4: // guitar body and neck
    case 5:
        p.fillRect(6, 9, 12, 7, QColor(0xB0, 0x70, 0x30));
        p.fillRect(18, 11, 10, 2, Ink);
        p.fillRect(10, 11, 3, 3, Ink);
        if (kind == 5)
            p.fillRect(6, 9, 12, 1, Ink);
        break;
    // Kind 7 adds a second body on the right to the single instrument of kind 6.
    case 6: // bowed string
    case 7:
        p.fillRect(12, 4, 7, 13, QColor(0xA0, 0x50, 0x20));
        p.fillRect(15, 3, 1, 15, Ink);
        p.fillRect(5, 8, 22, 1, QColor(0xE0, 0xD0, 0xA0));
        if (kind == 7)
            p.fillRect(21, 5, 5, 11, QColor(0xA0, 0x50, 0x20));
        break;
    case 8: // brass bell
        p.fillRect(5, 10, 16, 2, QColor(0xD0, 0xA0, 0x20));
        // The bell opens evenly around the tube on rows 10 and 11: each column starts one row
        // higher and is two pixels taller, up to 12 at i = 5.
        for (int i = 0; i < 6; ++i)
            p.fillRect(21 + i, 10 - i, 1, 2 + 2 * i, QColor(0xD0, 0xA0, 0x20));
        break;
    case 9: // reed: a saxophone curve
        p.fillRect(12, 3, 2, 11, QColor(0xD0, 0xA0, 0x20));
        p.fillRect(12, 14, 10, 2, QColor(0xD0, 0xA0, 0x20));
        p.fillRect(20, 9, 2, 5, QColor(0xD0, 0xA0, 0x20));
        break;
    case 10: // flute with holes
        p.fillRect(4, 9, 25, 3, QColor(0xC0, 0xC0, 0xC8));
        for (int i = 0; i < 5; ++i)
            p.fillRect(10 + i * 4, 10, 1, 1, Ink);
        break;
    case 11: // square wave
        for (int i = 0; i < 3; ++i) {
            p.fillRect(5 + i * 8, 5, 4, 1, Ink);
            p.fillRect(9 + i * 8, 5, 1, 10, Ink);
            p.fillRect(9 + i * 8, 14, 4, 1, Ink);
            p.fillRect(13 + i * 8, 5, 1, 10, Ink);
        }
        break;
    // A step of 0.26 over 24 columns comes to about 6.24, close to two pi, so the curve shows
    // nearly one full period.
    case 12: // soft sine
        for (int x = 0; x < 24; ++x)
            p.fillRect(5 + x, 10 - static_cast<int>(std::lround(5 * std::sin(x * 0.26))), 1, 2, Ink);
        break;
    case 13: // spark
        p.fillRect(16, 3, 1, 14, Ink);
        p.fillRect(9, 10, 15, 1, Ink);
        for (int i = -4; i <= 4; ++i)
            p.fillRect(16 + i, 10 + i, 1, 1, Ink);
        break;
    case 14: // long-necked lute
        p.fillRect(6, 10, 7, 6, QColor(0xB0, 0x70, 0x30));
        p.fillRect(13, 12, 15, 1, Ink);
        break;
    case 15: // drum
        p.fillRect(8, 6, 17, 10, QColor(0xC0, 0x50, 0x40));
        p.fillRect(8, 6, 17, 2, QColor(0xF0, 0xF0, 0xE0));
        for (int i = 0; i < 4; ++i)
            p.fillRect(10 + i * 4, 8 + (i % 2) * 4, 1, 4, Ink);
        break;
    default: // loudspeaker
        p.fillRect(8, 8, 4, 5, Ink);
        // The cone widens by one row up and one down per column, from 5 rows to 13, so its middle
        // stays on row 10.
        for (int i = 0; i < 5; ++i)
            p.fillRect(12 + i, 8 - i, 1, 5 + 2 * i, Ink);
        p.fillRect(20, 6, 1, 9, Ink);
        p.fillRect(23, 4, 1, 13, Ink);
        break;
    }
}

// Entry 0 is the general instrument picture, and entries 1 to 16 are the General MIDI families in
// their usual order, shifted by one. The index also picks the motif, so label and drawing have to
// move together.
const std::array<const char*, 17> FamilyLabels = {"INS", "PNO", "CHR", "ORG", "GTR", "BAS", "STR", "ENS", "BRS",
                                                  "REE", "PIP", "LEA", "PAD", "SFX", "ETH", "PRC", "FX"};
// Indexed by the number in the "CtrlSymb" name. The loop that registers those runs to 6, so its
// limit has to change along with this table.
const std::array<const char*, 7> ControllerLabels = {"-", "128", "16K", "M/L", "ON", "+-64", "+-8K"};
const std::array<const char*, 6> PageLabels = {"SET", "INS", "DRM", "CTL", "SYX", "CMB"};

// A five-pin MIDI socket on the upper part of a tile.
void midiSocket(QPainter& p)
{
    // An ellipse needs pen, brush and render hint, unlike the plain fillRect calls elsewhere.
    // Saving and restoring keeps these settings from reaching later drawing on the same painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Ink);
    p.setBrush(QColor(0x60, 0x64, 0x68));
    p.drawEllipse(10, 3, 13, 13);
    p.restore();
    // The five pins lie on an arc over the upper half of the socket, given by their top-left
    // pixels.
    for (const auto& [x, y] : std::array<std::pair<int, int>, 5>{{{12, 9}, {20, 9}, {13, 6}, {19, 6}, {16, 5}}})
        p.fillRect(x, y, 2, 2, Qt::white);
    // The notch at the lower edge is painted in the face colour over the finished ellipse, so it
    // has to come last.
    p.fillRect(15, 14, 3, 2, bgr(FaceColor));
}

} // namespace

// Appends to the list without looking for names already in it, so a name used twice would get two
// entries. The painters run later, which is why the closures hold copies of their loop variables.
// The sizes given must match what each painter fills.
void registerSymbols(TRegistry& r)
{
    // The position of a prefix is the kind handed to devicePicture: "GSSymb3" is kind 2 and shape
    // 3, a sound card with a GS badge.
    const std::array<const char*, 4> prefixes = {"DevSymb", "GMSymb", "GSSymb", "WavSymb"};
    for (int kind = 0; kind < 4; ++kind)
        for (int n = 0; n <= 12; ++n)
            r.push_back({prefixes[static_cast<std::size_t>(kind)] + std::to_string(n), 50, 29,
                         [n, kind](QPainter& p) { devicePicture(p, n, kind); }});
    for (int n = 0; n <= 16; ++n)
        r.push_back({"FamSymb" + std::to_string(n), 33, 29, [n](QPainter& p) {
                         tile(p, QColor(0xE8, 0xE4, 0xC8), FamilyLabels[static_cast<std::size_t>(n)]);
                         motif(p, n);
                     }});
    for (int n = 0; n <= 3; ++n)
        r.push_back({"DrumSymb" + std::to_string(n), 33, 29, [n](QPainter& p) {
                         // Number 0 has the plain label, the others carry their number: DRM, DR1,
                         // DR2, DR3.
                         tile(p, QColor(0xE8, 0xD0, 0xC8), n == 0 ? "DRM" : "DR" + std::to_string(n));
                         motif(p, 15);
                     }});
    for (int n = 0; n <= 3; ++n)
        r.push_back({"WaveFamSymb" + std::to_string(n), 33, 29, [n](QPainter& p) {
                         tile(p, QColor(0xC8, 0xD8, 0xE8), n == 0 ? "WAV" : "WV" + std::to_string(n));
                         motif(p, 12);
                     }});
    for (int n = 0; n <= 6; ++n)
        r.push_back({"CtrlSymb" + std::to_string(n), 33, 29, [n](QPainter& p) {
                         tile(p, QColor(0xD0, 0xE4, 0xD0), ControllerLabels[static_cast<std::size_t>(n)]);
                         p.fillRect(6, 10, 21, 1, Ink);
                         // The slider moves right by three pixels per number. At n = 6 it covers x
                         // 24 to 26 and ends exactly with the track, which runs from 6 to 26.
                         p.fillRect(6 + n * 3, 6, 3, 9, bgr(FrameColor).darker(130));
                     }});
    for (int n = 0; n <= 5; ++n)
        r.push_back({"PageSymb" + std::to_string(n), 33, 29, [n](QPainter& p) {
                         tile(p, bgr(FaceColor).lighter(104), PageLabels[static_cast<std::size_t>(n)]);
                         // Indexed by the page number, in the order of PageLabels: page 2, DRM,
                         // takes motif 15, the drum.
                         const std::array<int, 6> motifs = {11, 1, 15, 13, 10, 3};
                         if (n == 0) {
                             // settings: three sliders
                             for (int i = 0; i < 3; ++i) {
                                 p.fillRect(9 + i * 7, 4, 1, 13, Ink);
                                 // The caps step down by three rows from slider to slider, and
                                 // each is centred on its track: for i = 1 the track is at x = 16
                                 // and the cap covers 14 to 18.
                                 p.fillRect(7 + i * 7, 6 + i * 3, 5, 2, bgr(FrameColor).darker(130));
                             }
                         } else {
                             motif(p, motifs[static_cast<std::size_t>(n)]);
                         }
                     }});
    // The pages of the score options: a sheet with a staff and the page's
    // short name on a silver (see-through) ground, 42 x 43.
    const std::array<const char*, 6> scorePages = {"ARR", "KEY", "STF", "NOT", "TIT", "PAG"};
    for (int n = 0; n <= 5; ++n)
        r.push_back({"ScoreOptSymb" + std::to_string(n), 42, 43, [n, scorePages](QPainter& p) {
                         p.fillRect(0, 0, 42, 43, QColor(0xC0, 0xC0, 0xC0));
                         // The corner pixels that roundedBox leaves out keep the silver ground and
                         // so become see-through with it.
                         roundedBox(p, 5, 2, 32, 39, Qt::white, bgr(FrameColor).darker(120));
                         for (int line = 0; line < 5; ++line)
                             p.fillRect(9, 8 + line * 3, 24, 1, Ink);
                         const std::string label = scorePages[static_cast<std::size_t>(n)];
                         pixelText(p, (42 - pixelTextWidth(label)) / 2, 30, label, Ink);
                     }});
    // ports: 0 a software synthesiser, 1 a hardware MIDI port
    r.push_back({"PortSymb0", 33, 29, [](QPainter& p) {
                     tile(p, QColor(0xC8, 0xD8, 0xE8), "SYN");
                     motif(p, 12);
                 }});
    r.push_back({"PortSymb1", 33, 29, [](QPainter& p) {
                     tile(p, QColor(0xD8, 0xD0, 0xE8), "MIDI");
                     midiSocket(p);
                 }});
}

} // namespace pictarn::detail
