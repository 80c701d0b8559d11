/*
 * Turns the style's channel events into messages on output channels 8 to 15. PlayStyChannelEvent
 * reads an event, finds the slot for its source channel and, by the slot's NTT and NTR, passes a
 * note through or fits it to the chosen chord. Each slot remembers which output note a source note
 * became, so that ReleaseStyNote ends the pitch that really sounds and RevoiceSoundingNotes can
 * move held notes after a chord change. Nothing here locks, so the caller must hold the state's
 * lock.
 */
#include "styles/u_StyRouting.h"

#include <cstdlib>
#include <string>

namespace {

void stySend(StyPlayerState& st, std::uint8_t status, std::uint8_t d1, std::uint8_t d2)
{
    // Without an output the message is dropped, but the callers still keep their note entries and
    // log.
    if (st.Output)
        st.Output->Send(status, d1, d2);
}

// A note message: sent and, when logging, logged.
void styNote(StyPlayerState& st, std::uint8_t status, std::uint8_t note, std::uint8_t velocity)
{
    stySend(st, status, note, velocity);
    LogStyEvent(st, status, note, velocity);
}

bool styChordChosen(const StyPlayerState& st) { return st.ChordRoot != StyNoChord; }

} // namespace

std::uint8_t FoldStyNote(int note)
{
    // Moves by whole octaves so the note keeps its name: 130 becomes 118 and -3 becomes 9.
    while (note < 0)
        note += 12;
    while (note > 127)
        note -= 12;
    return static_cast<std::uint8_t>(note);
}

std::uint8_t ScaleStyVolume(int value)
{
    // Halves the volume and then scales it by 100/127, truncating at each division: 100 gives 50
    // and then 39, and 127 gives 63 and then 49.
    const int v = ((value * 50 / 100) * 100) / 127;
    return static_cast<std::uint8_t>(v > 127 ? 127 : v < 0 ? 0 : v);
}

void LogStyEvent(StyPlayerState& st, std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    if (!st.Logging)
        return;
    // A line reads tick-status-data1-data2, for example 96-152-60-100.
    st.EventLog.push_back(std::to_string(st.TickTotal) + "-" + std::to_string(status) + "-" +
                          std::to_string(data1) + "-" + std::to_string(data2));
}

// Needs a chosen chord, since the unset root 255 would be added like any other. A root above
// HighestKey is reached downwards: with HighestKey 6 and limits 40 to 70, note 60 on root 7 gives
// 67 and then 55, while root 5 gives 65. Each limit shifts by one octave at most, the low one
// last, and callers fold the result into 0 to 127.
int TransposeToRoot(const StyPlayerState& st, int slot, int note)
{
    const TStySlot& s = st.Slots[static_cast<std::size_t>(slot)];
    int r = note + st.ChordRoot;
    if (s.HighestKey < st.ChordRoot)
        r -= 12;
    if (r > s.HighLimit)
        r -= 12;
    if (r < s.LowLimit)
        r += 12;
    return r;
}

// Used for notes already fitted to an earlier chord, so it also undoes that fitting: type 0 raises
// 3 semitones above the root to 4, and 10 to the octave. With root 0 and type 1, note 64 is 4
// above the root and becomes 63.
int FitNoteToChord(const StyPlayerState& st, int n, int root)
{
    // The second modulo keeps the interval in 0 to 11 when n lies below root.
    const int i = ((n - root) % 12 + 12) % 12;
    switch (st.ChordType) {
    case 0: return i == 11 || i == 3 ? n + 1 : i == 10 ? n + 2 : n;
    case 1: return i == 4 ? n - 1 : i == 11 ? n + 1 : n;
    case 2: return i == 11 ? n - 1 : i == 0 ? n - 2 : n;
    case 3: return i == 4 || i == 11 || i == 7 ? n - 1 : i == 0 ? n - 2 : n;
    default: return n;
    }
}

