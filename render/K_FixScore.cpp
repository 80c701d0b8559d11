/*
 * Lays out one track as a single system as wide as the control and paints it through an off-screen
 * bitmap. SetPart binds the data: it drops the old system, has SetZoom work out the visible tick
 * span, builds the private layout with an empty system in buildLayout and fills it in fillSystem.
 * Scrolling, zooming and Relayout keep that layout and refill the same system after ClearLine.
 * m_firstBar and m_firstTick name the left edge for the layout and for the pixel arithmetic, so
 * they belong together. Paint draws what was filled before, then puts the cursor on top.
 */
#include "render/K_FixScore.h"

#include <QResizeEvent>

#include <algorithm>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_SVG.h"
#include "Zor_Lib/zor_checked.h"
#include "layout/layout_math.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "layout/u_Spacing.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "song/u_TapeO.h"
#include "model/u_Tonart.h"
#include "platform/plat_Bitmap.h"
#include "layout/u_NoteFont.h"

namespace {

// Drawing scale and zoom of the strip's notation, device units per layout
// unit: with the proportional bar widths of updateScale a bar is exactly as
// wide as its ticks take on the time axis (ticks / ticks per pixel).
constexpr double StripScale = 0.2;
// Spacing preset of the strip: standard.
constexpr int StripSpacing = 1;
// Height of the strip's system in page units.
constexpr std::int32_t SystemHeight = 100;

} // namespace

TFixScoreEditor::TFixScoreEditor(QWidget* parent)
    : TScoreBase()
    , TScoreControl(static_cast<TScoreBase&>(*this), parent)
{
    Scale = StripScale;
    Zoom = StripScale;
    LinearLayout = true;
    ViewKind = svk::Strip;
    updateScale();
    // A side is at least 1, since a control may have no size yet.
    m_bitmap = std::make_unique<plat::Bitmap>(std::max(width(), 1), std::max(height(), 1));
    m_bitmapCanvas = std::make_unique<TBitmap_Canvas>(*m_bitmap);
}

TFixScoreEditor::~TFixScoreEditor()
{
    // The system belongs to the own layout; the view must not keep either.
    m_system = nullptr;
    m_layout = nullptr;
    // The canvas draws on the bitmap, so it goes first.
    m_bitmapCanvas.reset();
    m_bitmap.reset();
    m_ownLayout.reset();
}

bool TFixScoreEditor::Drawable() const
{
    // With 96 ticks a quarter, 6 ticks per pixel give exactly 16 and are refused; 5 give 19.2 and
    // pass.
    return m_ticksPerPixel > 0 && TickerRes.Quarter / m_ticksPerPixel > 16.0;
}

void TFixScoreEditor::updateScale()
{
    // At 6 ticks per pixel a quarter takes 16 pixels, and the two layout scales become 1.7125 and
    // 1.2. The divisor stays above 0 because SetPart and SetZoom ignore other values.
    const double pixelsPerQuarter = 96.0 / m_ticksPerPixel;
    SetLayoutScale(27.4 / pixelsPerQuarter, 19.2 / pixelsPerQuarter);
}

void TFixScoreEditor::useStripFonts()
{
    // The heads fill the staff spaces at the strip's own drawing scale.
    InitNoteFontMetrics(43, 115, FontPixelsPerInch(), Scale);
}

int TFixScoreEditor::tickPixel(std::int32_t tick) const
{
    // Tick 120 with first tick 0 at 6 ticks per pixel gives 21. The subtraction is done in double,
    // so distant ticks cannot overflow an integer.
    return static_cast<int>(zor::checkedTrunc((static_cast<double>(tick) - m_firstTick) / m_ticksPerPixel)) + 1;
}

