// The part roll of the sequencer window.

// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "song/u_TapeO.h"
#include "model/u_InstrLib.h"
#include "model/u_MidiMsg.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_checked.h"

#include "sequencer/k_PartWin.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/u_global_gui.h"
#include "Zor_Lib/zor_scl_2.h"
#include "platform/plat_Canvas.h"
#include "sequencer/k_TrackWin.h"

namespace partroll {

constexpr plat::TColor RecordRow = plat::clRed;
constexpr plat::TColor FirstTracksRow = 0xC0FFFF;
constexpr plat::TColor SelectedCurve = 0xC08080;
constexpr plat::TColor UnselectedCurve = 0xB2B2B2;
// These rows get the light ground in paintArea; track 1 has the red one.
constexpr int FirstYellowTrack = 2, LastYellowTrack = 6;
constexpr int CursorMove = 1, CursorCopy = 2, CursorRubberBand = 11, CursorRange = 13;

// The used tracks hold parts; an unused one is skipped everywhere.
bool usedTrack(const TTapeSong& song, int track) { return !song.Track(track).IsUnused(); }

} // namespace partroll

TPartRoll::TPartRoll(QWidget* owner) : TFirstPlayWindow(owner, DefaultRowHeight)
{
    setObjectName(QStringLiteral("PartRoll"));
    // The first scale is one sixteenth note per pixel.
    m_ticksPerPixel = TickerRes.Sixteenth;
    // Bars and tracks are counted from 1 in this window.
    m_startBar = 1;
    m_topRow = 1;
    m_scrollInterval = 100;
    // Without settings the member keeps its default. Controller 7 is channel volume in the MIDI
    // standard, and the clamp keeps the stored number within the 7-bit range of MIDI data.
    if (MainSettings)
        m_shownController = std::clamp(MainSettings->GetInteger(SettingShownController, 7), 0, 127);
}

TPartRoll::~TPartRoll() = default;

// ---------------------------------------------------------------- settings

void TPartRoll::SetTransparent(bool on)
{
    if (on == m_transparent)
        return;
    m_transparent = on;
    Invalidate();
}

void TPartRoll::SetRowHeight(int h)
{
    // Heights of 0 or less are refused, since rows are found by dividing by the height and row
    // lines are stepped by it.
    if (h == m_rowHeight || h <= 0)
        return;
    m_rowHeight = h;
    Invalidate();
}

// Entering insert mode with a part in the clip prepares the paste ghost; other changes set its
// length to -1, which stands for no ghost. A ghost still on the window is first drawn once more at
// its old place, which erases it, before the values it was drawn with change.
void TPartRoll::SetDragMode(std::uint8_t mode)
{
    TFirstPlayWindow::SetDragMode(mode);
    if (m_ghostShown) {
        DrawPasteGhost(m_ghostX, m_ghostY, m_ghostLength);
        m_ghostShown = false;
    }
    const TInPartClip* clip = m_host ? m_host->PartClip() : nullptr;
    if (mode == dragmode::Insert && clip && clip->Part) {
        UnselectAllParts(true);
        m_ghostLength = clip->Part->EndTick;
        m_ghostX = 0;
        // A place above the window; InsertMove gives the ghost its first real position and shows
        // it.
        m_ghostY = -m_rowHeight;
    } else {
        m_ghostLength = -1;
    }
}

// ---------------------------------------------------------------- coordinates

void TPartRoll::PointToTrackTick(int x, int y, int& track, std::int32_t& tick) const
{
    // Integer division rounds towards zero, so y = -5 would land on row 0. The -1 lets a pointer
    // above the window reach the track above the top row: with m_topRow 3 that is track 2.
    const int row = m_rowHeight > 0 ? (y < 0 ? -1 : y / m_rowHeight) : 0;
    track = std::clamp(row + m_topRow, 1, 64);
    tick = XToUnsnappedTick(x);
}

// Unlike PointToTrackTick, this replaces the tick by the one the bar map snaps it to and also
// reports the bar. Ticks before the song are snapped as 0. Without a bar map, bar stays 1 and the
// tick stays unsnapped.
void TPartRoll::PointToBar(int x, int y, int& track, std::int32_t& tick, std::int32_t& bar) const
{
    PointToTrackTick(x, y, track, tick);
    bar = 1;
    if (m_song && m_song->TaktArtList) {
        std::int32_t snapped = tick;
        m_song->TaktArtList->SnapTick(std::max(tick, 0), false, bar, snapped);
        tick = snapped;
    }
}

plat::TRect TPartRoll::TickRangeToRect(std::int32_t firstTick, std::int32_t lastTick, int track) const
{
    const int top = rowTop(track);
    return {TickToX(firstTick), top, TickToX(lastTick), top + m_rowHeight};
}

// Needs a song with a bar map; DrawInsertMarker tests for both before calling.
int TPartRoll::barX(std::int32_t bar) const { return TickToX(m_song->TaktArtList->BarToTick(bar)); }

bool TPartRoll::IsOnResizeEdge(const TPart& part, std::int32_t tick) const
{
    // The edge has a fixed width in pixels, so its width in ticks grows with the scale: at 24
    // ticks per pixel, 2 pixels of edge are 48 ticks. EndTick itself belongs to the edge, the
    // lower limit does not.
    return part.EndTick >= tick && tick > part.EndTick - ResizeEdgePixels * m_ticksPerPixel;
}

bool TPartRoll::OverResizeEdge(int x, int y) const
{
    if (!m_song)
        return false;
    int track = 0;
    std::int32_t tick = 0;
    PointToTrackTick(x, y, track, tick);
    int index = 0;
    const TPart* p = m_song->Track(track).FindPartAt(tick, index);
    // An unselected part shows no edge, which matches MouseDown: a press on such a part selects it
    // and starts no resize.
    return p && p->Selected && IsOnResizeEdge(*p, tick);
}

