#include "platform/plat_MusicFont.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>

#include "platform/plat_Windows1252.h"

namespace plat {

namespace {

// Notation faces: offsets in layout units u (E = 172/3 u), Bravura em 60/43 E.
constexpr double kNotationUnit = 3.0 / 172.0;
constexpr double kNotationBravuraEm = 60.0 / 43.0;

constexpr MusicGlyph g(std::string_view name, char32_t cp, float sx, float sy, float dx, float dy)
{
    return MusicGlyph{name, cp, sx, sy, dx, dy};
}

// A row of up to three glyphs, each placed from the same text origin.
constexpr MusicChar row(std::uint8_t code, std::initializer_list<MusicGlyph> glyphs)
{
    MusicChar c{};
    c.Code = code;
    for (const MusicGlyph& gl : glyphs)
        if (c.Count < 3)
            c.Glyphs[c.Count++] = gl;
    return c;
}

// A row drawn as a path (a sign Bravura lacks), with its advance in u.
constexpr MusicChar pathRow(std::uint8_t code, MusicPath path, float width)
{
    MusicChar c{};
    c.Code = code;
    c.Path = path;
    c.PathWidth = width;
    return c;
}

// An articulation with its form above and its form below the notes.
constexpr MusicChar pairRow(std::uint8_t code, std::initializer_list<MusicGlyph> glyphs)
{
    MusicChar c = row(code, glyphs);
    c.Paired = true;
    return c;
}

// A code without a sign: nothing drawn, nothing logged.
constexpr MusicChar blankRow(std::uint8_t code)
{
    MusicChar c{};
    c.Code = code;
    c.Blank = true;
    return c;
}

// A sign drawn as text of a text face (navigation words, letters).
constexpr MusicChar textRow(std::uint8_t code, std::string_view text, std::string_view face, std::uint8_t style,
                            float scale)
{
    MusicChar c{};
    c.Code = code;
    c.Text = text;
    c.TextFace = face;
    c.TextStyle = style;
    c.TextScale = scale;
    return c;
}

// "Orv6": the main music face (clefs, time signatures, heads, accidentals,
// rests, dots, flags, dynamics, brackets, chord-diagram frames). Rows sorted
// by code; scales x then y; offsets in u. Rows whose sign's meaning is not
// settled carry a provisional glyph that keeps the signs visible and apart.
constexpr MusicChar kOrv6[] = {
    // top hook of the system bracket
    row(33, {g("bracketTop", 0xE003, 0.8, 0.8, 1, 0)}),
    // bottom hook of the system bracket
    row(34, {g("bracketBottom", 0xE004, 0.8, 0.8, 1, -16)}),
    // chord-diagram frame, 6 strings, with nut
    row(35, {g("fretboard6StringNut", 0xE857, 1.196, 1.126, 0.3, -8)}),
    // chord-diagram frame, 6 strings, without nut
    row(36, {g("fretboard6String", 0xE856, 1.196, 1.126, 0.3, -8)}),
    // chord-diagram frame, 4 strings, with nut
    row(37, {g("fretboard4StringNut", 0xE853, 1.196, 1.126, 0.3, -8)}),
    // chord-diagram frame, 4 strings, without nut
    row(38, {g("fretboard4String", 0xE852, 1.196, 1.126, 0.3, -8)}),
    // finger mark 229 (string sounds)
    row(39, {g("fretboardFilledCircle", 0xE858, 1.16, 1.16, 6, -8)}),
    // finger mark 230 (string sounds)
    row(40, {g("fretboardFilledCircle", 0xE858, 1.16, 1.16, 6, -8)}),
    // string not sounding (mute)
    row(41, {g("fretboardX", 0xE859, 1.16, 1.16, 6, -8)}),
    // finger mark 232 (string sounds)
    row(42, {g("fretboardFilledCircle", 0xE858, 1.16, 1.16, 6, -8)}),
    // bend amount "+"
    row(43, {g("timeSigFractionQuarter", 0xE097, 0.5, 0.5, -0.7, -9.9)}),
    // bend amount ","
    row(44, {g("timeSigFractionHalf", 0xE098, 0.5, 0.5, -0.8, -9.9)}),
    // bend amount "-"
    row(45, {g("timeSig1", 0xE081, 0.5, 0.5, -0.8, -10)}),
    // release mark at the end of a bend-and-release
    row(46, {g("arrowheadBlackDown", 0xEB7C, 0.8, 0.8, 0, 0)}),
    // arrow tip of a bend
    row(47, {g("arrowheadBlackUp", 0xEB78, 0.8, 0.8, 0, 3)}),
    // time-signature digit 0
    row(48, {g("timeSig0", 0xE080, 1, 1, 0, -20)}),
    // time-signature digit 1
    row(49, {g("timeSig1", 0xE081, 1, 1, 0, -20)}),
    // time-signature digit 2
    row(50, {g("timeSig2", 0xE082, 1, 1, 0, -20)}),
    // time-signature digit 3
    row(51, {g("timeSig3", 0xE083, 1, 1, 0, -20)}),
    // time-signature digit 4
    row(52, {g("timeSig4", 0xE084, 1, 1, 0, -20)}),
    // time-signature digit 5
    row(53, {g("timeSig5", 0xE085, 1, 1, 0, -20)}),
    // time-signature digit 6
    row(54, {g("timeSig6", 0xE086, 1, 1, 0, -20)}),
    // time-signature digit 7
    row(55, {g("timeSig7", 0xE087, 1, 1, 0, -20)}),
    // time-signature digit 8
    row(56, {g("timeSig8", 0xE088, 1, 1, 0, -20)}),
    // time-signature digit 9
    row(57, {g("timeSig9", 0xE089, 1, 1, 0, -20)}),
    // tablature clef, small
    row(58, {g("4stringTabClef", 0xE06E, 0.62, 0.62, 0.1, -15.1)}),
    // tablature clef, large ("TAB")
    row(59, {g("6stringTabClef", 0xE06D, 1, 1, 0.2, -54.4)}),
    // F clef
    row(60, {g("fClef", 0xE062, 1, 1, 0, -50)}),
    // G clef
    row(61, {g("gClef", 0xE050, 1, 1, 0, -1)}),
    // small "8" of an octave clef
    row(62, {g("clef8", 0xE07D, 1, 1, 0, 0)}),
    // C clef
    row(63, {g("cClef", 0xE05C, 1, 1, 0, -40)}),
    // percussion clef
    row(64, {g("unpitchedPercussionClef1", 0xE069, 1, 1, 0, -19)}),
    // common-time sign
    row(65, {g("timeSigCommon", 0xE08A, 1, 1, 0, -21)}),
    // alla-breve sign
    row(66, {g("timeSigCutCommon", 0xE08B, 1, 1, 0, -21)}),
    // whole note head
    row(67, {g("noteheadWhole", 0xE0A2, 1, 1, 0, -10)}),
    // half note head
    row(68, {g("noteheadHalf", 0xE0A3, 1.144, 1, 0, -10)}),
    // black note head
    row(69, {g("noteheadBlack", 0xE0A4, 1.144, 1, 0, -10)}),
    // flat
    row(70, {g("accidentalFlat", 0xE260, 1, 1, 0, -15)}),
    // sharp
    row(71, {g("accidentalSharp", 0xE262, 1, 1, 0, -28)}),
    // natural
    row(72, {g("accidentalNatural", 0xE261, 1, 1, 0, -28)}),
    // brackets round an accidental (cautionary)
    row(73, {g("accidentalParensLeft", 0xE26A, 1, 1, -14, -27), g("accidentalParensRight", 0xE26B, 1, 1, 19, -27)}),
    // slash head (black values)
    row(77, {g("noteheadSlashHorizontalEnds", 0xE101, 0.64, 0.64, 0, -3)}),
    // slash head (half and whole values)
    row(78, {g("noteheadSlashWhiteHalf", 0xE103, 0.64, 0.64, 0, -3)}),
    // cross head
    row(79, {g("noteheadXBlack", 0xE0A9, 1.164, 1, 0, -3)}),
    // circled cross head
    row(80, {g("noteheadCircleX", 0xE0B3, 1.355, 1, 0, -3)}),
    // bold cross head
    row(81, {g("noteheadHeavyX", 0xE0F8, 0.877, 0.877, 0, -3)}),
    // filled diamond head
    row(82, {g("noteheadDiamondBlackWide", 0xE0DC, 0.964, 1, 0, -3)}),
    // open diamond head
    row(83, {g("noteheadDiamondWhiteWide", 0xE0DE, 0.964, 1, 0, -3)}),
    // star head
    row(84, {g("noteheadXBlack", 0xE0A9, 1.164, 1, 0, -3), g("noteheadPlusBlack", 0xE0AF, 1.35, 1.2, 0.1, -3)}),
    // triangle head with inner marks
    row(85, {g("noteheadTriangleUpWhite", 0xE0BD, 1.152, 1, 0, -3), g("noteheadXBlack", 0xE0A9, 0.45, 0.45, 8.3, -1)}),
    // diamond head with cross (head kind 9): no such head in Bravura
    pathRow(86, MusicPath::DiamondCross, 27),
    // half-filled circle head (head kind 10): no such head in Bravura
    pathRow(87, MusicPath::HalfFilledCircle, 27),
    // filled triangle head
    row(88, {g("noteheadTriangleUpBlack", 0xE0BE, 1.152, 1, 0, -3)}),
    // large filled circle head
    row(89, {g("noteheadRoundBlackLarge", 0xE110, 0.75, 0.75, -1, -3)}),
    // open triangle head
    row(90, {g("noteheadTriangleUpWhite", 0xE0BD, 1.152, 1, 0, -3)}),
    // whole rest
    row(92, {g("restWhole", 0xE4E3, 1, 1, 0, -12)}),
    // half rest
    row(93, {g("restHalf", 0xE4E4, 1, 1, 0, -1)}),
    // quarter rest
    row(94, {g("restQuarter", 0xE4E5, 1, 1, 0, -37)}),
    // eighth rest
    row(95, {g("rest8th", 0xE4E6, 1, 1, 0, -27)}),
    // sixteenth rest
    row(96, {g("rest16th", 0xE4E7, 1, 1, 0, -37)}),
    // thirty-second rest
    row(97, {g("rest32nd", 0xE4E8, 1, 1, 0, -37)}),
    // augmentation dot
    row(99, {g("augmentationDot", 0xE1E7, 1, 1, 14, -20)}),
    // eighth flag, stem up
    row(100, {g("flag8thUp", 0xE240, 1, 1, 0, -59)}),
    // sixteenth flag, stem up
    row(101, {g("flag16thUp", 0xE242, 1, 1, 0, -68)}),
    // dynamic letter f
    row(102, {g("dynamicForte", 0xE522, 1, 1, 0, 0)}),
    // thirty-second flag, stem up
    row(103, {g("flag32ndUp", 0xE244, 1, 1, 0, -58.5)}),
    // eighth flag, stem down
    row(105, {g("flag8thDown", 0xE241, 1, 1, 0, -13.4)}),
    // sixteenth flag, stem down
    row(106, {g("flag16thDown", 0xE243, 1, 1, 0, -17.4)}),
    // thirty-second flag, stem down
    row(107, {g("flag32ndDown", 0xE245, 1, 1, 0, -29)}),
    // dynamic letter m
    row(109, {g("dynamicMezzo", 0xE521, 1, 1, 0, 0)}),
    // accordion tablature head, third row (half and whole values)
    row(110, {g("noteheadXHalf", 0xE0A8, 1.01, 1, 0, -3)}),
    // accordion tablature head, fourth row (half and whole values)
    row(111, {g("noteheadCircledXLarge", 0xE0EC, 0.55, 0.55, 0, -3)}),
    // dynamic letter p
    row(112, {g("dynamicPiano", 0xE520, 1, 1, 0, 0)}),
    // dynamic letter s
    row(115, {g("dynamicSforzando", 0xE524, 1, 1, 0, 0)}),
    // accordion row sign "t" (drawn where a sharp would stand)
    row(116, {g("pluckedLeftHandPizzicato", 0xE633, 0.8, 0.8, 0, 6.7)}),
    // accordion row sign "u" (drawn where a sharp would stand)
    row(117, {g("accidentalSharp", 0xE262, 0.7, 0.7, 0, -1.9)}),
    // accordion row sign "v" (drawn where a sharp would stand)
    row(118, {g("accidentalDoubleSharp", 0xE263, 0.8, 0.8, 0, -1.9)}),
    // accordion row sign "w" (drawn where a sharp would stand)
    row(119, {g("noteheadCircleX", 0xE0B3, 0.8, 0.8, 0, -2)}),
    // accordion row sign "x" (drawn where a sharp would stand)
    row(120, {g("noteheadXBlack", 0xE0A9, 0.8, 0.8, 0, -2)}),
    // dynamic letter z
    row(122, {g("dynamicZ", 0xE525, 1, 1, 0, 0)}),
    // opening parenthesis round a note head
    row(123, {g("accidentalParensLeft", 0xE26A, 1, 1, 2, -26)}),
    // small "15" of a two-octave clef
    row(124, {g("clef15", 0xE07E, 1, 1, 0, 0)}),
    // closing parenthesis round a note head
    row(125, {g("accidentalParensRight", 0xE26B, 1, 1, 0, -26)}),
};

// "Orv5a Chords": chord symbols written as text in Liberation Sans, with a
// few chord glyphs and the small notes of note-value labels. Scales and
// offsets in the chord face's own em.
constexpr MusicChar kChords[] = {
    // "#" in root and bass names (F#, C#); also shown for "#5" on the options page
    row(35, {g("csymAccidentalSharp", 0xED62, 0.85, 0.85, 0, 0)}),
    // "$": sharp written by the chord formatter (alterations #5, #9, #11)
    row(36, {g("csymAccidentalSharp", 0xED62, 0.85, 0.85, 0, 0)}),
    // "%": flat written by the chord formatter (b5, b9, b13)
    row(37, {g("csymAccidentalFlat", 0xED60, 0.85, 0.85, 0, 0)}),
    // "'": diminished circle (options-page example "G'")
    row(39, {g("csymDiminished", 0xE870, 0.85, 0.85, 0, 0)}),
    // "*": minor dash (options-page example "G*")
    row(42, {g("csymMinor", 0xE874, 0.85, 0.85, 0, 0)}),
    // "+": augmented
    row(43, {g("csymAugmented", 0xE872, 0.85, 0.85, 0, 0)}),
    // ",": major-seventh triangle (",7")
    row(44, {g("csymMajorSeventh", 0xE873, 0.85, 0.85, 0, 0)}),
    // note symbol: thirty-second
    row(59, {g("metNote32ndUp", 0xECAB, 0.9, 0.9, 0, -0.13)}),
    // note symbol: sixteenth
    row(60, {g("metNote16thUp", 0xECA9, 0.9, 0.9, 0, -0.13)}),
    // note symbol: eighth
    row(63, {g("metNote8thUp", 0xECA7, 0.9, 0.9, 0, -0.13)}),
    // note symbol: dotted eighth
    row(64, {g("metNote8thUp", 0xECA7, 0.9, 0.9, 0, -0.13), g("metAugmentationDot", 0xECB7, 0.9, 0.9, 0.51, -0.13)}),
    // note symbol: quarter
    row(91, {g("metNoteQuarterUp", 0xECA5, 0.9, 0.9, 0, -0.13)}),
    // note symbol: dotted quarter
    row(92, {g("metNoteQuarterUp", 0xECA5, 0.9, 0.9, 0, -0.13), g("metAugmentationDot", 0xECB7, 0.9, 0.9, 0.33, -0.13)}),
    // note symbol: half
    row(93, {g("metNoteHalfUp", 0xECA3, 0.9, 0.9, 0, -0.13)}),
    // note symbol: dotted half
    row(94, {g("metNoteHalfUp", 0xECA3, 0.9, 0.9, 0, -0.13), g("metAugmentationDot", 0xECB7, 0.9, 0.9, 0.34, -0.13)}),
    // note symbol: whole
    row(95, {g("metNoteWhole", 0xECA2, 0.9, 0.9, 0, -0.13)}),
    // note symbol: dotted whole
    row(96, {g("metNoteWhole", 0xECA2, 0.9, 0.9, 0, -0.13), g("metAugmentationDot", 0xECB7, 0.9, 0.9, 0.44, -0.13)}),
    // note symbol: dotted sixteenth (the tempo-mark strip's tenth cell; the
    // original glyph is not described, so the strip continues its values)
    row(123, {g("metNote16thUp", 0xECA9, 0.9, 0.9, 0, -0.13), g("metAugmentationDot", 0xECB7, 0.9, 0.9, 0.51, -0.13)}),
    // note symbol: dotted thirty-second (the strip's eleventh cell, likewise)
    row(124, {g("metNote32ndUp", 0xECAB, 0.9, 0.9, 0, -0.13), g("metAugmentationDot", 0xECB7, 0.9, 0.9, 0.51, -0.13)}),
};

// "Orv6 Noten": articulations (codes 1-17 are "E".."U", with their forms
// above and below), the stem tremolo, slide figures, grace notes and the
// accordion register marks; "Orv6 Symbole": the score symbols drawn as one
// sign. Provisional glyphs where the sign's meaning is not settled; codes
// without any (head marks 104-106, most palette letters) draw the
// placeholder. Navigation words and letters are text rows (bold italic 3).
constexpr MusicChar kNoten[] = {
    // articulation code 1
    pairRow(69, {g("articAccentAbove", 0xE4A0, 1, 1, -2.1, 0.8), g("articAccentBelow", 0xE4A1, 1, 1, -2.1, -18.8)}),
    // articulation code 2
    pairRow(70, {g("articMarcatoAbove", 0xE4AC, 1, 1, 2.1, 1.1), g("articMarcatoBelow", 0xE4AD, 1, 1, 2.1, -19.2)}),
    // articulation code 3 (narrow glyph)
    pairRow(71, {g("articStaccatoAbove", 0xE4A2, 1, 1, 8.1, -5.6), g("articStaccatoBelow", 0xE4A3, 1, 1, 8.1, -12.4)}),
    // articulation code 4
    pairRow(72, {g("articTenutoAbove", 0xE4A4, 1, 1, -2, -7.1), g("articTenutoBelow", 0xE4A5, 1, 1, -2, -10.9)}),
    // articulation code 5
    pairRow(73, {g("articAccentStaccatoAbove", 0xE4B0, 1, 1, -2.1, 7.8), g("articAccentStaccatoBelow", 0xE4B1, 1, 1, -2, -25.4)}),
    // articulation code 6
    pairRow(74, {g("articTenutoStaccatoAbove", 0xE4B2, 1, 1, -2, 0.6), g("articTenutoStaccatoBelow", 0xE4B3, 1, 1, -2, -18.7)}),
    // articulation code 7 (narrow glyph)
    pairRow(75, {g("articStaccatissimoAbove", 0xE4A6, 1, 1, 7.5, 2.6), g("articStaccatissimoBelow", 0xE4A7, 1, 1, 7.5, -20.8)}),
    // articulation code 8
    pairRow(76, {g("fermataAbove", 0xE4C0, 1, 1, -12.8, 4), g("fermataBelow", 0xE4C1, 1, 1, -12.8, -22.3)}),
    // articulation code 9
    row(77, {g("stringsDownBow", 0xE610, 1, 1, -1, 3.7)}),
    // articulation code 10
    row(78, {g("stringsUpBow", 0xE612, 1, 1, 1.5, 10.8)}),
    // articulation code 11
    row(79, {g("ornamentTrill", 0xE566, 1, 1, -9.3, 6.2)}),
    // articulation code 12
    row(80, {g("ornamentMordent", 0xE56D, 1, 1, -17.7, 0.8)}),
    // articulation code 13
    row(81, {g("ornamentTurn", 0xE567, 1, 1, -6.9, -0.3)}),
    // articulation code 14
    row(82, {g("brassMuteClosed", 0xE5E5, 1, 1, 0.6, 1.9)}),
    // articulation code 15
    row(83, {g("stringsHarmonic", 0xE614, 1, 1, 3.5, -1)}),
    // articulation code 16
    row(84, {g("ornamentShortTrill", 0xE56C, 1, 1, -17.5, 0.8)}),
    // articulation code 17
    pairRow(85, {g("articMarcatoStaccatoAbove", 0xE4AE, 1, 1, 2.1, 8.7), g("articMarcatoStaccatoBelow", 0xE4AF, 1, 1, 2.1, -27.1)}),
    // tremolo bar (insert preview only)
    row(86, {g("tremolo1", 0xE220, 1, 1, 13.5, -9)}),
    // tremolo sign on the stem (code 22 and above)
    row(87, {g("buzzRoll", 0xE22A, 1, 1, 15, -9)}),
    // rising slide, style 1
    row(89, {g("brassDoitShort", 0xE5D4, 1, 1, -3.6, -4.6)}),
    // falling slide into the note, style 1
    row(90, {g("brassPlop", 0xE5E0, 1, 1, 14.1, -3.2)}),
    // falling slide after the note, style 1
    row(91, {g("brassFallLipShort", 0xE5D7, 1, 1, -3.6, -14.6)}),
    // rising slide, style 2
    row(92, {g("brassLiftSmoothShort", 0xE5EC, 1, 1, -3.6, -2)}),
    // falling slide, style 2
    row(93, {g("brassFallSmoothShort", 0xE5DA, 1, 1, -3.6, 14.5)}),
    // rising slide, style 3
    row(94, {g("brassLiftShort", 0xE5D1, 1, 1, -3.5, -2)}),
    // falling slide, style 3
    row(95, {g("brassFallRoughShort", 0xE5DD, 1, 1, -3.5, 19.2)}),
    // grace note plain (first kind, codes 9-12)
    row(96, {g("graceNoteAcciaccaturaStemUp", 0xE560, 1, 1, 22, -10)}),
    // grace note with flat (first kind, codes 9-12)
    row(97, {g("accidentalFlat", 0xE260, 0.66, 0.66, 4, -10), g("graceNoteAcciaccaturaStemUp", 0xE560, 1, 1, 22, -10)}),
    // grace note with sharp (first kind, codes 9-12)
    row(98, {g("accidentalSharp", 0xE262, 0.66, 0.66, 4, -10), g("graceNoteAcciaccaturaStemUp", 0xE560, 1, 1, 22, -10)}),
    // grace note with natural (first kind, codes 9-12)
    row(99, {g("accidentalNatural", 0xE261, 0.66, 0.66, 4, -10), g("graceNoteAcciaccaturaStemUp", 0xE560, 1, 1, 22, -10)}),
    // grace note plain (second kind, codes 13-16)
    row(100, {g("graceNoteAppoggiaturaStemUp", 0xE562, 1, 1, 22, -10)}),
    // grace note with flat (second kind, codes 13-16)
    row(101, {g("accidentalFlat", 0xE260, 0.66, 0.66, 4, -10), g("graceNoteAppoggiaturaStemUp", 0xE562, 1, 1, 22, -10)}),
    // grace note with sharp (second kind, codes 13-16)
    row(102, {g("accidentalSharp", 0xE262, 0.66, 0.66, 4, -10), g("graceNoteAppoggiaturaStemUp", 0xE562, 1, 1, 22, -10)}),
    // grace note with natural (second kind, codes 13-16)
    row(103, {g("accidentalNatural", 0xE261, 0.66, 0.66, 4, -10), g("graceNoteAppoggiaturaStemUp", 0xE562, 1, 1, 22, -10)}),
    // accordion register circle (outline)
    row(113, {g("accdnCombRH3RanksEmpty", 0xE8C6, 0.95, 0.95, 0, 0)}),
    // accordion register dot
    row(114, {g("accdnCombDot", 0xE8CA, 0.95, 0.95, 24.9, -43.9)}),
};

constexpr MusicChar kSymbole[] = {
    // sign inside the line- and page-break marker
    pathRow(32, MusicPath::ReturnArrow, 42),
    // symbol codes 33 to 37: no sign known and no fitting glyph, drawn as nothing
    blankRow(33), blankRow(34), blankRow(35), blankRow(36), blankRow(37),
    // symbol codes 42 to 58: no sign known and no fitting glyph, drawn as nothing
    blankRow(42), blankRow(43), blankRow(44), blankRow(45), blankRow(46), blankRow(47), blankRow(48), blankRow(49),
    blankRow(50), blankRow(51), blankRow(52), blankRow(53), blankRow(54), blankRow(55), blankRow(56), blankRow(57),
    blankRow(58),
    // octave sign of an 8va line (code 186)
    row(59, {g("ottava", 0xE510, 0.8, 0.8, 0, 0)}),
    // octave sign of an 8vb line (code 187)
    row(60, {g("ottava", 0xE510, 0.8, 0.8, 0, 0)}),
    // start sign of a short trill line
    row(61, {g("ornamentTrill", 0xE566, 0.75, 0.75, 0, 0)}),
    // circle (of a circled fingering digit; also symbol code 63)
    pathRow(63, MusicPath::FingeringCircle, 26),
    // arc after a tablature grace number (also symbol code 64)
    pathRow(64, MusicPath::GraceArc, 20),
    // symbol code 74 ("J"), drawn centred
    row(74, {g("fermataAbove", 0xE4C0, 1, 1, -0.2, -0.2)}),
    // symbol code 83: no sign known and no fitting glyph, drawn as nothing
    blankRow(83),
    // symbol codes 86 to 98: no sign known and no fitting glyph, drawn as nothing
    blankRow(86), blankRow(87), blankRow(88), blankRow(89), blankRow(90), blankRow(91), blankRow(92), blankRow(93),
    blankRow(94), blankRow(95), blankRow(96), blankRow(97), blankRow(98),
    // bar-end mark of code 153 (also symbol code 99)
    row(99, {g("daCapo", 0xE046, 0.6, 0.6, 0, 0)}),
    // navigation sign code 100
    row(100, {g("segno", 0xE047, 1, 1, -0.3, -2.2)}),
    // coda sign
    row(101, {g("coda", 0xE048, 1, 1, 0.3, -12.6)}),
    // navigation text "D.C. al Fine"
    textRow(102, "D.C. al Fine", "Liberation Serif", 3, 0.5),
    // navigation text "D.S. al Fine"
    textRow(103, "D.S. al Fine", "Liberation Serif", 3, 0.5),
    // navigation text "D.C. al Coda"
    textRow(104, "D.C. al Coda", "Liberation Serif", 3, 0.5),
    // navigation text "D.S. al Coda"
    textRow(105, "D.S. al Coda", "Liberation Serif", 3, 0.5),
    // navigation text "al Coda"
    textRow(106, "al Coda", "Liberation Serif", 3, 0.5),
    // navigation text "Fine"
    textRow(107, "Fine", "Liberation Serif", 3, 0.5),
    // symbol code 109: no sign known and no fitting glyph, drawn as nothing
    blankRow(109),
    // multi-bar rest sign (code 110)
    row(110, {g("restHBarLeft", 0xE4EF, 1, 1, 0, -21.3), g("restHBarMiddle", 0xE4F0, 2.52, 1, 35.4, -21.3), g("restHBarRight", 0xE4F1, 1, 1, 96, -21.3)}),
    // multi-bar rest sign (code 111)
    row(111, {g("restHBarLeft", 0xE4EF, 1, 1, 0, -21.3), g("restHBarMiddle", 0xE4F0, 2.52, 1, 35.4, -21.3), g("restHBarRight", 0xE4F1, 1, 1, 96, -21.3)}),
    // slash of a slash beat
    row(112, {g("noteheadSlashHorizontalEnds", 0xE101, 1, 1, 0, -20)}),
    // slash of slash notation
    row(115, {g("noteheadSlashHorizontalEnds", 0xE101, 1, 1, 0, -14)}),
    // symbol codes 116 to 117: no sign known and no fitting glyph, drawn as nothing
    blankRow(116), blankRow(117),
    // wave segment "v"
    row(118, {g("wiggleTrill", 0xEAA4, 1, 1, 0, 0)}),
    // symbol codes 122 to 124: no sign known and no fitting glyph, drawn as nothing
    blankRow(122), blankRow(123), blankRow(124),
    // repeat dots
    row(126, {g("repeatDots", 0xE043, 1, 1, 0, 24)}),
    // symbol codes 148 to 152: no sign known and no fitting glyph, drawn as nothing
    blankRow(148), blankRow(149), blankRow(150), blankRow(151), blankRow(152),
    // crescendo hairpin glyph
    row(161, {g("dynamicCrescendoHairpin", 0xE53E, 1, 1, 0, 0)}),
    // decrescendo hairpin glyph
    row(162, {g("dynamicDiminuendoHairpin", 0xE53F, 1, 1, 0, 0)}),
    // symbol codes 173 to 179: no sign known and no fitting glyph, drawn as nothing
    blankRow(173), blankRow(174), blankRow(175), blankRow(176), blankRow(177), blankRow(178), blankRow(179),
    // symbol codes 220 to 221: no sign known and no fitting glyph, drawn as nothing
    blankRow(220), blankRow(221),
    // slide with "H" (code 222)
    textRow(222, "H", "Liberation Serif", 0, 0.5),
    // slide with "P" (code 223)
    textRow(223, "P", "Liberation Serif", 0, 0.5),
    // symbol code 224: no sign known and no fitting glyph, drawn as nothing
    blankRow(224),
    // volta number "1." (insert preview)
    textRow(226, "1.", "Liberation Serif", 1, 0.5),
    // volta number "2." (insert preview)
    textRow(227, "2.", "Liberation Serif", 1, 0.5),
    // symbol codes 235 to 239: no sign known and no fitting glyph, drawn as nothing
    blankRow(235), blankRow(236), blankRow(237), blankRow(238), blankRow(239),
    // multi-bar rest sign (code 240)
    row(240, {g("restHBarLeft", 0xE4EF, 1, 1, 0, -21.3), g("restHBarMiddle", 0xE4F0, 2.52, 1, 35.4, -21.3), g("restHBarRight", 0xE4F1, 1, 1, 96, -21.3)}),
    // symbol code 241: no sign known and no fitting glyph, drawn as nothing
    blankRow(241),
    // symbol codes 243 to 255: no sign known and no fitting glyph, drawn as nothing
    blankRow(243), blankRow(244), blankRow(245), blankRow(246), blankRow(247), blankRow(248), blankRow(249),
    blankRow(250), blankRow(251), blankRow(252), blankRow(253), blankRow(254), blankRow(255),
};

constexpr std::array<MusicChar, 0> kNone{};

// Bravura's glyph boxes (bravura_metadata.json), sorted by code point.
constexpr MusicGlyphBox kBoxes[] = {
    {0xE003, 0, 0, 1.876, 1.18},   // bracketTop
    {0xE004, 0, -1.18, 1.876, 0},   // bracketBottom
    {0xE043, 0, 1.272, 0.4, 2.68},   // repeatDots
    {0xE046, 0.044, -0.036, 4.328, 1.768},   // daCapo
    {0xE047, 0.016, -0.108, 2.2, 3.036},   // segno
    {0xE048, -0.016, -0.632, 3.82, 3.592},   // coda
    {0xE050, 0, -2.632, 2.684, 4.392},   // gClef
    {0xE05C, 0, -2.024, 2.796, 2.024},   // cClef
    {0xE062, -0.02, -2.54, 2.736, 1.048},   // fClef
    {0xE069, 0, -1, 1.528, 1},   // unpitchedPercussionClef1
    {0xE06D, -0.012, -2.992, 1.632, 3.056},   // 6stringTabClef
    {0xE06E, -0.012, -2.032, 1.088, 2.016},   // 4stringTabClef
    {0xE07D, 0, 0, 0.82, 0.988},   // clef8
    {0xE07E, 0, -0.012, 1.436, 1.02},   // clef15
    {0xE080, 0.08, -1, 1.8, 1.004},   // timeSig0
    {0xE081, 0.08, -1, 1.256, 1.004},   // timeSig1
    {0xE082, 0.08, -1.028, 1.704, 1.016},   // timeSig2
    {0xE083, 0.08, -1.004, 1.604, 0.996},   // timeSig3
    {0xE084, 0.08, -1, 1.8, 1.004},   // timeSig4
    {0xE085, 0.08, -1.004, 1.532, 0.984},   // timeSig5
    {0xE086, 0.08, -0.996, 1.656, 1.004},   // timeSig6
    {0xE087, 0.08, -1, 1.684, 0.996},   // timeSig7
    {0xE088, 0.08, -1.036, 1.664, 1.036},   // timeSig8
    {0xE089, 0.08, -0.996, 1.656, 1.004},   // timeSig9
    {0xE08A, 0.02, -0.996, 1.696, 1.004},   // timeSigCommon
    {0xE08B, 0, -1.436, 1.672, 1.444},   // timeSigCutCommon
    {0xE097, 0.068, -0.991, 1.592, 1.0029764},   // timeSigFractionQuarter
    {0xE098, 0.077552, -0.99116, 1.621472, 0.9909764},   // timeSigFractionHalf
    {0xE0A2, 0, -0.5, 1.688, 0.5},   // noteheadWhole
    {0xE0A3, 0, -0.5, 1.18, 0.5},   // noteheadHalf
    {0xE0A4, 0, -0.5, 1.18, 0.5},   // noteheadBlack
    {0xE0A8, 0, -0.5, 1.336, 0.5},   // noteheadXHalf
    {0xE0A9, 0, -0.5, 1.16, 0.5},   // noteheadXBlack
    {0xE0AF, -0.004, -0.5, 0.996, 0.5},   // noteheadPlusBlack
    {0xE0B3, 0, -0.5, 0.996, 0.5},   // noteheadCircleX
    {0xE0BD, 0, -0.5, 1.172, 0.5},   // noteheadTriangleUpWhite
    {0xE0BE, 0, -0.5, 1.172, 0.5},   // noteheadTriangleUpBlack
    {0xE0DC, 0, -0.5, 1.4, 0.5},   // noteheadDiamondBlackWide
    {0xE0DE, 0, -0.5, 1.4, 0.5},   // noteheadDiamondWhiteWide
    {0xE0EC, 0, -0.912, 1.828, 0.912},   // noteheadCircledXLarge
    {0xE0F8, 0, -0.5, 1.54, 0.5},   // noteheadHeavyX
    {0xE101, 0, -1, 2.12, 1},   // noteheadSlashHorizontalEnds
    {0xE103, 0, -1, 3.12, 1},   // noteheadSlashWhiteHalf
    {0xE110, 0, -1, 2, 1},   // noteheadRoundBlackLarge
    {0xE1E7, 0, -0.2, 0.4, 0.2},   // augmentationDot
    {0xE220, -0.6, -0.372, 0.6, 0.376},   // tremolo1
    {0xE22A, -0.62, -0.464, 0.624, 0.464},   // buzzRoll
    {0xE240, 0, -3.24076847, 1.056, 0.0352123968},   // flag8thUp
    {0xE241, 0, -0.0575672, 1.224, 3.23289663},   // flag8thDown
    {0xE242, 0, -3.252, 1.116, 0.008},   // flag16thUp
    {0xE243, -1.94181837e-05, -0.0360109437, 1.16358063, 3.2480256},   // flag16thDown
    {0xE244, 0, -3.248, 1.044, 0.596},   // flag32ndUp
    {0xE245, 0, -0.6874771, 1.092, 3.248},   // flag32ndDown
    {0xE260, 0, -0.7, 0.904, 1.756},   // accidentalFlat
    {0xE261, 0, -1.34, 0.672, 1.364},   // accidentalNatural
    {0xE262, 0, -1.392, 0.996, 1.4},   // accidentalSharp
    {0xE263, 0, -0.5, 0.988, 0.508},   // accidentalDoubleSharp
    {0xE26A, 0, -0.992, 0.564, 0.988},   // accidentalParensLeft
    {0xE26B, 0, -0.992, 0.564, 0.988},   // accidentalParensRight
    {0xE4A0, 0, 0.004, 1.356, 0.98},   // articAccentAbove
    {0xE4A1, 0, -0.976, 1.356, 0},   // articAccentBelow
    {0xE4A2, 0, 0, 0.336, 0.336},   // articStaccatoAbove
    {0xE4A3, 0, -0.336, 0.336, 0},   // articStaccatoBelow
    {0xE4A4, -0.004, 0, 1.352, 0.192},   // articTenutoAbove
    {0xE4A5, -0.004, -0.192, 1.352, 0},   // articTenutoBelow
    {0xE4A6, 0.004, -0.008, 0.4, 1.172},   // articStaccatissimoAbove
    {0xE4A7, 0.004, -1.18, 0.4, 0},   // articStaccatissimoBelow
    {0xE4AC, -0.004, -0.004, 0.94, 1.012},   // articMarcatoAbove
    {0xE4AD, -0.004, -1.016, 0.94, 0},   // articMarcatoBelow
    {0xE4AE, -0.004, 0, 0.94, 1.772},   // articMarcatoStaccatoAbove
    {0xE4AF, -0.004, -1.812, 0.94, 0},   // articMarcatoStaccatoBelow
    {0xE4B0, 0, 0, 1.356, 1.68},   // articAccentStaccatoAbove
    {0xE4B1, -0.004, -1.644, 1.352, 0},   // articAccentStaccatoBelow
    {0xE4B2, -0.004, 0, 1.352, 0.96},   // articTenutoStaccatoAbove
    {0xE4B3, -0.004, -0.968, 1.352, 0},   // articTenutoStaccatoBelow
    {0xE4C0, 0.012, -0.012, 2.42, 1.316},   // fermataAbove
    {0xE4C1, 0.012, -1.328, 2.42, 0},   // fermataBelow
    {0xE4E3, 0, -0.54, 1.128, 0.036},   // restWhole
    {0xE4E4, 0, -0.008, 1.128, 0.568},   // restHalf
    {0xE4E5, 0.004, -1.5, 1.08, 1.492},   // restQuarter
    {0xE4E6, 0, -1.004, 0.988, 0.696},   // rest8th
    {0xE4E7, 0, -2, 1.28, 0.716},   // rest16th
    {0xE4E8, 0, -2, 1.452, 1.704},   // rest32nd
    {0xE4EF, 0, -1.08, 1.5, 1.048},   // restHBarLeft
    {0xE4F0, -0.108, -0.416, 1.42, 0.384},   // restHBarMiddle
    {0xE4F1, 0, -1.08, 1.5, 1.048},   // restHBarRight
    {0xE510, 0, -0.04, 1.544, 1.852},   // ottava
    {0xE520, -0.356, -0.568, 1.464, 1.096},   // dynamicPiano
    {0xE521, -0.08, -0.04, 1.784, 1.096},   // dynamicMezzo
    {0xE522, -0.564, -0.608, 1.456, 1.776},   // dynamicForte
    {0xE524, 0, -0.04, 0.916, 1.092},   // dynamicSforzando
    {0xE525, -0.12, -0.04, 0.976, 1.072},   // dynamicZ
    {0xE53E, 0.016, 0.372, 2.944, 1.424},   // dynamicCrescendoHairpin
    {0xE53F, 0.016, 0.372, 2.944, 1.424},   // dynamicDiminuendoHairpin
    {0xE560, 0, -0.332, 1.428, 2.096},   // graceNoteAcciaccaturaStemUp
    {0xE562, 0, -0.324, 1.292, 2.104},   // graceNoteAppoggiaturaStemUp
    {0xE566, 0, -0.04, 2.084, 1.56},   // ornamentTrill
    {0xE567, 0, 0, 1.84, 0.872},   // ornamentTurn
    {0xE56C, 0, 0, 2.9, 0.98},   // ornamentShortTrill
    {0xE56D, 0.004, -0.292, 2.916, 1.276},   // ornamentMordent
    {0xE5D1, 0, 0, 1.692, 1.86},   // brassLiftShort
    {0xE5D4, 0.004, -0.132, 1.28, 1.412},   // brassDoitShort
    {0xE5D7, 0.004, -1.38, 1.172, 0.168},   // brassFallLipShort
    {0xE5DA, 0.004, 0, 1.628, 1.624},   // brassFallSmoothShort
    {0xE5DD, 0, 0, 1.692, 1.86},   // brassFallRoughShort
    {0xE5E0, 0.004, -0.06, 1.172, 1.488},   // brassPlop
    {0xE5E5, 0, 0, 1.088, 1.088},   // brassMuteClosed
    {0xE5EC, 0.004, 0, 1.628, 1.624},   // brassLiftSmoothShort
    {0xE610, 0, 0, 1.248, 1.272},   // stringsDownBow
    {0xE612, 0.004, 0.004, 0.996, 1.98},   // stringsUpBow
    {0xE614, 0, 0, 0.8, 0.8},   // stringsHarmonic
    {0xE633, 0, 0, 1.088, 1.088},   // pluckedLeftHandPizzicato
    {0xE852, 0, 0, 2.104, 4.096},   // fretboard4String
    {0xE853, 0, 0, 2.104, 4.096},   // fretboard4StringNut
    {0xE856, 0, 0, 3.444, 4.096},   // fretboard6String
    {0xE857, 0, 0, 3.444, 4.096},   // fretboard6StringNut
    {0xE858, -0.28, -0.28, 0.284, 0.284},   // fretboardFilledCircle
    {0xE859, -0.296, -0.296, 0.3, 0.3},   // fretboardX
    {0xE870, 0, 0, 1.892, 1.892},   // csymDiminished
    {0xE872, 0, 0.004, 1.58, 1.584},   // csymAugmented
    {0xE873, 0, 0.004, 2.232, 1.908},   // csymMajorSeventh
    {0xE874, 0, 0.864, 1.3, 1.04},   // csymMinor
    {0xE8C6, 0, 0, 3.128, 3.128},   // accdnCombRH3RanksEmpty
    {0xE8CA, 0, 0, 0.496, 0.496},   // accdnCombDot
    {0xEAA4, -0.144, 0.392, 1.08, 0.836},   // wiggleTrill
    {0xEB78, 0, 0, 0.912, 1.196},   // arrowheadBlackUp
    {0xEB7C, 0, 0, 0.912, 1.196},   // arrowheadBlackDown
    {0xECA2, 0, -0.5, 1.836, 0.592},   // metNoteWhole
    {0xECA3, 0, -0.564, 1.364, 2.752},   // metNoteHalfUp
    {0xECA5, 0, -0.564, 1.328, 2.752},   // metNoteQuarterUp
    {0xECA7, 0, -0.564, 2.132, 2.784},   // metNote8thUp
    {0xECA9, 0, -0.564, 2.084, 2.8},   // metNote16thUp
    {0xECAB, 0, -0.564, 2.152, 3.692},   // metNote32ndUp
    {0xECB7, 0, -0.2, 0.4, 0.2},   // metAugmentationDot
    {0xED60, 0.004, -0.004, 1.136, 3},   // csymAccidentalFlat
    {0xED62, 0, -0.052, 1.24, 3.048},   // csymAccidentalSharp
};

const std::array kFaces = {
    MusicFace{"Orv6", "Liberation Serif", false, kNotationBravuraEm, kNotationUnit, kOrv6},
    MusicFace{"Orv6 Noten", "Liberation Serif", false, kNotationBravuraEm, kNotationUnit, kNoten},
    MusicFace{"Orv6 Symbole", "Liberation Serif", false, kNotationBravuraEm, kNotationUnit, kSymbole},
    MusicFace{"Orv5a Chords", "Liberation Sans", true, 1.0, 1.0, kChords},
    MusicFace{"Orv6 Harmonika", "Liberation Sans", true, 1.0, 1.0, kNone},
    MusicFace{"Orv6 Tarvo", "Liberation Sans", true, 1.0, 1.0, kNone},
};

} // namespace

const MusicChar* MusicFace::Find(std::uint8_t code) const
{
    auto it = std::lower_bound(Chars.begin(), Chars.end(), code,
                               [](const MusicChar& c, std::uint8_t v) { return c.Code < v; });
    return it != Chars.end() && it->Code == code ? &*it : nullptr;
}

const MusicChar* MusicFace::FindCodePoint(char32_t codePoint) const
{
    const int code = CodePointToWindows1252(codePoint);
    return code < 0 ? nullptr : Find(static_cast<std::uint8_t>(code));
}

const MusicFace* FindMusicFace(std::string_view name)
{
    for (const MusicFace& f : kFaces)
        if (f.Name == name)
            return &f;
    return nullptr;
}

std::span<const MusicFace> MusicFaces() { return kFaces; }

const MusicGlyphBox* FindMusicGlyphBox(char32_t codePoint)
{
    auto it = std::lower_bound(std::begin(kBoxes), std::end(kBoxes), codePoint,
                               [](const MusicGlyphBox& b, char32_t v) { return b.CodePoint < v; });
    return it != std::end(kBoxes) && it->CodePoint == codePoint ? &*it : nullptr;
}

std::span<const MusicGlyphBox> MusicGlyphBoxes() { return kBoxes; }

namespace {

void unite(MusicBox& box, bool& any, double l, double t, double r, double b)
{
    if (!any) {
        box = {l, t, r, b};
        any = true;
        return;
    }
    box.Left = std::min(box.Left, l);
    box.Top = std::min(box.Top, t);
    box.Right = std::max(box.Right, r);
    box.Bottom = std::max(box.Bottom, b);
}

} // namespace

bool MusicCharBox(const MusicFace& face, std::uint8_t code, bool below, MusicBox& box)
{
    const MusicChar* mc = face.Find(code);
    bool any = false;
    if (!mc) {
        if (face.TextFace)
            return false;
        const double em = 1.0 / face.OffsetUnitPerEm;
        box = {0, -PlaceholderHeightEm * em, PlaceholderWidthEm * em, 0};
        return true;
    }
    switch (mc->Path) {
    case MusicPath::HalfFilledCircle: unite(box, any, -0.8, -13.8, 27.8, 7.8); break;
    case MusicPath::DiamondCross: unite(box, any, -0.8, -13.8, 27.8, 7.8); break;
    case MusicPath::ReturnArrow: unite(box, any, 5, -37, 37, -5); break;
    case MusicPath::FingeringCircle: unite(box, any, -6, -23, 20, 3); break;
    case MusicPath::GraceArc: unite(box, any, 0, -27, 20, -21); break;
    case MusicPath::None: break;
    }
    // One staff space (a quarter of Bravura's em) in offset units at scale 1.
    const double space = face.BravuraEmPerEm / (4.0 * face.OffsetUnitPerEm);
    for (int i = 0; i < mc->Count; ++i) {
        if (mc->Paired && i != (below ? 1 : 0))
            continue;
        const MusicGlyph& g = mc->Glyphs[i];
        const MusicGlyphBox* b = FindMusicGlyphBox(g.CodePoint);
        if (!b)
            continue;
        unite(box, any, g.Dx + b->SwX * space * g.ScaleX, g.Dy - b->NeY * space * g.ScaleY,
              g.Dx + b->NeX * space * g.ScaleX, g.Dy - b->SwY * space * g.ScaleY);
    }
    return any;
}

} // namespace plat
