/*
 * Thin wrappers over Qt that keep no state of their own. The two dialog functions take their
 * starting values from reference parameters, block until the user closes the dialog, and write the
 * choice back only when it was confirmed. The dialogs need a running QApplication.
 */
#include "platform/plat_Desktop.h"

#include <QClipboard>
#include <QColorDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>
#include <QScreen>

namespace plat {

std::vector<TRect> MonitorRects()
{
    std::vector<TRect> rects;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        // Right and bottom are exclusive, unlike QRect::right(), which is one less: a 1920 wide
        // screen at left 1920 gives 1920 to 3840.
        rects.push_back(TRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
    }
    return rects;
}

std::string SystemLanguageId() { return QLocale().name().toStdString(); }

std::string ClipboardText()
{
    const QClipboard* cb = QGuiApplication::clipboard();
    return cb ? cb->text().toStdString() : std::string();
}

bool ClipboardHasText()
{
    const QClipboard* cb = QGuiApplication::clipboard();
    const QMimeData* data = cb ? cb->mimeData() : nullptr;
    return data && data->hasText();
}

void SetClipboardText(const std::string& text)
{
    if (QClipboard* cb = QGuiApplication::clipboard())
        cb->setText(QString::fromStdString(text));
}

bool ExecColorDialog(QWidget* owner, TColor& color)
{
    // Red sits in the lowest byte, so 0x0000FF starts the dialog on pure red and 0xFF0000 on pure
    // blue.
    const QColor start(static_cast<int>(color & 255), static_cast<int>((color >> 8) & 255),
                       static_cast<int>((color >> 16) & 255));
    const QColor chosen = QColorDialog::getColor(start, owner);
    // Cancelling yields an invalid colour; the caller's value then stays as it was.
    if (!chosen.isValid())
        return false;
    color = RGB(chosen.red(), chosen.green(), chosen.blue());
    return true;
}

bool ExecFontDialog(QWidget* owner, std::string& face, int& size, TFontStyles& style)
{
    QFont start(QString::fromStdString(face));
    if (size > 0)
        start.setPointSize(size);
    start.setBold((style & fsBold) != 0);
    start.setItalic((style & fsItalic) != 0);
    start.setUnderline((style & fsUnderline) != 0);
    start.setStrikeOut((style & fsStrikeOut) != 0);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, start, owner);
    if (!ok)
        return false;
    face = chosen.family().toStdString();
    // A font sized in pixels reports a point size of -1; the caller's size is kept then.
    size = chosen.pointSize() > 0 ? chosen.pointSize() : size;
    style = static_cast<TFontStyles>((chosen.bold() ? fsBold : 0) | (chosen.italic() ? fsItalic : 0) |
                                     (chosen.underline() ? fsUnderline : 0) |
                                     (chosen.strikeOut() ? fsStrikeOut : 0));
    return true;
}

} // namespace plat