// ---------------------------------------------------------------- selection

void TPartRoll::forEachSelectedPart(const std::function<void(TPart&, int)>& f) const
{
    if (!m_song)
        return;
    for (int t = 1; t <= 64; ++t) {
        // The Selected flag is read before f runs, so f may clear it, as UnselectAllParts does. f
        // must not add or remove parts, because the loop walks the list by index.
        if (!partroll::usedTrack(*m_song, t))
            continue;
        const TTrackHeader& header = m_song->Track(t);
        for (int i = 0; i < header.Parts.Count(); ++i)
            if (header.Parts.Items(i)->Selected)
                f(*header.Parts.Items(i), t);
    }
}

void TPartRoll::UnselectAllParts(bool alsoTracks)
{
    forEachSelectedPart([this](TPart& p, int t) {
        p.Selected = false;
        redrawPart(p, t);
    });
    if (alsoTracks && m_trackList)
        for (int t = 1; t <= 64; ++t)
            m_trackList->UnselectTrack(t);
}

bool TPartRoll::TrackHasSelectedPart(int track) const
{
    if (!m_song || track < 1 || track > 64 || !partroll::usedTrack(*m_song, track))
        return false;
    const TTrackHeader& header = m_song->Track(track);
    for (int i = 0; i < header.Parts.Count(); ++i)
        if (header.Parts.Items(i)->Selected)
            return true;
    return false;
}

void TPartRoll::RedrawSelectedParts()
{
    forEachSelectedPart([this](TPart& p, int t) { redrawPart(p, t); });
}

// Adds the parts lying fully between two bar starts to the present selection. The higher bar is an
// open end: with 384 ticks per bar and bar 1 at tick 0, bars 1 and 5 give 0 to 1536, and a part
// ending at 1535 still counts. Equal bars select nothing. The last part found becomes the current
// one, and the host gets null if there was none.
void TPartRoll::SelectPartsInRange(std::int32_t bar1, std::int32_t bar2, int track1, int track2)
{
    if (!m_song || !m_song->TaktArtList)
        return;
    const std::int32_t lowBar = std::min(bar1, bar2), highBar = std::max(bar1, bar2);
    // every row from the press to the release counts, both included
    const int first = std::clamp(std::min(track1, track2), 1, 64), last = std::clamp(std::max(track1, track2), 1, 64);
    const std::int32_t from = m_song->TaktArtList->BarToTick(lowBar);
    const std::int32_t to = m_song->TaktArtList->BarToTick(highBar);
    m_currentPart = nullptr;
    for (int t = first; t <= last; ++t) {
        if (!partroll::usedTrack(*m_song, t))
            continue;
        const TTrackHeader& header = m_song->Track(t);
        for (int i = 0; i < header.Parts.Count(); ++i) {
            TPart* p = header.Parts.Items(i);
            if (p->StartTick >= from && p->EndTick < to)
                selectAsCurrent(*p, t);
        }
    }
    if (m_host)
        m_host->PartSelectionChanged(true, false, m_currentPart);
}

// ---------------------------------------------------------------- painting

void TPartRoll::Paint() { paintArea(GetCanvas(), rect()); }

