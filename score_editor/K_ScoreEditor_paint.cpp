// Painting of the page view: the plane, the pages, their texts and systems,
// then the overlays on the control.
#include "score_editor/K_ScoreEditor.h"

#include <algorithm>
#include <cmath>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "layout/u_HelpLines.h"
#include "layout/u_NoteFont.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "platform/plat_Canvas.h"
#include "render/u_StringControls.h"

namespace {

int truncZ(double v) { return zor::checkedTruncInt(v); }

} // namespace

// The margins are left out of an external paint whatever the setting says. Note that Draw takes y
// before x.
void TScoreEditor::DrawPaper(TZor_Canvas& canvas, const TPageObject& page, int x, int y)
{
    page.Draw(canvas, FPreviewMode != 0 || FExternalPaint, FShowMargins && !FExternalPaint, ViewZoom(), y, x);
}

// The pages are drawn off screen and copied to the control in one step. Selection, play cursor,
// marks and drag figures are then drawn straight onto the control, where the copy would otherwise
// cover them.
void TScoreEditor::Paint()
{
    plat::Canvas& screen = GetCanvas();
    if (!m_layout || !m_layout->PaintEnabled) {
        screen.Brush.Style = plat::TBrushStyle::bsSolid;
        screen.Brush.Color = PlaneColour;
        screen.FillRect({0, 0, width(), height()});
        return;
    }
    TZor_Canvas& c = *FBitmapCanvas;
    c.SetBrush(plat::TBrushStyle::bsSolid, PlaneColour);
    c.FillRect({0, 0, width(), height()});
    SyncScrollPositions();
    const double zoom = ViewZoom();
    SetViewZoom(zoom);
    Zoom = Scale;
    FShowMargins = MainSettings ? MainSettings->GetBoolean(1309, true) : true;
    // A preview shows no guide lines; the editor those chosen in the View menu.
    if (FPreviewMode == 0)
        FGuideLayout = MainSettingInt(1307, -1);
    // Figures stood on the old image.
    FBarFrame.Left = -1;
    // With -1 MouseDown does not draw the insert cursor a second time to take it off; on the fresh
    // image that would put one there.
    FCursorX = -1;
    // The try spans the whole loop: an error on one page also ends the pages after it, but the
    // copy and the overlays below still run.
    try {
        for (int i = 0; i < PageCount(); ++i) {
            int x0 = 0, y0 = 0;
            if (!GetPageScreenOrigin(i, x0, y0))
                continue;
            const int w = truncZ(PageWidth * zoom), h = truncZ(PageHeight * zoom);
            if (x0 + w < 0 || x0 > width() || y0 + h < 0 || y0 > height())
                continue;
            paintPage(c, i, x0, y0);
        }
    } catch (const zor::ZorError&) {
        // A damaged song: what was drawn stays.
    }
    screen.Draw(0, 0, *FBackBitmap);
    drawSelectedBarsOnPages();
    if (m_playMark.Page != -1)
        DrawPlayCursor(m_playMark);
    if (FMarkedList.HasMarks())
        DrawMarks();
    if (FScreenWorkMode == swm_MarginMode && m_pressed && FMarginKind != 0)
        DrawMarginDragLine(FMarginKind, FMarginDX, FMarginDY);
    // A drag's figures stood on the old image: drawn again at their travel.
    if (m_figuresShown)
        drawDragFigures();
}

// Serves both the screen and PaintPageToCanvas; FExternalPaint decides which parts are drawn. x0
// and y0 are the page's origin in pixels of the target canvas.
void TScoreEditor::paintPage(TZor_Canvas& c, int i, int x0, int y0)
{
    const TPageObject& page = *m_layout->Pages[i];
    const TPrintSectionData& section = *m_layout->PrintSection;
    const double zoom = ViewZoom();
    FDrawOriginX = x0;
    FDrawOriginY = y0;
    applyPageSides(i);
    // The printed page index, counted from 0. With FirstEmpty set, page 0 gives -1 and gets
    // neither texts nor systems, and page 1 gives 0 and is treated as the first page.
    const int m = section.FirstEmpty ? i - 1 : i;
    // Paper, frames and guides belong to the screen only.
    if (!FExternalPaint)
        DrawPaper(c, page, x0, y0);
    page.FreeDraws.DrawAll(c, x0, y0, zoom);
    InitNoteFontMetrics(43, 115, m_fontPixelsPerInch, Scale);
    if (m != -1) {
        drawPageTexts(c, page, m + 1, x0, y0);
        // Reset once per page, not per system, so what one system leaves in the line state reaches
        // the next.
        ResetLineState();
        for (int k = 0; k < page.Lines.Count(); ++k) {
            const TPageLineObject& s = *page.Lines[k];
            const int top = y0 + truncZ(s.Top * zoom), bottom = y0 + truncZ(s.Bottom * zoom);
            // The height is that of the control and says nothing about a printer's page, so
            // external output draws every system.
            if (!FExternalPaint && (bottom < 0 || top > height()))
                continue;
            drawPageSystem(c, page, i, k, x0, y0);
        }
    }
    if (FScreenWorkMode == swm_MarginMode && !FExternalPaint) {
        // Both margin methods take top before left, the reverse of the order used here; swapped
        // ints would still compile.
        if (FScreenMarginMode == smm_GlobalMargin)
            DrawGlobalMargins(c, page, y0, x0, m);
        else if (FScreenMarginMode == smm_LineMargin)
            DrawLineMargins(c, page, y0, x0);
    }
    // The layout number comes from a setting, so it is checked against the library's count; -1
    // means no guide lines.
    if (!FExternalPaint && FGuideLayout != -1 && HelpLineLibrary && FGuideLayout < HelpLineLibrary->Count())
        page.DrawHelpLines(c, x0, FGuideLayout, FLineScale, zoom, PageWidth, y0);
}

