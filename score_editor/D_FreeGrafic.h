#pragma once
// TFreeGraficDLG: the graphic macro picker, a floating tool window that lists
// the groups of the graphic macro library and the macros of the chosen group
// as pictures. Choosing a macro (by click or by its letter) makes it the
// object the score inserts next. While it is open it owns the Ctrl and Shift
// letters: Shift with a letter chooses the group of that position (A the
// first), Ctrl with a letter the macro; the wheel over a list scrolls it by
// one entry. Its buttons start the macro editor program and read the library
// again after it was edited there.
//
// MakeMacroPicker gives the song window the window behind its TMacroPicker
// interface (a TToolWindowHolder).

#include <functional>
#include <memory>
#include <string>

#include "editing/D_ToolFormBase.h"
#include "editing/u_SongPanes.h"
#include "platform/plat_Canvas.h"

class QLabel;
class QListWidget;
class TMacroGroup;
class TQx_TextBttn;

class TFreeGraficDLG : public TToolFormBaseDlg {
public:
    static constexpr int DesignWidth = 296, DesignHeight = 606;
    static constexpr int ItemHeight = 50, GroupListWidth = 140, TopPanelHeight = 41;
    // The editor program, found beside this program.
    static constexpr const char* EditorFileName = "Glyphmill";

    explicit TFreeGraficDLG(QWidget* Owner = nullptr);
    ~TFreeGraficDLG() override;

    // Starts a program file without a shell or arguments; replaceable so that
    // tests start nothing. The default detaches the process.
    static std::function<void(const std::string& path)> StartProgram;
    // Whether a process of that file name runs; replaceable for tests.
    static std::function<bool(const std::string& fileName)> ProgramRunning;
    // The editor's absolute path beside the running executable (empty when
    // that folder is unknown).
    [[nodiscard]] static std::string EditorProgramPath();

    void PlaceAt(int left, int top);
    // key: a letter's key code ('A'..'Z'); with shift the group, else the macro.
    void HandleShortcut(char key, bool shift);
    // Scrolls the list under the screen point by one entry.
    void FormMouseWheel(int delta, int screenX, int screenY);
    void FillGroups();
    void GroupListBoxClick();
    void MacroListBoxClick();
    void OpenEditorBttnClick();
    void ReloadLibraryBttnClick();
    void FormMouseUp();

    void GroupListBoxDrawItem(plat::Canvas& c, const plat::TRect& r, int index, bool selected) const;
    void MacroListBoxDrawItem(plat::Canvas& c, const plat::TRect& r, int index, bool selected) const;

    QWidget* MainPanel;
    QWidget* TopPanel;
    QListWidget* GroupListBox;
    QListWidget* MacroListBox;
    TQx_TextBttn* OpenEditorBttn;
    TQx_TextBttn* ReloadLibraryBttn;
    QLabel* Shift_Label;
    QLabel* Ctrl_Label;
    // The macro chosen: group and macro index.
    std::function<void(int, int)> OnInsertMacro;

    [[nodiscard]] const TMacroGroup* CurrentGroup() const { return m_group; }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    const TMacroGroup* m_group = nullptr;
};

[[nodiscard]] std::unique_ptr<TMacroPicker> MakeMacroPicker(QWidget* owner, std::function<void()> closed,
                                                            std::function<void(int, int)> insert);
