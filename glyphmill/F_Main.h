#pragma once
// TMainForm: the main window of the macro editor. It shows the library as a
// group list and a macro list with small pictures, the preview of the macro
// being edited, its fields and below a splitter its elements with a property
// panel and the transformations.
//
// The user never edits a macro of the library directly: selecting a macro
// makes a working copy; every change goes to the copy and reaches the
// library when the copy is saved back (with a question when the selection
// moves on).
//
// Sources by topic:
//   F_Main.cpp           start, settings, language, recent files, closing
//   F_Main_groups.cpp    lists, working copy, group and macro commands,
//                        zoom, saving, loading, the timer
//   F_Main_elements.cpp  element list, property panel, insert and delete,
//                        scale, move, rotate and mirror

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QPushButton>
#include <QWidget>

#include "glyphmill/u_GraficLibrary.h"
#include "platform/plat_Canvas.h"
#include "platform/plat_Control.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTimer;
class TConfigFile;
class TD_xyStringList;
class TEditName_Dlg;
class TQx_BitBttn;
class TZorScrollListBox;

// Settings ids of "Glyphmill.cfd".
inline constexpr int GmSetPlacement = 1000;
inline constexpr int GmSetLanguage = 1001;
inline constexpr int GmSetSplitter = 1010;
inline constexpr int GmSetRecentFirst = 1020;
inline constexpr int GmSetRecentLast = 1029;
inline constexpr int GmSettingsFileId = 991;

// The editor's data folder: the documents folder + "korvane/".
[[nodiscard]] std::string GlyphmillDataFolder();
// The editor's settings ("Glyphmill.cfd" in the data folder); empty while
// no main window has opened them.
extern std::unique_ptr<TConfigFile> GlyphmillSettings;
// The text with the number from the editor's language table; a missing
// number is kept in the table in memory with the default. Without a table,
// the default.
[[nodiscard]] std::string GetEditorLangText(int id, const std::string& def);

// Whether a stored window rectangle may be restored: some monitor has its
// left and top at or before the stored ones, is at least as wide and high
// and wider than the stored left.
[[nodiscard]] bool StoredPlacementFits(const std::vector<plat::TRect>& monitors, int left, int top, int width,
                                       int height);

// A button that shows a colour; a click opens the colour dialog and a new
// colour fires OnColorChanged.
class TColorBttn : public QPushButton {
public:
    explicit TColorBttn(QWidget* parent = nullptr);
    [[nodiscard]] TMacroColor Color() const { return m_color; }
    void SetColor(TMacroColor c);
    std::function<void()> OnColorChanged;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TMacroColor m_color = 0;
};


// The preview of the working copy: painted through OnPaint on the control's
// backing image.
class TMacroPreview : public plat::CustomControl {
public:
    explicit TMacroPreview(QWidget* parent = nullptr) : plat::CustomControl(parent) {}
    std::function<void(plat::Canvas&, int width, int height)> OnPaint;

protected:
    void Paint() override;
};


// Where a property-panel row sits and what it holds.
struct TPropertyRow {
    QLabel* Label = nullptr;
    std::vector<QWidget*> Controls;
};

class TMainForm : public QWidget {
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    static constexpr const char* CaptionPrefix = "Glyphmill 1.4 - 02.09.21 - ";
    static constexpr int DesignWidth = 965;
    static constexpr int DesignHeight = 689;
    static constexpr int MinWidth = 900;

    // --- menus
    QMenuBar* MainMenu;
    QMenu* FileItem;
    QAction* LoadMenu;
    QMenu* LoadLastMenu;
    QAction* SaveMenu;
    QAction* SaveAsMenu;
    QAction* NewMenu;
    QAction* ExitMenu;
    QMenu* SpracheMenuItem;
    QAction* ChangeToGermanMenuItem;
    QAction* ChangeToEnglischMenuItem;
    QMenu* GroupInsMenu;
    QMenu* InsCopyGroupMenuItem;
    QAction* InsEmptyGroupMenuItem;
    QMenu* MacroInsMenu;
    QAction* InsCopySelectedMacroMenuItem;
    QMenu* InsCopyMacroMenuItem;
    QAction* InsEmptyMacroMenuItem;
    QMenu* ElementInsMenu;
    QAction* InsTextItem;
    QAction* InsLineItem;
    QAction* InsPolylineItem;
    QAction* InsRectItem;
    QAction* InsFormItem;
    QAction* InsCircleItem;
    QAction* InsBowItem;
    QAction* InsCopySelectedElement;

