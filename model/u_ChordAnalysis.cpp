// Chord function analysis over a chord list.
#include "model/u_ChordAnalysis.h"

#include <string>

namespace {

// Sets the class unless the chord has a flat fifth (the rules marked so
// leave half-diminished chords to the final flat-fifth rule).
void setUnlessFlatFifth(RChordRec& chord, std::uint8_t value)
{
    if (chord.Fifth != -1)
        chord.Class = value;
}

// Both records are changed in place. The returned root may still be negative or 99;
// KeyFromChordPair wraps it. step counts semitones up from p's root to c's, 0 to 11.
std::int32_t minorThenMajor(RChordRec& p, RChordRec& c, std::int32_t step)
{
    std::int32_t k = UnknownKey;
    if (c.Seventh) {
        // Second degree to dominant: Dm to G7 is 2 to 7, step 5, so p gets class 3 and the key is
        // 2 - 2 = 0, C. The dominant's own class then comes from its alterations.
        if (step == 5) {
            setUnlessFlatFifth(p, 3);
            k = p.Root - 2;
        }
        ApplyAlterationClass(c);
    } else if (c.Eleventh) {
        if (step == 4 || step == 9 || step == 11) {
            setUnlessFlatFifth(p, step == 4 ? 7 : step == 9 ? 3 : 4);
            k = c.Root - 5;
        }
    } else if (step == 5 && !c.MajorSeventh) {
        setUnlessFlatFifth(p, 3);
        k = p.Root - 2;
    } else if (step == 2 || step == 4 || step == 9) {
        setUnlessFlatFifth(p, step == 2 ? 7 : step == 4 ? 3 : 4);
        k = c.Root;
    }
    // This runs after the rules above, so a flat-fifth p ends as 9 even when no step matched,
    // while the key found above is kept.
    if (p.Fifth == -1)
        p.Class = 9;
    return k;
}

std::int32_t minorThenMinor(RChordRec& p, RChordRec& c, std::int32_t step)
{
    std::int32_t k = UnknownKey;
    // With a flat fifth on either side, that chord is read as the seventh degree and the other one
    // fixes the key. Am to Bm7b5 is 9 to 11, step 2: p becomes 7 and the key is 9 - 9 = 0. When
    // both have flat fifths the key is still returned, but both classes end as 9.
    if (p.Fifth == -1 || c.Fifth == -1) {
        if (step == 2 && c.Fifth == -1) {
            setUnlessFlatFifth(p, 7);
            k = p.Root - 9;
        } else if (step == 3 && p.Fifth == -1) {
            setUnlessFlatFifth(c, 3);
            k = c.Root - 2;
        } else if (step == 5 && p.Fifth == -1) {
            setUnlessFlatFifth(c, 4);
            k = c.Root - 4;
        } else if (step == 7 && c.Fifth == -1) {
            setUnlessFlatFifth(p, 4);
            k = p.Root - 4;
        } else if (step == 10 && p.Fifth == -1) {
            setUnlessFlatFifth(c, 7);
            k = c.Root - 9;
        }
        if (p.Fifth == -1)
            p.Class = 9;
        if (c.Fifth == -1)
            c.Class = 9;
        return k;
    }
    // Some steps fit two places in a major key, and one reading is chosen. Step 5 could be Am to
    // Dm or Em to Am in C; it is taken as sixth to second degree, so Am to Dm gives 2 - 2 = 0.
    switch (step) {
    case 2: p.Class = 3; c.Class = 4; return c.Root - 4;
    case 5: c.Class = 3; p.Class = 7; return c.Root - 2;
    case 7: c.Class = 4; p.Class = 7; return c.Root - 4;
    case 10: c.Class = 3; p.Class = 4; return c.Root - 2;
    default: return k;
    }
}

std::int32_t majorThenMinor(RChordRec& p, RChordRec& c, std::int32_t step)
{
    std::int32_t k = UnknownKey;
    // A seventh chord is read as the dominant, so the minor chord after it names the key: G7 to Em
    // is 7 to 4, step 9, class 4, key 4 - 4 = 0. p keeps the class it had.
    if (p.Seventh) {
        if (step == 2) {
            c.Class = 7;
            k = c.Root - 9;
        } else if (step == 7) {
            c.Class = 3;
            k = c.Root - 2;
        } else if (step == 9) {
            c.Class = 4;
            k = c.Root - 4;
        }
    } else if (p.Eleventh) {
        // ParseChordSymbol accepts an eleventh on a non-minor chord just when it is sharp, and
        // such a chord is read here as the fourth degree: F#11 on root 5 to Am is step 4, key 5 -
        // 5 = 0.
        if (step == 4 || step == 9 || step == 11) {
            c.Class = step == 4 ? 7 : step == 9 ? 3 : 4;
            k = p.Root - 5;
        }
    } else if (step == 2 || step == 4 || step == 9) {
        p.Class = 1;
        c.Class = step == 2 ? 3 : step == 4 ? 4 : 7;
        k = p.Root;
    }
    if (c.Fifth == -1)
        c.Class = 9;
    return k;
}

std::int32_t majorThenMajor(RChordRec& p, RChordRec& c, std::int32_t step)
{
    std::int32_t k = UnknownKey;
    if (p.Seventh) {
        // A dominant resolving up a fourth lands on the tonic (G7 to C, key 0), one moving down a
        // tone lands on the fourth degree (G7 to F, key 5 - 5 = 0). Two dominants in a row give no
        // key.
        if (step == 5 || step == 10) {
            if (!c.Seventh) {
                c.Class = step == 5 ? 1 : 5;
                k = step == 5 ? c.Root : c.Root - 5;
            } else {
                ApplyAlterationClass(c);
            }
        }
    } else if (c.Seventh) {
        if (step == 2) {
            p.Class = 5;
            k = p.Root - 5;
        } else if (step == 5 && p.Class != 5) {
            // A p already classed as the fourth degree keeps that reading instead of being turned
            // into a tonic.
            p.Class = 1;
            k = p.Root;
        }
        ApplyAlterationClass(c);
    } else if (step == 2) {
        p.Class = 5;
        c.Class = 6;
        k = p.Root - 5;
    } else if (step == 5) {
        c.Class = 5;
        k = p.Root;
    } else if (step == 7) {
        if (p.Eleventh) {
            p.Class = 5;
            c.Class = 1;
            k = c.Root;
        } else {
            c.Class = 6;
            k = p.Root;
        }
    }
    return k;
}

} // namespace

