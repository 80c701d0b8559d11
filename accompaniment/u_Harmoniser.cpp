/*
 * Builds harmony voices under a melody in stages: the chord texts become a vector of types and
 * roots, each melody note is matched to the chord in force, and new notes are placed beneath it by
 * scale degree. The melody key is first expressed as a degree plus a semitone offset. A count of
 * steps down gives the harmony degree, which the chord type turns back into semitones, and octaves
 * come off until the result lies under the melody. HarmonisePart drives this and holds its results
 * in a vector of its own until the walk over the melody is done.
 */
#include "accompaniment/u_Harmoniser.h"

#include <algorithm>
#include <array>

#include "Zor_Lib/zor_checked.h"
#include "model/u_ChordAnalysis.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_MidiMsg.h"
#include "model/u_Part.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TaktArt.h"
#include "song/u_TapeO.h"

using zor::checkedAdd;
using zor::checkedSub;

std::vector<THarmonyChord> ParseChordList(const TStrCounterColl& chords)
{
    // An entry whose text is no chord still gets an element and keeps the type NoHarmonyChord, so
    // positions in out match those of the chord list.
    std::vector<THarmonyChord> out;
    out.reserve(static_cast<std::size_t>(chords.Count()));
    std::int32_t keyGuess = UnknownKey, previousGuess = UnknownKey;
    RChordRec previous;
    previous.Invalid = true;
    int previousEntry = -1;
    for (const auto& e : chords) {
        THarmonyChord c;
        c.Tick = e->Tick;
        RChordRec current;
        if (ClassifyChordSymbol(TextBeforeAt(e->GetText()), keyGuess, previousGuess, false, previous, current) &&
            !current.Invalid) {
            c.Type = current.Class;
            c.Root = current.Root;
            // The call above is handed the previous chord as well, so its class is copied back in
            // case reading the new symbol changed it. previousEntry is the position of the last
            // real chord, which need not be the entry just before this one.
            if (previousEntry >= 0 && !previous.Invalid)
                out[static_cast<std::size_t>(previousEntry)].Type = previous.Class;
            previous = current;
            previousEntry = static_cast<int>(out.size());
        }
        out.push_back(c);
    }
    return out;
}

bool ChordAt(const std::vector<THarmonyChord>& chords, std::int32_t tick, int& root, int& type)
{
    if (chords.empty())
        return false;
    // The binary search needs the list in tick order. With chords at 0 and 1920, tick 960 lands on
    // the entry at 1920 and the walk back yields the chord at 0, while tick 1920 yields the second
    // chord itself.
    auto it = std::lower_bound(chords.begin(), chords.end(), tick,
                               [](const THarmonyChord& c, std::int32_t t) { return c.Tick < t; });
    auto found = it;
    while (found != chords.end() && found->Type == NoHarmonyChord)
        ++found;
    const THarmonyChord* result = nullptr;
    // With no chord at or after tick, the list's final entry decides, so a last chord holds on
    // without end.
    if (found == chords.end()) {
        result = &chords.back();
    } else if (tick < found->Tick) {
        // Entries that are no chord are stepped over, which keeps the chord before them in force.
        // Ahead of the first chord nothing is found and result stays null.
        for (auto b = it; b != chords.begin();) {
            --b;
            if (b->Type != NoHarmonyChord) {
                result = &*b;
                break;
            }
        }
    } else {
        result = &*found;
    }
    if (!result || result->Type == NoHarmonyChord)
        return false;
    root = result->Root;
    type = result->Type;
    return true;
}

namespace {

bool harmonyTypeIn(int t, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), t) != set.end(); }

} // namespace

void MelodyDegree(int key, int root, int t, int& d, int& j)
{
    // Semitones of the key above the root, brought into 0 to 11 even when the difference is
    // negative: key 60 over root 7 gives -7, then 5, which is a fourth.
    const int i = (((key % 12) - root) % 12 + 12) % 12;
    j = 0;
    // The same interval can be a plain or an altered degree, depending on the type. Over type 3
    // three semitones are the third (3, 0) and four the raised third (3, +1); over type 2 three
    // are the raised second (2, +1) and four the third (3, 0).
    switch (i) {
    case 0: d = 1; break;
    case 1:
        d = 2;
        j = harmonyTypeIn(t, {4, 8, 9, 10, 13}) ? 0 : -1;
        break;
    case 2:
        d = 2;
        j = harmonyTypeIn(t, {1, 3, 5, 6, 7, 11, 14, 15}) ? 0 : 1;
        break;
    case 3:
        if (harmonyTypeIn(t, {3, 4, 7, 8, 9, 15})) {
            d = 3;
        } else {
            d = 2;
            j = 1;
        }
        break;
    case 4:
        d = 3;
        j = harmonyTypeIn(t, {3, 4, 7, 8, 15}) ? 1 : 0;
        break;
    case 5:
        d = 4;
        j = harmonyTypeIn(t, {5, 11, 14}) ? -1 : 0;
        break;
    case 6:
        if (t == 5 || t == 11) {
            d = 4;
        } else if (harmonyTypeIn(t, {8, 9, 14, 15})) {
            d = 5;
        } else {
            d = 4;
            j = 1;
        }
        break;
    case 7:
        d = 5;
        j = harmonyTypeIn(t, {8, 9, 14, 15}) ? 1 : t == 16 ? -1 : 0;
        break;
    case 8:
        if (t == 14 || t == 16) {
            d = 5;
        } else {
            d = 6;
            j = harmonyTypeIn(t, {4, 7, 8, 9}) ? 0 : -1;
        }
        break;
    case 9:
        d = 6;
        j = harmonyTypeIn(t, {4, 7, 8, 9, 14}) ? 1 : 0;
        break;
    case 10:
        d = 7;
        j = t == 1 || t == 5 ? -1 : 0;
        break;
    default:
        d = 7;
        j = t == 1 || t == 5 ? 0 : -1;
        break;
    }
}

