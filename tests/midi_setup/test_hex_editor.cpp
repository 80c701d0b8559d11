// The SysEx hex editor: typing in either view, the keys that move the caret,
// Insert and Delete, CloseSysex, the byte limits, and the two carets kept on
// the same byte.
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

#include "midi_setup/F_HexUnit.h"

namespace {
namespace test_hex_editor {

using Bytes = std::vector<std::uint8_t>;

void keys(QWidget* w, const char* text)
{
    for (const char* p = text; *p; ++p)
        QTest::keyClick(w, *p);
}

// The selected text of the view that does not hold the caret.
QString selected(const QPlainTextEdit* m) { return m->textCursor().selectedText(); }

TEST(HexEditor, TypingFThenZeroAppendsF0)
{
    THexForm h;
    EXPECT_EQ(h.Length(), 1);
    EXPECT_EQ(h.HexMemo->toPlainText(), ">> ");
    QTest::keyClick(h.HexMemo, 'f');
    EXPECT_EQ(h.Bytes(), Bytes({0xF0}));
    EXPECT_EQ(std::pair(h.CaretByte(), h.CaretDigit()), std::pair(0, 1)); // on the second digit
    QTest::keyClick(h.HexMemo, '0');
    EXPECT_EQ(h.Bytes(), Bytes({0xF0}));
    EXPECT_EQ(std::pair(h.CaretByte(), h.CaretDigit()), std::pair(1, 0)); // on the new marker
    EXPECT_EQ(h.HexMemo->toPlainText(), "F0 >> ");
    EXPECT_EQ(h.GetHexText(), "F0 ");
    // Other keys are swallowed.
    keys(h.HexMemo, "xz!");
    EXPECT_EQ(h.Bytes(), Bytes({0xF0}));
    // Digits over a byte change only the digit under the caret.
    QTest::keyClick(h.HexMemo, Qt::Key_Home);
    QTest::keyClick(h.HexMemo, Qt::Key_Right);
    QTest::keyClick(h.HexMemo, '7');
    EXPECT_EQ(h.Bytes(), Bytes({0xF7}));
}

TEST(HexEditor, TheCaretsSelectTheSameByteInBothViews)
{
    THexForm h;
    const Bytes msg = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
    ASSERT_TRUE(h.SetBytes(msg));
    EXPECT_EQ(h.HexMemo->toPlainText(), "F0 43 10 4C 00 \n00 7E 00 F7 >> ");
    EXPECT_EQ(h.CharMemo->toPlainText().split('\n').at(1), ". ~ . \xC3\xB7 > ");
    struct Case {
        int Key;
        int Byte, Digit;
    };
    // From byte 0, first digit, in the hex view.
    for (const Case c : {Case{Qt::Key_Right, 0, 1}, Case{Qt::Key_Right, 1, 0}, Case{Qt::Key_Left, 0, 1},
                         Case{Qt::Key_Down, 5, 1}, Case{Qt::Key_Return, 6, 0}, Case{Qt::Key_Tab, 5, 1},
                         Case{Qt::Key_Up, 0, 1}, Case{Qt::Key_Up, 0, 1}, Case{Qt::Key_End, 9, 0},
                         Case{Qt::Key_Right, 9, 0}, Case{Qt::Key_Up, 4, 0}, Case{Qt::Key_Down, 9, 0}}) {
        QTest::keyClick(h.HexMemo, static_cast<Qt::Key>(c.Key));
        EXPECT_EQ(std::pair(h.CaretByte(), h.CaretDigit()), std::pair(c.Byte, c.Digit)) << c.Key;
    }
    // The character view marks the caret's byte.
    QTest::keyClick(h.HexMemo, Qt::Key_Home);
    QTest::keyClick(h.HexMemo, Qt::Key_Down);
    EXPECT_EQ(selected(h.CharMemo), ".");
    EXPECT_EQ(h.CharMemo->textCursor().selectionStart(), 11);
    QTest::keyClick(h.HexMemo, Qt::Key_Right);
    QTest::keyClick(h.HexMemo, Qt::Key_Right);
    EXPECT_EQ(selected(h.CharMemo), "~");
    // And the other way: a key in the character view selects both digits.
    QTest::keyClick(h.CharMemo, Qt::Key_Left);
    EXPECT_EQ(h.CaretByte(), 5);
    EXPECT_EQ(selected(h.HexMemo), "00");
    QTest::keyClick(h.CharMemo, Qt::Key_Up);
    EXPECT_EQ(selected(h.HexMemo), "F0");
    QTest::keyClick(h.CharMemo, Qt::Key_Return);
    EXPECT_EQ(selected(h.HexMemo), "43");
    // A click in a view snaps to its byte and marks it in the other.
    h.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&h));
    const QRect second = h.HexMemo->cursorRect([&] {
        QTextCursor c(h.HexMemo->document());
        c.setPosition(16 + 7); // row 2, the second digit of its third byte
        return c;
    }());
    QTest::mouseClick(h.HexMemo->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(std::pair(h.CaretByte(), h.CaretDigit()), std::pair(7, 0));
    EXPECT_EQ(selected(h.CharMemo), ".");
    EXPECT_EQ(h.CharMemo->textCursor().selectionStart(), 11 + 4);
}

TEST(HexEditor, TypingCharactersInsertAndDelete)
{
    THexForm h;
    keys(h.CharMemo, "Ab");
    EXPECT_EQ(h.Bytes(), Bytes({'A', 'b'}));
    EXPECT_EQ(h.CaretByte(), 2);
    QTest::keyClick(h.CharMemo, Qt::Key_Delete); // on the marker: nothing
    EXPECT_EQ(h.Length(), 3);
    QTest::keyClick(h.CharMemo, Qt::Key_Home);
    QTest::keyClick(h.CharMemo, Qt::Key_Insert);
    EXPECT_EQ(h.Bytes(), Bytes({' ', 'A', 'b'}));
    QTest::keyClick(h.CharMemo, 'z'); // over the byte under the caret
    EXPECT_EQ(h.Bytes(), Bytes({'z', 'A', 'b'}));
    QTest::keyClick(h.CharMemo, Qt::Key_Delete);
    EXPECT_EQ(h.Bytes(), Bytes({'z', 'b'}));
    // Insert with 254 bytes and the marker changes nothing; nor does typing
    // on the marker.
    Bytes full(253, 0x11);
    ASSERT_TRUE(h.SetBytes(full));
    QTest::keyClick(h.HexMemo, Qt::Key_End);
    keys(h.HexMemo, "22");
    EXPECT_EQ(h.Length(), 255);
    QTest::keyClick(h.HexMemo, Qt::Key_Home);
    QTest::keyClick(h.HexMemo, Qt::Key_Insert);
    QTest::keyClick(h.HexMemo, Qt::Key_End);
    keys(h.HexMemo, "33");
    QTest::keyClick(h.CharMemo, 'q');
    EXPECT_EQ(h.Length(), 255);
    EXPECT_EQ(h.Bytes().back(), 0x22);
}

TEST(HexEditor, CloseSysexAppendsF7)
{
    struct Case {
        Bytes In, Out;
    };
    Bytes long253(253, 0x41), long254(254, 0x41);
    long253[0] = 0xF0;
    long254[0] = 0xF0;
    Bytes long253F7 = long253, long254F7 = long254;
    long253F7.push_back(0xF7);
    long254F7.push_back(0xF7);
    for (const Case& c : {Case{{0xF0, 0x43, 0x10}, {0xF0, 0x43, 0x10, 0xF7}}, Case{{0x41}, {0xF0, 0xF7}},
                          Case{{}, {0xF0, 0xF7}}, Case{{0xF0, 0xF7}, {0xF0, 0xF7}}, Case{long253, long253F7}}) {
        THexForm h;
        ASSERT_TRUE(h.SetBytes(c.In));
        h.CloseSysex();
        EXPECT_EQ(h.Bytes(), c.Out) << c.In.size();
    }
    // 254 bytes typed (the most typing makes): the F7 comes behind them.
    THexForm h;
    ASSERT_TRUE(h.SetBytes(Bytes(long254.begin(), long254.end() - 1)));
    QTest::keyClick(h.HexMemo, Qt::Key_End);
    keys(h.HexMemo, "41");
    ASSERT_EQ(h.Bytes(), long254);
    h.CloseSysex();
    EXPECT_EQ(h.Bytes(), long254F7);
}

TEST(HexEditor, TooManyBytesAreRefusedAndTheOldOnesKept)
{
    THexForm h;
    ASSERT_TRUE(h.SetBytes({0xF0, 0x01, 0xF7}));
    EXPECT_FALSE(h.SetBytes(Bytes(254, 0x42)));
    EXPECT_FALSE(h.SetText(std::string(300, 'x')));
    EXPECT_EQ(h.Bytes(), Bytes({0xF0, 0x01, 0xF7}));
    EXPECT_EQ(h.HexMemo->toPlainText().left(9), "F0 01 F7 ");
    EXPECT_TRUE(h.SetText("\xC3\xA4" "b"));
    EXPECT_EQ(h.Bytes(), Bytes({0xE4, 'b'})); // Windows-1252
    h.Clear();
    EXPECT_EQ(h.Length(), 1);
    h.NewSysex();
    EXPECT_EQ(h.GetHexText(), "F0 F7 ");
}

} // namespace test_hex_editor
} // namespace
