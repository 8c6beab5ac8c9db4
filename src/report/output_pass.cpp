#include "report/output_pass.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/destinations.h"
#include "core/screen_frame.h"
#include "paf/names.h"
#include "recordarray/record_array.h"
#include "report/column_header.h"
#include "report/index_lines.h"
#include "report/kept_index.h"
#include "report/line_writer.h"
#include "report/print_index.h"
#include "report/printer_device.h"
#include "report/printer_pages.h"
#include "report/recoding_sink.h"
#include "report/report_line.h"
#include "report/report_line_array.h"
#include "run/run_files.h"

namespace kelvor {

namespace {

// The year that calendar records are placed in: this year, as four digits
// (the last four of a longer year).
std::string currentYearText(const TimeSource& time) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d", time.now().year);
  std::string year = text;
  return year.substr(year.size() - 4);
}

class OutputPass {
 public:
  OutputPass(RunContext& context, RunState& run, const OutputDevices& devices)
      : context_(context), run_(run), devices_(devices), settings_(context.settings()) {}

  Status run() {
    Status outcome = gather();
    if (outcome.isOk()) outcome = deliver();
    if (outcome.isOk()) context_.tell().stage(RunStage::PassDone);
    return outcome;
  }

  PassReport report() const {
    const bool toFile = destinationOf(settings_).writesFile();
    return PassReport{count(), toFile ? context_.state.outputFileName : std::string(), printed_};
  }

 private:
  int32_t count() const { return run_.eventCount; }

  Status gather() {
    run_.array.reset();
    context_.tell().stage(RunStage::Gathering);
    layout_ = buildColumnHeader(settings_);
    // Unfilled: buildLines writes every line whole, or blanks what it did
    // not write.
    StatusOr<RecordArray> lines = createUnfilledLineArray(count(), ArrayPlacement::ExpandedFirst);
    if (!lines) return lines.status();
    run_.array = std::move(lines.value());

    const std::string indexPath = workFilePath(context_.state, kIndexFileName);
    std::unique_ptr<OutputSink> indexFile;
    keptIndex_.reset();
    if (settings_.createIndex && context_.state.privateWorkFiles) {
      // Stored as they are written into an index array beside the report
      // lines, when the memory allows one; else kept for the array made
      // after them. Lines of at most a report line's length, two for a
      // marriage.
      const int32_t lines = indexLineCount(settings_, count());
      RecordArray array = lines > 0
                              ? tryCreateUnfilledLineArray(lines, ArrayPlacement::ConventionalOnly)
                              : RecordArray();
      keptIndex_ = std::make_unique<KeptIndexSink>(size_t(count()) * 2 * (kReportLineLength + 2),
                                                   std::move(array), lines);
    } else if (settings_.createIndex) {
      OpenedSink opening = createWorkFileSink(indexPath);
      if (!opening) return fileWriteFailure(indexPath, opening.status().message());
      indexFile = std::move(opening.value());
    }
    OutputSink* index = keptIndex_ ? keptIndex_.get() : indexFile.get();
    Status outcome = buildLines(index);
    // A KV.IDX cut short would pass for a whole one: the index of a later
    // pass would read it. It replaces the old one only when it is whole.
    if (index != nullptr && !outcome.isOk()) index->abandon();
    if (index != nullptr && !index->close() && outcome.isOk()) {
      outcome = fileWriteFailure(indexPath, index->status().message());
    }
    if (!outcome.isOk()) keptIndex_.reset();
    return outcome;
  }

  // The plain and comma-quote files of --encoding=utf-8, whose names read
  // as plain words.
  bool writesUtf8File() const {
    return settings_.utf8Files && (settings_.printOption == PrintOption::PlainFile ||
                                   settings_.printOption == PrintOption::CommaQuoteFile);
  }

