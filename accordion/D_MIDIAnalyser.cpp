/*
 * Shows a report about a song: a list of eleven pages on the left, the report lines at the upper
 * right and an explanation of the selected line below them. SetSong copies the song data and
 * counts its lyrics and chords, ReportLines turns both into "label¦value" strings, and ShowPage
 * puts these into the list for page 0. The strings are also the drawing format, since
 * drawReportLine splits them again into columns and a red part. ShowLineInfo goes by row number,
 * so its cases depend on the order in ReportLines. arrange places the controls after each change
 * of size.
 */
#include "accordion/D_MIDIAnalyser.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"

namespace {

constexpr int MidiAnalyserMinHeight = 280;
constexpr int SettingMidiAnalyserDataPercent = 1901, SettingMidiAnalyserBounds = 1002;
constexpr int MidiAnalyserLabelX = 8, MidiAnalyserValueX = 100, MidiAnalyserRedX = 180;
constexpr plat::TColor MidiAnalyserTitleColor = 6974830;
// The character takes two bytes in UTF-8, so code that skips it must use the length of this string
// and not 1.
constexpr const char* ReportSeparator = "\xC2\xA6"; // "¦"
// Both tables are indexed by the page row, so a new page needs an entry at the same position in
// each, and the upper limit in ShowPage has to grow with them.
constexpr int MidiAnalyserPageTexts[11] = {13505, 13520, 13540, 13550, 13580, 13590, 13620, 13630, 13670, 13680, 13690};
constexpr int MidiAnalyserPageTitles[11] = {13506, 13521, 13541, 13551, 13581, 13591, 13621, 13631, 13671, 13681, 13691};

// Report labels and words, and the explanation of each report line.
namespace mtext {
inline constexpr int FileName = 15702, SongName = 15703, Ppq = 15704, Meter = 15705, Tempo = 15706, Key = 15707,
                     Lyrics = 15708, No = 15709, Yes = 15710, Total = 15711, Sentences = 15712, LongWords = 15713,
                     Chords = 15714, Words = 15715, ChordErrors = 15716, VhChannel = 15717, SysexChannel = 15718,
                     ScoreChannel = 15719, Length = 15720, Duration = 15721;
// ShowLineInfo adds the row to this number, so the six texts must stay consecutive and in report
// order; row 3 reads 15725.
inline constexpr int InfoFirst = 15722; // lines 0 to 5
inline constexpr int NoLyrics = 15728, HasLyrics = 15729, LyricSentences = 15730, LongLyrics = 15731,
                     NoChords = 15732, HasChords = 15733, ChordWords = 15734, ChordFailures = 15735,
                     LengthInfo = 15736, DurationInfo = 15737;
} // namespace mtext

// "label¦value" with the counts: a first count after " / " or "/$ ".
std::string countsValue(std::int32_t total, std::int32_t first, int firstText, std::int32_t second,
                        int secondText)
{
    // The value begins with the total, and "/$ " goes before the first count that is above 0,
    // where drawReportLine starts the red part. With a total of 120 and counts 8 and 2, "/$ "
    // stands before the 8 and " / " before the 2; with counts 0 and 2 it stands before the 2. If
    // both are 0 there is no red part.
    std::string v = GetLangTextE(mtext::Yes) + " / " + GetLangTextE(mtext::Total) + ": " + std::to_string(total) + " ";
    if (first > 0)
        v += "/$ " + GetLangTextE(firstText) + ": " + std::to_string(first);
    if (second > 0)
        v += std::string(first > 0 ? " / " : "/$ ") + GetLangTextE(secondText) + ": " + std::to_string(second);
    return v;
}

QLabel* midiLabel(QWidget* parent) { return new QLabel(parent); }

} // namespace

