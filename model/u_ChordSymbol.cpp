// Chord symbols: parsing, formatting, transposition, XF chord-name data.
#include "model/u_ChordSymbol.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_checked.h"
#include "model/u_NotenAttribute.h"
#include "model/u_StrCounter.h"
#include "model/u_StrCounterColl.h"
#include "model/u_Tonart.h"

namespace {

// Limits the copy kept in RChordRec::Text; the parser still reads the whole text.
constexpr std::size_t MaxChordText = 20;

// Pitch names by name index; a bass name of pitch class p is entry p up to
// 6 and entry p + 1 above.
constexpr std::array<std::string_view, 14> PitchNames = {"C", "Db", "D",  "Eb", "E", "F",  "F#",
                                                         "Gb", "G", "Ab", "A", "Bb", "H", "B"};

// Spelled note names by spelling index, with their pitch classes.
constexpr std::array<std::string_view, 21> SpelledNames = {"C", "C#", "Db", "D", "D#", "Eb", "E",
                                                           "F", "F#", "Gb", "G", "G#", "Ab", "A",
                                                           "A#", "Bb", "H", "B", "H#", "Cb", "E#"};
// Parallel to SpelledNames, entry by entry. H# is 0 and Cb is 11, so pitches taken from here stay
// within 0 to 11, unlike the roots ParseChordSymbol computes.
constexpr std::array<std::int32_t, 21> SpelledPitches = {0, 1, 1, 2, 3, 3, 4, 5, 6, 6, 7,
                                                         8, 8, 9, 10, 10, 11, 11, 0, 11, 5};
// Indices into SpelledNames and SpelledPitches; all three, and the numbers in TransposeRows, must
// change together.
enum : int { SpC = 0, SpCs = 1, SpDb = 2, SpDs = 4, SpEb = 5, SpF = 7, SpFs = 8, SpGb = 9, SpGs = 11, SpAb = 12,
             SpAs = 14, SpBb = 15, SpH = 16, SpB = 17, SpHs = 18, SpCb = 19, SpEs = 20 };

// Transposition rows (target root C, Db, D, Eb, E, F, F#, Gb, G, Ab, A, Bb,
// H): the spelling index of each semitone above the row's root.
constexpr std::array<std::array<std::uint8_t, 12>, 13> TransposeRows = {{
    {0, 1, 3, 4, 6, 7, 8, 10, 11, 13, 14, 16},
    {2, 3, 5, 6, 7, 9, 10, 12, 13, 15, 16, 0},
    {3, 4, 6, 7, 8, 10, 11, 13, 14, 16, 0, 1},
    {5, 6, 7, 9, 10, 12, 13, 15, 16, 0, 2, 3},
    {6, 7, 8, 10, 11, 13, 14, 16, 0, 1, 3, 4},
    {7, 9, 10, 12, 13, 15, 16, 0, 2, 3, 5, 6},
    {8, 10, 11, 13, 14, 16, 0, 1, 3, 4, 6, 7},
    {9, 10, 12, 13, 15, 16, 0, 2, 3, 5, 6, 7},
    {10, 11, 13, 14, 16, 0, 1, 3, 4, 6, 7, 8},
    {12, 13, 15, 16, 0, 2, 3, 5, 6, 7, 9, 10},
    {13, 14, 16, 0, 1, 3, 4, 6, 7, 8, 10, 11},
    {15, 16, 0, 2, 3, 5, 6, 7, 9, 10, 12, 13},
    {16, 0, 1, 3, 4, 6, 7, 8, 10, 11, 13, 14},
}};
// The sign a row gives a black-key bass that had no accidental: the row's
// own spelling of black keys (sharps in C, D, E, F#, G, A and H).
constexpr std::array<std::int8_t, 13> RowBassSign = {1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1};

// The position is the chord type number, so entries can't be moved. Types 30, 31, 33 and 34 have
// no name and print as nothing.
constexpr std::array<std::string_view, 35> SuffixNames = {
    "",    "6",    "j7",   "j7#11", "9",   "j79",  "69",  "#5",   "m",    "m6",  "m7",   "m7b5",
    "m9",  "m79",  "m711", "mj7",   "mj79", "0",   "07",  "7",    "7sus", "7b5", "79",   "7#11",
    "713", "7b9",  "7b13", "7#9",   "j7#5", "7#5", "",    "",     "sus",  "",    ""};

// Suffix texts ChordTypeOfSuffix matches (they differ from the names in
// "7sus4" and "sus4").
struct TSuffixType {
    std::string_view Suffix;
    std::uint8_t Type;
};
// canonicalSuffix has to produce exactly these texts. One that is missing here falls back to type
// 0, the same as a plain major chord.
constexpr std::array<TSuffixType, 31> SuffixTypes = {{
    {"6", 1},     {"j7", 2},    {"j7#11", 3}, {"9", 4},    {"j79", 5},   {"69", 6},   {"#5", 7},   {"m", 8},
    {"m6", 9},    {"m7", 10},   {"m7b5", 11}, {"m9", 12},  {"m79", 13},  {"m711", 14}, {"mj7", 15}, {"mj79", 16},
    {"0", 17},    {"07", 18},   {"7", 19},    {"7sus4", 20}, {"7b5", 21}, {"79", 22},  {"7#11", 23}, {"713", 24},
    {"7b9", 25},  {"7b13", 26}, {"7#9", 27},  {"j7#5", 28}, {"7#5", 29},  {"sus4", 32}, {"", 0},
}};

// Indexed by the high four bits of a root code; 3 is the natural, and XFRootCode writes 2, 3 or 4.
constexpr std::array<std::string_view, 7> XFAccidentals = {"bbb", "bb", "b", "", "#", "##", "###"};

// '$' and '%' are the signs the chord font output uses, so text formatted for that font can be
// parsed again.
bool isSharpSign(char c) { return c == '#' || c == '$'; }
bool isFlatSign(char c) { return c == 'b' || c == '%'; }

void eraseFirst(std::string& s, std::string_view what)
{
    const std::size_t p = s.find(what);
    if (p != std::string::npos)
        s.erase(p, what.size());
}

// Keeps the first character of the first occurrence and drops the rest.
void shortenFirst(std::string& s, std::string_view what)
{
    const std::size_t p = s.find(what);
    if (p != std::string::npos)
        s.erase(p + 1, what.size() - 1);
}

// The working copy the token reader walks: blanks, dots and underscores
// gone, the long spellings of the qualities reduced to one character.
std::string normalise(std::string_view text)
{
    std::string s;
    s.reserve(text.size() + 1);
    for (char c : text)
        if (c != ' ' && c != '.' && c != '_')
            s += c;
    // "add" has to go before "ad": removing "ad" from it would leave a "d", which no token starts
    // with.
    eraseFirst(s, "add");
    eraseFirst(s, "ad");
    shortenFirst(s, "min");
    shortenFirst(s, "moll");
    if (const std::size_t p = s.find("maj"); p != std::string::npos)
        s.replace(p, 3, "j");
    // "aug" and "dim" go to the end of the chord before its bass: after the
    // bass letter the bass reading would take the sign for the bass's own
    // accidental ("Caug/E" is C augmented over E, not C over E).
    const auto moveToChordEnd = [&s](std::string_view word, char sign) {
        if (const std::size_t p = s.find(word); p != std::string::npos) {
            s.erase(p, word.size());
            // Without a bass, find gives npos and the minimum turns it into the end of the string:
            // "Gm7aug" becomes "Gm7+", "Gm7aug/D" becomes "Gm7+/D".
            s.insert(std::min(s.find('/'), s.size()), 1, sign);
        }
    };
    moveToChordEnd("aug", '+');
    moveToChordEnd("dim", '0');
    if (const std::size_t p = s.find("sus4"); p != std::string::npos)
        s.erase(p + 3, 1);
    // The major-seventh sign the plain writer uses for the triangle.
    if (const std::size_t p = s.find("?7"); p != std::string::npos)
        s[p] = 'j';
    return s;
}

// How the written root stands against what follows it. A blank, dot or
// underscore, or an "add", right after the root letter leaves the sign
// after it to the suffix ("C add#9" is C with a sharp ninth, "C #9" too);
// one right after the root's sign keeps the sign with the root even before
// a "5" ("Bb 5" is B flat as a power chord, where "Bb5" is B with a flat
// fifth).
enum class RootSeparation { None, AfterLetter, AfterSign };

RootSeparation rootSeparation(std::string_view text)
{
    const auto separator = [](std::string_view t) {
        return !t.empty() && (t[0] == ' ' || t[0] == '.' || t[0] == '_' || t.substr(0, 2) == "ad");
    };
    // This works on the raw text, because normalise has already dropped the separators that matter
    // here. Leading separators are skipped so that p stands on the root letter.
    std::size_t p = 0;
    while (p < text.size() && (text[p] == ' ' || text[p] == '.' || text[p] == '_'))
        ++p;
    // Ensures that p + 2 is at most the text's length below; substr throws when its start lies
    // beyond the end.
    if (p + 1 >= text.size())
        return RootSeparation::None;
    if (separator(text.substr(p + 1)))
        return RootSeparation::AfterLetter;
    // Whether the character before the separator is a sign isn't checked: "Cm 7" gives AfterSign
    // too. The caller uses the result just when a sign follows the root.
    if (separator(text.substr(p + 2)))
        return RootSeparation::AfterSign;
    return RootSeparation::None;
}

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

void addExtension(RChordRec& r) { ++r.Count; }

// The tokens after the root; false on the first violation.
bool readTokens(RChordRec& r, std::string_view s, bool german)
{
    std::size_t i = 0;
    // Counts tokens, starting at 2 for the first one after the root. The quality signs need index
    // 2, and a sixth or seventh may come first or second, as in "C7" and "Cm7".
    int index = 2;
    // Gives a null character past the end, so the lookahead below needs no bounds checks.
    auto at = [&](std::size_t k) { return k < s.size() ? s[k] : '\0'; };
    while (i < s.size()) {
        const char c = s[i];
        const bool first = index == 2;
        std::size_t used = 1;
        if (isSharpSign(c) || isFlatSign(c)) {
            const int sign = isSharpSign(c) ? 1 : -1;
            // A sign with nothing after it is dropped and the chord stands: "C7#" reads as C7.
            if (i + 1 >= s.size())
                return true;
            const char d = s[i + 1];
            if (d == '5') {
                // An altered fifth shares its pitch with a sharp eleventh or flat thirteenth, so
                // the reader refuses such pairs in either order; a plain thirteenth is refused
                // with it too.
                if (r.Fifth != 0 || r.Thirteenth || r.EleventhAlt == 1)
                    return false;
                r.Fifth = sign;
                used = 2;
            } else if (d == '9') {
                // A minor chord may take a sharp ninth but not a flat one: "Cm7#9" parses, "Cm7b9"
                // fails.
                if (r.Ninth || (sign == -1 && r.Minor))
                    return false;
                r.Ninth = true;
                r.NinthAlt = sign;
                addExtension(r);
                used = 2;
            } else if (d == '1' && at(i + 2) == '1') {
                if (r.Eleventh || sign != 1 || r.Sus4 || r.Fifth != 0 || r.Thirteenth)
                    return false;
                r.Eleventh = true;
                r.EleventhAlt = 1;
                addExtension(r);
                used = 3;
            } else if (d == '1' && at(i + 2) == '3') {
                if (r.Thirteenth || sign != -1 || r.Fifth != 0 || r.Eleventh || r.Minor)
                    return false;
                r.Thirteenth = true;
                r.ThirteenthAlt = -1;
                addExtension(r);
                used = 3;
            } else {
                return false;
            }
        } else if (c == '+') {
            // At any place: the writer puts "+" (and "aug") after the
            // quality, the seventh and the suspension ("Gm7+", "G7sus+").
            if (r.Fifth != 0 || r.Diminished)
                return false;
            r.Fifth = 1;
        } else if (c == '-' || c == 'm') {
            // Minor must stand directly after the root, so "Cm7" parses and "C7m" does not.
            if (!first || r.Minor || r.Sus4 || r.Diminished)
                return false;
            r.Minor = true;
        } else if (c == '/') {
            // A second bass or a "/" at the very end makes the whole symbol fail.
            if (!r.BassText.empty() || i + 1 >= s.size())
                return false;
            const int pitch = ParseChordRoot(s[i + 1]);
            if (pitch < 0)
                return false;
            const bool h = pitch == 11;
            r.BassText = h ? (german ? "H" : "B") : std::string(1, static_cast<char>(std::toupper(
                                                                     static_cast<unsigned char>(s[i + 1]))));
            r.Bass = pitch;
            r.BassSign = 0;
            const char a = at(i + 2);
            if (isSharpSign(a))
                r.BassSign = 1;
            else if (isFlatSign(a))
                r.BassSign = -1;
            // Not wrapped: a bass of Cb becomes -1 and B# becomes 12. TransposeChordRoot brings
            // the moved bass back into 0 to 11.
            r.Bass += r.BassSign;
            // The "/", the letter and whatever stands after the letter.
            used = 3;
            // With the increment at the end of the loop this becomes 9, so no quality, sixth or
            // seventh is accepted after the bass.
            index = 8;
        } else if (c == '0') {
            if (!first || r.Diminished)
                return false;
            // Diminished also sets minor, sixth and flat fifth, so later sixth or fifth tokens are
            // refused by their own checks. Code that writes a chord must test Diminished before
            // those three, or it would print them as well.
            r.Diminished = r.Minor = r.Sixth = true;
            r.Fifth = -1;
            if (at(i + 1) == '7')
                used = 2;
        } else if (c == '1') {
            const char d = at(i + 1);
            if ((d != '1' && d != '3') || r.Fifth != 0 || r.Eleventh || r.Thirteenth)
                return false;
            if (d == '1') {
                // An unaltered eleventh needs a minor chord: "Cm11" parses, "C11" fails. An
                // eleventh on a non-minor chord is therefore sharp, which the pair rules in the
                // chord analysis build on.
                if (!r.Minor || r.Sus4)
                    return false;
                r.Eleventh = true;
            } else {
                r.Thirteenth = true;
            }
            addExtension(r);
            used = 2;
        } else if (c == '4') {
            // A bare 4 means a suspended fourth, so "C74" reads like "C7sus4".
            if (r.Minor || r.Sus4 || r.Eleventh || r.Diminished)
                return false;
            r.Sus4 = true;
        } else if (c == '5' || c == 'p') {
            r.Five = true;
        } else if (c == '6') {
            // A sixth and a seventh exclude each other, and the index limit refuses one that comes
            // later than the second token, as in "Cm96".
            if (r.Seventh || r.MajorSeventh || r.Sixth || index > 3 || r.Diminished)
                return false;
            r.Sixth = true;
            addExtension(r);
        } else if (c == '7') {
            if (r.MajorSeventh || r.Sixth || r.Seventh || index > 3)
                return false;
            r.Seventh = true;
            addExtension(r);
        } else if (c == '9') {
            if (r.Ninth || r.Diminished)
                return false;
            r.Ninth = true;
            addExtension(r);
        } else if (c == 'j' || c == '?') {
            // "?7" is the plain-text major seventh FormatChordSuffix writes
            // for setting 1720 = 2; it reads back as "j7".
            if (!(first || (index == 3 && r.Minor && !r.MajorSeventh && !r.Diminished)))
                return false;
            r.MajorSeventh = true;
            addExtension(r);
            if (at(i + 1) == '7')
                used = 2;
        } else if ((c == 's' || c == 'S') && lower(at(i + 1)) == 'u' && lower(at(i + 2)) == 's') {
            if (r.Minor || r.Sus4 || r.Eleventh || r.Diminished || s.size() - i < 3)
                return false;
            r.Sus4 = true;
            used = at(i + 3) == '4' ? 4 : 3;
        } else if (c != 'x') {
            // An "x" among the tokens sets nothing but still counts as one, so "Cx7" reads as C7
            // while "Cxm" fails because the minor sign is no longer first.
            return false;
        }
        i += used;
        ++index;
    }
    return true;
}

void appendAlteration(std::string& text, std::int32_t alt, bool chordFont)
{
    if (alt < 0)
        text += chordFont ? '%' : 'b';
    else if (alt > 0)
        text += chordFont ? '$' : '#';
}

void appendNinth(std::string& text, const RChordRec& r, bool chordFont, const TChordNotation& n)
{
    // With the setting on, "add" is written before a ninth whether or not there is a seventh.
    // normalise removes it again on reading.
    if (n.AddNine != 0)
        text += "add";
    appendAlteration(text, r.NinthAlt, chordFont);
    text += '9';
}

void appendEleventh(std::string& text, const RChordRec& r, bool chordFont)
{
    appendAlteration(text, r.EleventhAlt, chordFont);
    text += "11";
}

void appendThirteenth(std::string& text, const RChordRec& r, bool chordFont)
{
    appendAlteration(text, r.ThirteenthAlt, chordFont);
    text += "13";
}

template <std::size_t N>
std::string_view choice(const std::array<std::string_view, N>& texts, std::int32_t setting)
{
    // A setting outside the list falls back to the first text instead of reading past the array.
    return setting >= 0 && static_cast<std::size_t>(setting) < N ? texts[static_cast<std::size_t>(setting)] : texts[0];
}

// The suffix XF chord types are named by.
std::string canonicalSuffix(const RChordRec& r)
{
    // Independent of the notation settings, since the result is looked up in SuffixTypes. The
    // order of the parts must match the texts there.
    std::string s;
    if (r.Diminished) {
        s = "0";
    } else {
        if (r.Minor)
            s += 'm';
        if (r.MajorSeventh)
            s += "j7";
        if (r.Seventh)
            s += '7';
        if (r.Sixth)
            s += '6';
        if (r.Sus4)
            s += "sus4";
        if (r.Fifth < 0)
            s += "b5";
        else if (r.Fifth > 0)
            s += "#5";
    }
    auto alt = [&](std::int32_t a) {
        if (a < 0)
            s += 'b';
        else if (a > 0)
            s += '#';
    };
    // One extension at most goes into the name, the ninth before the eleventh before the
    // thirteenth, so "7b9b13" is named "7b9" and gets type 25.
    if (r.Ninth) {
        alt(r.NinthAlt);
        s += '9';
    } else if (r.Eleventh) {
        alt(r.EleventhAlt);
        s += "11";
    } else if (r.Thirteenth) {
        alt(r.ThirteenthAlt);
        s += "13";
    }
    return s;
}

} // namespace

