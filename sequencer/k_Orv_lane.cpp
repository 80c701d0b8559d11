// The controller lane: its data, layout, painting and handles; and its
// value scale control. The gestures are in k_Orv_laneedit.cpp.

// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "song/u_TapeO.h"
#include "layout/u_MarkedList.h"
#include "layout/u_MarkedObj.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_MidiMsg.h"
#include "model/u_Part.h"
#include "model/u_TrackHeader.h"
#include "Zor_Lib/zor_checked.h"
#include "sequencer/k_Orv.h"
#include "sequencer/k_Orv_scale.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "platform/plat_Canvas.h"

using zor::checkedAdd;
using zor::checkedRoundInt;
using zor::checkedSub;
using zor::checkedTruncInt;

namespace {
// The value in force before a part: of the lane's messages in the nearest
// earlier part of the track that has one, the last one's value.
std::optional<int> laneValueBefore(const TTrackHeader& track, int partIndex,
                                   const std::function<std::optional<int>(const TMidiMsg&)>& valueOf)
{
    // Goes backwards part by part and stops at the first with a match. Within a part the scan runs
    // forwards and keeps overwriting, so its last matching message wins. The result is whatever
    // valueOf returns; paintPart passes pixel heights, not raw values.
    for (int i = partIndex - 1; i >= 0; --i) {
        std::optional<int> last;
        for (const auto& e : track.Parts.Items(i)->CtrlList)
            for (const TMidiMsg& m : e->Messages)
                if (const std::optional<int> v = valueOf(m))
                    last = v;
        if (last)
            return last;
    }
    return std::nullopt;
}

// The message of a list at the tick that is the entry's: the same object
// when it is still there, else one equal in its bytes.
TMidiMsg* findEntryMessage(const TMidiCounterColl& list, std::int32_t tick, const TMarkedMidiObj& entry)
{
    // The stored pointer is compared with addresses in the live list and not dereferenced, so an
    // entry whose message has since been moved or deleted falls through to the byte comparison.
    if (TMidiList* at = list.GetTickMsgList(tick)) {
        for (TMidiMsg& m : *at)
            if (&m == entry.Message)
                return &m;
    }
    const TMsgFind f = FindMsgAtTick(list, tick, entry.Status, entry.Data1, entry.Data2);
    return f ? f.Msg : nullptr;
}

// The button-shadow colour of the bar lines of the tempo lane.
constexpr plat::TColor ButtonShadow = 0xA0A0A0;

// Two 7-bit halves, low one first, shifted so that the centre is 0: bytes 0 and 64 give 64 * 128 -
// 8192 = 0. The range is -8192..8191.
int bendOf(const TMidiMsg& m) { return (m.Data1 & 127) + (m.Data2 & 127) * 128 - 8192; }
} // namespace

// ---------------------------------------------------------------- TCtrlRoll

TCtrlRoll::TCtrlRoll(QWidget* owner) : TFirstGridWindow(owner, 14)
{
    setObjectName(QStringLiteral("CtrlRoll"));
    m_ticksPerPixel = 3.0;
    m_verticalAutoScroll = false;
    m_horizontalAutoScroll = false;
    m_dragMode = dragmode::Press;
    // Milliseconds from a monotonic clock, so differences between two readings are not upset by a
    // change of the system time.
    m_clock = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    UpdateLayout();
}

TCtrlRoll::~TCtrlRoll() = default;

void TCtrlRoll::SetLane(int laneKind, int keyFilter, int scaleKind)
{
    // The scale kind must be stored before UpdateLayout, which decides from it where the zero line
    // goes.
    m_laneKind = laneKind, m_keyFilter = keyFilter, m_scaleKind = scaleKind;
    UpdateLayout();
    Invalidate();
}

// A key filter of -1 means no filter; scale 11 is the one that spans 0..240.
void TCtrlRoll::SetTempoLane() { SetLane(Tempo, -1, 11); }

void TCtrlRoll::GetLane(int& laneKind, int& keyFilter, int& scaleKind) const
{
    laneKind = m_laneKind, keyFilter = m_keyFilter, scaleKind = m_scaleKind;
}

void TCtrlRoll::SetKeyFilter(int key)
{
    m_keyFilter = key;
    Invalidate();
}

bool TCtrlRoll::centred() const { return ctrlscale::IsCentred(m_scaleKind); }

