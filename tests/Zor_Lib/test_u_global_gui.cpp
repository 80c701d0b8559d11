// The interface side of the globals: file dialogs driven by a queued step,
// the folder browser, the program's cursors and the installed services.

#include <filesystem>

#include <QApplication>
#include <QBitmap>
#include <QComboBox>
#include <QIcon>
#include <QPixmap>
#include <QCursor>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_FileDialogs.h"
#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global_gui.h"
#include "Zor_Lib/zor_prt.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "platform/plat_Bitmap.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_u_global_gui {

namespace {

// Runs f on the file dialog once it is open.
void whenDialogOpens(std::function<void(QFileDialog&)> f)
{
    // The zero timer fires only once an event loop runs, which is the dialog's own loop, so this
    // has to be called before the dialog is opened. The callback is copied because this function
    // has returned by then. If no file dialog is visible at that moment, nothing happens and there
    // is no second try.
    QTimer::singleShot(0, [f] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = qobject_cast<QFileDialog*>(w); dlg && dlg->isVisible()) {
                f(*dlg);
                return;
            }
    });
}

} // namespace

TEST(FileDialogs, FilterTexts)
{
    // Each label|mask pair becomes "label (mask)", pairs are joined by ";;", and the ";" between
    // masks turns into the blank that Qt expects.
    EXPECT_EQ(FileDialogFilters("Song|*.tsn|Midi|*.mid;*.kar"), "Song (*.tsn);;Midi (*.mid *.kar)");
}

TEST(FileDialogs, OpenChoosesAnExistingFile)
{
    TempFolder tmp;
    writeText(tmp.file("a.tsn"), "x");
    std::string name;
    int index = 0;
    // The callback holds references to locals, so the dialog must run it before this test returns.
    whenDialogOpens([&](QFileDialog& d) {
        d.selectFile(QString::fromStdString(tmp.file("a.tsn")));
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog&>(d).accept();
    });
    EXPECT_TRUE(ExecFileDialog(nullptr, "Open", "Song|*.tsn", "tsn", tmp.dir(), name, index, true, false, false, true));
    EXPECT_EQ(name, tmp.file("a.tsn"));

    whenDialogOpens([](QFileDialog& d) { d.reject(); });
    std::string kept = "unchanged";
    // Cancelling returns false and must leave the caller's name as it was.
    EXPECT_FALSE(ExecFileDialog(nullptr, "Open", "", "", tmp.dir(), kept, index, true, false, false, true));
    EXPECT_EQ(kept, "unchanged");
}

TEST(FileDialogs, SaveGivesTheFilterIndexAndDefaultExtension)
{
    TempFolder tmp;
    std::string name = tmp.file("new");
    // The filter index counts from 1, so 2 preselects the second pair, Midi.
    int index = 2;
    whenDialogOpens([](QFileDialog& d) {
        EXPECT_EQ(d.selectedNameFilter(), "Midi (*.mid)");
        static_cast<QDialog&>(d).accept();
    });
    EXPECT_TRUE(ExecFileDialog(nullptr, "Save", "Song|*.tsn|Midi|*.mid", "mid", "", name, index, false, true, false,
                               false));
    // The name "new" has no extension, so the default "mid" is appended with a dot.
    EXPECT_EQ(name, tmp.file("new.mid"));
    EXPECT_EQ(index, 2);
}

TEST(FileDialogs, BrowseForFolder)
{
    TempFolder tmp;
    std::filesystem::create_directory(tmp.path() / "sub");
    whenDialogOpens([&](QFileDialog& d) {
        d.selectFile(QString::fromStdString(tmp.file("sub")));
        static_cast<QDialog&>(d).accept();
    });
    EXPECT_EQ(BrowseForFolder(nullptr, "Folder", tmp.dir()), tmp.file("sub"));
    whenDialogOpens([](QFileDialog& d) { d.reject(); });
    // An empty string is the only sign of a cancelled folder choice.
    EXPECT_EQ(BrowseForFolder(nullptr, "Folder", tmp.dir()), "");
}

