/*
 * Edits a short byte array through two text views that are redrawn from it and never edit their
 * own text. The event filter catches keys and mouse releases of both views and turns them into
 * changes of the bytes or of one shared caret, kept as a byte index and a hex digit. Changes to
 * the bytes end in rebuild, which rewrites both texts, and showCaret then places both cursors. The
 * marker must stay the last stored element, because the byte count, the caret limit and the append
 * position all derive from it.
 */
#include "midi_setup/F_HexUnit.h"

#include <algorithm>

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_tool.h"
#include "model/u_ExtInfo.h"

namespace {

constexpr plat::TColor HexFormColor = 0xD8DEE0;
constexpr int HexRowBytes = 5;
// Characters a row holds in each view, without the line break.
constexpr int HexRowChars = 3 * HexRowBytes, CharRowChars = 2 * HexRowBytes;

QPlainTextEdit* hexUnitMemo(QWidget* parent, const char* name, int left, int width)
{
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setGeometry(left, 0, width, 120);
    // Each text line has to remain one row of five bytes, as the caret and mouse arithmetic counts
    // lines; wrapping would not suit the fixed columns.
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The text is only a picture of the bytes, so undoing it would make the two disagree.
    m->setUndoRedoEnabled(false);
    m->setFont(QFont("Courier New", 10));
    return m;
}

// The character a byte shows in the character view: control characters
// (a zero byte among them) as "." so that no byte breaks a row.
QString hexUnitCharOf(std::uint8_t b)
{
    if (b < 32 || b == 127)
        return ".";
    return QString::fromStdString(AnsiToUtf8(std::string(1, static_cast<char>(b))));
}

} // namespace

THexForm::THexForm(QWidget* Owner) : plat::Form(Owner)
{
    setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
    SetColor(HexFormColor);
    SetClientSize(376, 124);
    HexMemo = hexUnitMemo(this, "HexMemo", 0, 220);
    CharMemo = hexUnitMemo(this, "CharMemo", 226, 150);
    for (QPlainTextEdit* m : {HexMemo, CharMemo}) {
        // Key events reach the editor widget while mouse events reach its viewport, so both need
        // the filter.
        m->installEventFilter(this);
        m->viewport()->installEventFilter(this);
    }
    m_bytes[0] = EndMarker;
    rebuild();
    m_caret = 0;
    m_digit = 0;
    showCaret(false);
}

// ---------------------------------------------------------------- the bytes

void THexForm::Clear()
{
    // The length comes first because marker() is computed from it.
    m_length = 1;
    m_bytes[0] = EndMarker;
    m_caret = std::min(m_caret, marker());
    rebuild();
}

void THexForm::NewSysex()
{
    static constexpr std::uint8_t Empty[] = {0xF0, 0xF7};
    (void)SetBytes(Empty, 2);
}

void THexForm::CloseSysex()
{
    // With fewer than two bytes there cannot be both a start and an end, so a fresh message
    // replaces them; F0 01 becomes F0 01 F7.
    const int count = marker();
    if (count < 2) {
        NewSysex();
        return;
    }
    if (m_bytes[static_cast<std::size_t>(count - 1)] == 0xF7)
        return;
    // There is always room: typing stops at MaxTypedBytes and the store
    // holds one byte more and the marker.
    m_bytes[static_cast<std::size_t>(count)] = 0xF7;
    m_bytes[static_cast<std::size_t>(count + 1)] = EndMarker;
    ++m_length;
    rebuild();
}

// The length is checked before anything is written, so a refused call leaves bytes and caret
// untouched. The caret keeps its byte index if that still exists and otherwise moves to the
// marker.
bool THexForm::SetBytes(const std::uint8_t* Bytes, int Count)
{
    if (Count < 0 || Count > MaxLoadBytes)
        return false;
    std::copy_n(Bytes, Count, m_bytes.begin());
    m_bytes[static_cast<std::size_t>(Count)] = EndMarker;
    m_length = Count + 1;
    m_caret = std::min(m_caret, marker());
    m_digit = 0;
    rebuild();
    return true;
}

bool THexForm::SetBytes(const std::vector<std::uint8_t>& Bytes)
{
    // The size is capped before the cast so that a huge one cannot turn into a small or negative
    // count; the capped value is still refused.
    return SetBytes(Bytes.data(), static_cast<int>(std::min<std::size_t>(Bytes.size(), 0x7FFFFFFF)));
}

bool THexForm::SetText(const std::string& Text)
{
    // Converted first, so the limit applies to the single-byte characters and not to the longer
    // UTF-8 form.
    const std::string ansi = Utf8ToAnsi(Text);
    return SetBytes(reinterpret_cast<const std::uint8_t*>(ansi.data()),
                    static_cast<int>(std::min<std::size_t>(ansi.size(), 0x7FFFFFFF)));
}