void TCtrlRoll::UpdateLayout()
{
    // Derived from the current height, so it has to run again whenever the height or the scale
    // kind changes. For a height of 110 the zero line is at 55 on a centred scale and at 105
    // otherwise.
    const int h = height();
    m_topLimit = centred() ? 5 : 10;
    m_bottomLimit = h - 5;
    m_zeroLine = centred() ? (h - 10) / 2 + 5 : h - 5;
}

int TCtrlRoll::ValueHeight(int v) const
{
    // Gives a signed pixel distance from the zero line, positive upwards. Centred scales subtract
    // their middle value first: at height 137, scale 4 has one pixel per step, so 127 gives 63 and
    // 0 gives -64. Scale 6 takes a bend that is already signed. The 10 or 15 pixels taken off the
    // height are the margins set in UpdateLayout.
    const double h = height();
    switch (m_scaleKind) {
    case 4:
    case 5: return checkedRoundInt((h - 10) / 127 * (v - 64));
    case 6: return checkedTruncInt((h - 10) / 16384 * v);
    case 9: return checkedRoundInt((h - 10) / 48 * (v - 24));
    case 10: return checkedRoundInt((h - 15) / 24 * v);
    case 11: return checkedRoundInt((h - 15) / 240 * v);
    default: return checkedRoundInt((h - 15) / 127 * v);
    }
}

int TCtrlRoll::MessageHeight(const TMidiMsg& m) const
{
    // Works from the message where ValueHeight works from a plain value. The two must agree for a
    // lane, or the selected bars of paintSelected would not cover the bars drawn by paintPart and
    // paintTempo.
    const double h = height();
    switch (m_laneKind) {
    // A tempo message carries its tempo in the flags, not in the data bytes.
    case Tempo: return checkedRoundInt((h - 15) / 240 * m.GetFlags());
    case grafic::Velocity:
    case grafic::KeyPressure: return checkedRoundInt((h - 15) / 127 * m.Data2);
    // Channel pressure has a single data byte, so its value is in Data1.
    case grafic::ChannelPressure: return checkedRoundInt((h - 15) / 127 * m.Data1);
    case grafic::PitchBend: return checkedTruncInt((h - 10) / 16384 * bendOf(m));
    default:
        // A controller: the centred and small ranges of their own, the
        // others over 0..127.
        if (m_scaleKind == 4 || m_scaleKind == 5 || m_scaleKind == 9 || m_scaleKind == 10)
            return ValueHeight(m.Data2);
        return checkedRoundInt((h - 15) / 127 * m.Data2);
    }
}

bool TCtrlRoll::laneMessage(const TMidiMsg& m) const
{
    const int status = m.Status & 0xF0;
    // Lane kinds 0..127 are controller numbers and are matched against Data1 of a control change
    // (176). Larger kinds are compared with the status, whose low four bits, the channel, were
    // masked off above.
    if (m_laneKind >= 0 && m_laneKind <= 127)
        return status == 176 && m.Data1 == m_laneKind;
    if (m_laneKind == grafic::Velocity)
        return status == 144 && m.Data2 > 0;
    return status == m_laneKind;
}

int TCtrlRoll::partEventX(const TPart& part, std::int32_t tick) const
{
    // Event ticks are relative to the part and shifted by one, unlike the absolute ticks of
    // absoluteX. With a part start of 960, tick 239, view start 0 and 3 ticks per pixel, x is 1200
    // / 3 = 400. The checked sums raise an error on overflow, which Paint catches.
    const std::int32_t t = checkedAdd(checkedAdd(part.StartTick, tick), std::int32_t{1});
    return checkedRoundInt(static_cast<double>(checkedSub(t, m_startTick)) / m_ticksPerPixel);
}

int TCtrlRoll::absoluteX(std::int32_t tick) const
{
    return checkedRoundInt(static_cast<double>(checkedSub(tick, m_startTick)) / m_ticksPerPixel);
}

// ---------------------------------------------------------------- painting