namespace {

// Semitones above the root of a harmony degree e over chord type t.
int degreeSemitones(int e, int t, int voices, bool sixthForMajorSeventh)
{
    switch (e) {
    case 2: return harmonyTypeIn(t, {4, 9, 10, 13, 15}) ? 1 : 2;
    case 3: return harmonyTypeIn(t, {3, 4, 7, 8, 9, 15}) ? 3 : 4;
    case 4:
        // The raised fourth is used only with two or more voices; a single voice takes the third
        // instead.
        if (harmonyTypeIn(t, {5, 11, 13, 14}))
            return voices >= 2 ? 6 : 4;
        return harmonyTypeIn(t, {1, 6, 10, 12}) ? 4 : 5;
    case 5:
        if (harmonyTypeIn(t, {8, 9, 15}))
            return 6;
        return harmonyTypeIn(t, {12, 14, 16}) ? 8 : 7;
    case 6:
        // A sixth is replaced by the chord's fifth, 7 or here 6, except over type 2, which keeps
        // its sixth at 9.
        if (harmonyTypeIn(t, {8, 9, 15}))
            return 6;
        return t == 2 ? 9 : 7;
    case 7:
        if (t == 1 || t == 5)
            return sixthForMajorSeventh ? 9 : 11;
        return 10;
    default: return 0;
    }
}

// Class counts diatonic steps down from the melody's degree, so 2 is a third below and 5 a sixth;
// 12 stands for the plain octave.
struct THarmonyNote {
    int Class = 2;
    bool OctaveLower = false;
    bool SixthForMajorSeventh = false;
};

} // namespace

