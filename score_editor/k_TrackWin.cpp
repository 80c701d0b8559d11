/*
 * Shows a narrow column of boxes for the staves of a score and lets the mouse change their
 * spacing, selection and solo state. Layout distances are multiplied by the zoom and shifted by
 * the first visible staff, and painting, hit testing and the drag handles share that mapping. A
 * press near a spacing line starts a drag, moves shift an inverted line, and the release turns the
 * pixels back into layout units and passes the resulting record to the owner. A plain click
 * selects a staff or toggles its solo. Layout access depends on a content flag settled when the
 * song is set.
 */
#include "score_editor/k_TrackWin.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_ScoreAction.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace trackwin {

// The glyph strings below are character codes for this font; in another face they would show as
// plain punctuation.
constexpr const char* MusicFace = "Orv6";
// A pixel offset that doesn't scale with the zoom.
constexpr int GlyphRows = 4;

// The clef glyphs of the lower (or single) staff box and their row below
// its top.
const char* clefGlyphs(int kind, int& dy)
{
    // Set before the switch so that an unknown kind, which yields an empty string, still leaves dy
    // defined.
    dy = GlyphRows;
    switch (kind) {
    case 0: return "=";
    case 1:
    case 2: return "<";
    case 3:
    case 4: return "=>";
    case 5: return "<>";
    case 6: return "?";
    case 7: dy = 2; return "?";
    case 8: return "@";
    case 9:
    case 10:
    case 15: return ";";
    case 13:
    case 14: return "=|";
    default: return "";
    }
}

// The glyphs of the upper staff box of a two-staff kind.
const char* upperGlyphs(int kind)
{
    switch (kind) {
    case 9: return "=>";
    case 10: return "<";
    default: return "=";
    }
}

// Kinds whose upper staff ends at the text line in margin mode.
bool splitsUpperStaff(int kind) { return kind == 9 || kind == 10 || kind == 15; }

} // namespace trackwin

TScoreTrackRoll::TScoreTrackRoll(QWidget* owner)
    : TFirstWindow(owner, 0)
{
    setObjectName(QStringLiteral("ScoreTrackRoll"));
    SetColor(BoxColour);
    const std::int32_t stored = MainSettingInt(ZoomSetting, DefaultZoomIndex);
    // A stored index outside the table takes the default.
    m_zoomIndex = stored >= 0 && stored < ZoomSteps ? stored : DefaultZoomIndex;
    setFocusPolicy(Qt::ClickFocus);
}

void TScoreTrackRoll::SetSong(TTapeSong* song, TScoreData* layout, int layoutIndex, int firstStaff)
{
    m_layout = layout;
    m_layoutIndex = layoutIndex;
    // Only the lower bound is enforced here. An index past the last staff makes printTrack return
    // null, so base() is 0 and the loops over staves don't run.
    m_firstStaff = std::max(firstStaff, 0);
    bool registers = false;
    if (song)
        for (const auto& r : song->ArrangeList)
            registers = registers || r->RegTyp == ScoreRegister;
    // Gate for access to the layout. An arrangement entry of type ScoreRegister is required,
    // except that layout index -1 is accepted without one.
    m_content = song && layout && layout->PrintSection && (registers || layoutIndex == -1);
    // Abandons a drag begun on the previous layout; PressDragEnd then returns before it writes a
    // value.
    m_dragHandle = NoHandle;
    TFirstWindow::SetSong(song);
    Invalidate();
}

void TScoreTrackRoll::SetFirstStaff(int firstStaff)
{
    // The inner max keeps the upper bound at 0 for an empty column, since std::clamp needs its
    // bounds in order.
    m_firstStaff = std::clamp(firstStaff, 0, std::max(staffCount() - 1, 0));
    Invalidate();
}

void TScoreTrackRoll::ZoomIn()
{
    if (m_zoomIndex <= ZoomSteps - 2)
        ++m_zoomIndex;
    Invalidate();
}

