// Moving and copying marked objects in the page view with the pointer, as a
// user drags them: part and track symbols, chord names, the pitch drag of
// marked notes, page objects; Ctrl switching between move and copy; and the
// page view's own edits: notes entered on a MIDI keyboard, continued bar
// marks, breaks and deleting with the next note marked. Every edit is one
// record and its undo gives the song back byte for byte.

// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "tests/render/score_view_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>

#include <QImage>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include "editing/u_do_EventUndo.h"
#include "editing/u_do_ScoreAction.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_FreeDraw.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_GraficCollection.h"
#include "model/u_NotenAttribute.h"
#include "model/u_StrCounterColl.h"
#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/zor_prt.h"
#include "score_editor/D_GlobalSymbole2.h"
#include "score_editor/D_GlobaleSymbole.h"
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include "score_editor/K_ScoreEditor.h"
#include "song/u_Undo.h"
#include "tests/editing/part_global_test_util.h"
#include "tests/score_editor/editor_test_view.h"
#include "tests/score_editor/page_view_steps.h"
#include "tests/support/modal_steps.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_page_move {

constexpr int Bars = 24;
constexpr double Zoom = 0.3;
// Far enough apart in time that no press is taken for a double click.
constexpr int Pause = 600;

class TBoxes : public TObjectBoxVisitor {
public:
    bool Wants(int kind, const plat::TRect& box) override
    {
        Found.emplace_back(kind, box);
        return false;
    }
    bool Take(int, TSymbolMsgInfos&) override { return false; }
    std::vector<std::pair<int, plat::TRect>> Found;
};

struct PageMove : ::testing::Test {
    void SetUp() override
    {
        partglobal::registerAppliers();
        RegisterScoreUndoAppliers();
        RegisterEventUndoAppliers();
        // Quarters on track 2, a bass in half notes on track 3.
        TPart& high = song.part(2, 1, Bars);
        TPart& low = song.part(3, 1, Bars);
        for (int b = 1; b <= Bars; ++b) {
            song.quarters(high, b, 4, 72);
            viewtest::Song::note(low, song.bar(b), song.bar(b) + 180, 48);
            viewtest::Song::note(low, song.bar(b) + 192, song.bar(b) + 370, 43);
        }
        song.layout().Fields.SetSingleRange(0, Bars);
    }
    void open()
    {
        pageviewtest::openPageView(view, song.s, song.layout(), host, Zoom);
        if (HasFatalFailure())
            return;
        ASSERT_GT(page().Lines.Count(), 1);
    }
    [[nodiscard]] TScoreData& layout() { return song.layout(); }
    [[nodiscard]] TPageObject& page() { return *layout().Pages[0]; }
    [[nodiscard]] TPageLineObject& system(int i) { return *page().Lines[i]; }
    [[nodiscard]] TBarInfoObject& bar(int sys, int b) { return *(*system(sys).Bars)[b]; }
    [[nodiscard]] std::int32_t barWidth(int b) { return bar(0, b + 1).Left - bar(0, b).Left; }
    [[nodiscard]] QPoint client(std::int32_t px, std::int32_t py) const
    {
        int x0 = 0, y0 = 0;
        EXPECT_TRUE(view->GetPageScreenOrigin(0, x0, y0));
        return {x0 + static_cast<int>(std::lround(px * Zoom)), y0 + static_cast<int>(std::lround(py * Zoom))};
    }
    void click(std::pair<std::int32_t, std::int32_t> p)
    {
        QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, client(p.first, p.second), Pause);
    }
    // Press, two moves and the release; the modifiers held from the first
    // move on.
    void drag(std::pair<std::int32_t, std::int32_t> from, std::int32_t dx, std::int32_t dy,
              Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        const QPoint a = client(from.first, from.second);
        const QPoint b = client(from.first + dx, from.second + dy);
        QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, a, Pause);
        pageviewtest::sendLeftMove(*view, (a + b) / 2, m);
        pageviewtest::sendLeftMove(*view, b, m);
        QTest::mouseRelease(view.get(), Qt::LeftButton, m, b);
    }
    // The centre (page units) of the one text or symbol box of a staff of
    // the first system in the bar.
    [[nodiscard]] std::pair<std::int32_t, std::int32_t> symbolAt(int staff, int b, int kind)
    {
        TBoxes boxes;
        TSymbolMsgInfos scratch;
        TPageLineObject& s = system(0);
        s.VisitTextBoxes(layout().PrintSection->NotSize, view->OutputCanvas(), b, *s.Staffs[staff],
                         song.s.Track(s.Staffs[staff]->TrackNumber).Parts[0], *s.Staffs[staff]->PrintTrack,
                         *layout().PrintSection, boxes, scratch);
        for (const auto& [k, r] : boxes.Found)
            if (k == kind)
                return {s.Left + (r.Left + r.Right) / 2, s.Top + (r.Top + r.Bottom) / 2};
        ADD_FAILURE() << "no box of kind " << kind;
        return {0, 0};
    }
    [[nodiscard]] std::pair<std::int32_t, std::int32_t> noteAt(int sys, int staff, int b, int i = 0)
    {
        TPageLineObject& s = system(sys);
        const TPageLineTrackObject& st = *s.Staffs[staff];
        const TBarNoteObject& notes = *st.Layer(1).Notes.Items(b);
        int n = -1;
        for (int k = 0; k < notes.Count(); ++k)
            if (notes.Items(k)->isNote() && ++n == i) {
                plat::TRect r;
                std::int32_t hx = 0, hy = 0;
                s.GetNoteRect(bar(sys, b), *notes.Items(k), r, layout().PrintSection->NotSize, hy, hx, s.Top, st, 0);
                return {s.Left + (r.Left + r.Right) / 2, s.Top + (r.Top + r.Bottom) / 2};
            }
        ADD_FAILURE() << "no note";
        return {0, 0};
    }
    [[nodiscard]] std::unique_ptr<TUndoBasisObject> onlyRecord() { return pageviewtest::takeOnlyRecord(host); }

    viewtest::Song song;
    editortest::TRecordingHost host;
    std::unique_ptr<TScoreEditor> view;
};

