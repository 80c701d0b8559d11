// The page view's pointer: a press selects what lies under it (objects,
// bars, a hot spot of the marks that starts a move or a resize), a drag
// with the left button draws a rubber band, the release ends the band or
// the drag; the frames of the marked objects, inverted on the control.

#include "score_editor/K_ScoreEditor.h"

#include <algorithm>
#include <cmath>

#include <QFocusEvent>
#include <QMouseEvent>

#include "Zor_Lib/zor_checked.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_FreeDraw.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_ScoreData.h"
#include "score_editor/u_ScoreFindTool.h"

namespace pageselect {

// The drag thresholds in page units: symbols and slur points 7, else 15.
std::int32_t dragThreshold(std::uint8_t code) { return code == 25 || code == 26 ? 7 : 15; }

int shiftState(Qt::KeyboardModifiers m, bool left, bool doubleClick)
{
    int s = 0;
    if (m & Qt::ShiftModifier)
        s |= TScoreEditorBase::ShiftKey;
    if (m & Qt::ControlModifier)
        s |= TScoreEditorBase::CtrlKey;
    if (left)
        s |= TScoreEditorBase::LeftButton;
    if (doubleClick)
        s |= TScoreEditorBase::DoubleClick;
    return s;
}

// The standard cursor over a hot spot of the marks: the size arrows of a
// frame's corners and edges, the four-way arrows over a bow's points.
int hotSpotCursor(int hot)
{
    switch (hot) {
    case ssm_GHotSpot_lt:
    case ssm_GHotSpot_lb: return -8;
    case ssm_GHotSpot_rt:
    case ssm_GHotSpot_rb: return -6;
    case ssm_GHotSpot_lm:
    case ssm_GHotSpot_rm: return -9;
    case ssm_GHotSpot_tm:
    case ssm_GHotSpot_bm: return -7;
    default: return hot >= ssm_BowHotSpot0 && hot <= ssm_Bow2HotSpot3 ? -22 : -2;
    }
}

} // namespace pageselect


void TScoreEditor::SetCurrentPageIndex(int page)
{
    if (page >= 0 && page < PageCount())
        FPageNumber = page + 1;
}

bool TScoreEditor::ClientToPage(int x, int y, int& page, std::int32_t& px, std::int32_t& py) const
{
    page = -1;
    const double zoom = ViewZoom();
    if (!m_layout || zoom <= 0 || FPreviewMode)
        return false;
    px = zor::checkedRoundInt((x - GetViewOriginX()) / zoom);
    py = zor::checkedRoundInt((y - GetViewOriginY()) / zoom);
    return m_layout->Pages.ScreenToPage(px, py, page, zoom) && page < PageCount();
}

void TScoreEditor::enterPage(int page)
{
    FPageNumber = page + 1;
    m_layout->CurrentPage = m_layout->GetPage(page);
    GetPageOrigin(page, FPageOriginX, FPageOriginY);
    // The rubber band is drawn from the page's origin on the plane.
    FScrollPixX = -GetViewOriginX();
    FScrollPixY = -GetViewOriginY();
}

void TScoreEditor::mouseDoubleClickEvent(QMouseEvent* e)
{
    m_doubleClick = true;
    TScoreEditorBase::mouseDoubleClickEvent(e);
    m_doubleClick = false;
}

