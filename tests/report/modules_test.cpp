// The modules that hold the large libraries: a module that cannot be
// loaded, is of another build or lacks its entry point is told in words
// that name it, and never crashes the program.
#include "calendar/modules.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/loadable_module.h"
#include "report/modules.h"
#include "support/temp_dir.h"

namespace kelvor {
namespace {

Status writePdf() {
  PdfCalendar calendar;
  calendar.setup = pageSetupFor(PaperSize::A4);
  calendar.title = "family birthdays 2026";
  calendar.creationDate = creationDateFrom(nullptr);
  MemorySink sink;
  Status status = writePdfCalendar(calendar, sink);
  // A module that is refused must fail before anything is written: bytes in the sink are accepted
  // only together with success.
  EXPECT_TRUE(sink.bytes().empty() || status.isOk());
  return status;
}

Status writeIcs() {
  IcsCalendar calendar;
  calendar.name = "family birthdays";
  calendar.fromYear = 2026;
  MemorySink sink;
  return writeIcsCalendar(sink, "family.ics", calendar, {}).status;
}

Status openCups() { return openCupsSink(CupsJob{"", "kelvor: All birthdays", false}).status(); }

struct ModuleCase {
  const char* what;
  Status (*call)();
  // Only the start of the message is fixed; for a missing file the loader's own reason follows the
  // colon.
  std::string failureStart;
};

const ModuleCase kModuleCases[] = {
    {"PDF", writePdf, "The PDF calendar needs libkelvor-pdf.so: "},
    {"iCalendar", writeIcs, "The iCalendar file needs libkelvor-ics.so: "},
    {"CUPS", openCups, "Printing through CUPS needs libkelvor-cups.so: "},
};

TEST(Modules, AMissingModuleIsNamedWithTheLoadersReason) {
  testing::TempDir empty;
  for (const ModuleCase& c : kModuleCases) {
    // Made anew for each case and destroyed at the end of each pass, so the last one is gone
    // before the modules are loaded again below. The call must run while it lives.
    ModuleDirectoryForTests directory(empty.path());
    const Status status = c.call();
    EXPECT_EQ(status.code(), Status::Code::NotFound) << c.what;
    // rfind with position 0 can match only at the very start, so a result of 0 means that the
    // message begins with this text.
    EXPECT_EQ(status.message().rfind(c.failureStart, 0), 0u) << status.message();
    EXPECT_NE(status.message().find("cannot open shared object file"), std::string::npos)
        << status.message();
  }
  // Once the test directory is gone, the build's modules load again.
  EXPECT_TRUE(pdfModule().isOk()) << pdfModule().status().message();
  EXPECT_TRUE(icsModule().isOk()) << icsModule().status().message();
  EXPECT_TRUE(cupsModule().isOk()) << cupsModule().status().message();
  EXPECT_TRUE(writePdf().isOk());
  EXPECT_TRUE(writeIcs().isOk());
}

TEST(Modules, AModuleOfAnotherBuildOrWithoutItsEntryIsRefused) {
  ModuleDirectoryForTests directory(KELVOR_FAKE_MODULE_DIR);
  // The PDF module in this directory carries a table version one above the program's. The message
  // is worded by the program itself, so it can be compared whole.
  EXPECT_EQ(writePdf().message(),
            "The PDF calendar needs libkelvor-pdf.so: it belongs to another build of kelvor "
            "(table version " +
                std::to_string(kModuleTableVersion + 1) + ", this program's is " +
                std::to_string(kModuleTableVersion) + ")");
  // The iCalendar module there lacks kelvor_ics_module. The loader words that reason, so only the
  // start and the part naming the symbol are checked.
  const Status ics = writeIcs();
  EXPECT_EQ(ics.message().rfind("The iCalendar file needs libkelvor-ics.so: ", 0), 0u)
      << ics.message();
  EXPECT_NE(ics.message().find("undefined symbol: kelvor_ics_module"), std::string::npos)
      << ics.message();
}

}  // namespace
}  // namespace kelvor
