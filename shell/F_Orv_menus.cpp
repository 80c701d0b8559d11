// TOrv: the button bar in its two sizes, the tempo panel that changes the
// tempo by dragging, and the small commands of the help menu and the score
// popup.
#include "shell/F_Orv.h"

#include <algorithm>
#include <cctype>

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QUrl>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "shell/D_Registry.h"

namespace {

// Lays out the main window's button bar, lets a sideways drag on the tempo panel change the tempo,
// and carries out a few menu commands. buildToolbarExtras creates the separators and labels and
// has to run before ArrangeToolbar, which places them in steps of the button width. The panel's
// mouse events go through an event filter to three handlers that share the start position and
// start value of the drag. Moves change just the number shown; the release hands the result to
// SetTempo.
constexpr int SettingLargeButtons = 1115;
constexpr const char* WebSiteAddress = "https://www.korvane.example/";
constexpr int TempoDragMin = 30, TempoDragMax = 240, TempoDragRest = 120;

// Hands the tempo panel's mouse to the window's drag handlers.
class TTempoPanelDragFilter : public QObject {
public:
    // The window becomes the filter's Qt parent and so deletes it; nobody else has to keep the
    // pointer.
    explicit TTempoPanelDragFilter(TOrv& orv) : QObject(&orv), m_orv(orv) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease)
            return QObject::eventFilter(watched, e);
        // The cast is valid only because the check above let nothing but mouse events through.
        const auto* m = static_cast<QMouseEvent*>(e);
        const QPoint p = m->position().toPoint();
        if (t == QEvent::MouseButtonPress && m->button() == Qt::LeftButton)
            m_orv.TempoPanelMouseDown(p.x(), p.y());
        else if (t == QEvent::MouseMove)
            m_orv.TempoPanelMouseMove(p.x(), p.y(), (m->buttons() & Qt::LeftButton) != 0);
        else if (t == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton)
            m_orv.TempoPanelMouseUp(p.x(), p.y());
        // The three event kinds end here, for the other buttons too, so the panel does not handle
        // them itself. A double click has its own event type and passes on; the release after it
        // finds no drag running.
        return true;
    }

private:
    TOrv& m_orv;
};

} // namespace

void TOrv::buildToolbarExtras()
{
    for (int i = 1; i <= 7; ++i) {
        auto* f = new QFrame(m_mainPanel);
        f->setObjectName(QStringLiteral("HeaderPanel%1").arg(i));
        f->setFrameShape(QFrame::VLine);
        f->setFrameShadow(QFrame::Sunken);
    }
    m_taktLabel = new QLabel(m_mainPanel);
    m_taktLabel->setObjectName(QStringLiteral("TaktLabel"));
    m_timeLabel = new QLabel(m_mainPanel);
    m_timeLabel->setObjectName(QStringLiteral("TimeLabel"));
    m_tempoPanel->resize(50, 24);
    m_barPosLabel->resize(60, 18);
    m_timePosLabel->resize(60, 18);
    // Moves without the button held reach the panel too: they end a drag.
    m_tempoPanel->setMouseTracking(true);
    m_tempoPanel->installEventFilter(new TTempoPanelDragFilter(*this));
    ArrangeToolbar(58, 52, true);
}

void TOrv::ArrangeToolbarFromSettings()
{
    if (MainSettingBool(SettingLargeButtons, true))
        ArrangeToolbar(58, 52, true);
    else
        ArrangeToolbar(42, 42, false);
}