void TScoreEditor::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y)
{
    FRubberPage = 1;
    FLastX = x;
    FLastY = y;
    FDragMoved = false;
    FMouseDown = false;
    m_pressed = false;
    FPanning = false;
    if (FPreviewMode || !m_layout || b != Qt::LeftButton)
        return;
    int page = -1;
    std::int32_t px = 0, py = 0;
    if (!ClientToPage(x, y, page, px, py)) {
        BeginPanning(x, y);
        return;
    }
    m_pressed = true;
    enterPage(page);
    FPressPage = page;
    FPressPageIndex = page;
    FDragStartX = px;
    FDragStartY = py;
    FDragDX = FDragDY = 0;
    if (marginDown(page, px, py))
        return;
    const bool located = FMarkScope != 2 && LocateAt(px, py, 0, false, 0, nullptr);
    const double zoom = ViewZoom();
    const int shift = pageselect::shiftState(m, true, m_doubleClick);
    // In the other work modes too a double click on the page's areas and
    // objects opens their options; elsewhere it is a press of the mode.
    if (m_doubleClick && FScreenWorkMode != swm_SelectMode &&
        m_layout->GetPage(page)->PointInContent(px, py, false) && openPageArea(page, px, py))
        return;
    switch (FScreenWorkMode) {
    case swm_SelectMode: {
        FDownX = FRubberX = px;
        FDownY = FRubberY = py;
        if (m_doubleClick) {
            // A double click outside the page's content pans; on the page's
            // areas and objects it opens their options.
            if (!m_layout->GetPage(page)->PointInContent(px, py, false)) {
                m_pressed = false;
                BeginPanning(x, y);
                return;
            }
            if (openPageArea(page, px, py))
                break;
        }
        if (m_doubleClick && located && (FScreenSubSelectMode == ssm_Bars || FScreenSubSelectMode == ssm_SystemBars)) {
            // A double click between bars switches between one staff and the
            // whole system; on the first bar's heading it opens the score
            // options at the staff.
            const std::uint8_t other = FScreenSubSelectMode == ssm_Bars ? ssm_SystemBars : ssm_Bars;
            FSelectedBars.OneStaff = other == ssm_Bars;
            if (selectAt(px, py, shift, other) == ssm_BarHeader && FCurStaff) {
                m_pressed = false;
                if (m_window)
                    m_window->ViewScoreOptions(1, FCurStaff->PrintTrackIndex);
            }
            break;
        }
        // A double click on the one marked chord, lyric or karaoke text (the
        // first click of the pair marked it) retypes it in place instead of
        // preparing a move.
        if (m_doubleClick && located && EditMarkedText())
            break;
        if (BeginHotSpotDrag(px, py, located, zoom)) {
            if (!located)
                startDragTimer();
            break;
        }
        if (located) {
            const TSubSelectMode kind = selectAt(px, py, shift, 0);
            if (kind >= ssm_Chord && kind <= ssm_Noten)
                startDragTimer();
        } else if (TFreeDrawMainObject* object = m_layout->GetPage(page)->FreeDraws.FindAt(px, py)) {
            // A page object: marked alone (Ctrl adds it); a marked one starts
            // a move.
            HideInPlaceEdit();
            if (FMarkedList.FindFreeObject(object)) {
                FScreenWorkMode = swm_MoveMode;
                FSubMoveMode = (m & Qt::ControlModifier) ? PageObjectsCopy : PageObjectsMove;
                FClickOnly = true;
                startDragTimer();
                break;
            }
            SetDimMode(2, false);
            FMarkedList.UnmarkOtherTypes(mk::FreeObject);
            if (!(m & Qt::ControlModifier))
                FMarkedList.UnmarkAll();
            FMarkedList.ToggleFreeObject(-1, false, object);
            FScreenSubSelectMode = ssm_Global;
        } else {
            DropSelection();
        }
        Invalidate();
        break;
    }
    case swm_InsertMode:
        ClearMarks(false);
        FDownX = FRubberX = px;
        FDownY = FRubberY = py;
        // The page-object tools place their object on the release.
        if (FScreenSubInsertMode >= sum_GlobalGraficSymbole && FScreenSubInsertMode <= sum_GlobalPianoSymbole) {
            FMouseDown = true;
            break;
        }
        if (located) {
            BeginInsert(px, py, (m & Qt::ShiftModifier) != 0, FLineScale);
            FMouseDown = true;
        }
        break;
    case swm_TextMode:
        // The text tool's next syllable at the point; without one the view
        // goes back to selecting.
        if (FNextText.empty()) {
            SetWorkMode(swm_SelectMode);
            break;
        }
        if (FCursorX != -1) {
            DrawInsertCursor(FCursorX, FCursorY);
            FCursorX = -1;
        }
        ClearMarks(false);
        if (located) {
            BeginTextInsert(px, py, true, false, FLineScale);
            FMouseDown = true;
        }
        Invalidate();
        break;
    default:
        break;
    }
}

