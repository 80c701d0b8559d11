// The track list of the sequencer window.

// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "song/u_TapeO.h"
#include "model/u_Device.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "model/u_TrackHeader.h"
#include "sonarch/u_ActivityList.h"
#include "Zor_Lib/zor_checked.h"

#include "sequencer/k_TrackWin.h"

#include <algorithm>
#include <cstdlib>

#include "Zor_Lib/u_global_gui.h"
#include "Zor_Lib/zor_Fader.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/F_Channel.h"
#include "platform/plat_Bitmap.h"
#include "platform/plat_Canvas.h"

namespace tracklist {

constexpr plat::TColor RowLine = 0x8B9598;
constexpr plat::TColor FrameHover = 0x5F549A, FrameRest = 0x949DA0, StateHover = 0x8E0523;
// The meter covers x 120 to 146 and the fader 147 to 209. ZoneOfX(), zoneBox() and DrawRow() write
// the column edges as plain numbers, so a column moved here must be moved there as well.
constexpr int MeterX = 120, MeterWidth = 27, FaderX = 147, FaderWidth = 63;
constexpr int NameDragSquare = 4;
constexpr int CursorMove = 1, CursorCopy = 2;
constexpr int PickerWidth = 152, PickerHeight = 63;

// Left edge and width in pixels; a width of 0 marks a zone that gets no hover frame.
struct TZoneBox {
    int X, W;
};
// The hover frames of the zones 0 to 3 and 6 to 8.
TZoneBox zoneBox(int zone)
{
    // Zones 4 and 5, the two parts of the fader, and -1 for the meter end in the default branch,
    // so DrawZoneFrame() returns without drawing for them.
    switch (zone) {
    case 0: return {0, 22};
    case 1: return {27, 53};
    case 2: return {82, 17};
    case 3: return {100, 19};
    case 6: return {210, 12};
    case 7: return {224, 12};
    case 8: return {238, 12};
    default: return {0, 0};
    }
}

} // namespace tracklist

// Track numbers start at 1, and so does the top row. Mouse tracking is needed for the hover
// frames: without it Qt reports moves only while a button is held.
TTrackRoll::TTrackRoll(QWidget* owner) : TFirstWindow(owner, MinRowHeight)
{
    setObjectName(QStringLiteral("TrackRoll"));
    m_topRow = 1;
    SetColor(plat::clWhite);
    setMouseTracking(true);
}

TTrackRoll::~TTrackRoll() = default;

// The range test comes before the header access, so callers may pass 0, -1 or a number above 64
// and get false.
bool TTrackRoll::usedTrack(int track) const
{
    return m_song && track >= 1 && track <= 64 && !m_song->Track(track).IsUnused();
}

// The limits are the last pixel of each column: x 81 is still the name, 82 already the channel.
// The fader is split in two, 148 to 173 for stepping and 174 to 210 for setting a value directly.
// A negative x counts as 0.
int TTrackRoll::ZoneOfX(int x)
{
    x = std::max(x, 0);
    if (x <= 21)
        return ZoneNumber;
    if (x <= 81)
        return ZoneName;
    if (x <= 98)
        return ZoneChannel;
    if (x <= 119)
        return ZoneInstrument;
    if (x <= 147)
        return -1; // the activity meter
    if (x <= 173)
        return ZoneFaderStep;
    if (x <= 210)
        return ZoneFaderSet;
    if (x <= 224)
        return ZoneSolo;
    if (x <= 238)
        return ZoneMute;
    return ZoneBoost;
}

// The result is clamped to 1 ... 64, so a point below the last track yields 64. Callers that must
// tell such a point from track 64 work out the row themselves, as MouseDown() and Click() do.
int TTrackRoll::YToTrack(int y) const
{
    const int row = m_rowHeight > 0 ? (y < 0 ? -1 : y / m_rowHeight) : 0;
    return std::clamp(row + m_topRow, 1, 64);
}

// Maps x 178 to 204 onto 0 to 127; x 180 gives 2 * 127 / 26 = 9.77, so 10. The set zone is wider
// than this span, which leaves a few pixels at either end that reach exactly 0 and 127.
int TTrackRoll::VolumeOfX(int x) { return std::clamp(zor::checkedRoundInt((x - 178) * 127.0 / 26.0), 0, 127); }

// ---------------------------------------------------------------- settings

void TTrackRoll::SetSong(TTapeSong* song)
{
    // These are track and zone numbers of the song being replaced, so they are dropped before the
    // base class takes the new one.
    m_selectedTrack = -1;
    m_pressedZone = m_pressedTrack = m_hoverZone = -1;
    TFirstWindow::SetSong(song);
}

void TTrackRoll::SetTopRow(std::int32_t row)
{
    m_topRow = row;
    Invalidate();
}

