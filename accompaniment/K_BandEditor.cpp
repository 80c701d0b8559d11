/*
 * Shows one page of the song's band layout, lets bars be selected and marked, and edits chord
 * names in a line edit laid over the page. SetSong builds the layout; layOut turns it into stacked
 * systems and m_places, the bar rectangles that hit testing, frames, cursor and chord box rely on.
 * Mark and chord changes yield undo records for OnRecord and are followed by Relayout, so the
 * places match the song again. Positions are kept in page units until toX and toY apply margin,
 * scroll and scale. Frames and cursor are drawn in not-xor mode, so a second identical drawing
 * removes them.
 */
#include "accompaniment/K_BandEditor.h"

#include <algorithm>
#include <filesystem>

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_SVG.h"
#include "Zor_Lib/zor_checked.h"
#include "accompaniment/u_do_BandAction.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_ChordSymbol.h"
#include "model/u_TaktArt.h"
#include "platform/plat_Bitmap.h"
#include "platform/plat_Form.h"
#include "render/u_ScorePages.h"
#include "song/u_TapeO.h"
#include "styles/u_Chorddat.h"

namespace {

constexpr plat::TColor BandEditorFrameColour = 0x00C000; // green
constexpr plat::TColor BandEditorCursorColour = 0x0000FF; // red
constexpr plat::TColor BandEditorOutsideColour = 0xC0C0C0;
constexpr int BandEditorScreenPpi = 96;
// Settings: the edit box's font, the German H and the chord font switches.
constexpr int BandEditorFontSetting = 3040, BandEditorGermanHSetting = 1727, BandEditorChordFontSetting = 1726;

// Where the page texts stand, in layout units below the top margin: the
// title's baseline, the subtitles' base (plus 1.4 and 2.8 subtitle sizes),
// the header texts (plus 4.2 sizes) and later pages' running header.
constexpr int BandEditorTitleY = 150, BandEditorSubtitleY = 160, BandEditorRunningHeaderY = 40;
constexpr double BandEditorSubtitle2 = 1.4, BandEditorSubtitle3 = 2.8, BandEditorHeaderLine = 4.2;
// The part of a text's size below its baseline, and the space left between
// the lowest page text and the first system.
constexpr double BandEditorDescent = 0.3;
constexpr int BandEditorTextGap = 20;

// The header height that keeps the first system below the page texts of
// the first page (first) or of a later page: the lowest text's baseline
// plus its descent and a gap; 0 without texts.
std::int32_t bandEditorTextRoom(const TPrintSectionData& s, bool first)
{
    // A title 40 high has its baseline at 150 and a descent of 12, which makes 162; with the gap
    // the room is 182.
    const auto below = [](double baseline, std::int32_t high) {
        return zor::checkedRoundInt(baseline + BandEditorDescent * high) + BandEditorTextGap;
    };
    const double k = s.K.High;
    std::int32_t room = 0;
    if (!first) {
        if (!s.TiNext.empty())
            room = below(BandEditorRunningHeaderY, s.K.High);
        return room;
    }
    if (!s.Ti1.empty())
        room = below(BandEditorTitleY, s.MT.High);
    // From here on a line can only raise the room, so it does not matter which of the texts are
    // missing.
    if (!s.Ti2.empty())
        room = std::max(room, below(BandEditorSubtitleY + BandEditorSubtitle2 * k, s.K.High));
    if (!s.Ti3.empty())
        room = std::max(room, below(BandEditorSubtitleY + BandEditorSubtitle3 * k, s.K.High));
    if (!s.TeL1.empty() || !s.TeR1.empty())
        room = std::max(room, below(BandEditorSubtitleY + BandEditorHeaderLine * k, s.K.High));
    return room;
}

// The text of a chord event before its first grip separator.
std::string chordTextOf(const std::string& text)
{
    // "Am7|x" gives "Am7"; a text that starts with the separator gives an empty string.
    const std::size_t bar = text.find('|');
    return bar == std::string::npos ? text : text.substr(0, bar);
}

} // namespace