// Places everything from left to right: fixed positions up to the tempo panel, then positions that
// follow from the real widths of the panel and the time label. A button that is not found is
// skipped and leaves its gap.
void TOrv::ArrangeToolbar(int w, int h, bool captions)
{
    m_buttonCaptions = captions;
    applyButtonCaptions();
    m_mainPanel->setFixedHeight(h + 2);
    auto button = [this, w, h](const char* name, int x) {
        if (QToolButton* b = Button(name))
            b->setGeometry(x, 1, w, h);
    };
    auto separator = [this, h](int n, int x) {
        if (auto* f = m_mainPanel->findChild<QFrame*>(QStringLiteral("HeaderPanel%1").arg(n)))
            f->setGeometry(x, 2, 2, h - 2);
    };
    button("NewBttn", 1);
    button("LoadBttn", w + 1);
    button("SaveBttn", 2 * w + 1);
    separator(1, 3 * w + 4);
    button("ShowTapeBttn", 3 * w + 8);
    button("ShowScoreButton", 4 * w + 8);
    separator(2, 5 * w + 11);
    button("ShowPrintBttn", 5 * w + 15);
    button("UndoBttn", 6 * w + 15);
    button("RedoBttn", 7 * w + 18);
    separator(3, 8 * w + 21);
    button("RecordBttn", 8 * w + 25);
    button("StopBttn", 9 * w + 25);
    button("PlayBttn", 10 * w + 25);
    button("BackToStartBttn", 11 * w + 25);
    separator(4, 12 * w + 28);
    button("TempoBttn", 12 * w + 32);
    // Tells the two sizes apart by height, 52 against 42, to centre the panel and the two label
    // rows.
    const bool large = h > 49;
    m_tempoPanel->move(13 * w + 32, large ? 14 : 10);
    // With w = 58 and the panel 50 wide, the panel stands at 786, separator 5 at 839, the zoom
    // buttons at 843 and 901, and separator 6 at 962.
    const int panel5 = m_tempoPanel->x() + m_tempoPanel->width() + 3;
    separator(5, panel5);
    button("ZoomOutBttn", panel5 + 4);
    button("ZoomInBttn", panel5 + 4 + w);
    const int panel6 = panel5 + 4 + w + w + 3;
    separator(6, panel6);
    button("LibraryBttn", panel6 + 4);
    const int panel7 = panel6 + 4 + w + 3;
    separator(7, panel7);
    const int labelX = panel7 + 4;
    m_taktLabel->move(labelX, large ? 9 : 6);
    m_timeLabel->move(labelX, large ? 28 : 22);
    const int posX = labelX + m_timeLabel->width() + 4;
    m_barPosLabel->move(posX, large ? 9 : 6);
    m_timePosLabel->move(posX, large ? 28 : 22);
    placeRightButtons();
}

// ---------------------------------------------------------------- tempo panel

int TOrv::tempoDragValue(int x) const
{
    // Two pixels make one tempo step, and the division drops an odd pixel. Pressed at x = 20 with
    // 120 shown, x = 50 gives 120 - (20 - 50) / 2 = 135. The result stays within 30 to 240.
    return std::clamp(m_tempoDragValue - (m_tempoDragX - x) / 2, TempoDragMin, TempoDragMax);
}

void TOrv::TempoPanelMouseDown(int x, int y)
{
    m_tempoDragX = x;
    m_tempoDragY = y;
    // A panel text that is not a whole number starts the drag at 120.
    bool ok = false;
    const int shown = m_tempoPanel->text().toInt(&ok);
    m_tempoDragValue = ok ? shown : TempoDragRest;
}

void TOrv::TempoPanelMouseMove(int x, int y, bool leftHeld)
{
    (void)y;
    // A start position of -1 means that no drag is running.
    if (m_tempoDragX == -1 || !leftHeld) {
        m_tempoDragX = -1;
        return;
    }
    m_tempoPanel->setText(QString::number(tempoDragValue(x)));
}

void TOrv::TempoPanelMouseUp(int x, int y)
{
    (void)y;
    if (m_tempoDragX == -1)
        return;
    // Worked out before the reset below, because tempoDragValue reads the start position and start
    // value that are cleared there.
    const int value = tempoDragValue(x);
    m_tempoDragValue = TempoDragRest;
    m_tempoDragX = m_tempoDragY = -1;
    // The panel shows the dragged value already: the shown tempo is set anew.
    m_shownTempo = -1;
    SetTempo(value, true);
}

// ---------------------------------------------------------------- small commands

void TOrv::ApplyLanguageAll()
{
    ApplyLanguage();
    // The position captions may have another width now.
    ArrangeToolbarFromSettings();
    if (m_songForm)
        m_songForm->Control().Translate();
}

void TOrv::HilfeInhaltMenuClick()
{
    // Compared in upper case, so the ending may be written either way; with any other kind of help
    // file the command does nothing.
    std::string upper = HelpFile;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    if (upper.ends_with(".HTM") || upper.ends_with(".HTML"))
        (void)ShowHelpTopic("?a");
}

void TOrv::PopupScoreMenu(int x, int y)
{
    if (!m_songForm)
        return;
    // Built anew before each popup, so that the registers listed are those of the song shown now.
    // The position is in screen coordinates, as QMenu::popup expects.
    BuildScoreMenu(ShownSong());
    m_scoreMenu->popup(QPoint(x, y));
}

void TOrv::WebSiteMenuClick() { QDesktopServices::openUrl(QUrl(QString::fromLatin1(WebSiteAddress))); }

void TOrv::DateiVerknpfungClick()
{
    TRegistryDlg d(this);
    d.ShowAssociations(QCoreApplication::applicationFilePath().toStdString());
    (void)runDialog(d);
}
