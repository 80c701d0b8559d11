// Margin mode's pointer in the page view: the handles of the page's margins,
// header and footer lines, the system distance and the staffs' distance
// marks are hit, hinted and dragged; a release on the page of the press
// sets the new value within its limits as one record; the system buttons
// beside each system add or take a bar or lock the system's bar count. The
// line margins move a system's edges, a bar's width and the distances of
// one staff in one system only.

#include "score_editor/K_ScoreEditor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <QCursor>

#include "Zor_Lib/Zor_HintWindow.h"
#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/zor_prt.h"
#include "editing/u_do_ScoreAction.h"
#include "layout/u_LineInfo.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_BarInfo.h"
#include "layout/u_FreeDraw.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_GraficCollection.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

using zor::checkedAdd;
using zor::checkedSub;

namespace pagemarginedit {

// The header height of the first printed page and of the others, and the
// footer height, never go below these.
constexpr std::int32_t MinFirstHeader = 180, MinNextHeader = 40, MinFooter = 40;
// Cursors: arrow, the split cursors across and down, hand.
constexpr int MarginArrow = -2, MarginSplitAcross = -14, MarginSplitDown = -15, MarginUpDown = -7,
              MarginLeftRight = -9, MarginHand = -21;

// Divides page units by UnitsPerMm and keeps one decimal; snprintf cuts the text to the buffer, so
// a large value cannot overrun it.
std::string mmText(std::int32_t units)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1fmm", units / UnitsPerMm);
    return buf;
}

// The margins and the edges of a system and its bars move across.
bool acrossHandle(int code) { return code == 3 || code == 4 || (code >= 14 && code <= 16); }

// These five codes index the two distance tables below. Code 8, the system distance, stays outside
// although hitStaffMark can return it too, so callers test here before they take a slot.
bool staffMark(int code) { return code >= 9 && code <= 13; }

// The distances of a staff by handle code 9 to 13: first line, second
// staff, next staff, chord line, text line.
constexpr std::int32_t TPrintTrackObject::*TrackDistances[] = {&TPrintTrackObject::yFirst, &TPrintTrackObject::ySec,
                                                                &TPrintTrackObject::yNext, &TPrintTrackObject::yChord,
                                                                &TPrintTrackObject::yText};
// Same order as TrackDistances, so one slot serves both tables. The values here are offsets added
// to the track's own distances for one system.
constexpr std::int32_t TSingleLineInfoObject::*SystemStaffDistances[] = {
    &TSingleLineInfoObject::yFirst, &TSingleLineInfoObject::ySec, &TSingleLineInfoObject::yNext,
    &TSingleLineInfoObject::yChord, &TSingleLineInfoObject::yText};

// Valid for codes 9 to 13, e.g. 12 gives slot 3, yChord. A smaller code would wrap to a huge
// index, so staffMark has to hold first.
std::size_t distanceSlot(int code) { return static_cast<std::size_t>(code - 9); }

// The x offset of the bar-width symbol at the tick, 0 without one.
std::int32_t barWidthOffset(const TGraficCollection& symbols, std::int32_t tick)
{
    for (const auto& e : symbols) {
        // Stopping at the first later tick relies on the symbols being sorted by tick.
        if (e->Tick > tick)
            break;
        // Other symbols may share the tick, so the code is compared as well; the first match gives
        // the offset.
        if (e->Tick == tick && e->Char == BarLineSymbolCode)
            return e->xDelta;
    }
    return 0;
}

// A staff distance of the print track moved by the press y minus the
// release y (a), within its limits.
std::int32_t staffDistanceAfterDrag(const TPrintTrackObject& t, int code, std::int32_t a, double scale)
{
    // The travel is in page units and the track's distances are unscaled. At scale 0.5 a drag 10
    // units down gives a = -10 and d = -20, so a yFirst of 60 becomes 80.
    const std::int32_t d = zor::checkedRoundInt(a / scale);
    switch (code) {
    case 9: return std::clamp<std::int32_t>(checkedSub(t.yFirst, d), 20, 1000);
    case 10: return std::clamp<std::int32_t>(checkedSub(t.ySec, d), 120, 500);
    case 11: return std::clamp<std::int32_t>(checkedSub(t.yNext, d), 80, 1000);
    case 12: {
        // The chord line is measured the other way, so a drag up raises its value. With yFirst
        // 100, yChord 80 and d = 30 the sum 110 is cut to 100.
        const std::int32_t v = checkedAdd(t.yChord, d);
        return v > t.yFirst ? t.yFirst : std::min<std::int32_t>(v, 400);
    }
    default: return std::clamp<std::int32_t>(checkedSub(t.yText, d), -300, 300);
    }
}

