#include "render/u_RhythmAnalysis.h"

#include <algorithm>
#include <cmath>

#include "Zor_Lib/Zor_Midi.h"
#include "layout/layout_math.h"
#include "layout/u_BarInfo.h"
#include "model/u_Counter.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_MidiMsg.h"
#include "model/u_NotenMap.h"
#include "layout/u_BarNotes.h"

using layoutmath::add;
using layoutmath::sub;

namespace {

using Set = std::uint32_t;

[[nodiscard]] constexpr Set only(int mark) { return bmk::bit(mark); }
[[nodiscard]] constexpr bool has(Set s, int mark) { return (s & bmk::bit(mark)) != 0; }

// Numerators whose bars the analysis treats as compound (in x/8) and never
// writes in half or quarter triplets.
[[nodiscard]] bool compoundNumerator(int num)
{
    return num == 3 || num == 5 || num == 6 || num == 7 || num == 9 || num == 12;
}

// Offset of the fixed look-ahead a note-off position gets before it is
// compared with the quarter-triplet grid (ticks, at any resolution).
constexpr std::int32_t NoteOffLead = 6;

// The marks of one bar read and written through its grid: a beat or group
// index past the grid reads no marks and writes none.
class Grid {
public:
    explicit Grid(const TRhythmBar& bar) : m_info(*bar.BarInfo), m_marks(*bar.BarStruct) {}

    [[nodiscard]] bool beatOk(int b) const
    {
        return b >= 0 && b < 12 && m_info.BeatLengths[static_cast<std::size_t>(b)] > 0;
    }
    [[nodiscard]] bool groupOk(int g) const
    {
        return g >= 0 && g < 5 && m_info.GroupLengths[static_cast<std::size_t>(g)] > 0;
    }
    [[nodiscard]] Set beat(int b) const { return beatOk(b) ? m_marks.BeatMarks[b] : 0; }
    void setBeat(int b, Set s)
    {
        if (beatOk(b))
            m_marks.BeatMarks[b] = s;
    }
    [[nodiscard]] Set group(int g) const { return groupOk(g) ? m_marks.GroupMarks[g] : 0; }
    void setGroup(int g, Set s)
    {
        if (groupOk(g))
            m_marks.GroupMarks[g] = s;
    }
    [[nodiscard]] Set& bar() { return m_marks.BarMarks; }

    [[nodiscard]] int beatAt(std::int32_t offset) const { return m_info.BeatAt(offset); }
    [[nodiscard]] int groupAt(std::int32_t offset) const { return m_info.GroupAt(offset); }
    // A beat or group past the grid stands for the whole bar.
    [[nodiscard]] std::int32_t beatStart(int b) const { return beatOk(b) ? m_info.BeatStart(b) : 0; }
    [[nodiscard]] std::int32_t groupStart(int g) const { return groupOk(g) ? m_info.GroupStart(g) : 0; }
    [[nodiscard]] std::int32_t groupLength(int g) const
    {
        return groupOk(g) ? m_info.GroupLengths[static_cast<std::size_t>(g)] : m_info.BarLength;
    }
    [[nodiscard]] std::int32_t barLength() const { return m_info.BarLength; }
    [[nodiscard]] int beatCount() const
    {
        int n = 0;
        while (n < 12 && beatOk(n))
            ++n;
        return n;
    }

    // The beats from the first beat of group g up to beat b: the first
    // becomes {first}, every later one {later}.
    void fill(int g, int b, int first, int later)
    {
        const int from = beatAt(groupStart(g));
        for (int k = from; k <= b && k < 12; ++k)
            setBeat(k, only(k == from ? first : later));
    }
    // Groups 0 to last (inclusive) become {mark}.
    void setGroupsUpTo(int last, int mark)
    {
        for (int k = 0; k <= last && k < 5; ++k)
            setGroup(k, only(mark));
    }

private:
    const TBarInfoObject& m_info;
    TBarStructObject& m_marks;
};

// The classification of one bar: the lengths of the resolution, the meter
// and the event lookups the rules need.
class Analysis {
public:
    explicit Analysis(const TRhythmBar& bar)
        : m_bar(bar)
        , m_grid(bar)
        , H(TickerRes.Half)
        , Q(TickerRes.Quarter)
        , DQ(TickerRes.DottedQuarter)
        , E(TickerRes.Eighth)
        , H3(TickerRes.HalfTriplet)
        , Q3(TickerRes.QuarterTriplet)
        , E3(TickerRes.EighthTriplet)
        , S3(TickerRes.Triplet16th)
    {
        if (!bar.BarInfo || !bar.BarStruct || !bar.Events)
            throw zor::ZorError("Rhythm analysis without bar layout, marks or events");
    }