std::int32_t ChordClassOffset(int chordClass)
{
    switch (chordClass) {
    case 3: return 2;
    case 4:
    case 10: return 4;
    case 5: return 5;
    case 6:
    case 11:
    case 13: return 7;
    case 7: return 9;
    case 8:
    case 9: return 11;
    default: return 0;
    }
}

std::uint8_t ChordClassInKey(const RChordRec& c, std::int32_t key)
{
    const bool known = key != UnknownKey;
    // This is computed for key 99 too, where the number means nothing, so each use of step below
    // must stay behind a check of known.
    const std::int32_t step = IntervalMod12(key, c.Root);
    if (c.Minor) {
        if (c.Fifth != 0)
            return c.Diminished ? 15 : 8;
        if (c.Ninth && c.NinthAlt != 0)
            return 4;
        if (!known)
            return 7;
        switch (step) {
        case 2: return 3;
        case 4: return c.Ninth && c.NinthAlt == 0 ? 3 : 0;
        case 9: return 7;
        default: return 3;
        }
    }
    if (c.Seventh) {
        if (c.Ninth && c.NinthAlt == -1)
            return 10;
        if (c.Ninth && c.NinthAlt == 1)
            return 13;
        return c.Eleventh ? 11 : 6;
    }
    if (c.MajorSeventh) {
        if (c.Eleventh && c.EleventhAlt == 1)
            return 5;
        return known && step == 5 ? 5 : 1;
    }
    if (!known)
        return c.Sus4 ? 6 : 1;
    // Provisional: a plain triad on the tonic of a known key gets 6 here, and FitChordToKey turns
    // it into 1 when it runs.
    return (step == 5 || c.Sixth) && !c.Sus4 ? 5 : 6;
}

// Leaves the class as it is when no alteration is present, so a plain G7 keeps the 6 from
// ChordClassInKey. With "7b9#11" the class goes to 10 and then 11.
void ApplyAlterationClass(RChordRec& c)
{
    if (c.Ninth && c.NinthAlt == -1)
        c.Class = 10;
    if (c.Ninth && c.NinthAlt == 1)
        c.Class = 13;
    if (c.Thirteenth && c.ThirteenthAlt == -1)
        c.Class = 10;
    if (c.Fifth == 1)
        c.Class = 12;
    if (c.Fifth == -1)
        c.Class = 14;
    if (c.Eleventh && c.EleventhAlt == 1)
        c.Class = 11;
}

