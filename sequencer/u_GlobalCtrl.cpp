/*
 * Turns drawings and settings of the global track window into song data and text, using nothing
 * but its arguments. Drawn points become tempo entries through LaneTick and a thinning pass, and a
 * fade becomes a staircase of evenly spaced tempos. The karaoke text is built by merging the lyric
 * and chord lists in tick order, placing each chord above the syllables by their columns. Small
 * helpers handle view kinds, transposition and line breaks.
 */
#include "sequencer/u_GlobalCtrl.h"

#include <algorithm>
#include <cmath>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_checked.h"
#include "model/u_ChordSymbol.h"
#include "model/u_StrCounter.h"
#include "model/u_StrCounterColl.h"

namespace globalctrl {

// The range test relies on the four view constants being consecutive; NoView, being 5, also shows
// the mixer.
int ShownViewKind(int storedKind) { return storedKind >= MixerView && storedKind <= ChordView ? storedKind : MixerView; }

std::int32_t LaneTick(int x, std::int32_t startTick, double ticksPerPixel)
{
    return zor::checkedAdd<std::int32_t>(zor::checkedRoundInt(x * ticksPerPixel), startTick);
}

std::vector<TTempoEntry> ThinTempoCurve(const std::vector<TDrawnPoint>& points, std::int32_t startTick,
                                        double pixelsPerBpm, double ticksPerPixel)
{
    std::vector<TTempoEntry> kept;
    // Without a positive scale no tempo can be computed, and 0 would be divided by below.
    if (pixelsPerBpm <= 0)
        return kept;
    for (const TDrawnPoint& p : points) {
        TTempoEntry e;
        // A point at the lane's bottom would give tempo 0, which the tick to
        // time arithmetic divides by.
        e.Value = std::clamp(zor::checkedRoundInt(p.Y / pixelsPerBpm), MinDrawnTempo, MaxDrawnTempo);
        e.Tick = LaneTick(p.X, startTick, ticksPerPixel);
        // Both distances are measured from the last kept entry, not the last drawn point. After
        // 120 at tick 0, 121 at tick 2 is dropped and 122 at tick 5 is kept. A drag back to the
        // left gives a negative distance and is dropped too, so the kept ticks rise.
        if (!kept.empty() && (e.Value == kept.back().Value || e.Tick - kept.back().Tick < 4))
            continue;
        kept.push_back(e);
    }
    return kept;
}

std::vector<TTempoEntry> TempoFade(std::int32_t from, std::int32_t to, int startTempo, int endTempo, int step)
{
    std::vector<TTempoEntry> out;
    if (step < 1)
        step = 1;
    // The division drops the remainder, so a fade may stop short of the end tempo: 120 to 95 in
    // steps of 10 gives n = 2 and ends at 100. For a rising fade both signs are flipped, so that
    // subtracting m * step raises the tempo.
    int n = (startTempo - endTempo) / step;
    if (n < 0)
        n = -n, step = -step;
    if (n < 1)
        return out;
    // n is at least 1 here. From 0 to 400 with 120 to 90 in steps of 10, n is 3 and len 133,
    // giving 120, 110, 100 and 90 at ticks 0, 133, 266 and 399.
    const std::int32_t len = zor::checkedAdd<std::int32_t>(to, -from) / n;
    if (len < 1)
        return out;
    for (int m = 0; m <= n; ++m) {
        TTempoEntry e;
        e.Tick = zor::checkedAdd<std::int32_t>(from, zor::checkedMul<std::int32_t>(m, len));
        e.Value = startTempo - m * step;
        out.push_back(e);
    }
    return out;
}

// The remainder of a negative number is negative in C++, hence the added 13: 0 moved by -1 gives
// 12.
int StepTransposition(int value, int delta) { return ((value + delta) % 13 + 13) % 13; }

std::string TranspositionLabel(int value)
{
    if (value == 7)
        return "6+";
    return std::to_string(value <= 6 ? value : value - 1);
}

std::int32_t LineBreakTick(std::int32_t tick, std::int32_t ticksPerQuarter)
{
    // At 480 ticks per quarter this is 60: tick 100 becomes 40, while tick 59 stays, so the result
    // doesn't turn negative.
    const std::int32_t thirtySecond = ticksPerQuarter / 8;
    return tick >= thirtySecond ? tick - thirtySecond : tick;
}

bool IsLineBreak(const std::string& text) { return !text.empty() && text[0] == '\r'; }

namespace {

// Stands for the tick of a list that has run out, so that the entries left in the other list come
// first.
constexpr std::int32_t EndTick = 1658880000;
constexpr std::size_t LongestLine = 79;

// The index of the first entry at or after i with a text; -1 past the end.
int nextNonEmpty(const TStrCounterColl& list, int i)
{
    for (; i < list.Count(); ++i)
        if (!list.Items(i)->Text.empty())
            return i;
    return -1;
}

std::string chordShown(const std::string& text)
{
    std::string s = TextBeforeAt(text);
    std::replace(s.begin(), s.end(), '%', 'b');
    std::replace(s.begin(), s.end(), '$', '#');
    return s;
}

// Columns count characters, not bytes; otherwise accented letters would push the chords out of
// place.
std::int32_t chars(const std::string& s) { return static_cast<std::int32_t>(Utf8CharCount(s)); }

std::vector<std::string> plainLines(const TStrCounterColl& lyrics, std::vector<std::string> out)
{
    std::string line;
    for (const auto& e : lyrics) {
        if (IsLineBreak(e->Text)) {
            out.push_back(line);
            line.clear();
        } else {
            line += e->Text;
        }
        // The length is tested after a whole syllable was added, so a line may run past the limit
        // but no syllable is split.
        if (Utf8CharCount(line) > LongestLine) {
            out.push_back(line);
            line.clear();
        }
    }
    if (!line.empty())
        out.push_back(line);
    return out;
}

} // namespace

std::vector<std::string> BuildKaraokeLines(const std::string& songName, const TStrCounterColl& lyrics,
                                           const TStrCounterColl& chords, bool withChords)
{
    std::vector<std::string> out{songName, std::string()};
    if (!withChords)
        return plainLines(lyrics, std::move(out));
    std::string lyricLine, chordLine;
    std::int32_t sylCol = 0, sylTick = 0, chordCol = 0, chordTick = 0;
    int li = nextNonEmpty(lyrics, 0), ci = nextNonEmpty(chords, 0), ahead = -1;
    // Chord line and lyric line go out as a pair, even if one is empty, so each chord line stays
    // directly above its lyrics. The columns restart with the new line; the ticks run on.
    auto flush = [&] {
        out.push_back(chordLine);
        out.push_back(lyricLine);
        chordLine.clear(), lyricLine.clear();
        sylCol = chordCol = 0;
    };
    while (li >= 0 || ci >= 0) {
        const std::int32_t a = li >= 0 ? lyrics.Items(li)->Tick : EndTick;
        const std::int32_t b = ci >= 0 ? chords.Items(ci)->Tick : EndTick;
        // At equal ticks the syllable goes first, so its column is already known when the chord
        // above it is placed.
        if (b < a || li < 0) {
            std::string gap = " ";
            if (sylTick > chordTick && sylCol > chordCol) {
                // Estimates how many columns the chord lies after the previous one, from the
                // columns per tick between that chord and the latest syllable. With chord column 2
                // at tick 0, syllable column 10 at tick 480 and the new chord at 480, n is 8 and
                // the gap 9 spaces.
                const double n = static_cast<double>(sylCol - chordCol) / (sylTick - chordTick) * (b - chordTick);
                const int k = zor::checkedRoundInt(n);
                gap = k < 0 ? std::string() : std::string(static_cast<std::size_t>(k) + 1, ' ');
            }
            chordCol = chars(chordLine) + chars(gap) + 1;
            chordTick = b;
            chordLine += gap + chordShown(chords.Items(ci)->Text);
            ci = nextNonEmpty(chords, ci + 1);
        } else {
            const std::string& t = lyrics.Items(li)->Text;
            if (IsLineBreak(t)) {
                flush();
            } else {
                const bool spaceAhead = ahead >= 0 && lyrics.Items(ahead)->Text[0] == ' ';
                sylCol = chars(lyricLine);
                sylTick = a;
                lyricLine += spaceAhead ? t : LyricSyllableText(t, true);
            }
            li = nextNonEmpty(lyrics, li + 1);
            ahead = li >= 0 ? nextNonEmpty(lyrics, li + 2) : -1;
        }
        if (Utf8CharCount(chordLine) > LongestLine || Utf8CharCount(lyricLine) > LongestLine)
            flush();
    }
    if (!lyricLine.empty())
        flush();
    return out;
}

} // namespace globalctrl