TSubSelectMode TScoreEditor::selectAt(std::int32_t px, std::int32_t py, int shift, std::uint8_t requested)
{
    if (!FCurLine)
        return ssm_None;
    const double s = FLineScale;
    const std::int32_t x = zor::checkedRoundInt((px - FCurLine->Left) / s);
    const std::int32_t y = zor::checkedRoundInt((py - FCurLine->Top) / s);
    return SelectAtPoint(x, y, shift, requested, FPageOriginX, FPageOriginY, s);
}

void TScoreEditor::MouseMove(Qt::KeyboardModifiers m, int x, int y)
{
    FLastX = x;
    FLastY = y;
    if (FExternalPaint || FPreviewMode || !m_layout || ViewZoom() <= 0)
        return;
    if (FPanning) {
        PanTo(x, y);
        return;
    }
    if (marginMove(x, y))
        return;
    if (!m_pressed) {
        hoverAt(x, y);
        return;
    }
    // Only a gesture begun by a left press on a page follows the pointer.
    int page = -1;
    std::int32_t px = 0, py = 0;
    // A gesture that leaves its page waits until the pointer comes back.
    if (!ClientToPage(x, y, page, px, py) || page != FPressPage)
        return;
    enterPage(page);
    BeginFrameSelection(pageselect::shiftState(m, true, false), px, py);
    switch (FScreenWorkMode) {
    case swm_FrameMode:
        TrackFrameSelection(px, py);
        break;
    case swm_MoveMode: {
        // Ctrl switches between moving and copying at any time.
        FollowCtrlKey(m);
        const std::int32_t t = pageselect::dragThreshold(FSubMoveMode);
        if (!FDragStarted && std::abs(static_cast<std::int64_t>(px) - FDownX) <= t &&
            std::abs(static_cast<std::int64_t>(py) - FDownY) <= t)
            break;
        const bool located = LocateAt(px, py, 0, false, 0, nullptr);
        const std::uint8_t code = FSubMoveMode;
        if ((code == MarksMove || code == MarksCopy) && !located) {
            // Off every staff there is nowhere to drop: the drag counts as
            // not begun, so its figures go and a release here does nothing.
            hideDragFigures();
            FDragStarted = false;
            break;
        }
        TrackMoveDrag(px, py, located, (m & Qt::ControlModifier) != 0, (m & Qt::ShiftModifier) != 0);
        // Frames at the travel: resized (codes 1-8), the page objects
        // moved, the marks carried to a drop with its anchor line.
        if ((code >= ssm_GHotSpot_lt && code <= ssm_GHotSpot_bm) || code == PageObjectsMove ||
            code == PageObjectsCopy || ((code == MarksMove || code == MarksCopy) && located))
            showDragFigures(px - FDownX, py - FDownY);
        break;
    }
    case swm_InsertMode:
        if (FMouseDown) {
            const bool here = LocateAt(px, py, 0, false, 0, nullptr);
            FollowInsertDrag(px, py, here, (m & Qt::ShiftModifier) != 0);
            Invalidate();
        }
        break;
    case swm_TextMode:
        if (FMouseDown && LocateAt(px, py, 0, false, 0, nullptr)) {
            MoveTextInsert(px, py, false, FLineScale);
            Invalidate();
        }
        break;
    default:
        break;
    }
}

void TScoreEditor::hoverAt(int x, int y)
{
    MoveInsertGhost(x, y);
    if (FScreenWorkMode != swm_SelectMode)
        return;
    int page = -1;
    std::int32_t px = 0, py = 0;
    int x0 = 0, y0 = 0;
    // The bar under the pointer is framed; off every bar the frame goes.
    if (!ClientToPage(x, y, page, px, py) || !GetPageScreenOrigin(page, x0, y0)) {
        HideBarFrame(false);
        return;
    }
    enterPage(page);
    // Over a hot spot of the marks the cursor shows what a drag would do.
    if (FMarkedList.HasMarks()) {
        const int size = zor::checkedRoundInt(6 / ViewZoom()) + 1;
        SetViewCursor(pageselect::hotSpotCursor(FMarkedList.HitTestHotSpot(px, py, false, size)));
    }
    if (!LocateAt(px, py, 0, false, 0, nullptr)) {
        HideBarFrame(false);
        return;
    }
    if (HideBarFrame(true))
        ShowBarFrameOnPage(page);
}