void TTrackRoll::PlaceRows(int left, int top, int height, int width)
{
    setGeometry(left, top, width, height);
    // The extra row counts the one cut off at the lower edge: height 200 with rows of 19 gives 10
    // + 1 = 11.
    m_visibleRows = m_rowHeight > 0 ? height / m_rowHeight + 1 : 0;
}

// With h == -1 the height changes by step, and a step that would reach or pass a limit is ignored.
// Otherwise h is the new height, limits included, and a value outside them is ignored.
void TTrackRoll::SetRowHeight(int h, int step)
{
    if (h == -1) {
        const int n = m_rowHeight + step;
        if (n > MinRowHeight && n < MaxRowHeight)
            m_rowHeight = n;
    } else if (h >= MinRowHeight && h <= MaxRowHeight && h != m_rowHeight) {
        m_rowHeight = h;
    }
    m_visibleRows = m_rowHeight > 0 ? height() / m_rowHeight + 1 : 0;
    Invalidate();
}

// ---------------------------------------------------------------- selection

void TTrackRoll::resetThru()
{
    // no track: MIDI thru plays on no instrument of the song
    if (m_lib)
        HandLibraryToEngine(*m_lib, nullptr);
}

// Marks the track in addition to those already marked; a caller that wants a single selection
// calls unselectAllRows() first. tellWindow and highlight choose which of the two host calls are
// made.
void TTrackRoll::SelectTrack(int track, bool tellWindow, bool highlight)
{
    // tracks 63 and 64 are shown but never become the selected track
    if (!m_song || track < 1 || track >= 63)
        return;
    TTrackHeader& header = m_song->Track(track);
    header.Mark = true;
    redrawRow(track);
    if (tellWindow && m_host)
        m_host->TrackSelected(track);
    if (highlight && m_host)
        m_host->HighlightTrack(track);
    if (header.IsUnused()) {
        resetThru();
    } else {
        // Track 1 takes over the settings of the selected track and then gets its fixed name
        // again. Its row needs drawing only when the list is scrolled to the top, as it is out of
        // view otherwise.
        TTrackHeader& record = m_song->Track(1);
        if (track != 1) {
            record.CopySettings(header);
            record.Name = "RECORD";
            if (m_topRow == 1)
                redrawRow(1);
        }
        // A used track becomes the one heard through MIDI thru, with its sound taken at the play
        // position, or at 0 without a host.
        if (m_lib && ThruInstrument)
            header.SetThruInstrument(*m_lib, *ThruInstrument, m_host ? m_host->PlayPosition() : 0);
    }
    // Several tracks can carry Mark at once; this holds just the one selected last.
    m_selectedTrack = track;
}

void TTrackRoll::UnselectTrack(int track)
{
    if (m_song && track >= 1 && track < 63 && m_song->Track(track).Mark) {
        m_song->Track(track).Mark = false;
        redrawRow(track);
        resetThru();
        if (m_host)
            m_host->HighlightTrack(track);
    }
    m_selectedTrack = -1;
}

void TTrackRoll::UnselectAllTracks()
{
    if (m_song)
        for (int t = 1; t <= 64; ++t)
            if (m_song->Track(t).Mark) {
                m_song->Track(t).Mark = false;
                redrawRow(t);
            }
    resetThru();
    m_selectedTrack = -1;
}

// Unlike UnselectAllTracks() this leaves MIDI thru alone: its callers go on to SelectTrack(),
// which deals with thru itself.
void TTrackRoll::unselectAllRows()
{
    if (!m_song)
        return;
    for (int t = 1; t <= 64; ++t)
        if (m_song->Track(t).Mark) {
            m_song->Track(t).Mark = false;
            redrawRow(t);
        }
    m_selectedTrack = -1;
}

// ---------------------------------------------------------------- painting

void TTrackRoll::Paint()
{
    if (!m_song)
        return;
    plat::Canvas& c = GetCanvas();
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = plat::clWhite;
    c.FillRect({0, 0, width(), height()});
    // Rows count from 1 at the top edge. The second test stops at the window's lower edge even if
    // m_visibleRows is larger than what fits.
    for (int row = 1; row <= m_visibleRows && (row - 1) * m_rowHeight < height(); ++row)
        DrawRow(c, row);
    // The rows just painted have covered the inverted outline, so it is drawn once more.
    // m_outlineShown then still matches the screen, and the next drawing at this point erases it.
    if (m_outlineShown)
        DrawDragOutline(m_outlinePoint.x(), m_outlinePoint.y());
}

// Draws at once instead of waiting for a paint. A track scrolled out of view is skipped, so
// callers need not test for visibility.
void TTrackRoll::redrawRow(int track)
{
    const int row = rowOfTrack(track);
    if (!m_song || row < 1 || (row - 1) * m_rowHeight >= height())
        return;
    DrawRow(GetCanvas(), row);
}

