// The karaoke and chord views of the global track window and its karaoke
// text tool.
#include "sequencer/F_GlobalCtrl.h"

#include <filesystem>

#include <QFileDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "model/u_EngineLink.h"
#include "model/u_PartList.h"
#include "model/u_StrCounterColl.h"
#include "sequencer/D_GlobalCtrlKaraokeTxt.h"
#include "song/u_TapeO.h"

using namespace globalctrl;

namespace {
constexpr int TextKaraokeCaption = 12150, TextWriteFailed = 12174;
constexpr std::int32_t WholeSongEnd = 1658880000;
// Lyric change modes of the tape pane: 1 insert, 2 delete.
constexpr int LyricInsert = 1, LyricDelete = 2;

// The song's filler writes into the text window through this.
class TTextWinMemo : public TLyricsMemo {
public:
    // Holds a reference only, so the window must outlive the memo; FillTextWindow keeps the memo
    // as a local.
    explicit TTextWinMemo(QPlainTextEdit& window) : m_window(window) {}
    // Drops the gathered lines but leaves the window as it is until ShowStart.
    void Clear() override { m_lines.clear(); }
    void AddLine(const std::string& line) override { m_lines << QString::fromStdString(line); }
    // Puts all gathered lines into the window in one call. Joined by a single newline, they become
    // one text block each, which is what windowPosition and itemPosition count on.
    void ShowStart() override
    {
        m_window.setPlainText(m_lines.join(QLatin1Char('\n')));
        QTextCursor c = m_window.textCursor();
        c.movePosition(QTextCursor::Start);
        m_window.setTextCursor(c);
    }

private:
    QPlainTextEdit& m_window;
    QStringList m_lines;
};

// The last entry at or before the tick that is neither empty nor a line
// break; none when there is none.
const TStrCounter* lastSyllableAtOrBefore(const TStrCounterColl& list, std::int64_t tick)
{
    // Runs from the end, so the first hit is the last match in list order. That is the latest
    // syllable as long as the list is sorted by tick.
    for (int i = list.Count() - 1; i >= 0; --i) {
        const TStrCounter* e = list.Items(i);
        if (e->Tick <= tick && !e->Text.empty() && !IsLineBreak(e->Text))
            return e;
    }
    return nullptr;
}
} // namespace

// ---------------------------------------------------------------- building and filling

void TGlobalCtrlForm::showTextView(int kind)
{
    Func_InsBtn->hide();
    Func_DelBtn->hide();
    Func_GridBtn->hide();
    QPalette pal = TextWin->palette();
    pal.setColor(QPalette::Base, plat::toQColor(MainSettingInt(1215, 0xFFFFFF)));
    pal.setColor(QPalette::Text, plat::toQColor(MainSettingInt(1218, 0)));
    QFont font(QString::fromStdString(MainSettingString(1216, "Arial")), MainSettingInt(1217, 8));
    // A step of 0 sends the stored value through the same function as the two transpose buttons.
    m_transposition = StepTransposition(MainSettingInt(globalsetting::ChordTransposition, 0), 0);
    UpdateChordsCaption();
    // A colour pair stored equal would hide the text: back to black on white.
    auto colourPair = [&](int foreId, int backId) {
        int fore = MainSettingInt(foreId, 0), back = MainSettingInt(backId, 0xFFFFFF);
        // The repaired pair is stored as well, so the next call finds two different colours.
        if (fore == back) {
            fore = 0, back = 0xFFFFFF;
            SetMainSettingInt(foreId, fore);
            SetMainSettingInt(backId, back);
        }
        pal.setColor(QPalette::Text, plat::toQColor(static_cast<plat::TColor>(fore)));
        pal.setColor(QPalette::Base, plat::toQColor(static_cast<plat::TColor>(back)));
    };
    // Reads five settings in a row from first: name, size, bold, italic, underline. The stored
    // size is six times the point size, so the default 96 gives 16 points. A stored value below 6
    // would give 0, which QFont does not accept, hence the lower limit of 1.
    auto fontBlock = [&](int first, const char* name) {
        font = QFont(QString::fromStdString(MainSettingString(first, name)), std::max(MainSettingInt(first + 1, 96) / 6, 1));
        font.setBold(MainSettingBool(first + 2, false));
        font.setItalic(MainSettingBool(first + 3, false));
        font.setUnderline(MainSettingBool(first + 4, false));
    };
    TextWin->show();
    // Must be set before the window is filled, because FillTextWindow reads it to choose between
    // chord and karaoke layout.
    m_textView = kind;
    if (kind == KaraokeView) {
        KaraokeBttn->SetDown(true);
        SaveTextBttn->setEnabled(true);
        colourPair(3096, 3097);
        fontBlock(3090, "Arial");
        TextWin->setPalette(pal);
        TextWin->setFont(font);
        if (m_song)
            FillTextWindow(m_song->KaraokeList);
    } else {
        colourPair(3106, 3107);
        fontBlock(3100, "Orv5a Chords");
        // Family and size are fixed for chords, so only bold, italic and underline remain from the
        // settings block.
        font.setFamily(QStringLiteral("Orv5a Chords"));
        font.setPointSize(22);
        TextWin->setPalette(pal);
        TextWin->setFont(font);
        ChordsBttn->SetDown(true);
        UpTransposeBttn->setEnabled(true);
        DownTransposeBttn->setEnabled(true);
        if (m_song) {
            // The display list has to be rebuilt before it is shown, so that it carries the
            // transposition read above.
            BuildChordCopy();
            FillTextWindow(m_song->ScoreChordList);
        }
    }
}

