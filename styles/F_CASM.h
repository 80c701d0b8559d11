#pragma once
// TCASMForm: the editor of a song's Yamaha channel tables. It works on a
// list it does not own (the song window hands it a deep copy and keeps or
// frees it after OK or abort). A double click on a row edits that table in
// a working copy; "Save Ctab" copies the copy back into the list entry (the
// Cntt value excepted: it is the group-merging value and stays as it was),
// abort drops it. The note-mute and chord-mute buttons open TCASMMuteFrom,
// "change Ctab Type" converts every table (TCtabChangeDlg).
//
// Each table is edited and saved in its own kind: a list holding both
// kinds (kind 255, shown with the red error text) edits a "Ctb2" table with
// the "Ctb2" controls and its blocks, a "Ctab" table with the "Ctab" ones.
//
// Table bytes (TCtab_Data::Bytes, file order): 11-12 note mute, 13-17 chord
// mute, 18 root, 19 chord type; "Ctab" rules 20-25 (NTR, NTT, highest key,
// low limit, high limit, RTR); "Ctb2" 20-21 middle-range notes, blocks of
// those six bytes at 22 (low), 28 (middle), 34 (high), further bytes 40-45.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/plat_Form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabBar;
class TCASM_CtabList;
class TCtab_Data;

class TCASMForm : public plat::Form {
public:
    explicit TCASMForm(QWidget* Owner = nullptr);
    ~TCASMForm() override;

    // Takes the list (not owned) and shows one row per table.
    void SetCtabList(TCASM_CtabList* list);
    void StartEdit(int row);
    void EndEdit();
    void CtabSaveBttnClick();
    void ChangeCtabBttnClick();
    void MuteBttnClick(bool chord);
    [[nodiscard]] TCtab_Data* WorkingCopy() const { return m_work.get(); }
    [[nodiscard]] int EditIndex() const { return m_index; }

    // The columns of a list row.
    [[nodiscard]] static std::vector<std::string> RowColumns(const TCtab_Data& table, std::uint8_t listKind);
    // "C3=60", "-C1=12", "-C2=0".
    [[nodiscard]] static std::string NoteText(int note);
    // Every table to the other kind: lists of kind 0 to "Ctb2", others to "Ctab".
    static void ConvertList(TCASM_CtabList& list);

    QListWidget* CASMListBox;
    QLabel* SektionName;
    QLineEdit* NameEdit;
    QComboBox* SourceChnCombo;
    QComboBox* OutChnBox;
    QComboBox* ChordRootCombo;
    QComboBox* ChordTypeCombo;
    QCheckBox* AutostartCheckBox;
    QCheckBox* EditableCheckBox;
    QSpinBox* CnttSpin;
    QPushButton* NoteMuteBttn;
    QPushButton* ChordBttn;
    QPushButton* CtabSaveBttn;
    QPushButton* CtabAbortBttn;
    QPushButton* ChangeCtabBttn;
    QLabel* CtabPanel;
    QLabel* TotalLabel;
    QComboBox* NTRComboBox;
    QComboBox* NTTComboBox;
    QComboBox* RTRComboBox;
    QComboBox* HighestKeyComboBox;
    QCheckBox* BassOnCheckBox;
    QSpinBox* LowLimitSpin;
    QSpinBox* HighLimitSpin;
    QSpinBox* Byte40Spin;
    QSpinBox* Byte41Spin;
    QSpinBox* Byte42Spin;
    QSpinBox* Byte43Spin;
    QTabBar* CtabTabControl;
    QSpinBox* Ctb2LoSpin;
    QSpinBox* Ctb2HiSpin;
    QPushButton* CloseBttn;
    QPushButton* AbortBttn;

private:
    [[nodiscard]] std::uint8_t editKind() const;
    void fillCombos(std::uint8_t kind);
    void fillRows();
    void showRules();
    void setEditEnabled(bool on);
    void writeRule(int field, int value);
    [[nodiscard]] int ruleOffset() const;

    TCASM_CtabList* m_list = nullptr;
    int m_index = -1;
    std::unique_ptr<TCtab_Data> m_work;
    bool m_filling = false;
};