void TTrackRoll::RedrawTrack(int track) { redrawRow(track); }

void TTrackRoll::Rebuild() { Invalidate(); }

void TTrackRoll::RedrawStateButtons()
{
    if (!m_song)
        return;
    // Track 1 is included even when unused, because DrawRow() gives it the buttons of a used
    // track.
    for (int t = 1; t <= 64; ++t)
        if (t == 1 || usedTrack(t))
            redrawRow(t);
}

// Draws the fader alone and not the whole row, as this runs for each volume step and each move on
// the fader. The test for 64 protects the header access in drawFader().
void TTrackRoll::RedrawVolume(int track)
{
    const int row = rowOfTrack(track);
    if (!m_song || row < 1 || (row - 1) * m_rowHeight >= height() || track > 64)
        return;
    drawFader(GetCanvas(), track);
}

void TTrackRoll::drawFader(plat::Canvas& c, int track)
{
    const int y = (rowOfTrack(track) - 1) * m_rowHeight;
    // An unused track shows an empty fader, except track 1. With a library the value is the volume
    // in force at the play position, without one the header's own; VolumeChange is applied on top
    // in both cases.
    int value = 0;
    TTrackHeader& header = m_song->Track(track);
    if (!header.IsUnused() || track == 1) {
        value = m_lib ? header.GetVolumeAt(*m_lib, m_host ? m_host->PlayPosition() : 0) : header.Volume;
        value = ApplyPercentOffset(value, header.VolumeChange);
    }
    DrawFader(c, tracklist::FaderX, y + 1, tracklist::FaderWidth, m_rowHeight - 1, value, true, false, plat::clFormColor);
}

// full draws the empty box first, as a row repaint needs; RaiseActivity() passes false and draws
// into the box that is already there.
void TTrackRoll::drawMeter(plat::Canvas& c, int track, bool full)
{
    TTrackHeader& header = m_song->Track(track);
    const int y = (rowOfTrack(track) - 1) * m_rowHeight;
    if (full) {
        DrawSunkenBox(c, tracklist::MeterX, y + 1, tracklist::MeterWidth, m_rowHeight - 2);
        // The fresh box has wiped the meter, so Levels[1] restarts at 0 before it is handed to
        // DrawMeterH() together with the current level.
        header.Levels[1] = 0;
    }
    if (header.Levels[0] >= 1) {
        const bool dim = (header.Condition & (ntc::Hide | ntc::SoloHide)) != 0;
        DrawMeterH(c, tracklist::MeterX, y, !dim, header.Levels[0], header.Levels[1]);
    }
}

void TTrackRoll::DrawRow(plat::Canvas& c, int row)
{
    if (!m_song || row < 1)
        return;
    // The inverse of rowOfTrack(): with top row 5, row 1 shows track 5.
    const int track = row + m_topRow - 1;
    const int y = (row - 1) * m_rowHeight;
    c.Pen.Mode = plat::pmCopy;
    c.Pen.Width = 1;
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = plat::clWhite;
    c.FillRect({0, y, width(), y + m_rowHeight});
    c.Pen.Color = tracklist::RowLine;
    c.MoveTo(0, y);
    c.LineTo(width(), y);
    // rows below track 64 show their separator only
    if (track > 64)
        return;
    TTrackHeader& header = m_song->Track(track);
    c.Font.Style = {};
    const bool playing = (header.Condition & (ntc::Hide | ntc::None)) == 0;
    const int h = m_rowHeight - 1;
    // The number button is shown pressed while a press that began on it is running. Click() clears
    // the pressed zone before it redraws the row, which is what releases the button.
    DrawFlatButton(c, 0, y + 1, 22, h, std::to_string(track), false, m_pressedZone == ZoneNumber && m_pressedTrack == track,
                   playing, true);
    // An unused row gets a plain field instead of the name, channel and icon, and the state
    // buttons are left out; the white fill above has already cleared their place.
    if (header.IsUnused() && track != 1) {
        c.Brush.Color = header.Mark ? tracklist::RowLine : plat::clWhite;
        c.FillRect({22, y + 1, 120, y + m_rowHeight});
    } else {
        c.Brush.Color = header.FamilyColorNr;
        c.FillRect({22, y + 1, 27, y + m_rowHeight});
        c.Font.Color = header.Mark || header.Type == 4 ? clCaptionText : clWindowText;
        DrawFlatButton(c, 27, y + 1, 55, h, header.Name, false, false, header.Mark, true);
        // Channels are stored from 0 and shown from 1, so a stored 9 reads 10. Type 1 shows D in
        // place of a number.
        DrawFlatButton(c, 82, y + 1, 19, h, header.Type == 1 ? std::string("D") : std::to_string(header.Channel + 1),
                       false, false, false, true);
        if (const plat::Bitmap* icon = m_icons.Of(m_lib, header))
            DrawSkinButton(c, 101, y + 1, 19, h, icon, false, false);
        DrawFlatButton(c, 210, y + 1, 14, h, "s", false, false, m_song->SoloTrack == track, true);
        DrawFlatButton(c, 224, y + 1, 14, h, "m", false, false, (header.Condition & ntc::SoloHide) != 0, true);
        DrawFlatButton(c, 238, y + 1, 14, h, "b", false, false, (header.Condition & ntc::BoostTrack) != 0, true);
    }
    drawMeter(c, track, true);
    drawFader(c, track);
}