void TPartRoll::PaintRect(const QRect& r)
{
    plat::Canvas& c = GetCanvas();
    // The right and bottom of a QRect are the last pixels inside it, while the clip rectangle ends
    // one past them.
    const plat::TRect clip{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    c.SetClipRect(&clip);
    // The feedback shapes are redrawn under the clip as well. Outside it they are still on the
    // window, and inverting them there a second time would erase them.
    paintArea(c, r);
    c.SetClipRect(nullptr);
}

std::pair<int, int> TPartRoll::trackReach(int track, int textHeight) const
{
    // A note's dash lies up to 127 / 6 pixels above the row's bottom and
    // its stem 6 more; a low note's stem reaches 6 below it, the block's
    // frame one; the name starts 3 below the row's top.
    constexpr int NoteRise = 127 / 6 + 6 + 2, StemDrop = 6 + 2;
    const int top = rowTop(track), bottom = top + m_rowHeight;
    const int nameBottom = top + 3 + textHeight + 1;
    // With rows of 20 pixels and text 14 high, the reach runs from top - 9 (20 - 29) to top + 28
    // (20 + 8), so a track can paint into both neighbouring rows.
    return {std::min(top, bottom - NoteRise), std::max(bottom + StemDrop, nameBottom)};
}

void TPartRoll::InvalidateTrack(int track)
{
    // Falls back to a full repaint when the track's reach cannot be worked out.
    if (!m_song || m_rowHeight <= 0 || track < 1 || track > 64) {
        Invalidate();
        return;
    }
    const auto [top, bottom] = trackReach(track, nameHeight());
    InvalidateRect(QRect(0, top, width(), bottom - top));
}

// Paints from back to front: ground, coloured rows, bar lines, row lines, blocks, then the play
// cursor and the inverted shapes. The ground is filled over the whole window, so a partial repaint
// depends on the clip set by PaintRect. Cursor and shapes come last because the painting has wiped
// them.
void TPartRoll::paintArea(plat::Canvas& c, const QRect& area)
{
    if (!m_song)
        return;
    const int w = width(), h = height();
    try {
        c.Pen.Mode = plat::pmCopy;
        c.Pen.Width = 1;
        c.Pen.Style = plat::TPenStyle::psSolid;
        c.Brush.Style = plat::TBrushStyle::bsSolid;
        c.Brush.Color = plat::clWhite;
        c.FillRect({0, 0, w, h});
        if (m_topRow == 1) {
            c.Brush.Color = partroll::RecordRow;
            c.FillRect({0, 0, w, m_rowHeight});
        }
        c.Brush.Color = partroll::FirstTracksRow;
        for (int t = std::max(partroll::FirstYellowTrack, m_topRow); t <= partroll::LastYellowTrack; ++t)
            c.FillRect({0, rowTop(t), w, rowTop(t) + m_rowHeight});
        paintBarLines(c);
        c.Pen.Color = clBtnShadow;
        for (int y = 0; m_rowHeight > 0 && y < h; y += m_rowHeight) {
            c.MoveTo(0, y);
            c.LineTo(w, y);
        }
        const std::int32_t endTick = GetEndTick();
        const int textHeight = nameHeight();
        // every track whose blocks reach into the area, from the top down
        for (int t = 1; t <= 64; ++t) {
            if (!partroll::usedTrack(*m_song, t))
                continue;
            const auto [top, bottom] = trackReach(t, textHeight);
            // The area's bottom is a pixel inside it, hence the <=, while the reach's bottom lies
            // one past the end. The last two tests drop tracks scrolled out of the window.
            if (bottom > area.top() && top <= area.bottom() && bottom > 0 && top < h)
                paintTrackParts(c, t, endTick);
        }
    } catch (const zor::ZorError&) {
        // a song beyond the tick range paints what it reached
    }
    ShowPlayCursor(m_playTick);
    redrawFeedback();
}

void TPartRoll::paintBarLines(plat::Canvas& c)
{
    const TTaktArtListe* map = m_song->TaktArtList.get();
    if (!map || !(m_ticksPerPixel > 0.0))
        return;
    std::int32_t bar = m_startBar;
    std::uint16_t style = 0;
    std::int32_t tick = 0;
    if (!map->GetBarStart(bar, style, tick))
        return;
    c.Pen.Color = clBtnShadow;
    c.Pen.Width = 1;
    // Matches no style, so the first bar gets its line whatever its number is.
    int lastStyle = -1;
    const int w = width(), h = height();
    for (int x = TickToX(tick); x <= w; x = TickToX(tick)) {
        // Lines stand at bars 1, 5, 9 and so on, and also at a bar where the style changes.
        if ((bar - 1) % 4 == 0 || style != lastStyle) {
            c.MoveTo(x, 0);
            c.LineTo(x, h);
            lastStyle = style;
        }
        const std::int32_t before = tick;
        map->NextBar(bar, style, tick);
        // Without this a map that stops advancing would leave x in place and the loop would not
        // end.
        if (tick <= before || bar > 9999)
            break;
    }
}

void TPartRoll::paintTrackParts(plat::Canvas& c, int track, std::int32_t endTick)
{
    const TTrackHeader& header = m_song->Track(track);
    for (int i = 0; i < header.Parts.Count(); ++i) {
        const TPart& p = *header.Parts.Items(i);
        if (p.StartTick >= endTick)
            break; // parts are kept in start order
        if (p.EndTick > m_startTick)
            DrawPart(c, p, track);
    }
}

std::string TPartRoll::FitName(const plat::Canvas& c, const std::string& name, int blockWidth)
{
    // A block 60 pixels wide leaves 56 for the name, and a name of exactly 56 stays whole.
    const int room = blockWidth - 4;
    if (c.TextWidth(name) <= room)
        return name;
    return DropCharsWhileTooWide(name, [&](const std::string& s) { return c.TextWidth(s) >= room; }) + "..";
}

// Draws one block from the ground up: frame, controller curve, grip, lit edges, name and, in
// transparent mode, the details on top. It sets the pen, brush and text settings it needs itself,
// so it can be called from a full paint as well as from redrawPart.
void TPartRoll::DrawPart(plat::Canvas& c, const TPart& part, int track)
{
    const int x0 = TickToX(part.StartTick), x1 = TickToX(part.EndTick), y = rowTop(track);
    const bool sel = part.Selected;
    const plat::TColor nameColour = sel ? (m_transparent ? clWindowText : clCaptionText)
                                        : (m_transparent ? clCaptionText : clWindowText);
    c.Pen.Mode = plat::pmCopy;
    c.Pen.Width = 1;
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = sel ? plat::clGray : clBtnFace;
    c.Pen.Color = sel ? plat::clGray : clBtnShadow;
    c.Rectangle(x0, y, x1 + 2, y + m_rowHeight + 1);
    const int bottom = y + m_rowHeight;
    if (m_transparent && m_song) {
        // the shown controller's value as a filled step curve
        int value = m_song->Track(track).ControllerBeforePart(&part, m_shownController);
        // A negative result stands for no earlier value of the controller; the curve then starts
        // at the track's volume.
        if (value < 0)
            value = m_song->Track(track).Volume;
        c.Brush.Color = sel ? partroll::SelectedCurve : partroll::UnselectedCurve;
        int prevX = x0;
        for (const auto& e : part.CtrlList) {
            for (const TMidiMsg& m : e->Messages) {
                // Masking off the channel in the low four bits leaves 176 for a MIDI control
                // change.
                if ((m.Status & 0xF0) != 176 || m.Data1 != m_shownController)
                    continue;
                const int x = x0 + zor::checkedRoundInt(e->Tick / m_ticksPerPixel);
                // Fills up to this message with the value that held until here, and takes over the
                // new one afterwards; this order makes the steps. The height is value / 6 - 2
                // pixels, so 127 gives 21 - 2 = 19.
                c.FillRect({prevX + 1, bottom - value / 6 + 2, x + 1, bottom});
                prevX = x;
                value = m.Data2;
            }
        }
        c.FillRect({prevX + 1, bottom - value / 6 + 2, x1 + 1, bottom});
    }
    // the grip at the right edge and the lit left and top edges
    auto vline = [&](int x, plat::TColor colour) {
        c.Pen.Color = colour;
        c.MoveTo(x, bottom - 1);
        c.LineTo(x, y);
    };
    // Three light lines and the two dark ones drawn next form the ridges of the grip.
    for (int d : {1, 4, 7})
        vline(x1 - d, clBtnHighlight);
    for (int d : {2, 5})
        vline(x1 - d, m_transparent ? clBtnFace : clBtnShadow);
    c.Pen.Color = clBtnHighlight;
    c.MoveTo(x0 + 1, bottom - 1);
    c.LineTo(x0 + 1, y + 1);
    c.LineTo(x1 + 2, y + 1);
    c.Font.Color = nameColour;
    c.SetBkMode(plat::TRANSPARENT);
    c.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    c.TextOut(x0 + 2, y + 3, FitName(c, part.Name, x1 - x0));
    if (m_transparent)
        drawPartDetails(c, part, track, x0, x1, y, sel);
}

void TPartRoll::drawPartDetails(plat::Canvas& c, const TPart& part, int track, int x0, int x1, int y, bool /*sel*/)
{
    const int bottom = y + m_rowHeight;
    const int w = width();
    // Event ticks count from the part's start, so they are added to x0 instead of going through
    // TickToX.
    auto xOf = [&](std::int32_t tick) { return x0 + zor::checkedRoundInt(tick / m_ticksPerPixel); };
    for (const auto& e : part.CtrlList) {
        const int x = xOf(e->Tick);
        for (const TMidiMsg& m : e->Messages) {
            const int kind = GetMsgKind(m);
            // 192 is the MIDI program change, marked by a small green square in the block's top
            // rows.
            if (kind == 192) {
                c.Brush.Color = plat::clGreen;
                c.FillRect({x + 1, y + 1, x + 4, y + 4});
                c.Pen.Color = plat::clGreen;
                c.MoveTo(x + 1, y + 1);
                c.LineTo(x + 1, y + 4);
            } else if ((m.Status & 0xF0) == 176 && m.Data1 == m_shownController) {
                c.Pen.Color = plat::clAqua;
                c.MoveTo(x, bottom - 1);
                c.LineTo(x, bottom - m.Data2 / 6 + 1);
            }
        }
    }
    c.Pen.Color = plat::clLime;
    for (const auto& s : part.SysexList) {
        const int x = xOf(s->Tick);
        c.MoveTo(x, bottom - 1);
        c.LineTo(x, bottom - 4);
    }
    bool melodic = false;
    // Stems are drawn if the track's instrument resolves to resolve::Instrument. Without a library
    // or an instrument the notes stay plain dashes.
    if (m_lib && m_song->Track(track).Instrument) {
        TResolvedInstr found;
        melodic = m_lib->ResolveInstrDef(*m_song->Track(track).Instrument, found) == resolve::Instrument;
    }
    c.Pen.Color = plat::clBlack;
    // only the notes in view: a dash reaches two pixels right of its tick
    const std::int32_t margin = zor::checkedRoundInt(3 * m_ticksPerPixel) + 1;
    // Counted from the part's start: with the window at tick 3840, the part at 1920 and 24 ticks
    // per pixel, the margin is 73 and drawing begins at 1847. A part that starts inside the window
    // gives a negative number, which becomes 0.
    const std::int32_t fromTick = std::max<std::int32_t>(0, m_startTick - part.StartTick - margin);
    const std::int32_t toTick = zor::checkedAdd(GetEndTick(), 1) - part.StartTick;
    (void)x1;
    for (const auto& e : part.NoteList) {
        if (e->Tick < fromTick)
            continue;
        // Relies on the note list being in tick order; the remaining notes lie further right.
        if (e->Tick > toTick)
            break;
        const int x = xOf(e->Tick);
        if (x > w)
            break;
        int stemUp = -1;
        for (const TMidiMsg& m : e->Messages) {
            if (GetMsgKind(m) != 144)
                continue;
            // The first note-on of the event sets the stem direction for the whole chord: up for
            // keys up to 66, down above.
            if (stemUp < 0)
                stemUp = m.Data1 <= 66 ? 1 : 0;
            // Six neighbouring keys share a pixel row; key 60 lies 10 pixels above the bottom.
            const int ny = bottom - m.Data1 / 6;
            c.MoveTo(x, ny);
            c.LineTo(x + 2, ny);
            if (melodic) {
                c.MoveTo(x + 1, ny);
                c.LineTo(x + 1, stemUp ? ny - 6 : ny + 6);
            }
        }
    }
}

// Leaves the other parts selected, so a caller that wants a single selection calls
// UnselectAllParts first. m_currentPart merely points at the song's part and does not own it.
void TPartRoll::selectAsCurrent(TPart& part, int track)
{
    part.Selected = true;
    redrawPart(part, track);
    m_currentPart = &part;
    m_currentTrack = track;
}

// Draws straight onto the window without waiting for a paint. The block covers inverted shapes
// lying there, so these have to be erased beforehand, as SetDragMode and RubberBandEnd do.
void TPartRoll::redrawPart(const TPart& part, int track)
{
    if (!m_song || !(m_ticksPerPixel > 0.0))
        return;
    if (part.StartTick >= GetEndTick() || part.EndTick <= m_startTick)
        return;
    const int y = rowTop(track);
    if (y + m_rowHeight < 0 || y > height())
        return;
    plat::Canvas& c = GetCanvas();
    DrawPart(c, part, track);
    // the play cursor stays visible over a block drawn on the window
    const int x0 = TickToX(part.StartTick), x1 = TickToX(part.EndTick);
    // The block has just covered the cursor's line, so inverting it once brings it back.
    if (m_playTick >= 0 && m_playX >= x0 && m_playX <= x1 + 2) {
        c.Pen.Color = plat::clBlack;
        c.Pen.Width = 1;
        c.Pen.Mode = plat::pmNot;
        c.MoveTo(m_playX, y);
        c.LineTo(m_playX, y + m_rowHeight + 1);
        c.Pen.Mode = plat::pmCopy;
    }
}

// ---------------------------------------------------------------- transient shapes

plat::Canvas& TPartRoll::invertingCanvas(bool filled)
{
    plat::Canvas& c = GetCanvas();
    // Not-xor with black flips the pixels under a shape, so drawing the same shape twice restores
    // the window; the drag outlines are erased this way. Callers finish with copyingCanvas,
    // because normal painting uses the same canvas.
    c.Pen.Mode = plat::pmNotXor;
    c.Pen.Color = plat::clBlack;
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.Pen.Width = 2;
    c.Brush.Style = filled ? plat::TBrushStyle::bsSolid : plat::TBrushStyle::bsClear;
    c.Brush.Color = plat::clBlack;
    return c;
}

void TPartRoll::copyingCanvas()
{
    plat::Canvas& c = GetCanvas();
    c.Pen.Mode = plat::pmCopy;
    c.Pen.Width = 1;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
}

void TPartRoll::invertBand(int x, int y)
{
    GetCanvas().Pen.Color = plat::clBlack;
    InvertRubberBand(x, y);
    GetCanvas().Brush.Style = plat::TBrushStyle::bsSolid;
}

// The outline is worked out anew from m_pressPoint, the scroll position and the selected parts,
// and the same call erases it. If one of these changed in between, the second drawing would miss
// the first and leave lines behind.
void TPartRoll::DrawMoveOutline(int x, int y)
{
    if (!m_song)
        return;
    int pressTrack = 0, track = 0;
    std::int32_t tick = 0, pressBar = 0, bar = 0;
    PointToBar(m_pressPoint.x(), m_pressPoint.y(), pressTrack, tick, pressBar);
    PointToBar(x, y, track, tick, bar);
    const int trackOffset = track - pressTrack;
    const std::int32_t barOffset = bar - pressBar;
    plat::Canvas& c = invertingCanvas(false);
    forEachSelectedPart([&](TPart& p, int t) {
        // StartTaktNr counts bars from 0 and BarToTick from 1, hence the + 1: StartTaktNr 4 moved
        // by 2 bars is drawn at bar 7. The length in ticks is kept, even if the bars there are
        // longer or shorter.
        const std::int32_t start = m_song->TaktArtList->BarToTick(p.StartTaktNr + 1 + barOffset);
        const int left = TickToX(start);
        const int right = TickToX(start + (p.EndTick - p.StartTick));
        const int top = rowTop(t + trackOffset);
        c.Rectangle(left, top, right, top + m_rowHeight + 1);
    });
    copyingCanvas();
}

void TPartRoll::DrawResizeOutline(int pressX, int pressY, int x)
{
    if (!m_song)
        return;
    int track = 0;
    std::int32_t pressTick = 0, tick = 0, bar = 0;
    PointToBar(pressX, pressY, track, pressTick, bar);
    PointToBar(x, pressY, track, tick, bar);
    // Taken between the two snapped ticks, so the outlines grow in bar steps, and by the same
    // number of pixels for the selected parts.
    const int d = TickToX(tick) - TickToX(pressTick);
    plat::Canvas& c = invertingCanvas(true);
    forEachSelectedPart([&](TPart& p, int t) {
        const int left = TickToX(p.StartTick), right = TickToX(p.EndTick) + d;
        // A part shrunk to no width gets no outline; the return leaves just this part out.
        if (right == left)
            return;
        const int top = rowTop(t);
        c.Rectangle(left + 1, top + 1, right + 1, top + m_rowHeight);
        for (int g : {2, 5, 8}) {
            c.MoveTo(right - g, top + 2);
            c.LineTo(right - g, top + m_rowHeight);
        }
    });
    copyingCanvas();
}

void TPartRoll::DrawBarRange(int pressX, int pressY, int x)
{
    if (!m_song)
        return;
    int track = 0;
    std::int32_t pressTick = 0, tick = 0, bar = 0;
    PointToBar(pressX, pressY, track, pressTick, bar);
    // The pointer's track is thrown away: the range stays in the row of the press.
    int dummy = 0;
    PointToBar(x, pressY, dummy, tick, bar);
    const int top = rowTop(track);
    invertingCanvas(true).Rectangle(TickToX(pressTick) + 1, top + 1, TickToX(tick) + 1, top + m_rowHeight);
    copyingCanvas();
}

void TPartRoll::DrawPasteGhost(int x, int y, std::int32_t length)
{
    if (!m_host || !m_host->PartClip() || length < 0 || !(m_ticksPerPixel > 0.0))
        return;
    setCursor(ProgramCursor(partroll::CursorMove));
    plat::Canvas& c = GetCanvas();
    c.Brush.Style = plat::TBrushStyle::bsClear;
    // Not-xor with blue keeps the blue share of the ground and flips the rest, which gives a blue
    // frame on white. Drawing it again at the same place erases it.
    c.Pen.Mode = plat::pmNotXor;
    c.Pen.Color = plat::clBlue;
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.Pen.Width = 1;
    // y is the ghost's middle, so it reaches half a row above and below the pointer.
    c.Rectangle(x, y - m_rowHeight / 2, x + zor::checkedRoundInt(length / m_ticksPerPixel) + 2, y + m_rowHeight / 2);
    c.Pen.Mode = plat::pmCopy;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
}

void TPartRoll::DrawInsertMarker()
{
    if (!m_song || !m_song->TaktArtList || m_markerBar < 0)
        return;
    // Bar 0 is drawn like bar 1, and a negative bar means hidden. For bar 5 and a count of 4 the
    // upright lines stand at the starts of bars 5 and 9.
    const std::int32_t a = m_markerBar == 0 ? 1 : m_markerBar;
    const int xa = barX(a), xb = barX(a + m_markerBarCount);
    const int top = rowTop(m_markerTrack), bottom = top + m_rowHeight;
    plat::Canvas& c = GetCanvas();
    c.Pen.Mode = plat::pmNotXor;
    c.Pen.Color = plat::clBlack;
    c.Pen.Style = plat::TPenStyle::psDot;
    c.Pen.Width = 2;
    for (int x : {xa, xb}) {
        c.MoveTo(x, 0);
        c.LineTo(x, height());
    }
    for (int y : {top, bottom}) {
        c.MoveTo(xa, y);
        c.LineTo(xb, y);
    }
    c.Pen.Mode = plat::pmCopy;
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.Pen.Width = 1;
}

void TPartRoll::SetInsertMarker(std::int32_t bar, int track, std::int32_t barCount, int spare)
{
    if (bar == m_markerBar && track == m_markerTrack && barCount == m_markerBarCount && spare == m_markerSpare)
        return;
    try {
        // The old marker has to be inverted away while the fields still hold its place.
        if (m_markerBar >= 0)
            DrawInsertMarker();
        m_markerBar = bar;
        m_markerTrack = track;
        m_markerBarCount = barCount;
        m_markerSpare = spare;
        if (m_markerBar >= 0)
            DrawInsertMarker();
    } catch (const zor::ZorError&) {
        // A marker that could not be drawn counts as hidden, so later paints do not try it again.
        m_markerBar = -1;
    }
}

// Erases the shapes of a drag, but not the insert marker or the paste ghost. A shape is drawn once
// more from the values it was shown with and then marked as gone, so calling this twice does no
// harm. It has to run before a scroll, a selection change or an edit of the parts, because the
// shapes are computed from these.
void TPartRoll::eraseFeedback()
{
    if (m_bandShown) {
        invertBand(m_bandCorner.x(), m_bandCorner.y());
        m_bandShown = false;
    }
    if (m_outlineShown) {
        DrawMoveOutline(m_outlinePoint.x(), m_outlinePoint.y());
        m_outlineShown = false;
    }
    if (m_resizeX != -1) {
        DrawResizeOutline(m_pressPoint.x(), m_pressPoint.y(), m_resizeX);
        m_resizeX = -1;
    }
    if (m_rangeX != -1) {
        DrawBarRange(m_pressPoint.x(), m_pressPoint.y(), m_rangeX);
        m_rangeX = -1;
    }
}

// The shown flags stay set, unlike in eraseFeedback: here the inverting brings the shapes back
// instead of removing them.
void TPartRoll::redrawFeedback()
{
    // after a paint the shown shapes are drawn again at their places
    if (m_bandShown)
        invertBand(m_bandCorner.x(), m_bandCorner.y());
    if (m_outlineShown)
        DrawMoveOutline(m_outlinePoint.x(), m_outlinePoint.y());
    if (m_resizeX != -1)
        DrawResizeOutline(m_pressPoint.x(), m_pressPoint.y(), m_resizeX);
    if (m_rangeX != -1)
        DrawBarRange(m_pressPoint.x(), m_pressPoint.y(), m_rangeX);
    if (m_markerBar >= 0)
        DrawInsertMarker();
    if (m_ghostShown)
        DrawPasteGhost(m_ghostX, m_ghostY, m_ghostLength);
}

void TPartRoll::moveOutlineTo(int x, int y)
{
    // At an unchanged point, erasing and redrawing would give the same outline.
    if (m_outlineShown && m_outlinePoint == QPoint(x, y))
        return;
    if (m_outlineShown)
        DrawMoveOutline(m_outlinePoint.x(), m_outlinePoint.y());
    DrawMoveOutline(x, y);
    m_outlineShown = true;
    m_outlinePoint = QPoint(x, y);
}

// ---------------------------------------------------------------- mouse

void TPartRoll::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y)
{
    // The press settles which drag may follow. Press, MovePress and CopyPress wait for
    // HoldTimerTick to turn them into a drag, so a short press stays a click; resizing and the
    // rubber band begin at once.
    TFirstPlayWindow::MouseDown(b, m, x, y);
    // Removed before the selection changes below redraw blocks over its lines.
    if (m_markerBar >= 0) {
        DrawInsertMarker();
        m_markerBar = -1;
    }
    setFocus();
    // In insert mode the press selects nothing; the clip is pasted in InsertEnd.
    if (b != Qt::LeftButton || m_dragMode == dragmode::Insert || !m_song)
        return;
    try {
        int track = 0;
        std::int32_t tick = 0;
        PointToTrackTick(x, y, track, tick);
        int index = 0;
        TPart* part = m_song->Track(track).FindPartAt(tick, index);
        const bool ctrl = (m & Qt::ControlModifier) != 0, shift = (m & Qt::ShiftModifier) != 0;
        if (part) {
            if (m_doubleClick) {
                UnselectAllParts(true);
                selectAsCurrent(*part, track);
                if (m_trackList)
                    m_trackList->SelectTrack(track, false, true);
            } else if (!part->Selected) {
                // Ctrl adds the part to the selection, a plain press replaces it.
                if (!ctrl)
                    UnselectAllParts(true);
                selectAsCurrent(*part, track);
            } else if (ctrl) {
                part->Selected = false;
                redrawPart(*part, track);
                // With its last selected part the track loses its own mark too.
                if (!TrackHasSelectedPart(track)) {
                    m_song->Track(track).Mark = false;
                    if (m_trackList)
                        m_trackList->UnselectTrack(track);
                    m_currentTrack = -1;
                }
                m_currentPart = nullptr;
            } else if (IsOnResizeEdge(*part, tick)) {
                m_dragMode = dragmode::Resize;
                setCursor(Qt::SizeHorCursor);
            } else {
                // A press on a selected part leaves the selection alone, so that several parts can
                // be dragged together.
                m_dragMode = shift ? dragmode::CopyPress : dragmode::MovePress;
                StartHoldTimer(MoveHoldMs);
            }
            if (m_host)
                m_host->PartSelectionChanged(true, false, part);
            return;
        }
        if (!shift) {
            UnselectAllParts(true);
            m_dragMode = dragmode::Press;
            int t = 0;
            std::int32_t snapped = 0, bar = 0;
            PointToBar(x, y, t, snapped, bar);
            // The range starts at the snapped tick instead of under the pointer.
            m_pressPoint.setX(TickToX(snapped));
            m_lastPoint.setX(m_pressPoint.x());
            StartHoldTimer(RangeHoldMs);
        } else {
            // Shift on empty ground keeps the selection, and SelectPartsInRange later adds to it.
            m_dragMode = dragmode::RubberBand;
            setCursor(ProgramCursor(partroll::CursorRubberBand));
        }
        m_currentTrack = -1;
        m_currentPart = nullptr;
        if (m_host)
            m_host->PartSelectionChanged(false, false, nullptr);
    } catch (const zor::ZorError&) {
        m_dragMode = dragmode::Idle;
    }
}

