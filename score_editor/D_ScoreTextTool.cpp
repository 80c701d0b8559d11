/*
 * Builds the tool window around a text memo and turns its buttons, menu entries and font box into
 * numeric codes that leave through one callback. Setup and the font box both set the kind, font
 * name and font size, which the receiver of a code can then read back from the window. The memo's
 * text goes in and out as lines. An event filter on the memo and the splitter bar handles two
 * special keys and the dragging, and the controls below the memo follow the bar's top.
 */
#include "score_editor/D_ScoreTextTool.h"

#include <algorithm>

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "layout/u_PrintSection.h"
#include "platform/plat_Form.h"
#include "platform/plat_TextLines.h"

namespace {

constexpr int ScoreTextToolWidth = 504, ScoreTextToolMemoWidth = 497, ScoreTextToolMemoTop = 24;
constexpr int ScoreTextToolSplitterSetting = 1314;
// The accordion font, in which a typed "ç" stands for "$".
constexpr const char* ScoreTextToolAccordionFont = "Orv6 Harmonika";

// The fixed top of 212 matches the splitter bar's first place at 206, because SetSplitter keeps
// the buttons 6 pixels below the bar.
TQx_SpeedBttn* scoreTextToolButton(QWidget* owner, const char* name, int left, int width)
{
    auto* b = new TQx_SpeedBttn(owner);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(left, 212, width, 25);
    return b;
}

} // namespace

TScoreTextToolDlg::TScoreTextToolDlg(QWidget* Owner) : TToolFormBaseDlg(Owner)
{
    setObjectName(QStringLiteral("ScoreTextToolDlg"));
    resize(ScoreTextToolWidth, 240);
    TextMemo = new QPlainTextEdit(this);
    TextMemo->setObjectName(QStringLiteral("TextMemo"));
    TextMemo->setGeometry(0, ScoreTextToolMemoTop, ScoreTextToolMemoWidth, 181);
    TextMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextMemo->installEventFilter(this);
    SplitterPanel = new QWidget(this);
    SplitterPanel->setObjectName(QStringLiteral("SplitterPanel"));
    SplitterPanel->setGeometry(0, 206, ScoreTextToolMemoWidth, 4);
    SplitterPanel->setCursor(Qt::SplitVCursor);
    SplitterPanel->installEventFilter(this);
    TakeTextBtn = scoreTextToolButton(this, "TakeTextBtn", 2, 96);
    UndoLyricsBtn = scoreTextToolButton(this, "UndoLyricsBtn", 97, 88);
    UndoLyricsBtn->setEnabled(false);
    AutoInsertBtn = scoreTextToolButton(this, "AutoInsertBtn", 192, 41);
    AutoInsertBtn->hide();
    FontComboBox = new TQx_ComboBox(this);
    FontComboBox->setObjectName(QStringLiteral("FontComboBox"));
    FontComboBox->setGeometry(184, 212, 113, 25);
    ReadBackBtn = scoreTextToolButton(this, "ReadBackBtn", 302, 40);
    LoadTxtBtn = scoreTextToolButton(this, "LoadTxtBtn", 342, 40);
    SaveTxtBtn = scoreTextToolButton(this, "SaveTxtBtn", 382, 40);
    HelpBtn = scoreTextToolButton(this, "HelpBtn", 422, 40);
    CloseTextEditorBttn = scoreTextToolButton(this, "CloseTextEditorBttn", 462, 40);
    FontPopupMenu = new QMenu(this);
    FontPopupMenu->setObjectName(QStringLiteral("FontPopupMenu"));
    KaraoketextMenu = FontPopupMenu->addAction(QStringLiteral("KaraoketextMenu"));
    KaraoketextMenu->setObjectName(QStringLiteral("KaraoketextMenu"));
    KaraoketextMenu->setEnabled(false);
    connect(KaraoketextMenu, &QAction::triggered, this, [this] { send(CodeKaraoke); });
    // The lambda copies i, so each entry keeps its own verse: the first sends 21, the fifth 25.
    for (int i = 0; i < 5; ++i) {
        const QString name = QStringLiteral("Strophe%1Menu").arg(i + 1);
        StropheMenus[i] = FontPopupMenu->addAction(name);
        StropheMenus[i]->setObjectName(name);
        StropheMenus[i]->setEnabled(false);
        connect(StropheMenus[i], &QAction::triggered, this, [this, i] { send(CodeVerseFirst + i); });
    }
    TakeTextBtn->OnClick = [this](QObject*) { send(CodeTake); };
    UndoLyricsBtn->OnClick = [this](QObject*) { send(CodeUndo); };
    LoadTxtBtn->OnClick = [this](QObject*) { send(CodeLoad); };
    SaveTxtBtn->OnClick = [this](QObject*) { send(CodeSave); };
    CloseTextEditorBttn->OnClick = [this](QObject*) { send(CodeClose); };
    ReadBackBtn->OnClick = [this](QObject*) {
        FontPopupMenu->popup(ReadBackBtn->mapToGlobal(QPoint(0, ReadBackBtn->height())));
    };
    HelpBtn->OnClick = [](QObject*) {};
    FontComboBox->OnChange = [this](QObject*) { FontComboBoxChange(); };
}

void TScoreTextToolDlg::send(int code)
{
    // An empty std::function throws when called, so a click before the callback is set is dropped
    // here.
    if (OnToolCommand)
        OnToolCommand(code);
}

