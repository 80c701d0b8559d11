#include "shell/D_SaveSMF.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "song/u_SaveSMF.h"
#include "song/u_TapeO.h"

namespace {

// Captions of the export dialog.
constexpr int SaveSMFCaption = 16310, SaveSMFInfoBox = 16311, SaveSMFSongName = 16312, SaveSMFTracks = 16313;
constexpr int SaveSMFSize = 16314, SaveSMFFilterBox = 16315, SaveSMFNotes = 16316, SaveSMFLyrics = 16317;
constexpr int SaveSMFChords = 16318, SaveSMFPrgChange = 16319, SaveSMFPitchWheel = 16320, SaveSMFCtrl = 16321;
constexpr int SaveSMFSysex = 16322, SaveSMFBankSelect = 16323, SaveSMFMeta = 16324, SaveSMFTrackName = 16325;
constexpr int SaveSMFResetAll = 16326, SaveSMFFormatBox = 16327, SaveSMFFormat0 = 16328, SaveSMFFormat1 = 16329;
constexpr int SaveSMFLyricBox = 16330, SaveSMFLyricTabs = 16331, SaveSMFHyphen = 16332, SaveSMFChars = 16333;
constexpr int SaveSMFBreakChar = 16334, SaveSMFStart = 16335, SaveSMFCloseAfter = 16336;
constexpr int SaveSMFChordText = 16301, SaveSMFChordXF = 16302;

QString saveSMFText(int number) { return QString::fromStdString(GetLangTextE(number)); }

} // namespace

void TSaveSMFChoices::ApplyTo(TSaveSMFObject& w) const
{
    w.SaveNotes = SaveNotes;
    w.SaveLyrics = SaveLyrics;
    w.SaveChords = SaveChords;
    w.SavePrgChange = SavePrgChange;
    w.SavePitchWheel = SavePitchWheel;
    w.SaveCtrl = SaveCtrl;
    w.SaveSysex = SaveSysex;
    w.SaveBankSelect = SaveBankSelect;
    w.SaveMetaEvents = SaveMetaEvents;
    w.SaveTrackEvents = SaveTrackEvents;
    w.SaveResetAllCtrl = SaveResetAllCtrl;
    w.SaveLyricTabs = SaveLyricTabs;
    w.SaveHyphenLine = SaveHyphenLine;
    w.ChordOutput = ChordOutput;
}

TSaveSMFChoices& SaveSMFChoices()
{
    static TSaveSMFChoices choices;
    return choices;
}