void TPartRoll::MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y)
{
    if ((m_dragMode == dragmode::Press || b == Qt::RightButton) && m_host)
        m_host->Activate();
    TFirstPlayWindow::MouseUp(b, m, x, y);
    // Removes shapes still on the window after the release. Those already erased by an End method
    // are marked as gone and are not inverted again.
    eraseFeedback();
}

void TPartRoll::HoldTimerTick()
{
    const int x = m_lastPoint.x();
    if (x <= 0 || x >= width())
        return; // the timer keeps running until the pointer is back inside
    switch (m_dragMode) {
    case dragmode::Press:
        m_dragMode = dragmode::PressDrag;
        setCursor(ProgramCursor(partroll::CursorRange));
        break;
    case dragmode::MovePress:
        // Shows the outline as soon as the hold time is over, without waiting for the pointer to
        // move.
        moveOutlineTo(m_lastPoint.x(), m_lastPoint.y());
        m_dragMode = dragmode::MoveDrag;
        setCursor(ProgramCursor(partroll::CursorMove));
        break;
    case dragmode::CopyPress:
        moveOutlineTo(m_lastPoint.x(), m_lastPoint.y());
        m_dragMode = dragmode::CopyDrag;
        setCursor(ProgramCursor(partroll::CursorCopy));
        break;
    default: break;
    }
    StopHoldTimer();
}

