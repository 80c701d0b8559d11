#pragma once
// Drawing the notes of laid-out bars for the tests: a small song laid out
// into systems by the notation view, then one voice layer of one bar walked
// chord by chord onto a recording canvas the way the page-line drawing
// does (rests, single notes, beamed groups and tuplets by the bar's
// classification).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/zor_SVG.h"
#include "layout/layout_math.h"
#include "render/u_BeamGlyphs.h"
#include "layout/u_LineWidths.h"
#include "layout/u_NoteFont.h"
#include "render/u_NoteGlyphs.h"
#include "tests/render/note_glyphs_fixture.h"
#include "tests/render/score_view_fixture.h"
#include "tests/support/staff_walk.h"

namespace stafftest {

using viewtest::Song;
using viewtest::View;

// The staff origin every walk draws at.
inline constexpr int StaffY = 100;

// The music fonts at zoom 1 on a 96-ppi recording canvas.
class StaffNotes : public NoteGlyphsTest {
protected:
    // The walk's record for bar index of the system, staff and layer (1-8):
    // layers 5 to 8 of a two-staff track are its lower (bass) staff.
    TScoreBase::TStaffWalk walkIn(TScoreBase& view, TPageLineObject& sys, int index, int layer = 1, int staff = 0)
    {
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
        const int kind = w.Staff->StaffKind();
        w.StaffKind = kind == 1 ? (layer >= 5 ? 2 : 0) : kind;
        w.LayerCode = 9;
        w.FirstLayerCode = kind == 1 && layer >= 5 ? 4 : 0;
        w.FirstOfSystem = index == 0;
        view.CurrentSystem = &sys;
        return w;
    }
    TScoreBase::TStaffWalk walkOf(View& v, int s, int index, int layer = 1, int staff = 0)
    {
        return walkIn(v.view, *v.systems[static_cast<std::size_t>(s)], index, layer, staff);
    }

    // Every item of the walk's bar drawn in order, as the page line does.
    static void drawBar(TScoreBase& view, const TPrintSectionData* section, TScoreBase::TStaffWalk& w)
    {
        EXPECT_TRUE(DrawLayerBar(view, section, w)) << "the walk did not move on";
    }
    void drawBar(View& v, TScoreBase::TStaffWalk& w) { drawBar(v.view, v.layout.PrintSection.get(), w); }

    // Every bar of every staff and layer of the systems drawn as the page
    // line draws it: drawing reads the bars as the layout left them and adds
    // nothing to them.
    void drawEveryBar(TScoreBase& view, const TPrintSectionData* section,
                      const std::vector<std::unique_ptr<TPageLineObject>>& systems, const std::string& name)
    {
        for (const auto& sys : systems)
            for (int si = 0; si < sys->StaffCount(); ++si)
                for (int layer = 1; layer <= VoiceLayerCount; ++layer)
                    for (int b = 0; b < sys->Staffs[si]->Layer(layer).Notes.Count() && b < sys->BarCount(); ++b) {
                        const int before = sys->Staffs[si]->Layer(layer).Notes[b]->Count();
                        rec.Clear();
                        auto w = walkIn(view, *sys, b, layer, si);
                        EXPECT_NO_THROW(drawBar(view, section, w)) << name;
                        EXPECT_EQ(sys->Staffs[si]->Layer(layer).Notes[b]->Count(), before)
                            << name << ": drawing changed bar " << b << " layer " << layer;
                    }
    }
    void drawEveryBar(View& v, const std::string& name)
    {
        drawEveryBar(v.view, v.layout.PrintSection.get(), v.systems, name);
    }

    // The recorded operations whose name is one of the names.
    std::vector<std::string> ops(std::initializer_list<const char*> names) const
    {
        return NoteGlyphsTest::ops(rec, names);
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