// The items of the second record appended to the first.
void appendItems(TUndoBasisObject& to, std::unique_ptr<TUndoBasisObject> from)
{
    // Taking the front item each time keeps the order and empties the second record. A null second
    // record adds nothing.
    while (from && !from->Saved.Empty())
        to.Saved.Add(from->Saved.Extract(0));
}

} // namespace pagemarginedit

using namespace pagemarginedit;

// Switching off runs the same resets as switching on, so no handle, pressed button or hint
// outlives the mode it belonged to.
void TScoreEditor::SetMarginMode(std::uint8_t mode, bool on)
{
    SetWorkMode(on ? swm_MarginMode : swm_NoWorkMode);
    ClearMarks(false);
    FScreenMarginMode = mode;
    FCursorX = FCursorY = -1;
    FMarginKind = 0;
    // -1 means no button; 0 would be a valid system index.
    m_buttonSystem = m_buttonPart = -1;
    m_hoverButtonPage = m_hoverButtonSystem = m_hoverButtonPart = -1;
    clearMarginHit();
    hideMarginHint();
    Invalidate();
}

// The hit is a set of plain pointers into the laid out pages, which a new layout replaces, so it
// must not be kept across one. FMarginKind is left alone: callers end a drag by setting it to 0
// themselves.
void TScoreEditor::clearMarginHit()
{
    FMarginLine = nullptr;
    FMarginStaffInfo = nullptr;
    FMarginStaff = nullptr;
    FMarginBar = nullptr;
    FMarginLineInfo = nullptr;
    FBarSpaceItem = 0;
    FMarginValue = 0;
}

// Turns the hit system's place on its page into the layout's system index, which the undo records
// take. Gives -1 when there is no page or no hit.
int TScoreEditor::marginSystemIndex() const
{
    const TPageObject* page = CurrentPage();
    return page && FMarginLine ? m_layout->SystemIndex(page, page->Lines.IndexOf(FMarginLine)) : -1;
}

// The staff is identified by its print track's position in the track list, as the undo records
// expect; -1 means no staff is hit.
int TScoreEditor::marginStaffIndex() const
{
    if (!FMarginStaff || !FMarginStaff->PrintTrack || !m_layout->PrintSection || !m_layout->PrintSection->PrintTracks)
        return -1;
    return m_layout->PrintTracks().IndexOf(FMarginStaff->PrintTrack);
}

// Finds the system at the point, then the distance mark at the height y, and fills the hit members
// for the later drag. A result of 0 leaves them cleared.
int TScoreEditor::hitStaffMark(std::int32_t x, std::int32_t y, bool wide)
{
    clearMarginHit();
    TPageObject* page = CurrentPage();
    TPageLineObject* system = page ? page->FindLineAtPoint(wide, x, y) : nullptr;
    if (!system)
        return 0;
    int code = 0;
    TPageLineTrackObject* staff = system->FindStaffMarkAt(y, FLineScale, code);
    // The code decides and not the staff, because the system distance can be hit without a staff.
    if (code == 0)
        return 0;
    FMarginLine = system;
    FMarginStaff = staff;
    FMarginLineInfo = m_layout->FindLineInfo(page, page->Lines.IndexOf(system));
    // Without a staff the index -1 becomes 0, which is why the next test asks for the staff again
    // before it takes the stored distances of slot 0.
    FMarginValue = std::max(0, marginStaffIndex());
    if (FMarginLineInfo && staff && FMarginValue < FMarginLineInfo->Staffs.Count())
        FMarginStaffInfo = FMarginLineInfo->Staffs[FMarginValue];
    return code;
}

// Bar and system edges are tried before the staff marks, so an edge wins where both lie under the
// pointer. Unlike the global test it takes the point by value and does not snap it.
int TScoreEditor::HitTestLineMargins(std::int32_t x, std::int32_t y)
{
    TPageObject* page = CurrentPage();
    if (!m_layout || !page)
        return 0;
    clearMarginHit();
    TPageLineObject* system = page->FindLineAtPoint(true, x, y);
    if (!system)
        return 0;
    int code = 0;
    if (TBarInfoObject* bar = system->FindBarEdgeAt(x, FLineScale, code)) {
        FMarginLine = system;
        FMarginBar = bar;
        FBarSpaceItem = bar->BarNumber;
        FMarginLineInfo = m_layout->FindLineInfo(page, page->Lines.IndexOf(system));
        return code;
    }
    code = hitStaffMark(x, y, true);
    // The distance to the next system belongs to the global margins.
    if (code == 8 || (code != 0 && !FMarginStaff)) {
        // hitStaffMark has already filled the hit, so it must be cleared again or a refused mark
        // would leave a system behind.
        clearMarginHit();
        return 0;
    }
    return code;
}

