#pragma once
// TOptionenDialog: the program options. A tree on the left lists the pages,
// the right side shows one page frame at a time. The pages edit copies of
// the program settings, the hot-key table and the note maps; OK exchanges
// the contents of every copy with the shared object (so the windows that
// hold the shared objects keep them), Cancel drops the copies. Each frame
// is filled from the copies when it is shown and stored when it is left.
//
// The caller asks for a start page with ShowPage, runs the dialog and after
// OK reads LanguageChanged and reloads what depends on the settings.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/plat_Form.h"

class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TConfigFile;
class THotKeys;
class THelpLineLibrary;
class TNotenMapList;
class TOptionFrame;
class TOption_General_Frame;
class TOption_KeySettings_Frame;
class TQx_BitBttn;
class TScoreOption_Schriften_Frame;
class TScoreOption_Chords_Frame;
class TScoreOption_Page_Frame;
class TScoreOption_Abstand_Frame;
class TScoreOption_ExtNotation_Frame;
class TScoreOption_Noten_Frame;
class TScoreOption_Titel_Frame;
class TOption_Grid_Frame;
class TOption_Karaoke_Frame;
class TOption_NotenSystem_Frame;
class TOption_GlobalGrafik_Frame;
class TOption_DrumMap_Frame;
class TOption_Helpline_Frame;

class TOptionenDialog : public plat::Form {
public:
    explicit TOptionenDialog(QWidget* Owner = nullptr);
    ~TOptionenDialog() override;

    // Selects the first node of the page and shows its frame; an id without
    // a node selects nothing and shows no frame.
    void ShowPage(int pageId);
    void ShowCurrentPage();
    // Stores the current page and swaps the copies into the program.
    void OkBtnChange();
    void CancelBtnClick();
    void HelpBtnClick();
    // Relabels the frames (and with relabel the tree nodes too).
    void ApplyLanguageTexts(bool relabel);
    [[nodiscard]] bool LanguageChanged() const;
    // Keeps a numeric edit within min..max while the user types; the caret
    // stays where it was.
    static void ClampNumberEdit(QLineEdit* edit, int min, int max);

    // The frame of a page id (the frame of its pair: 1 and 2 the general
    // frame, 10 and 11 karaoke, 20 and 21 fonts); nullptr for none.
    [[nodiscard]] TOptionFrame* FrameOfPage(int pageId) const;

    int CurrentPage = -1;
    std::unique_ptr<TConfigFile> Settings;
    std::unique_ptr<THotKeys> HotKeys;
    std::unique_ptr<TNotenMapList> NoteMaps;
    // The character set of the dialog's font, after the language of the
    // settings it was made with.
    std::uint8_t FontCharset = 1;
    // The guide-line page's copy of the library; none until that page
    // makes one.
    std::unique_ptr<THelpLineLibrary> HelpLineCopy;
    // Run after the language was switched on the general page, so that the
    // main window relabels itself.
    std::function<void()> OnLanguageSwitched;

    QTreeWidget* TreeView;
    QWidget* Panel1;
    TQx_BitBttn* LoadOptionsBtn;
    TQx_BitBttn* SaveOptionsBtn;
    TQx_BitBttn* OkBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;
    QWidget* MainPanel;
    QWidget* TitelPanel;
    QLabel* OptionTitel;

    TScoreOption_Schriften_Frame* ScoreOption_Schriften_Frame;
    TScoreOption_Chords_Frame* ScoreOption_Chords_Frame;
    TScoreOption_Page_Frame* ScoreOption_Page_Frame;
    TScoreOption_Abstand_Frame* ScoreOption_Abstand_Frame;
    TScoreOption_ExtNotation_Frame* ScoreOption_ExtNotation_Frame;
    TOption_General_Frame* Option_General_Frame;
    TOption_Grid_Frame* Option_Grid_Frame;
    TOption_Karaoke_Frame* Option_Karaoke_Frame;
    TOption_KeySettings_Frame* Option_KeySettings_Frame;
    TOption_NotenSystem_Frame* Option_NotenSystem_Frame;
    TOption_GlobalGrafik_Frame* Option_GlobalGrafik_Frame;
    TScoreOption_Noten_Frame* ScoreOption_Noten_Frame;
    TOption_DrumMap_Frame* Option_DrumMap_Frame;
    TScoreOption_Titel_Frame* ScoreOption_Titel_Frame;
    TOption_Helpline_Frame* Option_Helpline_Frame;

protected:
    void FormKeyDown(int& key, Qt::KeyboardModifiers mods) override;
    void FormKeyPress(char32_t& ch) override;
    void showEvent(QShowEvent* e) override;
    [[nodiscard]] bool FormCloseQuery() override;

private:
    void BuildPageTree();
    void applyCaptions();
    void TreeViewChange(QTreeWidgetItem* node);
    void showFrameOf(int pageId);
    void storeFrame(TOptionFrame* frame);
    void SaveLoadMenuPopup(TQx_BitBttn* button, bool exportMenu);
};
