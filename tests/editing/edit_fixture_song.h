#pragma once
// The fixture song of the edit action tests and the helpers that compare a
// song's stored form. The song has what real songs have: several tracks,
// parts that follow each other without a gap, an empty part, chords, a key
// struck again where its note ended (the note-off before the new note-on,
// and once the other way round, as files may hold it), notes held over bar
// lines, a tie and a slur, controllers of every kind, two verses of lyrics
// at one tick, texts, meta texts and SysEx in parts and song-wide, chords
// with guitar grips, tempo and key changes and a meter change.
//
// Extend it here when an action needs more; the property test runs every
// action on it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_FILE.h"
#include "layout/u_FreeDraw.h"
#include "model/u_NotenMap.h"
#include "model/u_Part.h"
#include "song/u_TapeO.h"
#include "tests/accordion/harmonica_test_util.h"
#include "tests/support/temp_folder.h"

namespace edittest {

// The program's valve tables as its loader reads the built-in "Ventil.ini":
// 0 trumpet in Bb, 1 and 2 trombones, 3 note names, 4 chromatic harmonica.
// The file goes through a folder of its own, so test programs running side
// by side never share it.
inline std::unique_ptr<TZorList<TVentilMap>> BuiltInValveTables()
{
    const TempFolder dir;
    const std::string path = dir.file(VentilFileName);
    WriteDefaultVentilFile(path);
    TTextLines lines;
    (void)LoadTextLines(path, lines);
    auto tables = std::make_unique<TZorList<TVentilMap>>();
    ReadVentilLines(lines, *tables);
    return tables;
}

// The song's binary form (the stream the song file holds after its header).
inline std::vector<std::uint8_t> SongBytes(TTapeSong& song)
{
    TMemoryStream stream;
    TWriter w(stream);
    w.SetStreamVersion(SongBinaryVersion);
    song.WriteToWriter(w);
    w.FlushBuffer();
    return stream.Bytes();
}

// The tagged text form, for a readable difference when the bytes differ.
inline std::vector<std::string> SongLines(TTapeSong& song)
{
    std::vector<std::string> lines;
    song.WriteToText(lines);
    return lines;
}

// The first line where two text forms differ, or "" when they are equal.
inline std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return "line " + std::to_string(i) + ": '" + a[i] + "' / '" + b[i] + "'";
    if (a.size() != b.size())
        return "length " + std::to_string(a.size()) + " / " + std::to_string(b.size());
    return "";
}

// The first track whose parts are not each ended before the next begins
// (parts of a track never overlap and stay in start order), as "track t:
// parts a-b and c-d", or "" when every track keeps the rule.
inline std::string FirstOverlappingParts(const TTapeSong& song)
{
    for (int t = 1; t <= SongTrackCount; ++t) {
        const TPartList& parts = song.Track(t).Parts;
        for (int i = 0; i + 1 < parts.Count(); ++i)
            if (parts[i]->EndTick >= parts[i + 1]->StartTick)
                return "track " + std::to_string(t) + ": parts " + std::to_string(parts[i]->StartTick) + "-" +
                       std::to_string(parts[i]->EndTick) + " and " + std::to_string(parts[i + 1]->StartTick) + "-" +
                       std::to_string(parts[i + 1]->EndTick);
    }
    return "";
}

// A note as the readers leave it: the note-on after a note-off of its key at
// the same tick unless onFirst asks for the other order.
inline void AddFixtureNote(TPart& p, std::int32_t on, std::int32_t off, int key, int velocity = 100,
                           bool onFirst = false)
{
    const auto k = static_cast<std::uint8_t>(key);
    p.NoteList.AddMsg(off, 128, k, 0);
    TTickFind f = p.NoteList.FindTick(on);
    if (f.Result == 1 && f.Entry) {
        TMidiMsg m(144, k, static_cast<std::uint8_t>(velocity));
        if (onFirst)
            f.Entry->Messages.InsertMsg(std::move(m));
        else
            f.Entry->Messages.InsertStoredMsg(std::move(m));
    } else {
        p.NoteList.AddMsg(on, 144, k, static_cast<std::uint8_t>(velocity));
    }
}

inline TMetaStrCounter FixtureMeta(std::int32_t tick, std::uint8_t type, const std::string& text)
{
    TMetaStrCounter m(tick);
    m.Type = type;
    m.SetText(text);
    return m;
}

