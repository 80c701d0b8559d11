/*
 * Derives the note-spacing tables from a preset kind and the tick resolution, and moves them
 * between the process-wide state and a settings store. A preset replaces the width table and the
 * six integers together, while the durations depend on the tick resolution alone and are filled
 * separately. Loading applies the preset first, so that stored user values can then override it
 * item by item. Reading and saving share one mapping from table index to settings item, which
 * keeps both directions in step.
 */
#include "layout/u_Spacing.h"

#include <cmath>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_checked.h"

namespace {

// The seven base values of a preset, in layout units.
struct PresetBase {
    int W, H, Q, E, S, T, D;
};

PresetBase presetBase(int kind)
{
    // Base value times factor, to the nearest integer with halves to even
    // (27 * 1.5 = 40.5 gives 40).
    double whq = 1.3, est = 1.5, dot = 1.4; // narrow, and any unknown kind
    if (kind == spk::Wide)
        whq = est = dot = 2.2;
    else if (kind == spk::Standard || kind == spk::User)
        whq = est = dot = 1.6;
    // With the standard factor 1.6 this gives W 144, H 106 (from 105.6), Q 64, E 51, S 43, T 38
    // and D 19.
    return {zor::checkedRoundInt(90 * whq), zor::checkedRoundInt(66 * whq), zor::checkedRoundInt(40 * whq), zor::checkedRoundInt(32 * est),
            zor::checkedRoundInt(27 * est), zor::checkedRoundInt(24 * est), zor::checkedRoundInt(12 * dot)};
}

// A width is kept in one byte. The largest preset entry, W + D of the wide preset, is 198 + 26 =
// 224 and still fits.
std::uint8_t byteOf(int v) { return zor::checkedCast<std::uint8_t>(v); }

// Settings items of the six integers.
constexpr std::int32_t FirstIntegerItem = 2600;

std::int32_t* integerField(TSpacingState& s, int i)
{
    // The order here is the storage order: index i belongs to item 2600 + i. Swapping two entries
    // would load stored values into the wrong fields.
    std::int32_t* const fields[6] = {&s.FirstNoteRoom, &s.ClefWidth,    &s.MeterWidth,
                                     &s.EndRoomDefault, &s.reserved2604, &s.reserved2605};
    return zor::checkedAt(fields, i);
}

} // namespace

std::int32_t TSpacingState::duration(int code) const { return zor::checkedAt(noteDurations, code); }
std::int32_t TSpacingState::width(int index) const { return zor::checkedAt(widths, index); }

namespace {

void fillDurations(TSpacingState& s)
{
    // The divisions truncate, so products are formed before dividing: with q = 480 a quarter
    // triplet is (480 * 2) / 3 = 320, and d[12] is 480 / 7 = 68.
    const std::int32_t q = TickerRes.Ppq;
    auto& d = s.noteDurations;
    d[0] = 6 * q;
    d[1] = 4 * q;
    d[2] = 3 * q + q / 2;
    d[3] = 3 * q;
    d[4] = 2 * q;
    d[5] = q + q / 2 + q / 4;
    d[6] = q + q / 2;
    d[7] = (2 * q * 2) / 3;
    d[8] = q;
    d[9] = (q * 4) / 5;
    d[10] = q / 2 + q / 4;
    d[11] = (q * 2) / 3;
    d[12] = q / 7;
    d[13] = q / 2;
    d[14] = q / 9;
    d[15] = q / 10;
    d[16] = q / 4 + q / 8;
    d[17] = q / 11;
    d[18] = ((q / 2) * 2) / 3;
    d[19] = q / 4;
    d[20] = q / 8 + q / 16;
    d[21] = ((q / 4) * 2) / 3;
    d[22] = q / 8;
    d[23] = q / 16;
    d[24] = q / 32;
    d[25] = 4 * q;
    // Codes 26 to 29 have no formula of their own and last a quarter.
    for (int c = 26; c < nvc::Count; ++c)
        d[static_cast<std::size_t>(c)] = q;
}

void fillPreset(TSpacingState& s, int kind)
{
    const PresetBase b = presetBase(kind);
    // The position in this list is the width index, so the last five entries must stay in line
    // with the spw constants: 70 is MarkWidth, 114 LeadInBase, 24 AccidentalWidth, 2 TextGap and
    // b.D DotWidth.
    const int table[spw::Count] = {
        b.W + b.D,     b.W,       b.H + 2 * b.D, b.H + b.D, b.H,       // 0-4
        b.Q + 2 * b.D, b.Q + b.D, b.Q + b.D,     b.Q,       b.Q,       // 5-9
        b.E + b.D,     b.E + b.D, b.E + b.D,     b.E,       b.E,       // 10-14
        b.E,           b.S + b.D, b.S + b.D,     b.S + b.D, b.S,       // 15-19
        b.T + b.D,     b.S - 1,   b.T,           b.T,       b.T,       // 20-24
        160,           70,        114,           24,        2,   b.D,  // 25-30
    };
    for (int i = 0; i < spw::Count; ++i)
        s.widths[static_cast<std::size_t>(i)] = byteOf(table[i]);
    s.FirstNoteRoom = b.T;
    s.ClefWidth = 80;
    s.MeterWidth = 50;
    // Integer division again: the standard D of 19 gives -9 here and 2 for each of the two
    // reserved values.
    s.EndRoomDefault = -(b.D / 2);
    s.reserved2604 = b.D / 8;
    s.reserved2605 = b.D / 8;
}

TSpacingState startupState()
{
    TSpacingState s;
    fillPreset(s, spk::Standard);
    fillDurations(s);
    return s;
}

} // namespace

