// TScoreBase: ties and bows of the notes of a staff. Short ties are drawn
// with their note; a bow (a note's bow attribute) waits in the staff's list
// of open bows until its last note, or until the end of the system.

#include "render/u_ScoreBase.h"

#include <memory>

#include "layout/u_PageLine.h"
#include "model/u_MidiMsg.h"
#include "model/u_NotenAttribute.h"
#include "layout/u_BarNotes.h"
#include "render/u_BeamGlyphs.h"
#include "render/u_BeamGlyphs_internal.h"
#include "render/u_ScoreBase_draw.h"

using beamglyphs::add;
using beamglyphs::R;
using beamglyphs::sub;

// Does nothing here. DrawNoteBows and DrawOpenBows call it right after drawing a marked bow and
// pass the control points of that drawing along with the bow's start tick, counter and key.
void TScoreBase::SlurDrawn(const TNoteItem*, std::int32_t, std::int32_t, int, int, const std::array<plat::TPoint, 4>&,
                           bool, bool)
{
}

namespace {

// The type test has to come before the cast, since static_cast checks nothing at run time. A null
// attribute or one of another type gives null, so callers need to test only the result.
const TBogenAttribut* bowOfType(const TMainAttribut* a, std::uint8_t type)
{
    return a && a->Type == type ? static_cast<const TBogenAttribut*>(a) : nullptr;
}

// Takes over the eight shape coordinates and nothing else; the ticks, keys and step values of the
// target stay as they are.
void copyShape(TBogenAttribut& target, const TBogenAttribut& source)
{
    target.BowP1X = source.BowP1X;
    target.BowP1Y = source.BowP1Y;
    target.BowP2X = source.BowP2X;
    target.BowP2Y = source.BowP2Y;
    target.AnkerP1X = source.AnkerP1X;
    target.AnkerP1Y = source.AnkerP1Y;
    target.AnkerP2X = source.AnkerP2X;
    target.AnkerP2Y = source.AnkerP2Y;
}

} // namespace

// Opening runs before closing, so one note can start a bow and end an earlier one in the same
// call. A bow that finds no closing note stays in staff.Ties for DrawOpenBows.
bool TScoreBase::DrawNoteBows(TZor_Canvas& c, int x, int y, const TNoteItem& item, TPageLineTrackObject& staff,
                              int staffKind, int direction, double zoom, double smallZoom, int stepShift)
{
    const int step = item.Step + stepShift;
    // Opening: a bow starts at the first piece of its note.
    const TBogenAttribut* start = bowOfType(item.BowAttr, attr::BowStart);
    // The flags keep a note that is drawn in several pieces from opening its bow more than once.
    if (start && !(item.Flags & (nif::Continuation | nif::BeforeBar | nif::LastPiece))) {
        std::unique_ptr<TRuntimeBogen> bow = TRuntimeBogen::CreateFrom(*start);
        int key = item.Key;
        if (staff.StaffKind() == 12 && item.Msg)
            key = item.Msg->Data1;
        bow->SetLayout(add(x, R(12, zoom)), y, add(item.Tick, start->TickDelta), &item, key,
                       static_cast<std::uint8_t>(direction));
        bow->EndTick = bow->TickEnd;
        bow->StartValue = step;
        bow->StartTick = item.Tick;
        bow->Counter = item.SourceTick;
        bow->ByteFlag = item.Marked;
        // The list owns the bow from here on, and it outlives this call; bow is empty afterwards.
        AddRuntimeBogen(staff.Ties, std::move(bow));
    }

    // Closing: the first open bow that ends at or before this note, began
    // at another tick and ends on this key.
    std::unique_ptr<TRuntimeBogen> bow;
    for (int i = 0; i < staff.Ties.Count(); ++i) {
        const TRuntimeBogen* b = staff.Ties[i];
        // The start tick test keeps a note from closing the bow it has just opened. Example: a bow
        // begun at tick 480 with TickEnd 960 is closed by a note at tick 720 with EndTick 960,
        // provided the keys agree. If several bows qualify, the first in list order wins.
        if (b && b->TickEnd <= item.EndTick && b->StartTick != item.Tick && b->EndRelKey == item.Key) {
            // Ownership moves out of the list, so DrawOpenBows won't draw this bow again, and it
            // is freed when the function returns.
            bow = staff.Ties.Extract(i);
            break;
        }
    }
    if (!bow)
        return false;
    // True when the bow began before the current system; without a current system it counts as not
    // continued.
    const bool continued = CurrentSystem && bow->StartTick < CurrentSystem->StartTick;
    bow->EndX = x;
    bow->EndY = y;
    if (continued)
        bow->ContinueOnNewLine(bow->StartX);
    bow->EndTick = item.EndTick;
    bow->RunValue1 = direction;
    bow->EndValue = step;
    if (continued) {
        // The stored start step belongs to the note in the earlier system, so this part starts at
        // the step of its end note. Its shape comes from the note's second bow attribute if that
        // is a BowEnd; otherwise the shape from the opening stays.
        bow->StartValue = bow->EndValue;
        if (const TBogenAttribut* second = bowOfType(item.Bow2Attr, attr::BowEnd))
            copyShape(*bow, *second);
    }
    const bool marked = item.Marked || bow->ByteFlag;
    const bool edit = (ViewKind == svk::Page || ViewKind == svk::Line) && marked;
    TBowControlPoints points{};
    DrawBowFromLayout(c, *bow, staffKind, zoom, smallZoom, noteColour(item), edit, points);
    if (marked)
        SlurDrawn(&item, bow->StartTick, bow->Counter, bow->StartKey, 100, points, item.Marked != 0, continued);
    return false;
}

