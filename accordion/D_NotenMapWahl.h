#pragma once
// TNotenMapWahlDlg: the choice of a note or drum map (of the program's note
// map list) or of an accordion layout (of the accordion library) for a
// staff, with a preview: the map's staff, or the keyboard picture of the
// layout. EnsureHarmonicaLibrary loads the accordion library on first use.

#include <memory>
#include <string>
#include <vector>

#include "platform/plat_Form.h"

class QListWidget;
class TQx_BitBttn;
class TTuneGroup;
class THarmonicaLayout;
class THarmonicaPicture;
class TNotenMap;

// Loads "HarmonicaMap.ini" of the data folder into the global accordion
// library when it is not loaded; otherwise nothing.
void EnsureHarmonicaLibrary();

class TNotenMapWahlDlg : public plat::Form {
public:
    explicit TNotenMapWahlDlg(QWidget* Owner = nullptr);
    ~TNotenMapWahlDlg() override;

    QListWidget* ListBox;
    TTuneGroup* TuneGroup;
    THarmonicaPicture* PaintBox;
    TQx_BitBttn* OkBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

    // Fills the list: with noteMaps the maps of the program's note map list
    // whose drum switch is off (pitched) or on (not pitched), else every
    // layout of the accordion library (loaded first when it is not yet);
    // selects the index (the first entry when it is beyond the list).
    void Prepare(int Index, bool NoteMaps, bool Pitched = true);
    // The chosen list index (among the listed maps); 0 when none.
    [[nodiscard]] int SelectedIndex() const;
    // A copy of the chosen layout, owned by the caller; null when none.
    [[nodiscard]] std::unique_ptr<THarmonicaLayout> CreateSelectedLayout() const;
    // The staff lines of the chosen note map; 5 for accordion layouts or
    // without a choice.
    [[nodiscard]] int SelectedMapLines() const;

private:
    [[nodiscard]] int validSelection(int count) const;
    [[nodiscard]] const TNotenMap* selectedMap() const;
    void showPreview();

    bool m_noteMaps = true;
    bool m_pitched = true;
    // The layout the picture shows: a copy, whose counts the preview may
    // recompute without touching the library.
    std::unique_ptr<THarmonicaLayout> m_preview;
};
