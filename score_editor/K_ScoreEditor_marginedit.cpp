// Margin mode's pointer in the page view: the handles of the page's margins,
// header and footer lines are hit, hinted and dragged; a release on the
// page of the press sets the new value within its limits as one record;
// the system buttons beside each system add or take a bar or lock the
// system's bar count.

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
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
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

std::string mmText(std::int32_t units)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1fmm", units / UnitsPerMm);
    return buf;
}

bool acrossHandle(int code) { return code == 3 || code == 4; }

} // namespace pagemarginedit

using namespace pagemarginedit;

void TScoreEditor::SetMarginMode(std::uint8_t mode, bool on)
{
    SetWorkMode(on ? swm_MarginMode : swm_NoWorkMode);
    ClearMarks(false);
    FScreenMarginMode = mode;
    FCursorX = FCursorY = -1;
    FMarginKind = 0;
    m_buttonSystem = m_buttonPart = -1;
    hideMarginHint();
    Invalidate();
}

int TScoreEditor::HitTestGlobalMargins(std::int32_t& x, std::int32_t& y)
{
    const TPageObject* page = CurrentPage();
    const double zoom = ViewZoom();
    if (!m_layout || !m_layout->PrintSection || !page || zoom <= 0)
        return 0;
    const TPrintSectionData& section = *m_layout->PrintSection;
    const int index = FPageNumber - 1;
    applyPageSides(index);
    const std::int32_t unit = zor::checkedRoundInt(1 / zoom);
    const std::int32_t t1 = 3 * unit, t2 = 2 * unit;
    const auto near = [&](std::int32_t p, std::int32_t value) {
        return p > checkedSub(value, t1) && p < checkedAdd(value, t2);
    };
    const bool printed = !(index == 0 && section.FirstEmpty);
    const bool firstPrinted = index == (section.FirstEmpty ? 1 : 0);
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
        return FLeftIsLayoutLeft ? 3 : 4;
    }
    if (near(x, right)) {
        x = right;
        return FLeftIsLayoutLeft ? 4 : 3;
    }
    return 0;
}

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
    default: FHintValue = 0; break;
    }
    FHintText = code >= 1 && code <= 7 ? mmText(FHintValue) : std::string(FMarginKind ? "move error" : "error");
    if (!FHintsOn)
        return;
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

bool TScoreEditor::marginDown(int page, std::int32_t px, std::int32_t py)
{
    if (FScreenWorkMode != swm_MarginMode)
        return false;
    FMarginKind = 0;
    FHintValue = FHintValue2 = 0;
    m_buttonSystem = m_buttonPart = -1;
    if (FScreenMarginMode != smm_GlobalMargin)
        return true;
    const TPageObject* p = m_layout->GetPage(page);
    TLineButtonHit button;
    if (p && p->HitTestLineButtons(px, py, FLineScale, ViewZoom(), button)) {
        m_buttonSystem = button.System;
        m_buttonPart = button.Part;
        return true;
    }
    const int code = HitTestGlobalMargins(px, py);
    // The travel counts from the line the press was snapped to.
    FDownX = FMarginDX = px;
    FDownY = FMarginDY = py;
    if (code == 0)
        return true;
    FMarginKind = static_cast<std::uint8_t>(code);
    showMarginHint(code, px, py);
    FHintValue2 = FHintValue;
    SetViewCursor(acrossHandle(code) ? MarginSplitAcross : MarginSplitDown);
    return true;
}

bool TScoreEditor::marginMove(int x, int y)
{
    if (FScreenWorkMode != swm_MarginMode || FScreenMarginMode != smm_GlobalMargin)
        return false;
    int page = -1;
    std::int32_t px = 0, py = 0;
    // A drag that leaves the page of its press waits until it comes back.
    if (!ClientToPage(x, y, page, px, py) || (m_pressed && page != FPressPage)) {
        if (!m_pressed)
            SetViewCursor(0);
        return true;
    }
    if (m_pressed && FMarginKind != 0) {
        if (acrossHandle(FMarginKind))
            FMarginDX = px;
        else
            FMarginDY = py;
        showMarginHint(FMarginKind, FMarginDX, FMarginDY);
        SetViewCursor(acrossHandle(FMarginKind) ? MarginSplitAcross : MarginSplitDown);
        Invalidate();
        return true;
    }
    if (m_pressed)
        return true;
    enterPage(page);
    const int code = HitTestGlobalMargins(px, py);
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
    const bool onPressPage = ClientToPage(x, y, page, px, py) && page == FPressPage;
    if (FScreenMarginMode == smm_GlobalMargin) {
        if (m_buttonSystem >= 0) {
            // The button takes effect only when released over it.
            TLineButtonHit button;
            const TPageObject* p = onPressPage ? m_layout->GetPage(page) : nullptr;
            if (p && p->HitTestLineButtons(px, py, FLineScale, ViewZoom(), button) &&
                button.System == m_buttonSystem && button.Part == m_buttonPart)
                CommitSystemButton(m_buttonSystem, m_buttonPart);
        } else if (FMarginKind != 0 && onPressPage) {
            applyPageSides(page);
            ApplyGlobalMargin(FMarginKind, checkedSub(FDownY, FMarginDY), checkedSub(FDownX, FMarginDX), page);
        }
    }
    FMarginKind = 0;
    m_buttonSystem = m_buttonPart = -1;
    hideMarginHint();
    SetViewCursor(MarginArrow);
    Invalidate();
    return true;
}