TBandEditor::TBandEditor(QWidget* parent) : plat::CustomControl(parent)
{
    setObjectName(QStringLiteral("BandEditorControl"));
    SetColor(0xFFFFFF);
    setMouseTracking(false);
    m_germanH = MainSettingBool(BandEditorGermanHSetting, true);
    m_chordFont = MainSettingBool(BandEditorChordFontSetting, true);
    if (MainSettingBool(PaperSetting, true)) {
        // A missing, unreadable or empty paper file leaves m_paper null, and drawPaper then fills
        // plain white. The error code overload keeps a failing file check from throwing. Tiling
        // advances by the bitmap's size, so a bitmap without width or height would never get to
        // the end.
        const std::filesystem::path paper =
            std::filesystem::path(ProgramFolder) / MainSettingString(PaperFileSetting, "PAPIER.BMP");
        std::error_code error;
        auto bitmap = std::make_unique<plat::Bitmap>();
        if (std::filesystem::is_regular_file(paper, error) && bitmap->LoadFromFile(paper.string()) &&
            !bitmap->Empty())
            m_paper = std::move(bitmap);
    }

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("BandChordEdit"));
    m_edit->setFrame(false);
    QFont f(QString::fromStdString(MainSettingString(BandEditorFontSetting, "Arial")));
    f.setPointSize(12);
    m_edit->setFont(f);
    m_edit->hide();
    // The filter lets eventFilter see Enter, Escape and the loss of focus before the line edit
    // handles them.
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& t) {
        // The box grows with its text and leaves 50 layout units of room at the current scale.
        // placeEdit takes over the width set here.
        const int w = t.isEmpty() ? 40 : m_edit->fontMetrics().horizontalAdvance(t) + static_cast<int>(50 * m_scale);
        m_edit->resize(w, m_edit->height());
    });

    // The edit box's popup: copy, paste (after the first copy), delete and
    // the five instrument switches. The system clipboard is left as it is.
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("BandChordPopup"));
    QAction* copy = m_popup->addAction(QString::fromStdString(GetLangTextE(TextCopy)));
    m_pasteItem = m_popup->addAction(QString::fromStdString(GetLangTextE(TextPaste)));
    QAction* del = m_popup->addAction(QString::fromStdString(GetLangTextE(TextDelete)));
    m_pasteItem->setEnabled(false);
    connect(copy, &QAction::triggered, this, [this] {
        m_edit->copy();
        m_pasteItem->setEnabled(true);
    });
    connect(m_pasteItem, &QAction::triggered, this, [this] {
        m_edit->paste();
        m_edit->setCursorPosition(0);
    });
    // This empties just the box; the chord in the song goes when CommitChordEdit stores the empty
    // text.
    connect(del, &QAction::triggered, this, [this] { m_edit->clear(); });
    for (int i = 0; i < 5; ++i) {
        QAction* a = m_popup->addAction(QString::fromStdString(GetLangTextE(TextInstrument1 + i)));
        a->setCheckable(true);
        // Flips bit i of the pending switches: 11111 becomes 11011 for i = 2. The song takes them
        // over together with the text in updateBandChord.
        connect(a, &QAction::triggered, this,
                [this, i] { m_editSwitches = static_cast<std::uint16_t>(m_editSwitches ^ (1u << i)); });
        m_instrumentItems.push_back(a);
    }
    m_edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_edit, &QLineEdit::customContextMenuRequested, this, [this](const QPoint& p) {
        // The check marks are renewed from m_editSwitches at each opening, because another chord
        // may have been loaded since. setChecked does not emit triggered, so this flips no switch.
        for (int i = 0; i < 5; ++i)
            m_instrumentItems[static_cast<std::size_t>(i)]->setChecked((m_editSwitches >> i) & 1u);
        m_popup->popup(m_edit->mapToGlobal(p));
    });
}

TBandEditor::~TBandEditor() = default;

// ---------------------------------------------------------------- layout

void TBandEditor::SetSong(TTapeSong* song, int semitones)
{
    m_song = song;
    m_semitones = semitones;
    // Selection, cursor and chord box refer to bars of the previous song and have to go before the
    // new layout is made.
    m_selected.clear();
    m_cursorX = -1;
    hideEdit(false);
    if (m_song) {
        m_song->BuildBandLayout();
        m_song->ApplyBandStructure();
        // The original header heights are saved before layOut overwrites them with enlarged ones.
        // Growing always starts from these two values, so a header shrinks again when its title is
        // removed.
        m_firstHeader = m_song->BandLayout->PrintSection->FirstHH;
        m_nextHeader = m_song->BandLayout->PrintSection->NextHH;
    }
    m_page = 1;
    layOut(false);
}

void TBandEditor::SetTransposition(int semitones)
{
    m_semitones = semitones;
    m_page = 1;
    layOut(false);
}

void TBandEditor::Relayout()
{
    if (!m_song || !m_song->BandLayout)
        return;
    m_song->ApplyBandStructure();
    // Page and scroll position stay, so an edit does not take the user away from the bar being
    // worked on.
    layOut(true);
}

