/*
 * Shows a song as one horizontal line of staves that starts at a chosen bar and holds as many bars
 * as the widget's width takes. SetSong chooses a layout and binds it. createLine then makes an
 * empty line and fillLine lays bars into it, and Rebuild repeats both when the start bar, zoom or
 * width changes. Layout runs at FLineScale; painting and pixel lookups multiply the stored
 * positions by the zoom. Paint composes staves and ruler in a back bitmap, copies it to the screen
 * and then inverts the play cursor over it. While the song's own staves are shown, the layout's
 * fields are swapped out, so ReleaseViewData has to run before that layout goes.
 */
#include "score_editor/K_LineEditor.h"

#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_SVG.h"
#include "Zor_Lib/zor_checked.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_NoteFont.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintFields.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "layout/u_Spacing.h"
#include "model/u_EngineLink.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "platform/plat_Bitmap.h"
#include "song/u_TapeO.h"

namespace lineview {

// The line's top below the view's top, in layout units.
constexpr std::int32_t LineTop = 20;
// Height of the white ruler band.
constexpr int RulerBand = 18;
// Lengths in pixels of the ruler's tick marks; the long one stands on the accented steps that
// AccentStep chooses.
constexpr int LongMark = 12, ShortMark = 6;
// A view narrower than this is not filled.
constexpr int MinFillWidth = 100;

} // namespace lineview

TLineEditor::TLineEditor(QWidget* parent)
    : TScoreEditorBase(parent)
{
    setObjectName(QStringLiteral("K_LineEditor"));
    setGeometry(0, 0, 100, 120);
    SetColor(plat::clWhite);
    FLineScale = NoteSpacing;
    const std::int32_t stored = MainSettingInt(ZoomSetting, DefaultZoomIndex);
    // A stored index outside the table takes the default.
    m_zoomIndex = stored >= 0 && stored < ZoomSteps ? stored : DefaultZoomIndex;
    // Zoom has to follow Scale after each SetViewZoom, a pair that setZoomIndex, fillLine and
    // Paint repeat.
    SetViewZoom(zoom());
    Zoom = Scale;
    m_endTick = TickerRes.Whole;
    setFocusPolicy(Qt::WheelFocus);
    setMouseTracking(true);
}

// FSingleLine is a bare pointer into m_line, so it is cleared before the members are destroyed.
// Fields still held in m_savedFields go back to the layout; after ReleaseViewData there are none,
// and the layout is not touched.
TLineEditor::~TLineEditor()
{
    FMarkedList.DetachNotes();
    FSingleLine = nullptr;
    if (m_ownStaves && m_layout && m_savedFields)
        m_layout->Fields = std::move(*m_savedFields);
}

// ------------------------------------------------------------------ song and line

