#pragma once
// TScoreOptionsDlg: the layout options of one score of a song. A list with
// pictures on the left chooses one of six pages (arrangement, key and
// transposition, staff, notes, titles with fonts, page); each page is an
// option frame the dialog holds for its lifetime.
//
// The dialog works on copies (TScoreOptionsData): the frames edit only
// them; ApplyToScore compares them with the score, moves them into the
// score when anything differs and reports what changed. The track table
// notes the song's tracks as they were at load; the arrangement page edits
// it, and the caller writes the changed entries back as one undoable edit.
// The dialog also keeps the named layout presets of "Layout.ini".
//
// Use: SetStartTrack (optional), LoadFromScore, ShowModal, after OK
// ApplyToScore, read Tracks and Voices, free the dialog.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "layout/u_ScoreLayouts.h"
#include "options/u_ScoreOptionsApply.h"
#include "platform/plat_Bitmap.h"
#include "platform/plat_Canvas.h"
#include "platform/plat_Control.h"
#include "platform/plat_Form.h"

class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QWidget;
class TInstrLib;
class TOptionFrame;
class TQx_BitBttn;
class TScoreData;
class TScoreOption_Arrange_Frame;
class TScoreOption_Transp_Frame;
class TScoreOption_Spur_Frame;
class TScoreOption_Noten_Frame;
class TScoreOption_Titel_Frame;
class TScoreOption_Schriften_Frame;
class TScoreOption_Page_Frame;
class TTapeSong;

class TScoreOptionsDlg;

// The owner-drawn page list of the score options: one entry of 80 pixels a
// page with its picture and its text in one or two lines; a click or the
// arrow keys choose a page.
class TScoreOptionsPageList : public plat::CustomControl {
public:
    TScoreOptionsPageList(TScoreOptionsDlg& dlg, QWidget* parent);
    void SetItemIndex(int index);
    std::array<std::string, 6> Items;
    int ItemIndex = -1;

protected:
    void Paint() override;
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void KeyDown(int& key, Qt::KeyboardModifiers m) override;

private:
    void drawItem(plat::Canvas& c, int index, const plat::TRect& r);
    TScoreOptionsDlg& m_dlg;
};

class TScoreOptionsDlg : public plat::Form {
public:
    // The pages by index.
    static constexpr int PageArrange = 0, PageKey = 1, PageStaff = 2, PageNotes = 3, PageTitles = 4, PagePage = 5;
    static constexpr int PageCount = 6;

    explicit TScoreOptionsDlg(QWidget* Owner = nullptr);
    ~TScoreOptionsDlg() override;

    // Takes the song and the score to edit, the page to open and the form.
    // With both song and score the working copies and the track table are
    // made; loadStaffDefaults fills the staff defaults of new staffs from
    // the program settings.
    void LoadFromScore(TTapeSong* song, const std::string& layoutName, TScoreData* scoreData,
                       std::int32_t scorePartNo, int startPage, bool loadStaffDefaults, bool reduced, bool lineView);
    void SetStartTrack(int index) { StartTrack = index; }
    // After OK: the change code (0 nothing changed); layoutName receives the
    // layout's name, tracksChanged whether any track table entry differs
    // from its track (the entries' Changed flags tell which). Voices holds
    // the voice assignments of staffs newly split into two.
    int ApplyToScore(TTapeSong* song, std::string& layoutName, TScoreData& scoreData, bool& tracksChanged);

    // One entry of a track list: from the track table (arrangement page) or
    // from the print tracks (the other lists), in two lines or one.
    void DrawTrackItem(int index, bool fromTrackTable, plat::Canvas& canvas, const plat::TRect& rect, bool twoLines,
                       bool selected) const;
    [[nodiscard]] int IndexOfTrack(std::int32_t trackNr) const { return Tracks.IndexOfTrack(trackNr); }
    static void ClampNumberEdit(QLineEdit* edit, int min, int max);