void TCtrlRoll::paintBackground(int from, int to)
{
    plat::Canvas& c = GetCanvas();
    const int w = width(), h = height();
    // Both ends are inclusive, hence the to + 1 in the rectangles below.
    from = std::max(from, 0), to = std::min(to, w);
    if (from > to)
        return;
    const plat::TRect clip{from, 0, to + 1, h};
    c.SetClipRect(&clip);
    c.Pen.Mode = plat::pmCopy;
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.Pen.Width = 1;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    if (tempoLane()) {
        c.Brush.Color = plat::clWhite;
        c.FillRect(clip);
    } else {
        c.Brush.Color = Outside;
        c.FillRect(clip);
        if (m_part) {
            // The part is cut to the requested range; when it lies wholly outside, left is not
            // below right and nothing is filled.
            const int left = std::max(absoluteX(m_part->StartTick), from);
            const int right = std::min(absoluteX(m_part->EndTick), to + 1);
            if (left < right) {
                c.Brush.Color = gridcolor::PartBackground;
                c.FillRect(plat::TRect{left, 0, right, h});
            }
            PaintBeatLines();
        }
    }
    // Drawn after the fills, which would otherwise cover the scale.
    ctrlscale::DrawScale(c, m_scaleKind, h, false, from, to + 1);
    c.SetClipRect(nullptr);
}

void TCtrlRoll::RepaintRange(int from, int to)
{
    // The ends may come in either order. What comes back is the background alone: bars and handles
    // in the range are not redrawn here.
    if (from > to)
        std::swap(from, to);
    paintBackground(from, to);
}

void TCtrlRoll::paintPart(const TPart& part, bool isCurrent)
{
    plat::Canvas& c = GetCanvas();
    const int w = width(), h = height();
    const plat::TColor color = isCurrent ? plat::clBlue : OtherPart;
    const plat::TColor hold = isCurrent ? HoldColor : OtherPart;
    const int left = absoluteX(part.StartTick), right = absoluteX(part.EndTick);
    c.Pen.Color = OtherPart;
    // Both borders are drawn before the clip is set, and the range test keeps each of them to the
    // visible width.
    for (int x : {left, right})
        if (x >= 0 && x <= w) {
            c.MoveTo(x, 0);
            c.LineTo(x, h);
        }
    if (right < 0 || left > w)
        return;
    // Limits the bars to this part, so that a hold area or an event cannot run into its neighbour.
    const plat::TRect clip{std::max(left, 0), 0, std::min(right, w) + 1, h};
    c.SetClipRect(&clip);
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    auto fill = [&](int x1, int x2, int base, int height) {
        c.Brush.Color = color;
        // Heights can be negative on centred lanes, so top and bottom are sorted: base 55 with
        // height 20 fills 35..55, with height -20 it fills 55..75.
        c.FillRect(plat::TRect{x1, std::min(base, base - height), x2, std::max(base, base - height)});
    };
    auto holdArea = [&](int x1, int x2, int base, int height) {
        c.Brush.Color = hold;
        c.FillRect(plat::TRect{x1, std::min(base, base - height), x2, std::max(base, base - height)});
    };
    // From here lastX and lastHeight describe the value still in force; the area from the last
    // event up to the next is filled with it.
    int lastX = left;
    int lastHeight = 0;
    bool level = false;
    // A velocity belongs to its own note and does not last until the next one, so this lane has
    // bars without hold areas and ignores the earlier parts.
    if (m_laneKind == grafic::Velocity) {
        for (const auto& e : part.NoteList)
            for (const TMidiMsg& m : e->Messages)
                if (GetMsgKind(m) == 144 && m.Data2 > 0 && (m_keyFilter < 0 || m.Data1 == m_keyFilter)) {
                    const int x = partEventX(part, e->Tick);
                    fill(x, x + 2, h - 5, MessageHeight(m));
                }
        c.SetClipRect(nullptr);
        return;
    }
    // Pressure bars stand on the bottom margin; controllers and pitch bend start from the zero
    // line, which may lie in the middle.
    const bool fromBottom = m_laneKind == grafic::KeyPressure || m_laneKind == grafic::ChannelPressure;
    const int base = fromBottom ? h - 5 : m_zeroLine;
    const TTrackHeader* track = m_trackNumber >= 1 && m_trackNumber <= 64 ? &m_song->Track(m_trackNumber) : nullptr;
    const int index = track ? track->Parts.IndexOf(&part) : -1;
    // The first part has nothing before it, and an index of -1 means the part is not in this
    // track.
    if (track && index > 0) {
        const std::optional<int> before = laneValueBefore(*track, index, [this](const TMidiMsg& m) -> std::optional<int> {
            if (!laneMessage(m))
                return std::nullopt;
            return MessageHeight(m);
        });
        if (before) {
            // The value carried over from an earlier part fills the stretch up to the first event
            // here.
            lastHeight = *before;
            level = m_laneKind <= 127 || lastHeight != 0;
        }
    }
    const bool stopEarly = fromBottom;
    bool drawn = false;
    for (const auto& e : part.CtrlList) {
        bool past = false;
        for (const TMidiMsg& m : e->Messages) {
            if (!laneMessage(m))
                continue;
            const int x = partEventX(part, e->Tick);
            const int height = MessageHeight(m);
            // Events left of the window get no bar, but they still update lastX and lastHeight
            // below, so the level at the window's left edge is right.
            if (x > 0) {
                fill(x, x + 1, base, height);
                // Several messages at one tick share an x, so no hold area comes between them and
                // the last one sets the level that follows.
                if (lastX + 1 < x)
                    holdArea(lastX + 1, x, base, lastHeight);
            }
            lastX = x, lastHeight = height;
            drawn = true;
            past = x > w;
        }
        // Pressure lanes stop at the first event past the right edge; the other lanes walk the
        // whole list.
        if (past && stopEarly)
            break;
    }
    // Decides whether the stretch after the last event is filled. A controller needs a value from
    // this part or an earlier one; the other kinds need a level other than zero.
    if (m_laneKind <= 127)
        level = level || drawn;
    else
        level = lastHeight != 0;
    // Once an event lies beyond the window, lastX fails this test and no tail is drawn. The area
    // may run to the part's end because the clip cuts it at the window.
    if (lastX + 1 < w && level)
        holdArea(lastX + 1, right, base, lastHeight);
    c.SetClipRect(nullptr);
}

