#pragma once
// TScoreEditor: the page view. It shows the pages of one score layout side
// by side on a grey plane, scrolled and zoomed: each page with its paper,
// margin frame and corner marks, the systems that fall into the view and
// the play position mark. It breaks the printed bars into systems and
// pages (LayoutAllPages), keeps zoom and scroll in the layout and finds
// pages, systems and bars for a tick or a screen point.
//
// Geometry: page units are 1/600 inch, the zoom is pixels per page unit.
// Page i lies with its left edge at W/2 - scrollX + 4 + round(i × (page
// width × zoom + 4)) and its top at H/2 - scrollY + 4 (W, H the client
// size, scrollX, scrollY the scroll bar positions); in preview mode at
// 4 + round(i × (page width × zoom + 4)) - scrollX and 4.
//
// Painting goes into the off-screen bitmap (pages outside the view and
// systems outside it are skipped), copied to the control in one step; the
// overlays (selected bars, play position mark) are then inverted on the
// control's image, so drawing one twice gives the pixels back and the play
// mark moves without a repaint.
//
// The window that owns the view (scroll bars, page tabs, zoom table) is
// reached through TScoreEditorWindow; without one (preview, tests) the
// view keeps its own scroll positions.
//
// Sources: K_ScoreEditor.cpp (creation, song and layout, zoom, scroll,
// ShowTick), K_ScoreEditor_layout.cpp (LayoutAllPages), K_ScoreEditor_paint.cpp
// (Paint, page texts, play mark), K_ScoreEditor_select.cpp (the pointer:
// selection, rubber band, hot-spot drags and resizing, panning, the figures
// and timer of a drag, cancelling, the right button's menus; the frames of
// the marks),
// K_ScoreEditor_commands.cpp (the window's commands), K_ScoreEditor_margins.cpp
// (the handles of margin mode), K_ScoreEditor_marginedit.cpp (margin mode's
// pointer: handles hit, hinted and dragged, system buttons).

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Zor_Lib/zor_SVG.h"
#include "score_editor/K_ScoreEditorBase.h"

namespace plat {
class Bitmap;
}
class TMyHintWindow;
class TPageObject;
class TPageLineObject;
class TPageLineTrackObject;
class TBarInfoObject;
class TLineInfoObject;
class TSingleLineInfoObject;
class TScoreData;
class TStringCtrlList;
class TTapeSong;

// The menu the right button's release asks for and the items it enables:
// the bar menu (Takteeinblenden, Takteausblenden and the line-break items
// as given; Forced: shown even without selected bars) or the object menu
// (to the front, to the back, properties, delete).
struct TViewMenuRequest {
    enum TMenu : std::uint8_t { BarMenu, ObjectMenu };
    TMenu Menu = BarMenu;
    bool Forced = false;
    bool ShowBars = false, HideBars = false;
    bool InsertLineBreak = false, RemoveLineBreak = false;
    bool Front = false, Back = false, Properties = false, Delete = false;
};

// What the page view asks of the window that owns it: its scroll bars, page
// tabs and zoom table.
class TScoreEditorWindow {
public:
    virtual ~TScoreEditorWindow() = default;
    [[nodiscard]] virtual int HorzPosition() const = 0;
    [[nodiscard]] virtual int VertPosition() const = 0;
    [[nodiscard]] virtual int HorzMax() const = 0;
    [[nodiscard]] virtual int VertMax() const = 0;
    // Moves a bar without its scroll event.
    virtual void SetHorzPosition(int position) = 0;
    virtual void SetVertPosition(int position) = 0;
    // Fills the zoom table from the view's size (may lower the index).
    virtual void ComputeZoomTable(int& zoomIndex) = 0;
    // The scroll ranges of the pages at the view's zoom.
    virtual void UpdatePageScrollBars(bool restore) = 0;
    virtual void FillPageTabs(int pageCount, int tab) = 0;
    // Menus the view asks for at a screen point: the bar or object menu
    // (right click), the hidden-bars menu of a marker (count bars of the
    // kind; kind 4 a line break) and the bar-info menu.
    virtual void ViewContextMenu(int /*x*/, int /*y*/, const TViewMenuRequest& /*request*/) {}
    virtual void ViewHiddenBarsMenu(int /*x*/, int /*y*/, int /*count*/, int /*kind*/) {}
    virtual void ViewBarInfoMenu(int /*x*/, int /*y*/) {}
    // The score options dialog at its page, on the staff (print-track
    // index) or -1 (a double click on a page's margins or headings).
    virtual void ViewScoreOptions(int /*page*/, int /*staff*/) {}
    // A syllable of the text tool placed by a click: the tool shows the next.
    virtual void ViewTextCommitted() {}
};