// Narrows UsableWidth by the system's indent while DrawPageLine runs, then puts it back.
void TScoreEditor::drawPageSystem(TZor_Canvas& c, const TPageObject& page, int pageIndex, int k, int x0, int y0)
{
    const TPrintSectionData& section = *m_layout->PrintSection;
    TPageLineObject& s = *page.Lines[k];
    // When the first page is empty, the page with index 1 takes the first page's indent.
    const bool firstPage = pageIndex == 0 || (pageIndex == 1 && section.FirstEmpty);
    const std::int32_t w0 = UsableWidth;
    // The first system of a page has its own indent; the others have one only with TAllways. A
    // UsableWidth of 1800 and an xFirstS of 100 leave 1700 for the very first system.
    std::int32_t indent = 0;
    if (k == 0)
        indent = firstPage ? section.xFirstS : section.xNextPageS;
    else if (section.TAllways)
        indent = section.xNextPageS;
    UsableWidth = w0 - indent;
    const double zoom = ViewZoom();
    const int top = y0 + truncZ(s.Top * zoom);
    // The last argument is chosen so that adding the unscaled s.Top gives top again. With y0 = 10,
    // s.Top = 200 and zoom 0.5, top is 110 and the argument -90.
    DrawPageLine(c, x0 + truncZ(s.Left * zoom), nullptr, s, false, false, k == 0, 30000, top - s.Top);
    // Without this the indents would add up from system to system.
    UsableWidth = w0;
}