bool TScoreEditor::markerMenuAt(int x, int y)
{
    int page = -1;
    std::int32_t px = 0, py = 0;
    if (!m_window || !ClientToPage(x, y, page, px, py))
        return false;
    const QPoint at = mapToGlobal(QPoint(x, y));
    std::int32_t count = 0;
    int kind = 0;
    if (HiddenBarsMarkerAt(page, px, count, kind, py)) {
        m_window->ViewHiddenBarsMenu(at.x(), at.y(), count, kind);
        return true;
    }
    bool flag = false;
    if (BreakMarkerAt(page, px, flag, py) && !flag) {
        m_window->ViewHiddenBarsMenu(at.x(), at.y(), 0, 4);
        return true;
    }
    if (BarInfoMarkerAt(page, px, py)) {
        m_window->ViewBarInfoMenu(at.x(), at.y());
        return true;
    }
    return false;
}

void TScoreEditor::rightButtonMenu(int x, int y)
{
    const QPoint at = mapToGlobal(QPoint(x, y));
    const bool bars = FScreenSubSelectMode == ssm_Bars || FScreenSubSelectMode == ssm_SystemBars;
    TViewMenuRequest r;
    r.HideBars = true;
    int page = -1;
    std::int32_t px = 0, py = 0;
    if (!ClientToPage(x, y, page, px, py)) {
        if (bars)
            m_window->ViewContextMenu(at.x(), at.y(), r);
        return;
    }
    enterPage(page);
    std::int32_t count = 0;
    int kind = 0;
    if (HiddenBarsMarkerAt(page, px, count, kind, py)) {
        r.Forced = true;
        r.ShowBars = true;
        r.HideBars = false;
        m_window->ViewContextMenu(at.x(), at.y(), r);
        return;
    }
    // The line-break item that fits the bar under the point: insert where
    // a system may break, remove where a break stands.
    bool insert = true;
    if (BreakMarkerAt(page, px, insert, py)) {
        r.InsertLineBreak = insert;
        r.RemoveLineBreak = !insert;
    }
    const TMarkedObjBase* hit = nullptr;
    for (const auto& e : FMarkedList)
        if (e->HitTest(px, py)) {
            hit = e.get();
            break;
        }
    if (hit) {
        TViewMenuRequest o = r;
        o.Menu = TViewMenuRequest::ObjectMenu;
        const std::uint8_t k = hit->Kind;
        const bool single = FMarkedList.Count() == 1;
        if (k == mk::FreeObject) {
            o.Front = o.Back = o.Delete = true;
            o.Properties = std::all_of(FMarkedList.begin(), FMarkedList.end(),
                                       [](const auto& e) { return e->Kind == mk::FreeObject; });
        } else if (single && (k == mk::Chord || k == mk::Karaoke || k == mk::Lyric)) {
            o.Properties = o.Delete = true;
        } else if (k == mk::PartSymbol || k == mk::TrackSymbol || k == mk::TrackText || k == mk::GlobalSymbol) {
            o.Delete = true;
            o.Properties = single && k == mk::TrackText;
        } else {
            hit = nullptr;
        }
        if (hit) {
            m_window->ViewContextMenu(at.x(), at.y(), o);
            return;
        }
    }
    if (bars) {
        (void)LocateAt(px, py, 0, false, 0, nullptr);
        m_window->ViewContextMenu(at.x(), at.y(), r);
    }
}