// ---------------------------------------------------------------- activity

void TTrackRoll::RaiseActivity(int track, int level)
{
    if (!m_song || track < 1 || track > 64)
        return;
    TTrackHeader& header = m_song->Track(track);
    // Only a higher level counts, so several notes at once show the loudest and a softer one does
    // not cut it short. DecayActivity() is what brings the level down.
    if (level <= header.Levels[0])
        return;
    header.Levels[0] = level;
    const int row = rowOfTrack(track);
    if (row >= 1 && (row - 1) * m_rowHeight < height())
        drawMeter(GetCanvas(), track, false);
}

// The selected track's meter follows too, even when the event belongs to another track.
void TTrackRoll::ShowActivity(int track, int level)
{
    RaiseActivity(track, level);
    if (m_selectedTrack > 0 && m_selectedTrack != track)
        RaiseActivity(m_selectedTrack, level);
}

void TTrackRoll::ShowNoteActivity(const TActivity& note, int level)
{
    if (level > 0)
        RaiseActivity(note.Track(), level);
}

void TTrackRoll::DecayActivity()
{
    if (!m_song)
        return;
    for (int t = 1; t <= 64; ++t) {
        TTrackHeader& header = m_song->Track(t);
        if (header.Levels[0] <= 0)
            continue;
        // Falls by 10 per call and ends at exactly 0: 25 goes to 15, 5 and 0. The level is lowered
        // for tracks out of view as well, so they show no stale value once scrolled in.
        header.Levels[0] = header.Levels[0] <= 10 ? 0 : header.Levels[0] - 10;
        const int row = rowOfTrack(t);
        if (row >= 1 && (row - 1) * m_rowHeight < height())
            ClearMeterH(GetCanvas(), tracklist::MeterX, (row - 1) * m_rowHeight, header.Levels[0], header.Levels[1]);
    }
}

void TTrackRoll::ClearActivity()
{
    if (!m_song)
        return;
    plat::Canvas& c = GetCanvas();
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = plat::clBlack;
    for (int t = 1; t <= 64; ++t) {
        TTrackHeader& header = m_song->Track(t);
        // Both levels go to 0 for every track, visible or not; only the drawing below depends on
        // the row being in view.
        header.Levels[0] = header.Levels[1] = 0;
        const int row = rowOfTrack(t);
        if (row >= 1 && (row - 1) * m_rowHeight < height()) {
            const int y = (row - 1) * m_rowHeight;
            c.FillRect({tracklist::MeterX, y + 1, tracklist::MeterX + 24, y + 19});
        }
    }
}

// ---------------------------------------------------------------- hover

void TTrackRoll::DrawZoneFrame(int zone, int track, bool hover)
{
    const tracklist::TZoneBox box = tracklist::zoneBox(zone);
    if (box.W == 0 || !m_song)
        return;
    const int row = rowOfTrack(track);
    if (row < 1 || (row - 1) * m_rowHeight >= height())
        return;
    const TTrackHeader& header = m_song->Track(track);
    plat::TColor drawn = tracklist::FrameHover, rest = tracklist::FrameRest;
    // On the selected track the two colours change places, so the frame stands out against the
    // marked row.
    if (zone <= ZoneInstrument && track == m_selectedTrack)
        std::swap(drawn, rest);
    if (zone >= ZoneSolo) {
        // A state button that is on rests in the colour an off button has while hovered, and the
        // other way round. The state is read at each call, so the rest colour fits the button as
        // it is now.
        const bool on = zone == ZoneSolo   ? m_song->SoloTrack == track
                        : zone == ZoneMute ? (header.Condition & ntc::SoloHide) != 0
                                           : (header.Condition & ntc::BoostTrack) != 0;
        drawn = on ? tracklist::FrameRest : tracklist::StateHover;
        rest = on ? tracklist::StateHover : tracklist::FrameRest;
    }
    const int x1 = box.X, x2 = box.X + box.W - 1, y1 = (row - 1) * m_rowHeight + 1, y2 = row * m_rowHeight - 1;
    plat::Canvas& c = GetCanvas();
    c.Pen.Mode = plat::pmCopy;
    c.Pen.Width = 1;
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.Pen.Color = hover ? drawn : rest;
    // A closed outline with its corners cut by two pixels; zone 1 runs from x 27 to 79.
    c.Polyline({{x1 + 2, y1}, {x2 - 2, y1}, {x2, y1 + 2}, {x2, y2 - 2}, {x2 - 2, y2}, {x1 + 2, y2}, {x1, y2 - 2},
                {x1, y1 + 2}, {x1 + 2, y1}});
}

