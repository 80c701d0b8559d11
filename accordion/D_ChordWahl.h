#pragma once
// TGitiDlg: the choice of one guitar or ukulele grip for a chord symbol.
// Root and chord family pick a cell of the grip table loaded from the
// library the settings name (1451: 1 the ukulele library 1447, else the
// guitar library 1443); the cell's grips are listed as diagrams, five in a
// row. A double click or OK takes the selected grip.

#include <memory>
#include <string>

#include "platform/plat_Control.h"
#include "platform/plat_Form.h"

class QLabel;
class QListWidget;
class TGitiObject;
class TGripTable;
class TQx_BitBttn;
class TQx_ComboBox;
class TZorListDrawDelegate;

// The diagram of a grip code at an origin and zoom, on white; the form's
// colour while there is no grip. The code is read where it is kept, so a
// repaint shows the one chosen last.
class TGripPicture : public plat::CustomControl {
public:
    TGripPicture(QWidget* parent, const std::string& gripCode, int originX, int originY, double zoom);

protected:
    void Paint() override;

private:
    const std::string& m_gripCode;
    int m_x, m_y;
    double m_zoom;
};

class TGitiDlg : public plat::Form {
public:
    explicit TGitiDlg(QWidget* Owner = nullptr);
    ~TGitiDlg() override;

    // The selected grip as a chord text keeps it: frame code, position and
    // finger marks; empty when no library is loaded or no grip is chosen.
    [[nodiscard]] std::string GetChordCode() const;
    // The selected grip's name; empty when none.
    [[nodiscard]] std::string GetGripName() const;

    // Chooses the cell shown (root 0-11, family 0-12).
    void SelectCell(int root, int family);
    // Whether a library file was read (placeholder grips otherwise).
    [[nodiscard]] bool LibraryLoaded() const { return m_loaded; }
    // The grips listed for the chosen cell.
    [[nodiscard]] int GripCount() const;

    QLabel* Grundton;
    QLabel* Akkordtyp;
    QLabel* Akkord;
    QLabel* actLibLabel;
    QListWidget* TonartBox;
    QListWidget* FamilienBox;
    QListWidget* AkkordBox;
    TQx_ComboBox* ActLibComboBox;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

    void ActLibComboBoxChange();

private:
    void loadLibrary();
    void fillGrips();
    [[nodiscard]] const TGitiObject* selectedGrip() const;
    void drawGrip(plat::Canvas& c, const plat::TRect& r, int index, bool selected) const;

    std::unique_ptr<TGripTable> m_table;
    bool m_loaded = false;
    std::string m_baseCaption;
    TZorListDrawDelegate* m_gripDraw = nullptr;
};
