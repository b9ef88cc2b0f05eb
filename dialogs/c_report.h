#pragma once
// The roadbook renderer: paints laid-out report pages into a PDF file with QPdfWriter and
// QPainter, in DejaVu Sans, whose file the PDF embeds so that accents show on any reader.
#include <string>

#include "dialogs/report_layout.h"

namespace tarnivo {

// Writes the document as a PDF (an existing file is replaced); raises Exception on a failure.
void RenderReportPdf(const TReportDocument& doc, const std::string& sFile);
// Widths as RenderReportPdf paints them.
TTextMeasure ReportTextMeasure();
// Opens a file with the desktop's viewer.
bool OpenWithDesktop(const std::string& sFile, std::string& sError);

}  // namespace tarnivo
