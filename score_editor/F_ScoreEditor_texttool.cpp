// The score editor window's lyric text tool: opening and closing it, taking
// its text over into the active view, stepping back a placed syllable, the
// verse menu and the text files.
#include "score_editor/F_ScoreEditor.h"

#include <algorithm>

#include <QCursor>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_FileDialogs.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/zor_scl_2.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "model/u_Part.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TrackHeader.h"
#include "score_editor/D_ScoreTextTool.h"
#include "score_editor/K_LineEditor.h"
#include "score_editor/K_ScoreEditor.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {

// Keys into the language texts and the program's settings: the tool's stored window place, its
// splitter, the text file folder, its caption and the two file error texts.
constexpr int TextToolPlaceItem = 1350, TextToolSplitterSetting = 1314, TextToolFolderSetting = 1057;
constexpr int TextToolCaption = 5655, TextToolReadError = 16000, TextToolWriteError = 16001;

// The memo's text while no tool window exists (program-wide).
std::vector<std::string>& textToolLines()
{
    // CloseTextTool fills these lines and ShowTextTool puts them into the next tool it creates, so
    // the memo's text outlives the tool for as long as the program runs.
    static std::vector<std::string> lines;
    return lines;
}

// The characters of a UTF-8 text.
std::int32_t textToolLength(const std::string& s)
{
    // QString::size() counts UTF-16 units, the same units QTextCursor counts positions in, so
    // lengths and caret columns can be added. The byte length of the std::string would be too
    // large as soon as a lyric holds an umlaut.
    return static_cast<std::int32_t>(QString::fromStdString(s).size());
}

} // namespace

// Creates the tool on the first call and after each close; otherwise only moves the existing one
// and brings it to the front, its text and callbacks untouched. Without an active view nothing
// happens, so a caller must still test m_textTool afterwards.
void TScoreEditorForm::ShowTextTool(int x, int y)
{
    TScoreEditorBase* view = ActiveView();
    if (!view)
        return;
    view->CloseInPlaceEdit(false);
    setFocus();
    if (!m_textTool) {
        m_textTool = new TScoreTextToolDlg(this);
        m_textTool->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        // Both callbacks hold this window's pointer; CloseTextTool empties them before it gives
        // the tool up.
        m_textTool->OnCloseToolDlg = [this](QObject*) { CloseTextTool(); };
        m_textTool->OnToolCommand = [this](int code) { TextToolCommand(code); };
        m_textTool->SetSplitter(MainSettingInt(TextToolSplitterSetting, TScoreTextToolDlg::SplitterDefault));
        m_textTool->SetCaption(GetLangTextE(TextToolCaption));
        m_textTool->TakeTextBtn->SetCaption(GetLangTextE(5610));
        m_textTool->AutoInsertBtn->SetCaption(GetLangTextE(5611));
        m_textTool->UndoLyricsBtn->SetCaption(GetLangTextE(5612));
        m_textTool->FontComboBox->SetItems({DefaultTextFace, GetLangTextE(5910), GetLangTextE(5911),
                                            GetLangTextE(5912)});
        m_textTool->KaraoketextMenu->setText(QString::fromStdString("K-Text " + GetLangTextE(5913)));
        for (int i = 0; i < 5; ++i)
            m_textTool->StropheMenus[i]->setText(
                QString::fromStdString("S" + std::to_string(i + 1) + "-Text " + GetLangTextE(5913)));
        // Works on m_textTool, so it can only run once the member is set; it gives the new tool's
        // verse items their first enabled state.
        UpdateVerseMenu();
        if (!textToolLines().empty())
            m_textTool->SetLines(textToolLines());
    }
    // A function rather than a pointer: the tool asks for the print data when it needs it and so
    // gets the layout shown at that moment.
    m_textTool->SetLayoutData([this] { return textToolPrintData(); });
    m_textTool->move(x, y);
    m_textTool->show();
    m_textTool->raise();
}

