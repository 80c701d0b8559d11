/*
 * Each target here wraps a Qt paint device and hands out a PainterCanvas on it. PDF documents and
 * print jobs follow the same course: BeginDoc() builds device, painter and canvas, NewPage() moves
 * on, and EndDoc() takes them down in reverse order. A metafile records into a QPicture, which
 * must be closed before it is replayed to a canvas, an SVG file or the clipboard. The printer
 * list, the current printer and its settings live in one mutex-guarded state shared by the whole
 * process, and Printer::BeginDoc() reads them when a job starts.
 */
#include "platform/plat_Documents.h"

#include <algorithm>
#include <map>
#include <mutex>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSvgGenerator>
#include <QWidget>

#include "platform/plat_PainterCanvas.h"

namespace plat {

namespace {

// A paper of w x h page units: the upright paper, turned when it is wider
// than high, exactly its size (no snapping to the nearest named size).
QPageLayout paperLayout(int w, int h)
{
    // The size is always given upright and the turn is left to the orientation: 7016 x 4960
    // becomes 8.27 x 11.69 inches, landscape. Giving the wide size together with landscape would
    // turn the page twice.
    const double shortSide = std::min(w, h) / double(PdfDocument::Resolution);
    const double longSide = std::max(w, h) / double(PdfDocument::Resolution);
    const QPageSize size(QSizeF(shortSide, longSide), QPageSize::Inch, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, w > h ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

} // namespace

// ------------------------------------------------ PDF

struct PdfDocument::Impl {
    // Each member uses the one above it, so this order matters: members are destroyed from the
    // bottom up, the canvas first and the file last.
    std::unique_ptr<QSaveFile> file;
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<PainterCanvas> canvas;
};

PdfDocument::PdfDocument(std::string path, int pageWidth, int pageHeight)
    : m_impl(std::make_unique<Impl>()), m_path(std::move(path)), m_width(pageWidth), m_height(pageHeight)
{
}

PdfDocument::~PdfDocument()
{
    // The painter has to end while the writer and file still exist, as ending it makes the writer
    // put out the rest of the document.
    if (Printing()) {
        m_impl->canvas.reset();
        m_impl->painter->end();
        m_impl->file->cancelWriting();   // an unfinished document replaces nothing
    }
}

// True from a successful BeginDoc() until EndDoc(); the other methods use it as their guard.
bool PdfDocument::Printing() const { return m_impl->painter && m_impl->painter->isActive(); }

// Everything is built in local variables and moved into m_impl only once the painter has started,
// so a failed start leaves the object as it was and BeginDoc() can be tried again.
bool PdfDocument::BeginDoc()
{
    if (Printing() || m_width <= 0 || m_height <= 0)
        return false;
    auto file = std::make_unique<QSaveFile>(QString::fromStdString(m_path));
    if (!file->open(QIODevice::WriteOnly))
        return false;
    auto writer = std::make_unique<QPdfWriter>(file.get());
    writer->setPdfVersion(QPagedPaintDevice::PdfVersion_1_4);
    writer->setResolution(Resolution);
    // The layout must be set before the painter begins, because beginning opens the first page
    // with it.
    writer->setPageLayout(paperLayout(m_width, m_height));
    writer->setTitle(QString::fromStdString(Title));
    writer->setCreator(QString::fromStdString(Creator));
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(writer.get())) {
        file->cancelWriting();
        return false;
    }
    m_impl->file = std::move(file);
    m_impl->writer = std::move(writer);
    m_impl->painter = std::move(painter);
    m_impl->canvas = std::make_unique<PainterCanvas>(m_impl->painter.get(), Resolution, false);
    m_page = 1;
    return true;
}

void PdfDocument::NewPage() { NewPage(m_width, m_height); }

void PdfDocument::NewPage(int pageWidth, int pageHeight)
{
    if (!Printing() || pageWidth <= 0 || pageHeight <= 0)
        return;
    // The size is remembered, so a later NewPage() without arguments repeats this page's size, not
    // the first page's.
    m_width = pageWidth;
    m_height = pageHeight;
    // The layout set before the new page is the new page's.
    m_impl->writer->setPageLayout(paperLayout(m_width, m_height));
    m_impl->writer->newPage();
    // This destroys the previous page's canvas; a pointer obtained from PageCanvas() before the
    // call is no longer valid.
    m_impl->canvas = std::make_unique<PainterCanvas>(m_impl->painter.get(), Resolution, false);
    ++m_page;
}

// The order is fixed: the canvas lets go of the painter, ending the painter completes the PDF, and
// only then does commit() put the temporary file in place of the target. If the painter fails,
// commit() is skipped and destroying the QSaveFile discards what was written.
bool PdfDocument::EndDoc()
{
    if (!Printing())
        return false;
    m_impl->canvas.reset();
    bool ok = m_impl->painter->end();
    m_impl->painter.reset();
    m_impl->writer.reset();
    ok = ok && m_impl->file->commit();
    m_impl->file.reset();
    return ok;
}

Canvas* PdfDocument::PageCanvas() { return Printing() ? m_impl->canvas.get() : nullptr; }

// ------------------------------------------------ metafile

struct Metafile::Impl {
    QPicture picture;
    std::unique_ptr<PainterCanvas> canvas;
};

Metafile::Metafile(int width, int height) : m_impl(std::make_unique<Impl>()), m_width(width), m_height(height) {}

Metafile::~Metafile() { Close(); }

// The canvas is created on first use, so a metafile nobody drew on plays as an empty picture.
// Later calls return the same canvas.
Canvas& Metafile::GetCanvas()
{
    if (!m_impl->canvas)
        m_impl->canvas = std::make_unique<PainterCanvas>(static_cast<QPaintDevice*>(&m_impl->picture), 96, false);
    return *m_impl->canvas;
}

// Suspends the canvas without destroying it, so references from GetCanvas() stay valid. Everything
// that reads the picture calls this first; repeated calls are expected.
void Metafile::Close()
{
    if (m_impl->canvas)
        m_impl->canvas->Suspend();
}

void Metafile::Play(Canvas& target, int x, int y)
{
    Close();
    // Playback needs the QPainter behind the target, so any other kind of canvas is left
    // untouched, without an error.
    auto* pc = dynamic_cast<PainterCanvas*>(&target);
    if (!pc)
        return;
    if (QPainter* p = pc->Painter())
        p->drawPicture(x, y, m_impl->picture);
}

namespace {

// The picture written as SVG of the given size into the device.
bool writeSvg(QIODevice& device, const QPicture& picture, int width, int height, const std::string& title)
{
    QSvgGenerator gen;
    gen.setOutputDevice(&device);
    // Size and view box are equal, so one picture unit is one SVG unit; the resolution matches the
    // 96 the picture was recorded at.
    gen.setSize(QSize(width, height));
    gen.setViewBox(QRect(0, 0, width, height));
    gen.setResolution(96);
    gen.setTitle(QString::fromStdString(title));
    QPainter p;
    if (!p.begin(&gen))
        return false;
    p.drawPicture(0, 0, picture);
    // The generator writes the document out when the painter ends, so the device holds a complete
    // SVG only after this call.
    return p.end();
}

} // namespace

bool Metafile::SaveToSvg(const std::string& path, const std::string& title)
{
    Close();
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!writeSvg(file, m_impl->picture, m_width, m_height, title)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void Metafile::CopyToClipboard()
{
    Close();
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb)
        return;
    cb->clear();
    QBuffer svg;
    svg.open(QIODevice::WriteOnly);
    auto data = std::make_unique<QMimeData>();
    // If the SVG cannot be written, the clipboard still gets the bitmap.
    if (writeSvg(svg, m_impl->picture, m_width, m_height, {}))
        data->setData(QStringLiteral("image/svg+xml"), svg.data());
    // A QImage without width or height is null and cannot be painted on, hence at least one pixel
    // each way. Its pixels start uninitialised, so the fill is needed too.
    QImage image(std::max(1, m_width), std::max(1, m_height), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is handed on.
        QPainter p(&image);
        p.drawPicture(0, 0, m_impl->picture);
    }
    data->setImageData(image);
    // The clipboard takes ownership of the data, hence release().
    cb->setMimeData(data.release());
}

// ------------------------------------------------ printer list

namespace {

// State shared by all printer functions. The lock guards every field and is not recursive, so
// Printers() and CurrentPrinterIndex(), which take it themselves, must be called before it is
// held.
struct PrinterState {
    std::mutex lock;
    std::optional<std::vector<PrinterInfo>> injected;
    // The application's printer by name ("" until one is chosen) and the
    // settings a print dialog gave it.
    std::string current;
    // These two settings belong to the printer named in current and are reset when another one is
    // chosen. A paper size of 0 means none was set.
    bool duplex = false;
    int paperWidth = 0, paperHeight = 0;
    // What the properties dialog of a printer confirmed, by printer name;
    // every job to that printer gets it.
    struct Properties {
        QPageLayout layout;
        QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
        QPrinter::ColorMode color = QPrinter::Color;
        QPrinter::PaperSource source = QPrinter::Auto;
    };
    std::map<std::string, Properties> properties;
};

PrinterState& printerState()
{
    static PrinterState s;
    return s;
}

// Jobs waiting at the printer: the print system's own count ("lpstat -o",
// the name passed as data); 0 when it cannot be asked.
int queuedJobs(const QString& name)
{
    const QString lpstat = QStandardPaths::findExecutable(QStringLiteral("lpstat"));
    if (lpstat.isEmpty())
        return 0;
    QProcess p;
    p.start(lpstat, {QStringLiteral("-o"), name});
    // Blocks the caller for up to two seconds per printer, plus half a second to reap a process
    // that had to be killed. A process that failed to start also ends up here.
    if (!p.waitForFinished(2000)) {
        p.kill();
        p.waitForFinished(500);
        return 0;
    }
    const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
    // Counts one job per non-blank line. The output ends in a newline, so two jobs split into
    // three pieces, the last of them empty.
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const QByteArray& l) { return !l.trimmed().isEmpty(); }));
}

