/*
 * Holds a score symbol placed at a tick, together with the bar settings that may hang on it, and
 * works out where its glyph is drawn and hit. The settings live in the attribute list;
 * CacheBarInfo fetches a pointer to them, and the query methods and PackBarInfo work from that
 * pointer alone, so it has to run first and again after the attributes change. The free functions
 * translate symbol codes of older versions and give the draw offset and hit box at a scale.
 */
#include "model/u_GraficCharCounter.h"

#include <cmath>

#include "Zor_Lib/zor_checked.h"
#include "platform/plat_MusicFont.h"

namespace {

struct Offset {
    std::uint8_t code;
    int dx, dy;
};
// Glyph offsets of the score font, in units of the scale.
constexpr Offset kOffsets[] = {
    {32, 2, 4},  {38, -2, 3}, {39, -2, 3}, {40, 1, 13}, {41, 1, 13}, {68, 0, 8},
    {74, 26, 0}, {77, 0, -9}, {78, 0, -14}, {80, 0, -19}, {81, 0, -39}, {100, 55, 2},
};

struct Box {
    std::uint8_t code;
    int left, top, right, bottom;
};
// Glyph boxes around the anchor, in units of the scale. The other codes
// drawn as one sign take the box of the sign the music-face mapping draws.
constexpr Box kBoxes[] = {
    {38, 0, -46, 24, 44},
    {39, 0, -46, 24, 44},
    {40, 0, -36, 30, 24},
    {41, 0, -36, 30, 24},
};

} // namespace

TGraficCharCounter::TGraficCharCounter(std::int32_t tick, std::int32_t yPos_, std::int32_t data, std::uint8_t ch,
                                       std::int32_t lengthT, std::int32_t xDelta_, std::int32_t val2)
    : TCounter(tick)
    , yPos(yPos_)
    , Data(data)
    , Char(ch)
    , LengthT(lengthT)
    , xDelta(xDelta_)
    , Val2(val2)
{
}

// Copies the attribute list in depth, so the two symbols share nothing. BarInfo is left out
// because it belongs to the source's list; call CacheBarInfo on the copy before asking for its
// settings.
TGraficCharCounter::TGraficCharCounter(const TGraficCharCounter& other)
    : TCounter(other)
    , yPos(other.yPos)
    , Data(other.Data)
    , Char(other.Char)
    , LengthT(other.LengthT)
    , xDelta(other.xDelta)
    , Val2(other.Val2)
    , LayoutValue(other.LayoutValue)
{
    if (other.Attributes)
        Attributes = TAttributeList::CreateCopy(other.Attributes.get());
}

std::unique_ptr<TGraficCharCounter> TGraficCharCounter::CreateCopy(const TGraficCharCounter& source)
{
    return std::make_unique<TGraficCharCounter>(source);
}

// The pointer is borrowed from Attributes and must not be used once that list is replaced or its
// entry removed.
void TGraficCharCounter::CacheBarInfo() { BarInfo = Attributes ? Attributes->FindBarInfo() : nullptr; }

// Searches the list itself, so unlike the queries below it does not depend on CacheBarInfo.
bool TGraficCharCounter::HasBarInfo() const { return Attributes && Attributes->FindBarInfo() != nullptr; }

namespace {
// A setting is stored as 1 for off and 2 for on; with 0 or another value the caller's default
// decides.
bool triState(std::uint8_t v, bool def) { return v == 1 ? false : v == 2 ? true : def; }
} // namespace