TSpacingState& spacingState()
{
    // Built on the first call, with the TickerRes of that moment. If the resolution changes later,
    // InitNoteDurations has to be called to bring the durations up to date.
    static TSpacingState state = startupState();
    return state;
}

// Assigns into the existing object, so references obtained earlier from spacingState stay valid
// and see the restored values.
void resetSpacingState() { spacingState() = startupState(); }

void InitNoteDurations() { fillDurations(spacingState()); }

void setSpacingPreset(int kind) { fillPreset(spacingState(), kind); }

std::uint8_t knownSpacingPreset(std::int32_t kind)
{
    // The comparison uses the full 32-bit value before narrowing, so 256 becomes standard instead
    // of wrapping to 0, which is narrow.
    return kind == spk::Narrow || kind == spk::Wide || kind == spk::User ? static_cast<std::uint8_t>(kind)
                                                                         : static_cast<std::uint8_t>(spk::Standard);
}

void SetLayoutScale(double notesScale, double barScale)
{
    TSpacingState& s = spacingState();
    s.NotesScale = notesScale;
    s.BarScale = barScale;
}

std::int32_t spacingWidthItem(int index)
{
    // The check must come before the switch: the default formula would turn index 31 into 2505 +
    // 25 = 2530, the item of DotWidth.
    zor::checkIndex(static_cast<std::int64_t>(index), static_cast<std::size_t>(spw::Count));
    switch (index) {
    case 0: return 2501;
    case 1: return 2502;
    case 2: return 2531;
    case 3: return 2503;
    case 4: return 2504;
    case 5: return 2532;
    case spw::DotWidth: return 2530;
    default: return 2505 + (index - 6); // 6 ... 29 give 2505 ... 2528
    }
}

void LoadSpacingSettings(int kind, TConfigFile& settings)
{
    // Must precede the read, because the values in place at that time serve as defaults for items
    // missing from the store.
    setSpacingPreset(kind);
    if (kind == spk::User)
        ReadSpacingSettings(settings);
}

void ReadSpacingSettings(TConfigFile& settings)
{
    TSpacingState& s = spacingState();
    for (int i = 0; i < spw::Count; ++i) {
        auto& entry = s.widths[static_cast<std::size_t>(i)];
        entry = byteOf(settings.GetIntegerInRange(spacingWidthItem(i), entry, 0, 255));
    }
    for (int i = 0; i < 6; ++i) {
        std::int32_t* v = integerField(s, i);
        *v = settings.GetInteger(FirstIntegerItem + i, *v);
    }
}

void SaveSpacingSettings(TConfigFile& settings)
{
    TSpacingState& s = spacingState();
    for (int i = 0; i < spw::Count; ++i)
        settings.SetInteger(spacingWidthItem(i), s.widths[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 6; ++i)
        settings.SetInteger(FirstIntegerItem + i, *integerField(s, i));
}
