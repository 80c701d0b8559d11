/*
 * Gathers what a rectangle covers in one laid-out system and appends it to the caller's list.
 * CollectLineObjects first rejects systems that the vertically widened frame misses, then walks
 * staff by staff and bar by bar. Notes are measured and entered there directly, with sameNote
 * folding further pieces of a note into the entry already made. Symbols, texts and chord names
 * come through TFrameCollector, which the system's Visit methods drive. Both routes look for
 * duplicates only from the list's size at entry on, so results of earlier calls are not merged
 * with new ones.
 */
#include "score_editor/u_ScoreFindTool.h"

#include <algorithm>
#include <cmath>

#include "Zor_Lib/zor_checked.h"
#include "layout/u_BarInfo.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_BarNotes.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_StrCounter.h"
#include "model/u_Part.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"

namespace {

bool overlaps(std::int32_t l1, std::int32_t t1, std::int32_t r1, std::int32_t b1, std::int32_t l2, std::int32_t t2,
              std::int32_t r2, std::int32_t b2)
{
    return l1 < r2 && l2 < r1 && t1 < b2 && t2 < b1;
}

// The entry a further piece of the same sounding note joins, or that holds
// the piece in its group already.
TSymbolObject* sameNote(TSymbolObjectList& result, std::size_t from, const TNoteItem& item, std::int32_t track)
{
    for (std::size_t k = from; k < result.size(); ++k) {
        TSymbolObject& e = *result[k];
        if (e.Kind != ssm_Noten || e.Infos.Track != track || !e.Infos.Note)
            continue;
        // The group is searched by address first, since CollectTiedPieces may have listed this
        // very piece when an earlier one was entered.
        if (e.Infos.TiedNotes)
            for (const TNoteItem* n : *e.Infos.TiedNotes)
                if (n == &item)
                    return &e;
        const TNoteItem& first = *e.Infos.Note;
        // Pieces belong together when they share the message; if either has none, the source tick
        // decides. The key must match as well, so the notes of a chord on one tick stay separate
        // entries.
        const bool sameMessage = item.Msg && first.Msg ? item.Msg == first.Msg : first.SourceTick == item.SourceTick;
        if (sameMessage && first.Key == item.Key)
            return &e;
    }
    return nullptr;
}

// Takes every box that overlaps the frame (page units from the system's
// origin) into the result as its own entry; an object standing on several
// staffs (score-wide symbols, chord names) is taken once. Each taken event
// is flagged as marked.
class TFrameCollector : public TObjectBoxVisitor {
public:
    TFrameCollector(TSymbolObjectList& result, std::size_t from, std::int32_t l, std::int32_t t, std::int32_t r,
                    std::int32_t b, int lineIndex)
        : m_result(result), m_from(from), m_l(l), m_t(t), m_r(r), m_b(b), m_line(lineIndex)
    {
    }
    void Begin(std::int32_t track, int partIndex, std::int32_t printTrack)
    {
        m_track = track;
        m_part = partIndex;
        m_printTrack = printTrack;
    }
    bool Wants(int /*kind*/, const plat::TRect& box) override
    {
        // Mirrored boxes are put in order, and a box without width or height gets one unit. A
        // vertical line at x 50 becomes 50..51, so a frame that begins at 50 still takes it; as
        // 50..50 it would fail the strict test.
        return overlaps(std::min(box.Left, box.Right), std::min(box.Top, box.Bottom),
                        std::max(box.Left, box.Right) + (box.Left == box.Right ? 1 : 0),
                        std::max(box.Top, box.Bottom) + (box.Top == box.Bottom ? 1 : 0), m_l, m_t, m_r, m_b);
    }
    bool Take(int kind, TSymbolMsgInfos& info) override
    {
        // Kind and target address together identify an object. The first staff that meets it gives
        // the entry its track and staff.
        for (std::size_t k = m_from; k < m_result.size(); ++k)
            if (m_result[k]->Kind == kind && m_result[k]->Infos.Target == info.Target)
                return false;
        auto entry = std::make_unique<TSymbolObject>();
        entry->Kind = static_cast<std::uint8_t>(kind);
        entry->Infos = info;
        TSymbolMsgInfos& e = entry->Infos;
        e.Track = m_track;
        // Only part symbols and lyrics keep the part index; other kinds get -1. Staff takes the
        // print track index here, whereas note entries store the staff's position in the system.
        e.PartIndex = kind == ssm_PartSymbol || kind == ssm_Lyric ? m_part : -1;
        e.Staff = m_printTrack;
        e.LineIndex = m_line;
        // These two target classes carry a flag to set. A null or other target fails both casts
        // and is entered without one.
        if (auto* g = dynamic_cast<TGraficCharCounter*>(e.Target))
            g->Selected = 1;
        else if (auto* t = dynamic_cast<TStrCounter*>(e.Target))
            t->Marked = true;
        m_result.push_back(std::move(entry));
        return false;
    }

private:
    TSymbolObjectList& m_result;
    std::size_t m_from;
    std::int32_t m_l, m_t, m_r, m_b;
    int m_line;
    std::int32_t m_track = 0, m_printTrack = 0;
    int m_part = -1;
};

} // namespace

