#include "platform/plat_MusicFont.h"

#include <algorithm>
#include <array>
#include <initializer_list>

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
    MusicChar c{code, 0, {}};
    for (const MusicGlyph& gl : glyphs)
        if (c.Count < 3)
            c.Glyphs[c.Count++] = gl;
    return c;
}

// A row drawn as a path (a sign Bravura lacks), with its advance in u.
constexpr MusicChar pathRow(std::uint8_t code, MusicPath path, float width)
{
    MusicChar c{code, 0, {}};
    c.Path = path;
    c.PathWidth = width;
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
    // diamond head with cross
    row(86, {g("noteheadDiamondWhiteWide", 0xE0DE, 0.964, 1, 0, -3)}),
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
};

constexpr std::array<MusicChar, 0> kNone{};

const std::array kFaces = {
    MusicFace{"Orv6", "Liberation Serif", false, kNotationBravuraEm, kNotationUnit, kOrv6},
    MusicFace{"Orv6 Noten", "Liberation Serif", false, kNotationBravuraEm, kNotationUnit, kNone},
    MusicFace{"Orv6 Symbole", "Liberation Serif", false, kNotationBravuraEm, kNotationUnit, kNone},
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

const MusicFace* FindMusicFace(std::string_view name)
{
    for (const MusicFace& f : kFaces)
        if (f.Name == name)
            return &f;
    return nullptr;
}

std::span<const MusicFace> MusicFaces() { return kFaces; }

} // namespace plat