void TCtrlRoll::paintTempo()
{
    plat::Canvas& c = GetCanvas();
    const int w = width(), h = height();
    if (m_song->TaktArtList) {
        const TTaktArtListe& meters = *m_song->TaktArtList;
        std::uint16_t style = 0;
        std::int32_t bar = m_startBar, tick = 0;
        if (meters.GetBarStart(bar, style, tick)) {
            // every fourth bar from bar 1, and where the meter changes
            std::uint16_t lineStyle = style;
            c.Pen.Color = ButtonShadow;
            for (;;) {
                const int x = checkedTruncInt(static_cast<double>(checkedSub(tick, m_startTick)) / m_ticksPerPixel);
                if (x > w)
                    break;
                // Bars 1, 5, 9 and so on get a line, as does each bar whose meter differs from
                // that of the last line drawn.
                if ((bar - 1) % 4 == 0 || style != lineStyle) {
                    c.MoveTo(x, 0);
                    c.LineTo(x, h);
                    lineStyle = style;
                }
                meters.NextBar(bar, style, tick);
            }
        }
    }
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    // The tempo in force at the left edge stands in for the events before m_startTick, which the
    // loop skips.
    int level = checkedTruncInt((h - 15.0) / 240 * m_song->GetTempoAt(m_startTick));
    int lastX = 0;
    for (const auto& e : m_song->GlobalCtrlColl) {
        if (e->Tick < m_startTick)
            continue;
        for (const TMidiMsg& m : e->Messages) {
            if (m.Status != Tempo)
                continue;
            const int x = absoluteX(e->Tick);
            const int height = MessageHeight(m);
            c.Brush.Color = plat::clBlue;
            c.FillRect(plat::TRect{x, h - 5 - height, x + 2, h - 5});
            // The level still holds the previous tempo here; it is replaced after this area has
            // been filled.
            if (lastX + 1 < x) {
                c.Brush.Color = HoldColor;
                c.FillRect(plat::TRect{lastX + 1, h - 5 - level, x, h - 5});
            }
            lastX = x, level = height;
        }
        // Checked after all messages of a tick, once the area up to the right edge has been
        // filled.
        if (lastX > w)
            break;
    }
    if (lastX + 1 < w && level != 0) {
        c.Brush.Color = HoldColor;
        c.FillRect(plat::TRect{lastX + 1, h - 5 - level, w, h - 5});
    }
}

TMarkedMidiObj* TCtrlRoll::selected(int index) const
{
    if (!m_song || index < 0 || index >= m_song->MarkedList.Count())
        return nullptr;
    TMarkedObjBase* e = m_song->MarkedList[index];
    // The marked list holds other kinds of objects too. The kind must be checked before the cast,
    // and the second test relies on the values from Controller to Tempo being contiguous.
    if (e->Kind != mk::MidiNote && (e->Kind < mk::Controller || e->Kind > mk::Tempo))
        return nullptr;
    return static_cast<TMarkedMidiObj*>(e);
}