void TLineEditor::SetSong(TTapeSong* song, int layoutIndex, int firstStaff)
{
    // Setting the same song again takes the full release path, so the staff distances are saved
    // and the borrowed fields return before the layout is chosen anew.
    if (song == m_song) {
        ReleaseViewData();
    } else {
        // The window gave the other song's data back before the switch (the
        // song may be gone): only the view's own references go.
        FMarkedList.DetachNotes();
        FMarkedList.UnmarkAll();
        ClearCurrentPlace();
        FSingleLine = nullptr;
        m_line.reset();
        m_savedFields.reset();
        m_layout = nullptr;
    }
    m_song = song;
    m_ready = false;
    m_layoutIndex = layoutIndex;
    if (m_window)
        m_window->LineRangeShown(-1, 0, 2, 10);
    // With no song the view stays not ready: Paint then clears the background and draws an empty
    // ruler.
    if (!song)
        return;
    // The bars up to the one that holds the end of the last part, counted
    // before a layout is made for the song's own tracks.
    const std::int32_t end = song->GetLastPartEnd();
    m_barCount = BarsWithoutParts;
    // An end equal to LastSongTick keeps the BarsWithoutParts count. Otherwise SnapTick writes the
    // bar number into m_barCount, which is held at 1 or more.
    if (end != LastSongTick) {
        std::int32_t snapped = 0;
        song->TaktArtList->SnapTick(end, false, m_barCount, snapped);
        m_barCount = std::max<std::int32_t>(m_barCount, 1);
    }
    TScoreData* layout = nullptr;
    m_ownStaves = false;
    // Showing a song changes nothing in it: no register is built for it, and
    // the song's own line-view layout, when it has none yet, takes no track.
    if (layoutIndex >= 0) {
        layout = song->FindScoreData(layoutIndex);
        if (!layout) {
            // An index past the registers takes the first register's layout.
            layout = song->FindScoreData(0);
            m_layoutIndex = 0;
        }
    }
    // Reached with a negative index, or when neither the wanted register nor register 0 has a
    // layout. m_layoutIndex becomes -1 to record that the song's own staves are shown.
    if (!layout) {
        layout = song->FindScoreData(-1);
        if (!layout)
            layout = song->BuildScoreLayout(true, true);
        m_ownStaves = true;
        m_layoutIndex = -1;
    }
    if (!layout || !layout->PrintSection)
        return;
    m_layout = layout;
    layout->PrintSection->RestoreTrackHeights(false);
    (void)layout->SyncWithTracks(song->Tracks, m_ownStaves);
    // Has to be set before fillLine and SaveStaffDistances are called, since both do nothing while
    // it is false.
    m_ready = true;
    if (m_ownStaves) {
        // The copy must be taken before the fields are cleared, as it is what ReleaseViewData or
        // the destructor puts back. In their place comes a single range over the whole song: 40
        // bars give the range 0, 40.
        m_savedFields = TFieldCollection::CreateCopy(layout->Fields);
        layout->Fields.ClearAndFree();
        layout->Fields.SetSingleRange(0, m_barCount);
    }
    BindEditSong(*song, *layout, svk::Line, GetCurrentStaff());
    FLineScale = NoteSpacing;
    m_printedBars = PrintedBarCount;
    // The inner max keeps the upper bound at 0 for a layout without tracks, where Count() - 1
    // would be -1 and the clamp would have its bounds reversed.
    m_firstStaff = std::clamp(firstStaff, 0, std::max(layout->PrintTracks().Count() - 1, 0));
    m_startBar = 1;
    m_startTick = 0;
    createLine();
    // In a narrower view the line stays without bars until a width change brings resizeEvent to
    // Rebuild.
    if (width() > lineview::MinFillWidth) {
        fillLine();
        scrollToFirstStaff();
        reportRange();
    }
    UpdateScrollRanges();
    Invalidate();
}

void TLineEditor::createLine()
{
    // Marks, the current place and FSingleLine can refer to objects inside the line, so they let
    // go before m_line.reset() destroys it.
    FMarkedList.DetachNotes();
    ClearCurrentPlace();
    FSingleLine = nullptr;
    m_line.reset();
    if (!m_layout)
        return;
    m_line = std::make_unique<TPageLineObject>(m_startBar, m_startTick, std::make_unique<TBarInfoColl>(false),
                                               m_layout->PrintTracks(), nullptr, 0, lineview::LineTop, 600, 1.0);
    FSingleLine = m_line.get();
    // The staves stack by the line-view distances: the layout places them
    // by the page set plus a system's stored changes, so the changes are
    // the differences between the two sets.
    m_lineInfo = std::make_unique<TLineInfoObject>();
    for (const auto& t : m_layout->PrintTracks()) {
        auto e = std::make_unique<TSingleLineInfoObject>(t->TrackNr);
        // For example, LEyFirst 60 and yFirst 45 store 15, which added to the page distance of 45
        // gives the line view's 60 again.
        e->yFirst = zor::checkedSub(t->LEyFirst, t->yFirst);
        e->ySec = zor::checkedSub(t->LEySec, t->ySec);
        e->yNext = zor::checkedSub(t->LEyNext, t->yNext);
        e->yText = zor::checkedSub(t->LEyText, t->yText);
        e->yChord = zor::checkedSub(t->LeyChord, t->yChord);
        m_lineInfo->Staffs.Add(std::move(e));
    }
}

