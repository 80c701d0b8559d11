#pragma once
// TRegistryDlg: which program the desktop opens five kinds of file with
// (songs, MIDI files, band songs, user styles, instrument libraries), and a
// button per kind that makes this program their opener for the current
// user. Registration writes, below the user's data and configuration
// folders, a shared-MIME-info package for the kind, a desktop entry that
// starts the program with the file's path, and the kind's default
// application in "mimeapps.list"; then the desktop's update tools run.
//
// Sources: D_Registry.cpp (the dialog), D_Registry_xdg.cpp (reading and
// writing the associations).

#include <array>
#include <string>

#include "platform/plat_Form.h"

class QLabel;
class TQx_BitBttn;

// One kind of file: its extension, its media type, and the class name and
// description it is registered under.
struct TFileKind {
    const char* Extension;   // ".tsn"
    const char* MimeType;    // "application/x-korvane-tapesong"
    const char* ClassKey;    // "Orv-TapeSong"
    const char* Description; // "Orv-TapeSong"
};
// The five kinds in the order of the dialog's rows.
[[nodiscard]] const std::array<TFileKind, 5>& FileKinds();

// What the desktop opens a kind with: registered when the kind's type is
// known; name and command of its default application (empty without one).
struct TAssociation {
    bool Registered = false;
    std::string Name;
    std::string Command;
};
[[nodiscard]] TAssociation ReadAssociation(const TFileKind& kind);

// Makes the program at programPath the opener of the kind for the current
// user. A file that cannot be written is skipped; the update tools run
// without a shell and may be missing.
void RegisterFileType(const TFileKind& kind, const std::string& programPath);

class TRegistryDlg : public plat::Form {
public:
    explicit TRegistryDlg(QWidget* Owner = nullptr);

    struct TRow {
        QLabel* ExtLabel = nullptr;
        QLabel* StatusLabel = nullptr;
        QLabel* CommandLabel = nullptr;
        TQx_BitBttn* Button = nullptr;
    };
    // CreateTSNBttn, CreateMIDBttn, CreateBSNBttn, CreateSTLBttn,
    // CreateLIBBttn in the rows' order.
    std::array<TRow, 5> Rows;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

    // Keeps the program's path (registered by the buttons) and fills the
    // rows.
    void ShowAssociations(const std::string& programPath);
    // Registers the row's kind, then fills the rows again.
    void CreateBttnClick(int row);
    void LoadTexts();

private:
    std::string m_programPath;
};
