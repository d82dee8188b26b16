#pragma once
// Draws laid-out pages with QPainter: on a printer, into a PDF file, or on
// the pages of the preview window. Nothing is drawn past the printable area.
#include "platform/report/Document.h"

class QIODevice;
class QPainter;
class QPagedPaintDevice;

namespace report {

class Progress;

// What the pages are drawn for, as the progress window says it.
enum class RenderPurpose { Printing, Preview, File };

// Draws every page, starting a new device page between them. The device's
// page must be the document's paper with no margins (origin at the corner).
// Throws PrintError when the device cannot be painted on and, with a
// progress, PrintCancelled when the user stops the work.
void render(const Document& document, QPagedPaintDevice& device, RenderPurpose purpose, Progress* progress = nullptr);
void renderPage(const Page& page, const PageSetup& setup, QPainter& painter, double deviceDpiX, double deviceDpiY);

// Writes the document to a PDF file. The file is replaced only once the whole
// document is written: after an error or a cancel it is as it was.
void writePdf(const Document& document, const QString& fileName, Progress* progress = nullptr);
// Writes the document as a PDF into an open device; throws PrintError when
// it cannot be drawn.
void writePdf(const Document& document, QIODevice& out, Progress* progress = nullptr);

}  // namespace report