// ---------------------------------------------------------------- notation

TChordNotation TChordNotation::FromSettings()
{
    // Each value is an index into the matching list in FormatChordSuffix, or a plain switch for
    // Sus and AddNine. The default 0 picks the first text.
    TChordNotation n;
    n.MajorSeventh = MainSettingInt(1720, 0);
    n.Minor = MainSettingInt(1721, 0);
    n.Sus = MainSettingInt(1722, 0);
    n.Diminished = MainSettingInt(1723, 0);
    n.Augmented = MainSettingInt(1724, 0);
    n.AddNine = MainSettingInt(1725, 0);
    return n;
}

// ---------------------------------------------------------------- parsing

int ParseChordRoot(char letter)
{
    // B and H both stand for pitch 11 in either notation; the notation decides how the name is
    // written, not how it is read. Any other character gives -1.
    switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'A': return 9;
    case 'B':
    case 'H': return 11;
    case 'C': return 0;
    case 'D': return 2;
    case 'E': return 4;
    case 'F': return 5;
    case 'G': return 7;
    default: return -1;
    }
}

// text goes in as the symbol and comes back as the root name. On failure it is cleared and the
// result is false. An empty text or "x" returns true with Invalid set and text unchanged, so
// callers that need a real chord test both.
bool ParseChordSymbol(RChordRec& rec, std::string& text, bool german)
{
    rec = RChordRec{};
    rec.Text = LeftCharacters(text, MaxChordText);
    if (text.empty() || text == "x") {
        rec.Invalid = true;
        return true;
    }
    const std::string s = normalise(text);
    auto fail = [&] {
        rec.Invalid = true;
        text.clear();
        return false;
    };
    const int root = s.empty() ? -1 : ParseChordRoot(s[0]);
    if (root < 0)
        return fail();
    std::string name = root == 11 ? "H" : std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(s[0]))));
    rec.Root = root;
    std::size_t rest = 1;
    // Taken from the raw text: in s, "C #9" and "C#9" look the same.
    const RootSeparation apart = rootSeparation(text);
    if (s.size() > 1 && (isSharpSign(s[1]) || isFlatSign(s[1])) && apart != RootSeparation::AfterLetter) {
        const bool sharp = isSharpSign(s[1]);
        if (s.size() > 2 && s[2] == '5' && apart != RootSeparation::AfterSign) {
            // "#5" after the root is a sharp fifth, "b5" a flat one.
            rec.Fifth = sharp ? 1 : -1;
            rest = 3;
        } else {
            if (sharp) {
                name += '#';
                // The root isn't wrapped: H# gives 12 here and Cb gives -1 below. Comparisons
                // through IntervalMod12 bring both into range.
                ++rec.Root;
            } else {
                // H flat is named Bb in both notations. A natural H is renamed below, and just
                // when the notation isn't German.
                if (name == "H")
                    name = "B";
                name += 'b';
                --rec.Root;
            }
            // Sign and letter are used up: "F#m7" leaves name "F#", root 6 and "m7" for the token
            // reader.
            rest = 2;
        }
    }
    if (!german && name == "H")
        name = "B";
    // rec keeps what was read before the failing token, so after false nothing but its Invalid
    // mark should be relied on.
    if (!readTokens(rec, std::string_view(s).substr(rest), german))
        return fail();
    if (rec.Count > 4)
        rec.Count = 4;
    text = std::move(name);
    return true;
}