void TScoreEditor::ApplyGlobalMargin(int code, std::int32_t a, std::int32_t b, int page)
{
    TTapeSong* song = EditSong();
    if (!song || !m_layout || !m_layout->PrintSection || !m_layout->GetPage(page))
        return;
    const TPrintSectionData& section = *m_layout->PrintSection;
    TScoreData& l = *m_layout;
    const std::int32_t third = PageHeight / 3;
    const std::int32_t footerMax = zor::checkedTruncInt(PageHeight / 1.6);
    std::uint8_t kind = static_cast<std::uint8_t>(code);
    std::int32_t value = 0;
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
        value = onLeft ? checkedSub(FLeftMargin, b) : checkedAdd(FRightMargin, b);
        value = std::clamp<std::int32_t>(value, 0, PageWidth / 3);
        if (value == 0)
            return;
        break;
    }
    case 5: {
        if (a >= third)
            return;
        const bool firstPrinted = page == (section.FirstEmpty ? 1 : 0);
        kind = firstPrinted ? scorevalue::FirstHeader : scorevalue::NextHeader;
        value = std::max(checkedSub(firstPrinted ? section.FirstHH : section.NextHH, a),
                         firstPrinted ? MinFirstHeader : MinNextHeader);
        break;
    }
    case 7:
        value = std::clamp<std::int32_t>(checkedAdd(section.FoodHigh, a), MinFooter, footerMax);
        break;
    default:
        return;
    }
    auto record = ScoreAction_SetMarginValue(*song, kind, FRegisterIndex, value, 0);
    song->Modified = true;
    if (record && !record->Saved.Empty() && Owner())
        Owner()->ExecuteUndoable(std::move(record));
    RelayoutAfterMarginEdit(code);
}

void TScoreEditor::CommitSystemButton(int system, int part)
{
    TTapeSong* song = EditSong();
    const TPageObject* page = CurrentPage();
    if (!song || !m_layout || !page || system < 0 || system >= page->Lines.Count() || part < 1 || part > 3)
        return;
    // The system's index among all systems of the layout.
    int index = system;
    const int p = m_layout->Pages.IndexOf(page);
    for (int i = 0; i < p; ++i)
        index = checkedAdd(index, m_layout->Pages[i]->Lines.Count());
    std::unique_ptr<TUndoBasisObject> record;
    if (index < m_layout->LineInfos.Count()) {
        const TLineInfoObject& info = *m_layout->LineInfos[index];
        const bool locked = info.Locked != 0;
        if (part == 1 && !locked)
            record = ScoreAction_SetSystemBarCount(*song, scorevalue::FewerBars, FRegisterIndex, 0, index);
        else if (part == 3 && !locked)
            record = ScoreAction_SetSystemBarCount(*song, scorevalue::MoreBars, FRegisterIndex, 0, index);
        else if (part == 2 && locked)
            record = ScoreAction_SetSystemBarCount(*song, scorevalue::Lock, FRegisterIndex, 0, index);
        else if (part == 2) {
            const std::int32_t count = page->Lines[system]->BarCount();
            if (checkedAdd(count, info.BarDif) >= 0)
                record = ScoreAction_SetSystemBarCount(*song, scorevalue::Lock, FRegisterIndex, count, index);
        }
    }
    if (record && !record->Saved.Empty() && Owner())
        Owner()->ExecuteUndoable(std::move(record));
    RelayoutAfterMarginEdit(0);
}

void TScoreEditor::RelayoutAfterMarginEdit(int /*code*/)
{
    if (!m_layout)
        return;
    const int tab = FPageNumber;
    ApplyLayout(tab);
    FPageNumber = std::clamp(FPageNumber, 1, std::max(1, PageCount()));
    applyPageSides(FPageNumber - 1);
    Invalidate();
}