    // A resolution too coarse for sixteenth triplets has no grid to test
    // positions against: its bars keep the marks they start with.
    [[nodiscard]] bool usable() const { return H > 0 && Q > 0 && DQ > 0 && E > 0 && H3 > 0 && Q3 > 0 && E3 > 0 && S3 > 0; }

    // at: the entry's index in the event list (the first entry at or after
    // its tick), from where the lookups of a note's start and of the next
    // note walk without searching the list again.
    void classify(const TMidiCounter& entry, int at, std::int32_t m);

private:
    // Position in the bar of an event-list tick.
    [[nodiscard]] std::int32_t barPos(std::int32_t tick) const
    {
        return sub(add(tick, m_bar.PartStart), m_bar.BarStart);
    }
    [[nodiscard]] bool inLayer(int voice) const { return VoiceMatches(voice, m_bar.LayerCode, m_bar.OneStaff); }
    [[nodiscard]] bool keyShown(int key) const
    {
        return !(m_bar.DrumMap && m_bar.NoteMap) || m_bar.NoteMap->FindKey(key) != nullptr;
    }
    // The note-on of a note-off at the entry at index at: the last message
    // of the key before it, when that is a note-on.
    [[nodiscard]] const TMidiMsg* noteOnOf(int key, int at, std::int32_t& onTick) const;
    // Bar position of the first note-on of the layer after the entry at
    // index at, whose tick is the event-list tick (or at it, with atTick:
    // the note struck where a note-off ends its predecessor); false when
    // none follows.
    [[nodiscard]] bool nextNoteOn(int at, std::int32_t tick, bool atTick, std::int32_t& pos) const;

    void noteOn(std::int32_t m, std::int32_t eventTick, int at);
    void noteOff(std::int32_t m, std::int32_t eventTick, int at, const TMidiMsg& msg);
    void finish(int b);