// n is the printed page number, counted from 1. Page 1 gets the titles and credits, later pages
// the running header, and footer and page number follow for both.
void TScoreEditor::drawPageTexts(TZor_Canvas& c, const TPageObject& /*page*/, int n, int x0, int y0)
{
    const TPrintSectionData& s = *m_layout->PrintSection;
    const double zoom = ViewZoom();
    const int left = FLeftMargin, right = FRightMargin, topM = m_layout->TM;
    auto X = [&](double v) { return x0 + truncZ(v * zoom); };
    auto Y = [&](double v) { return y0 + truncZ(v * zoom); };
    c.SetBkMode(plat::TRANSPARENT);
    const int textSize = truncZ(s.K.High * zoom);
    auto textFont = [&] { c.SetFont(s.K.FontName, textSize, 0, s.K.Style); };
    if (n == 1) {
        if (!s.Ti1.empty() || !s.Ti2.empty() || !s.Ti3.empty()) {
            const int baseY = topM + s.SpaceTop;
            // dy is in page units but size is already in pixels. Centring uses the full paper
            // width, not the space between the margins.
            auto title = [&](const std::string& text, int dy, int size, plat::TFontStyles style) {
                if (text.empty())
                    return;
                c.SetFont(s.MT.FontName, size, 0, style);
                if (s.TitelAllign == 1) {
                    c.SetTextAlign(plat::TA_CENTER | plat::TA_BASELINE);
                    c.TextOut(X(PageWidth / 2.0), Y(baseY + dy), text);
                } else if (s.TitelAllign == 2) {
                    // The width is measured in pixels with the font set above, so SetFont has to
                    // come first.
                    c.SetTextAlign(plat::TA_LEFT | plat::TA_BASELINE);
                    c.TextOut(X(PageWidth - right) - c.TextWidth(text), Y(baseY + dy), text);
                } else {
                    c.SetTextAlign(plat::TA_LEFT | plat::TA_BASELINE);
                    c.TextOut(X(left), Y(baseY + dy), text);
                }
            };
            title(s.Ti1, 0, truncZ(s.MT.High * zoom), s.MT.Style);
            // With K.High = 40 the second title stands 20 + 56 = 76 below the first and the third
            // 20 + 112 = 132.
            title(s.Ti2, 20 + zor::checkedRoundInt(s.K.High * 1.4), textSize, s.K.Style);
            title(s.Ti3, 20 + zor::checkedRoundInt(s.K.High * 2.8), textSize, s.K.Style);
        }
        const int creditY = topM + s.FirstHH - s.SpaceBottom + 60;
        const int second = zor::checkedRoundInt(s.K.High * 1.4);
        textFont();
        c.SetTextAlign(plat::TA_LEFT | plat::TA_BASELINE);
        for (int line = 0; line < 2; ++line) {
            const std::string& r = line == 0 ? s.TeR1 : s.TeR2;
            if (!r.empty())
                c.TextOut(X(PageWidth - right) - c.TextWidth(r), Y(creditY + line * second), r);
            const std::string& l = line == 0 ? s.TeL1 : s.TeL2;
            const bool chordFont = line == 0 ? s.TeL1ZorF : s.TeL2ZorF;
            if (l.empty())
                continue;
            if (chordFont)
                c.SetFont("Orv5a Chords", truncZ(s.K.High * zoom * 1.4), 0, s.K.Style);
            c.TextOut(X(left), Y(creditY + line * second), l);
            // The right text of the next row is drawn before the left one and expects the normal
            // text font.
            if (chordFont)
                textFont();
        }
    } else if (!s.TiNext.empty()) {
        std::unique_ptr<TStringCtrlList> controls;
        if (ParseStringControls(s.TiNext, controls)) {
            drawStringControls(c, *controls, n, x0, y0, false);
        } else {
            textFont();
            // Plain header text hangs from the top margin by its upper edge, unlike the titles,
            // which stand on a baseline.
            c.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
            c.TextOut(X(left), Y(topM), s.TiNext);
        }
    }
    // The footer and the page number; a text with placeholder codes is
    // placed by its codes.
    std::unique_ptr<TStringCtrlList> footer, pageText;
    if (ParseStringControls(s.Fooder, footer)) {
        drawStringControls(c, *footer, n, x0, y0, false);
    } else if ((n % 2 == 1 && !s.Fooder.empty()) || s.PageNumOn) {
        textFont();
        c.SetTextAlign(plat::TA_LEFT | plat::TA_BASELINE);
        const int footY = PageHeight - m_layout->BM - 30;
        // Plain footer text appears on odd pages only, at the left. The number goes right on odd
        // pages and left on even ones, so the two never share a side.
        if (n % 2 == 1 && !s.Fooder.empty())
            c.TextOut(X(left), Y(footY), s.Fooder);
        // Parsing also fills pageText. If the string holds codes, the plain number is skipped here
        // and the call below draws it.
        if (s.PageNumOn && !ParseStringControls(s.PageString, pageText)) {
            const std::string number = s.PageString + " " + std::to_string(n);
            if (n % 2 == 1)
                c.TextOut(X(PageWidth - right) - c.TextWidth(number), Y(footY), number);
            else
                c.TextOut(X(left), Y(footY), number);
        }
    }
    // After a footer with codes the plain branch did not run, so the string is parsed here.
    // Passing true prints the number even if the text has no page number code.
    if (s.PageNumOn && (pageText || ParseStringControls(s.PageString, pageText)))
        drawStringControls(c, *pageText, n, x0, y0, true);
    c.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
}

// Borrows the editor's own state for the output and puts it back afterwards. Returns false only
// when a ZorError cut the drawing short; a missing layout or a page out of range draws nothing and
// returns true.
bool TScoreEditor::PaintPageToCanvas(TZor_Canvas& canvas, int page, const TPageOutput& output)
{
    if (!m_layout || page < 0 || page >= PageCount())
        return true;
    const double saved = ViewZoom();
    const int dim = DimMode();
    SetDimMode(3, false);
    FExternalPaint = true;
    m_fontPixelsPerInch = output.PixelsPerInch;
    // Has to precede paintPage, which reads its scale from ViewZoom.
    setZoom(output.Scale);
    // Printer and PDF canvases start at the device's origin on the paper.
    const int kind = canvas.GetKind();
    const bool device = kind == 0 || kind == 3;
    // An OffsetX of 10 at scale 2 moves the page 20 pixels to the left; other kinds of canvas
    // start at 0.
    const int x0 = device ? -zor::checkedRoundInt(output.OffsetX * output.Scale) : 0;
    const int y0 = device ? -zor::checkedRoundInt(output.OffsetY * output.Scale) : 0;
    bool whole = true;
    // Catching the error here lets the restoring lines below run for a page that broke off, too.
    try {
        paintPage(canvas, page, x0, y0);
    } catch (const zor::ZorError&) {
        // What was drawn stays.
        whole = false;
    }
    // Goes back to a fixed 96, while zoom and dim mode return to the values saved above.
    m_fontPixelsPerInch = 96;
    FExternalPaint = false;
    setZoom(saved);
    SetDimMode(dim, false);
    return whole;
}

void TScoreEditor::drawSelectedBarsOnPages()
{
    if (FSelectedBars.Count() > 0)
        DrawSelectedBars(true);
}
