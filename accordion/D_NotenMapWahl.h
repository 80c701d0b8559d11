#pragma once
// TNotenMapWahlDlg: the choice of a note or drum map (of the program's
// note map list) or of an accordion layout (of the accordion library) for a
// staff. This is its least form: a list of the names; the previews of the
// map's staff and of the keyboard are not in it yet.

#include <string>
#include <vector>

#include "platform/plat_Form.h"

class QListWidget;
class TQx_BitBttn;

class TNotenMapWahlDlg : public plat::Form {
public:
    // The lists the dialog offers.
    enum TMapListKind { NoteMaps = 0, AccordionLayouts = 1 };

    explicit TNotenMapWahlDlg(QWidget* Owner = nullptr);
    ~TNotenMapWahlDlg() override;

    QListWidget* MapList;
    TQx_BitBttn* OkBtn;
    TQx_BitBttn* CancelBtn;

    // Fills the list of the kind and preselects the index.
    void Prepare(int Index, TMapListKind Kind);
    // The chosen index (0 when none).
    [[nodiscard]] int SelectedIndex() const;
    // The chosen note map's kind; 5 when none is chosen or accordion
    // layouts are listed.
    [[nodiscard]] int SelectedMapType() const;

private:
    TMapListKind m_kind = NoteMaps;
};