    const TRhythmBar& m_bar;
    Grid m_grid;
    const std::int32_t H, Q, DQ, E, H3, Q3, E3, S3;
};

const TMidiMsg* Analysis::noteOnOf(int key, int at, std::int32_t& onTick) const
{
    const TMidiCounterColl& ev = *m_bar.Events;
    for (int i = std::min(at, ev.Count()) - 1; i >= 0; --i) {
        const TMidiCounter& e = *ev.Items(i);
        // Within one tick a key's note-off ends the note before, so a
        // note-on there is the one looked for.
        bool ended = false;
        for (const TMidiMsg& msg : e.Messages) {
            if (msg.Data1 != key)
                continue;
            const int kind = GetMsgKind(msg);
            if (kind == 144) {
                onTick = e.Tick;
                return &msg;
            }
            ended = ended || kind == 128;
        }
        if (ended)
            return nullptr;
    }
    return nullptr;
}

bool Analysis::nextNoteOn(int at, std::int32_t tick, bool atTick, std::int32_t& pos) const
{
    const TMidiCounterColl& ev = *m_bar.Events;
    int first = std::max(at, 0);
    while (!atTick && first < ev.Count() && ev.Items(first)->Tick <= tick)
        ++first;
    for (int i = first; i < ev.Count(); ++i) {
        const TMidiCounter& e = *ev.Items(i);
        for (const TMidiMsg& msg : e.Messages)
            if (GetMsgKind(msg) == 144 && inLayer(msg.GetVoice(m_bar.ScoreNr)) && keyShown(msg.Data1)) {
                pos = barPos(e.Tick);
                return true;
            }
    }
    return false;
}

void Analysis::finish(int b)
{
    m_grid.bar() = only(15);
    Set s = m_grid.beat(b) & ~only(0);
    m_grid.setBeat(b, s == 0 ? only(0) : s);
}

void Analysis::classify(const TMidiCounter& entry, int at, std::int32_t m)
{
    if (m == 0 || !usable())
        return;
    for (const TMidiMsg& msg : entry.Messages) {
        const int kind = GetMsgKind(msg);
        if (kind != 144 && kind != 128)
            continue;
        if (!keyShown(msg.Data1))
            continue;
        if (kind == 144) {
            if (inLayer(msg.GetVoice(m_bar.ScoreNr)))
                noteOn(m, entry.Tick, at);
        } else {
            noteOff(m, entry.Tick, at, msg);
        }
    }
}

void Analysis::noteOn(std::int32_t m, std::int32_t eventTick, int at)
{
    const int num = m_bar.MeterNum;
    const int den = m_bar.MeterDen;
    const bool compoundNum = compoundNumerator(num);
    const int b = m_grid.beatAt(m);
    const int g = m_grid.groupAt(m);
    Set& W = m_grid.bar();
    const std::int32_t gStart = m_grid.groupStart(g);

    // Half-note triplets over the bar.
    if (m % H3 == 0 && !compoundNum && den != 8 && !has(W, 15) && m != m_grid.barLength()) {
        if (m != gStart) {
            if (W == only(0) && g > 0) {
                W = only(15);
                m_grid.setGroup(g, only(13));
            } else {
                W = only(14);
                m_grid.setGroup(g, only(14));
            }
        }
        return;
    }

    // Quarter triplets over a half-note group.
    if (m % Q3 == 0 && m_grid.groupLength(g) == H && !compoundNum && !has(m_grid.group(g), 15)) {
        if (has(W, 14)) {
            W = only(15);
            m_grid.setGroupsUpTo(g, 13);
        } else if (m != gStart) {
            m_grid.setGroup(g, only(13));
            if (m_bar.Swing && (m - gStart) / Q3 == 1) {
                std::int32_t next = 0;
                if (!nextNoteOn(at, eventTick, false, next) || next - m >= H3) {
                    m_grid.setBeat(b, only(11));
                    m_grid.setGroup(g, only(15));
                }
            }
        }
        finish(b);
        return;
    }

    // Eighth triplets within a beat.
    const Set B = m_grid.beat(b);
    if (m % E3 == 0 && !has(B, 9) && !has(B, 2) && (den == 4 || den == 2 || (num == 4 && den == 8))) {
        const Set G = m_grid.group(g);
        if (m == m_grid.beatStart(b)) {
            if (has(G, 13)) {
                if (m_bar.Swing)
                    m_grid.fill(g, b, 11, 11);
                else
                    m_grid.fill(g, b, 10, 10);
            }
        } else if (has(W, 14)) {
            m_grid.setGroupsUpTo(g - 1, 13);
            m_grid.setBeat(b, only(10));
        } else if (has(G, 13)) {
            if (m_bar.Swing) {
                m_grid.fill(g, b, 11, 11);
                m_grid.setBeat(b, only(10));
            } else {
                m_grid.fill(g, b, 10, 10);
            }
        } else if (m_bar.Swing && B == only(12)) {
            m_grid.setBeat(b, only(0));
        } else {
            const std::int32_t d = m - m_grid.beatStart(b);
            if (m_bar.Swing && d / E3 >= 2 && d % E3 == 0 && B != only(10))
                m_grid.setBeat(b, only(11));
            else
                m_grid.setBeat(b, only(10));
        }
        m_grid.setGroup(g, only(15));
        finish(b);
        return;
    }

    const bool compound = compoundNum && den == 8;
    const std::int32_t r = m % (compound ? DQ : Q);
    const std::int32_t n = layoutmath::roundDiv(r, S3);

    // Sixteenth triplets inside single eighths.
    if (eventTick % S3 == 0) {
        Set s = B;
        if (n == 1 || n == 2) {
            if (!(has(s, 0) && n == 2)) {
                if ((has(s, 0) || has(s, 12) || has(s, 10)) && !has(s, 6))
                    s = only(3);
                s |= only(2);
            }
        } else {
            if (has(s, 10) && (n == 3 || n == 6))
                s = n == 3 ? (only(2) | only(3)) : (only(2) | only(5));
            if (n == 4 || n == 5) {
                if (!has(s, 4)) {
                    if (has(s, 0) && n == 5) {
                        s = only(9);
                    } else {
                        s &= ~only(0);
                        if (has(s, 10))
                            s = (s & ~only(10)) | only(2) | only(3);
                        if (has(s, 7))
                            s &= ~only(4);
                        else
                            s |= only(4) | only(2);
                    }
                }
            } else if (n == 7 || n == 8) {
                if (!((has(s, 0) && n == 8) || has(s, 5))) {
                    s &= ~only(0);
                    if (has(s, 8))
                        s &= ~only(5);
                    else
                        s |= only(5) | only(2);
                }
            } else if ((has(s, 0) || has(s, 12)) && m % E == 0) {
                s = only(11);
            }
        }
        m_grid.setBeat(b, s);
        m_grid.setGroup(g, only(15));
        finish(b);
        return;
    }

    // Short values.
    if (has(W, 14)) {
        m_grid.setGroupsUpTo(g - 1, 13);
        m_grid.setGroup(g, only(15));
        m_grid.fill(g, b, 0, 9);
        finish(b);
        return;
    }
    if (has(m_grid.group(g), 13))
        m_grid.fill(g, b, 10, 10);
    Set s = m_grid.beat(b);
    if (!has(s, 2))
        s = (s & ~only(10)) | only(9);
    if (n < 4)
        s = (s & ~only(3)) | only(6);
    else if (n < 7)
        s = (s & ~only(4)) | only(7);
    else if (n < 10)
        s = (s & ~only(5)) | only(8);
    s |= only(9);
    s &= ~only(12);
    m_grid.setBeat(b, s);
    m_grid.setGroup(g, only(15));
    finish(b);
}

void Analysis::noteOff(std::int32_t m, std::int32_t eventTick, int at, const TMidiMsg& msg)
{
    std::int32_t onTick = 0;
    const TMidiMsg* on = noteOnOf(msg.Data1, at, onTick);
    const int voice = on ? on->GetVoice(m_bar.ScoreNr) : msg.GetVoice(m_bar.ScoreNr);
    if (!inLayer(voice))
        return;

    std::int32_t t = m;
    if (t > 0 && t % E == 0)
        t = t - 1;
    const int b = m_grid.beatAt(t);
    const int g = m_grid.groupAt(t);
    const std::int32_t s = on ? barPos(onTick) : 0;
    const std::int32_t length = on ? sub(eventTick, onTick) : 0;
    double f = std::fmod(static_cast<double>(t + NoteOffLead) / Q3, 1.0);
    if (f < 0)
        f += 1.0;
    Set& W = m_grid.bar();

    if (has(W, 14)) {
        if (on && (m_bar.DrumMap ? H3 : length) < Q) {
            auto closeGroups = [&](int last) {
                for (int k = 0; k <= last && k < 5; ++k)
                    m_grid.setGroup(k, m_grid.group(k) == only(14) ? only(13) : only(15));
            };
            if (f >= 0.7 || f == 0) {
                closeGroups(g);
                W = only(15);
            } else {
                closeGroups(g - 1);
                m_grid.setGroup(g, only(15));
                m_grid.fill(g, b, 0, 10);
                W = only(15);
            }
        }
    } else if (has(m_grid.group(g), 13)) {
        if (on && s % H == Q3) {
            std::int32_t next = 0;
            if (nextNoteOn(at, eventTick, true, next)) {
                if (next - s == Q3)
                    f = 0;
                else if (next - s < Q3)
                    f = 99;
            } else if (m_bar.Swing) {
                f = static_cast<double>(t + NoteOffLead) / Q3;
                if (f > 0.7) {
                    m_grid.setBeat(b, only(11));
                    m_grid.setGroup(g, only(15));
                }
            }
        } else {
            if (on && b > 0 && m_grid.beat(b - 1) == only(0) && m_grid.group(g) == only(13) &&
                (m_bar.DrumMap ? Q3 : length) <= E3) {
                m_grid.fill(g, b, 0, 10);
                m_grid.setGroup(g, only(15));
            }
            f = 0;
        }
        if (f == 99) {
            if (m_bar.Swing)
                m_grid.setBeat(b, only(11));
            else
                m_grid.fill(g, b, 10, 0);
            m_grid.setGroup(g, only(15));
        } else if (m_bar.Swing && f > 0.2 && f < 0.7) {
            m_grid.setBeat(b, only(11));
            m_grid.setGroup(g, only(15));
        }
    } else {
        const Set G = m_grid.group(g);
        if (!has(G, 15) && on && has(G, 0) && m_grid.beatStart(b) < s && f > 0 && f < 0.7) {
            m_grid.setGroup(g, only(15));
            W = only(15);
        }
    }
    const Set rest = m_grid.beat(b) & ~only(0);
    m_grid.setBeat(b, rest == 0 ? only(0) : rest);
}

} // namespace

