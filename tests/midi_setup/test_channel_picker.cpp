// The channel picker: channel by button, the device mask, embedded reports
// and the popup that ends with the first pick; driven through its buttons.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/F_Channel.h"

namespace {
namespace test_channel_picker {

namespace {

TEST(ChannelPicker, ChannelsAndTheMask)
{
    TMIDIChannel p;
    EXPECT_EQ(p.GetChannel(), 0);
    // Starts away from the initial 0 and ends on it, so each step is a real change. The inner loop
    // shows that the old button came up as well as the new one going down.
    for (int c : {9, 15, 1, 0}) {
        p.SetChannel(c);
        EXPECT_EQ(p.GetChannel(), c);
        for (int n = 0; n < 16; ++n)
            EXPECT_EQ(p.SpeedButton[n]->Down(), n == c) << c << " " << n;
    }
    p.SetChannel(7);
    // Values just outside 0 to 15 and far outside it are ignored, not clamped: the channel stays
    // at the 7 set before.
    for (int bad : {16, -1, 200}) {
        p.SetChannel(bad);
        EXPECT_EQ(p.GetChannel(), 7) << bad;
    }
    // Bit n of the mask stands for button n: 0x0200 is 1 << 9, which leaves button 9 alone
    // enabled.
    p.EnableChannels(0x0200);
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(p.SpeedButton[n]->isEnabled(), n == 9) << n;
    p.EnableChannels(0xFFFF);
    for (int n = 0; n < 16; ++n)
        EXPECT_TRUE(p.SpeedButton[n]->isEnabled()) << n;
}

TEST(ChannelPicker, EmbeddedReportsEachPick)
{
    QWidget host;
    host.resize(300, 100);
    // Embedding makes the host the parent, as checked below, so the host's destructor deletes the
    // picker and the test must not.
    auto* p = new TMIDIChannel;
    p->EmbedIn(&host, 10, 10);
    host.show();
    QApplication::processEvents();
    std::vector<int> picked;
    p->OnChange = [&picked](TMIDIChannel* s) { picked.push_back(s->GetChannel()); };
    QTest::mouseClick(p->SpeedButton[4], Qt::LeftButton);
    QTest::mouseClick(p->SpeedButton[12], Qt::LeftButton);
    EXPECT_EQ(picked, (std::vector<int>{4, 12}));
    EXPECT_EQ(p->parentWidget(), &host);
    EXPECT_FALSE(p->isWindow());
}

TEST(ChannelPicker, PopupEndsWithThePickOrEscape)
{
    {
        TMIDIChannel p;
        p.SetPopup(true);
        p.SetChannel(2);
        // ShowModal blocks, so the click is queued first and arrives inside its event loop.
        QTimer::singleShot(20, &p, [&p] { QTest::mouseClick(p.SpeedButton[10], Qt::LeftButton); });
        // A fallback: if the pick does not end the popup, -1 does after three seconds and the test
        // fails instead of hanging. With p as context the timer lapses once p is destroyed.
        QTimer::singleShot(3000, &p, [&p] { p.done(-1); });
        EXPECT_EQ(p.ShowModal(), plat::mrOk);
        EXPECT_EQ(p.GetChannel(), 10);
        // The fitted size: eight buttons wide, two high, 7 pixels beyond.
        EXPECT_EQ(p.width(), p.SpeedButton[7]->geometry().right() + 1 + 7);
        EXPECT_EQ(p.height(), p.SpeedButton[8]->geometry().bottom() + 1 + 7);
    }
    TMIDIChannel p;
    p.SetPopup(true);
    p.SetChannel(3);
    QTimer::singleShot(20, &p, [&p] { QTest::keyClick(&p, Qt::Key_Escape); });
    QTimer::singleShot(3000, &p, [&p] { p.done(-1); });
    EXPECT_EQ(p.ShowModal(), plat::mrCancel);
    EXPECT_EQ(p.GetChannel(), 3);
}

} // namespace

} // namespace test_channel_picker
} // namespace
