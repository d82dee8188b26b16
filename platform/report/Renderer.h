#pragma once
// Draws laid-out pages with QPainter: on a printer, into a PDF file, or on
// the pages of the preview window.
#include "platform/report/Document.h"

class QPainter;
class QPagedPaintDevice;

namespace report {

// Draws every page, starting a new device page between them. The device's
// page must be the document's paper with no margins (origin at the corner).
void render(const Document& document, QPagedPaintDevice& device);
void renderPage(const Page& page, const PageSetup& setup, QPainter& painter, double deviceDpiX, double deviceDpiY);

// Writes the document to a PDF file; throws PrintError when it cannot.
void writePdf(const Document& document, const QString& fileName);

}  // namespace report