TMidiMsg* TCtrlRoll::liveMessage(const TMarkedMidiObj& entry) const
{
    if (!m_song)
        return nullptr;
    // Tempo entries pair with the tempo lane and nothing else, so a mismatch on either side gives
    // null. The first tempo message at the tick is taken, without comparing its bytes.
    if (tempoLane() || entry.Kind == mk::Tempo) {
        if (!tempoLane() || entry.Kind != mk::Tempo)
            return nullptr;
        if (TMidiList* at = m_song->GlobalCtrlColl.GetTickMsgList(entry.Tick))
            for (TMidiMsg& m : *at)
                if (m.Status == Tempo)
                    return &m;
        return nullptr;
    }
    // Entries of other parts and tracks are not the lane's.
    if (!m_part || entry.TrackNo != m_trackNumber || m_trackNumber < 1 || m_trackNumber > 64 ||
        entry.PartIndex != m_song->Track(m_trackNumber).Parts.IndexOf(m_part))
        return nullptr;
    if (m_laneKind == grafic::Velocity) {
        if (entry.Kind != mk::MidiNote)
            return nullptr;
        TMidiMsg* on = findEntryMessage(m_part->NoteList, entry.Tick, entry);
        // A note counts when a message of kind 128 for the same key follows at a later tick; a
        // note without an end gives null.
        if (!on || !m_part->NoteList.FindNextMsgOfKind(128, on->Data1, checkedAdd(entry.Tick, std::int32_t{1})))
            return nullptr;
        return on;
    }
    TMidiMsg* m = findEntryMessage(m_part->CtrlList, entry.Tick, entry);
    // The selection may hold controllers of another lane of the same part; those are left out
    // here.
    return m && laneMessage(*m) ? m : nullptr;
}

int TCtrlRoll::entryValue(const TMarkedMidiObj& entry) const
{
    const TMidiMsg* m = liveMessage(entry);
    if (!m)
        return 0;
    // The value comes back in the unit that ValueHeight expects for the lane's scale: tempo, data
    // byte or signed bend. An entry without a live message gives 0.
    if (tempoLane())
        return m->GetFlags();
    if ((m->Status & 0xF0) == grafic::ChannelPressure)
        return m->Data1;
    if (m_scaleKind == 6)
        return bendOf(*m);
    return m->Data2;
}

int TCtrlRoll::scaledValue(const TMarkedMidiObj& entry, int v) const
{
    // Here the drag amount is a factor. A bend of 6000 times 1.5 would be 9000 and is held at
    // 8191.
    const double factor = m_dragAmount;
    if (m_scaleKind == 6 && !tempoLane())
        return std::clamp(checkedRoundInt(v * factor), -8192, 8191);
    // Zero times a factor would stay zero for good, so the rounded factor itself becomes the
    // value: 3.2 lifts a 0 to 3. Bends, handled above, do stay at 0.
    const int scaled = v == 0 ? checkedRoundInt(factor) : checkedRoundInt(v * factor);
    // The lower limit is 1 because a note-on with velocity 0 would be a release.
    if (entry.Kind == mk::MidiNote)
        return std::clamp(scaled, 1, 127);
    if (entry.Kind == mk::Tempo)
        return std::clamp(scaled, 30, 240);
    return std::clamp(scaled, 0, 127);
}

void TCtrlRoll::paintSelected()
{
    plat::Canvas& c = GetCanvas();
    c.Pen.Color = plat::clRed;
    for (int i = 0; i < m_song->MarkedList.Count(); ++i) {
        TMarkedMidiObj* entry = selected(i);
        if (!entry)
            continue;
        // Cleared before any skip, so an entry that is not drawn this time cannot be hit at an old
        // position by hitHandle.
        entry->HasValueHandle = entry->HasTimeHandle = false;
        if (!liveMessage(*entry))
            continue;
        // Dereferencing m_part relies on Paint, which calls this for the tempo lane or with a part
        // set.
        int x = tempoLane() ? absoluteX(entry->Tick) : partEventX(*m_part, entry->Tick);
        int v = entryValue(*entry);
        // The drag amount has two meanings: in ValueAlt mode it is a distance in pixels, positive
        // to the left; otherwise it is the factor for scaledValue, with 0 meaning no scaling. Both
        // change the drawing alone, not the message.
        if (m_dragMode == dragmode::ValueAlt)
            x = checkedRoundInt(x - m_dragAmount);
        else if (m_dragAmount != 0.0)
            v = scaledValue(*entry, v);
        // The box reaches 5 pixels to the right of x, so an entry this far left has nothing in
        // view.
        if (x < -9)
            continue;
        const int height = ValueHeight(v);
        const int y = m_zeroLine - height;
        c.Brush.Style = plat::TBrushStyle::bsSolid;
        c.Brush.Color = plat::clRed;
        c.Pen.Color = plat::clRed;
        c.FillRect(plat::TRect{x, std::min(m_zeroLine, y), x + 2, std::max(m_zeroLine, y)});
        c.Brush.Style = plat::TBrushStyle::bsClear;
        c.Rectangle(x - 3, y - 5, x + 5, y + 2);
        // The anchor point is stored, not the box; hitHandle adds the same offsets again, so the
        // two must change together.
        entry->ValueHandle = {x, y};
        entry->HasValueHandle = true;
        // A second handle sits on the zero line for the time. The velocity lane has none.
        if (m_laneKind != grafic::Velocity) {
            c.Pen.Color = plat::clGreen;
            c.Rectangle(x - 3, m_zeroLine - 5, x + 5, m_zeroLine + 2);
            entry->TimeHandle = {x, m_zeroLine};
            entry->HasTimeHandle = true;
        }
    }
    c.Brush.Style = plat::TBrushStyle::bsSolid;
}