std::int32_t TFixScoreEditor::VisibleBarCount() const
{
    if (!MeterMap)
        return 0;
    const std::int32_t end = zor::checkedAdd(m_firstTick, m_visibleTicks);
    std::int32_t bar = 0, start = 0;
    MeterMap->SnapTick(end, false, bar, start);
    std::int32_t count = zor::checkedSub(bar, m_firstBar);
    // The difference leaves out the bar at the end tick; it counts too when it starts before that
    // tick. From bar 3, an end inside bar 5 gives 3 bars, an end right at its start gives 2.
    if (start < end)
        count = zor::checkedAdd(count, 1);
    return std::max<std::int32_t>(count, 0);
}

void TFixScoreEditor::fillSystem()
{
    if (!m_system || !m_layout || m_layout->PrintTracks().Empty())
        return;
    useStripFonts();
    // The bar scale and spacing are process-wide too: another strip at
    // another scale may have set its own since.
    updateScale();
    setSpacingPreset(StripSpacing);
    // The visible bars, a partly visible last one included.
    const std::int32_t count = std::max<std::int32_t>(VisibleBarCount(), 1);
    // Both bar numbers are inclusive: first bar 3 and a count of 2 fill bars 3 and 4.
    FillPageLine(OutputCanvas(), m_firstBar, zor::checkedAdd(m_firstBar, count - 1), *m_system, nullptr, m_track,
                 false, false);
}

void TFixScoreEditor::SetBoundsAndRedraw(int left, int top, int width, int height)
{
    setGeometry(left, top, width, height);
    const int w = left + this->width() > 0 ? left + width : 10;
    m_bitmap->SetSize(std::max(w, 1), std::max(top + height, 1));
    // Comes last, because SetZoom inside it reads the new width.
    SetPart(m_song, m_track, true, m_ticksPerPixel, m_part);
}

void TFixScoreEditor::buildLayout(std::int32_t trackNumber)
{
    const TTapeSong& song = *m_song;
    TPrintInfos defaults;
    LoadTrackDefaults(defaults);
    // Later calls reuse the layout and its page but empty them; a system pointer from before would
    // dangle, so m_system is cleared below.
    if (m_ownLayout) {
        if (TPageObject* page = m_ownLayout->GetPage(0))
            page->Lines.ClearAndFree();
        m_ownLayout->Fields.ClearAndFree();
        m_ownLayout->PrintTracks().ClearAndFree();
    } else {
        m_ownLayout = std::make_unique<TScoreData>(ScoreRegister, defaults);
        m_ownLayout->AddPage(1, 1, 0, 0);
        m_ownLayout->SetCurrentPage(0, m_ownLayout->PHeight);
    }
    m_system = nullptr;
    m_layout = m_ownLayout.get();
    PageWidth = m_layout->PWith;
    PageHeight = m_layout->PHeight;

    const TTrackHeader& header = song.Track(trackNumber);
    auto track = TPrintTrackObject::Create(&header, defaults.yFirst, defaults.yNext, defaults.ySec, defaults.yText,
                                           defaults.yChord, header.KeyTyp);
    track->Lyrics = false;
    track->Chords = false;
    m_layout->PrintTracks().Add(std::move(track));
    setSpacingPreset(StripSpacing);
    updateScale();

    MeterMap = song.TaktArtList.get();
    KeyMap = &song.TuneList;
    // The range ends at the tick before the edit end, and at 0 for an empty song.
    m_layout->Fields.SetSingleRange(0, std::max<std::int32_t>(zor::checkedSub(song.GetEditEnd(), 1), 0));
    PrintedBarCount = m_layout->Fields.GetPrintedBarCount();
    LastPrintedBar = PrintedBarCount;
    CurrentNoteList = m_part ? &m_part->NoteList : nullptr;
    StripTrack = trackNumber;

    ViewKind = svk::Strip;
    LinearLayout = true;
    HeaderRoom = 0;
    // No chord, lyric, karaoke or band lists; the values of the song's own
    // layout; no pickup bar.
    ChordList = nullptr;
    KaraokeList = nullptr;
    BandSymbols = nullptr;
    GlobalSymbols = &m_layout->GlobalGrafics;
    // Without a main layout or print section, the three values stay as they were.
    if (TScoreData* main = const_cast<TTapeSong&>(song).GetScoreData(0); main && main->PrintSection) {
        Swing = main->PrintSection->SwingOn;
        SmallestValue = main->PrintSection->NoteMin;
        PreferredValue = main->PrintSection->NoteBest;
    }
    Pickup = false;
    PrepareLayout();
    const int firstKey = KeyMap->Empty() ? 0 : KeyMap->GetFirstKey();
    for (int i = 0; i < m_layout->PrintTracks().Count() && i < KeyTableStaffs; ++i)
        SetTrackKeySignature(KeyTable(i), i, firstKey);
    ResetLineState();

    auto system = std::make_unique<TPageLineObject>(m_firstBar, m_firstTick, std::make_unique<TBarInfoColl>(true),
                                                    m_layout->PrintTracks(), nullptr, 0, 0, SystemHeight, Scale);
    // The plain pointer is taken before the page becomes the owner.
    m_system = system.get();
    m_layout->CurrentPage->Lines.Add(std::move(system));
}