int HarmonisePart(TTapeSong& song, TPart& part, int voices, int variant, std::int32_t firstBar,
                  std::int32_t lastBar)
{
    if (voices < 1 || voices > 3 || variant < 1 || variant > 3 || !song.TaktArtList || lastBar < firstBar)
        return 0;
    const std::vector<THarmonyChord> chords = ParseChordList(song.ChordList);
    const std::int32_t from = song.TaktArtList->BarToTick(firstBar + 1);
    // BarToTick is given bar numbers from 1, hence the + 1 above. The + 2 gives the start of the
    // bar after lastBar, an exclusive end.
    const std::int32_t to = song.TaktArtList->BarToTick(lastBar + 2);
    const std::int32_t ppq = song.ppQTickerRes;
    const std::int32_t n64 = ppq / 16, n16 = ppq / 4;
    // The new notes are gathered while the melody is read and join the
    // part's note list at the end.
    const TMidiCounterColl& melody = part.NoteList;
    struct TNewNote {
        std::int32_t On = 0, Off = 0;
        std::uint8_t Status = 144, Key = 0, Velocity = 0;
        bool Meets = false; // meets an earlier harmony note of its key
    };
    std::vector<TNewNote> harmony;
    harmony.reserve(static_cast<std::size_t>(melody.Count()) * 3);
    // The last note-off tick of each key in the harmony: a note that starts
    // after it is simply added, one that meets it goes through the note
    // insertion, which shortens the earlier note.
    std::array<std::int32_t, 128> lastOff;
    lastOff.fill(-1);
    // r outlives the single note: in variant 2 a small step keeps the interval of the note before.
    // Keys 60, 67, 66, 64 give r = 2, 5, 5, 2.
    int previousKey = -1, r = 2, added = 0;
    for (const auto& entry : melody) {
        const std::int32_t tick = entry->Tick;
        const std::int32_t songTick = checkedAdd(part.StartTick, tick);
        if (songTick < from || songTick >= to)
            continue;
        for (const TMidiMsg& on : entry->Messages) {
            if (GetMsgKind(on) != 144)
                continue;
            int root = 0, type = 0;
            if (!ChordAt(chords, songTick, root, type))
                continue;
            const int k = on.Data1;
            // A note without a later note-off counts as one tick long.
            TMsgFind off = melody.FindNextMsgOfKind(128, k, checkedAdd(tick, 1));
            std::int32_t end = off ? off.Tick : checkedAdd(tick, 1);
            // A following note-on ends the harmony a 64th before it, but never before tick + 1.
            // With 480 ticks per quarter, a note from 0 to 480 and the next at 240 give the end
            // 210. Searching from tick + 2 keeps notes struck together from cutting each other.
            TMsgFind nextOn = melody.FindNextMsgOfKind(144, -1, checkedAdd(tick, 2));
            if (nextOn && nextOn.Tick < end)
                end = std::max(checkedSub(nextOn.Tick, n64), checkedAdd(tick, 1));
            // The chord a 16th before the end wins over the one at the start, so a note held into
            // a chord change is harmonised for the new chord. If that lookup fails, the first
            // chord stays.
            int lateRoot = 0, lateType = 0;
            if (ChordAt(chords, checkedSub(checkedAdd(part.StartTick, end), n16), lateRoot, lateType))
                root = lateRoot, type = lateType;
            int d = 1, j = 0;
            MelodyDegree(k, root, type, d, j);
            std::vector<THarmonyNote> notes;
            if (voices == 1) {
                if (variant == 1) {
                    r = 2;
                } else if (variant == 2) {
                    if (previousKey < 0)
                        r = 2;
                    else if (k - previousKey > 2)
                        r = 5;
                    else if (previousKey - k > 1)
                        r = 2;
                }
                if (variant != 3)
                    notes.push_back({r});
            } else if (voices == 2) {
                // The steps are picked so that the voices land on root, third or fifth. For d = 1,
                // steps 3 and 5 give 1 - 3 + 7 = 5 and 1 - 5 + 7 = 3.
                int a = 3, b = 5;
                switch (d) {
                case 2: a = 4, b = 6; break;
                case 3: a = 2, b = 5; break;
                case 4: a = 3, b = 6; break;
                case 5:
                case 7: a = 2, b = 4; break;
                default: break;
                }
                notes.push_back({a});
                notes.push_back({b});
                if (variant == 3)
                    notes.push_back({12});
            } else {
                // Here the targets are root, third, fifth and seventh: d = 2 with steps 2, 4 and 6
                // gives the degrees 7, 5 and 3.
                int a = 2, b = 4, c = 6;
                switch (d) {
                case 1:
                case 6: a = 1, b = 3, c = 5; break;
                case 3: a = 2, b = 3, c = 5; break;
                case 4: a = 3, b = 4, c = 6; break;
                case 5: a = 2, b = 4, c = 5; break;
                default: break;
                }
                // Under a melody on the root the first voice is the seventh. Over types 1 and 5
                // that would lie one semitone below the melody, so the sixth is asked for instead.
                notes.push_back({a, variant >= 2, d == 1});
                notes.push_back({b});
                notes.push_back({c, variant == 3});
            }
            const int velocity = on.Data2 >= 22 ? on.Data2 - 20 : on.Data2;
            for (const THarmonyNote& h : notes) {
                int n = 0;
                if (h.Class == 12) {
                    n = k - 12;
                } else {
                    if (k < 13)
                        continue;
                    // Class c is c diatonic steps below the melody's degree;
                    // one step below the root is the seventh.
                    int e = d - h.Class;
                    if (e <= 0)
                        e += 7;
                    // Starting near 120 puts the note high enough that the loop leaves it 1 to 12
                    // semitones below the melody. j shifts it by the same semitone as the melody.
                    // Key 64 over root 0 and type 2 with one third below: degree 1, 120, then 60.
                    n = root + degreeSemitones(e, type, voices, h.SixthForMajorSeventh) + j + 120;
                    while (n >= k)
                        n -= 12;
                    if (h.OctaveLower)
                        n -= 12;
                }
                // The octave drop can take a low note below zero, and n indexes lastOff next.
                if (n < 2 || n > 127)
                    continue;
                // A start on the very tick of the earlier end also counts as a meeting.
                std::int32_t& last = lastOff[static_cast<std::size_t>(n)];
                harmony.push_back({tick, end, on.Status, static_cast<std::uint8_t>(n),
                                   static_cast<std::uint8_t>(velocity), last >= tick});
                last = std::max(last, end);
                ++added;
            }
            previousKey = k;
        }
    }
    // The melody was only read during the walk: the harmony joins it now.
    for (const TNewNote& h : harmony) {
        // The gathering order must be kept: Meets refers to harmony notes earlier in this vector,
        // which have to be in the part by now.
        if (h.Meets) {
            part.NoteList.InsertNoteEvent(h.On, h.Off, h.Status, h.Key, h.Velocity, 0, 0, 0, false, nullptr, nullptr,
                                          ppq);
        } else {
            part.NoteList.AddMsg(h.On, h.Status, h.Key, h.Velocity);
            part.NoteList.AddMsg(h.Off, static_cast<std::uint8_t>(128 | (h.Status & 15)), h.Key, 0);
        }
    }
    return added;
}