TMIDIAnalyserDlg::TMIDIAnalyserDlg(QWidget* Owner) : plat::Form(Owner)
{
    setMinimumHeight(MidiAnalyserMinHeight);
    // The bounds of the last time; centred on the screen the first time.
    Position = plat::FormPosition::ScreenCenter;
    resize(886, 690);
    // Without settings the window keeps 886 by 690 and is centred.
    if (MainSettings) {
        const TConfigWindow* w = MainSettings->GetWindow(SettingMidiAnalyserBounds, -1, -1, 886, 690, false);
        resize(std::max(w->Width, 100), std::max(w->Height, MidiAnalyserMinHeight));
        // The default of -1 for left and top means that no place was stored. A stored place with a
        // negative coordinate is centred as well.
        if (w->Left >= 0 && w->Top >= 0) {
            Position = plat::FormPosition::Designed;
            move(w->Left, w->Top);
        }
        // The size and place are set first, so that leaving the maximised state has normal bounds
        // to return to.
        if (w->Maximised)
            setWindowState(windowState() | Qt::WindowMaximized);
    }
    KeyPreview = true;
    SetColor(plat::clFormColor);
    SetCaption(GetLangText(13500, "MIDI-Analyser"));

    MainMsgListBox = new QListWidget(this);
    TitelPanel = new TQx_ZorPanel(this);
    TitelPanel->BorderColor = MidiAnalyserTitleColor;
    PageTitel = midiLabel(TitelPanel);
    DataPanel = new TQx_ZorPanel(this);
    DataGroupBox = new TQx_ZorGroupBox(DataPanel);
    DataGroupBox->BorderColor = plat::clGroupBorder;
    DataGroupBox->SetCaption(GetLangTextE(13501));
    EventListBox = new QListWidget(DataGroupBox);
    MsgPanel = new TQx_ZorPanel(this);
    InfoGroupBox = new TQx_ZorGroupBox(MsgPanel);
    InfoGroupBox->BorderColor = plat::clGroupBorder;
    InfoGroupBox->SetCaption(GetLangTextE(13502));
    MemoBox = new QPlainTextEdit(InfoGroupBox);
    MemoBox->setReadOnly(true);
    AbortBttn = new TQx_BitBttn(this);
    AbortBttn->ModalResult = plat::mrAbort;
    AbortBttn->SetCaption(GetLangTextE(txt::Cancel));
    TakeItBttn = new TQx_BitBttn(this);
    TakeItBttn->SetCaption(GetLangTextE(13503));
    TakeItBttn->setEnabled(false);
    // The entries have to be in the list before arrange runs, because it divides by their count.
    // The signal is connected further down, so filling the list does not open a page.
    for (int t : MidiAnalyserPageTexts)
        MainMsgListBox->addItem(QString::fromStdString(GetLangTextE(t)));
    // The delegate leaves the painting of a row to the callback, which uses this dialog and the
    // list, so it must not be called after the dialog is gone.
    m_reportDraw = new TZorListDrawDelegate(EventListBox, 16,
                                            [this](plat::Canvas& c, const plat::TRect& r, int index, bool selected) {
                                                drawReportLine(c, r, index, selected);
                                            });
    EventListBox->setItemDelegate(m_reportDraw);
    m_pageDraw = new TZorListDrawDelegate(MainMsgListBox, 40,
                                          [this](plat::Canvas& c, const plat::TRect& r, int index, bool selected) {
                                              drawPageItem(c, r, index, selected);
                                          });
    MainMsgListBox->setItemDelegate(m_pageDraw);
    // The limits keep a share of the height for both the report and the explanation, whatever
    // number is stored.
    m_dataPercent = std::clamp(MainSettingInt(SettingMidiAnalyserDataPercent, 30), 5, 95);
    QObject::connect(MainMsgListBox, &QListWidget::currentRowChanged, this, [this](int row) { ShowPage(row); });
    QObject::connect(EventListBox, &QListWidget::currentRowChanged, this, [this](int row) {
        // The lines belong to page 0, so a row change on another page must not put an explanation
        // into the memo.
        if (MainMsgListBox->currentRow() == 0)
            ShowLineInfo(row);
    });
    arrange();
}

TMIDIAnalyserDlg::~TMIDIAnalyserDlg()
{
    if (MainSettings) {
        const bool maximised = isMaximized();
        // For a maximised window the normal bounds are stored, not the screen-filling ones, so the
        // next dialog can return to them.
        const QRect g = maximised ? normalGeometry() : geometry();
        MainSettings->SetWindow(SettingMidiAnalyserBounds, g.left(), g.top(), g.width(), g.height(), maximised);
    }
    const int below = std::max(1, height() - 30 - 3);
    SetMainSettingInt(SettingMidiAnalyserDataPercent,
                      static_cast<int>(std::lround(DataPanel->height() / (below / 100.0))));
}

// The counts are taken once, here, and stay 0 unless both lyrics and chords are given; the report
// then says "No" for both. The list is not refreshed, so set the song before the dialog is shown
// or call ShowPage(0) afterwards.
void TMIDIAnalyserDlg::SetSong(const TMidiAnalyserSong& song)
{
    m_song = song;
    m_counts = song.Lyrics && song.Chords ? MidiTextCounts(*song.Lyrics, *song.Chords) : TMidiTextCounts{};
}