void TScoreTrackRoll::ZoomOut()
{
    if (m_zoomIndex > 0)
        --m_zoomIndex;
    Invalidate();
}

void TScoreTrackRoll::SetZoomIndex(int index)
{
    m_zoomIndex = index >= 0 && index < ZoomSteps ? index : DefaultZoomIndex;
    Invalidate();
}

// Doesn't notify the owner, so the owner can call it too; Click reports the selection separately.
void TScoreTrackRoll::SelectStaff(int track, int index)
{
    m_selectedTrack = track;
    m_selectedStaff = index;
    Invalidate();
}

void TScoreTrackRoll::SetMarginMode(bool on)
{
    if (on == m_marginMode)
        return;
    m_marginMode = on;
    Invalidate();
}

// Zero without content, which keeps the loops and printTrack away from m_layout.
int TScoreTrackRoll::staffCount() const { return m_content ? m_layout->PrintTracks().Count() : 0; }

TPrintTrackObject* TScoreTrackRoll::printTrack(int index) const
{
    if (index < 0 || index >= staffCount())
        return nullptr;
    return m_layout->PrintTracks()[index];
}

// An unknown track gives 0, the same as a match on the first staff, so the result can't serve as a
// test for presence.
int TScoreTrackRoll::StaffIndexOfTrack(int track) const
{
    for (int i = 0; i < staffCount(); ++i)
        if (printTrack(i)->TrackNr == track)
            return i;
    return 0;
}

// Pixel offset of the first visible staff, which row() subtracts so that this staff starts at row
// 0.
int TScoreTrackRoll::base() const
{
    const TPrintTrackObject* first = printTrack(m_firstStaff);
    return first ? zor::checkedTruncInt(first->Top * Zoom()) : 0;
}

// Each product is truncated before the subtraction. At zoom 0.5 with the first staff's Top at 101,
// units 202 give 101 - 50 = 51, whereas scaling the difference would give 50.
int TScoreTrackRoll::row(std::int32_t units) const { return zor::checkedTruncInt(units * Zoom()) - base(); }

int TScoreTrackRoll::HandleRow(int staffIndex, int handle) const
{
    const TPrintTrackObject* t = printTrack(staffIndex);
    if (!t)
        return -1;
    const bool two = IsTwoStaffKind(t->KeyType);
    // The staff's top line, from which the other distances count: downward for second, next and
    // text, upward for chord. With Top 100 on the first visible staff, LEyFirst 60, LEySec 120,
    // LEyNext 150 and zoom 1, the rows are 60, 180 and 330 for a two-staff kind; a single staff
    // has its next line at 210.
    const std::int32_t line = zor::checkedAdd(t->Top, t->LEyFirst);
    switch (handle) {
    case HandleFirst: return row(line);
    case HandleSecond: return row(zor::checkedAdd(line, t->LEySec));
    case HandleNext: return row(zor::checkedAdd(two ? zor::checkedAdd(line, t->LEySec) : line, t->LEyNext));
    case HandleChord: return row(zor::checkedSub(line, t->LeyChord));
    // The text line of every kind lies LEyText below the staff's top line.
    case HandleText: return row(zor::checkedAdd(line, t->LEyText));
    default: return -1;
    }
}

int TScoreTrackRoll::HandleAt(int y, int& staffIndex) const
{
    staffIndex = -1;
    for (int i = m_firstStaff; i < staffCount(); ++i) {
        const TPrintTrackObject& t = *printTrack(i);
        if (!t.ShowTrack)
            continue;
        // Ends the search once a staff's top line is below the window, which relies on later
        // staves lying lower.
        if (HandleRow(i, HandleFirst) > height() + HandleTolerance)
            break;
        for (int h = HandleFirst; h <= HandleText; ++h) {
            if (h == HandleSecond && !IsTwoStaffKind(t.KeyType))
                continue;
            if ((h == HandleChord || h == HandleText) && !m_marginMode)
                continue;
            // The first match wins, so where lines lie within the tolerance of each other the
            // upper staff and then the lower handle number take the press.
            if (std::abs(y - HandleRow(i, h)) < HandleTolerance) {
                staffIndex = i;
                return h;
            }
        }
    }
    return NoHandle;
}