bool TGraficCharCounter::ShowKeyChange(bool def) const { return BarInfo ? triState(BarInfo->Info.KeyChange, def) : def; }
bool TGraficCharCounter::ShowBarChange(bool def) const { return BarInfo ? triState(BarInfo->Info.BarChange, def) : def; }
bool TGraficCharCounter::ShowTuneChange(bool def) const
{
    return BarInfo ? triState(BarInfo->Info.TuneChange, def) : def;
}
// The Has queries are true for an explicit off as well as on; the On queries are true for 2 only,
// so an unset value counts as not on.
bool TGraficCharCounter::HasBarChangeSetting() const { return BarInfo && BarInfo->Info.BarChange != 0; }
bool TGraficCharCounter::HasTuneChangeSetting() const { return BarInfo && BarInfo->Info.TuneChange != 0; }
bool TGraficCharCounter::BarChangeOn() const { return BarInfo && BarInfo->Info.BarChange == 2; }
bool TGraficCharCounter::TuneChangeOn() const { return BarInfo && BarInfo->Info.TuneChange == 2; }
bool TGraficCharCounter::ShowBarNrOn() const { return BarInfo && BarInfo->Info.ShowBarNr == 2; }
bool TGraficCharCounter::BarChangeEndOn() const { return BarInfo && BarInfo->Info.BarChangeEnd == 2; }
bool TGraficCharCounter::BarEndOpenOn() const { return BarInfo && BarInfo->Info.BarEndOpen == 2; }
bool TGraficCharCounter::TakesNewStartBarNr() const { return BarInfo && BarInfo->Info.TakeNewStartBarNr != 0; }
std::int32_t TGraficCharCounter::GetNewStartBarNr() const { return BarInfo ? BarInfo->Info.NewStartBarNr : 0; }
// The distance serves as its own flag: 0 means that none is set.
bool TGraficCharCounter::TakesDeltaToNextBar() const { return BarInfo && BarInfo->Info.TakeDeltaToNextBar != 0; }
std::int32_t TGraficCharCounter::GetDeltaToNextBar() const { return BarInfo ? BarInfo->Info.TakeDeltaToNextBar : 0; }

// Folds the bar settings into the three plain number fields, overwriting LengthT and Data; without
// a cached BarInfo nothing changes.
void TGraficCharCounter::PackBarInfo()
{
    if (!BarInfo)
        return;
    const RBarInfoRec& i = BarInfo->Info;
    // LengthT marks which of the four settings are given, Data which are on. KeyChange 1 (off) and
    // BarChange 2 (on) give LengthT 1 | 2 = 3 and Data 2, so an explicit off stays distinct from
    // unset.
    LengthT = (i.KeyChange != 0 ? 1 : 0) | (i.BarChange != 0 ? 2 : 0) | (i.TuneChange != 0 ? 4 : 0) |
              (i.ShowBarNr != 0 ? 8 : 0);
    Data = (i.KeyChange == 2 ? 1 : 0) | (i.BarChange == 2 ? 2 : 0) | (i.TuneChange == 2 ? 4 : 0) |
           (i.ShowBarNr == 2 ? 8 : 0) | (i.TakeNewStartBarNr != 0 ? 16 : 0) | (i.TakeDeltaToNextBar != 0 ? 32 : 0) |
           (i.BarChangeEnd == 2 ? 64 : 0) | (i.BarEndOpen == 2 ? 128 : 0);
    // Val2 holds two 16-bit halves, and a half whose setting is not taken keeps its old bits. The
    // work is done unsigned so that masks and shifts do not meet the sign bit.
    auto v = static_cast<std::uint32_t>(Val2);
    // Low half: adding 10000 lets bar numbers down to -10000 be stored without a sign, so -1
    // becomes 9999.
    if (i.TakeNewStartBarNr != 0)
        v = (v & 0xFFFF0000u) | (static_cast<std::uint32_t>(i.NewStartBarNr + 10000) & 0xFFFFu);
    // High half: only the low 16 bits of the distance survive the shift.
    if (i.TakeDeltaToNextBar != 0)
        v = (v & 0x0000FFFFu) | (static_cast<std::uint32_t>(i.TakeDeltaToNextBar) << 16);
    Val2 = static_cast<std::int32_t>(v);
}