void TBandEditor::layOut(bool keepPage)
{
    // Pages and places are dropped together, since the places hold indexes into the systems of
    // m_pages. Without pages the list is therefore empty, which is why placeOf and barAt can use
    // m_pages inside their loops without a test.
    m_pages.reset();
    m_places.clear();
    if (m_song && m_song->BandLayout) {
        TScoreData& layout = *m_song->BandLayout;
        if (layout.PrintTracks().Count() > 0)
            layout.PrintTracks()[0]->Transpose = m_semitones;
        // The systems are stacked below the headers: the headers grow to
        // hold the page texts, so a title never runs into the first system.
        TPrintSectionData& section = *layout.PrintSection;
        section.FirstHH = std::max(m_firstHeader, bandEditorTextRoom(section, true));
        section.NextHH = std::max(m_nextHeader, bandEditorTextRoom(section, false));
        const int pageWidth = layout.PWith > 0 ? layout.PWith : scoredraw::A4Width;
        // The page plus 30 units fills the control's width: 1065 pixels for a page of 2100 units
        // give 0.5. Before the control has a width, 0.1 keeps the scale above zero, as tickAt
        // divides by it.
        m_scale = width() > 0 ? static_cast<double>(width()) / (pageWidth + 30) : 0.1;
        m_pages = std::make_unique<scoredraw::TScorePages>(*m_song, layout, 0, BandEditorScreenPpi, m_scale,
                                                           svk::Band);
        // The systems stand between the page's header and its foot.
        m_pages->StackSystems(zor::checkedAdd(layout.TM, section.FirstHH), zor::checkedAdd(layout.TM, section.NextHH),
                              zor::checkedSub<std::int32_t>(m_pages->PageHeight(),
                                                            zor::checkedAdd(layout.BM, section.FoodHigh)));
        // Where each band bar stands on its page (page units).
        for (int i = 0; i < m_pages->SystemCount(); ++i) {
            TPageLineObject& s = m_pages->System(i);
            // Places holds for a system its page, counted from 0, and its top on that page.
            const int top = m_pages->Places[static_cast<std::size_t>(i)].second;
            // -1 means that no shown staff has been found yet. The first one fixes the staff top;
            // hidden staves add no height.
            int staffTop = -1, height = 0;
            for (const auto& staff : s.Staffs)
                if (staff->Shown) {
                    height += staff->Height;
                    if (staffTop < 0)
                        staffTop = staff->Offset + staff->FirstDist;
                }
            const int systemHeight = static_cast<int>(height * layout.PrintSection->NotSize);
            for (int b = 0; b < s.BarCount(); ++b) {
                const TBarInfoObject& bar = *(*s.Bars)[b];
                TPlacedBar p;
                // BarNumber counts from 1, while the places, the selection and the band song's
                // bars count from 0.
                p.Bar = bar.BarNumber - 1;
                p.System = i;
                const double z = layout.PrintSection->NotSize;
                // NotSize turns system units into page units. With a left margin of 100, size 0.5,
                // X 200 and width 300, the bar reaches from 200 to 350. tickAt reverses this step.
                const int left = layout.LM + static_cast<int>(bar.X * z);
                p.Index = b;
                p.Rect = {left, top, left + static_cast<int>(bar.TotalWidth * z), top + systemHeight};
                // This is the border between chord line and staff: MouseDown treats a press above
                // it as meant for the chord, one below it as a selection. A system with no shown
                // staff uses its top.
                p.StaffTop = top + static_cast<int>(std::max(0, staffTop) * z);
                m_places.push_back(p);
            }
        }
    }
    // When fewer pages remain, the last one is shown: page 5 of a layout that now has 3 becomes
    // page 3. With no pages at all the number is still 1.
    if (!keepPage || m_page > PageCount())
        m_page = keepPage ? std::max(1, PageCount()) : 1;
    m_scrollY = keepPage ? m_scrollY : 0;
    // The handler is called after page and scroll position are settled, so it can read the final
    // values.
    if (OnPagesChanged)
        OnPagesChanged();
    Invalidate();
}

// Zero means that there is no layout; an existing layout counts as at least one page.
int TBandEditor::PageCount() const { return m_pages ? std::max(1, m_pages->PageCount) : 0; }

int TBandEditor::PageWidthUnits() const { return m_pages ? m_pages->PageWidth() : scoredraw::A4Width; }

int TBandEditor::PageHeightUnits() const { return m_pages ? m_pages->PageHeight() : scoredraw::A4Height; }

void TBandEditor::setPage(int page)
{
    // Pages out of range are ignored, so NextPage and PreviousPage need no tests at the ends.
    if (!m_pages || page < 1 || page > PageCount() || page == m_page)
        return;
    m_page = page;
    hideEdit(false);
    if (OnPagesChanged)
        OnPagesChanged();
    Invalidate();
}

void TBandEditor::NextPage() { setPage(m_page + 1); }

void TBandEditor::PreviousPage() { setPage(m_page - 1); }

void TBandEditor::ScrollTo(int y)
{
    // The box was placed in pixels for the old scroll position and would stay behind when the page
    // moves.
    if (m_edit->isVisible())
        hideEdit(false);
    m_scrollY = std::max(0, y);
    Invalidate();
}

void TBandEditor::resizeEvent(QResizeEvent* e)
{
    // m_screen is bound to the canvas it was made for, so it goes before the base class handles
    // the resize. The next Paint makes a new one.
    m_screen.reset();
    plat::CustomControl::resizeEvent(e);
    hideEdit(true);
    m_scrollY = 0;
    // The scale follows from the width, so a change of height needs no new layout.
    if (m_song && m_song->BandLayout && e->size().width() != e->oldSize().width())
        layOut(true);
}

int TBandEditor::toX(int units) const { return static_cast<int>((units + PageMargin) * m_scale); }

// The scroll position is in page units, so it is subtracted before scaling: at scale 0.5 and
// scroll 100, unit 300 lies at (200 + PageMargin) * 0.5 pixels.
int TBandEditor::toY(int units) const { return static_cast<int>((units + PageMargin - m_scrollY) * m_scale); }