void TGlobalCtrlForm::FillTextWindow(TStrCounterColl& list)
{
    TTextWinMemo memo(*TextWin);
    FillTextMemo(list, memo, m_textView == ChordView);
    // The refill puts the cursor back to the start. Forgetting the item lets highlightTextItem
    // select it again even if the song has not moved on.
    m_currentItem = nullptr;
}

void TGlobalCtrlForm::BuildChordCopy()
{
    if (!m_song)
        return;
    TStrCounterColl& display = m_song->ScoreChordList;
    // The player reads the display list while the song plays, so it stays
    // the same object; it is refilled from the chord list either way, so a
    // transposition is never applied to chords already transposed.
    display.ClearAndFree();
    for (const auto& e : m_song->ChordList)
        display.Add(TStrCounter::CreateCopy(*e));
    // The remembered item may have been one of the entries just cleared, so the pointer must not
    // be kept.
    m_currentItem = nullptr;
    if (m_transposition != 0)
        m_song->TransposeChords(m_transposition, 0, WholeSongEnd, false, MainSettingBool(1727, true));
}

// The copy is rebuilt whichever view is open, since the player reads it too; only the window
// refill depends on the chord view.
void TGlobalCtrlForm::RefreshChordText()
{
    BuildChordCopy();
    if (m_textView == ChordView && m_song)
        refillKeepingCaret(m_song->ScoreChordList);
}

void TGlobalCtrlForm::RefreshKaraokeText()
{
    if (m_textView == KaraokeView && m_song)
        refillKeepingCaret(m_song->KaraokeList);
}

void TGlobalCtrlForm::refillKeepingCaret(TStrCounterColl& list)
{
    const int caret = TextWin->textCursor().position();
    FillTextWindow(list);
    QTextCursor c = TextWin->textCursor();
    // characterCount includes the closing block separator, so the last valid position is one less.
    // An empty document counts 1 and gives 0. The limit matters when the new text is shorter than
    // the old caret position.
    c.setPosition(std::min(caret, TextWin->document()->characterCount() - 1));
    TextWin->setTextCursor(c);
}

// ---------------------------------------------------------------- transposition

void TGlobalCtrlForm::UpdateChordsCaption()
{
    ChordsBttn->SetCaption(m_chordsCaption + " " + TranspositionLabel(m_transposition));
}

// The value is stored first and the chords are then rebuilt from the untransposed list. Going from
// 2 to 3 therefore moves the original chords by 3 once, not the shown ones by 1.
void TGlobalCtrlForm::transpose(int delta)
{
    m_transposition = StepTransposition(m_transposition, delta);
    SetMainSettingInt(globalsetting::ChordTransposition, m_transposition);
    UpdateChordsCaption();
    RefreshChordText();
}

void TGlobalCtrlForm::UpTransposeBttnClick() { transpose(+1); }
void TGlobalCtrlForm::DownTransposeBttnClick() { transpose(-1); }

// ---------------------------------------------------------------- positions and the play highlight

int TGlobalCtrlForm::windowPosition(int itemPos) const
{
    // Entry positions count two characters for a line end, the document only one. With the lines
    // "abc" and "de", position 5 is the "d": the first block ends at 3, acc becomes 5, and the
    // result is the second block's start, 4. Position 4 lies inside the line end and also gives 4.
    int acc = 0;
    for (QTextBlock b = TextWin->document()->begin(); b.isValid(); b = b.next()) {
        const int len = b.length() - 1;
        if (itemPos <= acc + len)
            return b.position() + std::max(itemPos - acc, 0);
        acc += len + 2;
    }
    // A position behind the last line lands on the document's last caret position.
    return std::max(TextWin->document()->characterCount() - 1, 0);
}

