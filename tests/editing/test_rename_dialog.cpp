// The name dialog: captions by mode, the label, and the refusal of an empty
// name by OK, Enter and the close query; driven through its controls.
#include <functional>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "editing/D_Rename.h"
#include "tests/support/modal_steps.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_rename_dialog {

namespace {

// Gives the dialog the globals it reads: a settings file in a temporary folder, the language table
// loaded from the share folder, and a beep hook that counts instead of sounding. The steps given
// to run() drive the real controls while the dialog is modal.
struct RenameDlgFixture : ::testing::Test {
    TempFolder tmp;
    int beeps = 0;
    void SetUp() override
    {
        MainSettings = std::make_unique<TConfigFile>(tmp.file("s.cfd"), 998);
        ProgramFolder = TESSIL_SHARE_DIR_FOR_TESTS "/";
        ReloadLanguage();
        // The hook captures this fixture, so it must be replaced before the fixture goes.
        SetBeepHook([this] { ++beeps; });
    }
    void TearDown() override
    {
        // Installs a hook without a reference to the fixture; a later beep would otherwise
        // increment a counter that no longer exists.
        SetBeepHook([] { QApplication::beep(); });
        LanguageTable.reset();
        MainSettings.reset();
    }
    // Runs the dialog modally with the steps run one after the other once
    // it is up (each after the previous returned); a dialog the steps leave
    // open ends with -1.
    static int run(TRenameDlg& d, const std::vector<std::function<void()>>& steps)
    {
        return modal_steps::RunModal(d, steps);
    }
};

void typeInto(QLineEdit* e, const QString& text)
{
    e->setFocus();
    QTest::keyClicks(e, text);
}

TEST_F(RenameDlgFixture, CaptionByModeAndTheLabel)
{
    struct Case { std::uint8_t mode; int text; };
    // Text numbers do not follow the mode: mode 1 has 9554, modes 2 to 4 have 9551 to 9553, and
    // 9555 belongs to the label, so mode 5 goes on at 9556.
    const Case cases[] = {{1, 9554}, {2, 9551}, {3, 9552}, {4, 9553}, {5, 9556}, {6, 9557}, {7, 9558}, {8, 9559}};
    for (const Case& c : cases) {
        TRenameDlg d;
        d.SetCaption("before");
        d.Setup(c.mode, "");
        EXPECT_EQ(d.Caption(), GetLangText(c.text, "?")) << int(c.mode);
        // Two empty strings would also compare equal, so the caption must have text as well.
        EXPECT_FALSE(d.Caption().empty()) << int(c.mode);
    }
    TRenameDlg d;
    d.SetCaption("before");
    d.Setup(0, "");
    EXPECT_EQ(d.Caption(), "before"); // mode 0 keeps the caption
    EXPECT_EQ(d.Label1->text().toStdString(), GetLangText(9555, "?") + ":");
    EXPECT_EQ(d.Label1->text().toStdString(), "Name:");
    // A text given to Setup replaces the label as it stands; no colon is added, unlike with the
    // default.
    d.Setup(5, "Neuer Ordner...");
    EXPECT_EQ(d.Label1->text().toStdString(), "Neuer Ordner...");
    EXPECT_EQ(d.OkBtn->Caption(), "OK");
    EXPECT_EQ(d.CancelBtn->Caption(), GetLangText(7101, "?"));
}

TEST_F(RenameDlgFixture, OkWithAnEmptyNameBeepsAndStaysOpen)
{
    TRenameDlg d;
    d.Setup(5, "");
    bool openAfterRefusal = false;
    // The steps share the locals by reference, which works because run() returns after the modal
    // loop has ended.
    const int r = run(d, {[&] { QTest::mouseClick(d.OkBtn, Qt::LeftButton); },
                          [&] { openAfterRefusal = d.isVisible(); },
                          [&] { typeInto(d.Edit, QStringLiteral("Lieder")); },
                          [&] { QTest::mouseClick(d.OkBtn, Qt::LeftButton); }});
    EXPECT_TRUE(openAfterRefusal);
    // The first click is refused with one beep; the second, with "Lieder" typed, is silent.
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(r, plat::mrOk);
    EXPECT_EQ(d.Name(), "Lieder");
}

TEST_F(RenameDlgFixture, EnterActsAsOkWithTheSameRefusal)
{
    TRenameDlg d;
    d.Setup(7, "");
    bool openAfterRefusal = false;
    bool editFocused = false;
    // Focus is read before any key is sent, so the dialog itself must have put it on the edit.
    const int r = run(d, {[&] { editFocused = QApplication::focusWidget() == d.Edit; },
                          [&] { QTest::keyClick(d.Edit, Qt::Key_Return); },
                          [&] { openAfterRefusal = d.isVisible(); },
                          [&] { QTest::keyClicks(d.Edit, QStringLiteral("Song2")); },
                          [&] { QTest::keyClick(d.Edit, Qt::Key_Return); }});
    EXPECT_TRUE(editFocused);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(r, plat::mrOk);
    EXPECT_EQ(d.Name(), "Song2");
}

TEST_F(RenameDlgFixture, CancelAndEscapeCloseWithAnEmptyName)
{
    {
        TRenameDlg d;
        d.Setup(6, "");
        EXPECT_EQ(run(d, {[&] { QTest::mouseClick(d.CancelBtn, Qt::LeftButton); }}), plat::mrCancel);
    }
    {
        TRenameDlg d;
        d.Setup(6, "");
        // A name that is not empty shows that Escape leaves the text in place.
        d.SetName("Alt");
        EXPECT_EQ(run(d, {[&] { QTest::keyClick(d.Edit, Qt::Key_Escape); }}), plat::mrCancel);
        EXPECT_EQ(d.Name(), "Alt");
    }
    {
        // The close box with an empty name closes too: only OK is refused.
        TRenameDlg d;
        EXPECT_EQ(run(d, {[&] { d.close(); }}), plat::mrCancel);
    }
    EXPECT_EQ(beeps, 0);
}

TEST_F(RenameDlgFixture, ColoursOfFormAndPanel)
{
    TRenameDlg d;
    d.Setup(5, "");
    d.show();
    QApplication::processEvents();
    // Pixel (2, 2) lies on the form outside the panel, so it shows the form's colour.
    const QImage img = d.grab().toImage();
    EXPECT_EQ(img.pixelColor(2, 2), QColor(0xE0, 0xDE, 0xD8));
    // The panel's border runs in $949DA0 somewhere along its left edge.
    const QRect p = d.Qx_ZorPanel1->geometry();
    // $949DA0 is written blue, green, red, hence QColor(0xA0, 0x9D, 0x94). Matches are counted in
    // the three leftmost columns; a panel 100 high needs more than 50.
    int border = 0;
    for (int y = p.top(); y <= p.bottom(); ++y)
        for (int x = p.left(); x < p.left() + 3; ++x)
            border += img.pixelColor(x, y) == QColor(0xA0, 0x9D, 0x94);
    EXPECT_GT(border, p.height() / 2);
}

} // namespace

} // namespace test_rename_dialog
} // namespace
