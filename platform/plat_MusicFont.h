#pragma once
// The music faces of the program ("Orv6" and its kin) drawn with the SMuFL
// font Bravura: one table per face from character code (Windows-1252) to
// up to three Bravura glyphs, each with a scale and an offset, so drawing
// code keeps writing the original codes at the original places.
//
// Units. Let E be the em of the original face in device units (the canvas
// font's character height). Then
//   Bravura em        = E * face.BravuraEmPerEm * glyph scale
//   one offset unit   = E * face.OffsetUnitPerEm
// For the notation faces one offset unit is the layout unit u (a tenth of
// a diatonic step; E = 57.33 u, so 3/172 of the em) and the Bravura em is
// 60/43 of E (four staff spaces). The chord face gives scale and offsets in
// its own em. Offsets: x to the right, y downwards, from the text origin
// (left end of the baseline) to the Bravura glyph's origin.
//
// A character without a row draws as text in the face's stand-in (text
// faces) or as a placeholder box with its decimal code (the notation faces);
// a blank row draws nothing.
// The table header is free of Qt; the drawing is in plat_Fonts.

#include <cstdint>
#include <span>
#include <string_view>

namespace plat {

struct MusicGlyph {
    std::string_view Name;    // SMuFL glyph name (checked against the code point)
    char32_t CodePoint = 0;   // SMuFL code point in Bravura
    float ScaleX = 1;
    float ScaleY = 1;
    float Dx = 0;             // offset units
    float Dy = 0;
};

// Signs that Bravura lacks, drawn as paths (sizes in offset units).
enum class MusicPath : std::uint8_t {
    None,
    // A circle head 27 x 20 centred 13.5 right of and 3 above the origin,
    // outline 1.6, its lower half filled.
    HalfFilledCircle,
    // An open diamond head 27 x 20 centred 13.5 right of and 3 above the
    // origin, outline 1.6, with lines joining its opposite corners.
    DiamondCross,
    // The return arrow inside the 42-unit box of a line or page break mark:
    // a hook from the top right down and to the left, ending in an arrow
    // head, filling the box from 5 to 37.
    ReturnArrow,
    // The circle of a circled fingering digit drawn at the same origin:
    // centre 7 right of and 10 above the origin, diameter 24, stroke 2.
    FingeringCircle,
    // A flat slur arc after a tablature grace number: 20 wide, its ends 22
    // above the baseline, rising 4.
    GraceArc,
};

struct MusicChar {
    std::uint8_t Code = 0;    // the original character (Windows-1252)
    std::uint8_t Count = 0;   // glyphs used of Glyphs
    MusicGlyph Glyphs[3];
    MusicPath Path = MusicPath::None;   // a path row: no glyphs, this sign
    float PathWidth = 0;                // its advance in offset units
    // Glyph 0 is the form above the notes, glyph 1 the form below; the
    // canvas font's GlyphsBelow picks one (articulations).
    bool Paired = false;
    // A text row: no glyphs; the text in the text face, TextScale times the
    // em of the original face, style bits of TFontStyles, drawn from the
    // character's origin on the baseline.
    std::string_view Text;
    std::string_view TextFace;
    std::uint8_t TextStyle = 0;
    float TextScale = 0;
    // A code whose sign is not known and that has no fitting SMuFL glyph:
    // it draws nothing, takes no room and is not logged as unmapped.
    bool Blank = false;
};

struct MusicFace {
    std::string_view Name;          // the original face name
    std::string_view StandIn;       // text face for unmapped characters
    bool TextFace = false;          // unmapped characters are text, not placeholders
    double BravuraEmPerEm = 1;
    double OffsetUnitPerEm = 1;
    std::span<const MusicChar> Chars;   // sorted by Code

    [[nodiscard]] const MusicChar* Find(std::uint8_t code) const;
    // The row of a character that drawing code wrote as text: its code point
    // taken back to the face's Windows-1252 code; nullptr when the code page
    // has no such character or the face no row.
    [[nodiscard]] const MusicChar* FindCodePoint(char32_t codePoint) const;
};

// The table of a music face, nullptr for other names (exact, case-sensitive).
[[nodiscard]] const MusicFace* FindMusicFace(std::string_view name);
// All music faces, for checks over every row.
[[nodiscard]] std::span<const MusicFace> MusicFaces();

// Bravura glyph boxes in staff spaces (SMuFL: x right, y up from the glyph
// origin), for every code point the tables use.
struct MusicGlyphBox {
    char32_t CodePoint = 0;
    float SwX = 0, SwY = 0, NeX = 0, NeY = 0;
};
[[nodiscard]] const MusicGlyphBox* FindMusicGlyphBox(char32_t codePoint);
[[nodiscard]] std::span<const MusicGlyphBox> MusicGlyphBoxes();

// The ink box of a character of a face in offset units about its text
// origin (x right, y down): the union of its mapped glyph boxes (the side's
// glyph of a paired row), a path row's sign, or the placeholder box of a
// notation face's unmapped character. False for text rows and for
// characters a text face draws as text.
struct MusicBox {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
};
[[nodiscard]] bool MusicCharBox(const MusicFace& face, std::uint8_t code, bool below, MusicBox& box);

// Top-aligned drawing of a music face puts the baseline this many ems below
// the top; text height of a music face in ems (ascent 1.94 and descent 0.5).
inline constexpr double MusicFaceAscentEm = 1.94;
inline constexpr double MusicFaceHeightEm = 2.44;
// Width of the placeholder box in ems, and its height.
inline constexpr double PlaceholderWidthEm = 0.6;
inline constexpr double PlaceholderHeightEm = 0.8;

} // namespace plat
