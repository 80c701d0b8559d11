#pragma once
// Pages of a score layout: TPageObject (bar and tick range, systems, free
// drawings, the empty flag, size and margins) and TPageList (the pages with
// the page size, margins and arrangement). Systems are computed on every
// layout pass; a page stores only its empty flag and its free drawings
// (record 450, "<PageObject>" block). Page units are 1/600 inch, relative
// to the page's top left corner.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/u_FreeDraw.h"
#include "layout/u_PageLine.h"

class TReader;
class TWriter;
class TZor_Canvas;

// The button block beside a system in the right margin.
struct TLineButtonHit {
    bool Hit = false;
    std::int32_t Left = -1, Top = -1;
    int System = -1;
    int Part = -1;
};

class TPageObject : public TPrintBaseObject {
public:
    TPageObject(std::int32_t firstBar, std::int32_t lastBar, std::int32_t left, std::int32_t top,
                std::int32_t startTick, std::int32_t endTick);
    // Rectangle corner, ranges, free drawings, size, margins and the
    // mirror flag; no systems, not empty.
    [[nodiscard]] static std::unique_ptr<TPageObject> CreateCopy(const TPageObject& source);

    void SetMargins(bool notMirrored, std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom);
    void ClearLines();
    [[nodiscard]] TPageLineObject* GetLine(int i) const;
    void GetLineValues(int i, std::int32_t& firstBar, std::int32_t& barCount, std::int32_t& left,
                       std::int32_t& top) const;
    [[nodiscard]] int FindLineOfBar(std::int32_t bar, std::int32_t& position) const;
    [[nodiscard]] TPageLineObject* GetLineOfBar(std::int32_t bar) const;
    bool FindLineByBarNumber(std::int32_t barNumber, int staffIndex, TPageLineObject*& system,
                             TPageLineTrackObject*& staff, TBarInfoObject*& bar) const;
    [[nodiscard]] TPageLineObject* FindLineAtPoint(bool wide, std::int32_t x, std::int32_t y) const;
    // The first system that yields a bar and a staff under the point (the
    // first and last systems reach beyond their edges).
    TBarInfoObject* FindAt(std::int32_t x, std::int32_t y, int mode, double zoom, int& code,
                           TPageLineTrackObject*& staff, TPageLineObject*& system) const;

    // FindAt with the hysteresis between staffs across the systems: the
    // current staff is kept until the point passes the new staff's first
    // line (down) or rises above it + 80 (up); staff, bar, system and kind
    // are replaced only when the bar changed or the staff switched.
    void FindStaffAt(std::int32_t x, std::int32_t y, bool strict, double zoom, int& kind,
                     TPageLineTrackObject*& staff, TBarInfoObject*& bar, TPageLineObject*& system) const;
    // 5 a free object, 4 a staff header (with its staff index), 3 below the
    // last system, 0 nothing.
    [[nodiscard]] int HitTestArea(std::int32_t x, std::int32_t y, int& staffIndex) const;
    [[nodiscard]] bool HitTestCornerMarks(std::int32_t x, std::int32_t y, bool& topMiddle) const;
    [[nodiscard]] bool PointInContent(std::int32_t x, std::int32_t y, bool widen) const;
    bool HitTestLineButtons(std::int32_t x, std::int32_t y, double zoom, double scale, TLineButtonHit& result) const;

    // Paper, margin frame with punch holes, corner marks.
    void Draw(TZor_Canvas& c, bool hideMarks, bool showFrame, double zoom, std::int32_t y0, std::int32_t x0) const;
    // Staff-relative guide lines of every system, then the page-relative ones.
    void DrawHelpLines(TZor_Canvas& c, std::int32_t x0, int layoutIndex, double staffScale, double zoom,
                       std::int32_t width, std::int32_t y0) const;

    [[nodiscard]] static std::unique_ptr<TPageObject> CreateFromReader(TReader& r);
    void WriteToStream(TWriter& w) const;
    void WriteToWriter(TWriter& w) const { WriteToStream(w); }
    void ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endTag);
    void WriteToText(std::vector<std::string>& lines, const std::string& indent) const;

    std::int32_t FirstBar = 0, LastBar = 0;
    std::int32_t StartTick = 0, EndTick = 0;
    TPageLineList Lines;
    TFreeDrawList FreeDraws;
    bool Empty = false;
    std::int32_t PageWidth = 0, PageHeight = 0;
    std::int32_t TopMargin = 0, RightMargin = 0, LeftMargin = 0, BottomMargin = 0;
    bool NotMirrored = true;
};

class TPageList : public TZorList<TPageObject> {
public:
    TPageList() = default;
    [[nodiscard]] static std::unique_ptr<TPageList> CreateCopy(const TPageList& source);

    // Page 0's empty flag follows firstEmpty.
    void SetGeometry(std::int32_t width, std::int32_t height, std::int32_t top, std::int32_t bottom,
                     std::int32_t left, std::int32_t right, std::uint8_t layout, bool firstEmpty);
    void UpdateMargins();
    void ResetLayout();
    void TrimEmptyPages();
    void RenumberPages();
    void WrapFreeTexts(TZor_Canvas& c);
    [[nodiscard]] bool HoldsFreeObject(const TFreeDrawMainObject* object) const;
    bool FindPageRange(std::int32_t firstBar, std::int32_t lastBar, int& first, int& last) const;
    [[nodiscard]] int FindPageOfBar(std::int32_t bar) const;
    bool FindLineOfTick(std::int32_t tick, TPageObject*& page, TPageLineObject*& system) const;
    bool FindLineByBarNumber(std::int32_t barNumber, int staffIndex, TPageLineObject*& system,
                             TPageLineTrackObject*& staff, TBarInfoObject*& bar) const;
    bool ScreenToPage(std::int32_t& x, std::int32_t& y, int& page, double zoom) const;
    [[nodiscard]] bool HitTestCornerMarks(int page, std::int32_t x, std::int32_t y, bool& topMiddle) const;
    [[nodiscard]] bool PointInContent(int page, std::int32_t x, std::int32_t y, bool widen) const;
    [[nodiscard]] double FitZoom(std::int32_t width, std::int32_t height, double factor) const;

    [[nodiscard]] static std::unique_ptr<TPageList> CreateFromReader(TReader& r);
    void WriteToStream(TWriter& w) const { WriteItems(w); }
    // The lines after index up to the one holding the end tag (index left
    // there); a missing end tag raises the reader's error, the list unchanged.
    void ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endTag);
    void WriteToText(std::vector<std::string>& lines, const std::string& indent) const;

    std::int32_t PageWidth = 0, PageHeight = 0;
    std::uint8_t Layout = 1;
    bool Mirrored = false;
    std::int32_t TopMargin = 150, RightMargin = 200, LeftMargin = 120, BottomMargin = 150;
    bool PagesShown = true;
};