void TTrackRoll::eraseHoverFrame()
{
    if (m_hoverZone >= 0)
        DrawZoneFrame(m_hoverZone, m_hoverTrack, false);
}

// With redraw false the zone is remembered but no frame appears. A later call for the same zone
// and track returns early, so the frame stays away until the pointer has gone elsewhere.
void TTrackRoll::UpdateHover(int x, int y, bool redraw)
{
    if (!m_song)
        return;
    const int row = m_rowHeight > 0 && y >= 0 ? y / m_rowHeight : -1;
    const int track = row + m_topRow;
    if (track > 64 || track < 1)
        return;
    // Unused tracks have no zones to highlight. The track is still stored, because Click() reads
    // m_hoverTrack to tell the host what was clicked.
    if (track != 1 && !usedTrack(track)) {
        eraseHoverFrame();
        m_hoverZone = -1;
        m_hoverTrack = track;
        return;
    }
    const int zone = ZoneOfX(x);
    if (zone == m_hoverZone && track == m_hoverTrack)
        return;
    eraseHoverFrame();
    m_hoverZone = zone;
    m_hoverTrack = track;
    // The fader zones and the meter are tracked like the others but get no frame.
    if (redraw && zone >= 0 && (zone <= ZoneInstrument || zone >= ZoneSolo))
        DrawZoneFrame(zone, track, true);
}

void TTrackRoll::MouseHover(int x, int y)
{
    // During a drag the outline is inverted over the rows, and a frame drawn across it would break
    // its erasing.
    if (m_dragMode == dragmode::MoveDrag || m_dragMode == dragmode::CopyDrag)
        return;
    UpdateHover(x, y, true);
}

void TTrackRoll::MouseMove(Qt::KeyboardModifiers m, int x, int y)
{
    // the held name asks for the pointer of this very move
    if (m_buttonHeld)
        m_lastPoint = QPoint(x, y);
    TFirstWindow::MouseMove(m, x, y);
}

void TTrackRoll::MouseEnter()
{
    // The position is not passed in, so it is read from the cursor and converted to the window's
    // coordinates.
    const QPoint p = mapFromGlobal(QCursor::pos());
    MouseHover(p.x(), p.y());
}

void TTrackRoll::MouseLeave()
{
    eraseHoverFrame();
    m_hoverZone = -1;
}

// ---------------------------------------------------------------- volume

void TTrackRoll::setVolume(int track, int volume)
{
    TTrackHeader& header = m_song->Track(track);
    // Clamping before the cast keeps a step below 0 from wrapping round to 255.
    const auto v = static_cast<std::uint8_t>(std::clamp(volume, 0, 127));
    if (header.Volume == v && header.CurrentVolume == v)
        return;
    // Both values are set together. No undo step is recorded here; the release passes the final
    // volume to the host.
    header.Volume = header.CurrentVolume = v;
    RedrawVolume(track);
}

void TTrackRoll::StepVolume(int track, int delta)
{
    if (!m_song || track < 1 || track > 64)
        return;
    setVolume(track, m_song->Track(track).Volume + delta);
}

// ---------------------------------------------------------------- mouse

