/*
 * Translates between sounding keys, written staff pitches, rows and bellows directions of an
 * accordion layout, and makes the texts for bass buttons, notes and chords. On the treble side the
 * button is the link: a key found in the push or pull table gives a row and button number, and the
 * same two indexes into AccordionStaffPitches give the written pitch; the reverse path works the
 * same way. The lookup helpers count rows from 1, while the notation and edit functions take rows
 * from 0 and convert on entry and exit. The layout is only read, and nothing is remembered between
 * calls, so results travel through the return value and the reference parameters.
 */
#include "accordion/zor_Harmonica.h"

#include <algorithm>

#include "Zor_Lib/zor_Strings.h"
#include "model/u_NotationTables.h"

// Each row climbs in diatonic thirds. Rows 1 and 2 interleave so that every
// white staff position from 48 up belongs to one button of the pair; rows 3
// and 4 likewise from 52; row 5 stands alone.
const std::array<std::array<std::uint8_t, HarmTrebleKeys + 1>, HarmTrebleRows + 1> AccordionStaffPitches = {{
    {},
    {0, 48, 52, 55, 59, 62, 65, 69, 72, 76, 79, 83, 86, 89, 93, 96, 100},
    {0, 50, 53, 57, 60, 64, 67, 71, 74, 77, 81, 84, 88, 91, 95, 98, 101},
    {0, 52, 55, 59, 62, 65, 69, 72, 76, 79, 83, 86, 89, 93, 96, 100, 103},
    {0, 53, 57, 60, 64, 67, 71, 74, 77, 81, 84, 88, 91, 95, 98, 101, 105},
    {0, 55, 59, 62, 65, 69, 72, 76, 79, 83, 86, 89, 93, 96, 100, 103, 107},
}};