// ---------------------------------------------------------------- formatting

void FormatChordSuffix(const RChordRec& rec, std::string& text, bool chordFont)
{
    FormatChordSuffix(rec, text, chordFont, TChordNotation::FromSettings());
}

void FormatChordSuffix(const RChordRec& r, std::string& root, bool chordFont, const TChordNotation& n)
{
    // The suffix is written apart and joined to the root at the end.
    std::string text;
    // In these lists the position is the setting's value. The plain and font lists of a pair must
    // keep the same order.
    static constexpr std::array<std::string_view, 4> minor = {"m", "moll", "min", "-"};
    static constexpr std::array<std::string_view, 3> majorPlain = {"j7", "maj7", "?7"};
    static constexpr std::array<std::string_view, 3> majorFont = {"j7", "maj7", ",7"};
    static constexpr std::array<std::string_view, 3> dimPlain = {"0", "dim", "07"};
    static constexpr std::array<std::string_view, 3> dimFont = {"o", "dim", "o7"};
    static constexpr std::array<std::string_view, 3> augPlain = {"#5", "+", "aug"};
    static constexpr std::array<std::string_view, 3> augFont = {"$5", "+", "aug"};

    // A diminished chord also carries the minor, sixth and flat-fifth flags; the tests for it here
    // and below keep "Cdim" from coming out with an extra "m", "6" or "b5".
    if (r.Minor && !r.Diminished)
        text += choice(minor, n.Minor);
    if (r.Seventh && !r.Diminished)
        text += '7';
    if (r.Sixth && !r.Diminished)
        text += '6';
    if (r.MajorSeventh)
        text += chordFont ? choice(majorFont, n.MajorSeventh) : choice(majorPlain, n.MajorSeventh);
    if (r.Diminished)
        text += chordFont ? choice(dimFont, n.Diminished) : choice(dimPlain, n.Diminished);
    const bool withSeventh = r.Seventh || r.Sixth || r.MajorSeventh;
    // Without a seventh or sixth, the first extension stands before the suspension and the fifth,
    // as in "C9sus". With one it comes after them: "C7#5b9". The conditions further down repeat
    // this split, so that no extension is written twice or lost.
    if (!withSeventh && !r.Diminished) {
        if (r.Ninth)
            appendNinth(text, r, chordFont, n);
        else if (r.Eleventh)
            appendEleventh(text, r, chordFont);
        else if (r.Thirteenth)
            appendThirteenth(text, r, chordFont);
    }
    if (r.Sus4)
        text += n.Sus == 1 ? "sus4" : "sus";
    if (r.Fifth > 0)
        text += chordFont ? choice(augFont, n.Augmented) : choice(augPlain, n.Augmented);
    else if (r.Fifth < 0 && !r.Diminished)
        text += chordFont ? "%5" : "b5";
    else if (r.Fifth == 0 && r.Five)
        text += '5';
    if (r.Ninth && withSeventh)
        appendNinth(text, r, chordFont, n);
    if (r.Eleventh && (withSeventh || r.Ninth))
        appendEleventh(text, r, chordFont);
    if (r.Thirteenth && (withSeventh || r.Ninth || r.Eleventh))
        appendThirteenth(text, r, chordFont);
    // The bass sign is written as '#' or 'b' in both modes, also when the rest uses the chord
    // font's signs.
    if (!r.BassText.empty()) {
        text += '/';
        text += r.BassText;
        if (r.BassSign > 0)
            text += '#';
        else if (r.BassSign < 0)
            text += 'b';
    }
    // Where root and suffix would run together into another chord, a blank
    // keeps them apart: a sign opening the suffix would read as the root's
    // accidental ("C" + "#9"), and a "5" after an altered root as an altered
    // fifth ("Bb" + "5").
    const auto isSign = [](char c) { return isSharpSign(c) || isFlatSign(c); };
    const bool rootAltered = root.size() > 1 && isSign(root.back());
    // "C" with "#5" stays joined, because the parser reads a sign followed by 5 right after a
    // natural root as the altered fifth.
    const bool apart = !text.empty() && !root.empty() &&
                       (rootAltered ? text[0] == '5' : isSign(text[0]) && (text.size() < 2 || text[1] != '5'));
    if (apart)
        root += ' ';
    root += text;
}