// The value at the press is the system's own offset, not the full distance: 0 stands for a system
// that follows the print track unchanged. The hint counts on from it.
std::int32_t TScoreEditor::lineMarginValue(int code) const
{
    if (staffMark(code))
        return FMarginStaffInfo ? FMarginStaffInfo->*SystemStaffDistances[distanceSlot(code)] : 0;
    if (!FMarginLineInfo)
        return 0;
    if (code == 14)
        return FMarginLineInfo->xLeft;
    if (code == 16)
        return FMarginLineInfo->xRight;
    // A bar's width change is kept as a symbol at the bar's start tick, not in the stored system
    // layout like the two edges.
    return code == 15 && FMarginBar ? barWidthOffset(m_layout->GlobalGrafics, FMarginBar->StartTick) : 0;
}

// On a hit of a page line x or y is moved onto that line, so that a drag starts exactly there;
// staff marks and misses leave both as they were. The order of the tests decides which handle wins
// where several overlap.
int TScoreEditor::HitTestGlobalMargins(std::int32_t& x, std::int32_t& y)
{
    const TPageObject* page = CurrentPage();
    const double zoom = ViewZoom();
    if (!m_layout || !m_layout->PrintSection || !page || zoom <= 0)
        return 0;
    const TPrintSectionData& section = *m_layout->PrintSection;
    const int index = FPageNumber - 1;
    // Which margin lies left depends on the page, and FLeftMargin and FRightMargin hold the values
    // of the page last asked for.
    applyPageSides(index);
    // One screen pixel in page units, so the grab range stays about the same on screen. At zoom
    // 0.5 a unit is 2, and a line at 100 is hit from 95 to 103.
    const std::int32_t unit = zor::checkedRoundInt(1 / zoom);
    const std::int32_t t1 = 3 * unit, t2 = 2 * unit;
    const auto near = [&](std::int32_t p, std::int32_t value) {
        return p > checkedSub(value, t1) && p < checkedAdd(value, t2);
    };
    // A first page left empty has no header or footer line; their rows get -1 below and are
    // skipped.
    const bool printed = !(index == 0 && section.FirstEmpty);
    const bool firstPrinted = index == (section.FirstEmpty ? 1 : 0);
    // The header height counts from the top margin, so moving that margin carries the header line
    // along; the footer line hangs on the bottom margin in the same way.
    const std::int32_t header = checkedAdd(m_layout->TM, firstPrinted ? section.FirstHH : section.NextHH);
    const std::int32_t bottom = checkedSub(PageHeight, m_layout->BM);
    const std::int32_t footer = checkedSub(bottom, section.FoodHigh);
    // Down the page: top margin, header line, bottom margin, footer line.
    const std::pair<int, std::int32_t> rows[] = {
        {1, m_layout->TM}, {5, printed ? header : -1}, {2, bottom}, {7, printed ? footer : -1}};
    for (const auto& [code, value] : rows)
        if (value >= 0 && near(y, value)) {
            y = value;
            return code;
        }
    // Across: the layout's left margin is the inner one (the punch holes).
    const std::int32_t right = checkedSub(PageWidth, FRightMargin);
    if (near(x, FLeftMargin)) {
        x = FLeftMargin;
        // The code names the layout's margin and not the side of the page. Where the sides are
        // swapped, the line on the left holds the right margin and gives 4.
        return FLeftIsLayoutLeft ? 3 : 4;
    }
    if (near(x, right)) {
        x = right;
        return FLeftIsLayoutLeft ? 4 : 3;
    }
    // The system distance and the staffs' distance marks lie between the
    // first system's top and the footer line.
    if (page->Lines.Count() == 0 || y <= page->Lines[0]->Top || (printed && y >= footer))
        return 0;
    return hitStaffMark(x, y, false);
}