// Draws each waiting bow as far as endX but leaves it in the list, so that a note in a later
// system can still close it.
void TScoreBase::DrawOpenBows(TZor_Canvas& c, TPageLineTrackObject& staff, int endX, std::int32_t endTick)
{
    const int kind = staff.StaffKind() == 1 ? 0 : staff.StaffKind();
    const double smallZoom = notedraw::StaffZoom(staff, Zoom);
    for (const auto& b : staff.Ties) {
        if (!b)
            continue;
        TRuntimeBogen& bow = *b;
        bow.EndX = endX;
        bow.EndY = bow.StartY;
        bow.EndTick = endTick;
        bow.RunValue1 = bow.Side;
        const bool turned = bow.BowChg == 2 || bow.BowChg == 3;
        // The inequality acts as an exclusive or: BowChg 2 or 3 reverses the side given by the
        // stem. With StartValue 5 and stem up, the end step is 4, or 6 when turned.
        const bool down = IsStemUp(bow.Side) != turned;
        bow.EndValue = down ? sub(bow.StartValue, 1) : add(bow.StartValue, 1);
        TBowControlPoints points{};
        DrawBowFromLayout(c, bow, kind, Zoom, smallZoom, Colours[1], bow.ByteFlag != 0, points);
        // A bow carried in from an earlier system has lost its note item
        // with that system's contents: the hook gets none for it.
        const bool ownNote = !CurrentSystem || bow.StartTick >= CurrentSystem->StartTick;
        if (bow.ByteFlag && bow.Owner && ownNote)
            SlurDrawn(static_cast<const TNoteItem*>(bow.Owner), bow.StartTick, bow.Counter, bow.StartKey, 100, points,
                      false, false);
    }
}

void TScoreBase::PrepareTieRecord(TShortTieRecord& record, int x, int step, int direction) const
{
    // Clearing the whole record lets callers reuse one for the staff tie and then the tablature
    // tie without leftovers from the first.
    record = TShortTieRecord{};
    record.Kind = 1;
    record.Side = IsStemUp(direction) ? 0 : 1;
    record.Step = step;
    record.X = add(x, R(10, Zoom));
}

// The tie has no start note to measure from, so it gets a fixed length. With both zoom factors 1
// and x = 500, the record starts at 440 (500 - 70 + 10) and the tie ends at 490.
void TScoreBase::DrawIncomingTie(TZor_Canvas& c, int x, int y, const TNoteItem& item,
                                 const TPageLineTrackObject& staff, int staffKind, double zoom, int direction,
                                 int tabString, bool tabFlag, int tabOffset, int stepShift)
{
    const bool small = notedraw::IsSmallStaff(staff);
    const int step = item.Step + stepShift;
    TShortTieRecord record;
    PrepareTieRecord(record, sub(x, R(70, zoom)), step, direction);
    DrawShortTie(c, record, y, sub(x, R(10, zoom)), step, direction, staffKind, false, zoom, Colours[1], false,
                 item.HasFreeType3(), item.HeadOffset, small);
    if (tabFlag && tabString < 256) {
        PrepareTieRecord(record, sub(x, R(70, zoom)), tabString, 2);
        // Must follow PrepareTieRecord, which sets Side from the direction; the tablature tie has
        // a fixed side.
        record.Side = 1;
        DrawShortTie(c, record, add(y, tabOffset), sub(x, R(14, zoom)), tabString, 2, staffKind, true, zoom,
                     Colours[1], false, false, 0, small);
    }
}

void TScoreBase::DrawOutgoingTie(TZor_Canvas& c, int x, int y, int targetX, const TNoteItem& item,
                                 const TPageLineTrackObject& staff, int staffKind, double zoom, int direction,
                                 int tabString, bool tabFlag, int tabOffset, int stepShift, bool chord)
{
    const bool small = notedraw::IsSmallStaff(staff);
    int x1 = add(x, R(5, zoom));
    int x2 = sub(targetX, R(2, zoom));
    // A short tie of a single note starts at the head and reaches a little further.
    if (!chord && sub(x2, x1) < R(50, zoom)) {
        x2 = add(x2, R(5, zoom));
        x1 = x;
    }
    const int step = item.Step + stepShift;
    TShortTieRecord record;
    PrepareTieRecord(record, x1, step, direction);
    // Staff kind 11 gets no tie at the note step, only the one at the string below.
    if (staff.StaffKind() != 11)
        DrawShortTie(c, record, y, x2, step, direction, staffKind, false, zoom, Colours[1], false, item.HasFreeType3(),
                     item.HeadOffset, small);
    // A tabString of 256 or more means no tablature tie, even with tabFlag set. Otherwise the
    // string number takes the place of the step, and tabOffset moves the tie down from y.
    if (tabFlag && tabString < 256) {
        PrepareTieRecord(record, x1, tabString, 2);
        record.Side = 1;
        DrawShortTie(c, record, add(y, tabOffset), x2, tabString, 2, staffKind, true, zoom, Colours[1], false, false,
                     0, small);
    }
}
