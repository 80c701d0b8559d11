#pragma once
// TRecQuantiseDlg: the recording settings a take is cleaned up with before
// it is merged (settings 7050-7063: latency, start and length quantisation,
// own start grid of multi-channel takes, overlaps, staccato, short notes).
//
// After a take it is loaded with the channel count and the multi-channel
// flag: "_übernehmen" (OK) keeps the take with the settings stored,
// "_löschen" (Abort) discards it, Escape and the close box (Cancel) keep it
// as recorded. The caller stores the settings (Store) on OK only.

#include "platform/plat_Form.h"

class TQx_BitBttn;
class TQx_CheckBox;
class TQx_RadioBttn;
class TQx_SpinEdit;
class TQx_ZorGroupBox;

class TRecQuantiseDlg : public plat::Form {
public:
    explicit TRecQuantiseDlg(QWidget* Owner = nullptr);
    ~TRecQuantiseDlg() override;

    TQx_ZorGroupBox* AnfangBox;
    TQx_CheckBox* DoNoteOnQuantise;
    TQx_RadioBttn* OnQ8telRadio;
    TQx_RadioBttn* OnQ16telRadio;
    TQx_RadioBttn* OnQSwingRadio;
    TQx_CheckBox* OnQ8telTriolen;
    TQx_ZorGroupBox* AnfangMultiRec;
    TQx_CheckBox* DoNoteOnMultiRecQuantise;
    TQx_RadioBttn* OnQMultiRec4telRadio;
    TQx_RadioBttn* OnQMultiRec8telRadio;
    TQx_ZorGroupBox* LengthBox;
    TQx_CheckBox* DoNoteOffQuantise;
    TQx_RadioBttn* OffQ4telRadio;
    TQx_RadioBttn* OffQ8telRadio;
    TQx_CheckBox* doCutNote;
    TQx_CheckBox* DoStaccato;
    TQx_ZorGroupBox* minLengthBox;
    TQx_CheckBox* DoDeleteSmallNotes;
    TQx_RadioBttn* Delete32Check;
    TQx_RadioBttn* Delete64Check;
    TQx_ZorGroupBox* AllgemeinBox;
    TQx_CheckBox* LatenzCheck;
    TQx_SpinEdit* LatenzSpin;
    TQx_CheckBox* ShowDlgCheck;
    TQx_BitBttn* TakeNormalBtn;
    TQx_BitBttn* DeleteBtn;
    TQx_BitBttn* HelpBtn;

    // Every control takes its setting. The multi-channel options are
    // offered with more than one channel, or with the multi-channel flag.
    void Load(int channelCount, bool multiChannel);
    // Writes every setting; 7062 and 7063 only while the multi-channel box
    // is offered.
    void Store();
    // The enabled states that follow from the boxes and radios.
    void UpdateStates();

protected:
    // Escape closes without a choice (the take is kept).
    void FormKeyPress(char32_t& ch) override;

private:
    bool m_multiOffered = false;
};