// Maps a code in one step and returns at once, as results can fall into another source range. Run
// it once per symbol: in version 1, 94 becomes 132, and a second pass would turn that into 234.
// Codes without a rule, and other versions, come back unchanged.
std::uint8_t TranslateOldSymbolCode(std::uint8_t c, int version)
{
    auto in = [c](int a, int b) { return c >= a && c <= b; };
    // Keeps the place within the range: 40 in 37 to 45 becomes 40 - 37 + 100 = 103.
    auto shift = [c](int from, int to) { return static_cast<std::uint8_t>(c - from + to); };
    if (version == 1) {
        if (c == 33) return 160;
        if (in(37, 45)) return shift(37, 100);
        if (in(88, 90)) return shift(88, 128);
        if (c == 91) return 126;
        if (c == 92) return 131;
        if (c == 93) return 127;
        if (in(94, 98)) return shift(94, 132);
        if (in(108, 116)) return shift(108, 139);
        if (c == 117) return 161;
        if (c == 118) return 162;
        if (c == 119) return 137;
        if (in(123, 132)) return shift(123, 225);
        if (in(133, 143)) return shift(133, 63);
        if (in(144, 148)) return shift(144, 110);
        if (c == 149) return 75;
        if (c == 192) return 119;
        if (c == 193) return 120;
        if (in(199, 202)) return shift(199, 38);
        return c;
    }
    if (version == 2) {
        if (in(33, 37)) return shift(33, 210);
        if (in(48, 57)) return shift(48, 225);
        if (in(86, 94)) return shift(86, 139);
        if (in(121, 125)) return shift(121, 215);
    }
    return c;
}

// Moves x and y in place by the glyph's offset; codes without an entry leave them alone. Code 74
// at scale 0.5 moves x by 13 and y by 0.
void AdjustSymbolCharOffset(const TGraficCharCounter& symbol, int& x, int& y, double scale)
{
    // An early way out for codes outside the span; a new table entry beyond 32 to 234 would need
    // these limits widened.
    if (symbol.Char < 32 || symbol.Char > 234)
        return;
    for (const Offset& o : kOffsets)
        if (o.code == symbol.Char) {
            x = zor::checkedAdd(x, zor::checkedRoundInt(o.dx * scale));
            y = zor::checkedAdd(y, zor::checkedRoundInt(o.dy * scale));
            return;
        }
}

namespace {

// Codes whose stored offset or box the hit boxes keep, drawn glyph or not.
bool keepsStoredBox(std::uint8_t code)
{
    for (const Offset& o : kOffsets)
        if (o.code == code)
            return true;
    return false;
}


} // namespace

// Tries the music face first, then the stored boxes, then a fixed square. The result is relative
// to the symbol's anchor, so the caller adds the position.
TSymbolRect GetSymbolCharRect(const TGraficCharCounter& symbol, double scale)
{
    // Looked up on the first call and kept for the program's run, even when no face was found.
    static const plat::MusicFace* const face = plat::FindMusicFace("Orv6 Symbole");
    plat::MusicBox box;
    // Codes in the offset table skip the face. Of these, 38 to 41 have a stored box; the others,
    // such as 74, end at the fixed square.
    if (face && !keepsStoredBox(symbol.Char) && face->Find(symbol.Char) &&
        plat::MusicCharBox(*face, symbol.Char, false, box))
        return {zor::checkedRoundInt(box.Left * scale), zor::checkedRoundInt(box.Top * scale), zor::checkedRoundInt(box.Right * scale),
                zor::checkedRoundInt(box.Bottom * scale)};
    // Code 38 at scale 0.5 gives left 0, top -23, right 12, bottom 22.
    for (const Box& b : kBoxes)
        if (b.code == symbol.Char)
            return {zor::checkedRoundInt(b.left * scale), zor::checkedRoundInt(b.top * scale), zor::checkedRoundInt(b.right * scale),
                    zor::checkedRoundInt(b.bottom * scale)};
    // This fallback does not depend on the scale, so a symbol without a known box still has an
    // area to hit.
    return {0, 0, 10, 10};
}
