#pragma once
// Unit u_MarkGlyphs: the glyph routines of what stands at a note beside its
// head and stem: articulations and stem tremolos, the fret numbers and
// marks of tablature and the number lines of accordion tablature, the end
// points of ties and slurs with the bow curve itself, and tuplet brackets
// with their number. Qt-free: music signs are characters of the music
// faces written through TZor_Canvas at their original codes, so the
// platform's music-font mapping turns them into Bravura glyphs.
//
// The routines read the beam group record of u_BeamGlyphs (positions, here
// also called columns, 1 to 16; a position outside raises the project
// error unless a routine says otherwise) and the process-wide music-font
// settings of u_NoteFont. Positions are page units times the zoom: trunc()
// cuts toward zero, round() rounds halves to the even neighbour, and a
// device value outside 32 bits raises the project error. A routine sets
// the font, brush, background mode (transparent) and text alignment it
// needs and leaves them so.
//
// Sources by topic:
//   u_MarkGlyphs_artic.cpp    articulations and stem tremolos
//   u_MarkGlyphs_tab.cpp      tablature fret numbers, marks, accordion
//                             number lines
//   u_MarkGlyphs_bows.cpp     the bow curve, bow end points, short ties
//   u_MarkGlyphs_tuplets.cpp  tuplet brackets and numbers

#include <array>
#include <cstdint>
#include <string>

#include "platform/plat_Canvas.h"

class TZor_Canvas;
class TNoteItem;

// The colour of whatever the editor has marked (blue, $00BBGGRR), whichever
// colour it has else: notes, symbols, texts and the handles of bows.
inline constexpr plat::TColor MarkedColour = 0xFF0000;

class TRuntimeBogen;
struct TBeamGroupRecord;

// ------------------------------------------------ articulations

// The articulation of one position of a drawn note, chord or group, after
// its heads. y: the staff origin; stemSide: the glyph goes on the stem
// side of the notes (else on the head side); code: 1-17 a glyph of "Orv6
// Noten" ("E" to "U"), 18-21 one to four tremolo bars across the stem, 22
// and above the tremolo sign "W" on the stem; z: the view zoom; small: cue
// size (0.7 of the font and of the vertical offsets). The glyph's side
// (above or below the notes) is handed to the font mapping, which draws
// the matching form of signs that have two. A position outside 1-16 or
// code 0 draws nothing.
void DrawArticulation(TZor_Canvas& c, int y, const TBeamGroupRecord& r, int position, bool stemSide, int code,
                      int staffKind, plat::TColor colour, double z, bool small);

// ------------------------------------------------ tablature

// What the fret-number routines of one tablature note share: the canvas,
// the note's column x, the baseline of its string, the zoom, the head kind
// (2 draws "O" for the number, 7 "M", 11 nothing) and the tablature font.
struct TTabNoteFrame {
    TZor_Canvas* Canvas = nullptr;
    int X = 0;
    int StringY = 0;
    double Zoom = 1;
    int HeadKind = 0;
    std::string FontName;
    int FontSize = 0;   // page units; drawn at round(size x zoom)
    plat::TFontStyles FontStyle = 0;
    plat::TColor Colour = 0;
};

// One fret number of a tablature note: the digits at x - offset on the
// string (two-digit numbers kerned), with withArc the grace arc "@" of the
// symbol face after it. Returns the width the number takes left of x:
// offset + round(12 z) for two digits, else offset.
int DrawTabFretDigits(const TTabNoteFrame& f, int fret, int offset, bool withArc);
// The mark "O" (a harmonic, a grace harmonic) at x, 8 units above the
// string's baseline.
void DrawTabMark(const TTabNoteFrame& f, int x);

// One note of a tablature chord: its fret number (fret -1: the harmonic
// mark instead) on string stringIndex (0 the top string, strings 25 units
// apart) of the staff at origin y, the grace number before it (grace codes
// 9-16 of the note; graceFret negative: a grace harmonic), rhythm dots of
// the dotted value codes and the slide marks of the note's other grace
// codes. outWidth: the extent the numbers take left of x (hit areas);
// outHarmonicWidth: round(26 z) for a harmonic. Both are 0 where the
// drawing sets no other value.
void DrawTabNote(TZor_Canvas& c, int x, int y, int fret, int stringIndex, int graceFret, int valueCode, double z,
                 int& outWidth, int& outHarmonicWidth, const TNoteItem& item, const std::string& fontName,
                 int fontSize, plat::TColor colour, plat::TFontStyles fontStyle);

// A line of accordion tablature numbers under a staff: words separated by
// spaces, each a number with an optional leading row mark (double quote:
// two turned commas, apostrophe: one, colon) whose second character is
// written as a small second digit. The first word in the face at height h,
// its right edge at x; the words after it smaller and raised, one after
// the other. Every word is drawn, the last one too when the text does not
// end with a space.
void DrawTabNumberText(TZor_Canvas& c, int x, int y, const std::string& fontName, int height, double z,
                       plat::TColor colour, plat::TFontStyles style, const std::string& text);