void TScoreEditor::MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y)
{
    const bool pressed = m_pressed;
    m_pressed = false;
    stopDragTimer();
    hideDragFigures();
    if (FPanning) {
        FPanning = false;
        SetViewCursor(0);
    }
    if (b == Qt::RightButton && !FPreviewMode && m_layout && m_window) {
        rightButtonMenu(x, y);
        return;
    }
    if (!pressed || FPreviewMode || !m_layout || b != Qt::LeftButton)
        return;
    FLastX = x;
    FLastY = y;
    if (FScreenWorkMode == swm_SelectMode && !FDragMoved && markerMenuAt(x, y))
        return;
    if (marginUp(x, y)) {
        FMouseDown = false;
        return;
    }
    if (FScreenWorkMode == swm_SelectMode) {
        // A release on a page's corner marks zooms to fit: the top-middle
        // mark fits the page's width, the left ones the whole page.
        int page = -1;
        std::int32_t px = 0, py = 0;
        bool topMiddle = false;
        if (ClientToPage(x, y, page, px, py) && m_layout->Pages.HitTestCornerMarks(page, px, py, topMiddle)) {
            ZoomToFit(page, topMiddle);
            FMouseDown = false;
            return;
        }
    }
    switch (FScreenWorkMode) {
    case swm_FrameMode:
        FinishFrameSelection(FPressPage);
        FScreenWorkMode = FPrevWorkMode;
        Invalidate();
        break;
    case swm_MoveMode:
        if (FDragStarted && FSubMoveMode >= ssm_GHotSpot_lt && FSubMoveMode <= ssm_GHotSpot_bm) {
            // Page objects take the resized frame, a symbol its new length.
            int page = -1;
            std::int32_t px = 0, py = 0;
            if (ClientToPage(x, y, page, px, py) && page == FPressPage) {
                if (FMarkedList.HasType(mk::FreeObject))
                    ResizePageObjects(FSubMoveMode, FDownX - px, FDownY - py);
                else
                    FinishSymbolDrag(px - FDownX);
            }
        }
        if (IsSlurPointDrag())
            CommitSlurPoint();
        if (FSubMoveMode >= PageObjectsMove) {
            int page = -1;
            std::int32_t px = 0, py = 0;
            const bool onPage = ClientToPage(x, y, page, px, py);
            const bool ctrl = (m & Qt::ControlModifier) != 0;
            if (FSubMoveMode == PageObjectsMove || FSubMoveMode == PageObjectsCopy) {
                if (FDragStarted && onPage && (px != FDownX || py != FDownY || page != FPressPage)) {
                    if (FSubMoveMode == PageObjectsCopy)
                        CopyPageObjects(page, px - FDownX, py - FDownY);
                    else
                        DeleteOrMovePageObjects(false, py - FDownY, px - FDownX, page);
                } else if (!FDragStarted && ctrl && onPage) {
                    // A Ctrl click takes the page object out of the marks.
                    if (TFreeDrawMainObject* o = m_layout->GetPage(page)->FreeDraws.FindAt(px, py))
                        FMarkedList.ToggleFreeObject(-1, true, o);
                }
                FMarkedList.UpdateSelectionFrame();
            } else if (FSubMoveMode == PitchMove || FSubMoveMode == PitchCopy) {
                if (FDragStarted)
                    CommitNotePitch(FSubMoveMode == PitchCopy);
                FInsertNote.Pitch = 255;
            } else if ((FSubMoveMode == MarksMove || FSubMoveMode == MarksCopy) && FDragStarted && onPage) {
                enterPage(page);
                (void)DropMarkedObjects(px, py, FSubMoveMode == MarksCopy);
            }
        }
        FScreenWorkMode = swm_SelectMode;
        FDragStarted = false;
        FClickOnly = false;
        Invalidate();
        break;
    case swm_InsertMode:
        if (FMouseDown) {
            int page = -1;
            std::int32_t px = 0, py = 0;
            const bool onPage = ClientToPage(x, y, page, px, py);
            const std::uint8_t tool = FScreenSubInsertMode;
            if (tool >= sum_GlobalGraficSymbole && tool <= sum_GlobalPianoSymbole) {
                // A picture or a grip at the press point, a box or a text
                // over the dragged rectangle, a piano symbol at the release.
                // A drag that ends beside the pressed page or over another
                // page ends at the pressed page's edge.
                std::int32_t rx = px, ry = py;
                if (!onPage || page != FPressPage) {
                    std::int32_t ox = 0, oy = 0;
                    GetPageOrigin(FPressPage, ox, oy);
                    const double zoom = ViewZoom();
                    rx = std::clamp(zor::checkedSub(zor::checkedRoundInt((x - GetViewOriginX()) / zoom), ox),
                                    std::int32_t{0}, PageWidth);
                    ry = std::clamp(zor::checkedSub(zor::checkedRoundInt((y - GetViewOriginY()) / zoom), oy),
                                    std::int32_t{0}, PageHeight);
                }
                const std::int32_t dx = zor::checkedSub(rx, FDownX), dy = zor::checkedSub(ry, FDownY);
                switch (tool) {
                case sum_GlobalGraficSymbole: InsertPicture(FPressPage, FDownX, false, FToolText, FDownY); break;
                case sum_GlobalInsertSymbole: InsertBox(FPressPage, FDownX, dy, dx, FDownY); break;
                case sum_GlobalTextSymbole: InsertFreeText(FPressPage, FDownX, dy, dx, FDownY); break;
                case sum_GlobalChordSymbole: InsertGuitarGrip(FPressPage, FDownX, FToolText, FDownY); break;
                default:
                    if (onPage)
                        InsertPicture(page, px, true, FToolText, py);
                    break;
                }
                SetWorkMode(swm_SelectMode);
                FScreenSubSelectMode = ssm_Global;
                break;
            }
            FinishInsert(px, py, FLineScale);
        }
        break;
    case swm_TextMode:
        if (FMouseDown) {
            CommitToolSyllable();
            if (m_window)
                m_window->ViewTextCommitted();
        }
        break;
    default:
        break;
    }
    FMouseDown = false;
}

