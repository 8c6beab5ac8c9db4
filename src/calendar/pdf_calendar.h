// The wall calendar as a PDF: one landscape page a month (and the pages
// that continue a crowded month's foot list), drawn with Cairo and Pango in
// DejaVu Sans, whose glyphs are embedded in the file (report/modules/).
//
// The file is reproducible: the same months and setup give the same bytes,
// its creation date being the one given, not the time of writing.
#pragma once

#include <string>
#include <vector>

#include "calendar/calendar_layout.h"
#include "calendar/calendar_words.h"
#include "platform/calendar_locale.h"
#include "platform/status.h"
#include "report/output_sink.h"

namespace kelvor {

// Landscape page sizes in points.
PageSetup pageSetupFor(PaperSize paper);

// The creation date written in the file, in the form cairo takes
// ("2000-01-01T00:00:00Z"): the time of SOURCE_DATE_EPOCH when the
// environment sets it to a number of seconds, otherwise a fixed date.
std::string reproducibleCreationDate();
// The same from a given SOURCE_DATE_EPOCH value (null: not set).
std::string creationDateFrom(const char* sourceDateEpoch);

struct PdfCalendar {
  PageSetup setup;
  std::vector<MonthContent> months;
  std::string title;          // the document title
  std::string creationDate;   // as reproducibleCreationDate gives it
  CalendarLanguage language;  // of the words, month and weekday names
};

// Lays out and writes every month to the sink, which it leaves open. A
// failing sink gives an IOError with the sink's reason; a failure of the
// drawing library gives an IOError with its words. The drawing is done by
// libkelvor-pdf.so (calendar/modules.h), loaded on first use; a module that
// cannot be loaded gives a NotFound naming it.
Status writePdfCalendar(const PdfCalendar& calendar, OutputSink& sink);

}  // namespace kelvor