void TFixScoreEditor::SetPart(const TTapeSong* song, std::int32_t trackNumber, bool reset, double ticksPerPixel,
                              const TPart* part)
{
    m_song = song;
    m_track = trackNumber;
    if (ticksPerPixel > 0)
        m_ticksPerPixel = ticksPerPixel;
    updateScale();
    m_part = part;
    if (song && trackNumber >= 0) {
        if (reset) {
            m_firstBar = 1;
            m_firstTick = 0;
        }
        // The old system goes first, so the scale change lays nothing out.
        if (m_ownLayout && m_ownLayout->CurrentPage)
            m_ownLayout->CurrentPage->Lines.ClearAndFree();
        m_system = nullptr;
        // With m_system null this only records the scale and the visible span, which fillSystem
        // needs for its bar count.
        SetZoom(false, m_ticksPerPixel);
        buildLayout(trackNumber);
        if (Drawable())
            fillSystem();
    }
    Invalidate();
}

void TFixScoreEditor::SetZoom(bool repaint, double ticksPerPixel)
{
    // A scale of 0 or below would divide by zero: the strip keeps its own.
    if (!(ticksPerPixel > 0))
        return;
    m_ticksPerPixel = ticksPerPixel;
    // A width of 600 at 6 ticks per pixel shows 3600 ticks.
    const std::int32_t visible = layoutmath::roundReal(width() * m_ticksPerPixel);
    if (!m_system || !m_part) {
        m_visibleTicks = visible;
        return;
    }
    updateScale();
    if (visible == m_visibleTicks)
        return;
    m_visibleTicks = visible;
    if (isVisible() && m_layout && !m_layout->PrintTracks().Empty()) {
        ClearLine(m_system);
        if (Drawable())
            fillSystem();
        if (repaint)
            Invalidate();
    }
}

void TFixScoreEditor::ScrollToBar(std::int32_t bar, bool redraw)
{
    if (!MeterMap)
        return;
    // With redraw off or the strip hidden, the system stays empty until a later call fills it.
    if (m_system)
        ClearLine(m_system);
    m_firstBar = bar;
    std::uint16_t style = 0;
    std::int32_t tick = 0;
    if (MeterMap->GetBarStart(bar, style, tick))
        m_firstTick = tick;
    if (redraw && isVisible()) {
        if (Drawable())
            fillSystem();
        Invalidate();
    }
}

// Refills the system at an unchanged scale and position, a case SetZoom skips because the visible
// span is the same.
void TFixScoreEditor::Relayout()
{
    if (!m_system || !m_part)
        return;
    ClearLine(m_system);
    if (Drawable())
        fillSystem();
    Invalidate();
}

