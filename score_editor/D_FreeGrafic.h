#pragma once
// TFreeGraficDLG: the graphic macro picker, a floating tool window that lists
// the groups of the graphic macro library and the macros of the chosen group.
// Choosing a macro (by click or by its letter) makes it the object the score
// inserts next. While it is open it owns the Ctrl and Shift letters: Shift
// with a letter chooses the group of that position (A the first), Ctrl with a
// letter the macro; the wheel over it scrolls its macro list.
//
// MakeMacroPicker gives the song window the window behind its TMacroPicker
// interface (a TToolWindowHolder).

#include <functional>
#include <memory>

#include "editing/D_ToolFormBase.h"
#include "editing/u_SongPanes.h"

class QListWidget;
class TQx_TextBttn;

class TFreeGraficDLG : public TToolFormBaseDlg {
public:
    static constexpr int DesignWidth = 266, DesignHeight = 606;

    explicit TFreeGraficDLG(QWidget* Owner = nullptr);

    // key: a letter's virtual-key code; with shift the group, else the macro.
    void HandleShortcut(char key, bool shift);
    void FormMouseWheel(int delta);
    // Fills both lists from the library (empty while none is loaded).
    void FillLists();
    void GroupListClick();
    void MacroListClick();
    void ReloadLibraryBttnClick();

    QListWidget* GroupList;
    QListWidget* MacroList;
    TQx_TextBttn* OpenEditorBttn;
    TQx_TextBttn* ReloadLibraryBttn;
    // The macro chosen: group and macro index.
    std::function<void(int, int)> OnInsertMacro;

private:
    void fillMacros();
};

[[nodiscard]] std::unique_ptr<TMacroPicker> MakeMacroPicker(QWidget* owner, std::function<void()> closed,
                                                            std::function<void(int, int)> insert);