// Refuses while Ready is false, that is while a text file dialog is running over the hidden tool.
// A caller learns whether the close took place by testing m_textTool for null.
void TScoreEditorForm::CloseTextTool()
{
    if (!m_textTool || !m_textTool->Ready)
        return;
    textToolLines() = m_textTool->Lines();
    if (MainSettings)
        MainSettings->SetWindow(TextToolPlaceItem, m_textTool->x(), m_textTool->y(), 0, 0, false);
    // deleteLater keeps the object alive until the event loop comes round again; with the
    // callbacks emptied, nothing it still sends in that time reaches this window.
    m_textTool->OnToolCommand = nullptr;
    m_textTool->OnCloseToolDlg = nullptr;
    m_textTool->deleteLater();
    m_textTool = nullptr;
    // The records belong to the syllables placed with this tool; a tool opened later starts
    // without any and cannot step back into the earlier session.
    m_syllableRecords.clear();
}

void TScoreEditorForm::setupTextTool(int cell)
{
    if (!m_song)
        return;
    // The song keeps the tool's place; the pair -1, -1 stands for no place yet, and the tool then
    // opens at the mouse pointer.
    const std::array<std::int32_t, 2>& place = TScoreToolRecord::TextToolPlace(*m_song);
    QPoint at(place[0], place[1]);
    if (place[0] == -1 && place[1] == -1)
        at = QCursor::pos();
    ShowTextTool(at.x(), at.y());
    // Still null when no view was active.
    if (!m_textTool)
        return;
    // May be null when there is no view or no layout; the font names below then fall back to
    // DefaultTextFace.
    const TPrintSectionData* p = textToolPrintData();
    // A layout of one accordion tablature staff enters its karaoke text in
    // the accordion font.
    bool accordion = false;
    if (p && p->PrintTracks && p->PrintTracks->Count() == 1) {
        const TPrintTrackObject& t = *(*p->PrintTracks)[0];
        accordion = t.KeyType == StaffAccordion && (t.Layout || t.WithHarmFont);
    }
    // Cell 4, for example, gives the title "Lyrics 3" and the font name at index 2. The accordion
    // case has to come before the plain karaoke case, which would otherwise take cell 1 first; it
    // needs no null test, because accordion is only true when p exists.
    if (cell == 1 && accordion)
        m_textTool->Setup("KaraokeText", p->Harm.FontName, 4);
    else if (cell == 1)
        m_textTool->Setup("KaraokeText", p ? p->L.FontName : DefaultTextFace, 1);
    else if (cell >= 2 && cell <= 6)
        m_textTool->Setup("Lyrics " + std::to_string(cell - 1),
                          p ? p->SLFontNameArray[static_cast<std::size_t>(cell - 2)] : DefaultTextFace, 2);
    else if (cell == 8)
        m_textTool->Setup("Chords", p ? p->C.FontName : DefaultTextFace, 3);
    // Automatic insertion is offered for karaoke and lyrics but not for chords.
    m_textTool->AutoInsertBtn->setEnabled(cell != 8);
}

// The page view goes before the line view, even when its layout is null. The result belongs to the
// layout, so it must not be kept past a change of layout.
TPrintSectionData* TScoreEditorForm::textToolPrintData() const
{
    TScoreData* layout = m_pageView ? m_pageView->Layout() : m_lineView ? m_lineView->Layout() : nullptr;
    return layout ? layout->PrintSection.get() : nullptr;
}