void TCtrlRoll::Paint()
{
    plat::Canvas& c = GetCanvas();
    const int w = width(), h = height();
    c.Pen.Mode = plat::pmCopy;
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.Pen.Width = 1;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    // Written as a negated comparison so that a NaN scale is refused too, before anything divides
    // by it.
    if (!m_song || !(m_ticksPerPixel > 0.0)) {
        c.Brush.Color = Outside;
        c.FillRect(plat::TRect{0, 0, w, h});
        return;
    }
    try {
        // The order sets what covers what: background and scale, then the bars, then the
        // selection, and the play cursor last.
        paintBackground(0, w);
        if (tempoLane()) {
            paintTempo();
        } else if (m_part && m_trackNumber >= 1 && m_trackNumber <= 64) {
            // All parts of the track are painted, not just the current one, which paintPart sets
            // apart by colour.
            const TTrackHeader& track = m_song->Track(m_trackNumber);
            for (int i = 0; i < track.Parts.Count(); ++i) {
                const TPart* part = track.Parts.Items(i);
                paintPart(*part, part == m_part);
            }
        }
        // Without a current part there are no part-relative positions for paintSelected to work
        // from.
        if ((tempoLane() || m_part) && m_song->MarkedList.HasMarks())
            paintSelected();
    } catch (const zor::ZorError&) {
        // A part beyond the tick range stays undrawn.
    }
    // An error thrown inside paintPart skips its own reset, so the clip is removed here before the
    // cursor is drawn.
    c.SetClipRect(nullptr);
    ShowPlayCursor(m_playTick);
}

int TCtrlRoll::hitHandle(int x, int y, bool time) const
{
    int hit = -1;
    for (int i = 0; m_song && i < m_song->MarkedList.Count(); ++i)
        if (const TMarkedMidiObj* e = selected(i); e && (time ? e->HasTimeHandle : e->HasValueHandle)) {
            const plat::TPoint p = time ? e->TimeHandle : e->ValueHandle;
            // The same box as in paintSelected: a handle at (100, 50) is hit for x 97..105 and y
            // 45..51.
            if (x >= p.X - 3 && x <= p.X + 5 && y >= p.Y - 5 && y < p.Y + 2)
                hit = i;
        }
    return hit;
}

int TCtrlRoll::HitValueHandle(int x, int y) const { return hitHandle(x, y, false); }

int TCtrlRoll::HitTimeHandle(int x, int y) const { return hitHandle(x, y, true); }

// ---------------------------------------------------------------- TCtrlMetric

TCtrlMetric::TCtrlMetric(QWidget* owner) : plat::CustomControl(owner)
{
    setObjectName(QStringLiteral("CtrlMetric"));
}

void TCtrlMetric::SetScaleKind(int kind)
{
    m_kind = kind;
    Invalidate();
}

void TCtrlMetric::Paint()
{
    plat::Canvas& c = GetCanvas();
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    // The parent's colour makes the control blend in with its surroundings.
    c.Brush.Color = ParentBrushColor();
    c.FillRect(plat::TRect{0, 0, width(), height()});
    c.Pen.Mode = plat::pmCopy;
    // The lane draws its scale with the same routine, so the marks of the two can line up when
    // scale kind and height are the same in both. SetScaleKind therefore has to follow the lane's
    // scale.
    ctrlscale::DrawScale(c, m_kind, height(), true, 20, 35);
}