PrinterInfo infoOf(const QPrinterInfo& q, bool withQueues)
{
    PrinterInfo i;
    i.Name = q.printerName().toStdString();
    // A state that matches no case leaves Status at Unknown.
    switch (q.state()) {
    case QPrinter::Idle: i.Status = PrinterInfo::State::Ready; break;
    case QPrinter::Active: i.Status = PrinterInfo::State::Busy; break;
    case QPrinter::Aborted:
    case QPrinter::Error: i.Status = PrinterInfo::State::Offline; break;
    }
    i.QueuedJobs = withQueues ? queuedJobs(q.printerName()) : 0;
    i.MakeAndModel = q.makeAndModel().toStdString();
    i.Location = q.location().toStdString();
    i.DuplexDefault = q.defaultDuplexMode() != QPrinter::DuplexNone;
    const QPageSize paper = q.defaultPageSize();
    if (paper.isValid()) {
        // Converts the paper to 1/600 inch: US Letter, 8.5 x 11 inches, gives 5100 x 6600. Without
        // a valid default paper both stay 0.
        const QSize px = paper.sizePixels(PdfDocument::Resolution);
        i.PaperWidth = px.width();
        i.PaperHeight = px.height();
    }
    return i;
}

} // namespace

std::vector<PrinterInfo> Printers(bool withQueues)
{
    {
        std::lock_guard<std::mutex> g(printerState().lock);
        // An injected list is returned as it stands, whatever withQueues says. The lock is
        // released before the print system is asked, so slow queries do not hold up other users of
        // the state.
        if (printerState().injected)
            return *printerState().injected;
    }
    std::vector<PrinterInfo> list;
    for (const QPrinterInfo& q : QPrinterInfo::availablePrinters())
        list.push_back(infoOf(q, withQueues));
    return list;
}

