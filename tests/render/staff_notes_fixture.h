#pragma once
// Drawing the notes of laid-out bars for the tests: a small song laid out
// into systems by the notation view, then one voice layer of one bar walked
// chord by chord onto a recording canvas the way the page-line drawing
// does (rests, single notes, beamed groups and tuplets by the bar's
// classification).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Zor_Lib/zor_SVG.h"
#include "layout/layout_math.h"
#include "render/u_BeamGlyphs.h"
#include "render/u_LineWidths.h"
#include "render/u_NoteFont.h"
#include "render/u_NoteGlyphs.h"
#include "tests/render/score_view_fixture.h"

namespace stafftest {

using viewtest::Song;
using viewtest::View;

// The staff origin every walk draws at.
inline constexpr int StaffY = 100;

// A view over the song, the music fonts at zoom 1 on a 96-ppi recording
// canvas.
class StaffNotes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetNoteFontSettings();
        InitNoteFontMetrics(43, 115, 96, 1.0);
        ResetLineWidths();
        ResetAccordionHeadChars();
    }
    void TearDown() override
    {
        ResetNoteFontSettings();
        ResetLineWidths();
        ResetAccordionHeadChars();
    }

    // The walk's record for bar index of system s, staff, layer (1-8).
    TScoreBase::TStaffWalk walkOf(View& v, int s, int index, int layer = 1, int staff = 0)
    {
        TPageLineObject& sys = *v.systems[static_cast<std::size_t>(s)];
        TScoreBase::TStaffWalk w;
        w.Canvas = &rec;
        w.Staff = sys.Staffs[staff];
        w.Bar = (*sys.Bars)[index];
        w.Notes = w.Staff->Layer(layer).Notes[index];
        if (index + 1 < sys.BarCount()) {
            w.NextBar = (*sys.Bars)[index + 1];
            w.NextNotes = w.Staff->Layer(layer).Notes[index + 1];
        }
        w.Y = StaffY;
        w.StaffKind = w.Staff->StaffKind() == 1 ? 0 : w.Staff->StaffKind();
        w.LayerCode = 9;
        w.FirstOfSystem = index == 0;
        v.view.CurrentSystem = &sys;
        return w;
    }

    // Every item of the walk's bar drawn in order, as the page line does.
    void drawBar(View& v, TScoreBase::TStaffWalk& w)
    {
        TScoreBase& view = v.view;
        TBarNoteObject& notes = *w.Notes;
        notes.Reset();
        std::int32_t tick = notes.BarStart;
        int guard = 0;
        while (notes.Current() && ++guard < 200) {
            TNoteItem* it = notes.Current();
            tick = it->Tick;
            w.X = layoutmath::roundReal((w.Bar->TickToX(tick, false) - 10) * view.Zoom);
            int tupletKind = 0;
            const int kind = notes.ClassifyCurrent(tupletKind, v.layout.PrintSection.get(), false);
            w.StartTick = tick;
            if (kind == 1)
                view.DrawRestFill(w, tick, true);
            else if (kind == 2)
                view.DrawSingleNote(w, tick);
            else if (kind == 4 && (tupletKind == 10 || tupletKind == 13 || tupletKind == 14))
                view.DrawTupletGroup(w, tick, tupletKind);
            else if (kind == 3 || kind == 4)
                view.DrawBeamGroup(w, tick);
            else
                notes.Next();
        }
    }

    // The recorded operations whose name is one of the names.
    std::vector<std::string> ops(std::initializer_list<const char*> names) const
    {
        std::vector<std::string> out;
        for (const std::string& l : rec.Lines()) {
            const std::string op = l.substr(0, l.find(' '));
            for (const char* n : names)
                if (op == n)
                    out.push_back(l);
        }
        return out;
    }
    // The texts written, without their positions.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const std::string& l : ops({"TextOut"}))
            out.push_back(l.substr(l.find('"')));
        return out;
    }

    TRecord_Canvas rec{1, 96, nullptr};
};

} // namespace stafftest