TEST_F(PageMove, APartSymbolDraggedABarOnMovesAndWithCtrlCopiesAsOneExactRecord)
{
    TPart& p = *song.s.Track(2).Parts[0];
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        while (p.GraficList.Count() > 0)
            p.GraficList.DeleteAndFree(0);
        TGraficCharCounter* s = p.GraficList.InsertSymbol(song.bar(3) + 96, -60, 0, 144, 0, 10, 0, 43, nullptr);
        const std::int32_t yPos = s->yPos;
        open();
        const auto at = symbolAt(0, 2, ssm_PartSymbol);
        click(at);
        ASSERT_EQ(view->FMarkedList.Count(), 1);
        const auto before = partglobal::songForms(song.s);
        drag(at, barWidth(2), 0, copy ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_EQ(view->ScreenWorkMode(), swm_SelectMode);
        auto record = onlyRecord();
        ASSERT_EQ(p.GraficList.Count(), copy ? 2 : 1);
        const TGraficCharCounter& moved = *p.GraficList[p.GraficList.Count() - 1];
        EXPECT_EQ(moved.Tick, song.bar(4) + 96 - p.StartTick);
        EXPECT_EQ(moved.yPos, yPos);
        if (copy)
            EXPECT_EQ(p.GraficList[0]->Tick, song.bar(3) + 96);
        partglobal::expectExactUndoRedo(song.s, before, std::move(record));
    }
}

TEST_F(PageMove, CtrlSwitchesTheDragCodeWhileTheButtonIsHeld)
{
    TPart& p = *song.s.Track(2).Parts[0];
    p.GraficList.InsertSymbol(song.bar(2) + 96, -60, 0, 144, 0, 10, 0, 43, nullptr);
    open();
    const auto at = symbolAt(0, 1, ssm_PartSymbol);
    click(at);
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, client(at.first, at.second), Pause);
    ASSERT_EQ(view->ScreenWorkMode(), swm_MoveMode);
    EXPECT_EQ(view->FSubMoveMode, TScoreEditorBase::MarksMove);
    QTest::keyPress(view.get(), Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(view->FSubMoveMode, TScoreEditorBase::MarksCopy);
    QTest::keyRelease(view.get(), Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(view->FSubMoveMode, TScoreEditorBase::MarksMove);
    // A release without travel drops nothing.
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, client(at.first, at.second));
    EXPECT_TRUE(host.Records.empty());
    EXPECT_EQ(view->ScreenWorkMode(), swm_SelectMode);
}

