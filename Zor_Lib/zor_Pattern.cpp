/*
 * Turns a pattern string into a list of picks and adds up their lengths. Letters set bits in a
 * pending pick until a note-value digit closes it; an optional V with digits then gives the
 * velocity, and the pick joins the list. The D, G and H helpers look at strokes already pending in
 * the same pick, so the order of the letters matters.
 */
#include "Zor_Lib/zor_Pattern.h"

#include <memory>

#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_checked.h"

namespace {

constexpr int kLength48[] = {48, 36, 24, 16, 18, 12, 8, 9, 6, 4, 3};

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }


// Velocity from the digits after a "V": 100 for none or 0, at most 127.
// Runs of any length saturate instead of overflowing.
std::uint8_t velocityOf(const std::string& digits)
{
    const std::string clean = CleanRealText(digits);
    int v = 0;
    for (char c : clean) {
        if (!IsAsciiDigit(c))
            break;
        v = v * 10 + (c - '0');
        if (v > 127)
            return 127;
    }
    return v == 0 ? 100 : static_cast<std::uint8_t>(v);
}

// A stroke already pending in the pick is swapped for a combined bit, down being tested before up:
// "DD4" leaves pkDownAfterDown alone, with pkDown cleared.
void setD(std::uint16_t& f)
{
    if (f & pkDown)
        f = static_cast<std::uint16_t>((f & ~pkDown) | pkDownAfterDown);
    else if (f & pkUp)
        f = static_cast<std::uint16_t>((f & ~pkUp) | pkDownAfterUp);
    else
        f |= pkDown;
}

// G alone sets nothing; it only changes a pending up or down stroke into its G form.
void setG(std::uint16_t& f)
{
    if (f & pkUp)
        f = static_cast<std::uint16_t>((f & ~pkUp) | pkGAfterUp);
    if (f & pkDown)
        f = static_cast<std::uint16_t>((f & ~pkDown) | pkGAfterDown);
}

void setH(std::uint16_t& f)
{
    if (!(f & pkH)) {
        if (f & pkUp)
            f = static_cast<std::uint16_t>((f & ~pkUp) | pkHAfterUp);
        else if (f & pkDown)
            f = static_cast<std::uint16_t>((f & ~pkDown) | pkHAfterDown);
        else
            f |= pkH;
        return;
    }
    if (f & pkUp)
        f = static_cast<std::uint16_t>((f & ~pkUp) | pkHAfterUp);
    if (f & pkDown)
        f = static_cast<std::uint16_t>((f & ~pkDown) | pkHAfterDown);
}

} // namespace

int PickValueLength48(int valueCode)
{
    return valueCode >= 0 && valueCode <= 10 ? kLength48[valueCode] : 0;
}

std::int32_t TPick::LengthTicks(std::int32_t factor) const
{
    return zor::checkedMul<std::int32_t>(PickValueLength48(ValueCode), factor);
}

void TPatternObject::Parse(const std::string& pattern)
{
    std::string s = pattern;
    for (char& c : s)
        c = upper(c);
    std::unique_ptr<TPick> pending;
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!pending)
            pending = std::make_unique<TPick>();
        std::uint16_t& f = pending->Flags;
        const char c = s[i];
        int code = -1;
        switch (c) {
        case '+':
            if (i == 0)
                StartsWithPlus = true;
            break;
        case 'P': f |= pkThumb; break;
        case 'I': f |= pkIndex; break;
        case 'M': f |= pkMiddle; break;
        case 'A': f |= pkRing; break;
        case 'L': f |= pkL; break;
        case 'U': f |= pkUp; break;
        case 'D': setD(f); break;
        case 'G': setG(f); break;
        case 'H': setH(f); break;
        case '1': code = 0; break;
        case '3': code = 3; break;
        case '5': code = 6; break;
        case '6': code = 10; break;
        case '9': code = 9; break;
        case '2':
        case '4':
        case '8': {
            const bool dotted = i + 1 < n && s[i + 1] == '.';
            if (dotted)
                ++i;
            code = c == '2' ? (dotted ? 1 : 2) : c == '4' ? (dotted ? 4 : 5) : (dotted ? 7 : 8);
            break;
        }
        default: break;
        }
        if (code < 0)
            continue;
        pending->ValueCode = static_cast<std::uint8_t>(code);
        std::string digits;
        // Reading the digits here keeps them from counting as note values: in "P4V80" the 8 would
        // otherwise add an eighth. A V at the very end is skipped later as an unknown character,
        // and the velocity stays 100.
        if (i + 2 < n && s[i + 1] == 'V') {
            i += 1;
            while (i + 1 < n && IsAsciiDigit(s[i + 1]))
                digits += s[++i];
        }
        pending->Velocity = velocityOf(digits);
        // The move empties pending, so the next character starts a fresh pick. Letters after the
        // last digit never get here and are dropped.
        Picks.Add(std::move(pending));
    }
    // Sums the whole list: "+P2.IM4" gives 36 for the dotted half and 12 for the quarter, 48 in
    // all.
    std::int32_t total = 0;
    for (int k = 0; k < Picks.Count(); ++k)
        total = zor::checkedAdd(total, static_cast<std::int32_t>(PickValueLength48(Picks[k]->ValueCode)));
    TotalLength = total;
}