namespace {

// Marks "no button found". It cannot be mistaken for a staff pitch, as the highest one in the
// table is 107. A key of 0 is something else: the button exists but has no key in that direction.
constexpr std::uint8_t None = 255;

// A key of the layout as a byte; a key above 255 cannot be handed out.
std::uint8_t keyByte(std::int32_t key)
{
    // Without this check the cast would wrap, turning 256 into 0, which callers read as a button
    // without a key.
    if (key < 0 || key > 255)
        zor::throwOverflow("accordion key");
    return static_cast<std::uint8_t>(key);
}

const THarmTrebleKeys& table(const THarmonicaLayout& l, bool push) { return push ? l.Druck : l.Zug; }

// The first button 1-16 of row r (1-5) holding key, 0 when none.
int buttonOfKey(const THarmTrebleKeys& t, int r, int key)
{
    if (r < 1 || r > HarmTrebleRows)
        return 0;
    for (int j = 1; j <= HarmTrebleKeys; ++j)
        if (t[r][j] == key)
            return j;
    return 0;
}

// The first button 1-16 of row r written at staff pitch, 0 when none.
int buttonAtPitch(int r, int pitch)
{
    for (int j = 1; j <= HarmTrebleKeys; ++j)
        if (AccordionStaffPitches[r][j] == pitch)
            return j;
    return 0;
}

// Finds the key of the button written at pitch, looking only in the row pair that rowHint (from 1)
// belongs to. Hints 0 to 2 search rows 1 and 2, hints 3 and 4 search rows 3 and 4, and 5 searches
// row 5 alone. With hint 1 and pitch 50 the match is button 1 of row 2, so the hint becomes 2. The
// result may be 0 for a button without a key, and the hint has then been updated all the same.
std::uint8_t keyAtPitch(const THarmTrebleKeys& t, std::uint8_t& rowHint, std::uint8_t pitch)
{
    int first = 0, last = 0;
    if (rowHint <= 2) {
        first = 1;
        last = 2;
    } else if (rowHint <= 4) {
        first = 3;
        last = 4;
    } else if (rowHint == 5) {
        const int j = buttonAtPitch(5, pitch);
        return j ? keyByte(t[5][j]) : None;
    } else {
        return None;
    }
    // The pitches of a pair do not overlap, so at most one of the two rows can match and the
    // search order does not affect the result.
    for (int r = first; r <= last; ++r)
        if (const int j = buttonAtPitch(r, pitch)) {
            rowHint = static_cast<std::uint8_t>(r);
            return keyByte(t[r][j]);
        }
    return None;
}

// Gives the written pitch of key in one row only, with row 0 read as row 1. A key held by two
// buttons of the row gets the pitch of the lower-numbered one.
std::uint8_t pitchInRow(const THarmTrebleKeys& t, std::uint8_t row, std::uint8_t key)
{
    const int r = row == 0 ? 1 : row;
    if (r > HarmTrebleRows)
        return None;
    const int j = buttonOfKey(t, r, key);
    return j ? AccordionStaffPitches[r][j] : None;
}

// Searches the rows from 1 upwards and reports the first that holds key. The incoming value of row
// is not used as a hint, and it stays unchanged when the key is not found.
std::uint8_t pitchOfKey(const THarmTrebleKeys& t, std::uint8_t key, std::uint8_t& row)
{
    for (int r = 1; r <= HarmTrebleRows; ++r)
        if (const int j = buttonOfKey(t, r, key)) {
            row = static_cast<std::uint8_t>(r);
            return AccordionStaffPitches[r][j];
        }
    return None;
}

// Tries three places in turn: the given row in the preferred direction, the other rows in that
// direction, then every row in the opposite direction. The caller's row therefore wins when a key
// lies in several rows. push ends up as the direction in which the key was found, or as the
// preferred one when it was not found.
std::uint8_t pitchFirst(const THarmonicaLayout& l, std::uint8_t key, std::uint8_t& row, bool& push, bool first)
{
    push = first;
    std::uint8_t p = pitchInRow(table(l, first), row, key);
    if (p != None)
        return p;
    p = pitchOfKey(table(l, first), key, row);
    if (p != None)
        return p;
    p = pitchOfKey(table(l, !first), key, row);
    if (p != None)
        push = !first;
    return p;
}

// The first non-zero key of treble row 1 in a table is button "1", the
// second button "2" of the special heads.
int specialHeadOf(const THarmTrebleKeys& t, int key)
{
    int seen = 0;
    for (int j = 1; j <= HarmTrebleKeys && seen < 2; ++j)
        if (t[1][j] != 0) {
            // Counts only buttons that have a key, so with keys 0, 0, 55, 59 in the row, 55 gives
            // 13 and 59 gives 6.
            ++seen;
            if (t[1][j] == key)
                return seen == 1 ? 13 : 6;
        }
    return -1;
}

// Searches rows from..to for the button at pitch; the first such button
// decides (its key, or 255 when it has none). Sets the found row.
std::uint8_t keyAtPitchInRows(const THarmTrebleKeys& t, int from, int to, int pitch, int& found)
{
    for (int r = std::max(from, 1); r <= std::min(to, HarmTrebleRows); ++r)
        if (const int j = buttonAtPitch(r, pitch)) {
            found = r;
            // The search ends here even if the button has no key; a later row with the same pitch
            // is not tried.
            return t[r][j] == 0 ? None : keyByte(t[r][j]);
        }
    return None;
}

// keyAtPitch has two ways to report failure, 0 for a button without a key and 255 for no button at
// all. The edit functions treat both as "leave the key alone".
bool noKey(std::uint8_t k) { return k == 0 || k == None; }

// Swaps 1 with 2 and 3 with 4. Row 5 has no partner and leads to 4, from where further calls
// alternate between 3 and 4.
int partnerRow(int r) { return r == 1 || r == 3 ? r + 1 : r - 1; }

} // namespace

