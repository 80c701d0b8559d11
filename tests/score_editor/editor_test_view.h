#pragma once
// A concrete editing view for the tests and the benchmark: the first page
// of a song's main score laid out as the page driver lays out its pages
// (flow mode at the page's own scale, systems stacked between the margins
// "yToNextSys" apart), the systems placed on the layout's first page in
// page units so that the page's hit tests and the layout's note searches
// find them, and painted at the view's zoom with the page's top left corner
// at the control's. Slots the derived views
// supply are kept minimal: relayout lays the page out again and counts the
// ranges asked. A recording host stands in for the score editor window.

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "Zor_Lib/zor_SVG.h"
#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_NoteAction.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_NoteFont.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "layout/u_MarkedList.h"
#include "model/u_StrCounter.h"
#include "score_editor/K_ScoreEditorBase.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace editortest {

// What a view hands up, kept in order.
class TRecordingHost : public TScoreEditorOwner {
public:
    void ExecuteUndoable(std::unique_ptr<TUndoBasisObject> record) override { Records.push_back(std::move(record)); }
    void RefreshPartDisplay() override { ++PartRefreshes; }
    void BarSelectionChanged(bool barsSelected) override { BarNotices.push_back(barsSelected); }
    void RebuildViews() override { ++Rebuilds; }

    std::vector<std::unique_ptr<TUndoBasisObject>> Records;
    int PartRefreshes = 0;
    std::vector<bool> BarNotices;
    int Rebuilds = 0;
};

class TTestEditorView : public TScoreEditorBase {
public:
    // zoom: pixels per page unit.
    TTestEditorView(TTapeSong& song, double zoom, QWidget* parent = nullptr)
        : TScoreEditorBase(parent)
        , m_zoom(zoom)
    {
        TScoreData* layout = song.GetScoreData(0);
        if (!layout)
            return;
        BindEditSong(song, *layout, svk::Page, 0);
        layOutPage();
    }
    ~TTestEditorView() override
    {
        // The marks refer to laid-out notes of the page.
        FMarkedList.DetachNotes();
    }

    [[nodiscard]] TPageObject* CurrentPage() const override { return m_page; }
    [[nodiscard]] std::int32_t GetCurrentStaff() const override { return ScoreNumber; }
    // Kept (pitch, absolute tick and length of each call) and, with
    // InsertNotes, inserted as the page view does: one record handed up.
    void InsertNote(TPlayMIDIMsgInfos& note, std::int32_t length, TPart* part, TTrackHeader* track) override
    {
        Inserted.push_back({note.Pitch, note.Tick, length});
        TTapeSong* song = EditSong();
        if (!InsertNotes || !song || !part || !track)
            return;
        int number = -1;
        for (int t = 1; t <= 64; ++t)
            if (&song->Track(t) == track)
                number = t;
        auto notes = std::make_unique<TNoteMsgList>();
        notes->Add(std::make_unique<TNoteMsg>(note.Pitch, 100, 0, note.Tick - part->StartTick, length, 0, nullptr));
        HandUpUndo(BuildNoteListUndo(*song, 1, 0, notes, part, number), true);
    }
    bool InsertNotes = false;
    void ContinueBarMarks(TGraficCollection& list, std::int32_t tick) override
    {
        HandUpUndo(BuildContinueBarMarks(list, tick), true);
    }
    void RebuildAndPaint() override
    {
        layOutPage();
        Invalidate();
    }
    bool RelayoutFrom(std::int32_t firstBar, std::int32_t lastBar) override
    {
        Relayouts.emplace_back(firstBar, lastBar);
        layOutPage();
        return true;
    }
    void RedrawCurrentLine() override {}
    void NotifyBarSelection(bool clear) override
    {
        if (clear && FSelectedBars.Count() > 0) {
            DrawSelectedBars(true);
            FSelectedBars.Clear();
        }
        if (Owner())
            Owner()->BarSelectionChanged(FSelectedBars.Count() > 0);
    }
    void DeleteOrMovePageObjects() override {}
    void DeleteMarked() override {}