// ---------------------------------------------------------------- tables

std::uint8_t ChordTypeOfSuffix(std::string_view suffix)
{
    // 0 means both a plain major chord and an unknown suffix; the result can't tell them apart.
    for (const auto& e : SuffixTypes)
        if (e.Suffix == suffix)
            return e.Type;
    return 0;
}

std::string_view ChordSuffixName(int type)
{
    return type >= 0 && type < static_cast<int>(SuffixNames.size()) ? SuffixNames[static_cast<std::size_t>(type)]
                                                                      : std::string_view();
}

std::string ChordRootName(std::uint8_t code)
{
    static constexpr std::array<std::string_view, 8> letters = {"C", "C", "D", "E", "F", "G", "A", "B"};
    // The low four bits are the letter, 1 for C up to 7 for B, and the high bits the accidental.
    // 68 is 4 * 16 + 4, which gives "F#".
    const int note = code & 15;
    std::string name(note >= 8 ? "C" : letters[static_cast<std::size_t>(note)]);
    const int acc = code >> 4;
    // Below 112 the high part is at most 6, the last entry of XFAccidentals. A larger code yields
    // the bare letter.
    if (code < 112)
        name += XFAccidentals[static_cast<std::size_t>(acc)];
    return name;
}

std::uint8_t XFRootCode(std::string_view upperName)
{
    // Expects upper case, so the flat sign arrives as 'B': "Bb" comes in as "BB" and gives 7 + 16
    // * 2 = 39, which ChordRootName turns back into "Bb". An unknown letter counts as C.
    int note = 1;
    switch (upperName.empty() ? '\0' : upperName[0]) {
    case 'A': note = 6; break;
    case 'B':
    case 'H': note = 7; break;
    case 'D': note = 2; break;
    case 'E': note = 3; break;
    case 'F': note = 4; break;
    case 'G': note = 5; break;
    default: break;
    }
    const char acc = upperName.size() > 1 ? upperName[1] : '\0';
    const int a = acc == '#' ? 4 : acc == 'B' ? 2 : 3;
    return static_cast<std::uint8_t>(note + 16 * a);
}