void SetPrinterListForTests(std::optional<std::vector<PrinterInfo>> list)
{
    std::lock_guard<std::mutex> g(printerState().lock);
    printerState().injected = std::move(list);
    // Choices and confirmed properties are dropped with the old list, so nothing carries over to a
    // printer of the same name in the new one.
    printerState().current.clear();
    printerState().duplex = false;
    printerState().paperWidth = printerState().paperHeight = 0;
    printerState().properties.clear();
}

int CurrentPrinterIndex()
{
    // Fetched before the lock is taken below, since Printers() locks the same mutex.
    const std::vector<PrinterInfo> list = Printers();
    std::string name;
    {
        std::lock_guard<std::mutex> g(printerState().lock);
        name = printerState().current;
        // The system default is looked up only for the real list; an injected list without a
        // choice falls through to its first entry.
        if (name.empty() && !printerState().injected)
            name = QPrinterInfo::defaultPrinterName().toStdString();
    }
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].Name == name)
            return static_cast<int>(i);
    // A name no longer in the list falls back to the first printer.
    return list.empty() ? -1 : 0;
}

void SetCurrentPrinterIndex(int index)
{
    const std::vector<PrinterInfo> list = Printers();
    if (index < 0 || index >= static_cast<int>(list.size()))
        return;
    std::lock_guard<std::mutex> g(printerState().lock);
    // Choosing the printer that is already current keeps its duplex and paper settings.
    if (printerState().current != list[static_cast<std::size_t>(index)].Name) {
        printerState().current = list[static_cast<std::size_t>(index)].Name;
        printerState().duplex = false;
        printerState().paperWidth = printerState().paperHeight = 0;
    }
}

