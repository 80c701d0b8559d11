#pragma once
// TStimmenSplitDlg: the modal split dialog with three uses. The voice split
// of a melodic part reports how many voices were found and asks whether to
// move them into the following free tracks; the drum split lists the drum
// notes of a part, each with its drum name, and gives back the ones left
// checked; the extract split lists the staves of a layout and the styles
// of "Layout.ini" and gives back the checked staves and the chosen style.
// OK ("Start") is enabled only while there is something to start.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/plat_Form.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class TInstrLib;
class TPrintSectionData;
class TQx_BitBttn;
class TQx_ZorPanel;
class TTrackHeader;

class TStimmenSplitDlg : public plat::Form {
public:
    explicit TStimmenSplitDlg(QWidget* Owner = nullptr);
    ~TStimmenSplitDlg() override;

    TQx_ZorPanel* MainPanel;
    QLabel* Text1;
    QLabel* Text2;
    QLabel* Image;
    QListWidget* DrumCheckListBox;
    QLabel* LayoutLabel;
    QListWidget* LayoutListBox;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;
    TQx_BitBttn* DeselektBttn;

    void SetupVoiceSplit(int voiceCount, bool showDeselect);
    // The drum notes found (flags by key) with the names the track's
    // instrument gives them (library may be null: keys alone).
    void SetupDrumSplit(const TInstrLib* library, const TTrackHeader& track, const std::array<bool, 128>& flags,
                        int count);
    void SetupExtractSplit(const TPrintSectionData& section, const std::vector<std::string>& styles);
    // The checked drum keys 1-127; their number.
    int GetDrumNotes(std::array<bool, 128>& flags) const;
    // The checked staves by index and the chosen style (-1 when none);
    // the number of staves checked.
    int GetExtractChoice(std::array<bool, 128>& flags, int& style) const;

    void DeselektBttnClick();
    void DrumCheckListBoxClickCheck();
    void HelpBtnClick();
    [[nodiscard]] bool ExtractMode() const { return m_extract; }

protected:
    void FormKeyPress(char32_t& ch) override;

private:
    void FormResize();
    void applyDeselectCaption();
    void fitToList();
    void addCheckedItem(const std::string& text);

    int m_voices = 0;
    bool m_extract = false;
    bool m_allSelected = true;
    std::string m_deselectCaption, m_selectCaption;
};