// Writes the tool's font name and size into the page view's print section; the line view's layout
// is not touched here. Kind 1 is chords, 2 karaoke, 3 to 7 the lyric lines.
void TScoreEditorForm::ApplyTextToolFont(int textKind)
{
    TPrintSectionData* p = m_pageView && m_pageView->Layout() ? m_pageView->Layout()->PrintSection.get() : nullptr;
    if (!m_textTool || !p)
        return;
    std::string* name = nullptr;
    std::int32_t* size = nullptr;
    if (textKind == 1) {
        name = &p->C.FontName;
        size = &p->C.High;
    } else if (textKind == 2) {
        name = &p->L.FontName;
        size = &p->L.High;
    } else if (textKind >= 3 && textKind <= 7) {
        name = &p->SLFontNameArray[0];
        size = &p->SLHighArray[0];
    } else {
        return;
    }
    // An unchanged font must neither mark the song as modified nor cost a new layout.
    if (*name == m_textTool->FontName() && *size == m_textTool->FontSize())
        return;
    *name = m_textTool->FontName();
    *size = m_textTool->FontSize();
    if (m_song)
        m_song->Modified = true;
    // Comes after the assignments, so that the layout is computed with the new font.
    m_pageView->ApplyLayoutAndPaint(true);
}

// Receives the codes the tool sends through OnToolCommand: buttons, the font choice and the menu
// items that fetch the song's text.
void TScoreEditorForm::TextToolCommand(int code)
{
    if (!m_textTool)
        return;
    switch (code) {
    case TScoreTextToolDlg::CodeTake: TakeTextBtnClick(); break;
    case TScoreTextToolDlg::CodeUndo: UndoLyricsBtnClick(); break;
    case TScoreTextToolDlg::CodeLoad: LoadTxtBtnClick(); break;
    case TScoreTextToolDlg::CodeSave: SaveTxtBtnClick(); break;
    case TScoreTextToolDlg::CodeClose:
        // Closed from the event loop, after the button's own handler.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The close can be refused; m_textTool is then still set, and the page view keeps
                // its text kind.
                CloseTextTool();
                if (m_pageView && !m_textTool)
                    m_pageView->FTextKind = 2;
            },
            Qt::QueuedConnection);
        break;
    case TScoreTextToolDlg::CodeFontFirst:
    case TScoreTextToolDlg::CodeFontFirst + 1:
    case TScoreTextToolDlg::CodeFontFirst + 2:
    case TScoreTextToolDlg::CodeFontFirst + 3:
        if (TScoreEditorBase* view = ActiveView()) {
            // The view takes its text kind again (chords: text cell 8,
            // karaoke: cell 1, the lyric lines: cells 2 to 6). Karaoke
            // switched to the accordion font keeps the layout's karaoke font
            // and enters its text in the accordion font instead.
            const int kind = view->FTextKind;
            // Lyric kinds lie one above their cells: kind 5 becomes cell 4, the third lyric line.
            // Kinds outside 1 to 7 also get a number here, which the range test before
            // SelectTextTool keeps from being used.
            const int cell = kind == 1 ? 8 : kind == 2 ? 1 : kind - 1;
            const bool accordionKaraoke = kind == 2 && code == TScoreTextToolDlg::CodeFontFirst + 1;
            if (!accordionKaraoke)
                ApplyTextToolFont(kind);
            if (kind >= 1 && kind <= 7)
                view->SelectTextTool(cell, accordionKaraoke ? 1 : 0);
        }
        break;
    default:
        // CodeVerseFirst to CodeVerseFirst + 4 are verses 1 to 5; CodeVerseFirst + 2, for example,
        // collects the entries with Code 3. With no valid text tool track the text stays empty,
        // and the memo is replaced all the same.
        if (code >= TScoreTextToolDlg::CodeKaraoke && code <= TScoreTextToolDlg::CodeVerseFirst + 4 && m_song) {
            // The song's karaoke text, or verse n of the text tool track,
            // the syllables joined as the song holds them.
            std::string text;
            if (code == TScoreTextToolDlg::CodeKaraoke) {
                for (const auto& e : m_song->KaraokeList)
                    text += e->Text;
            } else if (m_textToolTrack >= 1 && m_textToolTrack <= SongTrackCount) {
                const int verse = code - TScoreTextToolDlg::CodeVerseFirst + 1;
                for (const auto& part : m_song->Track(m_textToolTrack).Parts)
                    for (const auto& e : part->LyricsList)
                        if (e->Code == verse)
                            text += e->Text;
            }
            m_textTool->SetLines({text});
        }
        break;
    }
}