// Track symbols copied together: a bar-start mark (112) first in the list,
// then a plain symbol later in the bar. Every copy moves by the drop's tick
// difference; the mark keeps its offsets.
TEST_F(PageMove, ABarStartMarkCopiedWithOtherSymbolsLeavesTheirTickDifferenceAlone)
{
    TGraficCollection& list = layout().PrintTracks()[0]->TrackGraficList;
    list.InsertSymbol(song.bar(3), 60, 0, 112, 0, 10, 0, 43, nullptr);
    TGraficCharCounter* plain = list.InsertSymbol(song.bar(3) + 192, -70, 0, 144, 0, 10, 0, 43, nullptr);
    open();
    ASSERT_EQ(list.Count(), 2);
    const std::int32_t plainY = plain->yPos, plainX = plain->xDelta;
    // Both marked by Ctrl clicks, the plain one grabbed.
    TBoxes boxes;
    TSymbolMsgInfos scratch;
    TPageLineObject& s0 = system(0);
    s0.VisitTextBoxes(layout().PrintSection->NotSize, view->OutputCanvas(), 2, *s0.Staffs[0],
                      song.s.Track(2).Parts[0], *s0.Staffs[0]->PrintTrack, *layout().PrintSection, boxes, scratch);
    std::vector<std::pair<std::int32_t, std::pair<std::int32_t, std::int32_t>>> boxesByX;
    for (const auto& [k, r] : boxes.Found)
        if (k == ssm_TrackSymbol)
            boxesByX.push_back({r.Left, {s0.Left + (r.Left + r.Right) / 2, s0.Top + (r.Top + r.Bottom) / 2}});
    ASSERT_EQ(boxesByX.size(), 2u);
    std::sort(boxesByX.begin(), boxesByX.end());
    for (const auto& f : boxesByX)
        QTest::mouseClick(view.get(), Qt::LeftButton, Qt::ControlModifier, client(f.second.first, f.second.second),
                          Pause);
    ASSERT_EQ(view->FMarkedList.Count(), 2);
    const auto at = boxesByX[1].second;
    const auto before = partglobal::songForms(song.s);
    drag(at, barWidth(2), 0, Qt::ControlModifier);
    auto record = onlyRecord();
    ASSERT_EQ(list.Count(), 4);
    std::vector<std::pair<int, std::int32_t>> found;
    for (const auto& s : list)
        found.emplace_back(s->Char, s->Tick);
    EXPECT_NE(std::find(found.begin(), found.end(), std::make_pair(112, song.bar(4))), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), std::make_pair(144, song.bar(4) + 192)), found.end());
    for (const auto& s : list)
        if (s->Char == 112)
            EXPECT_EQ(s->yPos, 60);
        else
            EXPECT_EQ(s->yPos, plainY) << plainX;
    // A copy leaves the old marks.
    EXPECT_EQ(view->FMarkedList.Count(), 2);
    partglobal::expectExactUndoRedo(song.s, before, std::move(record));
}

// A bar-end symbol (127) stands at the end of its bar: dropped in the first
// half of a bar it goes to the end of the bar before, in the second half to
// the end of that bar.
TEST_F(PageMove, ABarEndSymbolDroppedInABarsFirstHalfLandsAtTheEndOfTheBarBefore)
{
    layout().GlobalGrafics.InsertSymbol(song.bar(3), 0, 0, 127, 0, 10, 0, 43, nullptr);
    open();
    for (const bool secondHalf : {false, true}) {
        SCOPED_TRACE(secondHalf ? "second half" : "first half");
        TBoxes boxes;
        TSymbolMsgInfos scratch;
        TPageLineObject& s0 = system(0);
        ASSERT_EQ(layout().GlobalGrafics[0]->Tick, song.bar(3));
        s0.VisitGlobalSymbolBoxes(layout().PrintSection->NotSize, 2, *s0.Staffs[0], *s0.Staffs[0]->PrintTrack,
                                  layout().GlobalGrafics, boxes, scratch);
        ASSERT_EQ(boxes.Found.size(), 1u);
        const plat::TRect r = boxes.Found[0].second;
        const std::pair<std::int32_t, std::int32_t> at{s0.Left + r.Left + 2, s0.Top + (r.Top + r.Bottom) / 2};
        click(at);
        ASSERT_EQ(view->FMarkedList.Count(), 1);
        ASSERT_EQ(view->FMarkedList[0]->Kind, mk::GlobalSymbol);
        // Into the fifth bar: a quarter or three quarters of its width.
        const std::int32_t target = bar(0, 4).Left + (bar(0, 4).Right - bar(0, 4).Left) * (secondHalf ? 3 : 1) / 4;
        const auto before = partglobal::songForms(song.s);
        drag(at, target - at.first, 0);
        auto record = onlyRecord();
        ASSERT_EQ(layout().GlobalGrafics.Count(), 1);
        EXPECT_EQ(layout().GlobalGrafics[0]->Tick, secondHalf ? song.bar(5) : song.bar(4));
        partglobal::expectExactUndoRedo(song.s, before, std::move(record));
        // Back to bar 3 for the next case.
        partglobal::undo(song.s);
        view->ApplyLayoutAndPaint(false);
        view->ClearMarks(false);
    }
}