  Status buildLines(OutputSink* indexFile) {
    NameFile names;
    openNames(context_.state, names);
    if (writesUtf8File()) names.showJoinsAsBlanks();
    // A tree's texts may hold any character: its files in UTF-8 show the
    // names as the tree writes them, each line built in UTF-8 beside its
    // line of code page 437, which the screen, the printer and the index
    // keep.
    const bool utf8Names = writesUtf8File() && names.linked() != nullptr;
    if (utf8Names) names.keepUtf8ListTexts();
    utf8Text_.clear();
    utf8Ends_.assign(utf8Names ? static_cast<size_t>(count()) + 1 : 0, 0);
    LineSources sources{names, run_.indivFile, run_.indivCount, currentYearText(context_.time), {},
                        {}};
    std::unique_ptr<LineWriter> index;
    if (indexFile != nullptr) index = std::make_unique<LineWriter>(*indexFile);
    // TEMP.DAT is read once, in order, straight from its pages.
    run_.workFile.mapForReading();
    uint8_t* lines = linesInPlace(run_.array.handle(), count());
    prepareSpouses(sources, layout_.nameWidth, settings_, count());
    lineLengths_.assign(static_cast<size_t>(count()) + 1, 0);
    // Entries are read four ahead of the one whose lines are built, and
    // what their lines read is fetched from memory while the lines before
    // them are built: as each is read, what the entry itself leads to; two
    // entries before its turn, what that leads to in turn. An entry that
    // cannot be read ends the pass where it stands, after the entries
    // before it.
    constexpr int32_t kAhead = 4;
    constexpr int32_t kNear = 2;
    std::array<EventEntry, kAhead + 1> ahead;
    const auto slot = [&](int32_t number) -> EventEntry& {
      return ahead[static_cast<size_t>(number % (kAhead + 1))];
    };
    int32_t entriesRead = 0;
    const auto readAhead = [&](int32_t number) {
      if (number != entriesRead + 1 || number > count()) return;
      if (!run_.workFile.read(number, slot(number))) return;
      entriesRead = number;
      prefetchForLines(sources, settings_, slot(number));
    };
    for (int32_t number = 1; number <= kAhead; ++number) readAhead(number);
    RunProgress& progress = context_.tell();
    Status outcome = Status::ok();
    int32_t i = 1;
    for (; i <= count(); ++i) {
      progress.step(i, count());
      readAhead(i + kAhead);
      if (i > entriesRead) {
        outcome = fileReadFailed(run_.workFile.path());
        break;
      }
      if (i + kNear <= entriesRead) prefetchForLinesNear(sources, settings_, slot(i + kNear));
      const EventEntry& entry = slot(i);
      if (lines != nullptr) {
        // Filled in order: a line may run on into the lines after it.
        lineLengths_[static_cast<size_t>(i)] = static_cast<uint8_t>(
            fillReportLine(lines + size_t(i - 1) * kReportLineLength, sources, layout_.nameWidth,
                           settings_, entry, lines + size_t(count()) * kReportLineLength));
        if (utf8Names) {
          utf8Text_ += buildUtf8ReportLine(sources, layout_.nameWidth, settings_, entry);
        }
      }
      if (utf8Names) utf8Ends_[static_cast<size_t>(i)] = utf8Text_.size();
      if (index) {
        writeIndexLines(*index, sources, layout_.nameWidth, settings_, entry);
        if (!index->ok()) {  // reported when the file is closed
          ++i;
          break;
        }
      }
    }
    // The lines not written when the pass stopped early (and any that the
    // last one written ran on into) are blank, as lines read later are
    // whole.
    if (lines != nullptr) blankUnwrittenLines(run_.array.handle(), i, count());
    for (size_t j = static_cast<size_t>(i); j < utf8Ends_.size(); ++j) {
      utf8Ends_[j] = utf8Text_.size();
    }
    return outcome;
  }

  Status deliver() {
    switch (destinationOf(settings_).writer) {
      case Destination::Writer::Printer:
        return toPrinter();
      case Destination::Writer::LineFile:
        return toFile();
      default:
        return toScreen();
    }
  }

  Status toScreen() {
    if (devices_.showList) devices_.showList(run_, layout_.columnHeader, count());
    return printIndex(context_, run_,
                      IndexTarget{IndexTarget::Kind::Screen, nullptr, nullptr, &devices_.showList},
                      keptIndex_.get());
  }

  // A batch run's index lines, sorted on a thread of their own while the
  // report goes out (and for a plain file made into its text): none when
  // there are none kept in an array.
  std::unique_ptr<IndexSortMeanwhile> sortIndexMeanwhile(bool asText) {
    if (!settings_.createIndex || !keptIndex_ || !keptIndex_->holdsArray()) return nullptr;
    return std::make_unique<IndexSortMeanwhile>(*keptIndex_, indexLineCount(settings_, count()),
                                                asText);
  }

  Status toPrinter() {
    const std::unique_ptr<IndexSortMeanwhile> index = sortIndexMeanwhile(false);
    OpenedSink opening = devices_.openPrinter(
        PrintJob{"kelvor: " + context_.state.reportTitle, settings_.compressedPrint});
    if (!opening) return printerOpenFailure(opening.status());
    OutputSink& sink = *opening.value();
    RunProgress& progress = context_.tell();
    progress.stage(RunStage::Printing);

    LineWriter out(sink);
    ReportPrinter printer(out, printerLayout());
    printer.beginReport();
    for (int32_t i = 1; i <= count() && printer.ok(); ++i) {
      progress.step(i, count());
      printer.reportLine(fetchReportLine(run_.array.handle(), i));
    }
    printer.endReport();
    if (printer.ok()) {
      Status indexed = printIndex(context_, run_, IndexTarget{IndexTarget::Kind::Printer, &printer},
                                  keptIndex_.get(), index.get());
      if (!indexed) {
        sink.abandon();
        return indexed;
      }
    }
    printer.finish();
    if (!sink.close()) return printerFailure(sink.status().message());
    printed_ = sink.receipt();
    return Status::ok();
  }