void TScoreEditor::FinishFrameSelection(int page)
{
    if (FFraming)
        DrawRubberBand(FDownX, FDownY, FRubberX, FRubberY);
    FFraming = false;
    const TPageObject* p = m_layout ? m_layout->GetPage(page) : nullptr;
    TTapeSong* song = EditSong();
    if (!p || !song)
        return;
    const std::int32_t left = std::min(FDownX, FRubberX), right = std::max(FDownX, FRubberX);
    const std::int32_t top = std::min(FDownY, FRubberY), bottom = std::max(FDownY, FRubberY);
    // Page objects wholly inside take the frame alone.
    const auto objects = p->FreeDraws.CollectInRect(left, top, right, bottom);
    if (objects && !objects->empty()) {
        SetDimMode(2, false);
        FMarkedList.UnmarkOtherTypes(mk::FreeObject);
        FScreenSubSelectMode = ssm_Global;
        for (TFreeDrawMainObject* o : *objects)
            if (!FMarkedList.FindFreeObject(o))
                FMarkedList.ToggleFreeObject(-1, false, o);
        return;
    }
    TSymbolObjectList found;
    for (int k = 0; k < p->Lines.Count(); ++k)
        CollectLineObjects(OutputCanvas(), *song, *m_layout, *p->Lines[k], true, k, left, top, right, bottom,
                           FLineScale, found, ScoreNumber);
    if (found.empty())
        return;
    SetDimMode(0, false);
    FMarkedList.UnmarkType(mk::FreeObject);
    const std::uint8_t saved = FScreenSubSelectMode;
    MarkCollectedObjects(found);
    FScreenSubSelectMode = saved;
}

void TScoreEditor::DrawMarks()
{
    if (!m_layout || !FMarkedList.HasMarks())
        return;
    const double zoom = ViewZoom();
    std::int32_t ox = 0, oy = 0;
    GetPageOrigin(FPageNumber - 1, ox, oy);
    DrawMarkFrames(GetViewOriginX() + zor::checkedRoundInt(ox * zoom), GetViewOriginY() + zor::checkedRoundInt(oy * zoom));
}

// ------------------------------------------------------------------ figures of a drag