// ------------------------------------------------ bows and ties

// The shape of one bow curve: the eight stored offsets (page units) of the
// start point, end point and the two control points, whether the curve
// lies above the notes, and two values the curve carries but never reads.
struct TBowShapeRecord {
    std::int32_t BowP1X = 0, BowP1Y = 0, BowP2X = 0, BowP2Y = 0;
    std::int32_t AnkerP1X = 0, AnkerP1Y = 0, AnkerP2X = 0, AnkerP2Y = 0;
    std::int32_t Above = 0;
    std::int32_t Spare1 = 0, Spare2 = 0;
};

// A short tie prepared at its note: kind 1, the side (1 above the notes, 0
// below), the start x and the note's step.
struct TShortTieRecord {
    std::uint8_t Kind = 1;
    std::uint8_t Zero = 0;
    std::uint8_t Spare = 0;
    std::uint8_t Side = 0;
    std::int32_t X = 0;
    std::int32_t Step = 0;
};

// Start, first control, second control and end point of a drawn bow, in
// device units.
using TBowControlPoints = std::array<plat::TPoint, 4>;

// One bow as a filled crescent from (startX, startY) to (endX, endY):
// zoom scales the lengths (span limits, height, insets), offsetZoom the
// shape's stored offsets and the crescent's thickness. edit adds the
// control-point handles and their red guide lines. controlPoints receives
// the four points in every mode.
void DrawBowCurve(TZor_Canvas& c, const TBowShapeRecord& shape, int startX, TBowControlPoints& controlPoints,
                  bool edit, plat::TColor colour, double zoom, double offsetZoom, int endY, int endX, int startY);

// A tie or slur of a bow attribute from its layout values: the side
// follows the start note's stem direction and BowChg (2 and 3 turn it),
// the ends stand at the heads or at the stem ends. The layout values are
// read from the runtime bow: StartX, StartY, StartValue (start step), Side
// (start stem direction), EndX, EndY, EndValue (end step) and RunValue1
// (end stem direction); TickDelta and TickEnd travel in the shape record
// unread. zs is the staff's zoom (0.7 z on a small staff) for the vertical
// offsets.
void DrawBowFromLayout(TZor_Canvas& c, const TRuntimeBogen& bow, int staffKind, double z, double zs,
                       plat::TColor colour, bool edit, TBowControlPoints& controlPoints);

// A short tie from the record's x on the staff at origin y to endX for a
// note on step, stem direction direction. secondTie: the note's second
// tie, drawn on the tablature lines under its staff (y then the origin of
// the strings, step the string, 25 units apart downwards). flip puts
// it on the other side; headDisplacement moves both ends with a head moved
// aside (1 and -1: one head width, other values: page units); small draws
// at cue size.
void DrawShortTie(TZor_Canvas& c, const TShortTieRecord& record, int y, int endX, int step, int direction,
                  int staffKind, bool secondTie, double z, plat::TColor colour, bool edit, bool flip,
                  int headDisplacement, bool small);

// ------------------------------------------------ tuplets

// The bracket and number "3" of a tuplet fitted to the notes of columns
// firstColumn to lastColumn of the group: level, or slanted along the
// group when its inner notes allow it (never on a drum staff, kind 8).
// yTop and yBottom: the heights the bracket clears when no column holds a
// note; flip turns the group's direction. fontName: the tuplet face.
void DrawTupletBracket(TZor_Canvas& c, int yTop, int yBottom, const TBeamGroupRecord& r, int firstColumn,
                       int lastColumn, bool flip, int staffKind, double z, const std::string& fontName,
                       plat::TColor colour);
// Number and, withBracket, bracket of a tuplet at a fixed distance from a
// beam line at yLine of beamCount beams.
void DrawTupletAtBeam(TZor_Canvas& c, int yLine, const TBeamGroupRecord& r, int firstColumn, int lastColumn,
                      int direction, int beamCount, double z, bool withBracket, const std::string& fontName,
                      plat::TColor colour);

// The left end of a bracket at a column: its x, 27 units further right for
// a note of an up group whose own stem is up.
[[nodiscard]] int TupletBracketStart(const TBeamGroupRecord& r, int column, bool up, double z);
// The right end at a column: 27 units right of its x, except at a note of
// a down group whose own stem is down.
[[nodiscard]] int TupletBracketEnd(const TBeamGroupRecord& r, int column, bool up, double z);
// Moves the extreme height of an up group up to h (a down group down to
// h) when h lies further out.
void TupletBracketExtreme(int& extreme, int h, bool up);
[[nodiscard]] int MinOf3(int a, int b, int c);
[[nodiscard]] int MaxOf3(int a, int b, int c);
