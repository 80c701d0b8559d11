#pragma once
// TControllerWahlDlg: the choice of a controller, in its least form: a
// list of the controllers that the track's output device defines, shown
// modally. Without a choice the number is 7 (volume).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/plat_Form.h"

class TTapeSong;
class TInstrLib;
class QListWidget;
class TQx_BitBttn;

class TControllerWahlDlg : public plat::Form {
public:
    explicit TControllerWahlDlg(QWidget* owner = nullptr);
    ~TControllerWahlDlg() override;

    QListWidget* ControllerList;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* CancelBtn;

    // Lists the controllers of the track's device (library lib) and selects
    // the current number's entry.
    void Fill(const TTapeSong& song, int track, int current, const TInstrLib* lib);
    [[nodiscard]] int SelectedNumber() const;
    // The chosen controller's name, at most 12 characters.
    [[nodiscard]] std::string SelectedName() const;

private:
    struct TEntry {
        int Number;
        std::string Name;
    };
    std::vector<TEntry> m_entries;
};