// Computes the new distance for a drag of d layout units, positive downward, and leaves the track
// unchanged.
std::int32_t TScoreTrackRoll::DraggedValue(const TPrintTrackObject& t, int handle, std::int32_t d)
{
    switch (handle) {
    case HandleFirst: {
        // With LEyFirst 60, LeyChord 30 and d -50, the sum 10 is raised to 20; that is below the
        // chord distance, so the result is 35.
        const std::int32_t v = std::clamp<std::int32_t>(zor::checkedAdd(t.LEyFirst, d), 20, 400);
        // The chord line stays inside the room above the staff.
        return v < t.LeyChord ? zor::checkedAdd(t.LeyChord, 5) : v;
    }
    case HandleSecond: return std::clamp<std::int32_t>(zor::checkedAdd(t.LEySec, d), 80, 400);
    case HandleNext: return std::clamp<std::int32_t>(zor::checkedAdd(t.LEyNext, d), 80, 600);
    // The chord distance grows upward, hence the subtraction: 30 dragged down by 10 becomes 20.
    // The max keeps the clamp bounds in order if LEyFirst is negative.
    case HandleChord: return std::clamp<std::int32_t>(zor::checkedSub(t.LeyChord, d), 0, std::max(t.LEyFirst, 0));
    case HandleText: {
        // The minimum of 80 is applied first and the limit afterwards, so the limit prevails. With
        // a limit of 150, a value of 160 becomes 145, while 150 itself stays.
        const std::int32_t v = std::max<std::int32_t>(zor::checkedAdd(t.LEyText, d), 80);
        const std::int32_t limit = trackwin::splitsUpperStaff(t.KeyType) ? t.LEySec : t.LEyNext;
        return v > limit ? zor::checkedSub(limit, 5) : v;
    }
    default: return 0;
    }
}

// ------------------------------------------------------------------ painting