std::string_view PitchClassName(std::int32_t pitch, bool german)
{
    // The second modulo brings negative pitches into range: -1 becomes 11, entry 12, which is H
    // or, outside German notation, B.
    const std::int32_t p = ((pitch % 12) + 12) % 12;
    const std::size_t i = static_cast<std::size_t>(p <= 6 ? p : p + 1);
    return i == 12 && !german ? PitchNames[13] : PitchNames[i];
}

std::string_view SpelledNoteName(int index) { return zor::checkedAt(SpelledNames, index); }

std::int32_t SpelledNotePitch(int index) { return zor::checkedAt(SpelledPitches, index); }

// row must be 0 to 12 and h 0 to 11. The row proposes a spelling, which e and the key's side may
// exchange for its enharmonic twin; the result indexes SpelledNames.
int SpellNoteInRow(int row, int h, bool e, bool sharpKey, std::int32_t newKey, bool german)
{
    const auto& r = zor::checkedAt(TransposeRows, row);
    int s = zor::checkedAt(r, h);
    // A black key: the key's side, or the other one when enharmonic.
    auto pick = [&](int sharpName, int flatName) { return (sharpKey != e) ? sharpName : flatName; };
    switch (s) {
    case SpC: s = e ? SpHs : SpC; break;
    case SpCs: case SpDb: s = pick(SpCs, SpDb); break;
    case SpDs: case SpEb: s = pick(SpDs, SpEb); break;
    case SpFs: case SpGb: s = pick(SpFs, SpGb); break;
    case SpGs: case SpAb: s = pick(SpGs, SpAb); break;
    case SpAs: case SpBb: s = pick(SpAs, SpBb); break;
    case SpF:
        // This groups as (sharpKey && newKey == 7) ? !e : e, so for that one key F is written E#
        // by default and e brings the F back. The H case below works alike with Cb.
        if (sharpKey && newKey == 7 ? !e : e)
            s = SpEs;
        break;
    case SpH:
        if (!sharpKey && newKey == 8 ? !e : e)
            s = SpCb;
        break;
    default: break;
    }
    // Has to follow the switch, which tests for SpH; a note already respelled as Cb is left alone.
    if (s == SpH && !german)
        s = SpB;
    return s;
}