void TPartRoll::ScrollTimerTick(int x, int /*y*/)
{
    if (!m_song || !m_host)
        return;
    std::int32_t target = m_startBar;
    if (x < 0) {
        if (m_startBar < 2)
            return;
        // Two bars at a time, but one if two would pass the start: start bars 2 and 3 both go to
        // 1.
        target = m_startBar - (m_startBar < 3 ? 1 : 2);
    } else if (x > width()) {
        if (m_startBar >= m_song->BarCount)
            return;
        // With BarCount 100, start bars 98 and 99 both go to 100, so the target does not pass the
        // last bar.
        target = m_startBar + (m_startBar + 1 >= m_song->BarCount ? 1 : 2);
    } else {
        return;
    }
    const bool band = m_bandShown;
    // Has to come before the scroll, since the shapes depend on the scroll position. The band's
    // flag is saved first because this call clears it.
    eraseFeedback();
    // Needed to measure the scroll: a start going from 3840 to 4608 at 24 ticks per pixel shifts
    // the press point by -768 / 24 = -32 pixels.
    const std::int32_t oldStart = m_startTick;
    m_host->ScrollToBar(target);
    // the press point stays on its tick
    if (m_ticksPerPixel > 0.0)
        m_pressPoint.setX(m_pressPoint.x() +
                          zor::checkedRoundInt(static_cast<double>(oldStart - m_startTick) / m_ticksPerPixel));
    // The band is put back at the last pointer position; the other drag shapes return with the
    // next move.
    if (band) {
        m_bandCorner = m_lastPoint;
        invertBand(m_bandCorner.x(), m_bandCorner.y());
        m_bandShown = true;
    }
}