// Switches all verse items off, then on again for each verse that has at least one entry in the
// text tool track. The karaoke item depends on the song alone and is set before the track is
// tested.
void TScoreEditorForm::UpdateVerseMenu()
{
    if (!m_textTool)
        return;
    for (QAction* a : m_textTool->StropheMenus)
        a->setEnabled(false);
    m_textTool->KaraoketextMenu->setEnabled(m_song && !m_song->KaraokeList.Empty());
    if (!m_song || m_textToolTrack < 1 || m_textToolTrack > SongTrackCount)
        return;
    // Codes outside 1 to 5 are passed over; the test also keeps the index Code - 1 inside the five
    // menu items.
    for (const auto& part : m_song->Track(m_textToolTrack).Parts)
        for (const auto& e : part->LyricsList)
            if (e->Code >= 1 && e->Code <= 5)
                m_textTool->StropheMenus[e->Code - 1]->setEnabled(true);
}

// Without an active view the last known track stays in use, and the menu is refreshed for it.
void TScoreEditorForm::UpdateTextToolTrack()
{
    if (TScoreEditorBase* view = ActiveView())
        m_textToolTrack = view->GetCurrentTrackNumber();
    UpdateVerseMenu();
}

// Turns an offset in the text TakeTextBtnClick built into a cursor position in the memo. It reads
// the memo's present lines, so it fits only while they are still the ones that were taken over.
int TScoreEditorForm::memoPosition(std::int32_t offset) const
{
    // Each memo line stands in the text with two blanks for its break of
    // one character.
    int position = 0;
    std::int32_t start = 0;
    for (const std::string& line : m_textTool->Lines()) {
        const std::int32_t n = textToolLength(line);
        // With the lines "ab" and "cd" the text is "ab  cd  ". Offset 4, the "c", is beyond the
        // first line's limit of 3, so start becomes 4 and position 3, and the result is 3. Offset
        // 3, the second blank, is held by min at 3 as well, the start of the next memo line.
        if (offset <= start + n + 1)
            return position + std::min(offset - start, n + 1);
        start += n + 2;
        position += n + 1;
    }
    return position;
}

// Hands the memo's text to the active view as one string, each line followed by two blanks, and
// starts at the caret. The switch to text mode comes first and takes place even when the memo
// turns out to have no lines.
void TScoreEditorForm::TakeTextBtnClick()
{
    TScoreEditorBase* view = ActiveView();
    if (!view || !m_textTool)
        return;
    if (view->ScreenWorkMode() != swm_TextMode) {
        ChangeMode();
        view->SetWorkMode(swm_TextMode);
    }
    const std::vector<std::string> lines = m_textTool->Lines();
    if (lines.empty())
        return;
    std::string text;
    // The caret's place in the text: its line's start there plus its column.
    const QTextCursor caret = m_textTool->TextMemo->textCursor();
    const int caretLine = caret.blockNumber(), caretColumn = caret.positionInBlock();
    std::int32_t caretOffset = 0;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        // Read before the line is appended: with "ab" and "cd" and the caret after the "c", text
        // is "ab  ", so the offset is 4 + 1 = 5.
        if (i == caretLine)
            caretOffset = textToolLength(text) + caretColumn;
        text += lines[static_cast<std::size_t>(i)] + "  ";
    }
    // With the caret at the end of the last line only the two closing blanks would follow, and
    // nothing would be left to place. For "Hello" with the caret at column 5 the text is 7 long, 5
    // + 2, so the start becomes 1 instead.
    const std::int32_t start = textToolLength(text) == caretOffset + 2 ? 1 : caretOffset;
    view->LoadToolText(text, start);
    // Records of syllables from the text loaded before must not be undone against the new one.
    m_syllableRecords.clear();
    m_textTool->UndoLyricsBtn->setEnabled(view->HasToolSyllables());
    SelectCurrentSyllable();
}