// Counterpart of windowPosition: adds one for each line end before the caret. In the example of
// "abc" and "de", window position 4 is in block 1 and becomes 5.
int TGlobalCtrlForm::itemPosition(int windowPos) const
{
    const QTextBlock b = TextWin->document()->findBlock(windowPos);
    return windowPos + (b.isValid() ? b.blockNumber() : 0);
}

void TGlobalCtrlForm::highlightTextItem(std::int32_t tick)
{
    if (!TextVisible() || !m_song)
        return;
    const bool karaoke = KaraokeBttn->Down();
    const TStrCounterColl& list = karaoke ? m_song->KaraokeList : m_song->ScoreChordList;
    const TStrCounter* item = nullptr;
    if (TEngineLink* link = EngineLink()) {
        // The engine's own index comes first. Without an engine link, or with an index outside the
        // list, item stays null and the search by tick takes over.
        const std::int64_t index = link->CurrentTextItem(karaoke ? 1 : 2);
        if (index >= 0 && index < list.Count())
            item = list.Items(static_cast<int>(index));
    }
    // The sum is made in 64 bits, so the largest 32-bit tick cannot overflow. The added 1 lets an
    // entry one tick ahead count as reached.
    if (!item && m_textView > 0)
        item = lastSyllableAtOrBefore(list, static_cast<std::int64_t>(tick) + 1);
    // Repeated calls for the same entry leave the cursor alone.
    if (!item || item == m_currentItem || item->Text.empty())
        return;
    // Only the engine's index can lead to a line break, as the search by tick skips them. The
    // highlight then goes to the last syllable strictly before it: for a break at tick 480 the
    // search ends at 479.
    if (IsLineBreak(item->Text)) {
        item = lastSyllableAtOrBefore(m_song->KaraokeList, static_cast<std::int64_t>(item->Tick) - 1);
        if (!item)
            return;
    }
    const int from = windowPosition(item->Pos);
    // The highlight is a plain selection from the entry's start to its end. Its length is taken
    // from the QString because the cursor counts UTF-16 units; an umlaut is two bytes in UTF-8 but
    // one unit here.
    QTextCursor c = TextWin->textCursor();
    c.setPosition(from);
    c.setPosition(std::min(from + static_cast<int>(QString::fromStdString(item->Text).size()),
                           TextWin->document()->characterCount() - 1),
                  QTextCursor::KeepAnchor);
    TextWin->setTextCursor(c);
    m_currentItem = item;
}

// ---------------------------------------------------------------- line breaks

bool TGlobalCtrlForm::eventFilter(QObject* watched, QEvent* event)
{
    // Waits for the release, when the window has already dealt with the press and moved the caret.
    // The event is passed on in either case.
    if (watched == TextWin && event->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(event);
        TextWinKeyUp(k->key(), k->modifiers());
    }
    return QWidget::eventFilter(watched, event);
}

void TGlobalCtrlForm::TextWinKeyUp(int key, Qt::KeyboardModifiers modifiers)
{
    if (m_textView != KaraokeView || !m_song)
        return;
    const int caret = TextWin->textCursor().position();
    const int pos = itemPosition(caret);
    const TStrCounterColl& list = m_song->KaraokeList;
    const TStrCounter* entry = nullptr;
    // There is no break, so the last entry starting at or before the caret wins. A caret before
    // the first entry, or an empty list, finds none and the key is ignored.
    for (const auto& e : list)
        if (e->Pos <= pos)
            entry = e.get();
    if (!entry)
        return;
    const bool held = (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The new break gets its tick from the entry at the caret and the song's resolution; the
        // text "\r" is what makes it a line break.
        TStrCounter lineBreak(LineBreakTick(entry->Tick, m_song->ppQTickerRes));
        lineBreak.Text = "\r";
        TStrCounter other(lineBreak.Tick);
        // Backspace works only without a modifier and Delete only with one. Plain Delete and
        // Ctrl+Backspace end in the last branch and change nothing.
        m_tape.ChangeLyricEvents(LyricInsert, panecode::Global, true, lineBreak, other);
    } else if ((key == Qt::Key_Backspace && !held) || (key == Qt::Key_Delete && held)) {
        // Only line breaks can be removed from here; a syllable at the caret is left alone.
        if (!IsLineBreak(entry->Text))
            return;
        // A copy, so the tape call does not depend on an entry of the list it is about to change.
        TStrCounter gone(*entry);
        TStrCounter other(entry->Tick);
        m_tape.ChangeLyricEvents(LyricDelete, panecode::Global, true, gone, other);
    } else {
        return;
    }
    refillKeepingScroll(caret);
    // Reached only after an insert or delete; the early returns above leave the flag as it was.
    m_song->Modified = true;
}

