// The program's hint window: its font's character set from the language,
// and the application's hint window class showing the controls' hints.

#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QPushButton>
#include <QTest>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_HintWindow.h"
#include "Zor_Lib/u_global.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_zor_hint_window {

struct HintWindow : ::testing::Test {
    void SetUp() override
    {
        MainSettings = std::make_unique<TConfigFile>(tmp.dir() + "Orv7.cfd", 998);
        MainSettings->Load();
    }
    void TearDown() override
    {
        SetHintWindowClass(nullptr);
        MainSettings.reset();
    }
    TempFolder tmp;
};

// A class of its own, as a program installs one.
class TCountedHint : public TMyHintWindow {
public:
    TCountedHint() { ++Made; }
    static inline int Made = 0;
};

TEST_F(HintWindow, TheFontsCharacterSetFollowsTheLanguage)
{
    for (auto [code, charset] : {std::pair{"c", 134}, {"u", 238}, {"d", 1}}) {
        MainSettings->SetString(1007, code);
        EXPECT_EQ(TMyHintWindow().FontCharset(), charset) << code;
    }
    MainSettings.reset();
    EXPECT_EQ(TMyHintWindow().FontCharset(), 1);
}

TEST_F(HintWindow, TheInstalledClassShowsTheControlsHintsAndIsMadeAnewWhenInstalledAgain)
{
    QWidget top;
    top.resize(300, 200);
    auto* button = new QPushButton("OK", &top);
    button->setToolTip("Speichern");
    auto* plain = new QPushButton("X", &top);
    plain->move(100, 0);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    const auto hint = [&](QWidget* w) {
        QHelpEvent e(QEvent::ToolTip, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(w, &e);
    };
    TCountedHint::Made = 0;
    SetHintWindowClassOf<TCountedHint>();
    EXPECT_EQ(ApplicationHintWindow(), nullptr);
    hint(button);
    TMyHintWindow* shown = ApplicationHintWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(dynamic_cast<TCountedHint*>(shown), nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->text(), QString("Speichern"));
    EXPECT_GE(shown->width(), shown->CalcHintRect(1000, "Speichern").width());
    // Below the pointer.
    EXPECT_GT(shown->geometry().top(), button->mapToGlobal(QPoint(5, 5)).y());
    // The same window for the next hint; a control without a hint hides it.
    hint(button);
    EXPECT_EQ(TCountedHint::Made, 1);
    hint(plain);
    EXPECT_FALSE(shown->isVisible());
    // A hint the control changes goes; a press hides it too.
    hint(button);
    ASSERT_TRUE(shown->isVisible());
    button->setToolTip("Laden");
    EXPECT_FALSE(shown->isVisible());
    hint(button);
    EXPECT_EQ(shown->text(), QString("Laden"));
    hint(button);
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_FALSE(shown->isVisible());
    QTest::mouseRelease(button, Qt::LeftButton);
    // Installing again (hints off, class, hints on) makes a new window.
    SetHintWindowClassOf<TCountedHint>();
    EXPECT_EQ(ApplicationHintWindow(), nullptr);
    hint(button);
    EXPECT_EQ(TCountedHint::Made, 2);
    // Without a class the toolkit's tool tip is back.
    SetHintWindowClass(nullptr);
    EXPECT_EQ(ApplicationHintWindow(), nullptr);
}

} // namespace test_zor_hint_window
} // namespace