// A lyric of the upper staff dropped on the staff below, a bar on, lands in
// the part of that staff's track.
TEST_F(PageMove, ALyricDroppedOnTheStaffBelowLandsInThatTracksPart)
{
    TPart& upper = *song.s.Track(2).Parts[0];
    TPart& lower = *song.s.Track(3).Parts[0];
    for (int i = 0; i < 2; ++i) {
        layout().PrintTracks()[i]->Strophen = true;
        layout().PrintTracks()[i]->Lyrics = true;
    }
    upper.LyricsList.AddText(song.bar(2) + 96 - upper.StartTick, 1, 0, "la");
    open();
    const auto at = symbolAt(0, 1, ssm_Lyric);
    click(at);
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    ASSERT_EQ(view->FMarkedList[0]->Kind, mk::Lyric);
    // The pointer onto the lower staff's lines.
    const TPageLineTrackObject& low = *system(0).Staffs[1];
    const std::int32_t down =
        low.Top + static_cast<std::int32_t>(std::lround((low.FirstDist + 20) * view->FLineScale)) - at.second;
    const auto before = partglobal::songForms(song.s);
    drag(at, barWidth(1), down);
    auto record = onlyRecord();
    EXPECT_EQ(upper.LyricsList.Count(), 0);
    ASSERT_EQ(lower.LyricsList.Count(), 1);
    EXPECT_EQ(lower.LyricsList[0]->Tick, song.bar(3) + 96 - lower.StartTick);
    EXPECT_EQ(lower.LyricsList[0]->GetText(), "la");
    partglobal::expectExactUndoRedo(song.s, before, std::move(record));
}

// The first control point of a slur drawn from a marked note, dragged up:
// the stored bow takes the travel in layout units, as one record.
TEST_F(PageMove, ASlurControlPointDraggedIsCommittedAsOneExactRecord)
{
    open();
    TPart& p = *song.s.Track(2).Parts[0];
    const auto first = noteAt(0, 0, 1, 0);
    const auto last = noteAt(0, 0, 1, 2);
    click(first);
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::ControlModifier, client(last.first, last.second), Pause);
    ASSERT_EQ(view->FMarkedList.Count(), 2);
    view->AddSlurToMarked(1);
    ASSERT_EQ(host.Records.size(), 1u);
    song.s.Undo->Push(std::move(host.Records[0]));
    host.Records.clear();
    view->repaint();
    const auto& entry = static_cast<const TMarkedNotenObj&>(*view->FMarkedList[0]);
    ASSERT_EQ(entry.Infos.BowTick, song.bar(2));
    const plat::TPoint c = entry.Infos.BowPoints[1];
    TNoteMsg stored;
    ASSERT_TRUE(ReadStoredNote(p, song.bar(2) - p.StartTick, 72, stored));
    const auto* bow = dynamic_cast<const TBogenAttribut*>(stored.Attributes->FindExactType(0, attr::BowStart));
    ASSERT_NE(bow, nullptr);
    const std::int32_t y0 = bow->AnkerP1Y;
    const auto before = partglobal::songForms(song.s);
    drag({c.X, c.Y}, 0, -60);
    auto record = onlyRecord();
    ASSERT_TRUE(ReadStoredNote(p, song.bar(2) - p.StartTick, 72, stored));
    bow = dynamic_cast<const TBogenAttribut*>(stored.Attributes->FindExactType(0, attr::BowStart));
    ASSERT_NE(bow, nullptr);
    EXPECT_EQ(bow->AnkerP1Y, y0 - static_cast<std::int32_t>(std::lround(60 / view->FLineScale)));
    EXPECT_EQ(view->FMarkedList.Count(), 1);
    partglobal::expectExactUndoRedo(song.s, before, std::move(record));
}

