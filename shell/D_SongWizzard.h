#pragma once
// TSongWizardDlg: the New command's wizard. It builds no song itself: it
// edits a new-song template (TLayout) in three pages (instrument count,
// tracks, song and page values) and hands it back; the caller then makes
// the song from it (TLayout::ApplyToSong), or, after a band-song entry or a
// chosen ".tsnv" file, does what BandSongChosen and TemplateFileChosen say.
//
// The caller: create, SetLayout (no template: the dialog makes one), show
// modally, act only on OK, free the template and the dialog. The paper
// size, format and orientation set here only drive the page preview; the
// song does not take them.
//
// Sources: D_SongWizzard.cpp (creation, texts, page changes, the first
// page), D_SongWizzard_pages.cpp (the track and song pages, storing).

#include <functional>
#include <memory>
#include <string>

#include "platform/plat_Form.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QSlider;
class QStackedWidget;
class QTabWidget;
class TInstrLib;
class TLayout;
class TLayoutTrackObject;
class TMIDIChannel;
class TPrintPaper;
class TQx_BitBttn;
class TQx_CheckBox;
class TQx_ComboBox;
class TQx_RadioBttn;
class TQx_SpeedBttn;
class TQx_SpinEdit;
class TQx_ZorGroupBox;
class TTuneGroup;

// A page of the wizard: a sheet filled with its own colour.
class TTabSheet : public QWidget {
public:
    explicit TTabSheet(QWidget* Owner = nullptr);
    void SetColor(plat::TColor Value);
    [[nodiscard]] plat::TColor Color() const { return m_color; }

private:
    plat::TColor m_color;
};

// "12,5" or "12.5" kept to a real number and rounded to whole millimetres;
// a text that cleans to nothing or zero takes the default text.
[[nodiscard]] int ParseMmText(const std::string& Text, const std::string& Default);
// The paper size of a format index (1 A5 ... 5 US-legal) in page units;
// false for the free format (0) and unknown indexes.
[[nodiscard]] bool PaperFormatSize(int Format, int& Width, int& Height);

class TSongWizardDlg : public plat::Form {
public:
    explicit TSongWizardDlg(QWidget* Owner = nullptr);
    ~TSongWizardDlg() override;

    // Pages and buttons.
    QStackedWidget* PageControl;
    TTabSheet* Pages[3];
    TQx_BitBttn* BackBtn;
    TQx_BitBttn* NextBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;
    TPrintPaper* PagePreview;

    // First page.
    QLabel* ExplainMemo;
    TQx_ZorGroupBox* TemplateGroup;
    TQx_BitBttn* LoadLayoutBtn;
    TQx_ZorGroupBox* ComposeGroup;
    TQx_BitBttn* SingelInstrumentBtn;
    TQx_BitBttn* AddInstrumentBtn;
    TQx_BitBttn* DelInstrBtn;
    TQx_BitBttn* BandSongBtn;
    QMenu* BandSongMenu;

    // Track page.
    QLabel* TrackListLabel;
    QListWidget* TrackListBox;
    TQx_BitBttn* Page2InsBtn;
    TQx_BitBttn* Page2DelBtn;
    TQx_BitBttn* Page2UpBtn;
    TQx_BitBttn* Page2DownBtn;
    QTabWidget* TrackPageControl;
    QLineEdit* TrackEdit;
    TQx_SpeedBttn* KeyToolBttn[16];
    TQx_CheckBox* CheckStrophen;
    TQx_CheckBox* CheckChords;
    TQx_CheckBox* CheckGruppierung;
    TQx_RadioBttn* NormalSizeCheck;
    TQx_RadioBttn* KleinerSizeCheck;
    TMIDIChannel* ChannelPicker;
    QLabel* InstrumentLabel;
    QLabel* FamilyLabel;
    QLabel* DeviceLabel;
    TQx_BitBttn* BitBtn4;
    QSlider* VolScroller;
    QSlider* PanpotScroller;
    QSlider* ReverbScroller;
    QListWidget* TransposeList;