// ---------------------------------------------------------------- painting

void TBandEditor::Paint()
{
    plat::Canvas& c = GetCanvas();
    c.Pen.Mode = plat::pmCopy;
    drawPaper(c);
    // Right of and below the page: gray; the page's outline in gray.
    const int right = toX(PageWidthUnits()), bottom = toY(PageHeightUnits());
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = BandEditorOutsideColour;
    // The right strip takes the full height and the lower one ends where it begins, so the two do
    // not overlap.
    c.FillRect({right, 0, width(), height()});
    c.FillRect({0, bottom, right, height()});
    c.Pen.Color = 0x808080;
    c.Pen.Width = 1;
    c.Brush.Style = plat::TBrushStyle::bsClear;
    c.Rectangle(toX(0), toY(0), right, bottom);
    if (m_pages) {
        // The wrapper is kept between paints as long as the control still uses the same canvas.
        if (!m_screen || m_screen->GetCanvas() != &c)
            m_screen = std::make_unique<TScreen_Canvas>(c);
        (void)m_pages->DrawPage(*m_screen, m_page - 1, toX(0), toY(0));
        drawPageTexts(*m_screen);
    }
    // Frames and cursor invert what lies under them, so they come after everything else. Page
    // contents drawn later would cover them, and the next erasing pass would leave marks instead
    // of removing them.
    drawFrames();
    drawCursor();
}

void TBandEditor::drawPaper(plat::Canvas& c)
{
    if (!m_paper) {
        c.Brush.Style = plat::TBrushStyle::bsSolid;
        c.Brush.Color = 0xFFFFFF;
        c.FillRect({0, 0, width(), height()});
        return;
    }
    // The pattern moves with the page as it scrolls.
    const int shift = static_cast<int>(m_scrollY * m_scale) % PaperRepeat;
    // The first row starts at or above the top edge, so scrolling opens no gap there.
    for (int y = -shift; y < height(); y += m_paper->Height())
        for (int x = 0; x < width(); x += m_paper->Width())
            c.Draw(x, y, *m_paper);
}

void TBandEditor::drawPageTexts(TZor_Canvas& c)
{
    const TScoreData* layout = m_pages->Layout();
    if (!layout || !layout->PrintSection)
        return;
    const TPrintSectionData& s = *layout->PrintSection;
    const int pageWidth = PageWidthUnits();
    const int left = layout->LM, right = pageWidth - layout->RM;
    // Text heights are page units.
    auto size = [this](std::int32_t high) { return std::max(1, static_cast<int>(high * m_scale)); };
    // Left, centred or right aligned on the page as the title alignment says.
    auto aligned = [&](const std::string& text, int y, int alignment) {
        if (text.empty())
            return;
        const int w = c.TextWidth(text);
        // Positions are found in pixels because the text width is in pixels. A text 100 wide whose
        // page centre lies at 300 starts at 250. An alignment other than 1 or 2 stays at the left
        // margin.
        int x = toX(left);
        if (alignment == 1)
            x = toX(pageWidth / 2) - w / 2;
        else if (alignment == 2)
            x = toX(right) - w;
        c.TextOut(x, toY(y), text);
    };
    (void)c.SetBkMode(plat::TRANSPARENT);
    (void)c.SetTextAlign(plat::TA_LEFT | plat::TA_BASELINE);
    // The offsets used from here must agree with bandEditorTextRoom, which reserves the header
    // height for them. Moving a text in one place alone can let it run into the first system.
    const int top = layout->TM;
    if (m_page == 1) {
        c.SetFont(s.MT.FontName, size(s.MT.High), 0, s.MT.Style);
        aligned(s.Ti1, top + BandEditorTitleY, s.TitelAllign);
        c.SetFont(s.K.FontName, size(s.K.High), 0, s.K.Style);
        // For a text size of 30, the first subtitle at 1.4 sizes stands 160 + 42 = 202 units below
        // the top margin.
        const auto below = [&](double lines) {
            return top + BandEditorSubtitleY + zor::checkedRoundInt(s.K.High * lines);
        };
        aligned(s.Ti2, below(BandEditorSubtitle2), s.TitelAllign);
        aligned(s.Ti3, below(BandEditorSubtitle3), s.TitelAllign);
        const int headerY = below(BandEditorHeaderLine);
        // The two header texts share one line and keep to the margins, whatever the title
        // alignment is.
        aligned(s.TeL1, headerY, 0);
        aligned(s.TeR1, headerY, 2);
    } else {
        c.SetFont(s.K.FontName, size(s.K.High), 0, s.K.Style);
        aligned(s.TiNext, top + BandEditorRunningHeaderY, 0);
    }
    // The foot line: footer left and page number right on odd pages, the
    // page number left on even ones.
    c.SetFont(s.K.FontName, size(s.K.High), 0, s.K.Style);
    const int footY = PageHeightUnits() - layout->BM - 30;
    const bool odd = m_page % 2 == 1;
    if (odd)
        aligned(s.Fooder, footY, 0);
    if (s.PageNumOn)
        aligned("Page " + std::to_string(m_page), footY, odd ? 2 : 0);
    (void)c.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
}