void ApplyPrinterDefaults()
{
    const std::vector<PrinterInfo> list = Printers();
    const int i = CurrentPrinterIndex();
    if (i < 0)
        return;
    const PrinterInfo& p = list[static_cast<std::size_t>(i)];
    std::lock_guard<std::mutex> g(printerState().lock);
    // Also turns an implied default printer into a chosen one: BeginDoc() uses the duplex and
    // paper values only when current equals the job's printer name.
    printerState().current = p.Name;
    printerState().duplex = p.DuplexDefault;
    printerState().paperWidth = p.PaperWidth;
    printerState().paperHeight = p.PaperHeight;
}

bool ShowPrinterProperties(void* parentWidget, const std::string& printerName)
{
    if (printerName.empty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(QString::fromStdString(printerName));
    {
        // The dialog opens on what was confirmed for the printer before.
        std::lock_guard<std::mutex> g(printerState().lock);
        // The lock covers only this lookup. It must not be held during exec(), whose event loop
        // can run code that calls Printers() on this same thread.
        const auto it = printerState().properties.find(printerName);
        if (it != printerState().properties.end()) {
            printer.setPageLayout(it->second.layout);
            printer.setDuplex(it->second.duplex);
            printer.setColorMode(it->second.color);
            printer.setPaperSource(it->second.source);
        }
    }
    // Modal: the dialog hands its settings to the printer only when its
    // own loop ends with OK.
    QPageSetupDialog dialog(&printer, static_cast<QWidget*>(parentWidget));
    dialog.setObjectName(QStringLiteral("PrinterProperties"));
    // The name as the print system was asked for it (a printer it does not
    // know leaves the printer object without a name).
    dialog.setProperty("printerName", QString::fromStdString(printerName));
    dialog.setWindowTitle(QString::fromStdString(printerName));
    // Cancelling also returns true: the result says that the dialog was shown, not that anything
    // was changed.
    if (dialog.exec() != QDialog::Accepted)
        return true;
    // Confirmed settings are kept for the jobs to that printer.
    PrinterState::Properties p;
    p.layout = printer.pageLayout();
    p.duplex = printer.duplex();
    p.color = printer.colorMode();
    p.source = printer.paperSource();
    std::lock_guard<std::mutex> g(printerState().lock);
    printerState().properties[printerName] = p;
    return true;
}

// ------------------------------------------------ printer

struct Printer::Impl {
    // As in the PDF document, each member depends on the one above and must outlive those below.
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<PainterCanvas> canvas;
};

Printer::Printer() : m_impl(std::make_unique<Impl>()) {}

Printer::~Printer() { Abort(); }

bool Printer::Printing() const { return m_impl->painter && m_impl->painter->isActive(); }

// Settings are applied in rising priority: first the application's duplex and paper, then the
// properties confirmed for that printer, and last the job's own orientation and copies. As with
// the PDF, m_impl is filled only on success.
bool Printer::BeginDoc()
{
    if (Printing())
        return false;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setResolution(Resolution);
    // Puts the origin at the corner of the paper instead of the printable area.
    printer->setFullPage(true);
    std::string name = PrinterName, outputFile = OutputFile;
    bool duplex = false;
    int paperWidth = 0, paperHeight = 0;
    // Only a job without its own PrinterName takes the application's printer and its duplex and
    // paper settings. Confirmed properties are looked up by name further down and reach named
    // printers too.
    if (name.empty()) {
        const std::vector<PrinterInfo> list = Printers();
        const int i = CurrentPrinterIndex();
        if (i >= 0) {
            const PrinterInfo& p = list[static_cast<std::size_t>(i)];
            name = p.Name;
            // The job's own output file wins over the printer's.
            if (outputFile.empty())
                outputFile = p.OutputFile;
            std::lock_guard<std::mutex> g(printerState().lock);
            if (printerState().current == p.Name) {
                duplex = printerState().duplex;
                paperWidth = printerState().paperWidth;
                paperHeight = printerState().paperHeight;
            }
        }
    }
    if (!outputFile.empty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(outputFile));
    } else if (!name.empty()) {
        printer->setPrinterName(QString::fromStdString(name));
    }
    if (duplex)
        printer->setDuplex(QPrinter::DuplexAuto);
    if (paperWidth > 0 && paperHeight > 0) {
        QPageLayout layout = paperLayout(paperWidth, paperHeight);
        // paperLayout() turns wide paper to landscape; this undoes it, as Portrait alone decides
        // the orientation below.
        layout.setOrientation(QPageLayout::Portrait);
        printer->setPageLayout(layout);
    }
    {
        // What the printer's properties dialog confirmed: paper, margins,
        // two-sided printing, colour and paper source. The orientation stays
        // the job's, as its pages are laid out for it.
        std::lock_guard<std::mutex> g(printerState().lock);
        const auto it = printerState().properties.find(name);
        if (!name.empty() && it != printerState().properties.end()) {
            printer->setPageLayout(it->second.layout);
            printer->setDuplex(it->second.duplex);
            printer->setColorMode(it->second.color);
            printer->setPaperSource(it->second.source);
        }
    }
    // Must follow both setPageLayout() calls, because a layout carries an orientation and would
    // overwrite this one.
    printer->setPageOrientation(Portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    printer->setCopyCount(std::max(1, Copies));
    printer->setDocName(QString::fromStdString(Title));
    auto painter = std::make_unique<QPainter>();
    if (!printer->isValid() || !painter->begin(printer.get()))
        return false;
    m_impl->printer = std::move(printer);
    m_impl->painter = std::move(painter);
    m_impl->canvas = std::make_unique<PainterCanvas>(m_impl->painter.get(), Resolution, false);
    m_page = 1;
    return true;
}

void Printer::NewPage()
{
    if (!Printing())
        return;
    // The canvas is kept, so its pointer stays valid for the whole job, unlike the PDF's.
    m_impl->printer->newPage();
    ++m_page;
}

bool Printer::EndDoc()
{
    if (!Printing())
        return false;
    m_impl->canvas.reset();
    // Ending the painter finishes the job, so the printer object must still exist here.
    bool ok = m_impl->painter->end();
    m_impl->painter.reset();
    m_impl->printer.reset();
    return ok;
}

void Printer::Abort()
{
    if (!Printing())
        return;
    // Aborting comes before the painter ends, as ending it first would complete the job. Without a
    // running job nothing happens, which lets the destructor call this unconditionally.
    m_impl->printer->abort();
    m_impl->canvas.reset();
    m_impl->painter->end();
    m_impl->painter.reset();
    m_impl->printer.reset();
}

TSize Printer::PageSize() const
{
    if (m_impl->printer) {
        // The full rectangle covers the whole sheet, margins included, to match the full-page
        // origin set in BeginDoc().
        QRect r = m_impl->printer->pageLayout().fullRectPixels(Resolution);
        return {r.width(), r.height()};
    }
    QPrinter probe(QPrinter::HighResolution);
    probe.setResolution(Resolution);
    QRect r = probe.pageLayout().fullRectPixels(Resolution);
    return {r.width(), r.height()};
}

Canvas* Printer::GetCanvas() { return Printing() ? m_impl->canvas.get() : nullptr; }

} // namespace plat