// Lays out bars from m_startBar until the usable width is full, then records the tick and bar
// range reached. It needs the empty line and the m_lineInfo that createLine makes.
void TLineEditor::fillLine()
{
    if (!m_ready || !m_line || !m_layout || m_layout->PrintTracks().Count() == 0 || !MeterMap)
        return;
    const double z = zoom();
    PrepareLayout();
    // Positions are worked out at the fixed line scale, so the stored line does not depend on the
    // zoom except through the width it may fill.
    Scale = Zoom = FLineScale;
    InitNoteFontMetrics(43, 115, 600, FLineScale);
    SetCanvas(&m_measure);
    // The factor grows with the tick resolution: an eighth of 48 ticks gives 0.8, one of 96 ticks
    // gives 1.6.
    SetLayoutScale(0.8 * (TickerRes.Eighth / 48.0), 0.8 * (TickerRes.Eighth / 48.0));
    // Converts the pixel width to layout units and takes off the left margin. 800 pixels at zoom 2
    // with Left 20 leave 380; the floor of 1 covers a margin wider than the view.
    UsableWidth = std::max<std::int32_t>(zor::checkedTruncInt(width() / z) - m_line->Left, 1);
    try {
        TScoreBase::TLayoutCall call(*this);
        ResetLineState();
        // With no printed bars this is still 1, and the comparison with m_printedBars below then
        // skips the second attempt.
        const std::int32_t first = std::clamp<std::int32_t>(m_startBar, 1, std::max(m_printedBars, 1));
        FillPageLine(m_measure, first, m_printedBars, *m_line, nullptr, 0, true, false);
        // The line takes at least one bar, however wide.
        if (m_line->BarCount() == 0 && first <= m_printedBars)
            FillPageLine(m_measure, first, first, *m_line, nullptr, 0, true, true);
        // The staves have to be stacked first, because the height handed to MoveTo is taken from
        // the line they form.
        m_line->LayoutStaffs(m_lineInfo.get(), 0, false);
        m_line->MoveTo(lineview::LineTop, StackedStaffHeight(*m_line, FLineScale), FLineScale, 0);
    } catch (const zor::ZorError&) {
        // A damaged song: the bars laid out so far stay.
    }
    // Stands after the catch so that the view's zoom returns even when the layout broke off.
    SetViewZoom(z);
    Zoom = Scale;
    if (m_line->BarCount() > 0) {
        const TBarInfoObject& a = *(*m_line->Bars)[0];
        const TBarInfoObject& b = *(*m_line->Bars)[m_line->BarCount() - 1];
        m_startTick = a.StartTick;
        // The end tick is inclusive, while m_endBar is one past the last bar. A last bar 8 that
        // starts at 768 and lasts 192 ticks gives 959 and 9. A line without bars leaves the
        // earlier range in place.
        m_endTick = zor::checkedSub(zor::checkedAdd(b.StartTick, b.BarLength), 1);
        m_endBar = zor::checkedAdd(b.PrintedNr, 1);
    }
    if (TPageObject* page = m_layout->CurrentPage) {
        page->StartTick = m_startTick;
        page->EndTick = m_endTick;
    }
}

