#pragma once
// Drawing targets beside windows and bitmaps: a PDF document (600 dots per
// inch, one device unit is one page unit of 1/600 inch), a metafile (a
// recorded picture in memory, played on any canvas or saved as SVG), and the
// printer with the print system's list of printers. Each hands out a
// plat::Canvas; the header includes no Qt header.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/plat_Canvas.h"

namespace plat {

class PainterCanvas;

// A PDF file (version 1.4, compressed) written page by page through a
// temporary file: an unfinished or failed document leaves no file behind
// and replaces nothing. The canvas of the current page is a new canvas on
// every page (state back to its defaults), so holders ask for it at each
// use. Fonts used on a page are embedded. Every page has its own paper
// size; a page wider than high is a landscape page of the upright paper.
class PdfDocument {
public:
    static constexpr int Resolution = 600;

    // The first page's size in 1/600 inch (A4: 4960 x 7016, that is
    // 595.2 x 841.92 points).
    PdfDocument(std::string path, int pageWidth, int pageHeight);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    std::string Title;
    // The program that made the document (the document information's
    // creator).
    std::string Creator = "Tessil";

    // Opens the file and the first page; false when the file cannot be
    // written.
    [[nodiscard]] bool BeginDoc();
    // Starts a new page of the size of the page before.
    void NewPage();
    // Starts a new page of its own size (1/600 inch).
    void NewPage(int pageWidth, int pageHeight);
    // Finishes the file; false when writing failed.
    [[nodiscard]] bool EndDoc();
    [[nodiscard]] bool Printing() const;
    [[nodiscard]] int PageNumber() const { return m_page; }
    // The current page's canvas; nullptr outside BeginDoc/EndDoc.
    [[nodiscard]] Canvas* PageCanvas();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_path;
    int m_width, m_height;
    int m_page = 0;
};

// A picture recorded in memory (as a Windows metafile is). Its canvas works
// in units of a 96-pixels-per-inch screen.
class Metafile {
public:
    Metafile(int width, int height);
    ~Metafile();
    Metafile(const Metafile&) = delete;
    Metafile& operator=(const Metafile&) = delete;

    [[nodiscard]] int Width() const { return m_width; }
    [[nodiscard]] int Height() const { return m_height; }
    // The recording canvas. Ends with Close (or the first playback).
    [[nodiscard]] Canvas& GetCanvas();
    void Close();
    // Plays the picture on a canvas of the platform at (x, y).
    void Play(Canvas& target, int x, int y);
    // Writes the picture as an SVG file; false on failure.
    [[nodiscard]] bool SaveToSvg(const std::string& path, const std::string& title = {});
    // Replaces the clipboard's contents by the picture, as SVG and as a
    // bitmap on white.
    void CopyToClipboard();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_width, m_height;
};

// A printer of the print system (CUPS through Qt's printer information).
struct PrinterInfo {
    std::string Name;
    // The print system's state: Ready, Busy, Offline (stopped or in error)
    // or Unknown when it says nothing.
    enum class State { Unknown, Ready, Busy, Offline };
    State Status = State::Unknown;
    int QueuedJobs = 0;
    std::string MakeAndModel;
    std::string Location;
    // The printer's defaults: two-sided printing and the paper (1/600 inch;
    // 0 when the printer names none).
    bool DuplexDefault = false;
    int PaperWidth = 0, PaperHeight = 0;
    // A printer that writes its jobs as a PDF file there (tests); empty for
    // every printer of the print system.
    std::string OutputFile;
};

// The printers of the print system, in its order, or the list a test put in
// their place. The queued jobs are asked of the print system only with
// withQueues (a process per printer); otherwise they are 0.
[[nodiscard]] std::vector<PrinterInfo> Printers(bool withQueues = false);
// Replaces the print system's list (nullopt: the print system again).
void SetPrinterListForTests(std::optional<std::vector<PrinterInfo>> list);
// The application's current printer, the one a print job goes to: its
// index in Printers(), the system's default printer until one is chosen,
// -1 without printers.
[[nodiscard]] int CurrentPrinterIndex();
// Makes a printer of the list current; an index outside it is ignored.
void SetCurrentPrinterIndex(int index);
// The current printer's two-sided and paper settings for the next jobs: the
// printer's own defaults copied over (as a print dialog confirms them).
void ApplyPrinterDefaults();
// Shows the print system's settings of the printer (Qt's page set-up
// dialog for that printer) modally; parent is a QWidget or
// nullptr. False for an empty name. What the dialog confirms (paper,
// margins, two-sided printing, colour, paper source) is kept for the
// printer and used by every later job to it.
bool ShowPrinterProperties(void* parentWidget, const std::string& printerName);

// The printer through the print system. Without a printer name the
// application's current printer is used, with the settings it was given;
// with an output file the job is written there as PDF.
class Printer {
public:
    static constexpr int Resolution = 600;

    Printer();
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    std::string PrinterName;
    std::string OutputFile;
    std::string Title;
    // The orientation of the job's pages; set before BeginDoc.
    bool Portrait = true;
    // The printer's own copy count (copies made by the caller: 1).
    int Copies = 1;

    [[nodiscard]] bool BeginDoc();
    void NewPage();
    [[nodiscard]] bool EndDoc();
    void Abort();
    [[nodiscard]] bool Printing() const;
    [[nodiscard]] int PageNumber() const { return m_page; }
    // Page size in device units (1/600 inch).
    [[nodiscard]] TSize PageSize() const;
    // The printer's canvas (one for the whole job, as the platform's printer
    // keeps one); nullptr outside BeginDoc/EndDoc.
    [[nodiscard]] Canvas* GetCanvas();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_page = 0;
};

} // namespace plat