std::uint8_t AccordionPushKeyAtPitch(const THarmonicaLayout& layout, std::uint8_t& rowHint, std::uint8_t pitch)
{
    return keyAtPitch(layout.Druck, rowHint, pitch);
}
std::uint8_t AccordionPullKeyAtPitch(const THarmonicaLayout& layout, std::uint8_t& rowHint, std::uint8_t pitch)
{
    return keyAtPitch(layout.Zug, rowHint, pitch);
}
std::uint8_t AccordionPushPitchInRow(const THarmonicaLayout& layout, std::uint8_t row, std::uint8_t key)
{
    return pitchInRow(layout.Druck, row, key);
}
std::uint8_t AccordionPullPitchInRow(const THarmonicaLayout& layout, std::uint8_t row, std::uint8_t key)
{
    return pitchInRow(layout.Zug, row, key);
}
std::uint8_t AccordionPushPitchOfKey(const THarmonicaLayout& layout, std::uint8_t key, std::uint8_t& row)
{
    return pitchOfKey(layout.Druck, key, row);
}
std::uint8_t AccordionPullPitchOfKey(const THarmonicaLayout& layout, std::uint8_t key, std::uint8_t& row)
{
    return pitchOfKey(layout.Zug, key, row);
}
// row counts from 1 here and is updated when the key is found outside the given row; push is
// purely an output.
std::uint8_t AccordionPitchPushFirst(const THarmonicaLayout& layout, std::uint8_t key, std::uint8_t& row, bool& push)
{
    return pitchFirst(layout, key, row, push, true);
}
std::uint8_t AccordionPitchPullFirst(const THarmonicaLayout& layout, std::uint8_t key, std::uint8_t& row, bool& push)
{
    return pitchFirst(layout, key, row, push, false);
}

// ---------------------------------------------------------------- notation conversions

std::uint8_t AccordionKeyToNotation(const THarmonicaLayout* layout, std::uint8_t key, std::uint8_t& row, bool& push,
                                    std::uint8_t& headKind)
{
    // Without a layout the key is its own notation, and row, push and headKind keep their values.
    if (!layout)
        return key;
    headKind = 4;
    if (key > 127)
        return None;
    headKind = 0;
    // The lookup overwrites push with the direction it found, so the requested direction is saved
    // for the choice of note head below.
    const bool asked = push;
    std::uint8_t r = static_cast<std::uint8_t>(row + 1);
    const std::uint8_t pitch = asked ? AccordionPitchPushFirst(*layout, key, r, push)
                                     : AccordionPitchPullFirst(*layout, key, r, push);
    row = static_cast<std::uint8_t>(r - 1);
    if (pitch == None) {
        headKind = asked ? 4 : 0;
        return None;
    }
    // Indexed by the row counted from 0, so the first two rows share head 0 and the third gets
    // head 2.
    static const std::uint8_t headOfRow[5] = {0, 0, 2, 1, 4};
    headKind = row < 5 ? headOfRow[row] : 4;
    if (row == 0 && layout->ShowSpezHeader) {
        const int special = specialHeadOf(table(*layout, asked), key);
        if (special > 0)
            headKind = static_cast<std::uint8_t>(special);
    }
    return pitch;
}

std::uint8_t AccordionNotationToKey(const THarmonicaLayout* layout, std::uint8_t pitch, std::uint8_t& row,
                                    std::uint8_t& velocityCode, bool push, bool allRows)
{
    // Without a layout this mirrors AccordionKeyToNotation: the pitch is already the key. Further
    // down, a pitch above 127 gives 0, while a failed search gives 255; in both cases row and
    // velocityCode stay untouched.
    if (!layout)
        return pitch;
    const int r = row + 1;
    if (pitch > 127)
        return 0;
    // With allRows the search runs from the given row up to the last treble row of the layout,
    // otherwise it covers the given row only.
    const int last = allRows ? std::min(layout->nDiskantRow, HarmTrebleRows) : r;
    const THarmTrebleKeys& t = table(*layout, push);
    int found = 0;
    std::uint8_t key = keyAtPitchInRows(t, r, last, pitch, found);
    // The first search never looks below the given row. For pull it is repeated from row 1, or in
    // row 1 alone when allRows is off; push gets no second search.
    if (key == None && !push)
        key = keyAtPitchInRows(t, 1, allRows ? last : 1, pitch, found);
    if (key == None)
        return None;
    // The codes are stored in pairs per row, pull before push: row 2 on push reads index 2 * 1 + 1
    // = 3.
    velocityCode = layout->VelocityCodes[static_cast<std::size_t>(2 * (found - 1) + (push ? 1 : 0))];
    row = static_cast<std::uint8_t>(found - 1);
    return key;
}

