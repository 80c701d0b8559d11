/*
 * Lets the user choose what a MIDI file export contains and shows at once how large the file would
 * be. The shared choices fill the controls when the dialog is made, and SetSong then binds the
 * song and lists the tracks that would be written. Whenever a choice changes, UpdateFileSize
 * collects the controls' state with Choices, applies it to a writer, builds the file's bytes and
 * takes from them the total and the size of each track. The list's items are empty; a delegate
 * passes the drawing back to the dialog, which reads the track rows directly. The start button
 * just ends the dialog with OK, and the caller can then ask for the choices.
 */
#include "shell/D_SaveSMF.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "model/u_TrackHeader.h"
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
constexpr int SaveSMFOptionsBox = 17100, SaveSMFPrgChn = 17101, SaveSMFVelocity = 17102;
// The track list's column captions; the last also follows the file size.
constexpr int SaveSMFColumnTrack = 17103, SaveSMFColumnName = 17104, SaveSMFColumnChannel = 17105;
constexpr int SaveSMFColumnParts = 17106, SaveSMFBytes = 17107;
constexpr int SaveSMFRowHeight = 16;

QString saveSMFText(int number) { return QString::fromStdString(GetLangTextE(number)); }

// The track list's rows are drawn by the dialog.
class SaveSMFRowDelegate : public QStyledItemDelegate {
public:
    // The dialog is the delegate's parent and deletes it, since a view does not take ownership of
    // its delegate. It also keeps the back pointer valid for the delegate's whole life.
    explicit SaveSMFRowDelegate(TSaveSMFDlg* dlg) : QStyledItemDelegate(dlg), m_dlg(dlg) {}
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        // The base class is not called, so Qt's own text, selection and focus drawing is left out.
        m_dlg->WorkListBoxDrawItem(*p, i.row(), o.rect);
    }
    // The height decides the row spacing; the width is a nominal value, as the columns are drawn
    // to the row's real rectangle.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {100, SaveSMFRowHeight}; }

private:
    TSaveSMFDlg* m_dlg;
};

// The bytes of each "MTrk" chunk of a file, in file order.
std::vector<long long> saveSMFChunkSizes(const std::vector<std::uint8_t>& file)
{
    std::vector<long long> sizes;
    // The header chunk takes 14 bytes: four for its tag, four for the length and six for format,
    // track count and division.
    std::size_t at = 14; // after the header chunk
    // Goes on while a full chunk head of eight bytes remains, so a file with nothing behind its
    // header gives an empty list.
    while (at + 8 <= file.size()) {
        // The length is stored with its highest byte first: 00 00 01 2C is 300, and the chunk then
        // counts 308 bytes with its head. The first byte is widened before the shift because a
        // value of 128 or more, shifted by 24, does not fit an int.
        const long long length = (static_cast<long long>(file[at + 4]) << 24) | (file[at + 5] << 16) |
                                 (file[at + 6] << 8) | file[at + 7];
        // Chunks with another tag are stepped over without being listed, so the positions in the
        // result count track chunks alone.
        if (std::equal(file.begin() + static_cast<std::ptrdiff_t>(at),
                       file.begin() + static_cast<std::ptrdiff_t>(at + 4), "MTrk"))
            sizes.push_back(length + 8);
        at += static_cast<std::size_t>(length) + 8;
    }
    return sizes;
}

} // namespace

// Copies the choices into the writer, apart from the format, which goes to FileBytes as an
// argument. A new choice has to be added here and also in LoadChoices and Choices, or it is lost
// on the way.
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

// One set for the whole run, made on first use. The dialog's constructor copies from it, while
// Choices returns a new value and leaves this set alone, so a caller that wants the choices
// remembered has to store them here.
TSaveSMFChoices& SaveSMFChoices()
{
    static TSaveSMFChoices choices;
    return choices;
}