void TBandEditor::drawFrames()
{
    plat::Canvas& c = GetCanvas();
    // Drawing the same frames twice restores the pixels, so callers erase with the old selection
    // and draw with the new one. Changing m_selected between drawing and erasing would leave old
    // frames standing.
    c.Pen.Mode = plat::pmNotXor;
    c.Pen.Color = BandEditorFrameColour;
    c.Pen.Width = 2;
    c.Brush.Style = plat::TBrushStyle::bsClear;
    for (int bar : m_selected) {
        const plat::TRect r = BarRect(bar);
        // A bar that is not on the current page has an empty rectangle and gets no frame.
        if (r.Right > r.Left)
            c.Rectangle(r);
    }
    c.Pen.Mode = plat::pmCopy;
    c.Pen.Width = 1;
}

void TBandEditor::drawCursor()
{
    // A negative position means no cursor, so the erasing call before the first position draws
    // nothing.
    if (m_cursorX < 0)
        return;
    plat::Canvas& c = GetCanvas();
    c.Pen.Mode = plat::pmNotXor;
    c.Pen.Color = BandEditorCursorColour;
    c.Pen.Width = 1;
    c.MoveTo(toX(m_cursorX), toY(m_cursorTop));
    c.LineTo(toX(m_cursorX), toY(m_cursorTop + m_cursorHeight));
    c.Pen.Mode = plat::pmCopy;
}

plat::TRect TBandEditor::BarRect(int bar) const
{
    const TPlacedBar* p = placeOf(bar);
    if (!p)
        return {};
    return {toX(p->Rect.Left), toY(p->Rect.Top), toX(p->Rect.Right), toY(p->Rect.Bottom)};
}

const TBandEditor::TPlacedBar* TBandEditor::placeOf(int bar) const
{
    // A bar counts as placed only when its system is on the current page; callers use null to tell
    // that it cannot be seen. The pointer leads into m_places and is valid until the next layOut.
    for (const TPlacedBar& p : m_places)
        if (p.Bar == bar && m_pages->Places[static_cast<std::size_t>(p.System)].first == m_page - 1)
            return &p;
    return nullptr;
}

const TBandEditor::TPlacedBar* TBandEditor::barAt(int x, int y) const
{
    for (const TPlacedBar& p : m_places) {
        if (m_pages->Places[static_cast<std::size_t>(p.System)].first != m_page - 1)
            continue;
        const plat::TRect r = BarRect(p.Bar);
        // Right and bottom edges are excluded, so a point on the line between two bars belongs to
        // the right one.
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom)
            return &p;
    }
    return nullptr;
}

// ---------------------------------------------------------------- play position

void TBandEditor::ShowPlayPosition(std::int32_t tick)
{
    if (!m_song || !m_pages)
        return;
    const std::int32_t songBar = m_song->TaktArtList->BarOfTick(tick);
    const std::int32_t offset = zor::checkedSub(tick, m_song->TaktArtList->BarToTick(songBar));
    // With a band structure, its value at the tick names the band bar; otherwise the song bar is
    // taken. Both count from 1. The offset above still comes from the song bar, as that is the one
    // being played.
    const int bandBar = m_song->BandStructure.Count() > 0 ? m_song->BandStructure.ValueAt(tick) - 1 : songBar - 1;
    // placeOf would look at the current page only, but here the bar may be on another one, which
    // is how a page turn is noticed.
    const TPlacedBar* page = nullptr;
    for (const TPlacedBar& p : m_places)
        if (p.Bar == bandBar)
            page = &p;
    if (!page)
        return;
    const int onPage = m_pages->Places[static_cast<std::size_t>(page->System)].first + 1;
    if (onPage != m_page) {
        // One page is turned per call, and the cursor waits until the page is reached: from page 1
        // to page 3 takes two calls before a third places it.
        setPage(m_page + (onPage > m_page ? 1 : -1));
        return;
    }
    // Erase the old cursor (not-xor), draw the new one.
    drawCursor();
    // At least 1, because the length is the divisor below.
    const std::int32_t barLength =
        std::max<std::int32_t>(1, m_song->TaktArtList->BarToTick(songBar + 1) - m_song->TaktArtList->BarToTick(songBar));
    // A bar from 200 to 600, 480 ticks into a length of 1920, puts the cursor at 200 + 100 = 300.
    m_cursorX = page->Rect.Left +
                static_cast<int>(static_cast<double>(page->Rect.Right - page->Rect.Left) * offset / barLength);
    m_cursorTop = page->Rect.Top;
    m_cursorHeight = page->Rect.Bottom - page->Rect.Top;
    drawCursor();
    update();
}

// ---------------------------------------------------------------- selection

int TBandEditor::FirstSelectedBar() const { return m_selected.empty() ? -1 : m_selected.front(); }