// ---------------------------------------------------------------- note edits

int AccordionStepDistance(const THarmonicaLayout& layout, std::uint8_t key1, std::uint8_t key2, std::uint8_t& row2,
                          std::uint8_t row1, bool push)
{
    // Counts diatonic steps from button positions instead of pitches. Neighbouring buttons of a
    // row are a third apart, hence two steps, and the other row of the pair lies one step off.
    // From row 1 button 3 (pitch 55) to row 2 button 4 (pitch 60) this gives 2 * 1 + 1 = 3. A
    // result of 0 means either the same place or a key that was not found; only in the latter case
    // is row2 left unwritten.
    const int r1 = row1 + 1, r2 = row2 + 1;
    const THarmTrebleKeys& t = table(layout, push);
    const int p1 = buttonOfKey(t, r1, key1);
    if (!p1)
        return 0;
    int q = r2;
    int p2 = buttonOfKey(t, r2, key2);
    if (!p2) {
        if (r2 < 1 || r2 > HarmTrebleRows)
            return 0;
        int cur = r2;
        // When key2 is not in its stated row, the search starts level with the first button and
        // moves down, trying the partner row first at each position. With p1 = 3 and r2 = 1 it
        // tries row 2 button 3, row 1 button 3, row 2 button 2 and so on. Buttons above p1 are not
        // reached.
        for (int pos = p1; pos >= 1 && !p2; --pos)
            for (int twice = 0; twice < 2 && !p2; ++twice) {
                cur = partnerRow(cur);
                if (t[cur][pos] == key2) {
                    p2 = pos;
                    q = cur;
                }
            }
        if (!p2)
            return 0;
    }
    row2 = static_cast<std::uint8_t>(q - 1);
    int result = 2 * (p2 - p1);
    if (q - 1 > row1)
        ++result;
    else if (q - 1 < row1)
        --result;
    return result;
}

void AccordionMoveBySteps(const THarmonicaLayout& layout, int steps, std::uint8_t& key, bool& push,
                          std::uint8_t& row)
{
    // Rows from 4 up become hint 0, which pitchInRow reads as row 1 and keyAtPitch as the first
    // row pair.
    std::uint8_t r = row >= 4 ? 0 : static_cast<std::uint8_t>(row + 1);
    const std::uint8_t oldKey = key, oldR = r;
    const std::uint8_t pitch = push ? AccordionPitchPushFirst(layout, key, r, push)
                                    : AccordionPitchPullFirst(layout, key, r, push);
    // The move counts diatonic steps: the target must be a staff position
    // with a key from 1 to 127, else the note stays where it is.
    int target = -1;
    if (pitch != None) {
        // Added in 64 bits because steps is an unrestricted int and could overflow a 32-bit sum
        // before the range test.
        const std::int64_t step = std::int64_t(KeyToDiatonicStep(pitch, 0).Step) + steps;
        if (step >= 0 && step <= 7 * 12)
            target = DiatonicStepToKey(static_cast<std::int32_t>(step));
    }
    if (target < 1 || target > 127) {
        key = oldKey;
        r = oldR;
    } else {
        // The row may change with the step: from pitch 48 in row 1, one step up is 50 in row 2,
        // and keyAtPitch sets r accordingly. push may already differ from the caller's value if
        // the key was found only in the other direction.
        const std::uint8_t k = push ? AccordionPushKeyAtPitch(layout, r, static_cast<std::uint8_t>(target))
                                    : AccordionPullKeyAtPitch(layout, r, static_cast<std::uint8_t>(target));
        if (noKey(k)) {
            key = oldKey;
            // keyAtPitch moves r even when the button it finds has no key, so the row has to be
            // put back together with the key.
            r = oldR;
        } else {
            key = k;
        }
    }
    row = r > 0 ? static_cast<std::uint8_t>(r - 1) : 0;
}

