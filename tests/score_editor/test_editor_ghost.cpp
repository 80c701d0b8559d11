// The insert tools the palettes select and the ghost each draws at the
// pointer: drawn twice at one point it leaves the image bit for bit as it
// was, for every tool; every tool's ghost is also drawn into
// glyph_sheets/ for a person to look at.

#include "tests/score_editor/editor_fixture.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

#include "model/u_MacroLibrary.h"
#include "model/u_NotenMap.h"

namespace {
namespace test_editor_ghost {

using namespace editortest;

// One tool as the palettes select it.
struct TTool {
    std::string Name;
    // Runs on the live view when the test reaches this tool, not while the list is built, so
    // whatever a lambda captured by reference must still exist then.
    std::function<void(TScoreEditorBase&)> Select;
};

// The program's macro library with one macro of every figure kind: a
// frame, a filled circle, a filled form, a bow, a line and a word.
struct TMacroLibraryFile {
    TMacroLibraryFile()
    {
        TGraficLibrary lib;
        auto group = std::make_unique<TMacroGroup>("Signs");
        auto macro = std::make_unique<TMacroObject>("Every figure");
        macro->Width = 120;
        macro->Height = 60;
        // The item is moved into the macro, so the pointer handed back is read again as the
        // macro's last item. It is borrowed from the macro; the text figure uses it to fill in its
        // caption and font.
        const auto add = [&macro](std::uint8_t kind, std::initializer_list<TMacroPoint> points) {
            auto e = std::make_unique<TGraficItem>();
            e->Kind = kind;
            int i = 0;
            for (const TMacroPoint& p : points)
                e->Points[static_cast<std::size_t>(i++)] = p;
            // Both counts follow from the points passed in: three for the form and the bow, two
            // for the rectangle, the circle and the line, one for the text.
            e->PointCount = e->YCount = i;
            e->BrushClear = 0;
            e->BrushColor = 0x00FF00;
            macro->Add(std::move(e));
            return macro->Items(macro->Count() - 1);
        };
        add(gk::Rect, {{0, 0}, {120, 60}});
        add(gk::Circle, {{10, 10}, {40, 40}});
        add(gk::Form, {{60, 10}, {100, 10}, {80, 50}});
        add(gk::Bow, {{10, 50}, {110, 20}, {1, 3}});
        add(gk::Line, {{0, 30}, {120, 30}});
        TGraficItem* word = add(gk::Text, {{50, 45}});
        word->Caption = "rit.";
        word->FontName = "Arial";
        group->Add(std::move(macro));
        lib.Add(std::move(group));
        std::filesystem::create_directories(Dir);
        // Binary mode, because the loop writes the carriage return and line feed itself; a text
        // stream may translate the line feed and add a second carriage return.
        std::ofstream f(Dir / MacroLibraryFileName, std::ios::binary);
        for (const std::string& line : lib.WriteToLines())
            f << line << "\r\n";
        // Closing puts the buffered lines on disk before LoadMacroLibrary reads the directory; the
        // stream's destructor would run only after the load.
        f.close();
        (void)LoadMacroLibrary(Dir.string());
    }
    ~TMacroLibraryFile()
    {
        FreeMacroLibrary();
        std::filesystem::remove_all(Dir);
    }
    // Initialised before the constructor's body runs although it is declared last, so the body can
    // already create the directory. The process id gives test processes running side by side a
    // directory of their own, which matters because the destructor deletes the whole of it.
    const std::filesystem::path Dir =
        std::filesystem::temp_directory_path() / ("tessil_ghost_macros_" + std::to_string(::getpid()));
};

// Builds 177 tools: 45 notes (15 values with 3 heads), 8 notes with a voice, articulation and
// ornament, 120 palette buttons and 4 single tools. The view receives the preset's address when
// its tool is selected, so the caller keeps the preset alive for as long as the list is used.
std::vector<TTool> everyTool(TFreeTextObject& preset)
{
    std::vector<TTool> tools;
    for (int type = 1; type <= 15; ++type)
        for (int head : {0, 7, 11})
            tools.push_back({"note_t" + std::to_string(type) + "_h" + std::to_string(head), [type, head](auto& v) {
                                 v.SetInsertNoteValue(type, false);
                                 // For the heads of this loop the button is 1 for head 0, 2 for
                                 // head 7 and 9 for head 11. The kind is then assigned directly,
                                 // so the head in the tool's name holds whatever the button set.
                                 v.SelectNoteHead(head == 0 ? 1 : head == 1 ? 4 : head == 7 ? 2 : 9);
                                 v.FNoteHeadKind = static_cast<std::uint8_t>(head);
                             }});
    for (int voice : {1, 2})
        for (const auto& [a, o] : {std::pair{0, 0}, std::pair{5, 1}, std::pair{18, 9}, std::pair{22, 23}})
                tools.push_back({"note_v" + std::to_string(voice) + "_a" + std::to_string(a) + "_o" + std::to_string(o),
                                 [voice, a, o](auto& v) {
                                     v.SetInsertNoteValue(12, false);
                                     v.SelectVoice(voice);
                                     v.FArticulation = static_cast<std::uint8_t>(a);
                                     v.FOrnament = static_cast<std::uint8_t>(o);
                                 }});
    const struct {
        const char* palette;
        void (TScoreEditorBase::*select)(int);
        int buttons;
    } palettes[] = {
        {"arrange", &TScoreEditorBase::SelectArrangeSymbol, 16}, {"dynamics", &TScoreEditorBase::SelectDynamics, 11},
        {"notesymbol", &TScoreEditorBase::SelectNoteSymbol, 16}, {"text", &TScoreEditorBase::SelectTextSymbol, 22},
        {"line", &TScoreEditorBase::SelectLineSymbol, 19},       {"spacing", &TScoreEditorBase::SelectSpacingSymbol, 21},
        {"accordion", &TScoreEditorBase::SelectAccordionMark, 15},
    };
    // The lambda copies p because p refers to an element of a local array, which is gone once the
    // list has been returned.
    for (const auto& p : palettes)
        for (int b = 1; b <= p.buttons; ++b)
            tools.push_back({std::string(p.palette) + "_" + std::to_string(b), [p, b](auto& v) { (v.*p.select)(b); }});
    tools.push_back({"freetext", [](auto& v) { v.SelectTextTool(9, 0); }});
    tools.push_back({"preset", [&preset](auto& v) { v.SelectFreeTextPreset(&preset); }});
    tools.push_back({"macro", [](auto& v) {
                         // Group 0, macro 0 is the one TMacroLibraryFile writes, so that object
                         // has to be alive here. The ASSERT below leaves just this lambda; the
                         // test itself goes on.
                         v.SelectMacro(0, 0);
                         ASSERT_NE(v.FMacro, nullptr);
                     }});
    tools.push_back({"lyric_text", [](auto& v) {
                         v.SelectTextTool(2, 0);
                         v.FNextText = "Lied";
                     }});
    return tools;
}

struct Ghost : EditorFixture {
    void SetUp() override
    {
        EditorFixture::SetUp();
        // ghost() calls the base directly, but the text palette test draws through
        // SetCursorPosition and the view's own DrawInsertCursor, and those have to reach the image
        // too.
        view->DrawGhosts = true;
    }
    // The base's ghost at the point (the test view only records its calls).
    void ghost(int x, int y) { view->TScoreEditorBase::DrawInsertCursor(x, y); }
};

TEST_F(Ghost, DrawnTwiceAtOnePointTheImageStaysAsItWasForEveryTool)
{
    TFreeTextObject preset("Preset");
    preset.Text = "Refrain";
    const TMacroLibraryFile macros;
    const QImage blank = painted();
    const std::filesystem::path dir = std::filesystem::path(TESSIL_BINARY_DIR) / "glyph_sheets";
    std::filesystem::create_directories(dir);
    QImage sheet(1200, 1400, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    int drawn = 0, cell = 0;
    for (const TTool& tool : everyTool(preset)) {
        SCOPED_TRACE(tool.Name);
        tool.Select(*view);
        for (const double zoom : {0.15, 0.5}) {
            view->SetViewZoom(zoom);
            const QImage before = image();
            ghost(300, 400);
            // Tells whether the tool shows anything at this zoom. A tool without a ghost is not
            // counted but still has to leave the image unchanged after the second call.
            const bool shows = image() != before;
            drawn += shows ? 1 : 0;
            if (tool.Name == "macro")
                EXPECT_TRUE(shows) << zoom;
            if (shows && zoom == 0.5) {
                // A cell of the sheet for a person to look at.
                const QImage part = image().copy(220, 300, 150, 150);
                // The painter lives in this block alone, so it has finished with the sheet before
                // a save. The part starts at 220, 300, which puts the pointer at 80, 100 in its
                // cell; cell 10 goes to column 2, row 1, so to 300, 150.
                QPainter p(&sheet);
                p.drawImage((cell % 8) * 150, (cell / 8) * 150, part);
                p.setPen(Qt::darkGray);
                p.drawText((cell % 8) * 150 + 2, (cell / 8) * 150 + 12, QString::fromStdString(tool.Name));
                ++cell;
            }
            ghost(300, 400);
            // Erased: no ghost stands on the image any more.
            view->FCursorX = -1;
            EXPECT_TRUE(image() == before) << zoom;
        }
        view->SetViewZoom(ViewZoomValue);
        // A width of 1200 takes 8 cells of 150 and a height of 1400 takes 9 full rows, which makes
        // 72 cells to a sheet.
        if (cell >= 72) {
            sheet.save(QString::fromStdString((dir / "ghosts_1.png").string()));
            sheet.fill(Qt::white);
            cell = 0;
        }
    }
    sheet.save(QString::fromStdString((dir / "ghosts_2.png").string()));
    // Without this floor the test would pass even if no tool drew anything. At most 354 drawings
    // can count: 177 tools at two zooms.
    EXPECT_GT(drawn, 150);
    (void)blank;
}

TEST_F(Ghost, LinePaletteButtonsOtherThanTheFirstAndThirdDrawNone)
{
    view->SetViewZoom(0.5);
    for (int b = 1; b <= 19; ++b) {
        SCOPED_TRACE(b);
        view->SelectLineSymbol(b);
        const QImage before = image();
        ghost(300, 400);
        EXPECT_EQ(image() != before, b == 1 || b == 3);
        // Takes the ghost away again, so the next button starts from an image without one.
        ghost(300, 400);
    }
}

TEST_F(Ghost, NoteHeadKindZeroShowsTheFilledHeadFromHalfNotesUp)
{
    for (int type = 3; type <= 17; ++type) {
        // GhostHead writes the offset through this reference; starting from 0 in every round shows
        // that the call itself has set it.
        int dy = 0;
        EXPECT_EQ(TScoreEditorBase::GhostHead(0, type, dy), U'E') << type;
        EXPECT_EQ(dy, -102);
    }
    int dy = 0;
    EXPECT_EQ(TScoreEditorBase::GhostHead(11, 4, dy), U'D');
    EXPECT_EQ(TScoreEditorBase::GhostHead(11, 6, dy), U'E');
    EXPECT_EQ(TScoreEditorBase::GhostHead(7, 5, dy), U'N');
    EXPECT_EQ(TScoreEditorBase::GhostHead(7, 8, dy), U'M');
    EXPECT_EQ(dy, -108);
}

TEST_F(Ghost, TheTextPaletteKeepsTheGhostOnScreenTheOthersEraseIt)
{
    view->SetViewZoom(0.5);
    const QImage blank = image();
    view->SelectTextSymbol(3);
    view->SetCursorPosition(300, 400, true);
    ASSERT_NE(image(), blank);
    const QImage first = image();
    // Another text symbol: the ghost shows the new symbol at once.
    view->SelectTextSymbol(9);
    EXPECT_EQ(view->FCursorX, 300);
    EXPECT_EQ(view->ScreenGraficSymbol(), char32_t{226});
    EXPECT_NE(image(), blank);
    EXPECT_NE(image(), first);
    // Drawing once more at the stored pointer must give the blank image back. Had the first symbol
    // stayed under the second, its pixels would remain here.
    view->DrawInsertCursor(view->FCursorX, view->FCursorY);
    EXPECT_EQ(image(), blank);
    // The dynamics palette erases it until the pointer moves.
    view->SetCursorPosition(300, 400, true);
    view->SelectDynamics(2);
    EXPECT_EQ(view->FCursorX, -1);
    EXPECT_EQ(image(), blank);
}

TEST_F(Ghost, SelectorsSetTheirCodes)
{
    const struct {
        std::function<void()> select;
        std::uint8_t insertMode;
        char32_t code;
    } cases[] = {
        {[&] { view->SelectArrangeSymbol(12); }, sum_ArrangeSymbole, 240},
        {[&] { view->SelectArrangeSymbol(15); }, sum_ArrangeSymbole, 114},
        {[&] { view->SelectDynamics(9); }, sum_GraficSymbole, 147},
        {[&] { view->SelectDynamics(11); }, sum_GraficInsertSymbole, 162},
        {[&] { view->SelectNoteSymbol(16); }, sum_GraficInsertSymbole, 188},
        {[&] { view->SelectTextSymbol(13); }, sum_GraficSymbole, 230},
        {[&] { view->SelectTextSymbol(22); }, sum_GraficSymbole, 172},
        {[&] { view->SelectLineSymbol(19); }, sum_GraficInsertSymbole, 209},
        {[&] { view->SelectSpacingSymbol(17); }, sum_GraficSymbole, 214},
        {[&] { view->SelectSpacingSymbol(21); }, sum_GraficSymbole, 41},
        {[&] { view->SelectSpacingSymbol(12); }, sum_GraficInsertSymbole, 156},
        {[&] { view->SelectAccordionMark(15); }, sum_GraficSymbole, 32},
        {[&] { view->SelectTextTool(9, 0); }, sum_FreeTextMode, 85},
    };
    // The cases run in sequence on one view, so each selector has to replace the mode and code
    // left by the one before it.
    for (const auto& c : cases) {
        c.select();
        EXPECT_EQ(view->ScreenSubInsertMode(), c.insertMode);
        EXPECT_EQ(view->ScreenGraficSymbol(), c.code);
        EXPECT_EQ(view->ScreenWorkMode(), swm_InsertMode);
    }
    // Set by the accordion case; the free text tool selected after it leaves the value alone.
    EXPECT_EQ(view->FAccordionMark, 127u);
    view->SelectVoice(3);
    EXPECT_EQ(view->GetVoice(), 9);
    EXPECT_EQ(view->FInsertNote.Voice, 9);
    view->SelectArticulation(23);
    EXPECT_EQ(view->FArticulation, 22);
    EXPECT_EQ(view->ScreenWorkMode(), swm_SelectMode);
    view->SelectTextTool(1, 1);
    EXPECT_EQ(view->FTextKind, 2);
    EXPECT_EQ(view->ScreenWorkMode(), swm_TextMode);
    // A macro the library does not hold keeps the tool.
    view->SelectMacro(99, 99);
    EXPECT_EQ(view->ScreenWorkMode(), swm_TextMode);
    EXPECT_EQ(view->FMacro, nullptr);
}

} // namespace test_editor_ghost
} // namespace