TSaveSMFDlg::TSaveSMFDlg(QWidget* Owner) : plat::Form(Owner)
{
    setObjectName(QStringLiteral("TSaveSMFDlg"));
    SetClientSize(560, 430);
    Position = plat::FormPosition::MainFormCenter;
    SetCaption(GetLangTextE(SaveSMFCaption));
    auto group = [this](const char* name, int text, int l, int t, int w, int h) {
        auto* g = new TQx_ZorGroupBox(this);
        g->setObjectName(QString::fromLatin1(name));
        g->BorderColor = plat::clGroupBorder;
        g->SetCaption(GetLangTextE(text));
        g->setGeometry(l, t, w, h);
        return g;
    };
    auto* info = group("InfoBox", SaveSMFInfoBox, 8, 8, 264, 110);
    auto infoRow = [info](int text, int top) {
        auto* l = new QLabel(saveSMFText(text) + QStringLiteral(":"), info);
        l->setGeometry(8, top, 110, 20);
        auto* out = new QLabel(info);
        out->setGeometry(120, top, 136, 20);
        return out;
    };
    NameOut = infoRow(SaveSMFSongName, 18);
    NTrackOut = infoRow(SaveSMFTracks, 40);
    SizeOut = infoRow(SaveSMFSize, 62);
    auto* ppq = new QLabel(QStringLiteral("ppQ Res:"), info);
    ppq->setGeometry(8, 84, 110, 20);
    ppQOut = new QLabel(info);
    ppQOut->setGeometry(120, 84, 136, 20);

    auto* filter = group("FilterBox", SaveSMFFilterBox, 280, 8, 272, 330);
    int top = 18;
    auto check = [filter, &top](const char* name, int text) {
        auto* c = new QCheckBox(saveSMFText(text), filter);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(8, top, 256, 20);
        top += 22;
        return c;
    };
    SaveNotes = check("SaveNotes", SaveSMFNotes);
    SaveLyrics = check("SaveLyrics", SaveSMFLyrics);
    SaveChords = check("SaveChords", SaveSMFChords);
    SavePrgChange = check("SavePrgChange", SaveSMFPrgChange);
    SavePitchWheel = check("SavePitchWheel", SaveSMFPitchWheel);
    SaveCtrl = check("SaveCtrl", SaveSMFCtrl);
    SaveSysex = check("SaveSysex", SaveSMFSysex);
    SaveBankSelect = check("SaveBankSelect", SaveSMFBankSelect);
    SaveMetaEvents = check("SaveMetaEvents", SaveSMFMeta);
    SaveTrackEvents = check("SaveTrackEvents", SaveSMFTrackName);
    SaveResetAllCtrl = check("SaveResetAllCtrl", SaveSMFResetAll);
    ChordAuswahl = new QComboBox(filter);
    ChordAuswahl->setObjectName(QStringLiteral("ChordAuswahl"));
    ChordAuswahl->addItem(saveSMFText(SaveSMFChordText));
    ChordAuswahl->addItem(saveSMFText(SaveSMFChordXF));
    ChordAuswahl->setGeometry(8, top + 4, 256, 24);

    auto* file = group("DateiBox", SaveSMFFormatBox, 8, 124, 264, 70);
    Format0 = new QRadioButton(saveSMFText(SaveSMFFormat0), file);
    Format0->setObjectName(QStringLiteral("Format0"));
    Format0->setGeometry(8, 18, 240, 20);
    Format1 = new QRadioButton(saveSMFText(SaveSMFFormat1), file);
    Format1->setObjectName(QStringLiteral("Format1"));
    Format1->setGeometry(8, 42, 240, 20);

    auto* lyrics = group("OptionsBox", SaveSMFLyricBox, 8, 200, 264, 138);
    SaveLyricTabs = new QCheckBox(saveSMFText(SaveSMFLyricTabs), lyrics);
    SaveLyricTabs->setObjectName(QStringLiteral("SaveLyricTabs"));
    SaveLyricTabs->setGeometry(8, 18, 250, 20);
    SaveHyphenLine = new QCheckBox(saveSMFText(SaveSMFHyphen), lyrics);
    SaveHyphenLine->setObjectName(QStringLiteral("SaveHyphenLine"));
    SaveHyphenLine->setGeometry(8, 40, 250, 20);
    auto* chars = new QLabel(saveSMFText(SaveSMFChars), lyrics);
    chars->setGeometry(8, 64, 180, 20);
    chars->setEnabled(false);
    nCharEdit = new QLineEdit(QStringLiteral("40"), lyrics);
    nCharEdit->setObjectName(QStringLiteral("nCharEdit"));
    nCharEdit->setGeometry(196, 64, 50, 20);
    auto* breakChar = new QLabel(saveSMFText(SaveSMFBreakChar), lyrics);
    breakChar->setGeometry(8, 90, 180, 20);
    breakChar->setEnabled(false);
    SteuerzeichenEdit = new QLineEdit(QStringLiteral("0D"), lyrics);
    SteuerzeichenEdit->setObjectName(QStringLiteral("SteuerzeichenEdit"));
    SteuerzeichenEdit->setGeometry(196, 90, 50, 20);

    CloseDlgCheck = new QCheckBox(saveSMFText(SaveSMFCloseAfter), this);
    CloseDlgCheck->setObjectName(QStringLiteral("CloseDlgCheck"));
    CloseDlgCheck->setGeometry(8, 352, 264, 20);
    StartSaveBtn = new QPushButton(saveSMFText(SaveSMFStart), this);
    StartSaveBtn->setObjectName(QStringLiteral("StartSaveBtn"));
    StartSaveBtn->setGeometry(250, 390, 140, 28);
    StartSaveBtn->setDefault(true);
    QObject::connect(StartSaveBtn, &QPushButton::clicked, this, [this] { SetModalResult(plat::mrOk); });
    CancelBtn = new QPushButton(saveSMFText(txt::Cancel), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(400, 390, 140, 28);
    QObject::connect(CancelBtn, &QPushButton::clicked, this, [this] { SetModalResult(plat::mrCancel); });
    LoadChoices(SaveSMFChoices());
}

void TSaveSMFDlg::SetSong(const TTapeSong& song)
{
    NameOut->setText(QString::fromStdString(song.SongName));
    int tracks = 0;
    for (int t = 1; t <= 64; ++t)
        if (song.Track(t).Parts.Count() > 0)
            ++tracks;
    NTrackOut->setText(QString::number(tracks));
    SizeOut->setText(QString());
    ppQOut->setText(QString::number(song.ppQTickerRes));
}

void TSaveSMFDlg::LoadChoices(const TSaveSMFChoices& c)
{
    const std::pair<QCheckBox*, bool> checks[] = {
        {SaveNotes, c.SaveNotes},         {SaveLyrics, c.SaveLyrics},       {SaveChords, c.SaveChords},
        {SavePrgChange, c.SavePrgChange}, {SavePitchWheel, c.SavePitchWheel}, {SaveCtrl, c.SaveCtrl},
        {SaveSysex, c.SaveSysex},         {SaveBankSelect, c.SaveBankSelect}, {SaveMetaEvents, c.SaveMetaEvents},
        {SaveTrackEvents, c.SaveTrackEvents}, {SaveResetAllCtrl, c.SaveResetAllCtrl},
        {SaveLyricTabs, c.SaveLyricTabs}, {SaveHyphenLine, c.SaveHyphenLine},
    };
    for (const auto& [box, on] : checks)
        box->setChecked(on);
    (c.Format == 0 ? Format0 : Format1)->setChecked(true);
    ChordAuswahl->setCurrentIndex(c.ChordOutput == 1 ? 1 : 0);
}

TSaveSMFChoices TSaveSMFDlg::Choices() const
{
    TSaveSMFChoices c;
    c.Format = Format0->isChecked() ? 0 : 1;
    c.SaveNotes = SaveNotes->isChecked();
    c.SaveLyrics = SaveLyrics->isChecked();
    c.SaveChords = SaveChords->isChecked();
    c.SavePrgChange = SavePrgChange->isChecked();
    c.SavePitchWheel = SavePitchWheel->isChecked();
    c.SaveCtrl = SaveCtrl->isChecked();
    c.SaveSysex = SaveSysex->isChecked();
    c.SaveBankSelect = SaveBankSelect->isChecked();
    c.SaveMetaEvents = SaveMetaEvents->isChecked();
    c.SaveTrackEvents = SaveTrackEvents->isChecked();
    c.SaveResetAllCtrl = SaveResetAllCtrl->isChecked();
    c.SaveLyricTabs = SaveLyricTabs->isChecked();
    c.SaveHyphenLine = SaveHyphenLine->isChecked();
    c.ChordOutput = ChordAuswahl->currentIndex() == 1 ? 1 : 0;
    return c;
}