// A picture moved on the page and then edited: the scale shows its own
// value, not the one used last, so OK keeps its size; Cancel changes
// neither the picture nor the settings; Load shows another existing file.
// A grip shows only x and y and its own grip size; OK is one exact record;
// the change button takes another grip.
TEST_F(PageMove, APageObjectDoubleClickedOpensItsDialogWithItsOwnScaleAndSize)
{
    const TempFolder dir;
    const std::string file = dir.file("pic.png");
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(file)));
    const std::string other = file + ".other.bmp";
    ASSERT_TRUE(image.save(QString::fromStdString(other), "BMP"));
    auto saved = std::move(MainSettings);
    MainSettings = std::make_unique<TConfigFile>("", 1);
    MainSettings->SetInteger(TGlobalSymbol2::PictureScaleSetting, 150);
    open();
    auto picture = std::make_unique<TFreeDrawPictureObject>(1000, 5200, 400, 300, file);
    picture->SetScale(80);
    picture->ScalePercent = 80;
    const std::int32_t width = picture->Width, height = picture->Height;
    page().FreeDraws.AddObject(std::move(picture));
    page().FreeDraws.AddObject(std::make_unique<TFreeDrawGuitarObject>(1000, 5800, 200, 200, "Am\\x02210"));
    view->Invalidate();
    auto* pic = static_cast<TFreeDrawPictureObject*>(page().FreeDraws[0]);
    const std::pair<std::int32_t, std::int32_t> at{pic->X + pic->Width / 2, pic->Y + pic->Height / 2};
    // Cancel: nothing changes.
    const auto before = partglobal::songForms(song.s);
    int shownScale = -1;
    modal_steps::WhenModal<TGlobalSymbol2>([&](TGlobalSymbol2& d) {
        shownScale = d.TextSizeSpin->value();
        EXPECT_EQ(d.TextSizeSpin->maximum(), 200);
        EXPECT_FALSE(d.WidthEdit->isHidden());
        d.TextSizeSpin->setValue(120);
        // Load shows another existing file; a missing one is refused.
        std::string startFolder;
        d.ChoosePicture = [&](const std::string& folder, std::string& path) {
            startFolder = folder;
            path = file + ".missing";
            return true;
        };
        d.LoadBttn->Click();
        EXPECT_EQ(d.StaticText->text().toStdString(), file);
        d.ChoosePicture = [&](const std::string&, std::string& path) {
            path = other;
            return true;
        };
        d.LoadBttn->Click();
        EXPECT_EQ(startFolder, std::filesystem::path(file).parent_path().string());
        EXPECT_EQ(d.StaticText->text().toStdString(), other);
        QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
    });
    QTest::mouseDClick(view.get(), Qt::LeftButton, Qt::NoModifier, client(at.first, at.second));
    EXPECT_EQ(shownScale, 80);
    EXPECT_TRUE(host.Records.empty());
    EXPECT_EQ(partglobal::songForms(song.s), before);
    EXPECT_EQ(MainSettings->GetInteger(TGlobalSymbol2::PictureScaleSetting, 0), 150);
    // OK without a change keeps the picture's size.
    modal_steps::WhenModal<TGlobalSymbol2>([&](TGlobalSymbol2& d) { QTest::mouseClick(d.OKBtn, Qt::LeftButton); });
    QTest::mouseDClick(view.get(), Qt::LeftButton, Qt::NoModifier, client(at.first, at.second), Pause);
    pic = static_cast<TFreeDrawPictureObject*>(page().FreeDraws[0]);
    EXPECT_EQ(pic->Width, width);
    EXPECT_EQ(pic->Height, height);
    EXPECT_EQ(MainSettings->GetInteger(TGlobalSymbol2::PictureScaleSetting, 0), 80);
    host.Records.clear();
    // The grip: its own size, x and y only; OK is one exact record.
    auto* grip = static_cast<TFreeDrawGuitarObject*>(page().FreeDraws[1]);
    grip->GripSize = 30;
    const std::pair<std::int32_t, std::int32_t> gripAt{grip->X + 20, grip->Y + 20};
    const auto beforeGrip = partglobal::songForms(song.s);
    modal_steps::WhenModal<TGlobalSymbol2>([&](TGlobalSymbol2& d) {
        EXPECT_EQ(d.TextSizeSpin->value(), 30);
        EXPECT_TRUE(d.WidthEdit->isHidden());
        EXPECT_EQ(d.AkkordEdit->text(), QStringLiteral("Am"));
        d.TextSizeSpin->setValue(40);
        d.LeftEdit->setText(QStringLiteral("110.0"));
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    });
    QTest::mouseDClick(view.get(), Qt::LeftButton, Qt::NoModifier, client(gripAt.first, gripAt.second), Pause);
    auto record = onlyRecord();
    grip = static_cast<TFreeDrawGuitarObject*>(page().FreeDraws[1]);
    EXPECT_EQ(grip->GripSize, 40);
    EXPECT_EQ(grip->X, MmTextToUnits("110.0"));
    EXPECT_EQ(grip->GetGripText(), "x02210");
    EXPECT_EQ(MainSettings->GetInteger(TGlobalSymbol2::GripSizeSetting, 0), 40);
    partglobal::expectExactUndoRedo(song.s, beforeGrip, std::move(record));
    host.Records.clear();
    // The change button takes another grip: its name becomes the chord, its
    // code the grip drawn; Cancel in the choice keeps the grip shown.
    const std::string otherCode = "#\x01" + std::string("x32010");
    modal_steps::WhenModal<TGlobalSymbol2>([&](TGlobalSymbol2& d) {
        d.ChooseGrip = [](std::string&, std::string&) { return false; };
        d.ChordChangeButton->Click();
        EXPECT_EQ(d.AkkordEdit->text(), QStringLiteral("Am"));
        d.ChooseGrip = [&](std::string& code, std::string& name) {
            code = otherCode;
            name = "C";
            return true;
        };
        d.ChordChangeButton->Click();
        EXPECT_EQ(d.AkkordEdit->text(), QStringLiteral("C"));
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    });
    QTest::mouseDClick(view.get(), Qt::LeftButton, Qt::NoModifier, client(grip->X + 20, grip->Y + 20), Pause);
    (void)onlyRecord();
    grip = static_cast<TFreeDrawGuitarObject*>(page().FreeDraws[1]);
    EXPECT_EQ(grip->GetChordText(), "C");
    EXPECT_EQ(grip->GetGripText(), otherCode);
    MainSettings = std::move(saved);
}