std::string THexForm::GetHexText() const
{
    std::string s;
    for (int i = 0; i < marker(); ++i)
        s += HexByte(m_bytes[static_cast<std::size_t>(i)]) + " ";
    return s;
}

std::vector<std::uint8_t> THexForm::Bytes() const
{
    return {m_bytes.begin(), m_bytes.begin() + marker()};
}

// Moves everything from the position on, marker included, up by one. The copy runs backward
// because the ranges overlap. Callers must ensure that fewer than 256 elements are in use and that
// the position is no higher than the marker.
void THexForm::insertByte(int at, std::uint8_t value)
{
    std::copy_backward(m_bytes.begin() + at, m_bytes.begin() + m_length, m_bytes.begin() + m_length + 1);
    m_bytes[static_cast<std::size_t>(at)] = value;
    ++m_length;
}

// The position must lie before the marker, or the marker itself would be lost.
void THexForm::deleteByte(int at)
{
    std::copy(m_bytes.begin() + at + 1, m_bytes.begin() + m_length, m_bytes.begin() + at);
    --m_length;
}

// ---------------------------------------------------------------- the views

void THexForm::rebuild()
{
    QString hex, chars;
    for (int i = 0; i < m_length; ++i) {
        if (i > 0 && i % HexRowBytes == 0) {
            hex += '\n';
            chars += '\n';
        }
        const std::uint8_t b = m_bytes[static_cast<std::size_t>(i)];
        // The marker is recognised by its index and not by its value, so a data byte 3E still
        // appears as "3E". Both forms are three characters wide, which showCaret and mouseUp rely
        // on.
        hex += i == marker() ? QString(">> ") : QString::fromStdString(HexByte(b) + " ");
        chars += hexUnitCharOf(b) + " ";
    }
    HexMemo->setPlainText(hex);
    CharMemo->setPlainText(chars);
    // The bytes may have become fewer, so the caret is held again; the marker has no second digit.
    // The cursors are then set anew because setPlainText discards their positions.
    m_caret = std::clamp(m_caret, 0, marker());
    if (m_caret == marker())
        m_digit = 0;
    showCaret(HexMemo->hasFocus());
}

void THexForm::showCaret(bool hex)
{
    const int row = m_caret / HexRowBytes, col = m_caret % HexRowBytes;
    // The 1 counts the line break. Byte 7 is row 1, column 2: 1 * 16 + 6 = 22 in the hex view and
    // 1 * 11 + 4 = 15 in the character view.
    const int hexPos = row * (HexRowChars + 1) + 3 * col;
    const int charPos = row * (CharRowChars + 1) + 2 * col;
    QTextCursor h(HexMemo->document()), c(CharMemo->document());
    // The view in use gets a plain cursor, in the hex view on the current digit; the other one
    // selects the whole byte.
    if (hex) {
        h.setPosition(hexPos + m_digit);
        c.setPosition(charPos);
        c.setPosition(charPos + 1, QTextCursor::KeepAnchor);
    } else {
        h.setPosition(hexPos);
        h.setPosition(hexPos + 2, QTextCursor::KeepAnchor);
        c.setPosition(charPos);
    }
    HexMemo->setTextCursor(h);
    CharMemo->setTextCursor(c);
    HexMemo->ensureCursorVisible();
    CharMemo->ensureCursorVisible();
}

void THexForm::SetCaret(int Byte, int Digit)
{
    m_caret = std::clamp(Byte, 0, marker());
    m_digit = m_caret == marker() ? 0 : std::clamp(Digit, 0, 1);
    showCaret(HexMemo->hasFocus());
}

// ---------------------------------------------------------------- keys and mouse