void TBandEditor::GetSelectedRange(int& first, int& last) const
{
    // m_selected is an ascending run without gaps, so its ends describe the whole selection; -1
    // stands for none.
    first = m_selected.empty() ? -1 : m_selected.front();
    last = m_selected.empty() ? -1 : m_selected.back();
}

void TBandEditor::ClickBar(int bar, bool shift)
{
    drawFrames(); // erase
    // With bars 3 to 5 selected, a shift click on 8 gives 3 to 8, on 1 gives 1 to 5 and on 4 gives
    // 3 to 4. Filling in the bars between keeps the run free of gaps.
    if (shift && !m_selected.empty()) {
        if (bar > m_selected.back()) {
            for (int b = m_selected.back() + 1; b <= bar; ++b)
                m_selected.push_back(b);
        } else if (bar < m_selected.front()) {
            for (int b = m_selected.front() - 1; b >= bar; --b)
                m_selected.insert(m_selected.begin(), b);
        } else {
            // A click inside the range cuts it after the clicked bar.
            m_selected.erase(std::upper_bound(m_selected.begin(), m_selected.end(), bar), m_selected.end());
        }
    } else {
        m_selected.assign(1, bar);
    }
    drawFrames();
    update();
    // A bar number is reported only for a selection of exactly one bar; a longer one reports -1.
    if (OnSingleBar)
        OnSingleBar(m_selected.size() == 1 ? m_selected.front() : -1);
}

void TBandEditor::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y)
{
    if (OnActivate)
        OnActivate();
    // Tells MouseUp whether this press selected a bar. If it did, the release must not open the
    // chord box as well.
    m_pressSelected = false;
    if (b == Qt::RightButton || !m_pages)
        return;
    // Listeners are reset first; ClickBar reports again if the press selects a bar.
    if (OnSingleBar)
        OnSingleBar(-1);
    const bool shift = (m & Qt::ShiftModifier) != 0;
    const TPlacedBar* hit = barAt(x, y);
    // Above the staff lies the chord line: a press there selects nothing,
    // and its release opens the chord box.
    if (hit && y < toY(hit->StaffTop)) {
        if (!shift) {
            drawFrames();
            m_selected.clear();
            update();
        }
        SetCapture();
        return;
    }
    if (hit) {
        // The old frames are erased and the selection emptied here, so the erasing call at the
        // start of ClickBar finds nothing. With shift the selection stays for ClickBar to extend
        // or cut.
        if (!shift) {
            drawFrames();
            m_selected.clear();
        }
        ClickBar(hit->Bar, shift);
        m_pressSelected = true;
    } else {
        drawFrames();
        m_selected.clear();
        update();
    }
    // With the mouse captured, the release arrives here even outside the control; MouseUp gives
    // the capture back.
    SetCapture();
}

void TBandEditor::MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y)
{
    ReleaseCapture();
    if (b == Qt::RightButton) {
        const QPoint g = mapToGlobal(QPoint(x, y));
        if (OnToolWindow)
            OnToolWindow(g.x(), g.y());
        return;
    }
    if (b != Qt::LeftButton || m_pressSelected || !m_pages)
        return;
    // The release point decides which beat is edited, not the point of the press. A release
    // outside the bars closes the box.
    if (const TPlacedBar* hit = barAt(x, y)) {
        EditChordAt(tickAt(*hit, x));
        return;
    }
    hideEdit(false);
}

std::int32_t TBandEditor::tickAt(const TPlacedBar& p, int x) const
{
    const TScoreData& layout = *m_song->BandLayout;
    const double z = layout.PrintSection->NotSize;
    const TBarInfoObject& bar = *(*m_pages->System(p.System).Bars)[p.Index];
    // Control pixels to the system's own units.
    const double pageX = x / m_scale - PageMargin;
    // Undoes toX and then the step from system to page units in layOut, because XToTick expects
    // the system's own units.
    const auto systemX = static_cast<std::int32_t>((pageX - layout.LM) / z);
    const std::int32_t q = std::max<std::int32_t>(1, TickerRes.Quarter);
    const std::int32_t tick = bar.XToTick(systemX, q);
    // The bar's end snaps to the next bar: the last beat inside is meant.
    const std::int32_t end = zor::checkedAdd(bar.StartTick, bar.BarLength);
    // Falls back to the start of the last quarter: a bar of 1920 ticks with 480 per quarter gives
    // 1919 / 480 * 480 = 1440. Integer division does the rounding down.
    return tick < end ? tick : zor::checkedAdd(bar.StartTick, (std::max<std::int32_t>(1, bar.BarLength) - 1) / q * q);
}

// ---------------------------------------------------------------- marks