  PrinterLayout printerLayout() const {
    PrinterLayout layout;
    layout.compressed = settings_.compressedPrint;
    layout.leftMargin = settings_.leftMargin;
    layout.pageLines = settings_.printPageLines;
    layout.title = context_.state.reportTitle;
    layout.today = todayText(context_.time);
    layout.columnHeader = layout_.columnHeader;
    return layout;
  }

  Status toFile() {
    const std::string name = context_.state.outputFileName;
    if (isFileInUse(context_.state, name)) {
      return fileWriteFailure(name, kFileInUseReason);
    }
    const bool plain = settings_.printOption == PrintOption::PlainFile;
    // Before the file is opened: replacing a file takes its time too.
    const std::unique_ptr<IndexSortMeanwhile> index = plain ? sortIndexMeanwhile(true) : nullptr;
    OpenedSink opening = devices_.openFile(name);
    if (!opening) return fileWriteFailure(name, opening.status().message());
    // The lines in UTF-8 go past the recoding to the file itself, between
    // the lines of code page 437 the recoding passes on as they come.
    OutputSink* utf8File = nullptr;
    if (writesUtf8File()) {
      utf8File = opening.value().get();
      opening = OpenedSink(recodingSink(std::move(opening.value()), "UTF-8"));
    }
    OutputSink& sink = *opening.value();
    LineWriter out(sink);
    if (plain) writePlainHeading(out);
    context_.tell().stage(RunStage::PrintingToFile);
    if (utf8File != nullptr && !utf8Ends_.empty()) {
      writeUtf8Lines(out, *utf8File);
    } else {
      writeLines(out);
    }
    if (plain && out.ok()) {
      Status indexed =
          printIndex(context_, run_, IndexTarget{IndexTarget::Kind::PlainFile, nullptr, &out},
                     keptIndex_.get(), index.get());
      if (!indexed) {
        sink.abandon();
        return indexed;
      }
    }
    if (!sink.close()) return fileWriteFailure(name, sink.status().message());
    return Status::ok();
  }

  // The report lines, read in place with the lengths buildLines noted; an
  // array not held in place gives empty lines. A failed write ends the
  // lines.
  void writeLines(LineWriter& out) {
    const uint8_t* lines = linesInPlace(run_.array.handle(), count());
    const bool measured = lineLengths_.size() == static_cast<size_t>(count()) + 1;
    RunProgress& progress = context_.tell();
    for (int32_t i = 1; i <= count() && out.ok(); ++i) {
      progress.step(i, count());
      const auto* line = lines != nullptr ? reinterpret_cast<const char*>(lines) +
                                                size_t(i - 1) * kReportLineLength
                                          : kNoLine;
      out.sink().writeLine(line, lines == nullptr ? 0
                                 : measured       ? lineLengths_[static_cast<size_t>(i)]
                                                  : trimmedLength(line));
    }
  }

  // The lines in UTF-8 that buildLines made, each with a LF, as the
  // recoding ends a line, written to `file` that lies under `out`. A failed
  // write ends the lines.
  void writeUtf8Lines(LineWriter& out, OutputSink& file) {
    RunProgress& progress = context_.tell();
    std::string line;
    for (int32_t i = 1; i <= count() && out.ok() && !file.failed(); ++i) {
      progress.step(i, count());
      const size_t from = utf8Ends_[static_cast<size_t>(i) - 1];
      const size_t to = utf8Ends_[static_cast<size_t>(i)];
      line.assign(utf8Text_, from, to - from).append(1, '\n');
      file.write(line);
    }
  }

  // The title and the date start one column further right than on a
  // normal-print page: (40 - L div 2) blanks before a title of length L.
  void writePlainHeading(LineWriter& out) {
    const std::string& title = context_.state.reportTitle;
    out.indentedLine(40 - static_cast<int>(title.size()) / 2, title);
    out.indentedLine(35, todayText(context_.time));
    out.line();
    out.line(layout_.columnHeader);
  }

  RunContext& context_;
  RunState& run_;
  const OutputDevices& devices_;
  const RunSettings& settings_;
  ColumnLayout layout_;
  // The length of each report line without its trailing blanks, by index,
  // as buildLines stored it.
  std::vector<uint8_t> lineLengths_;
  // The lines of a tree's file in UTF-8 one after another, and where each
  // ends by index (0 for index 0); none for other lists.
  std::string utf8Text_;
  std::vector<size_t> utf8Ends_;
  // A batch run's index lines, which stay in memory instead of KV.IDX.
  std::unique_ptr<KeptIndexSink> keptIndex_;
  PrintReceipt printed_;
};

}  // namespace

OutputDevices systemOutputDevices() {
  return OutputDevices{[](const PrintJob& job) { return openPrinter(printerSetting(), job); },
                       [](const std::string& path) { return openFileSink(path); },
                       {}};
}

Status runOutputPass(RunContext& context, RunState& run, const OutputDevices& devices,
                     PassReport* report) {
  OutputPass pass(context, run, devices);
  Status outcome = pass.run();
  if (outcome.isOk() && report != nullptr) *report = pass.report();
  return outcome;
}

}  // namespace kelvor
