#pragma once
// The open and save file dialogs and the folder browser, on Qt's own dialogs
// (the same on every desktop, and drivable in tests).

#include <string>

class QWidget;

// Filter: "Name|*.ext|Other|*.a;*.b" pairs of caption and patterns. The
// filter index counts from 1 and presets the dialog when above 0; the save
// dialog hands the chosen index back. fileName presets the name (and the
// folder when it holds one) and receives the chosen path. Cancel gives false
// and changes nothing. A chosen name without extension gets defaultExt.
bool ExecFileDialog(QWidget* owner, const std::string& title, const std::string& filter,
                    const std::string& defaultExt, const std::string& initialFolder, std::string& fileName,
                    int& filterIndex, bool fileMustExist, bool overwritePrompt, bool noChangeDir, bool open);

// A folder chosen by the user, starting at startFolder; empty on cancel.
[[nodiscard]] std::string BrowseForFolder(QWidget* owner, const std::string& title, const std::string& startFolder);

// The filter text as the dialogs take it: "Name (*.ext)" lines.
[[nodiscard]] std::string FileDialogFilters(const std::string& filter);
