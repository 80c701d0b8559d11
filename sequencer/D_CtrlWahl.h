#pragma once
// TControllerWahlDlg: the choice of a controller: the controllers that an
// output device defines and offers in choice lists, each with the picture
// of its value range. Without a choice the number is 7 (volume).
//
// The caller fills it (for a song's track, or without a song for the
// library's default output device), places and shows it, and after OK
// reads SelectedNumber or SelectedName.

#include <string>

#include "platform/plat_Form.h"

class QLabel;
class QListWidget;
class TInstrFamily;
class TInstrLib;
class TOutDevice;
class TQx_BitBttn;
class TQx_ZorPanel;
class TTapeSong;

class TControllerWahlDlg : public plat::Form {
public:
    explicit TControllerWahlDlg(QWidget* owner = nullptr);
    ~TControllerWahlDlg() override;

    // Lists the controllers of the device of the song's track (1..64), or
    // of the library's default output device without a song, and selects
    // the last entry numbered current.
    void Fill(const TTapeSong* song, int track, int current, const TInstrLib* lib);
    // The number of the family's first controller named as the selected
    // entry; 7 without a selection, a family or a match.
    [[nodiscard]] int SelectedNumber() const;
    // The selected entry, cut to 12 characters; "..." without a selection.
    [[nodiscard]] std::string SelectedName() const;
    void HelpBtnClick();
    void ApplyTexts();

    TQx_ZorPanel* Qx_ZorPanel1;
    QLabel* Label1;
    QListWidget* CtrlListBox;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

private:
    void CtrlListBoxDrawItem(plat::Canvas& c, const plat::TRect& r, int row, bool selected) const;

    const TTapeSong* m_song = nullptr;
    int m_track = 1;
    const TOutDevice* m_device = nullptr;
    const TInstrFamily* m_family = nullptr;
};