void TPartRoll::MouseHover(int x, int y)
{
    if (OverResizeEdge(x, y))
        setCursor(Qt::SizeHorCursor);
    else
        unsetCursor();
}

void TPartRoll::followDrag(int x, int y, bool copy)
{
    setCursor(ProgramCursor(copy ? partroll::CursorCopy : partroll::CursorMove));
    moveOutlineTo(x, y);
}

void TPartRoll::MoveDragBegin(int x, int y) { followDrag(x, y, false); }

void TPartRoll::MoveDragMove(int x, int y) { followDrag(x, y, false); }

void TPartRoll::CopyDragBegin(int x, int y) { followDrag(x, y, true); }

void TPartRoll::CopyDragMove(int x, int y) { followDrag(x, y, true); }

void TPartRoll::PressMove(int x, int y)
{
    // the threshold turned the press into a range drag
    if (m_dragMode == dragmode::PressDrag)
        PressDragMove(x, y);
}

void TPartRoll::PressDragMove(int x, int /*y*/)
{
    setCursor(ProgramCursor(partroll::CursorRange));
    // m_rangeX has to hold the x of the range now on the window, so the old range is erased with
    // it before the new x is stored.
    if (m_rangeX != -1)
        DrawBarRange(m_pressPoint.x(), m_pressPoint.y(), m_rangeX);
    DrawBarRange(m_pressPoint.x(), m_pressPoint.y(), x);
    m_rangeX = x;
}