// Makes the line anew from m_startBar. Changes that affect which bars fit have to come through
// here; a change of first staff needs just a new scroll offset.
void TLineEditor::Rebuild()
{
    if (!m_ready || !m_layout)
        return;
    // The start tick is looked up again from the bar number, as the meter map may place that bar
    // elsewhere by now. If the lookup fails the old tick stays.
    if (MeterMap) {
        std::uint16_t style = 0;
        std::int32_t tick = 0;
        if (MeterMap->GetBarStart(songBarOfPrinted(m_startBar), style, tick))
            m_startTick = tick;
    }
    // A register's layout is counted afresh from its fields; the song's own staves keep the count
    // taken in SetSong.
    if (!m_ownStaves)
        m_printedBars = m_layout->Fields.GetPrintedBarCount();
    PrintedBarCount = LastPrintedBar = m_printedBars;
    m_startBar = std::clamp<std::int32_t>(m_startBar, 1, std::max(m_printedBars, 1));
    createLine();
    if (width() > lineview::MinFillWidth)
        fillLine();
    // The selection's rectangles were measured on the line just destroyed and have to be taken
    // from the new one.
    if (FSelectedBars.Count() > 0 && m_line)
        FSelectedBars.UpdateRects(*m_line);
    scrollToFirstStaff();
    Invalidate();
    reportRange();
}

void TLineEditor::Refresh()
{
    ResetLineState();
    Rebuild();
}

// With restore set, the track heights are put back before the rebuild, so createLine computes its
// differences from the restored values.
void TLineEditor::RefreshLine(bool restore)
{
    if (restore && m_layout && m_layout->PrintSection)
        m_layout->PrintSection->RestoreTrackHeights(false);
    Refresh();
}

// Sends the number of bars shown as the last argument: start bar 5 and m_endBar 9 give 4, for bars
// 5 to 8. The track number is 0 when there is no staff at m_firstStaff.
void TLineEditor::reportRange()
{
    if (!m_window)
        return;
    std::int32_t track = 0;
    if (m_layout && m_firstStaff < m_layout->PrintTracks().Count())
        track = m_layout->PrintTracks()[m_firstStaff]->TrackNr;
    m_window->LineRangeShown(m_startBar, track, 2, zor::checkedSub(m_endBar, m_startBar));
}

// Sideways movement goes by changing the start bar, so the horizontal offset stays 0. Vertically,
// a staff top of 60 at zoom 1.5 with a ruler of 20 gives an offset of 70, which puts the staff at
// pixel 20.
void TLineEditor::scrollToFirstStaff()
{
    FScrollPixX = 0;
    FScrollPixY = 0;
    if (!m_line || m_line->StaffCount() == 0)
        return;
    const int i = std::clamp(m_firstStaff, 0, m_line->StaffCount() - 1);
    // The first visible staff begins right under the ruler.
    FScrollPixY = zor::checkedTruncInt(m_line->Staffs[i]->Top * zoom()) - RulerHeight;
}

void TLineEditor::SetViewBounds(int left, int top, int width, int height)
{
    const int old = this->width();
    setGeometry(left, top, width, height);
    FBackBitmap->SetSize(std::max(left + width, 1), std::max(top + height, 1));
    // While m_lastWidth is negative no rebuild is asked for here; the call then records the width
    // for the next comparison.
    if (m_lastWidth >= 0 && old != width)
        Rebuild();
    m_lastWidth = width;
}

void TLineEditor::resizeEvent(QResizeEvent* e)
{
    const bool widthChanged = e->oldSize().width() != e->size().width();
    TScoreEditorBase::resizeEvent(e);
    // The resized widget is painted afresh, so the inverted lines are gone and must not be erased
    // later at their old places.
    m_playCursorX = -1;
    m_mouseMarkX = -1;
    // Height does not affect which bars fit, so a change of height alone keeps the line.
    if (widthChanged && m_ready)
        Rebuild();
}

// The width given here lasts until the next fillLine, which computes its own. TickSentinel also
// sends the view back to bar 1.
void TLineEditor::SetUsableWidth(std::int32_t width)
{
    UsableWidth = width;
    if (width == TickSentinel) {
        m_startBar = 1;
        m_endBar = m_printedBars;
    }
}

