#pragma once
// THexForm: the editor of a short byte string (a SysEx message, the data of
// a meta event) in two linked views, hexadecimal (HexMemo) and characters
// (CharMemo), five bytes a row. The event dialog places it as a borderless
// child on its SysEx and meta pages.
//
// The bytes are followed by an end marker (">"), the place where typing
// appends a byte; it is never part of the result. The caret of one view
// always selects the same byte in the other. The store holds 256 bytes with
// the marker: SetBytes takes at most MaxLoadBytes, typing appends up to
// MaxTypedBytes and CloseSysex may add the F7 behind those.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/plat_Form.h"

class QPlainTextEdit;
class QPoint;

class THexForm : public plat::Form {
public:
    // Byte strings longer than this are refused by SetBytes.
    inline static constexpr int MaxLoadBytes = 253;
    // Typing appends no byte beyond this count.
    inline static constexpr int MaxTypedBytes = 254;
    inline static constexpr std::uint8_t EndMarker = '>';

    explicit THexForm(QWidget* Owner = nullptr);

    // Only the end marker.
    void Clear();
    // F0 F7.
    void NewSysex();
    // Makes the bytes a complete SysEx message: fewer than 2 bytes become
    // F0 F7; otherwise an F7 is appended when the last byte is not F7.
    void CloseSysex();
    // False, the editor's bytes kept as they were, for more than
    // MaxLoadBytes bytes; otherwise the bytes and the marker.
    [[nodiscard]] bool SetBytes(const std::uint8_t* Bytes, int Count);
    [[nodiscard]] bool SetBytes(const std::vector<std::uint8_t>& Bytes);
    // The same for the characters of a text (Windows-1252 bytes).
    [[nodiscard]] bool SetText(const std::string& Text);
    // Each byte (not the marker) as two upper-case hex digits and a blank.
    [[nodiscard]] std::string GetHexText() const;
    // The edited bytes without the marker.
    [[nodiscard]] std::vector<std::uint8_t> Bytes() const;
    // The byte count with the marker (1 when empty).
    [[nodiscard]] int Length() const { return m_length; }

    // The caret: the byte under it (Length() - 1 on the marker) and, in the
    // hex view, the digit (0 first, 1 second).
    [[nodiscard]] int CaretByte() const { return m_caret; }
    [[nodiscard]] int CaretDigit() const { return m_digit; }
    // Puts the caret on a byte (held to the marker), as a click does.
    void SetCaret(int Byte, int Digit = 0);

    QPlainTextEdit* HexMemo = nullptr;
    QPlainTextEdit* CharMemo = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    // The carets of both views from the caret model; hex: the view that
    // holds the caret.
    void showCaret(bool hex);
    // A key of either view; true when it was taken.
    bool keyDown(int key, bool hex);
    void typeHex(int digit);
    void typeChar(std::uint8_t byte);
    // A mouse release at a point of a view's viewport.
    void mouseUp(bool hex, const QPoint& at);
    void insertByte(int at, std::uint8_t value);
    void deleteByte(int at);
    [[nodiscard]] int marker() const { return m_length - 1; }

    std::array<std::uint8_t, 256> m_bytes{};
    int m_length = 1;
    int m_caret = 0;
    int m_digit = 0;
};
