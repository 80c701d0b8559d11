#pragma once
// One voice layer of one laid-out bar drawn chord by chord the way the page
// line walks it: each item at the cursor is classified by the bar's note
// list and handed to the view's rest, single-note, beamed-group or tuplet
// drawing. Shared by the note drawing tests and benchmarks.

#include "layout/layout_math.h"
#include "layout/u_BarInfo.h"
#include "layout/u_BarNotes.h"
#include "render/u_ScoreBase.h"

// Draws the bar of the walk from its first item; false when a drawing call
// left the cursor where it was (the walk stops after 1000 steps).
inline bool DrawLayerBar(TScoreBase& view, const TPrintSectionData* section, TScoreBase::TStaffWalk& w)
{
    TBarNoteObject& notes = *w.Notes;
    notes.Reset();
    int guard = 0;
    while (notes.Current() && ++guard < 1000) {
        std::int32_t tick = notes.Current()->Tick;
        w.X = layoutmath::roundReal((w.Bar->TickToX(tick, view.LinearLayout) - 10) * view.Zoom);
        w.StartTick = tick;
        int tupletKind = 0;
        const int kind = notes.ClassifyCurrent(tupletKind, section, false);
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
    return guard < 1000;
}