// Gives back what the view borrowed from the layout and drops the line. It writes through
// m_layout, so the song and its layout must still exist.
void TLineEditor::ReleaseViewData()
{
    FMarkedList.DetachNotes();
    FMarkedList.UnmarkAll();
    // Has to come before m_ready is cleared, since SaveStaffDistances does nothing in a view that
    // is not ready.
    SaveStaffDistances();
    if (m_ownStaves && m_layout && m_savedFields) {
        m_layout->Fields = std::move(*m_savedFields);
        // Emptying the copy keeps a second call, or the destructor, from moving already moved
        // fields into the layout.
        m_savedFields.reset();
    }
    ClearCurrentPlace();
    FSingleLine = nullptr;
    m_line.reset();
    m_ready = false;
}

void TLineEditor::SaveStaffDistances()
{
    if (m_ready && m_layout && m_layout->PrintSection)
        m_layout->PrintSection->SaveTrackHeights(false);
}

// Makes a staff of the current line the place for editing. The pointers set here lead into m_line
// and hold until ClearCurrentPlace, which createLine calls before replacing the line. An index out
// of range changes nothing.
void TLineEditor::SelectStaff(int index)
{
    if (!m_line || index < 0 || index >= m_line->StaffCount())
        return;
    FCurStaff = m_line->Staffs[index];
    FCurLine = m_line.get();
    FStepPrintTrack = FCurStaff->PrintTrack;
    const std::int32_t track = FCurStaff->TrackNumber;
    // A track number outside 1 to SongTrackCount has no song track behind it, so the step track
    // becomes null.
    FStepTrack = m_song && track >= 1 && track <= SongTrackCount ? &m_song->Track(track) : nullptr;
}

// ------------------------------------------------------------------ zoom and scroll

void TLineEditor::setZoomIndex(int index)
{
    // The index is not checked here; ZoomIn and ZoomOut keep it within 0 to ZoomSteps - 1. The
    // index itself is stored, and the constructor reads it back.
    m_zoomIndex = index;
    SetViewZoom(zoom());
    Zoom = Scale;
    if (m_window)
        m_window->LineZoomChanged(m_zoomIndex);
    Rebuild();
    SetMainSettingInt(ZoomSetting, m_zoomIndex);
}

void TLineEditor::ZoomIn()
{
    if (m_zoomIndex < ZoomSteps - 1)
        setZoomIndex(m_zoomIndex + 1);
}

void TLineEditor::ZoomOut()
{
    if (m_zoomIndex > 0)
        setZoomIndex(m_zoomIndex - 1);
}

// Plain wheel moves by staff, Shift by bar and Ctrl zooms; other key combinations are ignored.
// Scrolling up goes backwards: from start bar 5 with Shift the position is 5 - 1 - 1 = 3, which is
// bar 4.
void TLineEditor::DoMouseWheel(Qt::KeyboardModifiers m, int delta)
{
    const int direction = delta > 0 ? 1 : -1;
    const Qt::KeyboardModifiers keys = m & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (keys == Qt::NoModifier) {
        SetFirstStaff(m_firstStaff - direction);
    } else if (keys == Qt::ShiftModifier) {
        SetStartBarFromScroll(m_startBar - 1 - direction);
    } else if (keys == Qt::ControlModifier) {
        if (delta > 0)
            ZoomIn();
        else
            ZoomOut();
        return;
    } else {
        return;
    }
    UpdateScrollRanges();
}

void TLineEditor::wheelEvent(QWheelEvent* e)
{
    DoMouseWheel(e->modifiers(), e->angleDelta().y());
    e->accept();
}

// Scroll positions count from 0 and bars from 1, so position 0 is bar 1. An unchanged bar is
// skipped unless the line is still empty.
void TLineEditor::SetStartBarFromScroll(int position)
{
    const std::int32_t bar = std::clamp<std::int32_t>(zor::checkedAdd(position, 1), 1, std::max(m_printedBars, 1));
    if (bar == m_startBar && m_line && m_line->BarCount() > 0)
        return;
    m_startBar = bar;
    Rebuild();
}