// ---------------------------------------------------------------- transposition

int TranspositionRow(std::int32_t semitones)
{
    // The rows hold both F# and Gb, so everything above 6 moves up by one: 7 semitones give row 8,
    // G, and -1 gives 11 and row 12, H. The Gb row is not chosen here.
    const int i = static_cast<int>(((semitones % 12) + 12) % 12);
    return i > 6 ? i + 1 : i;
}

// Rewrites root, bass and Text of rec along with rootName. row must be the spelling row that
// matches base and semitones, because h is measured from base and then looked up in that row.
void TransposeChordRoot(RChordRec& rec, std::string& rootName, std::int32_t base, bool enharmonic,
                        std::int32_t semitones, std::int32_t key, bool sharpKey, bool german, int row)
{
    const std::int32_t newKey = TransposeKey(key, semitones, false);
    // For an enharmonic chord the argument is replaced by the new key's own side, and
    // SpellNoteInRow then takes the opposite one.
    if (enharmonic)
        sharpKey = IsSharpKey(newKey);
    const int h = static_cast<int>(IntervalMod12(base, rec.Root));
    const int spelled = SpellNoteInRow(row, h, enharmonic, sharpKey, newKey, german);
    // Saved before the root is overwritten, because the bass is moved by keeping its distance from
    // the old root.
    const std::int32_t oldRoot = rec.Root;
    rootName = std::string(SpelledNoteName(spelled));
    rec.Text = rootName;
    rec.Root = SpelledNotePitch(spelled);
    if (!rec.BassText.empty()) {
        // C/E up two semitones: new root 2, old root 0, bass 4, so 2 - (0 - 4) = 6. That is a
        // black key without a sign of its own, row 2 supplies a sharp, and the letter comes from
        // pitch 5: D/F#.
        const std::int32_t bass = (zor::checkedSub(rec.Root, zor::checkedSub(oldRoot, rec.Bass)) % 12 + 12) % 12;
        static constexpr std::array<bool, 12> black = {false, true, false, true, false, false,
                                                       true,  false, true, false, true, false};
        int sign = 0;
        // A white key gets no sign even if the bass had one. A black key keeps the direction it
        // was written with, and takes the row's when it had none.
        if (black[static_cast<std::size_t>(bass)])
            sign = rec.BassSign != 0 ? rec.BassSign : zor::checkedAt(RowBassSign, row);
        // The letter below a sharpened bass, above a flattened one (B for
        // B flat in both notations).
        rec.BassText = sign < 0 && bass == 10 ? std::string("B")
                                              : std::string(PitchClassName(bass - sign, german).substr(0, 1));
        rec.BassSign = sign;
        rec.Bass = bass;
    }
}