int CollectLineObjects(TZor_Canvas& canvas, const TTapeSong& song, const TScoreData& layout,
                       const TPageLineObject& system, bool pageView, int systemIndex, std::int32_t left,
                       std::int32_t top, std::int32_t right, std::int32_t bottom, double staffScale,
                       TSymbolObjectList& result, std::int32_t scoreNumber)
{
    if (!system.Bars || staffScale <= 0)
        return 0;
    const std::size_t before = result.size();
    // Texts above and below a system count: the test is widened.
    const std::int32_t m = zor::checkedRoundInt(200 / staffScale);
    // At a staffScale of 2 the margin is 200 / 2 = 100, at 0.5 it is 400. It serves this rejection
    // test alone; the objects are measured against the frame as given.
    const std::int32_t wideTop = zor::checkedSub(top, m), wideBottom = zor::checkedAdd(bottom, m);
    if (!overlaps(system.Left, system.Top, system.Right, system.Bottom, left, wideTop, right, wideBottom))
        return 0;
    // Object boxes stand relative to the system's origin.
    const std::int32_t rl = left - system.Left, rt = top - system.Top;
    const std::int32_t rr = right - system.Left, rb = bottom - system.Top;
    const int lineIndex = pageView ? systemIndex : 0;
    TFrameCollector collect(result, before, rl, rt, rr, rb, lineIndex);
    const TPrintSectionData* section = layout.PrintSection.get();
    for (int si = 0; si < system.Staffs.Count(); ++si) {
        const TPageLineTrackObject& staff = *system.Staffs[si];
        if (!staff.Shown || !staff.PrintTrack || staff.TrackNumber < 1 || staff.TrackNumber > 64)
            continue;
        const TPrintTrackObject& printTrack = *staff.PrintTrack;
        const TTrackHeader& track = song.Track(staff.TrackNumber);
        // Staffs of kind 1 hold eight layers, others four. The voice number further down folds
        // them back to 1..4: layer 5 gives (5 - 1) % 4 + 1 = 1, layer 8 gives 4.
        const int layers = staff.StaffKind() == 1 ? 8 : 4;
        for (int b = 0; b < system.Bars->Count(); ++b) {
            TBarInfoObject& bar = *(*system.Bars)[b];
            if (!(bar.Left < right && left < bar.Right))
                continue;
            // A staff whose track has no part at this bar yields nothing for it, not even
            // score-wide symbols; another staff can still deliver those.
            const TPart* barPart = track.FindPartByBar(bar.BarNumber);
            if (!barPart)
                continue;
            for (int layer = 1; layer <= layers; ++layer) {
                const TVoiceLayer& l = staff.Layer(layer);
                // A layer may hold fewer bars than the system. The index b serves both lists, so
                // it is checked before Items(b).
                if (b >= l.Notes.Count())
                    continue;
                const TBarNoteObject& notes = *l.Notes.Items(b);
                for (int i = 0; i < notes.Count(); ++i) {
                    TNoteItem* item = notes.Items(i);
                    if (!item->isNote())
                        continue;
                    plat::TRect r;
                    std::int32_t headX = 0, headY = 0;
                    system.GetNoteRect(bar, *item, r, staffScale, headY, headX, system.Top, staff, layer - 1);
                    if (!overlaps(r.Left, r.Top, r.Right, r.Bottom, rl, rt, rr, rb))
                        continue;
                    int partIndex = -1;
                    // The part is looked up again by the note's source tick, so it can differ from
                    // barPart. A note without one is left out before it gets marked.
                    const TPart* part = track.FindPartAt(item->SourceTick, partIndex);
                    if (!part)
                        continue;
                    item->Marked = 1;
                    if (TSymbolObject* e = sameNote(result, before, *item, staff.TrackNumber)) {
                        // Note entries from before on were given their group list in this call, so
                        // it exists. A piece that matched by message only is added once, and the
                        // entry count stays the same.
                        auto& group = *e->Infos.TiedNotes;
                        if (std::find(group.begin(), group.end(), item) == group.end())
                            group.push_back(item);
                        continue;
                    }
                    auto entry = std::make_unique<TSymbolObject>();
                    entry->Kind = ssm_Noten;
                    TSymbolMsgInfos& info = entry->Infos;
                    ClearHitRecord(info);
                    info.Tick = item->Tick;
                    info.PrevTick = item->Tick;
                    info.Note = item;
                    info.NoteKey2 = item->Msg ? item->Msg->Data1 : item->Key;
                    info.NoteValue1 = item->Msg ? item->Msg->Data2 : 0;
                    info.Track = staff.TrackNumber;
                    info.PartIndex = partIndex;
                    info.Staff = si;
                    info.Voice = (layer - 1) % 4 + 1;
                    info.NoteList = &part->NoteList;
                    info.ItemIndex = i;
                    info.LineIndex = lineIndex;
                    info.ScreenX = system.Left;
                    info.ScreenY = staff.Top;
                    info.PosX = headX;
                    info.PosY = headY;
                    info.OffsetX = headX;
                    info.OffsetY = headY;
                    // Counts both end ticks: 0 to 95 gives 96. An end at or before the start gives
                    // 0.
                    info.Length = item->EndTick > item->Tick ? item->EndTick - item->Tick + 1 : 0;
                    info.TiedNotes = std::make_unique<std::vector<TNoteItem*>>();
                    CollectTiedPieces(l, b, i, *info.TiedNotes);
                    // The listed pieces are marked even where the frame does not reach them, so
                    // the note is flagged as a whole.
                    for (TNoteItem* n : *info.TiedNotes)
                        n->Marked = 1;
                    result.push_back(std::move(entry));
                }
            }
            // Without print section data the notes are still collected, and the symbol and text
            // visits are left out.
            if (!section)
                continue;
            // Symbols and texts of the part and the print track, the
            // score-wide symbols, chord names and karaoke texts.
            collect.Begin(staff.TrackNumber, track.Parts.IndexOf(barPart), staff.PrintTrackIndex);
            TSymbolMsgInfos scratch;
            system.VisitTextBoxes(staffScale, canvas, b, staff, barPart, printTrack, *section, collect, scratch);
            collect.Begin(staff.TrackNumber, -1, staff.PrintTrackIndex);
            system.VisitGlobalSymbolBoxes(staffScale, b, staff, printTrack, layout.GlobalGrafics, collect, scratch);
            if (printTrack.Chords)
                system.VisitChordBoxes(staffScale, canvas, *section, b, staff, printTrack, scoreNumber,
                                       &song.TuneList, &song.ChordList, true, collect, scratch);
            if (printTrack.Lyrics)
                system.VisitChordBoxes(staffScale, canvas, *section, b, staff, printTrack, scoreNumber,
                                       &song.TuneList, &song.KaraokeList, false, collect, scratch);
        }
    }
    return static_cast<int>(result.size() - before);
}
