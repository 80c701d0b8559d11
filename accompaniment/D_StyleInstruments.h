#pragma once
// TStyleInstrumentDlg: edits the instruments of a style: name, active
// switch, MIDI channel, volume and sound, and with the generator options
// (the style maker) also the generator type and the pitch offset. Every
// change goes into the style at once; the dialog keeps no copy, so Cancel
// keeps what was changed.

#include <cstdint>
#include <functional>

#include "platform/plat_Control.h"
#include "platform/plat_Form.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class TInstrLib;
class TStyleInstr;
class TStyleObject;

// The instrument rows, drawn by DrawStyleInstrumentRow (layout 0 here, 2
// in the style maker).
class TStyleInstrumentRows : public plat::CustomControl {
public:
    static constexpr int RowHeight = 18;
    explicit TStyleInstrumentRows(QWidget* parent = nullptr);
    void SetStyle(const TStyleObject* style) { m_style = style, Invalidate(); }
    [[nodiscard]] int Selected() const { return m_selected; }
    void Select(int row);
    std::function<void(int)> OnSelect;
    int Layout = 0;

protected:
    void Paint() override;
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;

private:
    const TStyleObject* m_style = nullptr;
    int m_selected = -1;
};

class TStyleInstrumentDlg : public plat::Form {
public:
    TStyleInstrumentDlg(QWidget* owner = nullptr, const TInstrLib* library = nullptr);

    // The rows of the style, caption "Style: " + name; the generator
    // options shown or hidden; row 0 selected.
    void SetStyle(TStyleObject* style, bool withGeneratorOptions);
    // The instrument of the selected row; none without one.
    [[nodiscard]] TStyleInstr* CurrentInstrument() const;
    // Row click.
    void SelectRow(int row);
    // The releases of the volume and transpose scrolls.
    void VolumeReleased();
    void TransposeReleased();

    TStyleInstrumentRows* SpurListe = nullptr;
    QLineEdit* EditName = nullptr;
    QPushButton* OnOffBtn = nullptr;
    QPushButton* MIDIChannelBttn = nullptr;
    QScrollBar* VolScroller = nullptr;
    QPushButton* InstrBttn = nullptr;
    QLabel* InstrumentPanel = nullptr;
    QLabel* FamilyPanel = nullptr;
    QLabel* OutDevicePanel = nullptr;
    QPushButton* SpeichernBtn = nullptr;
    QGroupBox* StylegeneratorOptions = nullptr;
    QListWidget* GeneratorTypeListBox = nullptr;
    QScrollBar* TransposeScroll = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

    // A failed save's message (the error text); the program's by default.
    std::function<void(const std::string&)> ReportError;

protected:
    void FormKeyPress(char32_t& key) override;

private:
    void showInstrument();

    TStyleObject* m_style = nullptr;
    const TInstrLib* m_library = nullptr;
    bool m_generatorOptions = false;
};