// Keeps the written pitch and takes the key of the button that has this pitch in the pair of
// newRow. For newRow 0 the match may thus be in the second row; the row actually used is not
// reported. The key stays as it is when the pair has no usable button.
void AccordionChangeRow(const THarmonicaLayout& layout, std::uint8_t& key, std::uint8_t row, bool push,
                        std::uint8_t newRow)
{
    std::uint8_t r = static_cast<std::uint8_t>(row + 1);
    // A copy, because the lookup writes the direction it found and the lookup below must use the
    // requested one.
    bool d = push;
    const std::uint8_t pitch =
        push ? AccordionPitchPushFirst(layout, key, r, d) : AccordionPitchPullFirst(layout, key, r, d);
    if (pitch == None)
        return;
    std::uint8_t hint = static_cast<std::uint8_t>(newRow + 1);
    const std::uint8_t k =
        push ? AccordionPushKeyAtPitch(layout, hint, pitch) : AccordionPullKeyAtPitch(layout, hint, pitch);
    if (!noKey(k))
        key = k;
}

void AccordionChangeDirection(const THarmonicaLayout& layout, std::uint8_t& key, std::uint8_t row, bool newPush,
                              bool& push)
{
    std::uint8_t r = static_cast<std::uint8_t>(row + 1);
    const std::uint8_t pitch =
        push ? AccordionPitchPushFirst(layout, key, r, push) : AccordionPitchPullFirst(layout, key, r, push);
    if (pitch == None)
        return;
    // r is now the row where the key was found, and a pitch occurs once in a row pair, so this
    // reads the same button in the new direction.
    const std::uint8_t k =
        newPush ? AccordionPushKeyAtPitch(layout, r, pitch) : AccordionPullKeyAtPitch(layout, r, pitch);
    // Set even if the button has no key in the new direction; only the key is kept in that case.
    push = newPush;
    if (!noKey(k))
        key = k;
}

bool AccordionFindRowOfKey(const THarmonicaLayout& layout, std::uint8_t key, std::uint8_t& row, bool pushWanted,
                           bool& push)
{
    std::uint8_t r = static_cast<std::uint8_t>(row + 1);
    const std::uint8_t pitch =
        pushWanted ? AccordionPushPitchOfKey(layout, key, r) : AccordionPullPitchOfKey(layout, key, r);
    // When nothing was found r is still row + 1, so row gets its old value back. The test covers a
    // row of 255, where the addition wraps to 0.
    if (r > 0)
        row = static_cast<std::uint8_t>(r - 1);
    if (pitch == None)
        return false;
    push = pushWanted;
    return true;
}

void AccordionNextRowWithKey(const THarmonicaLayout& layout, std::uint8_t key, std::uint8_t& row, bool push)
{
    const THarmTrebleKeys& t = table(layout, push);
    // row counts from 0 and r from 1, so the search begins at the current row itself: a key
    // present there leaves row unchanged. Lower rows are not searched, and without a match row
    // keeps its value.
    for (int r = row + 1; r <= HarmTrebleRows; ++r)
        if (buttonOfKey(t, r, key)) {
            row = static_cast<std::uint8_t>(r - 1);
            return;
        }
}

// ---------------------------------------------------------------- bass-side labels

