/*
 * Ties the song's control object to a Qt child window. Window events such as showing and resizing
 * go down to TSongControl, while its requests for panes come back through the private TPaneFactory
 * side and are passed to the widget factory with this window as parent. An event filter on the
 * main window keeps the size in step.
 */
#include "editing/F_Song.h"

#include <QCloseEvent>
#include <QEvent>
#include <QPalette>
#include <QResizeEvent>
#include <QShowEvent>

#include "platform/plat_Form.h"

TSongForm::TSongForm(QWidget* mainWindow, TPaneWidgetFactory& panes, TSongHost& host, TSongEnvironment env)
    : QWidget(mainWindow, Qt::Widget), m_panes(panes),
      m_control(std::make_unique<TSongControl>(static_cast<TPaneFactory&>(*this), host, env))
{
    setObjectName("TSongForm");
    setWindowTitle("Noname Song");
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, plat::toQColor(plat::clFormColor));
    setPalette(pal);
    setAutoFillBackground(true);
    if (mainWindow) {
        setGeometry(mainWindow->rect());
        mainWindow->installEventFilter(this);
    }
    // The size at creation: no pane is shown yet, so nothing is laid out.
    m_control->Resize(width(), height());
}

TSongForm::~TSongForm()
{
    // The filter goes first, so that no resize of the main window reaches a form that is being
    // taken apart.
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    // The picker is reached through the control and must be closed while the control still exists.
    if (TMacroPicker* picker = m_control->MacroPicker())
        picker->ClosePicker();
    // The panes are children of this window: they go with the control,
    // before the window's own children are deleted.
    m_control.reset();
}

void TSongForm::SetSong(const std::string& fileName, const std::string& folder, bool band, TTapeSong* song)
{
    m_control->SetSong(fileName, folder, band, song);
    setWindowTitle(QString::fromStdString(fileName));
}

std::unique_ptr<TTapePane> TSongForm::CreateTapePane() { return m_panes.CreateTapePane(this); }

std::unique_ptr<TScorePane> TSongForm::CreateScorePane(int viewKind) { return m_panes.CreateScorePane(this, viewKind); }

void TSongForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    FormActivate();
}

void TSongForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_control->Resize(width(), height());
}

void TSongForm::closeEvent(QCloseEvent* e)
{
    // Closing frees the window (WA_DeleteOnClose).
    QWidget::closeEvent(e);
}

bool TSongForm::eventFilter(QObject* watched, QEvent* e)
{
    // Only the geometry is adjusted; the event is not swallowed, so the main window still handles
    // its own resize.
    if (watched == parentWidget() && e->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, e);
}