    // Song page.
    QTabWidget* SongPageControl;
    QLineEdit* TitelEdit;
    QSlider* TempoScroller;
    TQx_ComboBox* TonartComboBox;
    TQx_ComboBox* TaktartComboBox;
    QListWidget* TaktaufteilungsBox;
    TQx_CheckBox* AllaBreveCheck;
    TQx_SpinEdit* BarsSpinEdit;
    TQx_RadioBttn* WidthRadio[4];
    QSlider* SizeScroller;
    TQx_CheckBox* SwingCheck;
    TTuneGroup* SignaturePreview;
    TQx_ComboBox* PageComboBox;
    TQx_RadioBttn* PortraitRadioButton;
    TQx_RadioBttn* LandscapeRadioButton;
    QLineEdit* PageWidthEdit;
    QLineEdit* PageHeightEdit;
    QLineEdit* MarginTopEdit;
    QLineEdit* MarginBottomEdit;
    QLineEdit* MarginLeftEdit;
    QLineEdit* MarginRightEdit;
    QLineEdit* HeadlineEdit;
    QLineEdit* FootlineEdit;
    QLineEdit* HeadlineNextEdit;
    QLabel* FontLabel;
    TQx_BitBttn* FontBttn;
    TQx_ComboBox* PpqComboBox;

    // Binds the template (none: the dialog makes one in the folder of
    // setting 1058 under the name and hands it out) and fills the controls.
    void SetLayout(std::unique_ptr<TLayout>& Layout, const std::string& Name);
    void SetLayout(TLayout* Layout);
    void SetLibrary(const TInstrLib* Library) { m_library = Library; }

    [[nodiscard]] bool BandSongChosen() const { return m_bandSong; }
    [[nodiscard]] bool TemplateFileChosen() const { return m_templateFile; }
    [[nodiscard]] const std::string& TemplateFileName() const { return m_templateFileName; }
    [[nodiscard]] int CurrentPage() const { return m_page; }
    [[nodiscard]] int InstrumentCount() const { return m_instrumentCount; }
    [[nodiscard]] TLayout* Layout() const { return m_layout; }

    // Handlers.
    void NextBtnClick();
    void BackBtnClick();
    void HelpBtnClick();
    void AddInstrumentBtnClick();
    void DelInstrBtnClick();
    void SingelInstrumentBtnClick();
    void LoadLayoutBtnClick();
    void BandSongClick(int Numerator, int Denominator);
    void TrackListBoxClick();
    void TrackEditChange();
    void KeyToolBttnBttnChecked(int Button);
    void CheckStrophenClick();
    void CheckChordsClick();
    void CheckGruppierungClick();
    void NormalSizeCheckClick();
    void KleinerSizeCheckClick();
    void BitBtn4Click();
    void Page2InsBtnClick();
    void Page2DelBtnClick();
    void Page2UpBtnClick();
    void Page2DownBtnClick();
    void TaktartComboBoxChange();
    void TaktaufteilungsBoxClick();
    void TonartComboBoxChange();
    void AllaBreveCheckChange();
    void PageComboBoxChange();
    void PortraitRadioButtonClick();
    void LandscapeRadioButtonClick();
    void FontBttnClick();
    void ChannelChanged();

    void LoadTemplateValues();
    void ShowFont();
    void StoreTemplateValues();
    void ShowTrack();
    void ShowTrackInstrument();
    void UpdateTrackButtons();
    void FillPreviewTracks();
    void ShowPaperSize();

    // The file chosen for "load template" (empty: none); the system's file
    // dialog unless replaced.
    std::function<std::string(const std::string& Folder)> AskTemplateFile;
    // The font chosen for the template: name, bold, italic; false on Cancel.
    std::function<bool(std::string&, bool&, bool&)> AskFont;

protected:
    void FormCreate();
    void FormShow();
    void FormKeyPress(char32_t& ch) override;
    void showEvent(QShowEvent* e) override;

private:
    void ApplyTexts();
    void buildFirstPage();
    void buildTrackPage();
    void buildSongPage();
    void showPage(int page);
    void enterTrackPage();
    void updateInstrumentButtons();
    void fillTrackList();
    void filterRealText(QLineEdit* edit);
    void previewFirstPage();
    [[nodiscard]] TLayoutTrackObject* currentTrack() const;

    TLayout* m_layout = nullptr;
    const TInstrLib* m_library = nullptr;
    int m_current = -1; // the current track's index, or none
    int m_instrumentCount = 1;
    int m_freeWidth = 4960, m_freeHeight = 7016;
    int m_page = 0;
    bool m_bandSong = false;
    bool m_templateFile = false;
    bool m_loading = false;
    std::string m_templateFileName;
    std::string m_nextCaption, m_finishCaption;
};
