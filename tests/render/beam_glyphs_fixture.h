#pragma once
// Beam group records for the stem, beam, flag and ledger tests: a group of
// notes and rests built from a compact table, and note items on a step. The
// tests run on the glyph routine fixture (NoteGlyphsTest).

#include <gtest/gtest.h>

#include <initializer_list>

#include "layout/u_BarNotes.h"
#include "render/u_BeamGlyphs.h"
#include "layout/u_LineWidths.h"
#include "layout/u_NoteFont.h"
#include "tests/render/note_glyphs_fixture.h"

namespace beamtest {

// One position: highest and lowest step (a rest: the steps it stands for),
// x, value code and kind.
struct Pos {
    int High;
    int Low;
    int X;
    int Code;
    std::uint8_t Kind = bgk::Note;
};

inline TBeamGroupRecord makeGroup(std::initializer_list<Pos> positions)
{
    TBeamGroupRecord r = EmptyBeamGroupRecord;
    int p = 0;
    for (const Pos& q : positions) {
        ++p;
        r.highStep(p) = q.High;
        r.lowStep(p) = q.Low;
        r.x(p) = q.X;
        r.valueCode(p) = static_cast<std::uint8_t>(q.Code);
        r.kind(p) = q.Kind;
        if (q.Code > r.ShortestCode)
            r.ShortestCode = q.Code;
    }
    r.NoteCount = static_cast<std::uint8_t>(p);
    return r;
}

// A note item on a step with a head offset (ledger lines) or a value code
// (beam connections).
inline TNoteItem noteItem(int step, int headOffset = 0, int valueCode = nvn::Eighth, bool rest = false)
{
    TNoteItem item(69, 0, 0, 0, static_cast<std::uint8_t>(valueCode), rest ? nif::Rest : nif::Sounding, 0, 0);
    item.Step = static_cast<std::uint8_t>(step);
    item.HeadOffset = headOffset;
    return item;
}

} // namespace beamtest