void TLineEditor::SetFirstStaff(int index)
{
    const int last = m_layout ? std::max(m_layout->PrintTracks().Count() - 1, 0) : 0;
    m_firstStaff = std::clamp(index, 0, last);
    scrollToFirstStaff();
    Invalidate();
    reportRange();
}

// Sends the start bar less one, the zero-based position that SetStartBarFromScroll turns back into
// a bar. The first staff is lowered first in case the layout now has fewer tracks.
void TLineEditor::UpdateScrollRanges()
{
    const int last = m_layout ? std::max(m_layout->PrintTracks().Count() - 1, 0) : 0;
    m_firstStaff = std::min(m_firstStaff, last);
    if (m_window)
        m_window->LineScrollRanges(m_printedBars, m_startBar - 1, last, m_firstStaff);
}

// Zero or a negative value means NoteSnap, where the ruler marks the note columns and FSnapTicks
// is 1. Other values serve as the grid in ticks for both. The bars stay as laid out, so a repaint
// is enough.
void TLineEditor::SetSnap(std::int32_t ticks)
{
    m_snap = ticks > 0 ? ticks : NoteSnap;
    FSnapTicks = m_snap == NoteSnap ? 1 : m_snap;
    Invalidate();
}

// ------------------------------------------------------------------ painting

int TLineEditor::AccentStep(int numerator, int denominator, std::int32_t snap)
{
    // The result is the number of marks from one long mark to the next. In 6/8 with an eighth snap
    // it is 3, so marks 0 and 3 are long; in 4/4 with sixteenths it is 4, one long mark per
    // quarter.
    const bool compound =
        denominator == 8 && (numerator == 3 || numerator == 5 || numerator == 6 || numerator == 9 || numerator == 12);
    if (compound) {
        if (snap == TickerRes.Eighth)
            return 3;
        if (snap == TickerRes.Sixteenth)
            return 6;
        if (snap == TickerRes.ThirtySecond)
            return 4;
        return 5;
    }
    if (snap == TickerRes.Quarter || snap == TickerRes.QuarterTriplet)
        return 1;
    if (snap == TickerRes.Eighth)
        return 2;
    if (snap == TickerRes.Sixteenth || snap == TickerRes.ThirtySecond)
        return 4;
    return 3;
}

void TLineEditor::drawRuler(plat::Canvas& c)
{
    const int w = width();
    c.Pen.Mode = plat::pmCopy;
    c.Pen.Width = 1;
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = plat::clWhite;
    c.FillRect({1, 1, w, lineview::RulerBand});
    c.Pen.Color = plat::clGray;
    c.MoveTo(1, lineview::RulerBand);
    c.LineTo(1, 1);
    c.LineTo(w, 1);
    c.Pen.Color = plat::clSilver;
    c.MoveTo(1, lineview::RulerBand);
    c.LineTo(w, lineview::RulerBand);
    // The list is refilled together with the drawing, so it matches the marks on the ruler, and it
    // is left empty when there is no line.
    m_rulerMarks.clear();
    if (!m_line || !MeterMap)
        return;
    c.Pen.Color = plat::clBlack;
    const double z = zoom();
    for (const auto& barPtr : *m_line->Bars) {
        TBarInfoObject& bar = *barPtr;
        std::uint16_t style = 0;
        std::int32_t tick = 0;
        // A bar the meter map cannot find gets its accents as if it were in 4/4.
        if (!MeterMap->GetBarStart(bar.BarNumber, style, tick))
            style = MakeMeterStyle(4, 4);
        const int step = AccentStep(MeterNumerator(style), MeterDenominator(style), m_snap);
        std::vector<std::int32_t> ticks;
        if (m_snap == NoteSnap) {
            for (const auto& col : bar.Columns)
                ticks.push_back(col->Tick);
        } else {
            // The bar's end is left out because it is the next bar's first tick. A bar from 0 with
            // length 192 and snap 48 gives 0, 48, 96 and 144.
            for (std::int32_t t = bar.StartTick; t < zor::checkedAdd(bar.StartTick, bar.BarLength);
                 t = zor::checkedAdd(t, m_snap))
                ticks.push_back(t);
        }
        // The index starts again in each bar, so a bar's first mark is long whatever the bar
        // before it held.
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            // The same formula as in TickToPixel, so the play cursor falls exactly on the mark of
            // its tick.
            const int x = zor::checkedTruncInt((m_line->Left + bar.TickToX(ticks[i], false)) * z) - FScrollPixX;
            const bool isLong = static_cast<int>(i) % step == 0;
            c.MoveTo(x, 1);
            c.LineTo(x, 1 + (isLong ? lineview::LongMark : lineview::ShortMark));
            m_rulerMarks.push_back({x, isLong});
        }
    }
}