void TTrackRoll::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y)
{
    TFirstWindow::MouseDown(b, m, x, y);
    setFocus();
    if (!m_song)
        return;
    const int track = YToTrack(y);
    // The row without the upper clamp of YToTrack(). With top row 60, rows of 19 and y 100 this
    // gives 5 + 60 = 65, where YToTrack() would report track 64 and the press would change it.
    const int rowTrack = (m_rowHeight > 0 && y >= 0 ? y / m_rowHeight : 0) + m_topRow;
    if (rowTrack > 64) {
        // rows below track 64 react to no press
        m_dragMode = dragmode::Idle;
        return;
    }
    if (b == Qt::LeftButton) {
        m_moved = false;
        eraseHoverFrame();
        m_hoverZone = -1;
        UpdateHover(x, y, false);
        const int zone = ZoneOfX(x);
        const bool used = usedTrack(track);
        // The second press of a double click on the name must not start the hold timer or change
        // the marks again; DoubleClick() does the selecting.
        if (m_doubleClick && x > 22 && x < 82) {
            m_dragMode = dragmode::Idle;
        } else if (zone == ZoneNumber || zone >= ZoneFaderStep) {
            m_pressedZone = zone;
            m_pressedTrack = track;
            if (zone == ZoneFaderStep) {
                m_dragMode = dragmode::Repeat;
                StepVolume(track, -1);
                StartHoldTimer(VolumeRepeatMs);
            } else if (zone == ZoneFaderSet) {
                setVolume(track, VolumeOfX(x));
            }
            redrawRow(track);
        } else if ((m & Qt::ControlModifier) != 0) {
            // Ctrl toggles the mark and keeps the others, but an unused track replaces the
            // selection instead of joining it.
            TTrackHeader& header = m_song->Track(track);
            if (header.Mark) {
                header.Mark = false;
                if (m_selectedTrack == track)
                    m_selectedTrack = -1;
            } else if (!used) {
                unselectAllRows();
                SelectTrack(track, false, true);
            } else {
                SelectTrack(track, false, false);
                if (zone == ZoneName) {
                    // The press may become a drag: the timer runs until HoldTimerTick() finds that
                    // the pointer has moved far enough. An unused track has nothing to drag and
                    // never gets here.
                    m_dragMode = dragmode::Repeat;
                    m_pressedZone = ZoneName;
                    m_pressedTrack = track;
                    StartHoldTimer(NameHoldMs);
                }
            }
            redrawRow(track);
        } else {
            // A plain press leaves at most this track marked, so several tracks can be dragged
            // only from a Ctrl press that adds one to the marked ones.
            unselectAllRows();
            SelectTrack(track, false, true);
            if (zone == ZoneName && used) {
                m_dragMode = dragmode::Repeat;
                m_pressedZone = ZoneName;
                m_pressedTrack = track;
                StartHoldTimer(NameHoldMs);
            }
        }
    } else if (b == Qt::RightButton) {
        UpdateHover(x, y, true);
        // The right button on the step zone counts up where the left one counts down; RepeatAlt
        // tells HoldTimerTick() the direction.
        if (ZoneOfX(x) == ZoneFaderStep) {
            m_pressedZone = ZoneFaderStep;
            m_pressedTrack = track;
            m_dragMode = dragmode::RepeatAlt;
            StepVolume(track, 1);
            StartHoldTimer(VolumeRepeatMs);
        }
    }
    if (m_host)
        m_host->ZorFarbverlaufClick();
}

// Serves two gestures: repeating volume steps while the button is held, and turning a press on a
// name into a drag.
void TTrackRoll::HoldTimerTick()
{
    if (m_pressedTrack < 1)
        return;
    if (m_pressedZone == ZoneFaderStep) {
        StepVolume(m_pressedTrack, m_dragMode == dragmode::RepeatAlt ? 1 : -1);
        return;
    }
    if (m_pressedZone == ZoneName && (m_dragMode == dragmode::Repeat)) {
        const QPoint d = m_lastPoint - m_pressPoint;
        // More than 4 pixels in either direction start the drag: an offset of 4 still counts as a
        // click, 5 does not. The timer stops first, as it has nothing left to do once the drag
        // runs.
        if (std::abs(d.x()) > tracklist::NameDragSquare || std::abs(d.y()) > tracklist::NameDragSquare) {
            StopHoldTimer();
            eraseHoverFrame();
            m_hoverZone = -1;
            m_dragMode = dragmode::MoveDrag;
            MoveDragBegin(m_lastPoint.x(), m_lastPoint.y());
        }
    }
}

void TTrackRoll::ButtonMove(int x, int y)
{
    if (!m_song)
        return;
    // The track stays the one pressed, so the pointer may wander off the row while setting the
    // volume.
    if (m_pressedZone == ZoneFaderSet && m_pressedTrack >= 1) {
        setVolume(m_pressedTrack, VolumeOfX(x));
        return;
    }
    if (m_pressedZone < 0)
        UpdateHover(x, y, true);
}

// Inverts pixels, so a second call with the same point removes the outline. The shape also depends
// on m_pressPoint, m_topRow, the row height and the marks; whoever changes one of these while the
// outline is shown must erase it first.
void TTrackRoll::DrawDragOutline(int x, int y)
{
    if (!m_song || m_rowHeight <= 0)
        return;
    // The offset in whole tracks, applied to each marked track: pressed on 5 and held over 8 it is
    // 3, so marked tracks 5 and 7 are outlined at 8 and 10.
    const int rows = YToTrack(y) - YToTrack(m_pressPoint.y());
    (void)x;
    plat::Canvas& c = GetCanvas();
    c.Brush.Style = plat::TBrushStyle::bsClear;
    c.Pen.Mode = plat::pmNotXor;
    c.Pen.Color = plat::clBlack;
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.Pen.Width = 2;
    for (int t = 1; t <= 64; ++t) {
        if (!usedTrack(t) || !m_song->Track(t).Mark)
            continue;
        const int top = (rowOfTrack(t + rows) - 1) * m_rowHeight;
        c.Rectangle(22, top, 173, top + m_rowHeight);
    }
    // The canvas is shared with the row drawing, so it goes back to copying; other code would
    // otherwise go on inverting.
    c.Pen.Mode = plat::pmCopy;
    c.Pen.Width = 1;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
}

