/*
 * Shows Qt's own file and folder dialogs to callers that use UTF-8 strings and filter lists
 * separated by '|'. The filter text is turned into Qt name filters, which both the file dialog and
 * the joined filter string use. The file dialog takes its starting values from the caller's
 * variables and writes the choice back to them only on acceptance. The folder dialog returns its
 * choice directly.
 */
#include "Zor_Lib/Zor_FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QStringList filterList(const std::string& filter)
{
    const QStringList parts = qs(filter).split(QLatin1Char('|'));
    QStringList out;
    // Parts come in pairs of label and patterns: "Songs|*.tsn;*.bak" becomes "Songs (*.tsn
    // *.bak)". A leftover part without a partner is ignored.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << parts[i] + QStringLiteral(" (") + patterns.trimmed() + QLatin1Char(')');
    }
    return out;
}

} // namespace

std::string FileDialogFilters(const std::string& filter) { return filterList(filter).join(QStringLiteral(";;")).toStdString(); }

bool ExecFileDialog(QWidget* owner, const std::string& title, const std::string& filter,
                    const std::string& defaultExt, const std::string& initialFolder, std::string& fileName,
                    int& filterIndex, bool fileMustExist, bool overwritePrompt, bool noChangeDir, bool open)
{
    QFileDialog dlg(owner, qs(title));
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dlg.setFileMode(open && fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !overwritePrompt);
    // The process has no current folder the dialog could change, so the
    // no-change-of-folder flag needs nothing here.
    (void)noChangeDir;
    const QStringList filters = filterList(filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // filterIndex counts from 1; 0 or a number beyond the list leaves Qt's default filter
        // selected.
        if (filterIndex > 0 && filterIndex <= filters.size())
            dlg.selectNameFilter(filters[filterIndex - 1]);
    }
    if (!defaultExt.empty())
        dlg.setDefaultSuffix(qs(defaultExt));
    if (!initialFolder.empty())
        dlg.setDirectory(qs(initialFolder));
    if (!fileName.empty())
        dlg.selectFile(qs(fileName));
    // Cancelling leaves fileName and filterIndex as they were.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    fileName = QDir::toNativeSeparators(dlg.selectedFiles().first()).toStdString();
    if (!open) {
        // Only a save dialog reports the chosen filter, again counted from 1.
        const int i = filters.indexOf(dlg.selectedNameFilter());
        if (i >= 0)
            filterIndex = i + 1;
    }
    return true;
}

std::string BrowseForFolder(QWidget* owner, const std::string& title, const std::string& startFolder)
{
    QFileDialog dlg(owner, qs(title), qs(startFolder));
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    // An empty result tells the caller that no folder was chosen.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::string();
    return dlg.selectedFiles().first().toStdString();
}