void TLineEditor::Paint()
{
    plat::Canvas& screen = GetCanvas();
    plat::Canvas& b = FBackBitmap->GetCanvas();
    b.Pen.Mode = plat::pmCopy;
    b.Brush.Style = plat::TBrushStyle::bsSolid;
    b.Brush.Color = Background;
    b.FillRect({0, 0, FBackBitmap->Width(), FBackBitmap->Height()});
    // Figures stood on the old image.
    FBarFrame.Left = -1;
    FCursorX = -1;
    // Without this reset, DrawPlayCursor at the end would find its own x still stored, take the
    // fresh cursor for an erased one and record -1.
    m_playCursorX = -1;
    m_mouseMarkX = -1;
    const double z = zoom();
    try {
        if (m_ready && m_line && m_line->BarCount() > 0) {
            SetViewZoom(z);
            Zoom = Scale;
            if (m_showStaffBounds) {
                for (int i = m_firstStaff; i < m_line->StaffCount(); ++i) {
                    const TPageLineTrackObject& s = *m_line->Staffs[i];
                    const int top = zor::checkedTruncInt(s.Top * z) - FScrollPixY;
                    const int bottom = zor::checkedTruncInt(s.Bottom * z) - FScrollPixY;
                    // Staves stack downwards, so once one begins below the view the rest need no
                    // drawing.
                    if (top > height())
                        break;
                    b.Pen.Color = plat::clSilver;
                    b.MoveTo(0, top);
                    b.LineTo(width(), top);
                    b.MoveTo(0, bottom - 1);
                    b.LineTo(width(), bottom - 1);
                    b.Pen.Color = plat::clGray;
                    b.MoveTo(0, bottom);
                    b.LineTo(width(), bottom);
                }
            }
            // fillLine left the font metrics at 600 and the line scale; drawing needs those of the
            // screen and the current zoom.
            InitNoteFontMetrics(43, 115, FontPixelsPerInch(), Scale);
            ResetLineState();
            const int x0 = zor::checkedTruncInt(m_line->Left * z) - FScrollPixX;
            const int top = zor::checkedTruncInt(m_line->Top * z) - FScrollPixY;
            DrawPageLine(*FBitmapCanvas, x0, nullptr, *m_line, false, false, true, 30000, top - m_line->Top);
        }
    } catch (const zor::ZorError&) {
        // A damaged song: what was drawn stays.
    }
    // Drawn after the staves so that its white band covers whatever has scrolled up beneath it.
    drawRuler(b);
    // The bar edges of the line are its margin handles.
    if (m_ready && m_line && FScreenWorkMode == swm_MarginMode && FScreenMarginMode == smm_LineMargin)
        m_line->DrawBarFramesInLine(*FBitmapCanvas, FScrollPixX, FLineScale, z, FScrollPixY);
    // The play cursor is inverted directly on the screen canvas, so the copy has to come first or
    // it would wipe the cursor out. The bitmap itself stays free of it.
    screen.Draw(0, 0, *FBackBitmap);
    DrawSelectedBars(true);
    if (FMarkedList.HasMarks())
        DrawMarks();
    if (m_ready)
        DrawPlayCursor(PlayCursorTick());
}