class TScoreEditor : public TScoreEditorBase {
public:
    static constexpr int ZoomEntries = 11;
    static constexpr plat::TColor PlaneColour = 0xBBBBBB;
    static constexpr plat::TColor PlayMarkColour = 0x0000FF;   // clRed

    // Page size in page units (the page setup record); preview: the
    // non-interactive preview of the PDF dialog.
    TScoreEditor(QWidget* parent, int pageWidth, int pageHeight, bool preview = false);
    ~TScoreEditor() override;

    void SetWindow(TScoreEditorWindow* window) { m_window = window; }

    // Attaches a song and one of its score layouts (nullptr: the song's
    // layout of the register index). The zoom index stored in the layout is
    // taken only within the zoom table (0 to 10).
    void SetSong(TTapeSong* song, int registerIndex, TScoreData* layout);
    [[nodiscard]] TScoreData* Layout() const { return m_layout; }
    void SwitchLayout(int registerIndex);
    // Lays out all pages and refills the page tabs.
    void ApplyLayout(int tab);
    // Breaks the printed bars into systems and pages; the page count.
    int LayoutAllPages();
    void GoToPage(int index, bool resetVertical);
    // Moves the play position mark to the tick, scrolling or changing page
    // when it is out of sight. A tick on no page changes nothing.
    void ShowTick(std::int32_t tick);
    void SetScrollX(int position);
    void SetScrollY(int position);
    void SyncScrollPositions();
    void ZoomInStep();
    void ZoomOutStep();
    // Wheel: none scrolls vertically, Shift horizontally, Ctrl zooms.
    void DoMouseWheel(int shift, int delta, int horzPosition, int vertPosition);
    void SaveViewState();
    // Bounds with the zoom table recomputed, or keeping the zoom factor.
    void ResizeWithZoomTable(int left, int top, int width, int height);
    void ResizeKeepFactor(int left, int top, int width, int height);
    void GetPlaneExtent(int& width, int& height) const;
    void CopyPageSetup();
    void ReleaseViewData();
    [[nodiscard]] double FitZoom() const;
    // Fit the page (corner marks) or the page width (top-middle mark).
    void ZoomToFit(int page, bool width);

    // ---- geometry of the page plane
    void GetPageOrigin(int page, std::int32_t& x, std::int32_t& y) const;
    [[nodiscard]] int GetViewOriginX() const;
    [[nodiscard]] int GetViewOriginY() const;
    bool GetPageScreenOrigin(int page, int& x, int& y) const;
    void GetPageScreenOriginOrBase(int page, int& x, int& y) const;
    bool GetPageScrollOrigin(int page, int& x, int& y) const;
    bool GetBarPageScreenOrigin(std::int32_t bar, int& x, int& y) const;

    // The play position mark (page units) and its page; page -1 none.
    struct TPlayMark {
        std::int32_t X = 0, Y = 0, Height = 0;
        int Page = -1;
    };
    void DrawPlayCursor(const TPlayMark& mark);
    [[nodiscard]] const TPlayMark& PlayMark() const { return m_playMark; }

    // ---- selection at the pointer (K_ScoreEditor_select.cpp)
    // A client point as a page and a position on it (page units); false
    // off every page.
    bool ClientToPage(int x, int y, int& page, std::int32_t& px, std::int32_t& py) const;
    // Collects and marks what the rubber band (FDownX, FDownY to FRubberX,
    // FRubberY on the page) covers: page objects wholly inside it alone,
    // else the score objects of the page's systems.
    void FinishFrameSelection(int page);
    void SetCurrentPageIndex(int page) override;
    // Escape ends a drag without an edit; other keys as the base takes them.
    void KeyDown(int& key, Qt::KeyboardModifiers m) override;