void TTrackRoll::dragOutlineTo(int x, int y)
{
    // Without this test a repeated move to the same point would erase and redraw the outline and
    // flicker.
    if (m_outlineShown && m_outlinePoint == QPoint(x, y))
        return;
    if (m_outlineShown)
        DrawDragOutline(m_outlinePoint.x(), m_outlinePoint.y());
    DrawDragOutline(x, y);
    m_outlineShown = true;
    m_outlinePoint = QPoint(x, y);
}

void TTrackRoll::followDrag(int x, int y, bool copy)
{
    setCursor(ProgramCursor(copy ? tracklist::CursorCopy : tracklist::CursorMove));
    dragOutlineTo(x, y);
}

void TTrackRoll::MoveDragBegin(int x, int y) { followDrag(x, y, false); }

void TTrackRoll::MoveDragMove(int x, int y) { followDrag(x, y, false); }

void TTrackRoll::CopyDragBegin(int x, int y) { followDrag(x, y, true); }

void TTrackRoll::CopyDragMove(int x, int y) { followDrag(x, y, true); }

void TTrackRoll::endDrag(int y, bool copy)
{
    // The outline must go before the host is called, since the move can change the rows and marks
    // it was drawn from.
    if (m_outlineShown) {
        DrawDragOutline(m_outlinePoint.x(), m_outlinePoint.y());
        m_outlineShown = false;
    }
    const int source = YToTrack(m_pressPoint.y()), target = YToTrack(y);
    m_pressedZone = m_pressedTrack = -1;
    m_hoverZone = -1;
    // A drop on the track where the drag began changes nothing, so the host is not asked.
    if (source != target && m_host)
        m_host->MoveOrCopyTrack(source, target, copy);
}

void TTrackRoll::MoveDragEnd(int /*x*/, int y) { endDrag(y, false); }

void TTrackRoll::CopyDragEnd(int /*x*/, int y) { endDrag(y, true); }

void TTrackRoll::PressDragEnd(int /*x*/, int /*y*/)
{
    if (m_host && m_pressedTrack >= 1)
        m_host->UpdateTrackToolIfVisible(usedTrack(m_pressedTrack), m_pressedTrack);
}

void TTrackRoll::ScrollTimerTick(int /*x*/, int y)
{
    if (!m_host || (m_dragMode != dragmode::MoveDrag && m_dragMode != dragmode::CopyDrag))
        return;
    int rows = 0;
    if (y < 0) {
        // Scrolls up by two rows, or by one from row 2, so the top row ends at 1 and never below:
        // 3 goes to 1, 2 goes to 1.
        if (m_topRow < 2)
            return;
        rows = m_topRow < 3 ? -1 : -2;
    } else if (y > height()) {
        // The same at the lower end: the sum of top row and visible rows goes from 62 or 63 to 64
        // and no further.
        if (m_topRow + m_visibleRows >= 64)
            return;
        rows = m_topRow + m_visibleRows == 63 ? 1 : 2;
    } else {
        return;
    }
    // The outline has to be erased while the top row and press point are still those it was drawn
    // with. The next drag move draws it again.
    if (m_outlineShown) {
        DrawDragOutline(m_outlinePoint.x(), m_outlinePoint.y());
        m_outlineShown = false;
    }
    // the press stays on its track
    m_pressPoint.setY(m_pressPoint.y() - rows * m_rowHeight);
    m_host->ScrollToTrackRow(m_topRow + rows);
}

void TTrackRoll::openChannelPicker(int track)
{
    TTrackHeader& header = m_song->Track(track);
    TMIDIChannel picker(this);
    picker.SetPopup(true);
    const QPoint at = QCursor::pos();
    picker.SetBounds(at.x(), at.y() - 20, tracklist::PickerWidth, tracklist::PickerHeight);
    // Offers the channels the library allows for this instrument; without a library or an
    // instrument the picker keeps its own setting.
    if (m_lib && header.Instrument)
        picker.EnableChannels(m_lib->GetChannelMask(*header.Instrument));
    picker.SetChannel(header.Channel);
    if (picker.ShowModal() != plat::mrOk)
        return;
    // The undo record is taken before the channel changes, so it holds the old one. A cancelled
    // picker has returned above and leaves no undo step.
    if (m_host)
        m_host->RecordTrackUndo(track);
    header.Channel = static_cast<std::uint8_t>(std::clamp(picker.GetChannel(), 0, 15));
    redrawRow(track);
    if (m_host)
        m_host->TrackCommand(8, track);
}