bool THexForm::keyDown(int key, bool hex)
{
    const int end = marker();
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: // two positions back: the previous byte (its second digit)
        if (m_caret > 0) {
            --m_caret;
            m_digit = hex ? 1 : 0;
        } else
            m_digit = 0;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter: // two positions forward: the next byte's start
        m_caret = std::min(m_caret + 1, end);
        m_digit = 0;
        break;
    case Qt::Key_Home: m_caret = 0, m_digit = 0; break;
    case Qt::Key_End: m_caret = end, m_digit = 0; break;
    case Qt::Key_Left:
        if (hex && m_digit == 1)
            m_digit = 0;
        else if (m_caret > 0) {
            --m_caret;
            m_digit = hex ? 1 : 0;
        }
        break;
    case Qt::Key_Right:
        if (hex && m_digit == 0 && m_caret < end)
            m_digit = 1;
        else if (m_caret < end) {
            ++m_caret;
            m_digit = 0;
        }
        break;
    case Qt::Key_Up:
        if (m_caret >= HexRowBytes)
            m_caret -= HexRowBytes;
        break;
    case Qt::Key_Down:
        // Moves only if the marker's row is lower. With the marker at 7, Down from byte 4 aims at
        // 9 and is held to 7.
        if (m_caret / HexRowBytes < end / HexRowBytes) {
            m_caret = std::min(m_caret + HexRowBytes, end);
            if (m_caret == end)
                m_digit = 0;
        }
        break;
    case Qt::Key_Insert:
        // Inserts a blank before the caret's byte, up to 254 bytes; on the marker nothing happens,
        // as typing appends there.
        if (m_length < MaxTypedBytes + 1 && m_caret < end) {
            insertByte(m_caret, ' ');
            rebuild();
        }
        break;
    case Qt::Key_Delete:
        if (m_caret < end) {
            deleteByte(m_caret);
            rebuild();
        }
        break;
    default: return false;
    }
    showCaret(hex);
    return true;
}

void THexForm::typeHex(int digit)
{
    const int end = marker();
    if (m_length <= 255 && m_caret < MaxTypedBytes) {
        const std::uint8_t old = m_caret == end ? 0 : m_bytes[static_cast<std::size_t>(m_caret)];
        // Replaces one half of the byte and keeps the other. Typing A on the marker inserts A0 and
        // moves to the second digit; 5 then gives (A0 & F0) | 5 = A5 and moves on to the next
        // byte.
        const auto value = static_cast<std::uint8_t>(m_digit == 0 ? (digit << 4) | (old & 0x0F)
                                                                   : (old & 0xF0) | digit);
        if (m_caret == end)
            insertByte(m_caret, value);
        else
            m_bytes[static_cast<std::size_t>(m_caret)] = value;
        rebuild();
    }
    (void)keyDown(Qt::Key_Right, true);
}

// Overwrites the byte under the caret and appends only on the marker, then advances by a whole
// byte.
void THexForm::typeChar(std::uint8_t byte)
{
    const int end = marker();
    if (m_caret == end) {
        if (end < MaxTypedBytes)
            insertByte(m_caret, byte);
    } else if (m_caret < MaxTypedBytes)
        m_bytes[static_cast<std::size_t>(m_caret)] = byte;
    rebuild();
    (void)keyDown(Qt::Key_Right, false);
}

void THexForm::mouseUp(bool hex, const QPoint& at)
{
    QPlainTextEdit* m = hex ? HexMemo : CharMemo;
    const QTextCursor c = m->cursorForPosition(at);
    const int row = c.block().blockNumber(), col = c.positionInBlock();
    // A byte takes three columns in the hex view and two in the character view, the blank
    // included: row 1, column 7 in hex is 5 + 7 / 3 = byte 7.
    const int byte = row * HexRowBytes + (hex ? col / 3 : col / 2);
    m_caret = std::min(byte, marker());
    m_digit = 0;
    showCaret(hex);
}

bool THexForm::eventFilter(QObject* watched, QEvent* event)
{
    // The form sees the application's events too: only the views' count.
    if (!HexMemo || !CharMemo)
        return plat::Form::eventFilter(watched, event);
    const bool hex = watched == HexMemo || watched == HexMemo->viewport();
    const bool ours = hex || watched == CharMemo || watched == CharMemo->viewport();
    if (!ours)
        return plat::Form::eventFilter(watched, event);
    // Only the viewports' releases count, since mouseUp needs a point in viewport coordinates.
    if (event->type() == QEvent::MouseButtonRelease && watched != HexMemo && watched != CharMemo) {
        mouseUp(hex, static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting this event keeps shortcuts from claiming the key, so that it arrives as an
        // ordinary KeyPress.
        event->accept(); // every key is the editor's
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    // From here every path returns true. Otherwise the view would insert the key into its own text
    // without changing the bytes.
    auto* k = static_cast<QKeyEvent*>(event);
    if (keyDown(k->key(), hex))
        return true;
    const QString text = k->text();
    if (text.isEmpty())
        return true;
    if (hex) {
        const int d = HexDigitValue(static_cast<char>(text.toUpper().at(0).toLatin1()));
        if (d >= 0)
            typeHex(d);
    } else {
        const std::string ansi = Utf8ToAnsi(text.left(1).toStdString());
        // A character that converts to nothing counts as 0 and is dropped with the control
        // characters; such values can be entered in the hex view.
        const auto b = static_cast<std::uint8_t>(ansi.empty() ? 0 : ansi[0]);
        if (b >= 32)
            typeChar(b);
    }
    return true; // every other key is swallowed
}
