/*
 * Runs a selection for each of several event kinds under one context, either taking the records at
 * once or keeping the selected runs open for later reading. KindSettings lends the context the
 * settings of the kind at work and puts the earlier ones back on every way out. gatherEventsOfRuns
 * ends a gathered run before the next selection; selectRunsOfKinds stores its runs in
 * SelectedRuns, whose destructor ends them, so their records must be read while that object lives.
 */
#include "calendar/event_runs.h"

#include "run/run_files.h"
#include "run/run_messages.h"

namespace kelvor {

namespace {

// The event settings and title of one kind while it lives; those before it
// afterwards.
class KindSettings {
 public:
  explicit KindSettings(RunContext& context)
      : context_(context),
        type_(context.settings().eventType),
        living_(context.settings().livingOnly),
        title_(context.state.reportTitle) {}
  // A copy would restore the settings a second time, at its own end.
  KindSettings(const KindSettings&) = delete;
  KindSettings& operator=(const KindSettings&) = delete;
  ~KindSettings() {
    context_.settings().eventType = type_;
    context_.settings().livingOnly = living_;
    context_.state.reportTitle = title_;
  }
  void take(const RunKind& kind) {
    context_.settings().eventType = kind.type;
    context_.settings().livingOnly = kind.living;
    context_.state.reportTitle = kind.title;
  }

 private:
  RunContext& context_;
  const EventType type_;
  const bool living_;
  const std::string title_;
};

}  // namespace

Status gatherEventsOfRuns(RunContext& context, const std::vector<RunKind>& kinds,
                          const StartChooser& chooseStart, GatheredEvents& out,
                          const AfterSelection& afterSelection) {
  KindSettings settings(context);
  bool anyEvents = false;
  for (const RunKind& kind : kinds) {
    settings.take(kind);
    RunState run;
    Status selected = selectAndSort(context, run, chooseStart);
    if (afterSelection) afterSelection(kind, selected);
    // A kind without events is no failure, as another may have some; afterSelection has already
    // been told of it.
    if (selected.code() == Status::Code::NothingFound) continue;
    if (!selected) return selected;
    Status gathered = gatherEventRecords(context, run, out);
    // Ended before the result is looked at, so that a failed gathering does not leave the run
    // open.
    endRun(run);
    if (!gathered) return gathered;
    anyEvents = true;
  }
  if (!anyEvents) return Status::nothingFound(kNoEventsMessage);
  return Status::ok();
}

SelectedRuns::~SelectedRuns() {
  for (Selected& selected : runs_) endRun(*selected.run);
}

std::string SelectedRuns::treeKey(RunContext& context) {
  if (runs_.empty()) return {};
  KindSettings settings(context);
  settings.take(runs_.front().kind);
  return treeKeyOfRun(context, *runs_.front().run);
}

// The source refers to this object and to the context; both must outlive it.
RecordSource SelectedRuns::records(RunContext& context) {
  return [this, &context](const RecordVisitor& each) { return visit(context, each); };
}

Status SelectedRuns::gather(RunContext& context, GatheredEvents& out) {
  KindSettings settings(context);
  for (Selected& selected : runs_) {
    // The record builder reads the kind from the settings, so a run must be read under the kind it
    // was selected with.
    settings.take(selected.kind);
    Status status = gatherEventRecords(context, *selected.run, out);
    if (!status) return status;
  }
  return Status::ok();
}

Status SelectedRuns::visit(RunContext& context, const RecordVisitor& visit) {
  KindSettings settings(context);
  // visitEventRecords returns Ok both at the end of a run and when the visitor stops it. goOn
  // tells the two apart; without it the next run would go on handing out records.
  bool goOn = true;
  const RecordVisitor visitUntilStopped = [&](const EventRecord& record) {
    goOn = visit(record);
    return goOn;
  };
  for (Selected& selected : runs_) {
    settings.take(selected.kind);
    Status status = visitEventRecords(context, *selected.run, visitUntilStopped);
    if (!status) return status;
    if (!goOn) break;
  }
  return Status::ok();
}

Status selectRunsOfKinds(RunContext& context, const std::vector<RunKind>& kinds,
                         const StartChooser& chooseStart, SelectedRuns& out,
                         const AfterSelection& afterSelection) {
  KindSettings settings(context);
  for (const RunKind& kind : kinds) {
    settings.take(kind);
    auto run = std::make_unique<RunState>();
    Status selected = selectAndSort(context, *run, chooseStart);
    if (afterSelection) afterSelection(kind, selected);
    if (selected.code() == Status::Code::NothingFound) continue;
    // The runs kept so far stay in `out`, whose destructor ends them.
    if (!selected) return selected;
    // TEMP.DAT is all the records need; the sort's array goes.
    run->array.reset();
    out.runs_.push_back(SelectedRuns::Selected{kind, std::move(run)});
  }
  if (out.runs_.empty()) return Status::nothingFound(kNoEventsMessage);
  return Status::ok();
}

}  // namespace kelvor