// A box and a free text double clicked open the properties dialog. OK with
// nothing edited keeps every place value to the unit (the fields show one
// decimal of a millimetre), a box of equal fill and gradient opens without
// the gradient and keeps them equal, a frame width of 0 stays 0, a font that
// is not installed selects the first of the list, and a text's "\#" lines
// come back as they were. Each OK is one exact record.
TEST_F(PageMove, ThePropertiesDialogKeepsWhatWasNotEdited)
{
    open();
    // 1003 units show as 42.5 mm, which would give 1004 back.
    auto box = std::make_unique<TFreeDrawPaintBoxObject>(1003, 5201, 401, 303, "");
    box->SetColours(0x0000FF, 0x0000FF, 0, 0x00FF00, true);
    page().FreeDraws.AddObject(std::move(box));
    auto text = std::make_unique<TFreeDrawTextObject>(1003, 6001, 801, 203, "eins\\#zwei");
    text->Font.Name = "No Such Face At All";
    text->Font.Size = 60;
    page().FreeDraws.AddObject(std::move(text));
    view->Invalidate();
    const auto placeOf = [](const TFreeDrawMainObject& o) { return std::vector<int>{o.X, o.Y, o.Width, o.Height}; };
    auto* b = static_cast<TFreeDrawPaintBoxObject*>(page().FreeDraws[0]);
    const std::vector<int> boxPlace = placeOf(*b);
    const auto beforeBox = partglobal::songForms(song.s);
    bool gradientShown = true, frameShown = true;
    modal_steps::WhenModal<TGlobalSymbDlg>([&](TGlobalSymbDlg& d) {
        gradientShown = d.VerlaufCheck->isChecked();
        frameShown = d.FrameCheck->isChecked();
        EXPECT_EQ(d.LeftEdit->text(), QStringLiteral("42.5"));
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    });
    QTest::mouseDClick(view.get(), Qt::LeftButton, Qt::NoModifier, client(b->X + 100, b->Y + 100));
    auto record = onlyRecord();
    b = static_cast<TFreeDrawPaintBoxObject*>(page().FreeDraws[0]);
    EXPECT_FALSE(gradientShown);
    EXPECT_FALSE(frameShown);
    EXPECT_EQ(placeOf(*b), boxPlace);
    EXPECT_EQ(b->FillColor2, b->FillColor);
    EXPECT_EQ(b->FrameLine, 0);
    EXPECT_EQ(partglobal::songForms(song.s), beforeBox);
    partglobal::expectExactUndoRedo(song.s, beforeBox, std::move(record));
    host.Records.clear();

    auto* t = static_cast<TFreeDrawTextObject*>(page().FreeDraws[1]);
    const std::vector<int> textPlace = placeOf(*t);
    const auto beforeText = partglobal::songForms(song.s);
    QString shownText;
    int face = -1;
    modal_steps::WhenModal<TGlobalSymbDlg>([&](TGlobalSymbDlg& d) {
        shownText = d.OutText->toPlainText();
        face = d.Schriften->currentIndex();
        d.TopEdit->setText(QStringLiteral("260.0"));
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    });
    QTest::mouseDClick(view.get(), Qt::LeftButton, Qt::NoModifier, client(t->X + 50, t->Y + 50), Pause);
    record = onlyRecord();
    t = static_cast<TFreeDrawTextObject*>(page().FreeDraws[1]);
    EXPECT_EQ(shownText, QStringLiteral("eins\nzwei"));
    EXPECT_EQ(face, 0);
    EXPECT_EQ(t->Name, "eins\\#zwei");
    EXPECT_EQ(t->X, textPlace[0]);
    EXPECT_EQ(t->Y, MmTextToUnits("260.0"));
    partglobal::expectExactUndoRedo(song.s, beforeText, std::move(record));
}

// Lyrics moved onto a staff whose track has no part at their new tick find
// no target: they stay where they were, and nothing is recorded.
TEST_F(PageMove, ALyricWithoutATargetPartStaysWhereItWas)
{
    TPart& upper = *song.s.Track(2).Parts[0];
    // The bass track holds a part only late in the song.
    song.s.Track(3).Parts.DeleteAndFree(0);
    song.part(3, 20, 2);
    for (int i = 0; i < 2; ++i) {
        layout().PrintTracks()[i]->Strophen = true;
        layout().PrintTracks()[i]->Lyrics = true;
    }
    upper.LyricsList.AddText(song.bar(2) + 96 - upper.StartTick, 1, 0, "la");
    open();
    ASSERT_EQ(system(0).Staffs.Count(), 2);
    const auto at = symbolAt(0, 1, ssm_Lyric);
    click(at);
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    const TPageLineTrackObject& low = *system(0).Staffs[1];
    const std::int32_t down =
        low.Top + static_cast<std::int32_t>(std::lround((low.FirstDist + 20) * view->FLineScale)) - at.second;
    const auto before = partglobal::songForms(song.s);
    drag(at, barWidth(1), down);
    EXPECT_TRUE(host.Records.empty());
    EXPECT_EQ(upper.LyricsList.Count(), 1);
    EXPECT_TRUE(partglobal::songForms(song.s) == before);
}