// The position in this list is the row that ShowLineInfo tests: lyrics are row 6, chords 7, length
// 11 and duration 12. Lines with an empty value still take up their row, so inserting or removing
// one means changing those numbers too.
std::vector<std::string> TMIDIAnalyserDlg::ReportLines() const
{
    const std::string sep = ReportSeparator;
    auto line = [&sep](int label, const std::string& value) { return GetLangTextE(label) + sep + value; };
    const TMidiTextCounts& c = m_counts;
    return {
        line(mtext::FileName, m_song.FileName),
        line(mtext::SongName, ""),
        line(mtext::Ppq, std::to_string(m_song.TicksPerQuarter)),
        line(mtext::Meter, std::to_string(m_song.Numerator) + "/" + std::to_string(m_song.Denominator)),
        line(mtext::Tempo, std::to_string(m_song.Tempo)),
        line(mtext::Key, m_song.KeyName),
        line(mtext::Lyrics, c.Lyrics == 0 ? GetLangTextE(mtext::No)
                                          : countsValue(c.Lyrics, c.LyricSentences, mtext::Sentences, c.LongLyrics,
                                                        mtext::LongWords)),
        line(mtext::Chords, c.Chords == 0 ? GetLangTextE(mtext::No)
                                          : countsValue(c.Chords, c.ChordWords, mtext::Words, c.ChordErrors,
                                                        mtext::ChordErrors)),
        line(mtext::VhChannel, ""),
        line(mtext::SysexChannel, ""),
        line(mtext::ScoreChannel, ""),
        line(mtext::Length, std::to_string(m_song.Bars)),
        line(mtext::Duration, MsToTimeText(m_song.DurationMs)),
    };
}

// Hides the report first and shows it again for page 0 alone. Pages 1 to 10 change just the title,
// and a row outside 0 to 10, such as -1 for no selection, leaves the title as it was.
void TMIDIAnalyserDlg::ShowPage(int page)
{
    EventListBox->hide();
    if (page < 0 || page > 10)
        return;
    PageTitel->setText(QString::fromStdString(GetLangTextE(MidiAnalyserPageTitles[page])));
    if (page != 0)
        return;
    // Clearing first lets the method run repeatedly without doubling the lines.
    EventListBox->clear();
    for (const std::string& l : ReportLines())
        EventListBox->addItem(QString::fromStdString(l));
    EventListBox->show();
    arrange();
}

void TMIDIAnalyserDlg::ShowLineInfo(int line)
{
    MemoBox->clear();
    const TMidiTextCounts& c = m_counts;
    std::string text;
    // Appends a count and its text and leaves out counts of 0, so a song without long lyrics gets
    // no sentence about them.
    auto count = [&text](std::int32_t n, int t) {
        if (n > 0)
            text += " " + std::to_string(n) + " " + GetLangTextE(t);
    };
    // Rows 8 to 10 match none of the cases, and neither does -1, so for them the memo ends up
    // empty.
    if (line >= 0 && line <= 5) {
        text = GetLangTextE(mtext::InfoFirst + line);
    } else if (line == 6) {
        text = GetLangTextE(c.Lyrics == 0 ? mtext::NoLyrics : mtext::HasLyrics);
        if (c.Lyrics > 0) {
            count(c.LyricSentences, mtext::LyricSentences);
            count(c.LongLyrics, mtext::LongLyrics);
        }
    } else if (line == 7) {
        text = GetLangTextE(c.Chords == 0 ? mtext::NoChords : mtext::HasChords);
        if (c.Chords > 0) {
            count(c.ChordWords, mtext::ChordWords);
            count(c.ChordErrors, mtext::ChordFailures);
        }
    } else if (line == 11) {
        text = GetLangTextE(mtext::LengthInfo);
    } else if (line == 12) {
        text = GetLangTextE(mtext::DurationInfo);
    }
    MemoBox->setPlainText(QString::fromStdString(text));
}

// Only Esc is handled, with the same result as the Cancel button; setting the character to 0 marks
// the key as used.
void TMIDIAnalyserDlg::FormKeyPress(char32_t& ch)
{
    if (ch == 27) {
        ch = 0;
        SetModalResult(plat::mrAbort);
    }
}

void TMIDIAnalyserDlg::resizeEvent(QResizeEvent* e)
{
    plat::Form::resizeEvent(e);
    // The nested resize brings the height up to the minimum, so this condition is false in the
    // event it causes and the calls come to an end.
    if (height() < MidiAnalyserMinHeight)
        resize(width(), MidiAnalyserMinHeight);
    arrange();
}

void TMIDIAnalyserDlg::showEvent(QShowEvent* e)
{
    plat::Form::showEvent(e);
    // Selecting row 0 runs ShowPage through the signal only if the row changes. The direct call
    // covers a dialog shown again with row 0 still current, where new song data would otherwise
    // not appear.
    MainMsgListBox->setCurrentRow(0);
    ShowPage(0);
}