    // --- top bar
    TQx_BitBttn* LoadBttn;
    TQx_BitBttn* SaveBttn;
    TQx_BitBttn* ZoomIn;
    TQx_BitBttn* ZoomOut;
    TQx_BitBttn* CloseBitBttn;
    TQx_BitBttn* testButton;
    TQx_BitBttn* Qx_BitBttn1;

    // --- lists
    QWidget* MainPanel;
    QWidget* LeftBottomPanel;
    TZorScrollListBox* GroupListBox;
    TZorScrollListBox* MacroListBox;
    TQx_BitBttn* InsGroupBttn;
    TQx_BitBttn* DelGroubBttn;
    TQx_BitBttn* EditGroupBttn;
    TQx_BitBttn* InsMarcroBttn;
    TQx_BitBttn* DeleteMacroBttn;

    // --- macro panel
    QSplitter* Splitter;
    QLineEdit* MacroNameEdit;
    TQx_BitBttn* SaveMacroObjectBttn;
    TQx_BitBttn* SaveMacroObjectToClipboardBttn;
    TMacroPreview* PaintBox;
    QWidget* MacroRightPanel;
    QLabel* WidthLabel;
    QLabel* HeightLabel;
    QLabel* MouseLabel;
    QLabel* FunctionLabel;
    QLabel* FrameWidthLabel;
    QLabel* FrameColorLabel;
    QLineEdit* MacroWidthEdit;
    QLineEdit* MacroHeightEdit;
    QComboBox* MousePosComboBox;
    QComboBox* TextFunctionComboBox;
    QCheckBox* TextSplitCheckBox;
    QCheckBox* FrameOnCheckBox;
    QSpinBox* FrameLineWidthSpin;
    TColorBttn* FrameColorBttn;

    // --- element panel
    TZorScrollListBox* GraficItemBox;
    QWidget* MiddlePanel;
    QWidget* ElementRightPanel;
    TQx_BitBttn* InsElementsBttn;
    TQx_BitBttn* DelElementBttn;
    QLineEdit* ScaleEdit;
    QLineEdit* xMoveEdit;
    QLineEdit* yMoveEdit;
    QLineEdit* rotateEdit;
    TQx_BitBttn* VertikalBitBttn;
    TQx_BitBttn* VertikalBitBttn1;
    TQx_BitBttn* HorizontalBitBttn;
    TQx_BitBttn* HorizontalBitBttn1;

    QTimer* Timer;

    // The dialogs made once and reused.
    std::unique_ptr<TEditName_Dlg> EditNameDlg;
    std::unique_ptr<TD_xyStringList> xyStringListDlg;

    // --- state
    [[nodiscard]] TGraficLibrary* Library() const { return m_library.get(); }
    [[nodiscard]] int Language() const { return m_language; }
    [[nodiscard]] TMacroGroup* CurrentGroup() const { return m_group; }
    [[nodiscard]] TMacroObject* WorkingCopy() const { return m_copy.get(); }
    [[nodiscard]] int WorkingIndex() const { return m_copyIndex; }
    [[nodiscard]] TGraficItem* CurrentElement() const { return m_element; }
    [[nodiscard]] double Zoom() const { return m_zoom; }
    [[nodiscard]] const std::vector<TPropertyRow>& PropertyRows() const { return m_rows; }

    // --- start, language, recent files
    void UpdateLanguageCaptions();
    bool OpenRecentFile(const std::string& path);
    void FillRecentMenu();
    void RecentFileClick(QAction* entry);
    bool ConfirmCloseLibrary();
    void SetLanguage(int language);
    void UpdateCaption(bool loadError);