void TGlobalCtrlForm::refillKeepingScroll(int caret)
{
    QScrollBar* bar = TextWin->verticalScrollBar();
    // A QPlainTextEdit scrolls by lines, so these are the top line and the number of lines on a
    // page. With 10 and 20, showing the start and then block 30 scrolls down to about the old
    // place. If there is no block 30, the view stays at the top.
    const int first = bar->value(), page = bar->pageStep();
    FillTextWindow(m_song->KaraokeList);
    QTextCursor c = TextWin->textCursor();
    c.movePosition(QTextCursor::Start);
    TextWin->setTextCursor(c);
    TextWin->ensureCursorVisible();
    const QTextBlock last = TextWin->document()->findBlockByNumber(first + page);
    if (last.isValid()) {
        c.setPosition(last.position());
        TextWin->setTextCursor(c);
        TextWin->ensureCursorVisible();
    }
    // Set last, because the moves above used the same cursor for scrolling. A caret at 12 goes to
    // 13, or to the end of a shorter text.
    c.setPosition(std::min(caret + 1, TextWin->document()->characterCount() - 1));
    TextWin->setTextCursor(c);
}

// ---------------------------------------------------------------- the karaoke text tool

void TGlobalCtrlForm::SaveTextBttnClick()
{
    // Built on the first click and kept until CloseKaraokeTool deletes it; later clicks only move,
    // show and refill it.
    if (!m_tool) {
        m_tool = new TGlobalCtrlKaraokeTXT(this);
        m_tool->OwnerWindow = this;
        m_tool->OnCloseToolDlg = [this](QObject*) { CloseKaraokeTool(); };
        m_tool->OnBttnMessage = [this](QObject*, int, int button) { KaraokeToolButton(button); };
        m_tool->setWindowFlag(Qt::WindowStaysOnTopHint);
        m_tool->FitToButtons();
        m_tool->SetCaption("SongText Tool");
        m_tool->SetColor(0xD8DEE0);
        m_tool->WriteChordsBttn->SetCaption(GetLangTextE(6130));
        m_tool->SaveTxtBtn->SetCaption(GetLangTextE(6131) + "...");
        m_tool->CloseBtn->SetCaption(GetLangTextE(6133));
    }
    m_tool->move(mapToGlobal(QPoint(SaveTextBttn->x() + 10, SaveTextBttn->y() - 150)));
    m_tool->show();
    // BuildKaraokeText returns at once without a song, so old lines have to be emptied here.
    if (m_song)
        BuildKaraokeText(m_tool->WriteChordsBttn->Down());
    else
        m_tool->SetLines({});
}

void TGlobalCtrlForm::KaraokeToolButton(int button)
{
    if (!m_song || !m_tool)
        return;
    switch (button) {
    case 0: BuildKaraokeText(m_tool->WriteChordsBttn->Down()); break;
    case 1: {
        // An empty path, from a cancelled choice or because no AskTextFile is set, writes nothing.
        const std::string path = AskTextFile ? AskTextFile() : std::string();
        if (!path.empty())
            SaveKaraokeText(path);
        break;
    }
    case 2: CloseKaraokeTool(); break;
    default: break;
    }
}

void TGlobalCtrlForm::CloseKaraokeTool()
{
    delete m_tool;
    // The null pointer makes the next click build a new tool and lets the other methods see that
    // none is open.
    m_tool = nullptr;
}

void TGlobalCtrlForm::BuildKaraokeText(bool withChords)
{
    if (!m_tool || !m_song)
        return;
    // The title is the file name without folder and extension: "songs/abc.mid" gives "abc". The
    // chords come from ChordList, not from the display copy, so the window's transposition does
    // not reach this text.
    m_tool->SetLines(BuildKaraokeLines(std::filesystem::path(m_song->SongName).stem().string(), m_song->KaraokeList, m_song->ChordList, withChords));
}

bool TGlobalCtrlForm::SaveKaraokeText(const std::string& path)
{
    if (!m_tool)
        return false;
    try {
        // Writes the lines as they stand in the tool, without building them again.
        SaveTextLines(path, m_tool->Lines());
        return true;
    } catch (const zor::ZorError&) {
        // Only a ZorError becomes a message and false; other exceptions pass on to the caller.
        ShowMessageDlg(this, GetLangTextE(TextKaraokeCaption), GetLangTextE(TextWriteFailed) + "#" + path, 0);
        return false;
    }
}