void TScoreTextToolDlg::Setup(const std::string& caption, const std::string& fontName, int kind)
{
    Kind = kind;
    m_fontName = fontName;
    TextMemo->setFont(QFont(QString::fromStdString(fontName), 12));
    // Without print data, or with a kind outside 1 to 5, the font size keeps its previous value.
    // Kind 2 takes the first lyric size whichever line is being edited.
    if (const TPrintSectionData* p = m_printData ? m_printData() : nullptr) {
        switch (kind) {
        case 1: m_fontSize = p->L.High; break;
        case 2: m_fontSize = p->SLHighArray[0]; break;
        case 3: m_fontSize = p->C.High; break;
        case 4: m_fontSize = p->Harm.High; break;
        case 5: m_fontSize = p->Tvb.High; break;
        default: break;
        }
    }
    // Inverse of the kinds table in FontComboBoxChange: kind 3 shows item 3, kind 4 item 1, kind 5
    // item 2. Kinds 1 and 2 share item 0, so choosing item 0 again in the box turns a lyric line
    // (2) into karaoke text (1).
    static constexpr int items[6] = {0, 0, 0, 3, 1, 2};
    FontComboBox->SetItemIndex(kind >= 1 && kind <= 5 ? items[kind] : 0);
    SetCaption(caption);
    update();
}

void TScoreTextToolDlg::FontComboBoxChange()
{
    static constexpr int kinds[4] = {1, 4, 5, 3};
    const int item = FontComboBox->ItemIndex;
    // An index outside the table changes nothing and reports no code.
    if (item < 0 || item > 3)
        return;
    Kind = kinds[item];
    if (item == 0)
        TextMemo->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // The print data is fetched once and tested before use. Without it the stored font name and
    // size stay as they were, although the kind has already changed.
    if (const TPrintSectionData* p = m_printData ? m_printData() : nullptr) {
        // Item 0 has its own branch below, so its null entry is never dereferenced.
        const TSectionFont* fonts[4] = {nullptr, &p->Harm, &p->Tvb, &p->C};
        if (item == 0) {
            m_fontName = p->MFonts;
            m_fontSize = 30;
        } else {
            m_fontName = fonts[item]->FontName;
            m_fontSize = fonts[item]->High;
            TextMemo->setFont(QFont(QString::fromStdString(m_fontName), 12));
        }
    }
    // Sent last, so that a receiver reading Kind, FontName or FontSize during the call gets the
    // new choice.
    send(CodeFontFirst + item);
}

int TScoreTextToolDlg::SplitterTop() const { return SplitterPanel->y(); }

// Everything is derived from the limited top. With 206 the buttons go to 212 and the memo,
// starting at 24, becomes 206 - 24 - 1 = 181 high.
void TScoreTextToolDlg::SetSplitter(int top)
{
    top = std::clamp(top, SplitterMin, SplitterMax);
    SplitterPanel->move(SplitterPanel->x(), top);
    for (QWidget* b : std::initializer_list<QWidget*>{TakeTextBtn, UndoLyricsBtn, AutoInsertBtn, ReadBackBtn, LoadTxtBtn,
                                                      SaveTxtBtn, HelpBtn, CloseTextEditorBttn})
        b->move(b->x(), top + 6);
    TextMemo->resize(TextMemo->width(), top - TextMemo->y() - 1);
    // Takes its top and height from SaveTxtBtn, so this has to follow the loop that moves the
    // buttons.
    FontComboBox->setGeometry(FontComboBox->x(), SaveTxtBtn->y(), FontComboBox->width(), SaveTxtBtn->height());
    // QRect's right() and bottom() name the last pixel inside, hence the + 1; the + 2 is the
    // margin. The close button at 462 with width 40 gives 462 + 40 + 2 = 504, the window's initial
    // width.
    resize(CloseTextEditorBttn->geometry().right() + 1 + 2, CloseTextEditorBttn->geometry().bottom() + 1 + 2);
    update();
}

// The mouse y is relative to the bar, which moves along with the drag, so it is added to the bar's
// present top: at 206, a y of 10 asks for 216.
void TScoreTextToolDlg::SplitterMouseMove(int y) { SetSplitter(SplitterPanel->y() + y); }

// Stores the bar's actual place, not the mouse position, so a drag beyond the limits saves the
// limited value.
void TScoreTextToolDlg::SplitterMouseUp() { SetMainSettingInt(ScoreTextToolSplitterSetting, SplitterPanel->y()); }

void TScoreTextToolDlg::SetLines(const std::vector<std::string>& lines) { plat::SetTextLines(*TextMemo, lines); }

std::vector<std::string> TScoreTextToolDlg::Lines() const { return plat::TextLines(*TextMemo); }

bool TScoreTextToolDlg::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == SplitterPanel) {
        if (e->type() == QEvent::MouseMove) {
            auto* m = static_cast<QMouseEvent*>(e);
            // Compares the whole button set, so a drag with a second button held does not move the
            // bar.
            if (m->buttons() == Qt::LeftButton)
                SplitterMouseMove(static_cast<int>(m->position().y()));
        } else if (e->type() == QEvent::MouseButtonRelease) {
            SplitterMouseUp();
        }
    } else if (watched == TextMemo && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Escape only hides the window: CodeClose is not sent, and returning true keeps the key
        // from the memo.
        if (k->key() == Qt::Key_Escape) {
            hide();
            return true;
        }
        // Tests the stored font name, not the memo's own font, so m_fontName must be kept current
        // for the replacement to work. Returning true stops the memo from inserting the typed
        // character as well.
        if (k->text() == QStringLiteral("\u00E7") && m_fontName == ScoreTextToolAccordionFont) {
            TextMemo->insertPlainText(QStringLiteral("$"));
            return true;
        }
    }
    return TToolFormBaseDlg::eventFilter(watched, e);
}
