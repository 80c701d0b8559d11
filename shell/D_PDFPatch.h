#pragma once
// TPDFPatchDLG: writes the pages of chosen score extracts of a song into
// one PDF file. It lists the song's extracts (registers with a layout) with
// paper format and orientation, previews the clicked one in a thumbnail
// page, refuses a choice of none or of extracts that differ in paper format
// or orientation (the information label, red, and a beep), asks for the
// file name and draws every page of every ticked extract, in list order,
// through the PDF target of the drawing abstraction: each page exactly its
// layout's paper in its orientation. The song is only read: every extract
// is drawn from a deep copy of its layout.
//
// The writer needs no preview: OK before any line was clicked writes the
// file as well. A file that cannot be written is reported by its name,
// leaves no partial file and keeps the dialog open.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/plat_Form.h"

class QLabel;
class QListWidget;
class TQx_BitBttn;
class TQx_TextBttn;
class TQx_ZorPanel;
class TScoreData;
class TScoreThumbNailView;
class TTapeSong;

class TPDFPatchDLG : public plat::Form {
public:
    static constexpr int DocumentKindPdf = 17;

    explicit TPDFPatchDLG(QWidget* Owner = nullptr);
    ~TPDFPatchDLG() override;

    void LoadFromSong(TTapeSong* Song, const std::string& PdfPath);
    // Handlers.
    void OKBtnClick();
    void Score_SetAllBttnChange();
    void ArrangenListBoxClick();
    void HelpBtnClick();
    void FormClose();

    [[nodiscard]] bool ValidateSelection();
    // Writes the ticked extracts to the path (its extension made ".pdf");
    // false, with the message given, when the file could not be written.
    bool WritePdf(const std::string& Path);
    // Device pixels per page unit for the view's size.
    [[nodiscard]] double FitScale(int PageWidth, int PageHeight) const;

    [[nodiscard]] const std::string& PdfPath() const { return m_pdfPath; }
    // The register each line stands for.
    [[nodiscard]] const std::vector<int>& LineRegisters() const { return m_lineRegister; }
    [[nodiscard]] TScoreThumbNailView* View() const { return m_view; }

    // Where the dialog asks for the file name: (title, proposed path,
    // filter) -> the chosen path, empty when cancelled; the system's file
    // dialog unless replaced.
    std::function<std::string(const std::string&, const std::string&, const std::string&)> AskSavePath;
    // Messages: (caption, text); the program's message dialog unless
    // replaced.
    std::function<void(const std::string&, const std::string&)> Report;

    TQx_ZorPanel* Panel;
    QLabel* InfoLabel;
    QListWidget* ArrangenListBox;
    TQx_TextBttn* OKBtn;
    TQx_BitBttn* CancelBtn;
    TQx_TextBttn* Score_SetAllBttn;
    TQx_BitBttn* HelpBtn;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void refused(int text);

    TTapeSong* m_song = nullptr;
    std::string m_pdfPath;
    std::vector<int> m_lineRegister;
    TScoreThumbNailView* m_view = nullptr; // a child of the dialog
    std::unique_ptr<TScoreData> m_layoutCopy;
    double m_fitScale = 0;
};