void ResetBarMarks(TBarStructObject& marks)
{
    // Every beat, the tenth to twelfth of 10/4 to 12/4 too: a structure
    // measured again (a re-measured system) would otherwise keep their marks
    // from the pass before, and a beat without mark 0 quantises otherwise.
    for (std::uint32_t& b : marks.BeatMarks)
        b = bmk::bit(0);
    for (std::uint32_t& g : marks.GroupMarks)
        g = bmk::bit(0);
    marks.BarMarks = bmk::bit(0);
}

std::int32_t AnalysisPosition(const TRhythmBar& bar, std::int32_t eventTick, std::int32_t minValue)
{
    const std::int32_t pos = sub(add(eventTick, bar.PartStart), bar.BarStart);
    const std::int32_t s3 = TickerRes.Triplet16th;
    if ((s3 > 0 && pos % s3 == 0) || minValue <= 0)
        return pos;
    return layoutmath::mul(layoutmath::roundDiv(pos, minValue), minValue);
}

void ClassifyTick(const TRhythmBar& bar, const TMidiCounter& entry, std::int32_t m)
{
    const TTickFind f = bar.Events ? bar.Events->FindTick(entry.Tick) : TTickFind{};
    Analysis(bar).classify(entry, f.Result == -1 ? (bar.Events ? bar.Events->Count() : 0) : f.Index, m);
}

void AnalyseBar(const TRhythmBar& bar, std::int32_t minValue)
{
    Analysis analysis(bar);
    if (!analysis.usable())
        return;
    const TMidiCounterColl& ev = *bar.Events;
    const std::int32_t from = sub(bar.BarStart, bar.PartStart);
    const std::int32_t to = sub(bar.BarEnd, bar.PartStart);
    const TTickFind f = ev.FindTick(from);
    if (f.Result != -1)
        for (int i = f.Index; i < ev.Count(); ++i) {
            const TMidiCounter& e = *ev.Items(i);
            if (e.Tick >= to)
                break;
            analysis.classify(e, i, AnalysisPosition(bar, e.Tick, minValue));
        }

    if (!compoundNumerator(bar.MeterNum))
        return;
    Grid grid(bar);
    if (!has(grid.group(0), 13))
        return;
    for (std::uint32_t& g : bar.BarStruct->GroupMarks)
        g = only(15);
    const int beats = grid.beatCount();
    for (int b = 0; b < beats; ++b)
        grid.setBeat(b, only(10));
    if (bar.MeterDen == 8)
        for (int b = 0; b < beats; ++b)
            if (has(grid.beat(b), 10))
                grid.setBeat(b, only(9));
}