TEST_F(PageMove, AChordNameDroppedOneBarOnMovesToThatBarAndADropOffTheStavesDoesNothing)
{
    layout().PrintTracks()[0]->Chords = true;
    song.s.ChordList.AddText(song.bar(3), 0, 0, "Am7");
    open();
    TBoxes chords;
    TSymbolMsgInfos scratch;
    TPageLineObject& s = system(0);
    s.VisitChordBoxes(layout().PrintSection->NotSize, view->OutputCanvas(), *layout().PrintSection, 2,
                      *s.Staffs[0], *s.Staffs[0]->PrintTrack, 0, &song.s.TuneList, &song.s.ChordList, true, chords,
                      scratch);
    ASSERT_EQ(chords.Found.size(), 1u);
    const plat::TRect r = chords.Found[0].second;
    const std::pair<std::int32_t, std::int32_t> at{s.Left + (r.Left + r.Right) / 2, s.Top + (r.Top + r.Bottom) / 2};
    click(at);
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    // Off every staff: far below the last system of the page.
    drag(at, 0, page().Lines[page().Lines.Count() - 1]->Top + 5000 - at.second);
    EXPECT_TRUE(host.Records.empty());
    EXPECT_EQ(song.s.ChordList[0]->Tick, song.bar(3));
    const auto before = partglobal::songForms(song.s);
    drag(at, barWidth(2), 0);
    auto record = onlyRecord();
    ASSERT_EQ(song.s.ChordList.Count(), 1);
    EXPECT_EQ(song.s.ChordList[0]->Tick, song.bar(4));
    partglobal::expectExactUndoRedo(song.s, before, std::move(record));
}

TEST_F(PageMove, APitchDragMovesTheMarkedNotesByItsIntervalAndCtrlCopiesThem)
{
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        open();
        TPart& p = *song.s.Track(2).Parts[0];
        const auto at = noteAt(0, 0, 1);
        click(at);
        ASSERT_EQ(view->FMarkedList.Count(), 1);
        const auto before = partglobal::songForms(song.s);
        const auto ons = [&] {
            int n = 0;
            for (int key = 0; key < 128; ++key)
                n += p.NoteList.CountNoteOns(0, song.bar(Bars + 1), key);
            return n;
        };
        const int onsBefore = ons();
        // Up by about three staff steps (10 layout units each).
        drag(at, 0, -static_cast<std::int32_t>(std::lround(30 * view->FLineScale)),
             copy ? Qt::ControlModifier : Qt::NoModifier);
        auto record = onlyRecord();
        ASSERT_NE(record, nullptr);
        TNoteMsg moved;
        EXPECT_FALSE(ReadStoredNote(p, song.bar(2), 72, moved) && !copy);
        EXPECT_EQ(ons(), onsBefore + (copy ? 1 : 0));
        EXPECT_EQ(view->FInsertNote.Pitch, 255);
        partglobal::expectExactUndoRedo(song.s, before, std::move(record));
        host.Records.clear();
        partglobal::undo(song.s);
        view.reset();
    }
}

TEST_F(PageMove, MarkedPageObjectsAreMovedAndCopiedByTheirTravel)
{
    open();
    page().FreeDraws.AddObject(std::make_unique<TFreeDrawPaintBoxObject>(1000, 5200, 600, 400, "box"));
    view->Invalidate();
    TFreeDrawMainObject* object = page().FreeDraws[0];
    const std::pair<std::int32_t, std::int32_t> at{1300, 5400};
    click(at);
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    EXPECT_EQ(view->FMarkedList[0]->Kind, mk::FreeObject);
    const auto before = partglobal::songForms(song.s);
    drag(at, 200, -100);
    auto record = onlyRecord();
    EXPECT_EQ(object->X, 1200);
    EXPECT_EQ(object->Y, 5100);
    partglobal::expectExactUndoRedo(song.s, before, std::move(record));
    partglobal::undo(song.s);
    ASSERT_EQ(page().FreeDraws.Count(), 1);
    object = page().FreeDraws[0];
    view->FMarkedList.UnmarkAll();
    click(at);
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    const auto beforeCopy = partglobal::songForms(song.s);
    drag(at, 0, 300, Qt::ControlModifier);
    auto copyRecord = onlyRecord();
    ASSERT_EQ(page().FreeDraws.Count(), 2);
    EXPECT_EQ(page().FreeDraws[0]->Y, 5200);
    EXPECT_EQ(page().FreeDraws[1]->Y, 5500);
    partglobal::expectExactUndoRedo(song.s, beforeCopy, std::move(copyRecord));
}

