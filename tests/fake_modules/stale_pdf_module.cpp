// A libkelvor-pdf.so of another build: its table has another version.
#include "calendar/modules.h"

extern "C" __attribute__((visibility("default"))) const kelvor::PdfModule* kelvor_pdf_module() {
  static const kelvor::PdfModule table{kelvor::kModuleTableVersion + 1, nullptr};
  return &table;
}