namespace {

// Bass row and direction a velocity names: b - 5 row 1 push, b - 6 / b - 7
// row 2 pull / push, b - 8 / b - 9 row 3; anything else row 1 pull.
void bassRowOfVelocity(const THarmonicaLayout& l, int velocity, int& row, bool& push)
{
    row = 1;
    push = false;
    switch (l.Velocitybase - velocity) {
    case 5: push = true; break;
    case 6: row = 2; break;
    case 7: row = 2; push = true; break;
    case 8: row = 3; break;
    case 9: row = 3; push = true; break;
    default: break;
    }
}

const THarmBassKeys& bassTable(const THarmonicaLayout& l, bool push) { return push ? l.BassDruck : l.BassZug; }

int bassRows(const THarmonicaLayout& l) { return std::clamp(l.nBassRow, 0, HarmBassRows); }

// The button the note-off velocity of a MIDI accordion names in a row, 0
// when it names none.
int buttonOfPosition(const THarmonicaLayout& l, int row, int buttonPos)
{
    const int n = std::clamp(l.nBass[row], 0, HarmBassButtons);
    // Positions are aligned at the upper end, where 20 is the last button. A row of 8 buttons uses
    // 13 to 20, and 13 + 8 - 20 gives button 1. An empty row accepts no position.
    if (buttonPos < 21 - n || buttonPos > 20)
        return 0;
    return buttonPos + n - 20;
}

// Prefers the exact button named by velocity and position, accepted if it is of the wanted kind,
// chord or single bass; its key is not compared. Otherwise it searches the table of that direction
// by key. If that fails too, the label stays "x" for a chord or "X" for a bass.
void buttonLabel(const THarmonicaLayout& l, std::uint8_t key, std::uint8_t velocity, std::uint8_t buttonPos,
                 std::string& label, bool chord)
{
    label = chord ? "x" : "X";
    int row;
    bool push;
    bassRowOfVelocity(l, velocity, row, push);
    if (row <= l.nBassRow)
        if (const int b = buttonOfPosition(l, row, buttonPos); b && l.BassIsChord[row][b] == chord) {
            label = l.BassText[row][b];
            return;
        }
    const THarmBassKeys& t = bassTable(l, push);
    for (int r = 1; r <= bassRows(l); ++r)
        for (int b = 1; b <= HarmBassButtons; ++b) {
            if (l.BassIsChord[r][b] != chord)
                continue;
            if (chord) {
                bool hit = false;
                for (int k = 1; k <= HarmBassKeys; ++k)
                    hit = hit || t[r][k][b] == key;
                if (hit) {
                    label = l.BassText[r][b];
                    // Leaves only the button loop: the first match in a row counts, but a match in
                    // a later row replaces it. The single-bass branch has no break, so there the
                    // last match of all is used.
                    break;
                }
            } else if (t[r][1][b] == key) {
                label = l.BassText[r][b];
            }
        }
}

} // namespace

void ChordButtonLabel(const THarmonicaLayout& layout, std::uint8_t key, std::uint8_t velocity, std::uint8_t buttonPos,
                      std::string& label)
{
    buttonLabel(layout, key, velocity, buttonPos, label, true);
}

void BassButtonLabel(const THarmonicaLayout& layout, std::uint8_t key, std::uint8_t velocity, std::uint8_t buttonPos,
                     std::string& label)
{
    buttonLabel(layout, key, velocity, buttonPos, label, false);
}

void ChordButtonLabelOfPair(const THarmonicaLayout& layout, std::uint8_t key1, std::uint8_t velocity,
                            std::uint8_t key2, std::string& label)
{
    label = "x";
    const int d = layout.Velocitybase - velocity;
    // The same differences that bassRowOfVelocity reads as push. The row is ignored here, and all
    // bass rows are searched.
    const bool push = d == 5 || d == 7 || d == 9;
    const int low = std::min(key1, key2), high = std::max(key1, key2);
    const THarmBassKeys& t = bassTable(layout, push);
    for (int r = 1; r <= bassRows(layout); ++r)
        for (int b = 1; b <= HarmBassButtons; ++b) {
            if (!layout.BassIsChord[r][b])
                continue;
            bool hit = false;
            // The two keys may sit in any two different slots among the first three, in either
            // order. Keys 55 and 48 thus match a button holding 48, 52, 55. A fourth key is not
            // considered.
            for (int i = 1; i <= 3 && !hit; ++i)
                for (int j = 1; j <= 3 && !hit; ++j)
                    hit = i != j && t[r][i][b] == low && t[r][j][b] == high;
            if (hit) {
                label = layout.BassText[r][b];
                break;
            }
        }
}