void TTrackRoll::Click(int x, int y)
{
    if (!m_song || (y >= 0 && m_rowHeight > 0 && y / m_rowHeight + m_topRow > 64))
        return;
    m_moved = false;
    UpdateHover(x, y, true);
    // The release acts on the zone where the press began, wherever the pointer is now. The fields
    // are cleared before the host calls and the redraw, so the row is drawn unpressed.
    const int zone = m_pressedZone, track = m_pressedTrack;
    m_pressedZone = m_pressedTrack = -1;
    if (zone >= 0 && track >= 1) {
        const TTrackHeader& header = m_song->Track(track);
        switch (zone) {
        case ZoneNumber:
            if (m_host)
                m_host->TrackCommand(0, track);
            break;
        case ZoneSolo:
            // The host receives a command for the state wanted, not a toggle: 5 if this track is
            // solo now, 4 if not. Mute and boost work the same way with 3 or 2 and 7 or 6.
            if (m_host)
                m_host->TrackCommand(m_song->SoloTrack == track ? 5 : 4, track);
            break;
        case ZoneMute:
            if (m_host)
                m_host->TrackCommand((header.Condition & ntc::SoloHide) != 0 ? 3 : 2, track);
            break;
        case ZoneBoost:
            if (m_host)
                m_host->TrackCommand((header.Condition & ntc::BoostTrack) != 0 ? 7 : 6, track);
            break;
        case ZoneFaderSet:
            // Takes the value at the release point and goes on as for the step zone.
            setVolume(track, VolumeOfX(x));
            [[fallthrough]];
        case ZoneFaderStep:
            if (m_host) {
                // The press, the repeats and the moves have already written the volume; the host
                // is told once, with the final value, so one gesture does not become many undo
                // steps.
                m_host->SetTrackVolumeUndoable(track, m_song->Track(track).Volume);
                m_host->TrackCommand(10, track);
            }
            break;
        case ZoneName:
            if (m_host && usedTrack(track))
                m_host->UpdateTrackToolIfVisible(true, track);
            break;
        default: break;
        }
        redrawRow(track);
        return;
    }
    // Kept aside because UpdateHover() below may change the field.
    const int hoverTrack = m_hoverTrack;
    if (m_hoverZone == ZoneChannel || m_hoverZone == ZoneInstrument) {
        if (x > 0 && x < 120 && rect().contains(x, y)) {
            // The frame is taken away before the picker or the host's command opens over the row.
            eraseHoverFrame();
            m_hoverZone = -1;
            UpdateHover(x, y, false);
        }
        if (usedTrack(hoverTrack)) {
            if (x > 99) {
                if (m_host)
                    m_host->TrackCommand(9, hoverTrack);
            } else if (x > 82 && x < 99) {
                openChannelPicker(hoverTrack);
            }
        }
    }
    // Track 0 tells the host that the click was on an unused track.
    if (m_host && hoverTrack >= 1 && hoverTrack <= 64)
        m_host->UpdateTrackToolIfVisible(usedTrack(hoverTrack), usedTrack(hoverTrack) ? hoverTrack : 0);
}

void TTrackRoll::CallMouseRUp(int x, int y)
{
    if (!m_song || (y >= 0 && m_rowHeight > 0 && y / m_rowHeight + m_topRow > 64))
        return;
    UpdateHover(x, y, true);
    const int track = YToTrack(y);
    // Ends the upward steps begun by the right button, again with a single call for the final
    // volume, and opens no track tool.
    if (m_pressedZone == ZoneFaderStep && m_pressedTrack >= 1) {
        const int t = m_pressedTrack;
        m_pressedZone = m_pressedTrack = -1;
        if (m_host) {
            m_host->SetTrackVolumeUndoable(t, m_song->Track(t).Volume);
            m_host->TrackCommand(10, t);
        }
        return;
    }
    const int zone = ZoneOfX(x);
    // Name, channel, instrument and the meter (-1) open the track tool; the number and the zones
    // from the fader on do not.
    if (zone >= ZoneName && zone <= ZoneInstrument ? true : zone == -1) {
        unselectAllRows();
        // The track is selected first, so the tool opens for what the list shows as selected. It
        // gets screen coordinates, and track 0 for an unused track.
        SelectTrack(track, true, true);
        if (m_host) {
            const QPoint g = mapToGlobal(QPoint(x, y));
            m_host->ShowTrackTool(g.x(), g.y(), usedTrack(track) ? track : 0);
        }
    }
}

// Works left of the fader only; from x 147 on, quick clicks on the fader and the state buttons
// must not open the properties.
void TTrackRoll::DoubleClick(int x, int y)
{
    if (!m_song || x > 146)
        return;
    const int track = YToTrack(y);
    unselectAllRows();
    SelectTrack(track, false, true);
    if (m_host)
        m_host->EditTrackProperties(track);
}