void PlayStyTransposedNote(StyPlayerState& st, int slot, std::uint8_t status, std::uint8_t note, bool adapt,
                           std::uint8_t velocity)
{
    int n = note;
    // The source pattern is taken as written on root 0, so note % 12 is the interval above the
    // chord's root. The interval is adapted before transposing: type 1 on root 2 turns 64 into 63
    // and then 65, if no octave shift applies.
    const int i = note % 12;
    if (i != 0 && adapt) {
        const bool down = (st.ChordType == 1 && i == 4) || (st.ChordType == 2 && i == 11) ||
                          (st.ChordType == 3 && (i == 4 || i == 11 || i == 7));
        if (down)
            --n;
    }
    const std::uint8_t out = FoldStyNote(TransposeToRoot(st, slot, n));
    TStySlot& s = st.Slots[static_cast<std::size_t>(slot)];
    // A note needs an entry so that its release can find the output pitch. When five other notes
    // hold the entries, the note is not sent at all.
    for (int e = 0; e < StyNoteEntries; ++e) {
        const auto k = static_cast<std::size_t>(e);
        if (s.SourceNotes[k] == note || s.SourceNotes[k] == StyFreeNote) {
            s.OutputNotes[k] = out;
            s.SourceNotes[k] = note;
            ++s.Sounding;
            styNote(st, status, out, velocity);
            return;
        }
    }
}

void PlayStyChordNote(StyPlayerState& st, int slot, std::uint8_t status, std::uint8_t note, std::uint8_t velocity)
{
    int n = note;
    const int i = note % 12;
    if (i != 0) {
        switch (st.ChordType) {
        case 0: n += i == 11 ? 1 : 0; break;
        case 1: n += i == 4 ? -1 : i == 11 ? 1 : 0; break;
        case 2: n -= i == 11 ? 1 : 0; break;
        case 3: n -= (i == 4 || i == 11 || i == 7) ? 1 : 0; break;
        default: break;
        }
    }
    int t = TransposeToRoot(st, slot, n);
    TStySlot& s = st.Slots[static_cast<std::size_t>(slot)];
    if (s.NTR == 0) {
        for (int e = 0; e < StyNoteEntries; ++e) {
            const auto k = static_cast<std::size_t>(e);
            if (s.SourceNotes[k] == note) {
                s.SourceNotes[k] = StyFreeNote;
                if (s.Sounding > 0)
                    --s.Sounding;
                return;
            }
            if (s.SourceNotes[k] == StyFreeNote) {
                s.OutputNotes[k] = FoldStyNote(t);
                s.SourceNotes[k] = note;
                ++s.Sounding;
                styNote(st, status, s.OutputNotes[k], velocity);
                return;
            }
        }
        return;
    }
    if (s.MemoryComplete) {
        // Keeps the note's name but moves it to the octave nearest a remembered chord note. With
        // 60 remembered, 74 is 14 away, reduced to 2 above, and becomes 62; 71 is 11 away, which
        // folds to 1 below, and becomes 59.
        int best = -1, bestD = 12;
        bool bestUp = false;
        for (const std::uint8_t m : s.ChordMemory) {
            if (m == StyFreeNote)
                continue;
            int d = std::abs(m - t) % 12;
            bool up = m < t;
            // More than five semitones one way is shorter, or equal, the other way round the
            // octave, so the side flips with the distance.
            if (d > 5) {
                d = 12 - d;
                up = !up;
            }
            if (d < bestD) {
                bestD = d;
                best = m;
                bestUp = up;
            }
        }
        // Beyond three semitones from each remembered note, the transposed pitch stays as it is.
        // On equal distances the earlier remembered note wins.
        if (best >= 0 && bestD < 4)
            t = bestUp ? best + bestD : best - bestD;
    }
    std::size_t k = 0;
    for (std::size_t e = 0; e < StyNoteEntries; ++e)
        if (s.SourceNotes[e] == StyFreeNote) {
            k = e;
            break;
        }
    s.OutputNotes[k] = FoldStyNote(t);
    s.SourceNotes[k] = note;
    ++s.Sounding;
    styNote(st, status, s.OutputNotes[k], velocity);
}

