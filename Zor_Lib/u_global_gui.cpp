/*
 * Connects the Qt-free globals to the desktop by handing them callbacks, which they call later for
 * help pages, messages, printer figures, grid pictures and beeps. Grid pictures stay cached in a
 * static map, while printer figures are read afresh on each query. The remaining functions work on
 * Qt objects directly: they build a cursor from a library picture, position a form and refill a
 * combo. A QApplication must exist before the services are installed, since the last step there
 * can open a message box.
 */
#include "Zor_Lib/u_global_gui.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QApplication>
#include <QBitmap>
#include <QComboBox>
#include <QIcon>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QUrl>
#include <QWidget>

#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_prt.h"
#include "pictarn/pictarn.h"
#include "platform/plat_Bitmap.h"

namespace {

std::optional<TPrinterFigures> defaultPrinterFigures()
{
    // Without a default printer the first available one stands in; nullopt means there is none at
    // all.
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        if (all.isEmpty())
            return std::nullopt;
        info = all.first();
    }
    QPrinter printer(info, QPrinter::HighResolution);
    // Both rectangles are in device pixels, the unit of resolution(), so the page's left and top
    // are the unprintable margins in dots. Fractions are cut off.
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    TPrinterFigures f;
    f.DpiX = printer.resolution();
    f.PaperWidthDots = static_cast<int>(paper.width());
    f.PaperHeightDots = static_cast<int>(paper.height());
    f.OffsetXDots = static_cast<int>(page.left());
    f.OffsetYDots = static_cast<int>(page.top());
    return f;
}

// The grid background pictures from the picture library, made once each
// and kept for the rest of the run (the drawing keeps no picture of its own).
const plat::Bitmap* gridPicture(const std::string& name)
{
    // The map owns the pictures, so callers must not delete the pointer they get. A null result is
    // stored too and not tried again.
    static std::map<std::string, std::unique_ptr<plat::Bitmap>> made;
    auto it = made.find(name);
    if (it == made.end())
        it = made.emplace(name, pictarn::CreateBitmap(name)).first;
    return it->second.get();
}

} // namespace

void InstallGlobalServices()
{
    THelpHooks hooks;
    hooks.OpenUrl = [](const std::string& url) {
        return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
    };
    hooks.ShowMessage = [](const std::string& text) {
        // The box is modal: the caller waits here until the user closes it. With no active window
        // it opens without a parent.
        QMessageBox::information(QApplication::activeWindow(), QString(), QString::fromStdString(text));
    };
    SetHelpHooks(std::move(hooks));
    SetPrinterQuery(defaultPrinterFigures);
    SetGridPictureSource(gridPicture);
    SetBeepHook([] { QApplication::beep(); });
    // A damaged settings file found before the message hook existed.
    ReportDamagedSettings();
}

QCursor ProgramCursor(int index)
{
    static const std::map<int, const char*> names = {
        {1, "MOVE"},  {2, "COPY"},      {3, "PLUSMINUSKLEIN"}, {-20, "INSERT"},      {5, "COPYIN"},
        {6, "CUT"},   {7, "DELETE"},    {8, "STAMP"},          {9, "DELETEGOM"},     {10, "MELT"},
        {11, "MULTISELECT"}, {12, "SELECT"}, {13, "INSERTPEN"}, {14, "PLUSMINUS"},
        // The score editor's pen, eraser, line and box-edge cursors.
        {CursorPen, "STIFTNEU"}, {CursorRubber, "RUBBER"}, {CursorLine, "LINE"}, {CursorBoxLeft, "BOXLEFT"},
        {CursorBoxRight, "BOXRIGHT"},
    };
    auto it = names.find(index);
    plat::Bitmap bmp;
    pictarn::TCursorInfo hot;
    if (it == names.end() || !pictarn::LoadCursor(it->second, bmp, hot))
        return QCursor(Qt::ArrowCursor);
    const QImage& img = bmp.Image();
    QPixmap pixmap = QPixmap::fromImage(img);
    // Pixels of exactly this magenta become transparent; a slightly different shade stays visible.
    pixmap.setMask(QBitmap::fromImage(img.createMaskFromColor(QColor(0xFF, 0x00, 0xFF).rgb(), Qt::MaskInColor)));
    return QCursor(pixmap, hot.HotX, hot.HotY);
}

// The form needs its final height before this call, because the top edge is worked out from it.
void PlaceFormAtCursor(QWidget& form)
{
    const QPoint mouse = QCursor::pos();
    const QScreen* screen = QGuiApplication::screenAt(mouse);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->geometry().height() : 768;
    form.move(mouse.x(), FormTopAtCursor(mouse.y(), form.height(), screenHeight));
}

void FillMidiOutCombo(QComboBox& combo, int index, const std::vector<snr::TPortInfo>& ports,
                      const std::vector<QIcon>& images)
{
    combo.clear();
    for (const snr::TPortInfo& port : ports) {
        const std::size_t image = port.Kind == snr::TPortKind::Hardware ? 1 : 0;
        const QString caption = QString::fromStdString(port.Name).left(32);
        if (image < images.size())
            combo.addItem(images[image], caption);
        else
            combo.addItem(caption);
    }
    // An index outside the items leaves the selection as the refill made it. Signals are not
    // blocked, so handlers of the combo's index change can run during the refill as well as here.
    if (index >= 0 && index < combo.count())
        combo.setCurrentIndex(index);
}
