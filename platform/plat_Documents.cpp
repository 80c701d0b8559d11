#include "platform/plat_Documents.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPrinter>
#include <QSaveFile>
#include <QSvgGenerator>

#include "platform/plat_PainterCanvas.h"

namespace plat {

// ------------------------------------------------ PDF

struct PdfDocument::Impl {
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
    if (Printing()) {
        m_impl->canvas.reset();
        m_impl->painter->end();
        m_impl->file->cancelWriting();   // an unfinished document replaces nothing
    }
}

bool PdfDocument::Printing() const { return m_impl->painter && m_impl->painter->isActive(); }

bool PdfDocument::BeginDoc()
{
    if (Printing() || m_width <= 0 || m_height <= 0)
        return false;
    auto file = std::make_unique<QSaveFile>(QString::fromStdString(m_path));
    if (!file->open(QIODevice::WriteOnly))
        return false;
    auto writer = std::make_unique<QPdfWriter>(file.get());
    writer->setResolution(Resolution);
    writer->setPageSize(QPageSize(QSizeF(m_width / double(Resolution), m_height / double(Resolution)), QPageSize::Inch));
    writer->setPageMargins(QMarginsF(0, 0, 0, 0));
    writer->setTitle(QString::fromStdString(Title));
    writer->setCreator(QString::fromStdString(Author));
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

void PdfDocument::NewPage()
{
    if (!Printing())
        return;
    m_impl->writer->newPage();
    m_impl->canvas = std::make_unique<PainterCanvas>(m_impl->painter.get(), Resolution, false);
    ++m_page;
}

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

Canvas& Metafile::GetCanvas()
{
    if (!m_impl->canvas)
        m_impl->canvas = std::make_unique<PainterCanvas>(static_cast<QPaintDevice*>(&m_impl->picture), 96, false);
    return *m_impl->canvas;
}

void Metafile::Close()
{
    if (m_impl->canvas)
        m_impl->canvas->Suspend();
}

void Metafile::Play(Canvas& target, int x, int y)
{
    Close();
    auto* pc = dynamic_cast<PainterCanvas*>(&target);
    if (!pc)
        return;
    if (QPainter* p = pc->Painter())
        p->drawPicture(x, y, m_impl->picture);
}

bool Metafile::SaveToSvg(const std::string& path, const std::string& title)
{
    Close();
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QSvgGenerator gen;
    gen.setOutputDevice(&file);
    gen.setSize(QSize(m_width, m_height));
    gen.setViewBox(QRect(0, 0, m_width, m_height));
    gen.setResolution(96);
    gen.setTitle(QString::fromStdString(title));
    QPainter p;
    if (!p.begin(&gen)) {
        file.cancelWriting();
        return false;
    }
    p.drawPicture(0, 0, m_impl->picture);
    if (!p.end()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// ------------------------------------------------ printer

struct Printer::Impl {
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<PainterCanvas> canvas;
};

Printer::Printer() : m_impl(std::make_unique<Impl>()) {}

Printer::~Printer() { Abort(); }

bool Printer::Printing() const { return m_impl->painter && m_impl->painter->isActive(); }

bool Printer::BeginDoc()
{
    if (Printing())
        return false;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setResolution(Resolution);
    printer->setFullPage(true);
    if (!PrinterName.empty())
        printer->setPrinterName(QString::fromStdString(PrinterName));
    if (!OutputFile.empty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(OutputFile));
    }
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
    m_impl->printer->newPage();
    ++m_page;
}

bool Printer::EndDoc()
{
    if (!Printing())
        return false;
    m_impl->canvas.reset();
    bool ok = m_impl->painter->end();
    m_impl->painter.reset();
    m_impl->printer.reset();
    return ok;
}

void Printer::Abort()
{
    if (!Printing())
        return;
    m_impl->printer->abort();
    m_impl->canvas.reset();
    m_impl->painter->end();
    m_impl->painter.reset();
    m_impl->printer.reset();
}

TSize Printer::PageSize() const
{
    if (m_impl->printer) {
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