// Notes held on a MIDI keyboard in step entry land at their own ticks, in a
// part that starts later than the one the pointer last stood in.
TEST_F(PageMove, StepNotesLandAtTheirTicksInAPartThatStartsLater)
{
    TPart& late = song.part(4, 5, 4);
    open();
    const auto at = noteAt(0, 0, 0);
    ASSERT_TRUE(view->LocateAt(at.first, at.second, 0, false, 0, nullptr));
    ASSERT_EQ(view->FCurPart, song.s.Track(2).Parts[0]);
    view->SetInsertNoteValue(8, false);
    view->FStepTrack = &song.s.Track(4);
    const auto before = partglobal::songForms(song.s);
    const std::int32_t tick = song.bar(6) + 96;
    view->HandleStepKey(true, tick, 90, 64);
    view->GrowHeldNotes(tick + 96);
    view->HandleStepKey(false, tick + 96, 0, 64);
    auto record = onlyRecord();
    TNoteMsg stored;
    ASSERT_TRUE(ReadStoredNote(late, tick - late.StartTick, 64, stored));
    EXPECT_EQ(stored.Start, tick - late.StartTick);
    partglobal::expectExactUndoRedo(song.s, before, std::move(record));
}

TEST_F(PageMove, BarMarksContinueThreeBarsOnAndNotInTheSameBar)
{
    TGraficCollection& list = layout().GlobalGrafics;
    list.InsertSymbol(song.bar(2), 60, 0, 111, 0, 10, 0, 43, nullptr);
    open();
    view->ContinueBarMarks(list, song.bar(2) + 200);
    EXPECT_TRUE(host.Records.empty());
    const auto before = partglobal::songForms(song.s);
    view->ContinueBarMarks(list, song.bar(5) + 10);
    auto record = onlyRecord();
    std::vector<std::int32_t> ticks;
    for (const auto& s : list)
        if (s->Char == 111)
            ticks.push_back(s->Tick);
    EXPECT_EQ(ticks, (std::vector<std::int32_t>{song.bar(2), song.bar(3), song.bar(4), song.bar(5)}));
    partglobal::expectExactUndoRedo(song.s, before, std::move(record));
}

TEST_F(PageMove, BreaksAreInsertedAndRemovedAsOneRecordEach)
{
    open();
    const std::int32_t firstBarsOfSystem = system(0).Bars->Count();
    ASSERT_GT(firstBarsOfSystem, 3);
    for (const bool page : {false, true}) {
        SCOPED_TRACE(page ? "page" : "line");
        const auto at = noteAt(0, 0, 2);
        ASSERT_TRUE(view->LocateAt(at.first, at.second, 0, false, 0, nullptr));
        const auto before = partglobal::songForms(song.s);
        page ? view->InsertPageBreak() : view->InsertLineBreak();
        auto record = onlyRecord();
        EXPECT_TRUE(layout().GlobalGrafics.HasSymbolAt(song.bar(3), page ? 242 : 160));
        EXPECT_EQ(system(0).Bars->Count(), 2);
        partglobal::expectExactUndoRedo(song.s, before, std::move(record));
        partglobal::undo(song.s);
        view->ApplyLayoutAndPaint(false);
        EXPECT_EQ(system(0).Bars->Count(), firstBarsOfSystem);
    }
    // A bar without a break: nothing to remove.
    const auto at = noteAt(0, 0, 1);
    ASSERT_TRUE(view->LocateAt(at.first, at.second, 0, false, 0, nullptr));
    view->RemoveBreakAtBar();
    EXPECT_TRUE(host.Records.empty());
    layout().GlobalGrafics.InsertSymbol(song.bar(2), 0, 0, 160, 0, 10, 0, 43, nullptr);
    view->ApplyLayoutAndPaint(false);
    TBarInfoObject* b = nullptr;
    for (int s = 0; s < page().Lines.Count() && !b; ++s)
        for (int i = 0; i < system(s).Bars->Count(); ++i)
            if (bar(s, i).StartTick == song.bar(2))
                b = &bar(s, i);
    ASSERT_NE(b, nullptr);
    view->FCurBar = b;
    const auto before = partglobal::songForms(song.s);
    view->RemoveBreakAtBar();
    auto record = onlyRecord();
    EXPECT_FALSE(layout().GlobalGrafics.HasSymbolAt(song.bar(2), 160));
    partglobal::expectExactUndoRedo(song.s, before, std::move(record));
}

TEST_F(PageMove, DeletingAMarkedNoteMarksTheNextNoteOfItsTrack)
{
    open();
    const auto at = noteAt(0, 0, 1, 1);
    click(at);
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    const auto before = partglobal::songForms(song.s);
    view->DeleteMarked();
    auto record = onlyRecord();
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    EXPECT_EQ(view->FMarkedList[0]->Tick, song.bar(2) + 192);
    partglobal::expectExactUndoRedo(song.s, before, std::move(record));
}

} // namespace test_page_move
} // namespace