std::string ChordDisplayText(const std::string& text, const TAttributeList* attributes, std::int32_t scoreNumber,
                             std::int32_t songKey, std::int32_t transposition, bool chordFont, bool sharpKey,
                             bool german)
{
    std::string name = TextBeforeAt(text);
    const std::string before = name;
    RChordRec rec;
    // Text that is no chord is shown as written, without its "@" part. The copy in before is
    // needed because a failed parse clears name.
    if (!ParseChordSymbol(rec, name, german) || rec.Invalid)
        return before;
    // The spelling row of the transposition: its semitones within the
    // octave, a true modulo also for transpositions far below zero.
    const int step = TranspositionRow(transposition);
    // The attribute list may be null; the chord then counts as not enharmonic.
    const TChordAttribut* attr = attributes ? attributes->FindChordAttribut(scoreNumber) : nullptr;
    const bool enharmonic = attr && attr->Enharm == 1;
    // Base 0 matches the row: row 0 spells from C, and transposing moves that C to the row's root.
    TransposeChordRoot(rec, name, 0, enharmonic, transposition, songKey, enharmonic ? !sharpKey : sharpKey, german,
                       step);
    FormatChordSuffix(rec, name, chordFont, TChordNotation::FromSettings());
    return name;
}

// ---------------------------------------------------------------- XF chord names