void TBandEditor::SetMark(int button, bool on)
{
    if (!m_song || !m_song->BandSong || m_selected.empty())
        return;
    // A mark belongs to one bar, so a longer selection uses its first.
    const int bar = m_selected.front();
    const int mode = on ? 1 : 2;
    std::unique_ptr<TUndoBasisObject> r;
    switch (button) {
    case bandtool::Intro: r = SetBandMarkerWithUndo(*m_song, mode, bar, 0); break;
    case bandtool::PartStart: r = SetBandMarkerWithUndo(*m_song, mode, bar, 2); break;
    case bandtool::RepeatBegin: r = SetBandMarkerWithUndo(*m_song, mode, bar, 1); break;
    case bandtool::FirstEnding: r = SetBandMarkerWithUndo(*m_song, mode, bar, 3); break;
    case bandtool::Coda: r = SetBandMarkerWithUndo(*m_song, mode, bar, 4); break;
    case bandtool::RepeatEnd: r = SetBandFlagWithUndo(*m_song, mode, bar, 1); break;
    case bandtool::Fine: r = SetBandFlagWithUndo(*m_song, mode, bar, 0); break;
    case bandtool::AlCoda: r = SetBandFlagWithUndo(*m_song, mode, bar, 2); break;
    // An unknown button leaves song and layout untouched.
    default: return;
    }
    record(std::move(r));
    // The places and structure date from before the change, so they are renewed even when no
    // record came back.
    Relayout();
}

void TBandEditor::record(std::unique_ptr<TUndoBasisObject> r)
{
    // A null record is dropped; otherwise ownership passes to the handler.
    if (r && OnRecord)
        OnRecord(std::move(r));
}

// ---------------------------------------------------------------- chord editing

bool TBandEditor::IsTextEditing() const { return m_edit->isVisible(); }

void TBandEditor::hideEdit(bool keepPosition)
{
    // m_editTick belongs to the open box, m_lastEditTick is what CommitChordEdit falls back on.
    // Keeping the position saves the tick there; otherwise m_editTick becomes -1 and the older
    // saved tick is left alone.
    if (m_edit->isVisible() && keepPosition)
        m_lastEditTick = m_editTick;
    m_edit->hide();
    if (!keepPosition)
        m_editTick = -1;
}

bool TBandEditor::bandSlotOf(std::int32_t tick, int& bar, int& slot) const
{
    if (!m_song || !m_song->BandSong || tick < 0)
        return false;
    const std::int32_t songBar = m_song->TaktArtList->BarOfTick(tick);
    bar = songBar - 1;
    if (bar < 0 || bar >= m_song->BandSong->Bars.Count())
        return false;
    const std::int32_t start = m_song->TaktArtList->BarToTick(songBar);
    // Slots count from 1 by quarters: 960 ticks into the bar at 480 per quarter is beat 2 and so
    // slot 3.
    const int beat = TickerRes.Quarter > 0 ? (tick - start) / TickerRes.Quarter : 0;
    slot = beat > 3 ? 1 : beat + 1;
    return true;
}

std::uint16_t TBandEditor::switchesBefore(int bar, int slot) const
{
    for (int b = bar; b >= 0; --b) {
        const TBandBar& bb = *m_song->BandSong->Bars[b];
        // The search starts just before the given slot and at slot 4 in earlier bars. For slot 1
        // the inner loop does not run, and the search goes straight to the bar before. With no
        // named chord ahead, the default is all instruments.
        for (int k = (b == bar ? slot - 1 : 4); k >= 1; --k)
            if (!bb.Slot(k).Name.empty())
                return bb.Slot(k).InstrumentSwitches;
    }
    return TChordData::AllInstruments;
}

void TBandEditor::EditChordAt(std::int32_t tick)
{
    if (!m_song || !m_song->BandSong)
        return;
    int bar = 0, slot = 0;
    // A tick outside the band song, or a bar that is not on the current page, closes the box
    // instead of moving it.
    if (!bandSlotOf(tick, bar, slot) || !placeOf(bar)) {
        hideEdit(false);
        return;
    }
    m_editTick = tick;
    const TChordData& c = m_song->BandSong->Bars[bar]->Slot(slot);
    // The text is set before placeEdit, since it changes the box's width through textChanged.
    m_edit->setText(QString::fromStdString(chordTextOf(c.Name)));
    // An empty slot offers the switches of the nearest chord before it, so a newly typed chord
    // goes on with the same instruments.
    m_editSwitches = c.Name.empty() ? switchesBefore(bar, slot) : c.InstrumentSwitches;
    placeEdit(tick);
}

void TBandEditor::placeEdit(std::int32_t tick)
{
    int bar = 0, slot = 0;
    (void)bandSlotOf(tick, bar, slot);
    const TPlacedBar* p = placeOf(bar);
    if (!p)
        return;
    // bar counts from 0 and BarToTick from 1, hence + 1 for this bar and + 2 for the next.
    const std::int32_t start = m_song->TaktArtList->BarToTick(bar + 1);
    const std::int32_t length = std::max<std::int32_t>(1, m_song->TaktArtList->BarToTick(bar + 2) - start);
    const int x = p->Rect.Left + static_cast<int>(static_cast<double>(p->Rect.Right - p->Rect.Left) *
                                                  (tick - start) / length);
    // Height in pixels from the font's points: 12 points give 1.7 * 12 * 96 / 72 = 27.2, cut to
    // 27.
    const int h = std::max(12, static_cast<int>(1.7 * m_edit->font().pointSizeF() * 96 / 72));
    m_edit->setGeometry(toX(x - 50), toY(p->Rect.Top - 10), std::max(40, m_edit->width()), h);
    m_edit->show();
    m_edit->setFocus();
    // With the old chord selected, typing replaces it at once.
    m_edit->selectAll();
}