void TFixScoreEditor::Paint()
{
    plat::Canvas& b = m_bitmap->GetCanvas();
    const int w = width(), h = height();
    b.Pen.Mode = plat::pmCopy;
    b.Brush.Style = plat::TBrushStyle::bsSolid;
    b.Brush.Color = WindowColour;
    b.FillRect({0, 0, m_bitmap->Width(), m_bitmap->Height()});
    plat::Canvas& c = GetCanvas();
    if (m_layout) {
        if (m_layout->CurrentPage && m_part) {
            const auto px = [this](std::int32_t tick) {
                return layoutmath::roundReal((static_cast<double>(tick) - m_firstTick) / m_ticksPerPixel);
            };
            // A part that starts left of the view is cut at 0: tick 0 with first tick 384 at 6
            // ticks per pixel lies at -64. Both edges are clamped, so a part wholly outside leaves
            // a span of no width.
            const int left = std::clamp(px(m_part->StartTick), 0, w);
            const int right = std::clamp(px(m_part->EndTick), 0, w);
            b.Brush.Color = plat::clWhite;
            b.FillRect({left, 0, right, m_bitmap->Height()});
        }
        if (Drawable()) {
            if (TPageLineObject* system = m_layout->CurrentPage ? m_layout->CurrentPage->GetLine(0) : nullptr) {
                useStripFonts();
                // A paint event must not raise: a system whose drawing
                // overflows stays as far as it was drawn, and the strip
                // paints on.
                try {
                    DrawPageLine(*m_bitmapCanvas, 1, nullptr, *system, false, false, true, w, 0);
                } catch (const zor::ZorError&) {
                }
            }
        } else {
            b.Pen.Color = plat::clBlack;
            b.Pen.Width = 1;
            b.MoveTo(0, 0);
            b.LineTo(w, h);
        }
    }
    c.Draw(0, 0, *m_bitmap);
    // The copy has wiped the old line, so the cursor is drawn afresh; ShowPositionCursor would
    // return early on the unchanged tick.
    RestoreCursor(m_cursorTick);
}

void TFixScoreEditor::DrawCursorLine(int x)
{
    if (!pixelInside(x))
        return;
    plat::Canvas& c = GetCanvas();
    c.Pen.Color = plat::clBlack;
    c.Pen.Width = 1;
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.Pen.Mode = plat::pmNot;
    c.MoveTo(x, 0);
    c.LineTo(x, height());
    // Back to plain drawing, or later strokes would invert too.
    c.Pen.Mode = plat::pmCopy;
}

void TFixScoreEditor::RestoreCursor(std::int32_t tick)
{
    GetCanvas().SetROP2(plat::R2_NOT);
    m_cursorTick = tick;
    m_cursorPixel = tickPixel(tick);
    DrawCursorLine(m_cursorPixel);
}

void TFixScoreEditor::ShowPositionCursor(std::int32_t tick)
{
    const int pixel = tickPixel(tick);
    // Ticks 120 and 123 share pixel 21 at 6 ticks per pixel with first tick 0; drawing there again
    // would erase the line instead of moving it. The stored tick then stays the old one.
    if (tick == m_cursorTick || pixel == m_cursorPixel)
        return;
    GetCanvas().SetROP2(plat::R2_NOT);
    if (m_cursorTick >= 0)
        DrawCursorLine(m_cursorPixel);
    // The fields change after the erase, which needs the old pixel.
    m_cursorTick = tick;
    m_cursorPixel = pixel;
    DrawCursorLine(pixel);
}

void TFixScoreEditor::resizeEvent(QResizeEvent* e)
{
    TScoreControl::resizeEvent(e);
    // The bitmap only grows here: SetBoundsAndRedraw may have made it wider than the control by
    // the left offset.
    if (m_bitmap && (m_bitmap->Width() < width() || m_bitmap->Height() < height()))
        m_bitmap->SetSize(std::max(m_bitmap->Width(), width()), std::max(m_bitmap->Height(), height()));
}