std::int32_t TLineEditor::PlayCursorTick() const
{
    // The song's own staves follow the player; a layout shows the position
    // the next playback starts from.
    if (m_ownStaves) {
        const TEngineLink* link = EngineLink();
        return link ? link->Position() : 0;
    }
    return m_window ? m_window->LineStartPosition() : 0;
}

int TLineEditor::TickToPixel(std::int32_t tick) const
{
    // Both ends of the range belong to the line. A tick outside it, or one without a bar, gives
    // -1, which DrawPlayCursor takes as nothing to draw.
    if (!m_line || !m_line->Bars || tick < m_startTick || tick > m_endTick)
        return -1;
    TPageLineTrackObject* first = nullptr;
    TBarInfoObject* bar = m_line->FindBarOfTick(tick, first);
    if (!bar)
        return -1;
    return zor::checkedTruncInt((m_line->Left + bar->TickToX(tick, false)) * zoom()) - FScrollPixX;
}

// Works as a toggle: a second call with the same tick on an unchanged line erases the cursor. With
// x at 180 the first call stores 180 and the second stores -1.
void TLineEditor::DrawPlayCursor(std::int32_t tick)
{
    const int x = TickToPixel(tick);
    m_playTick = tick;
    if (x < 0 || x > width())
        return;
    invertRedLine(x, height(), 1);
    m_playCursorX = m_playCursorX == x ? -1 : x;
}

// Drawing with the inverting pen a second time restores the pixels, provided x, bottom and pen
// width are the same as before. The pen goes back to copy mode for the drawing that follows.
void TLineEditor::invertRedLine(int x, int bottom, int penWidth)
{
    plat::Canvas& c = GetCanvas();
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.Pen.Width = penWidth;
    c.Pen.Color = PlayCursorColour;
    c.Pen.Mode = plat::pmNotXor;
    c.MoveTo(x, 0);
    c.LineTo(x, bottom);
    c.Pen.Mode = plat::pmCopy;
    c.Pen.Width = 1;
}

// The mark is 15 pixels high and so stays inside the ruler band; repeating the call with the same
// x removes it.
void TLineEditor::drawMouseMark(int x)
{
    if (x >= 0 && x <= width())
        invertRedLine(x, 15, 2);
}

// Moves the play cursor to a tick and turns the line when the tick lies outside it. After a
// Rebuild the cursor is left to the repaint, so those branches draw none.
void TLineEditor::ShowPosition(std::int32_t tick, bool follow)
{
    if (!m_ready || !MeterMap)
        return;
    // The old cursor goes first.
    if (m_playCursorX >= 0)
        DrawPlayCursor(m_playTick);
    m_playTick = tick;
    // Turns a tick into its printed bar, held within 1 and the last printed bar: with 40 bars, a
    // result of 50 becomes 40 and 0 becomes 1.
    auto printedOf = [this](std::int32_t t) {
        return std::min(std::max(printedBarOf(MeterMap->BarOfTick(t)), 1), std::max(m_printedBars, 1));
    };
    if (tick < m_startTick) {
        m_startBar = printedOf(tick);
        Rebuild();
        return;
    }
    // Going forward, the bar before the tick's bar stays in view: bar 9 starts the line at 8. Bars
    // 1 and 2 start the line themselves.
    if (tick > m_endTick) {
        std::int32_t bar = printedOf(tick);
        if (bar > 2)
            --bar;
        m_startBar = bar;
        Rebuild();
        return;
    }
    DrawPlayCursor(tick);
    // While following, the line turns before the cursor runs off its end. With an end tick of 959
    // and a quarter of 96, ticks above 863 make their own bar the start.
    if (follow && tick > zor::checkedSub<std::int32_t>(m_endTick, TickerRes.Quarter)) {
        m_startBar = printedOf(tick);
        Rebuild();
    }
}