void TPartRoll::RubberBandMove(int x, int y)
{
    setCursor(ProgramCursor(partroll::CursorRubberBand));
    if (m_bandShown)
        invertBand(m_bandCorner.x(), m_bandCorner.y());
    invertBand(x, y);
    // A corner back on the press point counts as no band, so later calls do not invert it.
    m_bandShown = QPoint(x, y) != m_pressPoint;
    m_bandCorner = QPoint(x, y);
}

void TPartRoll::ResizeMove(int x, int /*y*/)
{
    setCursor(Qt::SizeHorCursor);
    if (m_resizeX != -1)
        DrawResizeOutline(m_pressPoint.x(), m_pressPoint.y(), m_resizeX);
    DrawResizeOutline(m_pressPoint.x(), m_pressPoint.y(), x);
    m_resizeX = x;
}

void TPartRoll::InsertMove(int x, int y)
{
    if (m_ghostShown) {
        DrawPasteGhost(m_ghostX, m_ghostY, m_ghostLength);
        m_ghostShown = false;
    }
    if (m_ghostLength < 0 || !m_host || !m_host->PartClip())
        return;
    m_ghostX = x;
    m_ghostY = y;
    DrawPasteGhost(x, y, m_ghostLength);
    m_ghostShown = true;
}

// Track and part were set by the MouseDown before it. Over empty ground they are -1 and null, and
// the host receives them like that.
void TPartRoll::DoubleClick(int /*x*/, int /*y*/)
{
    if (m_host)
        m_host->OpenPartInEditor(m_currentTrack, m_currentPart);
}