void TScoreTrackRoll::paintStaff(plat::Canvas& c, const TPrintTrackObject& t, int index, int& bottom)
{
    const int w = width(), hgt = height();
    const double z = Zoom();
    const int top = row(t.Top);
    const int h = zor::checkedTruncInt(t.LEyFirst * z);
    // Skips boxes that start below the window or have no height, and cuts the others off at the
    // window's bottom edge.
    auto box = [&](int y, int height, plat::TColor fill, bool raised) {
        if (y >= hgt || height <= 0)
            return;
        DrawPanelBox(c, 0, y, w, std::min(height, hgt - y), DarkEdge, plat::clWhite, fill, raised);
    };
    // Header box, split at the chord line in margin mode.
    int headerTop = top + 1, headerHeight = h;
    if (m_marginMode) {
        const int upper = zor::checkedTruncInt(zor::checkedSub(t.LEyFirst, t.LeyChord) * z);
        box(headerTop, upper, BoxColour, true);
        headerTop += upper;
        // Taking the remainder instead of scaling LeyChord makes both parts add up to h despite
        // truncation.
        headerHeight -= upper;
    }
    box(headerTop, headerHeight, index == m_selectedStaff ? DarkEdge : BoxColour, true);
    if (headerHeight > 12) {
        c.Font.Name = "Arial";
        c.Font.SetSize(9);
        c.Font.Style = 0;
        c.Font.Color = plat::clBlack;
        c.SetBkMode(plat::TRANSPARENT);
        c.SetTextAlign(plat::TA_LEFT | plat::TA_BOTTOM);
        c.TextOut(4, headerTop + headerHeight - 2, std::to_string(t.TrackNr));
    }
    // The track number above may have switched the font to Arial, so font and alignment are set
    // again for the clefs.
    c.Font.Name = trackwin::MusicFace;
    c.Font.SetSize(10);
    c.Font.Style = 0;
    c.Font.Color = plat::clBlack;
    c.SetBkMode(plat::TRANSPARENT);
    c.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    const bool solo = Song() && Song()->SoloTrack == t.TrackNr;
    const plat::TColor fill = solo ? plat::clRed : BoxColour;
    const int gx = solo ? 6 : 4;
    const bool two = IsTwoStaffKind(t.KeyType);
    int y = top + h;
    if (two) {
        const int upperEnd = row(zor::checkedAdd(t.Top, zor::checkedAdd(t.LEyFirst, t.LEySec)));
        // The text line cuts the upper box for these kinds; for the others it cuts the lower box
        // further down.
        if (m_marginMode && trackwin::splitsUpperStaff(t.KeyType)) {
            const int text = HandleRow(index, HandleText);
            box(y, text - y, fill, !solo);
            box(text, upperEnd - text, fill, !solo);
        } else {
            box(y, upperEnd - y, fill, !solo);
        }
        c.TextOut(gx, y + trackwin::GlyphRows, trackwin::upperGlyphs(t.KeyType));
        y = upperEnd;
    }
    const int end = HandleRow(index, HandleNext);
    if (m_marginMode && !trackwin::splitsUpperStaff(t.KeyType)) {
        const int text = HandleRow(index, HandleText);
        box(y, text - y, fill, !solo);
        box(text, end - text, fill, !solo);
    } else {
        box(y, end - y, fill, !solo);
    }
    int dy = 0;
    const char* glyphs = trackwin::clefGlyphs(t.KeyType, dy);
    c.TextOut(gx, y + dy, glyphs);
    // Assigned last, so if a checked calculation throws, PaintOn still holds the end of the last
    // completed staff and fills from there.
    bottom = end;
}

void TScoreTrackRoll::Paint()
{
    PaintOn(GetCanvas());
    // A repaint during a drag draws the line again.
    if (m_dragHandle != NoHandle && DragMode() == dragmode::PressDrag)
        invertLine(m_currentY);
}

void TScoreTrackRoll::PaintOn(plat::Canvas& c)
{
    c.Pen.Mode = plat::pmCopy;
    const int w = width(), h = height();
    if (!m_content) {
        DrawPanelBox(c, 0, 0, w, h, DarkEdge, plat::clWhite, BoxColour, true);
        return;
    }
    int bottom = 0;
    try {
        for (int i = m_firstStaff; i < staffCount() && bottom < h; ++i)
            paintStaff(c, *printTrack(i), i, bottom);
    } catch (const zor::ZorError&) {
        // A spacing too large to draw ends the column there.
    }
    if (bottom < h)
        DrawPanelBox(c, 0, std::max(bottom, 0), w, h - std::max(bottom, 0), DarkEdge, plat::clWhite, BoxColour,
                     true);
}

// Inverts the pixels of one row, so a second call at the same y erases the line. Calls must
// therefore pair up, with m_currentY remembering where the line stands.
void TScoreTrackRoll::invertLine(int y)
{
    plat::Canvas& c = GetCanvas();
    c.Pen.Color = plat::clBlack;
    c.Pen.Width = 1;
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.Pen.Mode = plat::pmNot;
    c.MoveTo(0, y);
    c.LineTo(width(), y);
    c.Pen.Mode = plat::pmCopy;
}

// ------------------------------------------------------------------ mouse