    // Shows the page StartPage (the page list's choice).
    void ShowScorePage();
    void PageListBoxClick(int index);
    void OkBtnClick();
    void HelpBtnClick();
    // The preset menu and its entries (index: the preset's position).
    void SaveLayoutOptionsBtnClick();
    void Save_LayoutMenuClick(int index);
    void NewSave_LayoutMenuClick();
    void Rename_LayoutMenuClick(int index);
    void Delete_LayoutMenuClick(int index);
    // Fills SaveMenu with the presets of "Layout.ini" (SaveLayoutOptionsBtnClick pops it up).
    void BuildSaveMenu();

    [[nodiscard]] TOptionFrame* FrameOfPage(int index) const;
    // Every frame the dialog holds (the six pages and the fonts below the titles).
    [[nodiscard]] std::array<TOptionFrame*, 7> Frames() const;
    // The current page stored as on OK.
    void StoreCurrentPage();

    TTapeSong* Song = nullptr;
    // The instrument library the tracks' mixer controllers are looked up in
    // (set by the caller before LoadFromScore; none: the standard numbers).
    const TInstrLib* InstrLibrary = nullptr;
    TScoreData* ScoreData = nullptr;
    std::string LayoutName;
    std::int32_t ScorePartNo = 0;
    int StartPage = 0;
    // PrintSection, LineInfos, KeyCode, PageValues and ChordOptionsChanged.
    TScoreOptionsData Data;
    TScoreTrackTable Tracks;
    int StartTrack = -1;
    bool Reduced = false;
    bool LineView = false;
    bool MainScore = true;
    bool ClosingByOk = false;
    std::string StaffLabel;
    std::vector<TVoiceAssignment> Voices;
    // Staff defaults for new staffs: karaoke, chords, lyrics, part, meta
    // texts, voltas (1670-1673, 1675, 1676) and the top, bottom, split,
    // chord and text distances (1630-1634).
    std::array<bool, 6> StaffSwitches{};
    std::array<std::int32_t, 5> StaffDistances{85, 140, 160, 45, 120};

    TScoreOptionsPageList* PageListBox;
    QWidget* Panel1;
    TQx_BitBttn* SaveLayoutOptionsBtn;
    TQx_BitBttn* OkBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;
    QWidget* MainPanel;
    QLabel* PageTitel;
    // The titles page with the fonts below it is taller than the page
    // area: both frames sit in this scrolling box, shown with page 4.
    QScrollArea* TitlesScrollBox;
    QMenu* SaveMenu;
    // The submenus while the preset menu is built; cleared once an entry
    // of them was chosen.
    QMenu* RenameSubMenu = nullptr;
    QMenu* DeleteSubMenu = nullptr;
    // The picture strip of the page list: six cells of 42 x 43, stacked.
    plat::Bitmap ListImages;

    TScoreOption_Arrange_Frame* ScoreOption_Arrange_Frame;
    TScoreOption_Transp_Frame* ScoreOption_Transp_Frame;
    TScoreOption_Spur_Frame* ScoreOption_Spur_Frame;
    TScoreOption_Noten_Frame* ScoreOption_Noten_Frame;
    TScoreOption_Titel_Frame* ScoreOption_Titel_Frame;
    TScoreOption_Schriften_Frame* ScoreOption_Schriften_Frame;
    TScoreOption_Page_Frame* ScoreOption_Page_Frame;

protected:
    void FormKeyPress(char32_t& ch) override;
    void showEvent(QShowEvent* e) override;
    [[nodiscard]] bool FormCloseQuery() override;

private:
    void FormShow();
    void selectTrackOn(TOptionFrame* frame, bool leftArrangement);
    // LoadFromScore, HideDetails when reduced, show.
    void loadReduceShow(TOptionFrame* frame);
    // Page 4: the titles, the fonts below them, in the scrolling box.
    void showTitlesWithFonts();
    [[nodiscard]] std::vector<std::string> presetNames() const;
    bool reportStatus(const TLayoutFileStatus& status);
    int m_shownPage = -1;
};

// The dialog while it exists (the frames reach the working data through
// it), nullptr otherwise.
extern TScoreOptionsDlg* ScoreOptionsDlg;