    [[nodiscard]] TPageObject* CurrentPage() const override;
    [[nodiscard]] std::int32_t GetCurrentStaff() const override { return FCurStaffIndex; }
    void InsertNote(TPlayMIDIMsgInfos& note, std::int32_t length, TPart* part, TTrackHeader* track) override;
    void ContinueBarMarks(TGraficCollection& list, std::int32_t tick) override;
    void RebuildAndPaint() override;
    bool RelayoutFrom(std::int32_t firstBar, std::int32_t lastBar) override;
    void RedrawCurrentLine() override { Invalidate(); }
    void NotifyBarSelection(bool clear) override;
    // Deletes the marked page objects of the press page.
    void DeleteOrMovePageObjects() override;
    void DeleteMarked() override;

    // ---- edits handed up (K_ScoreEditor_edit.cpp)
    // The marked page objects of the press page deleted, or moved by the
    // travel (page units) onto the release page.
    void DeleteOrMovePageObjects(bool remove, std::int32_t dy, std::int32_t dx, int releasePage);
    // The marked page objects moved on their page (the arrow keys).
    bool MoveMarkedPageObjects(std::int32_t dy, std::int32_t dx) override;
    // Copies of the marked page objects at the travel on the release page.
    void CopyPageObjects(int releasePage, std::int32_t dx, std::int32_t dy);
    // The marked page objects of the press page scaled by a frame hot-spot
    // drag (code 1-8) of the travel press minus pointer (page units); one
    // record, texts wrapped again.
    void ResizePageObjects(int code, std::int32_t dx, std::int32_t dy);
    // +1 to the front, -1 to the back.
    void RestackMarkedPageObjects(int direction);
    // Page objects placed by the insert tools at a point of the page (page
    // index from 0, page units): a picture of an existing file (piano: a
    // piano-chord picture at the scale of setting 1441), a guitar grip of a
    // chord text "name\code", and over a dragged rectangle a free text
    // (after its properties dialog; Cancel places nothing) or a box. One
    // record each; the new object is marked alone.
    void InsertPicture(int page, std::int32_t x, bool piano, const std::string& file, std::int32_t y);
    void InsertGuitarGrip(int page, std::int32_t x, const std::string& chordText, std::int32_t y);
    void InsertFreeText(int page, std::int32_t x, std::int32_t height, std::int32_t width, std::int32_t y);
    void InsertBox(int page, std::int32_t x, std::int32_t height, std::int32_t width, std::int32_t y);
    // The first marked page object (all marks page objects) edited in its
    // properties dialog: a grip or a picture; on OK one record (the object
    // re-sized from its grip size or its file and scale); Cancel changes
    // nothing. False when no dialog was shown.
    bool EditMarkedPageObject();
    // The whole layout anew, the marks found again.
    void ApplyLayoutAndPaint(bool paint);
    // The bar selection cleared and every page laid out again; the page
    // shown stays while it exists, else the last page is shown (after
    // bars were hidden or shown).
    void RelayoutKeepPage();
    // After an undo or redo: the redraw flags that touch the layout's
    // margins and staff distances lay the pages out again.
    void RelayoutForUndoFlags(std::uint32_t flags);
    // A line or page break at the current bar's start; the first break in
    // the current bar removed. One record each.
    void InsertLineBreak();
    void InsertPageBreak();
    void RemoveBreakAtBar();
    void SelectedBarOrigin(const TSelBarObj& bar, int& originX, int& originY) const override;
    // In-place text: the edit over the page's point; the single marked
    // chord name, lyric or karaoke text opened for editing on the current
    // page (false when not exactly one such text is marked).
    void InPlaceEditOrigin(int page, std::int32_t x, std::int32_t y, int& left, int& top) const override;
    bool EditMarkedText();

    [[nodiscard]] int PageCount() const;

