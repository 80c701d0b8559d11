// The three passes that fill a layout's keys from a take of a MIDI accordion:
// treble buttons from channel 0, bass buttons from channel 2, chord buttons
// from channel 1 with the renumbering of both bass rows. Each note-on is
// paired with the first note-off of its key after it; the note-on's velocity
// is the layout's row and direction code, the note-off's velocity the button.

#include <algorithm>
#include <utility>

#include "accordion/zor_Harmonica.h"
#include "model/u_MidiCounterColl.h"

namespace {

// The code index (first..last) whose value is the velocity; -1 when none.
int recordCodeOf(const THarmonicaLayout& layout, std::uint8_t velocity, int first, int last)
{
    for (int c = first; c <= last; ++c)
        if (layout.VelocityCodes[static_cast<std::size_t>(c)] == velocity)
            return c;
    return -1;
}

// Calls fn(key, on velocity, off velocity) for every note-on with its
// note-off, in tick order.
template <class Fn>
void forEachRecordedNote(const TMidiCounterColl& notes, Fn fn)
{
    for (const auto& entry : notes)
        for (const TMidiMsg& m : entry->Messages) {
            if (GetMsgKind(m) != 144 || entry->Tick == TickSentinel)
                continue;
            const TMsgFind off = notes.FindNextMsgOfKind(128, m.Data1, entry->Tick + 1);
            if (off && off.Msg)
                fn(m.Data1, m.Data2, off.Msg->Data2);
        }
}

// Calls fn(key, row 1-2, push, button 1-20) for every note of the bass
// side whose velocities are a bass code and a button number.
template <class Fn>
void forEachBassNote(const THarmonicaLayout& layout, const TMidiCounterColl& notes, Fn fn)
{
    forEachRecordedNote(notes, [&](std::uint8_t key, std::uint8_t on, std::uint8_t off) {
        const int code = recordCodeOf(layout, on, 10, 13);
        if (code < 0 || off < 1 || off > HarmBassButtons)
            return;
        fn(key, code <= 11 ? 1 : 2, code % 2 == 1, static_cast<int>(off));
    });
}

// Moves bass button from -> to of the row (first keys always; the chord
// flag and keys 2 and 3 when the button holds a second pull key), keys 1 to
// 3 of a moved chord button sorted ascending per direction.
void moveBassButton(THarmonicaLayout& l, int row, int from, int to)
{
    const bool chord = l.BassZug[row][2][from] != 0;
    l.BassDruck[row][1][to] = std::exchange(l.BassDruck[row][1][from], 0);
    l.BassZug[row][1][to] = std::exchange(l.BassZug[row][1][from], 0);
    if (!chord)
        return;
    l.BassIsChord[row][to] = l.BassIsChord[row][from];
    for (int k = 2; k <= 3; ++k) {
        l.BassDruck[row][k][to] = std::exchange(l.BassDruck[row][k][from], 0);
        l.BassZug[row][k][to] = std::exchange(l.BassZug[row][k][from], 0);
    }
    for (THarmBassKeys* keys : {&l.BassDruck, &l.BassZug}) {
        std::array<std::int32_t, 3> v{(*keys)[row][1][to], (*keys)[row][2][to], (*keys)[row][3][to]};
        std::sort(v.begin(), v.end());
        for (int k = 1; k <= 3; ++k)
            (*keys)[row][k][to] = v[static_cast<std::size_t>(k - 1)];
    }
}

void renumberBassRow(THarmonicaLayout& l, int row, int lowest)
{
    if (lowest <= 1)
        return;
    for (int i = lowest; i <= HarmBassButtons; ++i)
        moveBassButton(l, row, i, i - lowest + 1);
}

} // namespace

void RecordTrebleButtons(THarmonicaLayout& layout, const TMidiCounterColl& notes)
{
    forEachRecordedNote(notes, [&](std::uint8_t key, std::uint8_t on, std::uint8_t off) {
        const int code = recordCodeOf(layout, on, 0, 9);
        if (code < 0)
            return;
        const int row = code / 2 + 1;
        const bool push = code % 2 == 1;
        const int first = row == 1 ? 13 : 14;
        if (off < first || off > 28)
            return;
        const int button = off - first + 1;
        (push ? layout.Druck : layout.Zug)[row][button] = key;
        if (row >= 4)
            layout.nDiskantRow = std::max(layout.nDiskantRow, row);
    });
}

void RecordBassButtons(THarmonicaLayout& layout, const TMidiCounterColl& notes, int& lowest1, int& lowest2)
{
    lowest1 = lowest2 = HarmBassButtons;
    forEachBassNote(layout, notes, [&](std::uint8_t key, int row, bool push, int off) {
        (push ? layout.BassDruck : layout.BassZug)[row][1][off] = key;
        int& lowest = row == 1 ? lowest1 : lowest2;
        lowest = std::min(lowest, off);
    });
}

void RecordChordButtons(THarmonicaLayout& layout, const TMidiCounterColl& notes, int lowest1, int lowest2)
{
    // [row 1-2][pull 0, push 1]
    int lowest[3][2] = {{0, 0}, {HarmBassButtons, HarmBassButtons}, {HarmBassButtons, HarmBassButtons}};
    forEachBassNote(layout, notes, [&](std::uint8_t key, int row, bool push, int off) {
        THarmBassKeys& keys = push ? layout.BassDruck : layout.BassZug;
        layout.BassIsChord[row][off] = true;
        int slot = 3;
        for (int k = 1; k <= 3; ++k)
            if (keys[row][k][off] == 0) {
                slot = k;
                break;
            }
        keys[row][slot][off] = key;
        if (slot == 1)
            lowest[row][push ? 1 : 0] = std::min(lowest[row][push ? 1 : 0], off);
    });
    renumberBassRow(layout, 1, std::min({lowest[1][0], lowest[1][1], lowest1}));
    renumberBassRow(layout, 2, std::min({lowest[2][0], lowest[2][1], lowest2}));
}