TSaveSMFDlg::TSaveSMFDlg(QWidget* Owner) : plat::Form(Owner)
{
    setObjectName(QStringLiteral("TSaveSMFDlg"));
    SetClientSize(560, 510);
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
    // Makes a caption and the empty value label beside it and returns the latter, which SetSong
    // and UpdateFileSize fill.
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
    // Captured by reference, so each check box moves it on by 22. After the eleven boxes it stands
    // at 18 + 11 * 22 = 260, and the chord list is placed at 264.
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
    // The order of the two items carries meaning: the index is the value of ChordOutput, 0 for the
    // first and 1 for the second.
    ChordAuswahl->addItem(saveSMFText(SaveSMFChordText));
    ChordAuswahl->addItem(saveSMFText(SaveSMFChordXF));
    ChordAuswahl->setGeometry(8, top + 4, 256, 24);

    auto* file = group("DateiBox", SaveSMFFormatBox, 8, 124, 264, 70);
    // Both radio buttons have the same parent, and this is what makes Qt switch one off when the
    // other goes on.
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

    SaveOptionsBox = group("SaveOptionsBox", SaveSMFOptionsBox, 8, 344, 264, 66);
    SavePrgChnCheckBox = new QCheckBox(saveSMFText(SaveSMFPrgChn), SaveOptionsBox);
    SavePrgChnCheckBox->setObjectName(QStringLiteral("SavePrgChnCheckBox"));
    SavePrgChnCheckBox->setGeometry(8, 18, 250, 20);
    SaveVelocityCheckBox = new QCheckBox(saveSMFText(SaveSMFVelocity), SaveOptionsBox);
    SaveVelocityCheckBox->setObjectName(QStringLiteral("SaveVelocityCheckBox"));
    SaveVelocityCheckBox->setGeometry(8, 40, 250, 20);
    SavePrgChnCheckBox->setEnabled(false);
    SaveVelocityCheckBox->setEnabled(false);

    ListBoxHeader = new TQx_ListBoxHeader(this);
    ListBoxHeader->setObjectName(QStringLiteral("ListBoxHeader"));
    ListBoxHeader->setGeometry(280, 344, 272, 20);
    // Four borders divide the row into five columns. They are starting values: the drawing reads
    // them afresh on each call, so borders moved by the user take effect with the next repaint.
    ListBoxHeader->ColumnBorder1 = 36;
    ListBoxHeader->ColumnBorder2 = 132;
    ListBoxHeader->ColumnBorder3 = 176;
    ListBoxHeader->ColumnBorder4 = 214;
    ListBoxHeader->ColumnCaption1 = GetLangTextE(SaveSMFColumnTrack);
    ListBoxHeader->ColumnCaption2 = GetLangTextE(SaveSMFColumnName);
    ListBoxHeader->ColumnCaption3 = GetLangTextE(SaveSMFColumnChannel);
    ListBoxHeader->ColumnCaption4 = GetLangTextE(SaveSMFColumnParts);
    ListBoxHeader->ColumnCaption5 = GetLangTextE(SaveSMFBytes);
    ListBoxHeader->CenterCaptions();
    WorkListBox = new QListWidget(this);
    WorkListBox->setObjectName(QStringLiteral("WorkListBox"));
    WorkListBox->setGeometry(280, 364, 272, 96);
    WorkListBox->setItemDelegate(new SaveSMFRowDelegate(this));
    // Rows share one height, so the view may measure a single item instead of asking for each.
    WorkListBox->setUniformItemSizes(true);
    WorkListBox->setSelectionMode(QAbstractItemView::NoSelection);
    // Moved column borders move the rows' columns.
    ListBoxHeader->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        WorkListBox->viewport()->update();
    };

    CloseDlgCheck = new QCheckBox(saveSMFText(SaveSMFCloseAfter), this);
    CloseDlgCheck->setObjectName(QStringLiteral("CloseDlgCheck"));
    CloseDlgCheck->setGeometry(8, 418, 264, 20);
    StartSaveBtn = new QPushButton(saveSMFText(SaveSMFStart), this);
    StartSaveBtn->setObjectName(QStringLiteral("StartSaveBtn"));
    StartSaveBtn->setGeometry(250, 470, 140, 28);
    StartSaveBtn->setDefault(true);
    // Writes no file itself; it ends the dialog with OK.
    QObject::connect(StartSaveBtn, &QPushButton::clicked, this, [this] { SetModalResult(plat::mrOk); });
    CancelBtn = new QPushButton(saveSMFText(txt::Cancel), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(400, 470, 140, 28);
    QObject::connect(CancelBtn, &QPushButton::clicked, this, [this] { SetModalResult(plat::mrCancel); });
    HelpBtn = new QPushButton(saveSMFText(txt::Help), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    HelpBtn->setGeometry(100, 470, 140, 28);
    QObject::connect(HelpBtn, &QPushButton::clicked, this, [] { (void)ShowHelpTopic("?a"); });
    // Comes before the connections below, so filling the controls does not set off a size
    // calculation for each box that changes.
    LoadChoices(SaveSMFChoices());
    // The size follows every choice.
    for (QCheckBox* box : {SaveNotes, SaveLyrics, SaveChords, SavePrgChange, SavePitchWheel, SaveCtrl, SaveSysex,
                           SaveBankSelect, SaveMetaEvents, SaveTrackEvents, SaveResetAllCtrl, SaveLyricTabs,
                           SaveHyphenLine})
        QObject::connect(box, &QCheckBox::toggled, this, [this] { UpdateFileSize(); });
    // Listening to one of the two radio buttons is enough: a switch in either direction toggles
    // this one, and a second connection would do the calculation twice.
    QObject::connect(Format1, &QRadioButton::toggled, this, [this] { UpdateFileSize(); });
    QObject::connect(ChordAuswahl, &QComboBox::currentIndexChanged, this, [this] { UpdateFileSize(); });
}

// Keeps the addresses of the song and the library, not copies, so both must outlive the dialog's
// use of them. With a null library the tracks are still listed, but UpdateFileSize returns early
// and no sizes are shown.
void TSaveSMFDlg::SetSong(TTapeSong& song, const TInstrLib* library)
{
    m_song = &song;
    m_library = library;
    NameOut->setText(QString::fromStdString(song.SongName));
    m_rows.clear();
    // A row holds the track's number in the song and its size in bytes; -1 stands for a size that
    // is not known yet. The order given by SMFWrittenTracks is kept, as the sizes are later
    // matched by position.
    for (const int n : SMFWrittenTracks(song))
        m_rows.push_back({n, -1});
    NTrackOut->setText(QString::number(m_rows.size()));
    ppQOut->setText(QString::number(song.ppQTickerRes));
    WorkListBox->clear();
    // The items carry no text; they exist so that the view has as many rows to paint as there are
    // entries in m_rows.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        WorkListBox->addItem(QString());
    // Must follow the building of the rows, because it writes the track sizes into them.
    UpdateFileSize();
}

// Builds the complete export in memory and measures it, so the number includes all effects of the
// filters. This work is repeated for each change, and its cost grows with the song.
void TSaveSMFDlg::UpdateFileSize()
{
    if (!m_song || !m_library)
        return;
    const TSaveSMFChoices c = Choices();
    TSaveSMFObject writer(*m_song, *m_library);
    c.ApplyTo(writer);
    // The size of what the export writes; texts the file cannot keep are
    // counted as the export writes them when asked to, one byte each.
    writer.ReplaceUnkept = true;
    const std::vector<std::uint8_t> file = writer.FileBytes(c.Format, m_song->StyleMark);
    SizeOut->setText(QString::number(file.size()) + QStringLiteral(" ") + saveSMFText(SaveSMFBytes));
    // Format 1: the song-wide chunk first, then one chunk per row.
    const std::vector<long long> chunks = saveSMFChunkSizes(file);
    // Row i belongs to chunk i + 1. With three rows there are four chunks, and the last row takes
    // chunk 3. In format 0, or when a chunk is missing, the size goes back to -1 so that no old
    // number stays on show.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i].Bytes = c.Format == 1 && i + 1 < chunks.size() ? chunks[i + 1] : -1;
    // The items themselves did not change, so the view would not know that it has to paint again.
    WorkListBox->viewport()->update();
}

void TSaveSMFDlg::WorkListBoxDrawItem(QPainter& p, int row, const QRect& r) const
{
    // Painting can come before a song is set, and the row number comes from the view, so both are
    // checked before the rows are used.
    if (!m_song || row < 0 || static_cast<std::size_t>(row) >= m_rows.size())
        return;
    const TTrackRow& entry = m_rows[static_cast<std::size_t>(row)];
    const TTrackHeader& t = m_song->Track(entry.Number);
    p.fillRect(r, Qt::white);
    p.setPen(Qt::black);
    // Six edges enclose five cells, the last ending at the row's right side. With the starting
    // borders, the name cell begins 40 to the right of the row's left edge and is 132 - 36 - 8 =
    // 88 wide.
    const int borders[] = {0, ListBoxHeader->ColumnBorder1, ListBoxHeader->ColumnBorder2,
                           ListBoxHeader->ColumnBorder3, ListBoxHeader->ColumnBorder4, r.width()};
    // Channels are stored from 0 and shown from 1, so a stored 9 appears as 10. A negative size
    // leaves its cell blank.
    const QString cells[] = {QString::number(entry.Number), QString::fromStdString(t.Name),
                             QString::number(t.Channel + 1), QString::number(t.Parts.Count()),
                             entry.Bytes < 0 ? QString() : QString::number(entry.Bytes)};
    for (int i = 0; i < 5; ++i) {
        // Leaves 4 pixels free on both sides of a cell. When two borders are dragged closer than 8
        // together, the width would turn negative, and the limit makes it 0.
        const QRect cell(r.left() + borders[i] + 4, r.top(), std::max(0, borders[i + 1] - borders[i] - 8), r.height());
        // The name, in column 1, is aligned left and the numbers right, so that their digits line
        // up.
        p.drawText(cell, Qt::AlignVCenter | (i == 1 ? Qt::AlignLeft : Qt::AlignRight), cells[i]);
    }
}

// Sets the controls from a set of choices, as the counterpart of Choices. Called after the
// constructor, it starts a size calculation for each control whose state really changes, since Qt
// sends no signal for the rest.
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
    // Values other than 1 select the first item, so an unexpected number still leaves a valid
    // selection.
    ChordAuswahl->setCurrentIndex(c.ChordOutput == 1 ? 1 : 0);
}

// Reads the controls into a new set of choices without touching the shared one. A control left out
// here would quietly yield the default of its field.
TSaveSMFChoices TSaveSMFDlg::Choices() const
{
    TSaveSMFChoices c;
    // Whatever is not format 0 counts as format 1, the same split that LoadChoices makes.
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
    // An index of -1, which a combo box gives when nothing is selected, also becomes 0.
    c.ChordOutput = ChordAuswahl->currentIndex() == 1 ? 1 : 0;
    return c;
}