// Works out the value and its text for a handle at this position. This happens even with hints
// switched off, as marginDown takes its start value from FHintValue.
void TScoreEditor::showMarginHint(int code, std::int32_t px, std::int32_t py)
{
    if (!m_layout || !m_layout->PrintSection)
        return;
    switch (code) {
    case 1: FHintValue = py; break;
    case 5: FHintValue = checkedSub(py, m_layout->TM); break;
    case 2: FHintValue = checkedSub(PageHeight, py); break;
    case 7: FHintValue = checkedSub(checkedSub(PageHeight, m_layout->BM), py); break;
    case 3:
    case 4: {
        // The line on the left measures from the left edge, the other one
        // from the right edge.
        const bool onLeft = (code == 3) == FLeftIsLayoutLeft;
        FHintValue = onLeft ? px : checkedSub(PageWidth, px);
        break;
    }
    case 8:
        // The distances count from the value at the press by the travel.
        FHintValue = checkedAdd(FHintValue2, checkedSub(py, FDownY));
        break;
    case 9:
    case 10:
    case 11:
    case 12:
    case 13: {
        // Staff distances are unscaled, so the travel is divided by the line scale: 10 page units
        // at scale 0.5 count as 20.
        const std::int32_t d = zor::checkedRoundInt(checkedSub(py, FDownY) / FLineScale);
        FHintValue = code == 12 ? checkedSub(FHintValue2, d) : checkedAdd(FHintValue2, d);
        break;
    }
    // The system's edges are stored in page units, so their travel is taken as it is; the bar
    // width below is unscaled and needs the division.
    case 14:
    case 16: FHintValue = checkedAdd(FHintValue2, checkedSub(px, FDownX)); break;
    case 15: FHintValue = checkedAdd(FHintValue2, zor::checkedRoundInt(checkedSub(px, FDownX) / FLineScale)); break;
    default: FHintValue = 0; break;
    }
    // Margins, header and footer are lengths on the page and shown in millimetres; the distances
    // and offsets are shown as plain numbers.
    if (code >= 1 && code <= 7)
        FHintText = mmText(FHintValue);
    else if (code >= 8 && code <= 16)
        FHintText = std::to_string(FHintValue) + "px";
    else
        FHintText = FMarginKind ? "move error" : "error";
    if (!FHintsOn)
        return;
    // Made on first use and kept; hiding releases just the window's handle.
    if (!m_marginHint)
        m_marginHint = std::make_unique<TMyHintWindow>();
    const QPoint at = mapToGlobal(QPoint(FLastX + 12, FLastY + 12));
    QRect r = m_marginHint->CalcHintRect(200, FHintText);
    r.moveTo(at);
    m_marginHint->ActivateHint(r, FHintText);
}

void TScoreEditor::hideMarginHint()
{
    FHintText.clear();
    if (m_marginHint)
        m_marginHint->ReleaseHandle();
}

// Starts a button press or a handle drag and returns true when the press is used up. That is so
// throughout margin mode, even where nothing is hit, so that no other tool acts on it.
bool TScoreEditor::marginDown(int page, std::int32_t px, std::int32_t py)
{
    if (FScreenWorkMode != swm_MarginMode)
        return false;
    FMarginKind = 0;
    FHintValue = FHintValue2 = 0;
    m_buttonSystem = m_buttonPart = -1;
    clearMarginHit();
    const bool global = FScreenMarginMode == smm_GlobalMargin;
    if (!global && FScreenMarginMode != smm_LineMargin)
        return true;
    // Tried before any handle, as a double click on a handle opens the area's options instead of
    // starting a drag.
    if (m_doubleClick && marginDoubleClick(page, px, py))
        return true;
    const TPageObject* p = m_layout->GetPage(page);
    TLineButtonHit button;
    if (global && p && p->HitTestLineButtons(px, py, FLineScale, ViewZoom(), button)) {
        // The press just remembers the button; marginUp carries it out.
        m_buttonSystem = button.System;
        m_buttonPart = button.Part;
        return true;
    }
    // The global test may move px and py onto the handle's line, so the start of the travel has to
    // be taken after this call.
    const int code = global ? HitTestGlobalMargins(px, py) : HitTestLineMargins(px, py);
    // The travel counts from the line the press was snapped to.
    FDownX = FMarginDX = px;
    FDownY = FMarginDY = py;
    if (code == 0)
        return true;
    FMarginKind = static_cast<std::uint8_t>(code);
    // For codes 8 to 16 the hint adds the travel to FHintValue2, so the start value must be set
    // before showMarginHint runs.
    if (!global)
        FHintValue2 = lineMarginValue(code);
    else if (code == 8)
        FHintValue2 = m_layout->PrintSection->yToNextSys;
    else if (staffMark(code) && FMarginStaff && FMarginStaff->PrintTrack)
        FHintValue2 = FMarginStaff->PrintTrack->*TrackDistances[distanceSlot(code)];
    showMarginHint(code, px, py);
    // Codes up to 7 are worked out from the position alone, so their start value is known once the
    // hint has been computed.
    if (code <= 7)
        FHintValue2 = FHintValue;
    SetViewCursor(acrossHandle(code) ? MarginSplitAcross : MarginSplitDown);
    Invalidate();
    return true;
}