// Sends the off for the recorded output note rather than transposing again, because the chord may
// have changed since the note started. A source note without an entry sends nothing.
void ReleaseStyNote(StyPlayerState& st, int slot, std::uint8_t status, std::uint8_t note, std::uint8_t velocity)
{
    TStySlot& s = st.Slots[static_cast<std::size_t>(slot)];
    for (std::size_t k = 0; k < StyNoteEntries; ++k) {
        if (s.SourceNotes[k] != note)
            continue;
        const std::uint8_t out = s.OutputNotes[k];
        styNote(st, status, out, velocity);
        s.SourceNotes[k] = StyFreeNote;
        if (s.Sounding > 0)
            --s.Sounding;
        // Released output notes build the chord memory that PlayStyChordNote later uses. A pitch
        // already stored matches its own entry, so three different ones are needed: after 60, 64
        // and 67 the third lands at index 2 and completes the memory.
        if (s.NTT == 2 && !s.MemoryComplete)
            for (std::size_t m = 0; m < StyNoteEntries; ++m)
                if (s.ChordMemory[m] == StyFreeNote || s.ChordMemory[m] == out) {
                    s.ChordMemory[m] = out;
                    if (m >= 2)
                        s.MemoryComplete = true;
                    break;
                }
        s.OutputNotes[k] = 0;
        return;
    }
}

// The new chord must already be in st, with the old one passed in. The root moves by the shorter
// way: from 0 to 7 is 5 down instead of 7 up, and from 11 to 2 is 3 up. If either chord is unset
// the shift is 0.
void RevoiceSoundingNotes(StyPlayerState& st, std::uint8_t oldRoot, std::uint8_t oldType)
{
    if (oldRoot == st.ChordRoot && oldType == st.ChordType)
        return;
    int shift = 0;
    bool up = true;
    if (oldRoot != StyNoChord && st.ChordRoot != StyNoChord) {
        if (oldRoot < st.ChordRoot) {
            shift = st.ChordRoot - oldRoot;
        } else {
            shift = oldRoot - st.ChordRoot;
            up = false;
        }
        if (shift > 6) {
            shift = 12 - shift;
            up = !up;
        }
    }
    const int root = st.ChordRoot == StyNoChord ? 0 : st.ChordRoot;
    for (int slot = 0; slot < 7; ++slot) {
        TStySlot& s = st.Slots[static_cast<std::size_t>(slot)];
        // Slots with NTT 0 are left out, so a chord change doesn't touch their held notes.
        if (s.Sounding == 0 || s.NTT == 0)
            continue;
        const auto off = static_cast<std::uint8_t>(0x80 + slot + 8);
        const auto on = static_cast<std::uint8_t>(0x90 + slot + 8);
        switch (s.RTR) {
        case 0:
            // The entries stay taken after these offs, until the source's own note off arrives.
            for (std::size_t k = 0; k < StyNoteEntries; ++k)
                if (s.SourceNotes[k] != StyFreeNote)
                    styNote(st, off, s.OutputNotes[k], 0);
            break;
        case 1:
        case 3:
            // Ends all old notes before starting any new one. With 60 and 64 held and a shift of 4
            // up, 60 can become 64, and a later off for the old 64 would cut it.
            for (std::size_t k = 0; k < StyNoteEntries; ++k)
                if (s.SourceNotes[k] != StyFreeNote)
                    styNote(st, off, s.OutputNotes[k], 0);
            for (std::size_t k = 0; k < StyNoteEntries; ++k)
                if (s.SourceNotes[k] != StyFreeNote) {
                    const int moved = s.OutputNotes[k] + (up ? shift : -shift);
                    s.OutputNotes[k] = FoldStyNote(FitNoteToChord(st, moved, root));
                    // The entries don't keep the original velocity, so restarted notes use a fixed
                    // 70.
                    styNote(st, on, s.OutputNotes[k], 70);
                }
            break;
        case 2:
        case 4:
            // The pitch doesn't change here, the note is only struck again, so each off can be
            // followed directly by its on.
            for (std::size_t k = 0; k < StyNoteEntries; ++k)
                if (s.SourceNotes[k] != StyFreeNote) {
                    styNote(st, off, s.OutputNotes[k], 0);
                    styNote(st, on, s.OutputNotes[k], 70);
                }
            break;
        default: break;
        }
    }
}

