// The single-instance guard: one first instance per name, the hand-over of
// a path, and what the receiver refuses.
#include <sys/stat.h>

#include <QLocalSocket>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/plat_SingleInstance.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_plat_single_instance {

using plat::SingleInstanceGuard;

namespace {

// Sends raw bytes to the guard's socket as any local process could.
void sendRaw(const std::string& socketPath, const std::string& bytes)
{
    QLocalSocket s;
    s.connectToServer(QString::fromStdString(socketPath));
    // ASSERT_TRUE returns from this helper only. The calling test runs on, so a failed connect
    // shows up there as a message that was never sent.
    ASSERT_TRUE(s.waitForConnected(2000));
    s.write(bytes.data(), static_cast<qint64>(bytes.size()));
    // No event loop runs between the calls here, so the bytes are pushed out by blocking before
    // the socket is closed.
    s.waitForBytesWritten(2000);
    s.disconnectFromServer();
}

} // namespace

TEST(HandOverBytes, OnlyWholeWellFormedMessagesGiveAPath)
{
    const std::string p = "/home/u/Lieder/Mein Lied ä.tsn";
    // The ä takes two bytes in UTF-8, so the round trip holds only if the length counts bytes, not
    // characters.
    EXPECT_EQ(plat::DecodeHandOver(plat::EncodeHandOver(p)), p);
    struct Case { std::string bytes; const char* why; };
    const std::string good = plat::EncodeHandOver("/a.mid");
    // Each case breaks one rule of the message, a four-byte length followed by the path. Three
    // bytes of a good message end inside the length itself.
    const Case bad[] = {
        {"", "empty"},
        {good.substr(0, 3), "length cut"},
        {good.substr(0, good.size() - 1), "path cut"},
        {good + "x", "bytes beyond the length"},
        {plat::EncodeHandOver(""), "empty path"},
        {plat::EncodeHandOver(std::string("/a\0b", 4)), "zero byte"},
        {plat::EncodeHandOver(std::string(SingleInstanceGuard::MaxPathBytes + 1, 'a')), "too long"},
        {std::string("\xFF\xFF\xFF\xFF", 4) + "/a", "absurd length"},
    };
    for (const Case& c : bad)
        EXPECT_EQ(plat::DecodeHandOver(c.bytes), "") << c.why;
}

TEST(SingleInstance, TheSecondInstanceHandsItsPathToTheFirst)
{
    TempFolder tmp;
    SingleInstanceGuard first("XYZ", tmp.path().string());
    std::vector<std::string> got;
    first.OnReceive = [&](const std::string& p) { got.push_back(p); };
    ASSERT_TRUE(first.Acquire());

    // The socket is the user's alone.
    struct stat st {};
    ASSERT_EQ(::stat(first.SocketPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // The mask 077 picks the group and other bits: mode 0700 gives 0, while 0755 would give 055
    // and fail.
    EXPECT_EQ(st.st_mode & 077, 0u);

    SingleInstanceGuard second("XYZ", tmp.path().string());
    // Both guards live in this one process, so the name must be refused between two objects, not
    // just between two processes.
    EXPECT_FALSE(second.Acquire());
    EXPECT_FALSE(second.IsFirst());
    const std::string path = "/home/u/Lieder/Walzer in G.mid";
    ASSERT_TRUE(second.HandOver(path));
    // The receiver shares this thread. qWaitFor keeps its events running, which a plain sleep
    // would not.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !got.empty(); }, 3000));
    EXPECT_EQ(got, std::vector<std::string>{path});

    // Another name is another program.
    SingleInstanceGuard other("ABC", tmp.path().string());
    EXPECT_TRUE(other.Acquire());
}

TEST(SingleInstance, MalformedHandOversAreDropped)
{
    TempFolder tmp;
    SingleInstanceGuard first("XYZ", tmp.path().string());
    std::vector<std::string> got;
    first.OnReceive = [&](const std::string& p) { got.push_back(p); };
    ASSERT_TRUE(first.Acquire());
    // The length says 16 but only the 6 bytes of "/short" follow. The explicit count of 10 keeps
    // the leading zero bytes from ending the string.
    sendRaw(first.SocketPath(), std::string("\x00\x00\x00\x10/short", 10));
    // 0x2000 is 8192, exactly the bytes that follow, so this message is dropped although its
    // length is right.
    sendRaw(first.SocketPath(), std::string("\x00\x00\x20\x00", 4) + std::string(8192, 'a'));
    // Read as a length, the first four bytes are 0x78787878, far more than the 20000 sent.
    sendRaw(first.SocketPath(), std::string(20000, 'x'));
    // A good one after them still arrives, and alone.
    sendRaw(first.SocketPath(), plat::EncodeHandOver("/ok.tsn"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !got.empty(); }, 3000));
    // The wait above ends at the first delivery; this pause gives a wrongly accepted message time
    // to show up.
    QTest::qWait(50);
    EXPECT_EQ(got, std::vector<std::string>{"/ok.tsn"});
}

TEST(SingleInstance, ASocketLeftByADeadInstanceIsReplaced)
{
    TempFolder tmp;
    {
        // A plain file where the socket would be, no lock held.
        std::ofstream(tmp.file("XYZ")) << "stale";
    }
    SingleInstanceGuard first("XYZ", tmp.path().string());
    ASSERT_TRUE(first.Acquire());
    std::string got;
    first.OnReceive = [&](const std::string& p) { got = p; };
    SingleInstanceGuard second("XYZ", tmp.path().string());
    ASSERT_FALSE(second.Acquire());
    // A delivered path proves that a listening socket has taken the place of the plain file.
    ASSERT_TRUE(second.HandOver("/x.tsn"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return got == "/x.tsn"; }, 3000));
}

TEST(SingleInstance, NobodyListeningLosesTheName)
{
    TempFolder tmp;
    SingleInstanceGuard lone("XYZ", tmp.path().string());
    // Acquire is never called and the folder is new, so nothing listens and the hand-over must
    // report failure.
    EXPECT_FALSE(lone.HandOver("/x.tsn", 200));
}

} // namespace test_plat_single_instance
} // namespace
