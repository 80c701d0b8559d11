#pragma once
// TTrackDialog: edits one track header's name, sound (device, family and
// entry, chosen in TPrgChgWahlDlg), MIDI channel, volume and staff kind.
// LoadFromTrack fills it from a header; StoreToTrack writes the edited
// values into a header. The dialog itself never touches the song: the
// caller takes its undo snapshot before storing.

#include <cstdint>
#include <string>

#include "platform/plat_Form.h"

class QLabel;
class QLineEdit;
class TInstrLib;
class TMIDIChannel;
class TQx_BitBttn;
class TQx_MultiToolBttn;
class TQx_ZorGroupBox;
class TScrollComponent;
class TTrackHeader;

class TTrackDialog : public plat::Form {
public:
    explicit TTrackDialog(QWidget* Owner = nullptr);
    ~TTrackDialog() override;

    TQx_ZorGroupBox* SpurGroupBox;
    QLineEdit* TrackNameEdit;
    QLabel* TrackNumPanel;
    TQx_ZorGroupBox* InstrGroupBox;
    QLabel* OutDevicePanel;
    QLabel* FamilyPanel;
    QLabel* InstrumentPanel;
    TQx_BitBttn* BitBtn1;
    TQx_ZorGroupBox* OptionGroupBox;
    TScrollComponent* VolScroller;
    TQx_MultiToolBttn* KeyToolBttn;
    TMIDIChannel* ChannelPicker;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

    // The library the sound is resolved in (not owned).
    void SetLibrary(const TInstrLib* Library) { m_library = Library; }
    void LoadFromTrack(const TTrackHeader& Track);
    void StoreToTrack(TTrackHeader& Track) const;
    // Opens the sound choice (BitBtn1).
    void BitBtn1Click();

    // The staff-kind cell (1-16) of a staff code and back; codes are taken
    // modulo 128, unknown codes give cell 1 and unknown cells code 0.
    [[nodiscard]] static int StaffCell(int StaffCode);
    [[nodiscard]] static int StaffCodeOfCell(int Cell);

    [[nodiscard]] const std::string& DeviceName() const { return m_device; }
    [[nodiscard]] const std::string& FamilyName() const { return m_family; }
    [[nodiscard]] const std::string& InstrName() const { return m_instrument; }
    // 1 instrument family, 2 drum family, 0 other.
    [[nodiscard]] int SoundKind() const { return m_soundKind; }
    [[nodiscard]] bool AutoName() const { return m_autoName; }
    [[nodiscard]] int SelectedStaffCell() const;

protected:
    void FormKeyPress(char32_t& ch) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void showSound();
    // Channel moved to the first the sound's device allows, the picker's
    // buttons following the device family's channel mask.
    void fitChannel();

    const TInstrLib* m_library = nullptr;
    std::string m_device, m_family, m_instrument;
    int m_soundKind = 0;
    int m_channel = 0;
    int m_trackNumber = 0;
    bool m_autoName = false;
    bool m_loading = false;
};
