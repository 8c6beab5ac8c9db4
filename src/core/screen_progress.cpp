/*
 * Turns the stages, counts and steps of a run into drawing on the full screen. What a stage looks
 * like is data: stage() finds its row in kStageScreens by the stage's number and carries out what
 * the row asks for, in a fixed order from clearing to placing the cursor. The one thing kept
 * between calls is the column for counts, which stage() sets and count() reads, so a heading with
 * a count must be told before its counts show. Steps go straight to the progress display.
 */
#include "core/screen_progress.h"

#include <initializer_list>
#include <iterator>

#include "core/progress_display.h"
#include "core/screen_frame.h"

namespace kelvor {

namespace {

constexpr int kHeadingRow = 15;
constexpr int kHeadingColumn = 10;
constexpr int kStatusRow = 22;

// How a stage's text is drawn: in the colours in force, in the emphasis
// colours (which stay), or as a status word (blinking emphasis colours,
// then the normal colours again).
enum class Look { Plain, Emphasis, StatusWord };

// One row of the table below. A field left out keeps its default, which means that nothing is done
// for it, so a row names just what its stage changes on the screen.
struct StageScreen {
  RunStage stage;
  bool fresh = false;                     // cleared in the normal colours, with the banner
  std::initializer_list<int> blank = {};  // rows blanked in the normal colours first
  int row = 0;                            // where the text goes; 0: no text
  int column = 0;
  const char* text = nullptr;
  Look look = Look::Plain;
  bool scale = false;    // the progress scale follows
  int countColumn = 0;   // where the stage's count shows on row 15; 0: none
  int cursorRow = 0;     // where the cursor goes last; 0: where the drawing left it
  int cursorColumn = 0;  // with cursorRow; 0 and a row: the start of the next line
};

// Both scan headings are 25 characters long and start at column 10, so they end at column 34 and
// the count follows at once. The equal length also lets one heading overwrite the other completely
// without blanking the row.
constexpr int kScanCountColumn = 35;
constexpr int kWalkCountColumn = 33;

// Every stage a run tells, in the order of RunStage.
constexpr StageScreen kStageScreens[] = {
    {.stage = RunStage::SelectionBegins,
     .fresh = true,
     .cursorRow = kHeadingRow,
     .cursorColumn = kHeadingColumn},
    {.stage = RunStage::SelectingIndividuals, .fresh = true},
    {.stage = RunStage::FindingIndividuals,
     .row = kHeadingRow,
     .column = kHeadingColumn,
     .text = "Finding individuals......",
     .countColumn = kScanCountColumn},
    {.stage = RunStage::FindingMarriages,
     .row = kHeadingRow,
     .column = kHeadingColumn,
     .text = "Finding marriages........",
     .countColumn = kScanCountColumn},
    {.stage = RunStage::CheckingIndividuals,
     .row = kStatusRow,
     .column = 30,
     .text = "Checking Individuals",
     .look = Look::Emphasis,
     .scale = true},
    {.stage = RunStage::CheckingMarriages,
     .row = kStatusRow,
     .column = 31,
     .text = "Checking Marriages",
     .look = Look::Emphasis,
     .scale = true},
    {.stage = RunStage::FindingAncestors,
     .fresh = true,
     .row = kHeadingRow,
     .column = kHeadingColumn,
     .text = kFindingAncestors,
     .countColumn = kWalkCountColumn,
     .cursorRow = kHeadingRow + 1},
    {.stage = RunStage::FindingDescendants,
     .fresh = true,
     .row = kHeadingRow,
     .column = kHeadingColumn,
     .text = kFindingDescendants,
     .countColumn = kWalkCountColumn,
     .cursorRow = kHeadingRow + 1},
    {.stage = RunStage::Sorting,
     .fresh = true,
     .row = kStatusRow,
     .column = 36,
     .text = "Sorting",
     .look = Look::StatusWord},
    {.stage = RunStage::SavingSorted,
     .blank = {22, 23, 24},
     .row = kStatusRow,
     .column = 30,
     .text = "Saving sorted information",
     .look = Look::StatusWord,
     .scale = true},
    {.stage = RunStage::Gathering,
     .blank = {22, 23, 24},
     .row = kStatusRow,
     .column = 30,
     .text = "Gathering information",
     .look = Look::StatusWord,
     .scale = true},
    {.stage = RunStage::Printing,
     .blank = {22, 25},
     .row = kStatusRow,
     .column = 36,
     .text = "Printing",
     .look = Look::StatusWord,
     .scale = true},
    {.stage = RunStage::PrintingToFile,
     .blank = {22, 25},
     .row = kStatusRow,
     .column = 32,
     .text = "Printing to file",
     .look = Look::StatusWord,
     .scale = true},
    {.stage = RunStage::PrintingRecords,
     .blank = {22, 25},
     .row = kStatusRow,
     .column = 32,
     .text = "Printing to file",
     .look = Look::StatusWord},
    {.stage = RunStage::IndexBegins, .cursorRow = 23, .cursorColumn = 1},
    {.stage = RunStage::Indexing, .blank = {25}, .scale = true},
    {.stage = RunStage::PassDone, .fresh = true},
};

// Every stage has its row of the table, at its own number.
constexpr bool everyStageInOrder() {
  // Runs at compile time. A row missing in the middle shifts the later ones: without the row of
  // stage 4, stage 5 stands at position 4 and the comparison fails.
  int number = 0;
  for (const StageScreen& screen : kStageScreens) {
    if (static_cast<int>(screen.stage) != number++) return false;
  }
  // Catches rows missing at the end, where each comparison above still matches. It counts up to
  // PassDone, so PassDone has to remain the last stage of the enumeration.
  return number == static_cast<int>(RunStage::PassDone) + 1;
}
static_assert(everyStageInOrder(), "kStageScreens lists every RunStage in its order");

const StageScreen* screenOf(RunStage stage) {
  // A negative number becomes a huge one when cast to size_t, so the single comparison below
  // rejects values on both sides of the table.
  const auto number = static_cast<size_t>(stage);
  return number < std::size(kStageScreens) ? &kStageScreens[number] : nullptr;
}

void drawText(Context& context, const StageScreen& shown) {
  Screen& screen = context.screen();
  const RunSettings& settings = context.settings();
  switch (shown.look) {
    case Look::Plain:
      screen.writeAt(shown.row, shown.column, shown.text);
      break;
    case Look::Emphasis:
      // Not set back afterwards: the progress scale of the checking stages is called with these
      // colours in force.
      screen.setColors(settings.emphasisColors);
      screen.writeAt(shown.row, shown.column, shown.text);
      break;
    case Look::StatusWord:
      screen.setColors(blinking(settings.emphasisColors));
      screen.writeAt(shown.row, shown.column, shown.text);
      // Without this, whatever is written next in the colours in force would blink too.
      screen.setColors(settings.normalColors);
      break;
  }
}

}  // namespace

void ScreenProgress::stage(RunStage stage) {
  const StageScreen* shown = screenOf(stage);
  if (shown == nullptr) return;
  Screen& screen = context_.screen();
  // Clearing comes before all other drawing, as it would wipe out the stage's own text. The banner
  // has to be drawn again after it.
  if (shown->fresh) {
    screen.setColors(context_.settings().normalColors);
    screen.clear();
    drawBanner(context_);
  }
  // Comes before the text because row 22 is both blanked and written: a shorter word would
  // otherwise leave the end of a longer one, as "Printing" after "Gathering information".
  if (shown->blank.size() > 0) {
    screen.setColors(context_.settings().normalColors);
    for (int row : shown->blank) screen.blank(row, 1, kScreenCols);
  }
  if (shown->text != nullptr) drawText(context_, *shown);
  if (shown->scale) showProgressScale(context_);
  if (shown->cursorRow > 0 && shown->cursorColumn > 0) {
    screen.moveCursor(shown->cursorRow, shown->cursorColumn);
  } else if (shown->cursorRow > 0) {
    // Starts from where the text left the cursor: a heading on row 15 leads to the start of row
    // 16. The number in cursorRow is only tested for being above 0 here.
    screen.newLine();
  }
  // A stage without a count column leaves the last one in force, so after "Finding individuals" a
  // count still goes to column 35 while the checking stage is shown.
  if (shown->countColumn > 0) countColumn_ = shown->countColumn;
}

void ScreenProgress::count(int32_t value) {
  // Counts told before the first heading that has a count column are dropped.
  if (countColumn_ > 0) showCount5(context_, kHeadingRow, countColumn_, value);
}

void ScreenProgress::step(int32_t item, int32_t total) { showProgress(context_, item, total); }

}  // namespace kelvor