std::string ChordToXFEvent(std::string_view text, bool german)
{
    RChordRec rec;
    std::string name = TextBeforeAt(text);
    if (!ParseChordSymbol(rec, name, german) || rec.Invalid || name.empty())
        return {};
    // Root and bass come from the parsed chord, so a sharp fifth after the
    // root ("G#5") and the chord font's accidentals ("G$") are read right.
    std::string data = {67, 123, 1};
    // Upper case turns the flat sign into the 'B' that XFRootCode looks for. "Dm7/C" yields 50 for
    // D, 10 for the suffix, 49 for the bass and a closing 127.
    data += static_cast<char>(XFRootCode(AsciiUpperCase(name)));
    data += static_cast<char>(ChordTypeOfSuffix(canonicalSuffix(rec)));
    if (rec.BassText.empty()) {
        // 127 stands for "no bass", the value ChordSymbolText tests for.
        data += static_cast<char>(127);
    } else {
        std::string bass = AsciiUpperCase(rec.BassText);
        if (rec.BassSign > 0)
            bass += '#';
        else if (rec.BassSign < 0)
            bass += 'B';
        data += static_cast<char>(XFRootCode(bass));
    }
    data += static_cast<char>(127);
    return data;
}

// Expects the four bytes root, type, bass and bass type, without the three leading bytes
// ChordToXFEvent writes. Shorter data is returned as it came.
std::string ChordSymbolText(std::string_view data)
{
    if (data.size() < 4)
        return std::string(data);
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(data[i]); };
    std::string text = ChordRootName(byte(0));
    text += ChordSuffixName(byte(1));
    std::string bass;
    if (byte(2) != 127) {
        bass = ChordRootName(byte(2));
        if (byte(3) != 127)
            bass += ChordSuffixName(byte(3));
    }
    // A bass equal to the whole chord text adds nothing, so C over C prints as "C".
    if (!bass.empty() && bass != text)
        text += "/" + bass;
    return text;
}

// ---------------------------------------------------------------- small helpers

std::string TextBeforeAt(std::string_view text) { return StripAtSuffix(text); }

std::string TextAfterAt(std::string_view text, bool& hasAt)
{
    const std::size_t p = text.find('@');
    // Tells "C@" from "C", which both return an empty text.
    hasAt = p != std::string_view::npos;
    return hasAt ? std::string(text.substr(p + 1)) : std::string();
}

// The way up from a to b: from G (7) to C (0) is -7, which becomes 5. Adding 12 before the second
// modulo is what keeps a downward step from giving a negative result.
std::int32_t IntervalMod12(std::int32_t a, std::int32_t b) { return ((zor::checkedSub(b, a) % 12) + 12) % 12; }

// Shifts by a single octave and is no full modulo: -10 gives 2 and 12 gives 0, but 30 gives 18.
// The upper limit of 267 keeps the result at 255 or below. Parsed roots run from -1 to 12 and the
// pair rules take off 9 at most, so their keys land in 0 to 11.
std::int32_t WrapPitchClass(std::int32_t v)
{
    if (v >= -12 && v <= -1)
        return v + 12;
    if (v >= 0 && v <= 11)
        return v;
    if (v >= 12 && v <= 267)
        return v - 12;
    zor::throwOverflow("pitch class");
}

bool ChordsInRangeValid(const TStrCounterColl& chords, std::int32_t fromTick, std::int32_t toTick)
{
    // Stays false when no chord lies in the range, so an empty range counts as not valid.
    bool any = false;
    RChordRec rec;
    std::string name;
    for (const auto& e : chords) {
        // Both ends belong to the range.
        if (e->Tick < fromTick || e->Tick > toTick)
            continue;
        name = TextBeforeAt(e->Text);
        // An empty text or "x" parses as "no chord" and passes. The notation doesn't matter here,
        // since it affects names and not whether a symbol parses.
        if (!ParseChordSymbol(rec, name, false))
            return false;
        any = true;
    }
    return any;
}

std::string LyricSyllableText(const std::string& text, bool keepHyphen)
{
    // An empty syllable becomes a blank, so the result is empty in just one case: a lone hyphen
    // that isn't to be kept.
    if (text.empty())
        return " ";
    if (text.back() == '-') {
        if (!keepHyphen)
            return text.substr(0, text.size() - 1);
        // A lone hyphen that is kept gets a blank after it; a longer syllable keeps its hyphen
        // unchanged.
        if (text.size() == 1)
            return "- ";
    }
    return text;
}
