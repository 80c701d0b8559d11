#pragma once
// A two-bar system laid out by the notation view, made the view's current
// system, with a recording canvas and the music fonts set for the view's
// scale: what the symbol and text drawing tests draw on.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/zor_SVG.h"
#include "layout/layout_math.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_PageLine.h"
#include "layout/u_LineWidths.h"
#include "layout/u_NoteFont.h"
#include "render/u_ScoreBase.h"
#include "score_view_fixture.h"

// " a b c": numbers as the recording canvas writes them.
inline std::string ints(std::initializer_list<int> v)
{
    std::string s;
    for (int i : v)
        s += " " + std::to_string(i);
    return s;
}

class ScoreTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        viewtest::twoBarsOfQuarters(song);
        view = std::make_unique<viewtest::View>(song);
        view->flowAll();
        ASSERT_FALSE(view->systems.empty());
        sys = view->systems[0].get();
        v().CurrentSystem = sys;
        v().Colours[scol::Note] = 0x112233;
        v().Colours[scol::Text] = 0x445566;
        v().Colours[scol::Chord] = 0x778899;
        StaffLineWidth = 1.5;
        ResetNoteFontSettings();
        InitNoteFontMetrics(43, 115, 96, v().Scale);
    }
    void TearDown() override { ResetNoteFontSettings(); }

    TScoreBase& v() { return view->view; }
    // The device x of a tick on the current system at system x 0.
    std::int32_t xOf(std::int32_t tick) { return layoutmath::truncReal(sys->Bars->TickToX(tick) * v().Scale); }
    TLineDrawState state(double gs = 0) { return {&rec, 0x00AA00, gs > 0 ? gs : v().Scale, 3}; }

    [[nodiscard]] bool has(const std::string& line) const
    {
        const auto& l = rec.Lines();
        return std::find(l.begin(), l.end(), line) != l.end();
    }
    [[nodiscard]] int count(const std::string& prefix) const
    {
        int n = 0;
        for (const auto& l : rec.Lines())
            n += l.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    // The lines beginning with the prefix, in order.
    [[nodiscard]] std::vector<std::string> linesOf(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const auto& l : rec.Lines())
            if (l.rfind(prefix, 0) == 0)
                out.push_back(l);
        return out;
    }

    viewtest::Song song;
    std::unique_ptr<viewtest::View> view;
    TPageLineObject* sys = nullptr;
    TRecord_Canvas rec;
};
