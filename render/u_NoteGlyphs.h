#pragma once
// Unit u_NoteGlyphs: the glyph routines of single notation signs: note
// heads with their accidentals, parentheses, head marks and dots; rests;
// clefs, braces, key signatures and time-signature digits; bar lines, bar
// symbols (repeats, voltas, end bars, break markers) and framed texts.
// Qt-free: every sign is a character of the music faces written through
// TZor_Canvas at the faces' original character codes, so the platform's
// music-font mapping turns it into its Bravura glyph.
//
// Positions are page units times the zoom z; each routine rounds (half to
// even) or truncates (toward zero) as its own comment says. Small (cue)
// signs use the music font at 0.7 of its size. A routine sets the font,
// brush, background mode (transparent) and text alignment it needs and
// leaves them so.
//
// Sources by topic: u_NoteGlyphs_heads.cpp (heads, accidentals, head
// marks, dots, the accordion head characters), u_NoteGlyphs_rests.cpp
// (rests), u_NoteGlyphs_signs.cpp (clefs, braces, key signatures, time
// signatures), u_NoteGlyphs_bars.cpp (bar lines, bar symbols, framed
// texts). The zoom arithmetic and the face set-up are shared with
// u_BeamGlyphs (u_BeamGlyphs_internal.h).

#include <array>
#include <cstdint>
#include <string>

#include "platform/plat_Canvas.h"

class TZor_Canvas;
class TNoteItem;
class TMapValue;
class TNotenMap;

// ------------------------------------------------ accordion head characters

// The six characters A1 to A6 that accordion tablature draws as heads and
// row signs (settings 1941 to 1946, defaults "n", "o", "n", "o", "t", "v"):
// A1, A2 the heads of half values, A3, A4 of whole values, A5, A6 the row
// signs drawn where a sharp would stand.
extern std::array<char32_t, 6> AccordionHeadChars;
// Reads the six characters from the settings store (each item's first
// character; an empty item keeps its default). Without a store: defaults.
void LoadAccordionHeadChars();
// The defaults (tests).
void ResetAccordionHeadChars();

// ------------------------------------------------ heads

// One head of a note or chord column with everything that belongs to it:
// head glyph (plain, drum-map or accordion form), drum-map label,
// parentheses, accidental (with its cautionary bracket), head mark and
// dots.
// x: the column's head position; y: the staff origin (a head on step s has
// its baseline at y + (StaffReference - 10 s) times the zoom); stepOffset: added to
// the item's step (clef and octave shift); small: cue size; secondInChord:
// the chord has heads on both sides of the stem; zoom: the view zoom;
// alternateTablature: the accordion track's alternate head form;
// showImplied: draw accidentals of notes begun before the bar in brackets;
// mapEntry, noteMap: the drum-map entry of the key and its map, or nullptr;
// colour: the glyph colour; stemDirection: 1 and 3 up, 2 and 4 down;
// staffKind 0-15; noteValue: the note-value code (head shape and dots).
void DrawNoteHead(TZor_Canvas& c, int x, int y, int stepOffset, bool small, bool secondInChord, double zoom,
                  bool alternateTablature, bool showImplied, const TMapValue* mapEntry, const TNotenMap* noteMap,
                  plat::TColor colour, int stemDirection, int staffKind, int noteValue, const TNoteItem& item);

// One accidental glyph at (x, y) in the current font. An item that began
// before this bar (flag 0x0008) shows its accidental only with showImplied,
// then inside the bracket; with bracket the cautionary bracket "I" is drawn
// too (2 units right of a sharp, at the origin of a flat or natural).
void DrawSharpSign(TZor_Canvas& c, int x, int y, double zoom, bool bracket, bool showImplied, std::uint16_t itemFlags);
void DrawFlatSign(TZor_Canvas& c, int x, int y, bool bracket, bool showImplied, std::uint16_t itemFlags);
void DrawNaturalSign(TZor_Canvas& c, int x, int y, bool bracket, bool showImplied, std::uint16_t itemFlags);

// ------------------------------------------------ rests

// One rest of a note-value code on any staff but a drum staff. x: the
// column; y: staff origin plus the rest's displacement; target: the x of
// the next event, or with wholeBar the offset of the bar middle from x;
// layer: the voice layer code; layerBase: 4 for the lower staff of a grand
// staff drawn as bass staff, else 0; displacement: non-zero for a rest
// moved off its place (a whole or half rest then gets a short ledger line);
// z: zoom (0.7 of it for cue rests).
void DrawRest(TZor_Canvas& c, int x, int y, int restCode, int target, plat::TColor colour, int layer, int layerBase,
              int displacement, double z, bool small, bool wholeBar);
// The same on a drum staff of lineCount lines (1 to 5).
void DrawDrumRest(TZor_Canvas& c, int x, int y, int restCode, int target, plat::TColor colour, int layer,
                  int displacement, double z, int lineCount, bool small, bool wholeBar);

// ------------------------------------------------ clefs, keys, meters

// The clef of a staff kind (with showClef) and one half of the brace of a
// two-staff system (with brace): braceHalf 1 the upper half, else the
// lower; braceHeight the height the half spans; braceShift moves the brace
// left; staffHeight the staff's height in page units (tablature clefs and
// the lower half). A brace height of 0 or less draws no brace.
void DrawClef(TZor_Canvas& c, int x, int y, bool showClef, int clefKind, bool brace, int braceHalf, int braceHeight,
              bool braceShift, int staffHeight, double z, plat::TColor colour, bool small);
// The sharps or flats of key code 0-15 on a staff kind; codes 16-31 draw
// the naturals that cancel key code - 16. Codes 0 and 16 draw nothing.
void DrawKeySignature(TZor_Canvas& c, int x, int y, int keyCode, int staffKind, double z, plat::TColor colour,
                      bool small);
// One number of a time signature (1 to 99, drawn digit by digit) or the
// sign 65 (common time) or 66 (cut time); other codes draw nothing.
void DrawMeterDigit(TZor_Canvas& c, int x, int y, int digitCode, double z, plat::TColor colour, bool small);

// ------------------------------------------------ bar lines and bar symbols

// A bar line from yTop to yBottom: a filled rectangle width wide when the
// width is above 1, else a one-pixel line one device unit right of x.
void DrawBarLine(TZor_Canvas& c, int x, int yTop, int yBottom, plat::TColor colour, int width, double zoom);
// The bar symbols at a bar line x: repeats 126 and 127 (with their dots),
// double bar 130, end bar 131, voltas 132 to 136, the end mark 153, the
// multi-bar rest 110 and 111 and the line-break marker 160 and 242. y: the
// staff origin; voltaOffset and voltaLength: height relative to y and
// length of a volta; staffGap: upper to lower staff of a two-staff kind;
// lineCount: the staff's lines (strings of a tablature); fontName: the face
// of the volta numbers.
void DrawBarSymbol(TZor_Canvas& c, int x, int y, int voltaLength, int voltaOffset, int staffGap, int code,
                   int staffKind, plat::TColor colour, double zoom, int yTop, int yBottom, int lineCount,
                   const std::string& fontName, bool small);
// A text on its baseline, left (align 0), right (2) or centred (any other),
// inside a rectangle when style holds 8 (which is not a font style here).
void DrawFramedText(TZor_Canvas& c, int x, int y, const std::string& text, const std::string& fontName, int size,
                    int style, plat::TColor colour, double zoom, int align);