void TPartRoll::CallMouseRUp(int x, int y)
{
    if (!m_host)
        return;
    const QPoint g = mapToGlobal(QPoint(x, y));
    m_host->ShowPartTool(g.x(), g.y());
}

void TPartRoll::MoveDragEnd(int x, int y)
{
    // The outline is computed from the selected parts, so it has to go before the host moves them.
    eraseFeedback();
    int pressTrack = 0, track = 0;
    std::int32_t tick = 0, pressBar = 0, bar = 0;
    PointToBar(m_pressPoint.x(), m_pressPoint.y(), pressTrack, tick, pressBar);
    PointToBar(x, y, track, tick, bar);
    // Offsets are in whole tracks and bars: from track 3, bar 5 to track 4, bar 9 they are 1 and
    // 4. CopyDragEnd comes here as well, so m_lastDragMode tells a copy from a move.
    if (m_host)
        m_host->MoveOrCopyParts(track - pressTrack, bar - pressBar, m_lastDragMode == dragmode::CopyDrag);
}

void TPartRoll::CopyDragEnd(int x, int y) { MoveDragEnd(x, y); }

void TPartRoll::PressDragEnd(int x, int /*y*/)
{
    eraseFeedback();
    int track = 0, dummy = 0;
    std::int32_t pressTick = 0, tick = 0, pressBar = 0, bar = 0;
    PointToBar(m_pressPoint.x(), m_pressPoint.y(), track, pressTick, pressBar);
    PointToBar(x, m_pressPoint.y(), dummy, tick, bar);
    // Needs a drag to the right across at least one bar start. From bar 3 to bar 7 at 384 ticks
    // per bar, the part gets ticks 768 to 2303, first bar 2 counted from 0, and 4 bars. The - 1 on
    // the tick keeps the end off the first tick of the next bar.
    if (x > m_pressPoint.x() && bar > pressBar && m_host)
        m_host->CreatePartInRange(pressTick, tick - 1, track, pressBar - 1, bar - pressBar);
}

void TPartRoll::PressEnd(int x, int y)
{
    int track = 0;
    std::int32_t tick = 0, bar = 0;
    PointToBar(x, y, track, tick, bar);
    // PointToBar counts bars from 1, the position passed on counts from 0.
    if (m_host)
        m_host->SetCurrentPosition(track, std::max(0, bar - 1));
}

void TPartRoll::RubberBandEnd(int x, int y)
{
    // The band must be gone before the selection redraws its blocks. Inverting it over freshly
    // painted blocks would draw lines instead of removing them.
    eraseFeedback();
    int track1 = 0, track2 = 0;
    std::int32_t tick = 0, bar1 = 0, bar2 = 0;
    PointToBar(m_pressPoint.x(), m_pressPoint.y(), track1, tick, bar1);
    PointToBar(x, y, track2, tick, bar2);
    SelectPartsInRange(bar1, bar2, track1, track2);
}

void TPartRoll::ResizeEnd(int x, int /*y*/)
{
    eraseFeedback();
    int track = 0;
    std::int32_t tick = 0, pressBar = 0, bar = 0;
    PointToBar(m_pressPoint.x(), m_pressPoint.y(), track, tick, pressBar);
    PointToBar(x, m_pressPoint.y(), track, tick, bar);
    // A drag to the left gives a negative number of bars. The length change goes to the host as
    // this difference, not as a new end tick.
    if (m_host)
        m_host->ResizeSelectedParts(bar - pressBar);
}

void TPartRoll::Click(int x, int y)
{
    if (!m_song || !m_host)
        return;
    TPart* last = nullptr;
    const int count = m_song->CountSelectedParts(last);
    if (count >= 1)
        m_host->PartSelectionChanged(true, true, last);
    // With exactly one selected part both steps run: the part is reported and the position set.
    // With two or more the position stays where it is.
    if (count <= 1) {
        int track = 0;
        std::int32_t tick = 0, bar = 0;
        PointToBar(x, y, track, tick, bar);
        m_host->SetCurrentPosition(track, std::max(0, bar - 1));
    }
}

void TPartRoll::InsertEnd(int x, int y)
{
    if (m_ghostShown) {
        DrawPasteGhost(m_ghostX, m_ghostY, m_ghostLength);
        m_ghostShown = false;
    }
    // The ghost is ended before the paste, so a repaint during it has no ghost to bring back.
    m_ghostLength = -1;
    if (!m_host || !m_host->PartClip())
        return;
    int track = 0;
    std::int32_t tick = 0, bar = 0;
    PointToBar(x, y, track, tick, bar);
    // The bar is handed over as PointToBar counts it, from 1, without the - 1 used in PressEnd.
    m_host->PasteClipAt(track, bar);
}
