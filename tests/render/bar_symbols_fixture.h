#pragma once
// The fixture of the bar-symbol tests: a song of four 4/4 bars of quarters
// on track 2, laid out through the page view and drawn on a recording
// canvas, with helpers that read what a symbol added to the drawing.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Zor_Lib/zor_SVG.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_ScoreData.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_GraficCollection.h"
#include "model/u_Part.h"
#include "layout/u_LineWidths.h"
#include "layout/u_NoteFont.h"
#include "score_view_fixture.h"
#include "tests/support/recorded_ops.h"

namespace bartest {

using namespace viewtest;

class BarSymbolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetNoteFontSettings();
        InitNoteFontMetrics(43, 115, 96, 1.0);
        ResetLineWidths();
        part = &barsOfQuarters(song, 4, 72);
    }
    void TearDown() override
    {
        ResetNoteFontSettings();
        ResetLineWidths();
    }
    TPrintTrackObject& track() { return *song.layout().PrintTracks()[0]; }
    TGraficCollection& global() { return song.layout().GlobalGrafics; }
    TGraficCharCounter* add(std::int32_t tick, std::uint8_t code)
    {
        return global().InsertSymbol(tick, 0, 0, code, 0, 0, 0, 0, nullptr);
    }
    // Lays the song out (width per system given); the symbols added later
    // leave the layout as it is.
    void lay(std::uint8_t viewKind = svk::Page, int width = 100000)
    {
        view = std::make_unique<View>(song, viewKind);
        view->view.UsableWidth = width;
        view->flowAll();
        ASSERT_FALSE(view->systems.empty());
    }
    // Every system drawn, with the two no-marks switches of the page line.
    std::vector<std::string> draw(bool flagA = false, bool flagB = false)
    {
        TRecord_Canvas rec;
        view->view.ResetLineState();
        for (auto& s : view->systems)
            view->view.DrawPageLine(rec, SystemX, nullptr, *s, flagA, flagB, true, 2000000000, 0);
        return rec.Lines();
    }
    static constexpr int SystemX = 100;
    // The drawing operations (not state changes) a drawing has more than the
    // one without the symbols.
    static bool stateOnly(const std::string& o) { return !isDrawingOp(o); }
    static std::vector<std::string> extra(std::vector<std::string> with, std::vector<std::string> without)
    {
        std::erase_if(with, stateOnly);
        std::erase_if(without, stateOnly);
        std::sort(with.begin(), with.end());
        std::sort(without.begin(), without.end());
        std::vector<std::string> out;
        std::set_difference(with.begin(), with.end(), without.begin(), without.end(), std::back_inserter(out));
        return out;
    }
    // The count of drawing operations.
    static int drawn(const std::vector<std::string>& ops)
    {
        return static_cast<int>(std::count_if(ops.begin(), ops.end(), [](const std::string& o) { return !stateOnly(o); }));
    }
    // The systems laid out (width per system given) put on a page of the
    // layout, where the drawing finds a system's predecessor.
    TPageObject& layOnPage(int width)
    {
        lay(svk::Page, width);
        TScoreData& layout = song.layout();
        TPageObject* page = layout.Pages.Add(std::make_unique<TPageObject>(1, 4, 0, 0, 0, 4 * 384));
        for (auto& sys : view->systems)
            page->Lines.Add(std::move(sys));
        view->systems.clear();
        layout.CurrentPage = page;
        return *page;
    }
    // One system of the page drawn on its own.
    std::vector<std::string> drawSystem(TPageLineObject& system)
    {
        TRecord_Canvas rec;
        view->view.ResetLineState();
        view->view.DrawPageLine(rec, SystemX, nullptr, system, false, false, true, 2000000000, 0);
        return rec.Lines();
    }
    // The drawing operations of a symbol glyph drawn alone at (x, 0).
    std::vector<std::string> glyphOps(std::uint8_t code, int x)
    {
        TRecord_Canvas one;
        TGraficCharCounter g(0, 0, 0, code, 0, 0, 0);
        TScoreBase::DrawSymbolGlyph(one, g, SymbolFontSetting, x, 0, view->view.Scale, false, 0);
        auto ops = one.Lines();
        std::erase_if(ops, stateOnly);
        return ops;
    }
    // The first number of a logged operation (its x).
    static int firstX(const std::string& op)
    {
        const auto at = op.find_first_of("-0123456789");
        return at == std::string::npos ? INT_MIN : std::stoi(op.substr(at));
    }
    // The operations a drawing has more than the one before, in the order
    // drawn (one symbol added: one run).
    static std::vector<std::string> addedRun(const std::vector<std::string>& with,
                                             const std::vector<std::string>& without)
    {
        std::size_t p = 0;
        while (p < without.size() && with[p] == without[p])
            ++p;
        const auto from = with.begin() + static_cast<std::ptrdiff_t>(p);
        return {from, from + static_cast<std::ptrdiff_t>(with.size() - without.size())};
    }
    // The numbers of a logged operation, points flattened.
    static std::vector<int> numbers(const std::string& op)
    {
        std::vector<int> v;
        std::string t = op;
        std::replace(t.begin(), t.end(), ',', ' ');
        const auto space = t.find(' ');
        std::istringstream in(space == std::string::npos ? "" : t.substr(space));
        for (int n; in >> n;)
            v.push_back(n);
        return v;
    }
    // The first operation of the kind with the text in it.
    static std::vector<int> opAt(const std::vector<std::string>& ops, const std::string& kind,
                                 const std::string& text = "")
    {
        for (const std::string& o : ops)
            if (o.rfind(kind + " ", 0) == 0 && o.find(text) != std::string::npos)
                return numbers(o);
        return {};
    }
    // The bar starting at the tick in the laid-out systems.
    const TBarInfoObject* barAt(std::int32_t tick) const
    {
        for (const auto& sys : view->systems)
            for (const auto& b : *sys->Bars)
                if (b->StartTick == tick)
                    return b.get();
        return nullptr;
    }
    // The bar's left edge as the page line draws it.
    int barX(const TBarInfoObject& bar) const { return SystemX + static_cast<int>(std::lround(bar.X * view->view.Scale)); }
    Song song;
    TPart* part = nullptr;
    std::unique_ptr<View> view;
};

} // namespace bartest