bool FitChordToKey(RChordRec& c, std::int32_t key)
{
    if (key == UnknownKey)
        return false;
    const std::int32_t step = IntervalMod12(key, c.Root);
    // Returning true lets each case chain its conditions with && and set the class only once they
    // have all held.
    auto fit = [&](std::uint8_t value) {
        c.Class = value;
        return true;
    };
    if (c.Minor) {
        if (c.Diminished)
            return false;
        switch (step) {
        case 2:
            return !c.MajorSeventh && c.NinthAlt == 0 && fit(3);
        case 4:
            return !c.MajorSeventh && !c.Ninth && fit(4);
        case 9:
            return !c.MajorSeventh && c.NinthAlt == 0 && fit(7);
        case 11:
            return !c.MajorSeventh && c.Fifth == -1 && fit(8);
        default:
            return false;
        }
    }
    switch (step) {
    case 0:
        return (c.MajorSeventh || (!c.Seventh && !c.Eleventh)) && fit(1);
    case 5:
        return (c.MajorSeventh || !c.Seventh) && fit(5);
    case 7:
        // The dominant is coloured here but still reported as not fitting, so the class can change
        // on a false return and the caller goes on to the pair rules.
        if (!c.MajorSeventh && !c.Sixth)
            ApplyAlterationClass(c);
        return false;
    default:
        return false;
    }
}

std::int32_t KeyFromChordPair(RChordRec& p, RChordRec& c)
{
    if (p.Diminished || c.Diminished)
        return UnknownKey;
    const std::int32_t step = IntervalMod12(p.Root, c.Root);
    std::int32_t k;
    if (p.Minor)
        k = c.Minor ? minorThenMinor(p, c, step) : minorThenMajor(p, c, step);
    else
        k = c.Minor ? majorThenMinor(p, c, step) : majorThenMajor(p, c, step);
    // 99 must skip the wrap, which would turn it into 87.
    return k == UnknownKey ? k : WrapPitchClass(k);
}

std::int32_t KeyFromChordClass(std::int32_t key, const RChordRec& c)
{
    if (key != UnknownKey)
        return 0;
    return IntervalMod12(ChordClassOffset(c.Class), c.Root);
}

bool ClassifyChordSymbol(std::string_view text, std::int32_t& k1, std::int32_t& k2, bool german, RChordRec& p,
                         RChordRec& c)
{
    std::string name = TextBeforeAt(text);
    RChordRec parsed;
    // "x" and an empty text parse as "no chord": nothing to classify.
    if (!ParseChordSymbol(parsed, name, german) || parsed.Invalid)
        return false;
    c = parsed;
    c.Class = ChordClassInKey(c, k1);
    // The first chord can only propose a candidate: G7 with no key gets class 6, offset 7, so k2 =
    // 7 - 7 = 0. A following C fits that and makes it the current key.
    if (p.Invalid) {
        k2 = KeyFromChordClass(k1, c);
        return true;
    }
    if (k1 == UnknownKey) {
        // Once the candidate is confirmed, the pair rules run for the classes they set; their key
        // is dropped.
        if (FitChordToKey(c, k2)) {
            (void)KeyFromChordPair(p, c);
            k1 = k2;
        } else {
            k1 = KeyFromChordPair(p, c);
        }
    } else if (k2 != k1) {
        // The current key is tried first, so it changes only when a chord misses it and fits the
        // candidate. In C, the chords C, A7, D, G go: A7 misses and gives no key, A7 to D gives
        // candidate 2, and G fits D as its fourth degree, so k1 becomes 2.
        if (FitChordToKey(c, k1))
            k2 = k1;
        else if (k2 == UnknownKey)
            k2 = KeyFromChordPair(p, c);
        else if (FitChordToKey(c, k2))
            k1 = k2;
        else
            k2 = KeyFromChordPair(p, c);
    } else {
        if (FitChordToKey(c, k1))
            k2 = k1;
        else
            k2 = KeyFromChordPair(p, c);
    }
    return true;
}