inline std::unique_ptr<TSysexMsg> FixtureSysex(std::initializer_list<std::uint8_t> body)
{
    std::vector<std::uint8_t> b(body);
    return TSysexMsg::CreateFromBody(b.data(), b.size());
}

// Tracks 2 (piano, two parts one after the other), 3 (melody with lyrics,
// a tie and a slur), 4 (drums, with an empty part) and 5 (strings).
// Three score layouts (the built one and two extracts) with stored systems
// (a staff entry per print track, the second system locked), a bar-line
// symbol with an offset, distinct margins and printed bars 1..16; the
// second extract has a two-staff and an accordion tablature staff.
inline void AddFixtureLayouts(TTapeSong& s)
{
    TScoreData* first = s.GetScoreData(0);
    if (!first)
        return;
    for (int k = 1; k < 3; ++k)
        s.ArrangeList.Add(std::make_unique<TRegisterObject>("Auszug " + std::to_string(k), ScoreRegister,
                                                            TScoreData::CreateCopy(*first)));
    const std::int32_t bar = 4 * s.ppQTickerRes;
    // Part symbols that the marked-symbol moves take.
    if (TPart* p = s.GetPart(2, 0)) {
        p->GraficList.InsertSymbol(bar, 20, 0, 'A', 0, 0, 0, 0, nullptr);
        p->GraficList.InsertSymbol(3 * bar, 10, 0, 'B', 0, 0, 0, 0, nullptr);
    }
    if (TPart* p = s.GetPart(3, 0))
        p->GraficList.InsertSymbol(2 * bar, 0, 0, 'A', 0, 0, 0, 0, nullptr);
    for (int k = 0; k < 3; ++k) {
        TScoreData* l = s.GetScoreData(k);
        l->TM = 354 + 10 * k;
        l->LM = 236 + 20 * k;
        l->Fields.SetSingleRange(1, 16);
        for (int sys = 0; sys < 4; ++sys) {
            auto info = std::make_unique<TLineInfoObject>();
            info->xLeft = sys == 0 ? 40 : 0;
            info->Locked = sys == 1 ? 4 : 0;
            for (int t = 0; t < l->PrintTracks().Count(); ++t) {
                auto staff = std::make_unique<TSingleLineInfoObject>(l->PrintTracks()[t]->TrackNr);
                staff->yFirst = 5 * t;
                info->Staffs.Add(std::move(staff));
            }
            l->LineInfos.Add(std::move(info));
        }
        l->GlobalGrafics.InsertSymbol(4 * bar, 0, 0, 137, 0, 0, 12 + k, 0, nullptr);
        l->GlobalGrafics.InsertSymbol(8 * bar, 0, 5, 137, 0, 0, 0, 0, nullptr);
        l->GlobalGrafics.InsertSymbol(2 * bar, 0, 0, 126, 0, 0, 0, 0, nullptr);
        // Two pages with free drawings of several kinds.
        for (int pg = 0; pg < 2; ++pg) {
            TPageObject* page = l->AddPage(1 + 8 * pg, 8 + 8 * pg, 8 * pg * bar, 8 * (pg + 1) * bar - 1);
            page->FreeDraws.AddObject(std::make_unique<TFreeDrawTextObject>(300, 400, 1200, 100, "Allegro"));
            page->FreeDraws.AddObject(std::make_unique<TFreeDrawLineObject>(300, 900, 2000, 0, ""));
            page->FreeDraws.AddObject(std::make_unique<TFreeDrawPaintBoxObject>(500 + 50 * pg, 1500, 800, 300, ""));
        }
        // Print-track symbols and line texts, two equal texts at one tick.
        for (int t = 0; t < l->PrintTracks().Count(); ++t) {
            TPrintTrackObject* p = l->PrintTracks()[t];
            p->TrackGraficList.InsertSymbol(bar, 30, 0, 60, 0, 0, 0, 0, nullptr);
            p->TrackGraficList.InsertSymbol(3 * bar + 7, 30, 0, 61, 0, 0, 0, 0, nullptr);
            p->FreeTrackTextList.AddText(bar, 0, 0, "dolce");
            p->FreeTrackTextList.AddText(bar, 0, 0, "dolce");
            p->FreeTrackTextList.AddText(5 * bar + 10, 0, 0, "rit.");
        }
    }
    // The second extract shows the piano on the two-staff kind and the
    // melody as accordion tablature (a three-row layout), for the voice and
    // row commands on marked notes.
    if (TScoreData* l = s.GetScoreData(2)) {
        if (const int i = l->FindPrintTrack(2); i >= 0)
            l->PrintTracks()[i]->KeyType = 1;
        if (const int i = l->FindPrintTrack(3); i >= 0) {
            l->PrintTracks()[i]->KeyType = 12;
            l->PrintTracks()[i]->Layout = harmtest::threeRowLayout();
        }
    }
}