    // ---- commands of the window (K_ScoreEditor_commands.cpp)
    // The voice of the notes inserted next: 1 the upper, 2 the lower (the
    // ghost is drawn again). It stands in for the voice palette's selector
    // of the base, which the page view's window does not call.
    void SelectVoice(int voice);
    // Where playback rewinds to from the tick: for the layout's first print
    // track the start of the part of its song track holding the tick, or,
    // when that staff takes its sections from the marker texts, the last
    // marker before the tick; 0 when there is none.
    [[nodiscard]] std::int32_t FindSectionStartAtTick(std::int32_t tick) const;
    // The bar frame of the current bar and staff at the page's origin.
    void ShowBarFrameOnPage(int page);
    // The marks found again in the laid-out pages, painted, and the frames
    // of the marked symbols recomputed.
    void RepaintMarks();
    // Panning: a press that hits no page grabs the plane; each move drags
    // both scroll bars by the pointer's travel since the last step.
    void BeginPanning(int x, int y);
    void PanTo(int x, int y);
    // The handles of margin mode on a page at its screen origin (top, left):
    // margins, header and footer lines, staff distance marks and system
    // buttons (printedPage -1: the empty cover page, margins only); the bar
    // frames of every system (K_ScoreEditor_margins.cpp).
    void DrawGlobalMargins(TZor_Canvas& c, const TPageObject& page, int top, int left, int printedPage);
    void DrawLineMargins(TZor_Canvas& c, const TPageObject& page, int top, int left);
    // Margin mode with its sub-mode on, or no work mode (marks dropped, the
    // insert ghost forgotten).
    void SetMarginMode(std::uint8_t mode, bool on) override;
    // ---- margin mode's pointer (K_ScoreEditor_marginedit.cpp)
    // The margin or height handle of the current page under the page point
    // (0 none); a hit moves the point onto its line: 1 top margin, 5 header
    // line, 2 bottom margin, 7 footer line, 3 and 4 the layout's left and
    // right margins wherever the page's sides put them.
    int HitTestGlobalMargins(std::int32_t& x, std::int32_t& y);
    // The line-margin handle under the page point on the current page (0
    // none): 14 the system's left edge, 15 a bar's width handle, 16 the
    // system's right edge, else 9 to 13 a staff's distance mark; what was
    // found is kept in the margin fields.
    int HitTestLineMargins(std::int32_t x, std::int32_t y);
    // A handle of the current page moved by the press position minus the
    // release position (a down, b across), within its limits; one record.
    // Codes 8 to 13 act on the system and staff the press found.
    void ApplyGlobalMargin(int code, std::int32_t a, std::int32_t b, int page);
    // The line-margin handle found at the press moved by the travel to the
    // release (page units); one record, the pages laid out again.
    void CommitLineMargin(std::int32_t dx, std::int32_t dy);
    // The system button pressed (1 minus, 2 lock, 3 plus) of a system of
    // the current page; one record, all pages laid out again.
    void CommitSystemButton(int system, int part);
    // The pages laid out anew after a margin edit, the current page kept
    // where it still exists.
    void RelayoutAfterMarginEdit(int code);
    // The text the value hint of margin mode shows (empty: none shown).
    [[nodiscard]] const std::string& MarginHint() const { return FHintText; }
    // The paper texture read at creation (settings 1310, 1311); nullptr
    // when it is switched off or its file does not load.
    [[nodiscard]] const plat::Bitmap* PaperBitmap() const { return FPaperBitmap.get(); }
    // How a page goes onto an outside canvas: device units per page unit,
    // where the device's drawing origin lies on the paper (page units; 0
    // for PDF, pictures and a printer drawing on the full page) and the
    // canvas's font resolution.
    struct TPageOutput {
        double Scale = 1.0;
        std::int32_t OffsetX = 0, OffsetY = 0;
        int PixelsPerInch = 600;
    };
    // Draws one page (index from 0) onto a printer, PDF or picture canvas
    // as the screen breaks it: its texts, systems and free drawings in
    // their normal colours, never the paper, margin frame, corner marks or
    // guide lines; on printer and PDF canvases page positions are moved by
    // the device offset. Zoom, scroll, glyph size, dimming and the current
    // page of the screen stay. Nothing for an index past the last page;
    // false when the song could not be drawn whole.
    bool PaintPageToCanvas(TZor_Canvas& canvas, int page, const TPageOutput& output);
    // One page (number from 1, limited to the last page) drawn as a picture
    // at half a pixel per page unit: saved as SVG under the file name with
    // its extension replaced by ".svg" (none: the clipboard only) and put
    // on the clipboard as SVG and as a bitmap. False without pages or when
    // the file could not be written (K_ScoreEditor_export.cpp).
    bool ExportPageMetafile(const std::string& fileName, int pageNumber);
    [[nodiscard]] int RegisterIndex() const { return FRegisterIndex; }
    [[nodiscard]] bool IsPreview() const { return FPreviewMode != 0; }

