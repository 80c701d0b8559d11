#pragma once
// TMetaEventDlg: the meta event templates: new, renamed, ordered and deleted
// templates and the parameter bytes after the three fixed ones (FF, the
// meta type, the length). It works on the library it is given (the caller's
// copy, swapped in on OK).

#include <array>
#include <functional>
#include <string>

#include "platform/plat_Canvas.h"
#include "platform/plat_Form.h"

class QLabel;
class QLineEdit;
class TInsNameDlg;
class TMetaEvent;
class TMetaLibrary;
class TQx_BitBttn;
class TQx_RadioBttn;
class TQx_SpeedBttn;
class TScrollComponent;
class TZorScrollListBox;

class TMetaEventDlg : public plat::Form {
public:
    // The rows of the fixed parameters.
    static constexpr int FixedElements = 3;

    explicit TMetaEventDlg(QWidget* Owner = nullptr);
    ~TMetaEventDlg() override;

    TQx_SpeedBttn* InsMetaEvent;
    TQx_SpeedBttn* ChgMetaEvent;
    TQx_SpeedBttn* DelMetaEvent;
    TZorScrollListBox* MetaEventListBox;
    TQx_SpeedBttn* InsMetaInhalt;
    TQx_SpeedBttn* DelMetaInhalt;
    TZorScrollListBox* MetaInfoBox;
    QLineEdit* MetaNameEdit;
    TScrollComponent* MetaInfoScroller;
    TScrollComponent* DezScroller;
    QLabel* LabelAscii;
    // Types 1 to 7, 7F and the user's type.
    std::array<TQx_RadioBttn*, 9> MetaInfoTyp{};
    TScrollComponent* MetaTypeScroller;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

    // The name dialog, prepared, run modally; messages. Tests replace them.
    std::function<int(TInsNameDlg&)> RunNameDialog;
    std::function<void(int caption, int text)> Tell;

    // The templates edited (not owned).
    void SetLibrary(TMetaLibrary* Library) { m_library = Library; }
    [[nodiscard]] TMetaEvent* Current() const { return m_current; }

    void FormShow();
    void MetaEventListBoxClick(int Row);
    void InsMetaEventClick();
    void ChgMetaEventClick();
    void DelMetaEventClick();
    void TypeRadioClick(int Index);
    void MetaTypeScrollerMouseUp();
    void MetaInfoBoxClick(int Row);
    void MetaNameEditChange();
    void ValueMouseUp(bool Decimal);
    void InsMetaInhaltClick();
    void DelMetaInhaltClick();
    void MetaInfoBoxMouseUp();
    // The element list from a row.
    void ShowElements(int Row);
    void ShowType();
    // The entered name, else name-1, name-2, ... until no template's name
    // equals it ignoring case.
    [[nodiscard]] std::string UniqueName(const std::string& Name) const;

protected:
    void showEvent(QShowEvent* e) override;
    void FormKeyPress(char32_t& ch) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void showElement(int row);
    void fillTemplates();
    void drawTemplate(plat::Canvas& c, const plat::TRect& r, int row, bool sel) const;
    void drawElement(plat::Canvas& c, const plat::TRect& r, int row, bool sel) const;

    TMetaLibrary* m_library = nullptr;
    TMetaEvent* m_current = nullptr;
    bool m_warnArmed = true;
    bool m_elementPressed = false;
    int m_quiet = 0;
    int m_dragFrom = -1;
    TZorScrollListBox* m_dragList = nullptr;
};