// Returns the bytes of the event, including the status only when statusRead is set: a note on
// counts 3, or 2 under running status. A firstData of 0 or more is a data byte the caller has
// already taken from the stream. With send false the event is only stepped over, as ScanStyle
// does.
std::int64_t PlayStyChannelEvent(StyPlayerState& st, std::uint8_t status, int firstData, bool statusRead, bool send)
{
    const std::uint8_t kind = status & 0xF0;
    const int dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
    std::uint8_t d1 = 0, d2 = 0;
    std::int64_t bytes = statusRead ? 1 : 0;
    if (firstData >= 0) {
        d1 = static_cast<std::uint8_t>(firstData);
        ++bytes;
    } else {
        d1 = ReadStyByte(st);
        ++bytes;
    }
    if (dataBytes == 2) {
        d2 = ReadStyByte(st);
        ++bytes;
    }
    // Seven-bit data also keeps a note from ever equalling the free mark 255.
    d1 &= 0x7F;
    d2 &= 0x7F;
    // Comes before the send test, so a note met while scanning clears the flag too.
    if (kind == 0x90 && d2 > 0)
        st.NoNoteYet = false;
    if (!send)
        return bytes;
    const std::uint8_t c = status & 0x0F;
    const std::uint8_t slot = st.ChannelMap[c];
    // An unrouted channel maps to 255, so this test must come before the slot is used as an index.
    const bool routed = slot < StySlotCount;
    const bool assigned = routed && st.Slots[slot].TableChordType != 255;
    switch (kind) {
    case 0x90:
        if (d2 > 0) {
            if (!assigned)
                break;
            const TStySlot& s = st.Slots[slot];
            const auto out = static_cast<std::uint8_t>(0x90 + slot + 8);
            switch (s.NTT) {
            case 0:
                // Passed-through notes take no entry in the slot. The release below tests the same
                // NTT and NTR pair and sends the source pitch directly, so the two conditions must
                // stay alike.
                if (s.NTR == 1)
                    styNote(st, out, d1, d2);
                else if (styChordChosen(st))
                    PlayStyTransposedNote(st, slot, out, d1, false, d2);
                break;
            case 1:
            case 3:
                if (styChordChosen(st))
                    PlayStyTransposedNote(st, slot, out, d1, true, d2);
                break;
            case 2:
                if (styChordChosen(st))
                    PlayStyChordNote(st, slot, out, d1, d2);
                break;
            default: break;
            }
            break;
        }
        [[fallthrough]];
    case 0x80: {
        if (!assigned)
            break;
        const TStySlot& s = st.Slots[slot];
        // kind is kept, so a note on with velocity 0 goes out in that form rather than as a note
        // off.
        const auto out = static_cast<std::uint8_t>(kind + slot + 8);
        if (s.NTT == 0 && s.NTR == 1)
            styNote(st, out, d1, d2);
        else if (styChordChosen(st))
            ReleaseStyNote(st, slot, out, d1, d2);
        break;
    }
    case 0xB0:
        // Controllers need only a route, not an assigned table. Controller 7, the channel volume,
        // is scaled down on the way.
        if (routed)
            stySend(st, static_cast<std::uint8_t>(0xB0 + slot + 8), d1, d1 == 7 ? ScaleStyVolume(d2) : d2);
        break;
    case 0xC0:
    // Sent with the source's own status byte, hence on the source channel, whether or not it is
    // routed.
    case 0xD0: stySend(st, status, d1, 0); break;
    default: stySend(st, status, d1, d2); break;
    }
    return bytes;
}