void TScoreTrackRoll::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y)
{
    TFirstWindow::MouseDown(b, m, x, y);
    setFocus();
    m_dragHandle = NoHandle;
    m_dragStaff = -1;
    // The owner hears of a press with any button, even when there is no content or no handle is
    // hit.
    if (m_owner)
        m_owner->StaffColumnClicked();
    if (b != Qt::LeftButton || !m_content)
        return;
    int staff = -1;
    const int handle = HandleAt(y, staff);
    if (handle == NoHandle)
        return;
    m_dragHandle = handle;
    m_dragStaff = staff;
    m_pressY = m_currentY = y;
    SetDragMode(dragmode::PressDrag);
    invertLine(y);
    setCursor(Qt::SizeVerCursor);
}

void TScoreTrackRoll::MouseHover(int /*x*/, int y)
{
    if (!m_content)
        return;
    int staff = -1;
    if (HandleAt(y, staff) != NoHandle)
        setCursor(Qt::SizeVerCursor);
    else
        setCursor(Qt::ArrowCursor);
}

void TScoreTrackRoll::PressDragMove(int /*x*/, int y)
{
    if (m_dragHandle == NoHandle)
        return;
    // The old line must be erased before m_currentY is overwritten, or it would stay on screen.
    invertLine(m_currentY);
    m_currentY = y;
    invertLine(y);
}

void TScoreTrackRoll::PressDragEnd(int /*x*/, int y)
{
    const int handle = m_dragHandle;
    // Cleared before any early return, so the drag is over for later events and repaints whatever
    // happens below.
    m_dragHandle = NoHandle;
    if (handle == NoHandle)
        return;
    invertLine(m_currentY);
    TPrintTrackObject* t = printTrack(m_dragStaff);
    if (!t || !Song())
        return;
    // Converts pixels to layout units: 15 pixels at zoom 0.5 are 30 units.
    const std::int32_t d = zor::checkedRoundInt((y - m_pressY) / Zoom());
    const std::int32_t value = DraggedValue(*t, handle, d);
    // Indexed by the handle number, so the order must match the handle constants from HandleFirst
    // to HandleText.
    static constexpr std::array<std::uint8_t, 5> Kinds{scorevalue::LEyFirst, scorevalue::LEySec, scorevalue::LEyNext,
                                                       scorevalue::LeyChord, scorevalue::LEyText};
    auto record = ScoreAction_SetMarginValue(*Song(), Kinds[static_cast<std::size_t>(handle)], m_layoutIndex, value,
                                             m_dragStaff);
    // A null record means nothing is reported; otherwise ownership moves to the owner.
    if (record && m_owner)
        m_owner->StaffColumnChanged(std::move(record));
    Invalidate();
}

void TScoreTrackRoll::Click(int /*x*/, int y)
{
    if (!m_content)
        return;
    const double z = Zoom();
    // Running top edge of the next box, summed from truncated heights starting at the first
    // visible staff.
    int r = 0;
    for (int i = m_firstStaff; i < staffCount() && r < height(); ++i) {
        const TPrintTrackObject& t = *printTrack(i);
        const int header = zor::checkedTruncInt(t.LEyFirst * z);
        const int staff = zor::checkedTruncInt(
            (IsTwoStaffKind(t.KeyType) ? zor::checkedAdd(t.LEySec, t.LEyNext) : t.LEyNext) * z);
        // Both comparisons are strict, so a click exactly on an edge hits neither box. With zoom
        // 1, LEyFirst 60 and LEyNext 150, a single first staff has its header at rows 1 to 59 and
        // its staff box at 61 to 209.
        if (y > r && y < r + header) {
            SelectStaff(t.TrackNr, i);
            if (m_owner)
                m_owner->StaffColumnSelected(t.TrackNr, i);
            return;
        }
        r += header;
        if (y > r && y < r + staff) {
            if (TTapeSong* song = Song()) {
                // Clicking the staff box of the track that is already solo ends the solo; another
                // track takes it over.
                if (song->SoloTrack == t.TrackNr)
                    (void)song->ClearSolo(false);
                else
                    song->SetSoloTrack(t.TrackNr);
            }
            Invalidate();
            return;
        }
        r += staff;
    }
}
