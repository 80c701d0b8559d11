/*
 * Converts between a list of UTF-8 lines and the QString text of the control.
 */
#include "platform/plat_TextLines.h"

#include <QPlainTextEdit>
#include <QStringList>

namespace plat {

void SetTextLines(QPlainTextEdit& edit, const std::vector<std::string>& lines)
{
    QStringList all;
    for (const std::string& l : lines)
        all << QString::fromStdString(l);
    edit.setPlainText(all.join(QLatin1Char('\n')));
}

std::vector<std::string> TextLines(const QPlainTextEdit& edit)
{
    std::vector<std::string> lines;
    const QString text = edit.toPlainText();
    // split would give one empty line here; a list of one empty line thus reads back as none.
    if (text.isEmpty())
        return lines;
    for (const QString& l : text.split(QLatin1Char('\n')))
        lines.push_back(l.toStdString());
    return lines;
}

} // namespace plat