namespace {

// Prepares a row for both draw methods. The background needs the solid brush, and the brush is
// cleared afterwards so that text is drawn without a box of its own behind it. Baseline alignment
// makes the y given to TextOut the foot line of the letters.
void midiAnalyserItemFace(plat::Canvas& c, const plat::TRect& r, bool selected)
{
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = selected ? MidiAnalyserTitleColor : plat::clWhite;
    c.FillRect(r);
    c.Brush.Style = plat::TBrushStyle::bsClear;
    c.Font.Color = selected ? plat::clWhite : plat::clBlack;
    c.SetTextAlign(plat::TA_BASELINE);
}

} // namespace

// A report line: the label, the value and, in red, what follows "/$".
void TMIDIAnalyserDlg::drawReportLine(plat::Canvas& c, const plat::TRect& r, int index, bool selected) const
{
    midiAnalyserItemFace(c, r, selected);
    if (index < 0 || index >= EventListBox->count())
        return;
    const std::string line = EventListBox->item(index)->text().toStdString();
    // The first separator splits the line, so a label must not contain that character. Without a
    // separator the whole line is the label and the value is empty.
    const std::size_t sep = line.find(ReportSeparator);
    const std::string label = line.substr(0, sep);
    std::string value = sep == std::string::npos ? std::string() : line.substr(sep + std::string(ReportSeparator).size());
    std::string red;
    // The mark itself is dropped: what follows it goes to the red column at 180, and the value is
    // cut off before it.
    if (const std::size_t mark = value.find("/$"); mark != std::string::npos) {
        red = value.substr(mark + 2);
        value.erase(mark);
    }
    const int baseline = r.Bottom - 4;
    c.TextOut(r.Left + MidiAnalyserLabelX, baseline, label);
    c.TextOut(r.Left + MidiAnalyserValueX, baseline, value);
    if (!red.empty()) {
        // On a selected row the red part stays white like the rest, because the background is then
        // the dark title colour.
        if (!selected)
            c.Font.Color = plat::clRed;
        c.TextOut(r.Left + MidiAnalyserRedX, baseline, red);
    }
}

// A page entry in two lines: the text before "/" and, 20 pixels lower, the rest.
void TMIDIAnalyserDlg::drawPageItem(plat::Canvas& c, const plat::TRect& r, int index, bool selected) const
{
    midiAnalyserItemFace(c, r, selected);
    if (index < 0 || index >= MainMsgListBox->count())
        return;
    const std::string text = MainMsgListBox->item(index)->text().toStdString();
    const std::size_t slash = text.find('/');
    const int baseline = r.Top + 16;
    // Without a slash, find returns npos and substr gives the whole text, so the entry is drawn as
    // a single line.
    c.TextOut(r.Left + 12, baseline, text.substr(0, slash));
    if (slash != std::string::npos)
        c.TextOut(r.Left + 12, baseline + 20, text.substr(slash + 1));
}

// Computes every position from the current window size. At a height of 690, 690 - 40 - 30 - 3 =
// 617 pixels remain for the two right-hand panels; with 30 percent the report gets 185 and the
// explanation the other 432.
void TMIDIAnalyserDlg::arrange()
{
    const int w = width(), h = height();
    const int bottomBar = 40, listWidth = 180, titleHeight = 30;
    MainMsgListBox->setGeometry(0, 0, listWidth, h - bottomBar);
    // The page entries share the list's height.
    if (m_pageDraw) {
        // At a height of 690 each of the eleven entries gets 648 / 11 = 58 pixels. The list keeps
        // the row positions it has worked out, so it must lay out its items again after the height
        // changes.
        m_pageDraw->SetHeight(std::max(13, (h - bottomBar - 2) / MainMsgListBox->count()));
        MainMsgListBox->doItemsLayout();
    }
    const int right = w - listWidth;
    TitelPanel->setGeometry(listWidth, 0, right, titleHeight);
    PageTitel->setGeometry(8, 6, right - 16, 18);
    // The limits at 0 here and below keep a very small window from giving negative sizes.
    const int below = std::max(0, h - bottomBar - titleHeight - 3);
    const int dataHeight = static_cast<int>(std::lround(below / 100.0 * m_dataPercent));
    DataPanel->setGeometry(listWidth, titleHeight + 3, right, dataHeight);
    DataGroupBox->setGeometry(0, 0, right, dataHeight);
    EventListBox->setGeometry(5, 17, std::max(0, right - 10), std::max(0, dataHeight - 20));
    // The explanation takes the remainder and not a rounded share of its own, so the two panels
    // meet without a gap or an overlap.
    MsgPanel->setGeometry(listWidth, titleHeight + 3 + dataHeight, right, below - dataHeight);
    InfoGroupBox->setGeometry(0, 0, right, below - dataHeight);
    MemoBox->setGeometry(5, 17, std::max(0, right - 10), std::max(0, below - dataHeight - 20));
    AbortBttn->setGeometry(w - 270, h - bottomBar + 7, 95, 27);
    TakeItBttn->setGeometry(w - 174, h - bottomBar + 7, 160, 27);
}