bool TScoreEditor::hoverSystemButton(int page, std::int32_t px, std::int32_t py)
{
    const TPageObject* p = m_layout->GetPage(page);
    TLineButtonHit button;
    const bool hit = p && p->HitTestLineButtons(px, py, FLineScale, ViewZoom(), button);
    const int system = hit ? button.System : -1, part = hit ? button.Part : -1;
    // Repainting waits for a real change. The page is compared on a hit alone, since a miss stores
    // -1 and would otherwise differ from the page on each move.
    if (system != m_hoverButtonSystem || part != m_hoverButtonPart || (hit && page != m_hoverButtonPage)) {
        // The part left is drawn released, the new one pressed.
        m_hoverButtonPage = hit ? page : -1;
        m_hoverButtonSystem = system;
        m_hoverButtonPart = part;
        Invalidate();
    }
    return hit;
}

bool TScoreEditor::marginDoubleClick(int page, std::int32_t px, std::int32_t py)
{
    const TPageObject* p = m_layout->GetPage(page);
    // Copies, because the global test snaps its arguments and the area has to be looked up at the
    // point really clicked.
    std::int32_t hx = px, hy = py;
    const int handle = FScreenMarginMode == smm_GlobalMargin ? HitTestGlobalMargins(hx, hy) : HitTestLineMargins(px, py);
    // The test served to ask whether a handle is there; no drag follows from it.
    clearMarginHit();
    // The content counts 30 units wider in margin mode, so the top margin's
    // handle and the band above it belong to it.
    if (!p || (handle == 0 && !p->PointInContent(px, py, true)))
        return false;
    return openPageArea(page, px, py);
}

// Maps the kind of area under the point to a page of the score options, or opens the properties of
// a page object. Returns false when there is nothing to open, and marginDown then treats the click
// as an ordinary press.
bool TScoreEditor::openPageArea(int page, std::int32_t px, std::int32_t py)
{
    int staff = -1;
    int options = -1;
    switch (m_layout->HitTestPage(px, py, staff)) {
    case 1: options = 5; break;
    case 2:
    case 3: options = 4; break;
    case 4: options = 2; break;
    case 5:
        // The page object alone is marked and its properties open.
        if (TFreeDrawMainObject* object = m_layout->GetPage(page)->FreeDraws.FindAt(px, py)) {
            // Clearing the marks first makes the toggle mark this object and leaves no other
            // marked.
            FMarkedList.UnmarkAll();
            FMarkedList.ToggleFreeObject(-1, false, object);
            FScreenSubSelectMode = ssm_Global;
            // Cleared before the properties open, so that later moves of the pointer are not taken
            // for a drag.
            m_pressed = false;
            (void)EditMarkedPageObject();
            return true;
        }
        return false;
    default: return false;
    }
    m_pressed = false;
    // The staff matters to options page 2 alone; the other pages get -1.
    if (m_window)
        m_window->ViewScoreOptions(options, options == 2 ? staff : -1);
    return true;
}

bool TScoreEditor::marginMove(int x, int y)
{
    if (FScreenWorkMode != swm_MarginMode ||
        (FScreenMarginMode != smm_GlobalMargin && FScreenMarginMode != smm_LineMargin))
        return false;
    int page = -1;
    std::int32_t px = 0, py = 0;
    // A drag that leaves the page of its press waits until it comes back.
    if (!ClientToPage(x, y, page, px, py) || (m_pressed && page != FPressPage)) {
        // With no button held, leaving the pages resets the cursor and releases a highlighted
        // system button.
        if (!m_pressed) {
            SetViewCursor(0);
            (void)hoverSystemButton(-1, 0, 0);
        }
        return true;
    }
    if (m_pressed && FMarginKind != 0) {
        // A handle moves along one axis; the other coordinate keeps its value from the press, so
        // sideways drift has no effect.
        if (acrossHandle(FMarginKind))
            FMarginDX = px;
        else
            FMarginDY = py;
        showMarginHint(FMarginKind, FMarginDX, FMarginDY);
        SetViewCursor(acrossHandle(FMarginKind) ? MarginSplitAcross : MarginSplitDown);
        Invalidate();
        return true;
    }
    // A press on a system button or on empty ground is not a drag, and no handle is looked for
    // until the release.
    if (m_pressed)
        return true;
    // The hit tests below take no page but read CurrentPage, so the page under the pointer has to
    // be entered first.
    enterPage(page);
    // No handle is looked for while the pointer is over a system button.
    if (FScreenMarginMode == smm_GlobalMargin && hoverSystemButton(page, px, py)) {
        SetViewCursor(MarginArrow);
        return true;
    }
    const int code = FScreenMarginMode == smm_GlobalMargin ? HitTestGlobalMargins(px, py) : HitTestLineMargins(px, py);
    if (code == 0 && !m_layout->GetPage(page)->PointInContent(px, py, true))
        SetViewCursor(MarginHand);
    else
        SetViewCursor(code == 0 ? MarginArrow : acrossHandle(code) ? MarginLeftRight : MarginUpDown);
    return true;
}