std::int32_t TBandEditor::nextChordTick(std::int32_t tick) const
{
    const TTaktArtListe& map = *m_song->TaktArtList;
    const std::int32_t songBar = map.BarOfTick(tick);
    std::uint16_t style = 0;
    std::int32_t start = 0;
    (void)map.GetBarStart(songBar, style, start);
    const int num = MeterNumerator(style), den = MeterDenominator(style);
    std::int32_t step = 0, end = 0;
    if (den == 4) {
        // Half a note per step: in 4/4 with 480 ticks per quarter, tick 0 leads to 960 and then to
        // 1920, the next bar.
        step = TickerRes.Half;
        end = map.BarToTick(songBar + 1);
    } else {
        // Meters counted in threes step by a dotted quarter: 6/8 goes 0, 720, 1440. Others step by
        // a quarter, so 5/8 goes 0, 480, 960 and then 1200, where the bar ends.
        step = (num == 3 || num == 6 || num == 9 || num == 12) ? TickerRes.DottedQuarter : TickerRes.Quarter;
        end = zor::checkedAdd(start, zor::checkedMul<std::int32_t>(num, TickerRes.Eighth));
    }
    // The step is cut at the bar's end, so the first beat of the next bar is not skipped.
    const std::int32_t next = zor::checkedAdd<std::int32_t>(tick, step);
    return next > end ? end : next;
}

void TBandEditor::updateBandChord(std::int32_t tick, const std::string& text)
{
    int bar = 0, slot = 0;
    if (!bandSlotOf(tick, bar, slot))
        return;
    // Copies: the action changes the slot before it keeps the old values.
    const TChordData& c = m_song->BandSong->Bars[bar]->Slot(slot);
    const std::string oldName = c.Name;
    const std::uint16_t oldSwitches = c.InstrumentSwitches;
    // Unchanged text and switches make no record, so stepping through chords with Enter does not
    // fill the undo list.
    if (text == oldName && m_editSwitches == oldSwitches)
        return;
    record(SetBandChordWithUndo(*m_song, bar, slot, text, m_editSwitches, oldName, oldSwitches));
}

void TBandEditor::CommitChordEdit()
{
    if (!m_song || !m_song->BandSong)
        return;
    // The box may already have lost its tick; the saved one still tells which chord is meant.
    const std::int32_t tick = m_editTick >= 0 ? m_editTick : m_lastEditTick;
    if (tick < 0)
        return;
    std::string text = m_edit->text().trimmed().toStdString();
    if (!text.empty()) {
        RChordRec rec;
        std::string root = text;
        // The work is done on a copy, so a text that does not parse is stored as typed. An empty
        // text skips parsing and clears the chord name.
        if (ParseChordSymbol(rec, root, m_germanH)) {
            FormatChordSuffix(rec, root, m_chordFont);
            text = root;
        }
    }
    updateBandChord(tick, text);
    int bar = 0, slot = 0;
    (void)bandSlotOf(tick, bar, slot);
    // The chord is stored before the question about more bars is asked, so refusing keeps it and
    // just ends the editing. Without a handler the answer counts as no.
    if (bar == m_song->BandSong->Bars.Count() - 1) {
        const int answer = AskYesNoCancel ? AskYesNoCancel(12152, TextExtendBandSong) : plat::mrNo;
        if (answer != plat::mrOk) {
            Relayout();
            hideEdit(false);
            return;
        }
        TBandSong& band = *m_song->BandSong;
        const int meter = band.MeterKind;
        // The count grows with each pass, so after 8 bars the new ones are numbered 9, 10 and so
        // on.
        for (int i = 0; i < ExtendBars; ++i)
            band.Bars.Add(std::make_unique<TBandBar>(band.Bars.Count() + 1, meter));
        band.Renumber();
    }
    // This has to come before the search for the next bar, as added bars have no place until the
    // layout is renewed.
    Relayout();
    const std::int32_t next = nextChordTick(tick);
    int nextBar = 0, nextSlot = 0;
    if (!bandSlotOf(next, nextBar, nextSlot) || !placeOf(nextBar)) {
        hideEdit(false);
        return;
    }
    EditChordAt(next);
}

bool TBandEditor::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_edit) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // The song window commits on Enter (CommitChordEdit); the box
            // itself only swallows the key.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
                return true;
        } else if (e->type() == QEvent::KeyRelease) {
            if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
                // Escape closes the box without storing its text.
                hideEdit(false);
                return true;
            }
        } else if (e->type() == QEvent::FocusOut) {
            // Opening the box's own popup also takes the focus, but the editing goes on then, so
            // the tick is not saved.
            if (m_edit->isVisible() && !m_popup->isVisible()) {
                m_lastEditTick = m_editTick;
            }
        }
    }
    return plat::CustomControl::eventFilter(watched, e);
}