    // --- groups and macros
    void ReleaseWorkingCopy(bool ask);
    void SaveWorkingCopyBack();
    void MarkMacroChanged();
    void FillGroupList();
    void RefreshGroupList(int index);
    void RefreshMacroList(int index);
    void RepaintPreview();
    void PrepareNameDialog();
    void GroupListBoxClick();
    void MacroListBoxClick();
    void InsGroupBttnClick();
    void InsCopyGroupClick(int groupIndex);
    void InsEmptyGroupMenuItemClick();
    void EditGroupBttnClick();
    void DelGroupBttnClick();
    void InsMacroBttnClick();
    void InsCopyMacroClick(QAction* entry);
    void InsEmptyMacroMenuItemClick();
    void InsCopySelectedMacroMenuItemClick();
    void DeleteMacroBttnClick();
    void MacroListBoxItemMoved();
    void GroupListBoxItemMoved();
    void ZoomInClick();
    void ZoomOutClick();
    void SaveBttnClick();
    void TimerTimer();
    void LoadBttnClick();
    void SaveMacroObjectBttnClick();
    void SaveMacroObjectToClipboardBttnClick();
    void testButtonClick();

    // --- elements
    void FillElementList();
    void UpdateElementListLine();
    void UpdateElementListTexts();
    void SelectElement(int index);
    void RefreshElementList(int index);
    void ClearPropertyPanel();
    void GraficItemBoxClick();
    void InsElementsBttnClick();
    void InsertElement(std::uint8_t kind);
    void InsCopySelectedElementClick();
    void DelElementBttnClick();
    void GraficItemBoxItemMoved();
    void ScaleSelected();
    void MoveSelected(bool vertical);
    void RotateSelected();
    // Mirrors about the largest (or smallest) x, or y when horizontal.
    void MirrorSelected(bool horizontal, bool aboutLargest);

    // The text of an element's list line.
    [[nodiscard]] static std::string ElementLine(const TGraficItem& e);

    // Owner drawing of the list entries (also used by the benchmarks).
    void DrawGroupEntry(plat::Canvas& c, const plat::TRect& r, int index, bool selected) const;
    void DrawMacroEntry(plat::Canvas& c, const plat::TRect& r, int index, bool selected) const;
    void DrawElementEntry(plat::Canvas& c, const plat::TRect& r, int index, bool selected) const;
    void PaintPreview(plat::Canvas& c, int width, int height) const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenus();
    void buildTopBar(QWidget* bar);
    void buildLists(QWidget* panel);
    void buildMacroPanel(QWidget* panel);
    void buildElementPanel(QWidget* panel);
    void FormCreate();
    void FormDestroy();
    void applyPlacement();
    void showFieldsOfCopy();
    int message(int textId, const std::string& extra = {});
    int question(int captionId, int textId);
    void saveLibrary();
    [[nodiscard]] std::string recentPath(int id) const;
    // The selected rows of the element list, ascending.
    [[nodiscard]] std::vector<int> selectedElements() const;
    // Applies a point transformation to every selected element; a result
    // outside 32 bits leaves them unchanged (with a beep).
    void transformSelected(const std::function<TMacroPoint(TMacroPoint)>& f);
    void afterTransform();
    // Calls f with every point the transformations move, of every selected
    // element; false when there is none.
    bool forEachSelectedPoint(const std::function<void(const TMacroPoint&)>& f) const;
    void buildRows(TGraficItem& e);
    void addRow(int row, const std::string& label, std::vector<QWidget*> controls);
    QLineEdit* coordEdit(int width, std::int32_t value, std::int32_t* target);
    QSpinBox* spin(int min, int max, int value, std::int32_t* target);
    TColorBttn* colorButton(TMacroColor color, TMacroColor* target, bool brush);
    QComboBox* brushCombo(TGraficItem& e, TColorBttn* brushButton);
    void elementChanged(bool updateLine);

    std::unique_ptr<TGraficLibrary> m_library;
    int m_language = 99;
    TMacroGroup* m_group = nullptr;
    std::unique_ptr<TMacroObject> m_copy;
    int m_copyIndex = -1;
    TGraficItem* m_element = nullptr;
    double m_zoom = 1.0;
    bool m_nameFocus = false;
    bool m_ready = false;
    bool m_loneRecentEntry = false;
    std::vector<TPropertyRow> m_rows;
};