bool TScoreEditor::marginUp(int x, int y)
{
    if (FScreenWorkMode != swm_MarginMode)
        return false;
    int page = -1;
    std::int32_t px = 0, py = 0;
    // A release off the pages or on another page drops the drag without changing anything.
    const bool onPressPage = ClientToPage(x, y, page, px, py) && page == FPressPage;
    if (FScreenMarginMode == smm_GlobalMargin) {
        if (m_buttonSystem >= 0) {
            // The button takes effect only when released over it.
            TLineButtonHit button;
            const TPageObject* p = onPressPage ? m_layout->GetPage(page) : nullptr;
            if (p && p->HitTestLineButtons(px, py, FLineScale, ViewZoom(), button) &&
                button.System == m_buttonSystem && button.Part == m_buttonPart)
                CommitSystemButton(m_buttonSystem, m_buttonPart);
        } else if (FMarginKind != 0 && onPressPage && (FMarginDX != FDownX || FMarginDY != FDownY)) {
            // ApplyGlobalMargin reads the left and right margin as they lie on this page, and
            // these may still be set for another one.
            applyPageSides(page);
            // Press minus position: travel up or left counts positive here, while CommitLineMargin
            // gets position minus press.
            ApplyGlobalMargin(FMarginKind, checkedSub(FDownY, FMarginDY), checkedSub(FDownX, FMarginDX), page);
        }
    } else if (FScreenMarginMode == smm_LineMargin && FMarginKind != 0 && onPressPage) {
        // Called even without travel, since a plain click on the right edge has a meaning of its
        // own.
        CommitLineMargin(checkedSub(FMarginDX, FDownX), checkedSub(FMarginDY, FDownY));
    }
    // The hit is dropped after the change is made, because both commit methods read it.
    FMarginKind = 0;
    m_buttonSystem = m_buttonPart = -1;
    clearMarginHit();
    hideMarginHint();
    SetViewCursor(MarginArrow);
    Invalidate();
    return true;
}

// Draws the dragged line across the whole view, placed by the origin of the page of the press.
// With that origin at 20 and zoom 0.5 a handle at x = 300 lands on 170.
void TScoreEditor::DrawMarginDragLine(int code, std::int32_t x, std::int32_t y)
{
    int x0 = 0, y0 = 0;
    if (!GetPageScreenOrigin(FPressPage, x0, y0))
        return;
    const double zoom = ViewZoom();
    plat::Canvas& c = GetCanvas();
    c.Pen.Color = plat::clBlack;
    c.Pen.Width = 1;
    c.Pen.Style = plat::TPenStyle::psSolid;
    // Inverting what lies below keeps the line visible on light and dark ground. The mode has to
    // go back to copying afterwards, or later drawing on this canvas would invert too.
    c.Pen.Mode = plat::pmNot;
    if (acrossHandle(code)) {
        const int sx = checkedAdd(x0, zor::checkedTruncInt(x * zoom));
        c.MoveTo(sx, 0);
        c.LineTo(sx, height());
    } else {
        const int sy = checkedAdd(y0, zor::checkedTruncInt(y * zoom));
        c.MoveTo(0, sy);
        c.LineTo(width(), sy);
    }
    c.Pen.Mode = plat::pmCopy;
}

