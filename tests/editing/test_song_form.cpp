// The song window as a widget: a borderless child filling the main window's
// client area, its panes laid out inside it as the window is resized, the
// view switch replacing the pane widget, and closing freeing the window.
#include <gtest/gtest.h>

// The model's headers before Qt's, whose keyword macros they would meet.
#include "song_test_support.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "editing/F_Song.h"
#include "platform/plat_Form.h"

namespace {
namespace test_song_form {

using namespace songtest;

namespace {

const QColor PaneColour(255, 0, 0);

// Joins a widget with the recording stub: the overrides call the stub first, so its record stays,
// and then do the same to the widget.
template <class Stub>
class TWidgetPane : public QWidget, public Stub {
public:
    template <class... A>
    TWidgetPane(QWidget* parent, A&&... args) : QWidget(parent), Stub(std::forward<A>(args)...)
    {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, PaneColour);
        setPalette(pal);
        // A plain child widget does not paint its palette colour without this; the window would
        // show through and the pane probes would fail.
        setAutoFillBackground(true);
        // A child hidden explicitly stays hidden when its parent is shown, so the pane appears
        // just when ShowPane is called.
        hide();
    }
    void SetBounds(int l, int t, int w, int h) override
    {
        Stub::SetBounds(l, t, w, h);
        setGeometry(l, t, w, h);
    }
    void ShowPane() override
    {
        Stub::ShowPane();
        show();
    }
    bool IsPaneVisible() const override { return isVisible(); }
};

class TWidgetFactory : public TPaneWidgetFactory {
public:
    explicit TWidgetFactory(Log& log) : m_log(log) {}
    QPointer<QWidget> Tape, Score;
    std::unique_ptr<TTapePane> CreateTapePane(QWidget* parent) override
    {
        auto p = std::make_unique<TWidgetPane<TStubTape>>(parent, m_log);
        Tape = p.get();
        return p;
    }
    std::unique_ptr<TScorePane> CreateScorePane(QWidget* parent, int kind) override
    {
        auto p = std::make_unique<TWidgetPane<TStubScore>>(parent, m_log, kind);
        Score = p.get();
        return p;
    }

private:
    Log& m_log;
};

class SongForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        mainWindow.resize(800, 600);
        mainWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
        // The form may free itself on closing, so it is held by a guarded pointer; in that case
        // the delete in TearDown gets null and does nothing.
        form = new TSongForm(&mainWindow, factory, host, {});
    }
    void TearDown() override { delete form.data(); }
    void open(std::uint8_t view)
    {
        TSongViewRecord::ViewKind(song) = view;
        form->SetSong("song.tsn", "", false, &song);
        form->show();
        QApplication::processEvents();
    }

    QWidget mainWindow;
    // Declared before the factory, whose panes hold a reference to it and still write to it while
    // they are freed.
    Log log;
    TWidgetFactory factory{log};
    TStubHost host;
    TTapeSong song{"song.tsn"};
    QPointer<TSongForm> form;
};

TEST_F(SongForm, IsABorderlessChildFillingTheMainWindow)
{
    EXPECT_EQ(form->parentWidget(), &mainWindow);
    EXPECT_FALSE(form->isWindow());
    EXPECT_EQ(form->objectName(), "TSongForm");
    EXPECT_EQ(form->windowTitle(), "Noname Song");
    open(songview::NoPane);
    EXPECT_EQ(form->geometry(), QRect(0, 0, 800, 600));
    EXPECT_EQ(form->windowTitle(), "song.tsn");
    mainWindow.resize(700, 500);
    QApplication::processEvents();
    EXPECT_EQ(form->geometry(), QRect(0, 0, 700, 500));
    // Without a pane the window shows its own colour.
    const QImage img = form->grab().toImage();
    EXPECT_EQ(img.pixelColor(350, 250), plat::toQColor(plat::clFormColor));
}

TEST_F(SongForm, ThePaneFillsTheWindowLessItsMarginsAndFollowsItsSize)
{
    open(songview::Sequencer);
    ASSERT_TRUE(factory.Tape);
    EXPECT_EQ(factory.Tape->parentWidget(), form.data());
    EXPECT_TRUE(factory.Tape->isVisible());
    // At 800 by 600 the pane leaves 1 pixel at the left, 3 at the right (800 - 1 - 796) and 4 at
    // the bottom.
    EXPECT_EQ(factory.Tape->geometry(), QRect(1, 0, 796, 596));
    mainWindow.resize(1000, 700);
    QApplication::processEvents();
    EXPECT_EQ(factory.Tape->geometry(), QRect(1, 0, 996, 696));

    // Probe pixels: the left column and the right and bottom margins show
    // the window, the rest the pane.
    const QImage img = form->grab().toImage();
    const QColor window = plat::toQColor(plat::clFormColor);
    EXPECT_EQ(img.pixelColor(0, 300), window);
    // The pane covers x 1 to 996 and y 0 to 695 here, so x 998 and y 698 lie in the margins.
    EXPECT_EQ(img.pixelColor(998, 300), window);
    EXPECT_EQ(img.pixelColor(500, 698), window);
    EXPECT_EQ(img.pixelColor(1, 0), PaneColour);
    EXPECT_EQ(img.pixelColor(996, 695), PaneColour);
}

TEST_F(SongForm, SwitchingTheViewReplacesThePaneWidget)
{
    open(songview::Sequencer);
    QPointer<QWidget> tape = factory.Tape;
    form->Control().SetViewKind(songview::Score, false);
    // Null without running the event loop: the old pane is freed within the switch itself.
    EXPECT_TRUE(tape.isNull());
    ASSERT_TRUE(factory.Score);
    EXPECT_EQ(factory.Score->parentWidget(), form.data());
    EXPECT_EQ(factory.Score->geometry(), QRect(1, 0, 796, 596));
    EXPECT_TRUE(factory.Score->isVisible());
    EXPECT_EQ(host.ViewButton, 3);
}

TEST_F(SongForm, ActivationShowsTheTransportState)
{
    host.Transport = 0;
    open(songview::Sequencer); // shown: activated
    EXPECT_EQ(host.Transport, transport::Idle);
    EXPECT_NE(std::find(host.Calls.begin(), host.Calls.end(), "windowmenu"), host.Calls.end());
    host.Transport = 0;
    form->FormActivate();
    EXPECT_EQ(host.Transport, transport::Idle);
    form->Control().PreparePlayback(0);
    form->FormActivate();
    EXPECT_EQ(host.Transport, transport::Playing);
}

TEST_F(SongForm, ClosingFreesTheWindowAndItsPane)
{
    open(songview::Score);
    QPointer<QWidget> score = factory.Score;
    ASSERT_TRUE(score);
    form->close();
    // Without a running event loop, processEvents leaves deferred deletes waiting, so they are
    // delivered here by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(score.isNull());
    EXPECT_EQ(log.back(), "score freed");
    // The main window lives on; resizing it touches nothing freed.
    mainWindow.resize(640, 480);
    QApplication::processEvents();
}

} // namespace

} // namespace test_song_form
} // namespace