    // The page laid out again from its first bar; the current system,
    // staff and bar are gone with the old systems.
    void layOutPage()
    {
        TScoreData* layout = GetScoreData();
        FMarkedList.DetachNotes();
        FCurLine = nullptr;
        FCurStaff = nullptr;
        FCurBar = nullptr;
        FCurBarNotes = nullptr;
        m_page = nullptr;
        if (!layout)
            return;
        m_page = layout->GetPage(0);
        if (!m_page)
            m_page = layout->AddPage(1, 1, 0, 0);
        m_page->Lines.ClearAndFree();
        if (layout->PrintTracks().Count() == 0)
            return;
        const TPrintSectionData& section = *layout->PrintSection;
        PageWidth = layout->PWith;
        PageHeight = layout->PHeight;
        PrepareLayout();
        FLineScale = section.NotSize;
        Scale = Zoom = FLineScale;
        InitNoteFontMetrics(43, 115, 600, FLineScale);
        SetCanvas(&m_measure);
        const std::int32_t top = section.SpaceTop, bottom = layout->PHeight - section.SpaceBottom;
        std::int32_t y = top;
        {
            TScoreBase::TLayoutCall call(*this);
            std::int32_t first = 1;
            while (first <= PrintedBarCount) {
                auto s = std::make_unique<TPageLineObject>(first, 0, std::make_unique<TBarInfoColl>(false),
                                                           layout->PrintTracks(), nullptr, layout->LM, 0, 600, 1.0);
                FillPageLine(m_measure, first, PrintedBarCount, *s, nullptr, 0, true, false);
                if (s->BarCount() == 0)
                    break;
                s->LayoutStaffs(nullptr, 0, false);
                std::int64_t staffs = 0;
                for (const auto& staff : s->Staffs)
                    staffs += staff->Shown ? staff->Height : 0;
                const auto height = static_cast<std::int32_t>(static_cast<double>(staffs) * FLineScale);
                if (y > top && y + height > bottom)
                    break;
                s->MoveTo(y, height, FLineScale, 0);
                first = zor::checkedAdd<std::int32_t>(first, s->BarCount());
                y = zor::checkedAdd(y, height + section.yToNextSys);
                m_page->Lines.Add(std::move(s));
            }
        }
        SetViewZoom(m_zoom);
        // The glyphs take their zoom from Zoom, as the staff lines take Scale.
        Zoom = Scale;
    }

    // The insert ghost is drawn inverted: each call draws or erases it. Kept
    // as a call, drawn only when the test asks for the pixels.
    void DrawInsertCursor(int x, int y) override
    {
        GhostDraws.emplace_back(x, y);
        if (DrawGhosts)
            TScoreEditorBase::DrawInsertCursor(x, y);
    }
    bool DrawGhosts = false;

    std::vector<std::pair<std::int32_t, std::int32_t>> Relayouts;
    std::vector<std::pair<int, int>> GhostDraws;
    std::vector<std::array<std::int32_t, 3>> Inserted;
    int Paints = 0;

protected:
    void Paint() override
    {
        ++Paints;
        plat::Canvas& c = GetCanvas();
        c.Brush.Color = 0xFFFFFF;
        c.Brush.Style = plat::TBrushStyle::bsSolid;
        c.FillRect({0, 0, width(), height()});
        // The image is drawn anew: no figure stands on it any more.
        FBarFrame.Left = -1;
        TScoreData* layout = GetScoreData();
        if (!layout || !m_page)
            return;
        try {
            InitNoteFontMetrics(43, 115, FontPixelsPerInch(), Scale);
            ResetLineState();
            bool firstOfPage = true;
            for (const auto& s : m_page->Lines) {
                const int top = static_cast<int>(zor::checkedTrunc(s->Top * ViewZoom()));
                DrawPageLine(OutputCanvas(), static_cast<int>(zor::checkedTrunc(layout->LM * ViewZoom())), nullptr,
                             *s, false, false, firstOfPage, 30000, top - s->Top);
                firstOfPage = false;
            }
        } catch (const zor::ZorError&) {
            // What was drawn stays.
        }
        DrawSelectedBars(true);
    }

private:
    double m_zoom = 1.0;
    TStateCanvas m_measure{1, 96, nullptr};
    TPageObject* m_page = nullptr;   // the layout's
};

// A chord name, lyric, karaoke or track text marked alone on the first
// staff, as a click on it marks it (its frame at layout x 900, y posY).
// False when the mark was refused.
inline bool MarkTextAlone(TScoreEditorBase& view, TStrCounter& text, const void* list, std::uint8_t kind,
                          std::int32_t tick, double zoom, std::int32_t posY)
{
    view.FMarkedList.UnmarkAll();
    TSymbolMsgInfos in;
    ClearHitRecord(in);
    in.Tick = tick;
    in.Target = &text;
    in.Text = text.GetText();
    in.NoteList = list;
    in.Verse = 1;
    in.Staff = 0;
    in.PosX = 900;
    in.PosY = posY;
    TStateCanvas measure(1, 96, nullptr);
    return view.FMarkedList.MarkString(measure, in, 0, zoom, false, 30, 0, "Arial", kind) >= 0;
}

} // namespace editortest