// Reverse lookup from a label to its keys; the first button in row order wins. key2 to key4 are
// written only for a chord, so after a single bass the caller must not read them. When false is
// returned no output has been changed.
bool THarmonicaLayout::KeysOfButtonLabel(const std::string& text, bool push, bool& isChord, std::int32_t& key1,
                                         std::int32_t& key2, std::int32_t& key3, std::int32_t& key4) const
{
    std::string t = RemoveAll(text, " ");
    if (t == "+")
        t = "!";
    const THarmBassKeys& keys = push ? BassDruck : BassZug;
    for (int r = 1; r <= std::clamp(nBassRow, 0, HarmBassRows); ++r)
        for (int b = 1; b <= std::clamp(nBass[r], 0, HarmBassButtons); ++b) {
            if (BassText[r][b] != t)
                continue;
            isChord = BassIsChord[r][b];
            key1 = keys[r][1][b];
            if (isChord) {
                key2 = keys[r][2][b];
                key3 = keys[r][3][b];
                key4 = keys[r][4][b];
            }
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- text functions

void GermanNoteName(std::uint8_t key, bool sharps, std::string& text)
{
    static const char* const sharpNames[12] = {"c", "cis", "d", "dis", "e", "f", "fis", "g", "gis", "a", "ais", "h"};
    static const char* const flatNames[12] = {"c", "des", "d", "es", "e", "f", "ges", "g", "as", "a", "b", "h"};
    text.clear();
    if (key == 0)
        return;
    // Octave marks follow the German system: 48 to 59 are plain lower case, and each octave above
    // adds a mark, so 61 with sharps is cis'. From 36 to 47 the name has a capital and no mark,
    // and each octave below adds one, so 25 is Cis'. Keys from 120 up get no marks.
    const int o = key / 12, c = key % 12;
    text = (sharps ? sharpNames : flatNames)[c];
    if (key >= 48) {
        if (o >= 5 && o <= 9)
            text.append(static_cast<std::size_t>(o - 4), '\'');
    } else {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
        if (o <= 2)
            text.append(static_cast<std::size_t>(3 - o), '\'');
    }
}

bool AccordionSharpSpelling(std::uint8_t key)
{
    // C, F and B flat take flat names, all other roots sharp names, whatever the octave.
    const int c = key % 12;
    return c != 0 && c != 5 && c != 10;
}

std::uint8_t TriadRoot(std::uint8_t a, std::uint8_t b, std::uint8_t c, bool& major)
{
    // Recognises major and minor triads in close position from their two intervals, so the keys
    // must come in ascending order. 64, 67, 72 has steps 3 and 5, a first inversion, and gives 72
    // as the major root. The root is returned as the actual key. Anything else gives 0 with major
    // left true, so test the result first.
    const int d1 = b - a, d2 = c - b;
    major = true;
    if (d1 == 4 && d2 == 3)
        return a;
    if (d1 == 3 && d2 == 4) {
        major = false;
        return a;
    }
    if (d1 == 4 && d2 == 5) {
        major = false;
        return c;
    }
    if (d1 == 3 && d2 == 5)
        return c;
    if (d1 == 5 && d2 == 3) {
        major = false;
        return b;
    }
    if (d1 == 5 && d2 == 4)
        return b;
    return 0;
}

int AccordionShiftGlyph(int virtualKey)
{
    // Characters for Shift with the digits 1 to 9, in order. The digit 0 is not covered and comes
    // back as its own code.
    static const char digits[9] = {'!', '"', '*', '$', '%', '&', '/', '(', ')'};
    if (virtualKey >= '1' && virtualKey <= '9')
        return digits[virtualKey - '1'];
    // These are the Windows virtual key codes for comma, minus and period, which differ from their
    // character codes.
    switch (virtualKey) {
    case 188: return ';';
    case 189: return '_';
    case 190: return ':';
    default: return virtualKey;
    }
}
