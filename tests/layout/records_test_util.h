#pragma once
// Shared fixtures of the layout record tests: a print track with every kind
// of content, its record bytes, and records of old score layouts written
// field by field.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/u_PrintTrack.h"
#include "tests/model/model_test_util.h"

// An accordion layout as its own stored forms give it back (a layout keeps
// some values in one form only).
inline std::unique_ptr<THarmonicaLayout> settledLayout()
{
    THarmonicaLayout layout("Club");
    layout.Druck[1][1] = 60;
    layout.Zug[1][1] = 62;
    const auto bytes = writeBytes([&](TWriter& w) { layout.WriteToWriter(w); });
    TestReader t(bytes);
    auto read = THarmonicaLayout::CreateFromReader(t.reader);
    std::vector<std::string> lines;
    read->WriteTagged(lines, "");
    auto settled = std::make_unique<THarmonicaLayout>("Club");
    int i = 0;
    (void)settled->ReadTagged(lines, i, "</HarmonicaLayout>");
    return settled;
}

// A print track of the staff kind (8 with a drum map, 12 with an accordion
// layout, 10 with a tuning) holding symbols and free texts; its fields are
// those a reader gives back.
inline std::unique_ptr<TPrintTrackObject> richTrack(std::uint8_t kind)
{
    auto p = TPrintTrackObject::Create(90, 140, 145, 132, 60, kind == StaffAccordion ? 0 : kind);
    p->TrackNr = 3;
    p->SecTrackNr = 4;
    p->Transpose = -2;
    p->Lyrics = p->Chords = p->GitCH = true;
    p->FromLast = true;
    p->ShowNoteSymb = 2;
    p->TrackTitle = "Bass \xE2\x80\x93 links";
    p->ShortTitle = "B";
    p->TrackH = 230;
    for (int t : {0, 96, 192})
        p->TrackGraficList.InsertSymbol(t, 10, 1, 40, 0, 0, 5, 0, nullptr);
    p->FreeTrackTextList.AddText(48, 0, 0, "Solo");
    p->FreeTrackTextList.AddText(96, 0, 0, "tutti");
    if (kind == StaffDrumMap) {
        auto m = TNotenMap::Create("Kit", "Drum", 1, 1, 0, 0, 0, 0, 0);
        auto e = std::make_unique<TMapValue>();
        e->Key = 38;
        e->MapKey = 72;
        e->Value = 4;
        e->Name = "Snare";
        m->Maps.Add(std::move(e));
        m->RebuildKeyTable();
        p->nMapLine = m->nLines;
        p->NoSign = m->NoSign;
        p->MapTyp = m->Type;
        p->NoteMap = std::move(m);
    } else if (kind == StaffAccordion) {
        p->SetAccordionLayout(*settledLayout(), nullptr);
        p->offsetsFromSettings(); // what a reader of the record gives
    } else if (IsTablatureKind(kind)) {
        p->TabArray = {4, 62, 57, 52, 47, 0, 0, 0, 0};
        p->TabIdx = FindTabPreset(p->TabArray);
    }
    return p;
}

inline std::vector<std::uint8_t> trackBytes(const TPrintTrackObject& p, int stream)
{
    return writeBytes([&](TWriter& w) {
        w.SetStreamVersion(static_cast<std::uint16_t>(stream));
        p.WriteToStream(w);
    });
}

// A record of the old form in 2-byte integers, as written for the object
// versions ov14 (print tracks) and ov18 (string form): track 3, yNext below
// yText, one symbol, title "Old staff", a key table mapping key 38 to line 72.
inline std::vector<std::uint8_t> oldTrackBytes(int ov14, int ov18, std::uint8_t kind)
{
    return writeBytes([&](TWriter& w) {
        w.SetStreamVersion(2);
        w.WriteU16(258);
        for (std::uint8_t b : {std::uint8_t{3}, std::uint8_t{0}, kind, std::uint8_t{54}})
            w.WriteU8(b);
        WriteVersionedInt(w, 0);
        for (int i = 0; i < 5; ++i)
            w.WriteU8(1);
        for (std::int32_t v : {90, 100, 145, 132, 11})
            WriteVersionedInt(w, v);
        w.WriteU8(0);
        w.WriteU8(1);
        TGraficCollection g;
        g.InsertSymbol(24, 0, 0, 40, 0, 0, 0, 0, nullptr);
        g.WriteToWriter(w);
        w.WriteU8(0);
        w.WriteU8(0);
        if (ov14 > 0) {
            if (ov18 == 0)
                WriteFixedString(w, "Old staff", 31);
            else
                w.WriteString("Old staff");
            const std::uint8_t tab[9] = {6, 62, 59, 55, 50, 45, 40, 35, 31};
            w.Write(tab, 9);
        }
        if (ov14 == 1) {
            TMetaStrCounterColl meta;
            auto m = std::make_unique<TMetaStrCounter>(12);
            m->SetText("meta text");
            m->Type = 1;
            meta.Add(std::move(m));
            meta.WriteToWriter(w);
        }
        if (ov14 == 0) {
            const std::vector<std::uint8_t> skipped(48, 0xAA);
            w.Write(skipped.data(), skipped.size());
        }
        if (ov14 > 1) {
            w.WriteString("Old");
            TMapKeyTable keys;
            for (int k = 0; k < 128; ++k) {
                keys[static_cast<std::size_t>(2 * k)] = NoMapLine;
                keys[static_cast<std::size_t>(2 * k + 1)] = 0;
            }
            keys[2 * 38] = 72;
            w.Write(keys.data(), keys.size());
            w.WriteI32(0);
            w.WriteI32(1);
            for (std::uint8_t b : {1, 0, 1, 0})
                w.WriteU8(b);
        }
    });
}