// Turns the travel, a upwards and b to the left, into a new absolute value for the whole layout.
// Codes 1 and 2 refuse a value past their limits and change nothing; the others mostly pull it
// back into range.
void TScoreEditor::ApplyGlobalMargin(int code, std::int32_t a, std::int32_t b, int page)
{
    TTapeSong* song = EditSong();
    if (!song || !m_layout || !m_layout->PrintSection || !m_layout->GetPage(page))
        return;
    const TPrintSectionData& section = *m_layout->PrintSection;
    TScoreData& l = *m_layout;
    const std::int32_t third = PageHeight / 3;
    // With a page 2000 high the upper third ends at 666 and the footer, measured from below, may
    // reach 1250.
    const std::int32_t footerMax = zor::checkedTruncInt(PageHeight / 1.6);
    std::uint8_t kind = static_cast<std::uint8_t>(code);
    std::int32_t value = 0;
    int track = 0;
    switch (code) {
    case 1: {
        // The header line has to stay within the page's upper third.
        const bool firstPrinted = page == (section.FirstEmpty ? 1 : 0);
        value = checkedSub(l.TM, a);
        const std::int32_t header = checkedAdd(value, firstPrinted ? section.FirstHH : section.NextHH);
        if (value < 0 || header < 0 || header > third)
            return;
        break;
    }
    case 2: {
        // The footer line moves with the bottom margin, so the limit applies to both heights
        // together.
        const std::int32_t total = checkedAdd(checkedAdd(l.BM, section.FoodHigh), a);
        if (total < 0 || total > footerMax)
            return;
        value = checkedAdd(l.BM, a);
        break;
    }
    case 3:
    case 4: {
        // 3 the layout's left margin, 4 its right one, wherever the page's
        // sides put them.
        const bool onLeft = (code == 3) == FLeftIsLayoutLeft;
        // A drag 30 to the right gives b = -30: a left margin of 100 grows to 130, a right margin
        // of 100 shrinks to 70.
        value = onLeft ? checkedSub(FLeftMargin, b) : checkedAdd(FRightMargin, b);
        value = std::clamp<std::int32_t>(value, 0, PageWidth / 3);
        // A margin dragged to the page's edge is refused, and the old one stays.
        if (value == 0)
            return;
        break;
    }
    case 5: {
        if (a >= third)
            return;
        const bool firstPrinted = page == (section.FirstEmpty ? 1 : 0);
        // Both header heights share handle code 5, so the record's kind is chosen by the page the
        // drag took place on.
        kind = firstPrinted ? scorevalue::FirstHeader : scorevalue::NextHeader;
        value = std::max(checkedSub(firstPrinted ? section.FirstHH : section.NextHH, a),
                         firstPrinted ? MinFirstHeader : MinNextHeader);
        break;
    }
    case 7:
        value = std::clamp<std::int32_t>(checkedAdd(section.FoodHigh, a), MinFooter, footerMax);
        break;
    case 8:
        value = checkedSub(section.yToNextSys, a);
        value = value < 0 ? 20 : std::min<std::int32_t>(value, 1000);
        break;
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
        if (!FMarginStaff || !FMarginStaff->PrintTrack)
            return;
        value = staffDistanceAfterDrag(*FMarginStaff->PrintTrack, code, a, FLineScale);
        track = std::max(0, marginStaffIndex());
        break;
    default:
        return;
    }
    // The record is built while the hit staff is still valid; the new layout at the end may
    // replace it.
    auto record = ScoreAction_SetMarginValue(*song, kind, FRegisterIndex, value, track);
    // The chord line never lies above the staff's top.
    if (record && code == 9 && FMarginStaff->PrintTrack->yChord > value)
        appendItems(*record, ScoreAction_SetMarginValue(*song, scorevalue::yChord, FRegisterIndex, value, track));
    song->Modified = true;
    if (record && !record->Saved.Empty() && Owner())
        Owner()->ExecuteUndoable(std::move(record));
    RelayoutAfterMarginEdit(code);
}

