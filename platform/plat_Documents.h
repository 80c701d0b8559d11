#pragma once
// Drawing targets beside windows and bitmaps: a PDF document (600 dots per
// inch, one device unit is one page unit of 1/600 inch), a metafile (a
// recorded picture in memory, played on any canvas or saved as SVG), and the
// printer. Each hands out a plat::Canvas; the header includes no Qt header.

#include <memory>
#include <string>

#include "platform/plat_Canvas.h"

namespace plat {

class PainterCanvas;

// A PDF file written page by page. The canvas of the current page is a new
// canvas on every page (state back to its defaults), so holders ask for it
// at each use. Fonts used on a page are embedded.
class PdfDocument {
public:
    static constexpr int Resolution = 600;

    // Page size in 1/600 inch (A4: 4961 x 7016).
    PdfDocument(std::string path, int pageWidth, int pageHeight);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    std::string Title;
    std::string Author;

    // Opens the file and the first page; false when the file cannot be
    // written.
    [[nodiscard]] bool BeginDoc();
    // Starts a new page.
    void NewPage();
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

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_width, m_height;
};

// The printer through the print system. Without a printer name the default
// printer is used; with an output file the job is written there as PDF.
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
