#pragma once
// TMIDIAnalyserDlg: a sizable report on the open song, typically one just
// read from a Standard MIDI File: file name, resolution, first meter, tempo
// and key, whether lyrics and chord texts are present with the count of
// doubtful entries, length and duration; a click on a line explains it in
// the information box below. Changes nothing in the song.
//
// The text counts (MidiTextCounts) are Qt-free. The dialog reads the song
// through TMidiAnalyserSong, which the caller fills.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/plat_Form.h"

class QLabel;
class QListWidget;
class TZorListDrawDelegate;
class QPlainTextEdit;
class TQx_BitBttn;
class TQx_ZorGroupBox;
class TQx_ZorPanel;
class TStrCounterColl;

struct TMidiTextCounts {
    std::int32_t Lyrics = 0, LyricSentences = 0, LongLyrics = 0;
    std::int32_t Chords = 0, ChordWords = 0, ChordErrors = 0;
};

// Whether a text holds several words: a character other than a blank or "-"
// after a blank that followed a character (the last character not looked
// at, so a trailing blank or "word -" stays one word).
[[nodiscard]] bool TextHasSeveralWords(const std::string& text);
[[nodiscard]] TMidiTextCounts MidiTextCounts(const TStrCounterColl& lyrics, const TStrCounterColl& chords);

struct TMidiAnalyserSong {
    std::string FileName;
    std::int32_t TicksPerQuarter = 96;
    std::int32_t Numerator = 4, Denominator = 4;
    std::int32_t Tempo = 120;
    std::string KeyName;
    const TStrCounterColl* Lyrics = nullptr;
    const TStrCounterColl* Chords = nullptr;
    std::int32_t Bars = 0;
    std::int64_t DurationMs = 0;
};

class TMIDIAnalyserDlg : public plat::Form {
public:
    explicit TMIDIAnalyserDlg(QWidget* Owner = nullptr);
    ~TMIDIAnalyserDlg() override;

    QListWidget* MainMsgListBox;
    TQx_ZorPanel* TitelPanel;
    QLabel* PageTitel;
    TQx_ZorPanel* DataPanel;
    TQx_ZorGroupBox* DataGroupBox;
    QListWidget* EventListBox;
    TQx_ZorPanel* MsgPanel;
    TQx_ZorGroupBox* InfoGroupBox;
    QPlainTextEdit* MemoBox;
    TQx_BitBttn* AbortBttn;
    TQx_BitBttn* TakeItBttn;

    void SetSong(const TMidiAnalyserSong& song);
    [[nodiscard]] const TMidiTextCounts& Counts() const { return m_counts; }
    // The report lines of page 0: label "¦" value; a value part after "/$"
    // is drawn in red.
    [[nodiscard]] std::vector<std::string> ReportLines() const;
    void ShowPage(int page);
    void ShowLineInfo(int line);

protected:
    void FormKeyPress(char32_t& ch) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void arrange();
    void drawReportLine(plat::Canvas& c, const plat::TRect& r, int index, bool selected) const;
    void drawPageItem(plat::Canvas& c, const plat::TRect& r, int index, bool selected) const;
    TZorListDrawDelegate* m_reportDraw = nullptr;
    TZorListDrawDelegate* m_pageDraw = nullptr;
    TMidiAnalyserSong m_song;
    TMidiTextCounts m_counts;
    int m_dataPercent = 30;
};
