#pragma once
// THarmonikaMapLayoutDlg: the geometry of one accordion layout (treble rows
// with their button counts and offsets, the two bass rows, the bass shift),
// ten preset geometries and, on OK, the rebuild of every key from a tuning.
// The dialog edits a copy: the layout it was set up with changes only
// through ApplyTuning after OK, so Cancel leaves it as it was.
//
// THarmonicaPicture: a plain picture control that hands its canvas to a
// paint function (the keyboard schematic of this dialog and of the map
// choice dialog).

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/plat_Control.h"
#include "platform/plat_Form.h"

class THarmonicaLayout;
class TQx_BitBttn;
class TQx_ComboBox;
class TQx_SpinEdit;

class THarmonicaPicture : public plat::CustomControl {
public:
    explicit THarmonicaPicture(QWidget* Owner = nullptr) : plat::CustomControl(Owner) {}
    std::function<void(plat::Canvas&)> OnPaint;

protected:
    void Paint() override;
};

class THarmonikaMapLayoutDlg : public plat::Form {
public:
    explicit THarmonikaMapLayoutDlg(QWidget* Owner = nullptr);
    ~THarmonikaMapLayoutDlg() override;

    // Keeps the layout and the mirror state and shows the layout's geometry;
    // with recount the button counts and offsets are first computed from its
    // keys. The layout must outlive the dialog.
    void Setup(THarmonicaLayout& Layout, bool Recount, bool Mirrored);
    // Writes the edited geometry into the layout and, with a tuning chosen
    // and at least one treble row, rebuilds its keys and labels; the layout
    // set up (the same object). Call after OK.
    THarmonicaLayout& ApplyTuning();
    [[nodiscard]] bool PresetChosen() const;
    // The layout's name after a preset: the preset's own name, or rows,
    // " - ", the buttons' sum and " Layout" when the geometry was changed.
    [[nodiscard]] std::string LayoutName() const;
    // The edited copy (what the picture shows).
    [[nodiscard]] const THarmonicaLayout& Working() const { return *m_work; }

    TQx_ComboBox* ComboBox;
    TQx_ComboBox* StimmungBox;
    TQx_SpinEdit* nReihenEdit;
    std::array<TQx_SpinEdit*, 5> ReiheTasten{};
    std::array<TQx_SpinEdit*, 5> ReiheVersatz{};
    TQx_SpinEdit* BassSeiten1Edit;
    TQx_SpinEdit* BassSeiten2Edit;
    TQx_SpinEdit* BassVersetztSpinEdit;
    THarmonicaPicture* PaintBox;
    TQx_BitBttn* OkBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

    // The preset names (entry 0 the custom geometry) and tuning names (entry
    // 0 none).
    static const std::array<const char*, 11> PresetNames;
    static const std::array<const char*, 22> TuningNames;

private:
    void showFields();
    void fieldChanged();
    void presetChosen();
    void paintPicture(plat::Canvas& c) const;

    THarmonicaLayout* m_layout = nullptr;
    std::unique_ptr<THarmonicaLayout> m_work;
    bool m_mirrored = true;
    bool m_filling = false;
};

// The tuning rebuild on its own: every key and label of bass rows 1 and 2
// and of the treble rows from the tuning's base key and the layout's
// geometry (tuning 1 to 21; other values change nothing).
void RebuildHarmonicaTuning(THarmonicaLayout& layout, int tuning);