// Records the travel as a change to one system's stored layout, not as an absolute value, so the
// print track and the other systems keep theirs.
void TScoreEditor::CommitLineMargin(std::int32_t dx, std::int32_t dy)
{
    TTapeSong* song = EditSong();
    const int system = marginSystemIndex();
    int code = FMarginKind;
    if (!song || system < 0)
        return;
    std::unique_ptr<TUndoBasisObject> record;
    if (staffMark(code)) {
        const int staff = marginStaffIndex();
        if (staff < 0)
            return;
        const TPrintTrackObject& track = *FMarginStaff->PrintTrack;
        // The distance in effect is the track's own plus the system's offset, if it has one.
        const auto has = [&](int c) {
            const std::int32_t own = track.*TrackDistances[distanceSlot(c)];
            return FMarginStaffInfo ? checkedAdd(own, FMarginStaffInfo->*SystemStaffDistances[distanceSlot(c)]) : own;
        };
        std::int32_t delta = zor::checkedRoundInt(dy / FLineScale);
        // The chord line moves against the pointer; the first line and the
        // chord line keep at least one unit.
        if (code == 12)
            delta = -delta;
        // A drag too far is dropped whole and not cut to the limit: with 30 in effect and a delta
        // of -40 the distance stays 30.
        if ((code == 9 || code == 12) && checkedAdd(has(code), delta) < 1)
            delta = 0;
        if (delta != 0)
            record = ScoreAction_ChangeLayoutValue(*song, static_cast<std::uint8_t>(code), FRegisterIndex, delta,
                                                   staff, system);
    } else if (code >= 14 && code <= 16 && FMarginBar) {
        // A click on the right edge resets the last bar's width.
        if (code == 16 && dx == 0)
            code = 15;
        const std::int32_t delta = code == 15 ? zor::checkedTruncInt(dx / FLineScale) : dx;
        // A bar width is addressed by the bar's start tick, an edge by the bar's index in its
        // system.
        const std::int32_t at = code == 15 ? FMarginBar->StartTick : FMarginLine->Bars->IndexOf(FMarginBar);
        // For a bar width a delta of 0 is the reset and must be recorded; for an edge it means
        // that nothing moved.
        if (delta != 0 || code == 15)
            record = ScoreAction_ChangeLayoutValue(*song, static_cast<std::uint8_t>(code), FRegisterIndex, delta, at,
                                                   system);
    }
    if (record && !record->Saved.Empty()) {
        song->Modified = true;
        if (Owner())
            Owner()->ExecuteUndoable(std::move(record));
    }
    RelayoutAfterMarginEdit(code);
}

// Part 1 takes a bar from the system, part 3 adds one and part 2 locks or unlocks its bar count.
// The system counts within the current page and is turned into the layout's index for the record.
void TScoreEditor::CommitSystemButton(int system, int part)
{
    TTapeSong* song = EditSong();
    const TPageObject* page = CurrentPage();
    if (!song || !m_layout || !page || system < 0 || system >= page->Lines.Count() || part < 1 || part > 3)
        return;
    // A system without its stored layout has no change yet; the record
    // makes the stored layout.
    const int index = m_layout->SystemIndex(page, system);
    const TLineInfoObject* stored = m_layout->FindLineInfo(page, system);
    const std::int32_t locked = stored ? stored->Locked : 0, barDif = stored ? stored->BarDif : 0;
    std::unique_ptr<TUndoBasisObject> record;
    // The bar count can change in an unlocked system alone; a locked one reacts to part 2, which
    // unlocks it with a count of 0.
    if (part == 1 && locked == 0)
        record = ScoreAction_SetSystemBarCount(*song, scorevalue::FewerBars, FRegisterIndex, 0, index);
    else if (part == 3 && locked == 0)
        record = ScoreAction_SetSystemBarCount(*song, scorevalue::MoreBars, FRegisterIndex, 0, index);
    else if (part == 2 && locked != 0)
        record = ScoreAction_SetSystemBarCount(*song, scorevalue::Lock, FRegisterIndex, 0, index);
    else if (part == 2) {
        // Locking fixes the number of bars the system holds now. With 4 bars and a stored
        // difference of -5 the sum is below zero and no lock is recorded.
        const std::int32_t count = page->Lines[system]->BarCount();
        if (checkedAdd(count, barDif) >= 0)
            record = ScoreAction_SetSystemBarCount(*song, scorevalue::Lock, FRegisterIndex, count, index);
    }
    if (record && !record->Saved.Empty() && Owner())
        Owner()->ExecuteUndoable(std::move(record));
    RelayoutAfterMarginEdit(0);
}

// Lays the pages out again after each commit and keeps the view on the same page where it still
// exists.
void TScoreEditor::RelayoutAfterMarginEdit(int /*code*/)
{
    if (!m_layout)
        return;
    const int tab = FPageNumber;
    ApplyLayout(tab);
    // The new layout may have fewer pages: from page 5 with 3 left the view goes to 3, and with
    // none the number is still 1.
    FPageNumber = std::clamp(FPageNumber, 1, std::max(1, PageCount()));
    // Laying out leaves the margins of the last page it handled, so those of the shown page are
    // set again.
    applyPageSides(FPageNumber - 1);
    Invalidate();
}