    // ---- fields
    std::int32_t FPageNumber = 1;
    // Margin mode's hit: the system under the pointer, its stored layout
    // and that of the staff, the staff whose distance mark and the bar
    // whose edge is under the pointer, and that bar's number.
    std::int32_t FBarSpaceItem = 0;
    TPageLineObject* FMarginLine = nullptr;
    TSingleLineInfoObject* FMarginStaffInfo = nullptr;
    TPageLineTrackObject* FMarginStaff = nullptr;
    TBarInfoObject* FMarginBar = nullptr;
    TLineInfoObject* FMarginLineInfo = nullptr;
    std::int32_t FRightMargin = 0, FLeftMargin = 0;
    bool FLeftIsLayoutLeft = true;
    bool FExternalPaint = false;
    int FGuideLayout = -1;
    bool FShowMargins = true;
    bool FPanning = false;
    std::uint8_t FPreviewMode = 0;
    int FZoomMax = ZoomEntries - 1;
    int FZoomIndex = 2;
    std::array<double, ZoomEntries> FZoomTable{};
    double FZoomFactor = 1.0;
    int FLastX = 0, FLastY = 0;
    int FPressPage = 0;
    int FRegisterIndex = 0;
    std::int32_t FCurStaffIndex = 0;
    bool FUseTexture = true;
    std::string FTextureFile;
    int FPaperTile = 144;
    std::unique_ptr<plat::Bitmap> FPaperBitmap;
    int FPanX = 0, FPanY = 0;

protected:
    void Paint() override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    // ---- the pointer (K_ScoreEditor_select.cpp)
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseMove(Qt::KeyboardModifiers m, int x, int y) override;
    void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    // A double click switches a bar selection between one staff and the
    // system; in select mode it retypes the single marked text in place.
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void onWindowTimer(int id) override;
    // A drag in progress ends without an edit when the focus goes.
    void focusOutEvent(QFocusEvent* e) override;
    // The frames of the marked objects on the current page, inverted.
    void DrawMarks() override;
    // The paper of a page (the page object's drawing); the preview paints
    // its own.
    virtual void DrawPaper(TZor_Canvas& canvas, const TPageObject& page, int x, int y);
    // Pixels per page unit (the glyphs follow); the scroll positions are
    // taken again.
    void setZoom(double zoom);

private:
    // Decides the sides of page i (mirrored margins).
    void applyPageSides(int i);
    // Breaks the pages again from the page holding printed bar firstBar
    // (all pages when firstBar < 1) and stops after a page past lastBar
    // that ends as before; the page count.
    int layoutPagesFrom(std::int32_t firstBar, std::int32_t lastBar);
    // The staff-name indents of the first and the following pages and the
    // extra indent of later systems from the print tracks' titles, group
    // brackets and braces (K_ScoreEditor_layout.cpp).
    void measureStaffHeadings();
    void paintPage(TZor_Canvas& canvas, int i, int x0, int y0);
    void drawPageSystem(TZor_Canvas& canvas, const TPageObject& page, int pageIndex, int k, int x0, int y0);
    void drawPageTexts(TZor_Canvas& canvas, const TPageObject& page, int n, int x0, int y0);
    // The placeholder codes of a header or footer text on page n (from 1),
    // from the text font; pageNumberMode: the walk starts in it
    // (K_ScoreEditor_pagetexts.cpp).
    void drawStringControls(TZor_Canvas& canvas, TStringCtrlList& list, int n, int x0, int y0, bool pageNumberMode);
    // The zoom of the table entry, stored in the layout.
    void stepZoom(int index);
    void scrollTo(int horz, int vert);
    [[nodiscard]] int horz() const;
    [[nodiscard]] int vert() const;
    void drawSelectedBarsOnPages();
    // The page becomes current with its origin (K_ScoreEditor_select.cpp).
    void enterPage(int page);
    // Without a button in select mode: the bar under the pointer framed.
    void hoverAt(int x, int y);
    // SelectAtPoint for a page position on the current system.
    TSubSelectMode selectAt(std::int32_t px, std::int32_t py, int shift, std::uint8_t requested);
    void insertBreak(std::uint8_t code);
    // A release on a hidden-bars, line-break or bar-info marker opens its
    // menu through the window; false when none is there.
    bool markerMenuAt(int x, int y);
    // The right button's release: the bar menu on a hidden-bars marker, the
    // object menu over a marked object, else the bar menu of the selected
    // bars; line-break items by the marker under the point.
    void rightButtonMenu(int x, int y);
    // The figures of a running drag, inverted on the control at the travel
    // m_figureDX, m_figureDY (page units) from the press page: the frames
    // of the marks (with the anchor line of a drop) or the frames the
    // resized objects would get. Drawing twice erases them.
    void drawDragFigures();
    // The figures moved to a new travel (drawn first when hidden).
    void showDragFigures(std::int32_t dx, std::int32_t dy);
    void hideDragFigures();
    bool m_figuresShown = false;
    std::int32_t m_figureDX = 0, m_figureDY = 0;
    // Window timer 300: while a press is still a click, the cursor follows
    // the drag code (Ctrl turns a move into a copy before the first move).
    static constexpr int DragTimerId = 300;
    bool m_dragTimer = false;
    void startDragTimer();
    void stopDragTimer();
    void cancelDrag();
    // Margin mode's share of the pointer; false when not in margin mode.
    bool marginDown(int page, std::int32_t px, std::int32_t py);
    bool marginMove(int x, int y);
    bool marginUp(int x, int y);
    // A double click in margin mode on a page's margins, headings or a
    // staff's heading opens the score options there; false elsewhere.
    bool marginDoubleClick(int page, std::int32_t px, std::int32_t py);
    // A double click on a page's areas (above the top margin, the header,
    // below the last system, a staff's heading) opens the score options at
    // their page, one on a page object edits that object; false elsewhere.
    bool openPageArea(int page, std::int32_t px, std::int32_t py);
    // The value of the handle at the page point, as the hint shows it.
    void showMarginHint(int code, std::int32_t px, std::int32_t py);
    void hideMarginHint();
    // Forgets the system, staff and bar of the last margin hit.
    void clearMarginHit();
    // The staff distance mark (8 to 13) under the page point of the current
    // page, the hit kept in the margin fields; 0 for none.
    int hitStaffMark(std::int32_t x, std::int32_t y, bool wide);
    // The stored value a line-margin handle starts from.
    [[nodiscard]] std::int32_t lineMarginValue(int code) const;
    // The index of the margin hit's system among all systems of the layout
    // and of its staff among the print tracks; -1 when there is none.
    [[nodiscard]] int marginSystemIndex() const;
    [[nodiscard]] int marginStaffIndex() const;
    // The inverting line of the dragged handle across the view.
    void DrawMarginDragLine(int code, std::int32_t x, std::int32_t y);
    // The system button under the press (Part -1 none) and the page.
    int m_buttonSystem = -1, m_buttonPart = -1;
    // The system button under the pointer, drawn pressed: page, system and
    // part (-1 none).
    int m_hoverButtonPage = -1, m_hoverButtonSystem = -1, m_hoverButtonPart = -1;
    // The system button part under the pointer becomes the one drawn
    // pressed; true when the pointer is over one.
    bool hoverSystemButton(int page, std::int32_t px, std::int32_t py);
    std::unique_ptr<TMyHintWindow> m_marginHint;
    bool m_doubleClick = false;
    bool m_pressed = false;

    TScoreEditorWindow* m_window = nullptr;
    TTapeSong* m_song = nullptr;
    // The object added to the page as one record handed up, marked alone.
    void addPageObject(int page, std::unique_ptr<TFreeDrawMainObject> object);
    // After the pages were laid out again: the page tabs follow a changed
    // page count (the tab of the page shown kept while it exists), and a
    // shown page (from 1) that is gone gives way to the last page.
    void followPageCount(int countBefore, int shownPage);
    TScoreData* m_layout = nullptr;
    TPlayMark m_playMark;
    int m_pageCount = 0;
    int m_fontPixelsPerInch = 96;
    int m_ownHorz = 0, m_ownVert = 0;
    TStateCanvas m_measure{1, 96, nullptr};
};