// Marks the syllable the view will place next in the memo. A negative offset means there is none,
// and the memo's selection stays as it is.
void TScoreEditorForm::SelectCurrentSyllable()
{
    TScoreEditorBase* view = ActiveView();
    if (!view || !m_textTool)
        return;
    std::int32_t offset = -1, length = 0;
    view->GetToolPosition(offset, length);
    if (offset < 0)
        return;
    m_textTool->TextMemo->setFocus();
    QTextCursor c = m_textTool->TextMemo->textCursor();
    // The first call sets caret and anchor together, the second moves only the caret, which makes
    // the selection. The cursor is a copy, so the memo shows nothing until setTextCursor.
    c.setPosition(memoPosition(offset));
    c.setPosition(memoPosition(offset + length), QTextCursor::KeepAnchor);
    m_textTool->TextMemo->setTextCursor(c);
}

// Remembers the song's newest undo record as that of the syllable just placed. It must therefore
// run right after the placing, before another edit adds a record of its own.
void TScoreEditorForm::EnableLyricUndo()
{
    TScoreEditorBase* view = ActiveView();
    if (m_song && m_song->Undo && m_song->Undo->UndoCount() > 0)
        m_syllableRecords.push_back(m_song->Undo->UndoAt(0));
    if (m_textTool && view)
        m_textTool->UndoLyricsBtn->setEnabled(view->HasToolSyllables());
}

// The record is taken first, then the memo moves on to the next syllable.
void TScoreEditorForm::LineTextCommitted()
{
    EnableLyricUndo();
    SelectCurrentSyllable();
}

// Takes back the syllable placed last: the view steps back in its text, the song's undo removes
// the syllable, and the memo selects it again for another try.
void TScoreEditorForm::UndoLyricsBtnClick()
{
    TScoreEditorBase* view = ActiveView();
    if (!view || !m_textTool || !m_song || !m_song->Undo)
        return;
    // Only the record of the syllable placed last, and only while it is
    // still the song's last record: after another edit the button does
    // nothing rather than undo that edit.
    const bool own = !m_syllableRecords.empty() && m_song->Undo->UndoCount() > 0 &&
                     m_song->Undo->UndoAt(0) == m_syllableRecords.back();
    if (own) {
        // An empty result means the view had no earlier syllable to return to; the song is then
        // left alone and the record stays on the stack.
        if (!view->PreviousToolSyllable().empty()) {
            m_syllableRecords.pop_back();
            if (OnSongUndo)
                OnSongUndo();
            SelectCurrentSyllable();
        }
    }
    m_textTool->UndoLyricsBtn->setEnabled(view->HasToolSyllables());
}

// Loads or saves the memo's text under a name the user chooses. A cancelled dialog changes nothing
// and reports nothing.
void TScoreEditorForm::runTextFileDialog(bool open)
{
    if (!m_textTool)
        return;
    // Hidden and not ready while its dialog is open: a close is refused.
    m_textTool->Ready = false;
    m_textTool->hide();
    std::string name;
    if (AskTextFile && AskTextFile(open, name)) {
        bool done = false;
        // A ZorError and a load that returns false end the same way: done is false, and the
        // failure is reported once below. A failed load leaves the memo's text as it was.
        try {
            if (open) {
                std::vector<std::string> lines;
                done = LoadTextLines(name, lines, TLineCoding::Ansi);
                if (done)
                    m_textTool->SetLines(lines);
            } else {
                // Characters the file's coding cannot hold are replaced rather than making the
                // save fail.
                SaveTextLines(name, m_textTool->Lines(), TUnkeptChars::Replace);
                done = true;
            }
        } catch (const zor::ZorError&) {
            done = false;
        }
        if (!done && ReportFileError)
            ReportFileError(open, name);
    }
    // Set only after the error report as well, so the tool cannot be closed under that message
    // either.
    m_textTool->Ready = true;
    m_textTool->show();
}

void TScoreEditorForm::LoadTxtBtnClick() { runTextFileDialog(true); }

void TScoreEditorForm::SaveTxtBtnClick() { runTextFileDialog(false); }