TEST(GlobalsGui, CursorsFromThePictureLibrary)
{
    const QCursor move = ProgramCursor(1);
    EXPECT_EQ(move.shape(), Qt::BitmapCursor);
    EXPECT_EQ(move.hotSpot(), QPoint(15, 15));
    EXPECT_EQ(move.pixmap().size(), QSize(32, 32));
    // The mask carries the transparent part of the picture; without it the cursor would be a solid
    // 32 x 32 square.
    EXPECT_FALSE(move.pixmap().mask().isNull());
    EXPECT_EQ(ProgramCursor(-20).shape(), Qt::BitmapCursor) << "INSERT";
    EXPECT_EQ(ProgramCursor(4).shape(), Qt::ArrowCursor) << "no cursor at index 4";
}

TEST(GlobalsGui, PageMetricsWithTheInstalledPrinterQuery)
{
    InstallGlobalServices();
    TConfigFile store("unused.cfd", 998);
    store.AddInteger(998, 0);
    TPageSetup p;
    LoadPageSetup(store, p);
    // With or without a printer on this machine: a page and a positive resolution.
    EXPECT_GT(p.PageWidth, 0);
    EXPECT_GT(p.PrinterDpi, 0);
    EXPECT_EQ(p.PrintableWidth, p.PageWidth - p.PrinterOffsetX);
    // The query is global to the process and would otherwise stay installed for later tests.
    SetPrinterQuery({});
}

TEST(GlobalsGui, StartUpInstallsGridPicturesAndTheBeep)
{
    // Another test may have left these services installed, so both are cleared first; what is
    // found afterwards then comes from InstallGlobalServices.
    SetGridPictureSource(nullptr);
    SetBeepHook(nullptr);
    InstallGlobalServices();
    EXPECT_TRUE(HasBeepHook());
    ASSERT_TRUE(HasGridPictureSource());
    // Every grid kind draws its pattern from the picture library: the
    // filled box differs from the untouched white of the bitmap.
    for (int kind : {1, 2, 6, 7, 12, 0}) {
        // A fresh bitmap for each kind keeps the pixels of the previous pattern out of the count.
        plat::Bitmap b(40, 40);
        plat::Canvas& c = b.GetCanvas();
        c.Brush.Color = plat::clWhite;
        c.FillRect({0, 0, 40, 40});
        DrawGridBackground(c, 0, 0, 40, 40, kind);
        const QImage drawn = b.Image();
        int changed = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                changed += drawn.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_GT(changed, 0) << kind;
    }
    SetGridPictureSource(nullptr);
    SetBeepHook(nullptr);
    SetHelpHooks({});
    SetPrinterQuery({});
}

TEST(GlobalsGui, MidiOutCombo)
{
    QComboBox combo;
    // This item must be gone after the fill, which the count of 2 below shows.
    combo.addItem("old");
    QPixmap p0(4, 4), p1(4, 4);
    p0.fill(Qt::red);
    p1.fill(Qt::blue);
    const std::vector<snr::TPortInfo> ports = {
        {"General Midi", snr::TPortKind::Synth},
        {"A very long port name of some MIDI interface card", snr::TPortKind::Hardware},
    };
    FillMidiOutCombo(combo, 1, ports, {QIcon(p0), QIcon(p1)});
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), "General Midi");
    // The port name has 49 characters and is cut to 32.
    EXPECT_EQ(combo.itemText(1).size(), 32);
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(combo.itemIcon(1).pixmap(4, 4).toImage().pixelColor(1, 1), QColor(Qt::blue));
    FillMidiOutCombo(combo, 5, ports, {});
    // With two items, index 5 leaves the first one current, not Qt's -1 for no selection.
    EXPECT_EQ(combo.currentIndex(), 0) << "an index beyond the items selects nothing new";
}

} // namespace test_u_global_gui
} // namespace