void TScoreEditor::drawDragFigures()
{
    if (!m_layout)
        return;
    const double zoom = ViewZoom();
    std::int32_t ox = 0, oy = 0;
    GetPageOrigin(FPressPage, ox, oy);
    const int x0 = GetViewOriginX() + zor::checkedRoundInt(ox * zoom);
    const int y0 = GetViewOriginY() + zor::checkedRoundInt(oy * zoom);
    plat::Canvas& c = GetCanvas();
    const std::uint8_t code = FSubMoveMode;
    if (code >= ssm_GHotSpot_lt && code <= ssm_GHotSpot_bm) {
        // The frame travel counts from the pointer back to the press.
        FMarkedList.DrawResizeFrames(c, x0, code, zoom, zor::checkedRoundInt(-m_figureDY * zoom),
                                     zor::checkedRoundInt(-m_figureDX * zoom), y0);
        return;
    }
    const int dx = zor::checkedRoundInt(m_figureDX * zoom), dy = zor::checkedRoundInt(m_figureDY * zoom);
    for (const auto& e : FMarkedList)
        e->DrawFrame(c, x0 + dx, zoom, y0 + dy);
    // A drop of texts and symbols shows where the grabbed one is anchored.
    if ((code == MarksMove || code == MarksCopy) && FMarkedList.Anchor.Entry && !FMarkedList.HasType(mk::FreeObject) &&
        !FMarkedList.HasType(mk::Note))
        DrawAnchorLine(x0, y0, true, m_figureDX, m_figureDY, FLineScale);
}

void TScoreEditor::showDragFigures(std::int32_t dx, std::int32_t dy)
{
    if (m_figuresShown)
        drawDragFigures();
    m_figureDX = dx;
    m_figureDY = dy;
    drawDragFigures();
    m_figuresShown = true;
}

void TScoreEditor::hideDragFigures()
{
    if (m_figuresShown)
        drawDragFigures();
    m_figuresShown = false;
    m_figureDX = m_figureDY = 0;
}

// ------------------------------------------------------------------ the drag timer and cancelling

void TScoreEditor::startDragTimer()
{
    if (m_dragTimer)
        return;
    setWindowTimer(DragTimerId, 300);
    m_dragTimer = true;
}

void TScoreEditor::stopDragTimer()
{
    if (!m_dragTimer)
        return;
    killWindowTimer(DragTimerId);
    m_dragTimer = false;
}

void TScoreEditor::onWindowTimer(int id)
{
    if (id != DragTimerId)
        return;
    stopDragTimer();
    // A press held still: the cursor says whether a drag would move or copy.
    if (FClickOnly && FScreenWorkMode == swm_MoveMode)
        UpdateCursor();
}

void TScoreEditor::cancelDrag()
{
    // The drag ends as if it never began: its figures erased, a dragged bow
    // point put back, the previews of a pitch drag gone.
    if (!m_pressed || FScreenWorkMode != swm_MoveMode)
        return;
    hideDragFigures();
    stopDragTimer();
    if (IsSlurPointDrag())
        CancelSlurPoint();
    if (FSubMoveMode == PitchMove || FSubMoveMode == PitchCopy) {
        const bool previews = !FDragNotes.empty();
        RemoveDragPreviews();
        FDragNotes.clear();
        FInsertNote.Pitch = 255;
        // The bar drawn again from the notes as they stand.
        if (previews) {
            RelayoutBarOfTick(FInsertNote.Tick);
            RelinkMarks(1, FLineScale);
        }
    }
    m_pressed = false;
    FScreenWorkMode = swm_SelectMode;
    FDragStarted = false;
    FClickOnly = false;
    ReleaseCapture();
    Invalidate();
}

void TScoreEditor::focusOutEvent(QFocusEvent* e)
{
    cancelDrag();
    TScoreEditorBase::focusOutEvent(e);
}

void TScoreEditor::KeyDown(int& key, Qt::KeyboardModifiers m)
{
    if (key == Qt::Key_Escape && m_pressed && FScreenWorkMode == swm_MoveMode) {
        cancelDrag();
        key = 0;
        return;
    }
    TScoreEditorBase::KeyDown(key, m);
}