inline std::unique_ptr<TTapeSong> BuildFixtureSong(int ticksPerQuarter = 96)
{
    auto s = std::make_unique<TTapeSong>("Fixture");
    if (ticksPerQuarter != 96)
        s->SetResolution(ticksPerQuarter);
    const std::int32_t q = ticksPerQuarter;
    const std::int32_t bar = 4 * q;
    TTaktArtListe& meter = *s->TaktArtList;
    meter.InsertMeter(meter.BarToTick(9), 9, 4, MakeMeterStyle(3, 4), 0);
    s->TuneList.SetKeyAtBar(1, 0, 9);
    s->TuneList.SetKeyAtBar(5, meter.BarToTick(5), 3);
    s->GlobalCtrlColl.AddTempo(0, 120);
    s->GlobalCtrlColl.AddTempo(meter.BarToTick(3), 96);
    s->GlobalCtrlColl.AddTempo(meter.BarToTick(7), 140);

    struct TrackDef {
        int Number;
        const char* Name;
        std::uint8_t Channel;
    };
    for (TrackDef d : {TrackDef{2, "Piano", 0}, TrackDef{3, "Melodie", 1}, TrackDef{4, "Drums", 9},
                       TrackDef{5, "Strings", 2}})
        s->Track(d.Number).Setup(d.Name, 2, d.Channel, 0, 100, 0, nullptr, true);

    int index = 0;
    // Piano: two parts without a gap, chords, a note held over the bar
    // line, a key struck again where it ended in both orders.
    TPart* p1 = s->Track(2).AddPart("A", 0, 4 * bar - 1, 2, 4, 0, index);
    TPart* p2 = s->Track(2).AddPart("B", 4 * bar, 8 * bar - 1, 2, 4, 4, index);
    for (int b = 0; b < 4; ++b) {
        const std::int32_t t = b * bar;
        for (int key : {48, 52, 55})
            AddFixtureNote(*p1, t, t + 2 * q - 1, key + b, 80 + b);
        AddFixtureNote(*p1, t + 2 * q, t + 3 * q, 60 + b);
        AddFixtureNote(*p1, t + 3 * q, t + 4 * q, 60 + b, 90, b % 2 == 1); // struck again where it ended
    }
    AddFixtureNote(*p1, 3 * bar + q, 4 * bar - 2, 72);
    p1->CtrlList.AddMsg(0, 192, 0, 0);
    p1->CtrlList.AddMsg(0, 176, 7, 100);
    p1->CtrlList.AddMsg(0, 176, 10, 64);
    p1->CtrlList.AddMsg(q, 176, 64, 127);
    p1->CtrlList.AddMsg(2 * q, 176, 64, 0);
    p1->CtrlList.AddMsg(bar, 224, 0, 64);
    p1->CtrlList.AddMsg(bar + q, 224, 0, 80);
    p1->CtrlList.AddMsg(2 * bar, 208, 40, 0);
    p1->CtrlList.AddMsg(2 * bar, 176, 7, 90);
    p1->SysexList.AddSysex(0, FixtureSysex({0x41, 0x10, 0x42, 0x12, 0xF7}), false);
    p1->SysexList.AddSysex(0, FixtureSysex({0x43, 0x10, 0x4C, 0xF7}), false);
    int at = -1;
    p1->MetaList.InsertAt(std::make_unique<TMetaStrCounter>(FixtureMeta(0, 3, "Piano")), at);
    at = -1;
    p1->MetaList.InsertAt(std::make_unique<TMetaStrCounter>(FixtureMeta(bar, 1, "Strophe")), at);
    for (int b = 0; b < 4; ++b) {
        const std::int32_t t = b * bar;
        AddFixtureNote(*p2, t, t + q - 1, 36 + b);
        AddFixtureNote(*p2, t + q, t + bar + q, 67); // over the bar line
    }
    p2->CtrlList.AddMsg(0, 176, 7, 110);
    p2->CtrlList.AddMsg(bar, 176, 11, 60);

    // Melody with two verses, a tie and a slur.
    TPart* m = s->Track(3).AddPart("Lied", 0, 8 * bar - 1, 2, 8, 0, index);
    const int melody[] = {64, 65, 67, 67, 69, 67, 65, 64};
    for (int i = 0; i < 8; ++i)
        AddFixtureNote(*m, i * q, (i + 1) * q, melody[i], 70 + i);
    AddFixtureNote(*m, bar * 2 + 3 * q, bar * 3, 72);
    AddFixtureNote(*m, bar * 3, bar * 3 + 2 * q, 72);
    AddFixtureNote(*m, bar * 4, bar * 4 + q, 60);
    AddFixtureNote(*m, bar * 4 + q, bar * 4 + 2 * q, 62);
    {
        TNoteFind tie = m->NoteList.FindNoteAt(bar * 2 + 3 * q, 72);
        tie.On.Msg->EnsureAttributes().SetBow(0, -1, bar * 3 - (bar * 2 + 3 * q), 72, 0, true, 0);
        TNoteFind slur = m->NoteList.FindNoteAt(bar * 4, 60);
        slur.On.Msg->EnsureAttributes().SetBow(0, -1, q, 62, 1, true, 1);
        slur.On.Msg->Attributes->SetVoice(0, 1, false);
        m->NoteList.UpdateBow2Ends(ticksPerQuarter);
    }
    const char* verse1[] = {"Al-", "le", "mei-", "ne", "Ent-", "chen"};
    const char* verse2[] = {"schwim-", "men", "auf", "dem", "See,", "auf"};
    for (int i = 0; i < 6; ++i) {
        m->LyricsList.AddText(i * q, 1, 0, verse1[i]);
        m->LyricsList.AddText(i * q, 2, 0, verse2[i]);
    }
    m->LyricsList.AddText(bar * 4, 0, 0, "frei");
    m->CtrlList.AddMsg(0, 192, 73, 0);
    m->CtrlList.AddMsg(0, 176, 7, 95);
    m->CtrlList.AddMsg(bar, 160, 64, 30);
    at = -1;
    m->MetaList.InsertAt(std::make_unique<TMetaStrCounter>(FixtureMeta(0, 3, "Melodie")), at);
    at = -1;
    m->MetaList.InsertAt(std::make_unique<TMetaStrCounter>(FixtureMeta(bar * 2, 5, "Text")), at);
    at = -1;
    m->MetaList.InsertAt(std::make_unique<TMetaStrCounter>(FixtureMeta(bar * 2, 1, "zwei")), at);

    // Drums and an empty part after a gap.
    TPart* d = s->Track(4).AddPart("Beat", 0, 4 * bar - 1, 2, 4, 0, index);
    for (int b = 0; b < 16; ++b) {
        AddFixtureNote(*d, b * q, b * q + q / 4, b % 2 == 0 ? 36 : 38);
        AddFixtureNote(*d, b * q, b * q + q / 4, 42);
    }
    s->Track(4).AddPart("Leer", 6 * bar, 8 * bar - 1, 2, 2, 6, index);

    // Strings in the odd meter.
    const std::int32_t b9 = meter.BarToTick(9);
    TPart* st = s->Track(5).AddPart("Streicher", b9, meter.BarToTick(13) - 1, 2, 4, 8, index);
    for (int i = 0; i < 4; ++i)
        AddFixtureNote(*st, i * 3 * q, (i + 1) * 3 * q + q, 55 + i * 2);
    st->CtrlList.AddMsg(0, 176, 1, 20);
    st->CtrlList.AddMsg(3 * q, 176, 1, 60);

    // Song-wide lists.
    s->KaraokeList.AddText(0, 0, 0, "Alle");
    s->KaraokeList.AddText(q, 0, 0, "meine");
    s->KaraokeList.AddText(bar, 0, 0, "\r");
    s->ChordList.AddText(0, 0, 0, "C@x32010");
    s->ChordList.AddText(bar, 0, 0, "G7@320001");
    s->ChordList.AddText(2 * bar, 0, 0, "Am");
    at = -1;
    s->MetaEvents.InsertAt(std::make_unique<TMetaStrCounter>(FixtureMeta(bar, 6, "Refrain")), at);
    at = -1;
    s->MetaEvents.InsertAt(std::make_unique<TMetaStrCounter>(FixtureMeta(0, 1, "Volkslied")), at);
    s->SysExColl.AddSysex(0, FixtureSysex({0x7E, 0x7F, 0x09, 0x01, 0xF7}), false);
    s->BuildScoreLayout(false);
    AddFixtureLayouts(*s);
    s->Modified = false;
    return s;
}

} // namespace edittest
