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

struct StageScreen {
  RunStage stage;
  bool fresh;                        // cleared in the normal colours, with the banner
  std::initializer_list<int> blank;  // rows blanked in the normal colours first
  int row;                           // where the text goes; 0: no text
  int column;
  const char* text;
  Look look;
  bool scale;        // the progress scale follows
  int countColumn;   // where the stage's count shows on row 15; 0: none
  int cursorRow;     // where the cursor goes last; 0: where the drawing left it
  int cursorColumn;  // with cursorRow; 0 and a row: the start of the next line
};

// Every stage a run tells, in the order of RunStage.
constexpr StageScreen kStageScreens[] = {
    {RunStage::SelectionBegins,
     true,
     {},
     0,
     0,
     nullptr,
     Look::Plain,
     false,
     0,
     kHeadingRow,
     kHeadingColumn},
    {RunStage::SelectingIndividuals, true, {}, 0, 0, nullptr, Look::Plain, false, 0, 0, 0},
    {RunStage::FindingIndividuals,
     false,
     {},
     kHeadingRow,
     kHeadingColumn,
     "Finding individuals......",
     Look::Plain,
     false,
     35,
     0,
     0},
    {RunStage::FindingMarriages,
     false,
     {},
     kHeadingRow,
     kHeadingColumn,
     "Finding marriages........",
     Look::Plain,
     false,
     35,
     0,
     0},
    {RunStage::CheckingIndividuals,
     false,
     {},
     kStatusRow,
     30,
     "Checking Individuals",
     Look::Emphasis,
     true,
     0,
     0,
     0},
    {RunStage::CheckingMarriages,
     false,
     {},
     kStatusRow,
     31,
     "Checking Marriages",
     Look::Emphasis,
     true,
     0,
     0,
     0},
    {RunStage::FindingAncestors,
     true,
     {},
     kHeadingRow,
     kHeadingColumn,
     kFindingAncestors,
     Look::Plain,
     false,
     33,
     kHeadingRow + 1,
     0},
    {RunStage::FindingDescendants,
     true,
     {},
     kHeadingRow,
     kHeadingColumn,
     kFindingDescendants,
     Look::Plain,
     false,
     33,
     kHeadingRow + 1,
     0},
    {RunStage::Sorting, true, {}, kStatusRow, 36, "Sorting", Look::StatusWord, false, 0, 0, 0},
    {RunStage::SavingSorted,
     false,
     {22, 23, 24},
     kStatusRow,
     30,
     "Saving sorted information",
     Look::StatusWord,
     true,
     0,
     0,
     0},
    {RunStage::Gathering,
     false,
     {22, 23, 24},
     kStatusRow,
     30,
     "Gathering information",
     Look::StatusWord,
     true,
     0,
     0,
     0},
    {RunStage::Printing,
     false,
     {22, 25},
     kStatusRow,
     36,
     "Printing",
     Look::StatusWord,
     true,
     0,
     0,
     0},
    {RunStage::PrintingToFile,
     false,
     {22, 25},
     kStatusRow,
     32,
     "Printing to file",
     Look::StatusWord,
     true,
     0,
     0,
     0},
    {RunStage::PrintingRecords,
     false,
     {22, 25},
     kStatusRow,
     32,
     "Printing to file",
     Look::StatusWord,
     false,
     0,
     0,
     0},
    {RunStage::IndexBegins, false, {}, 0, 0, nullptr, Look::Plain, false, 0, 23, 1},
    {RunStage::Indexing, false, {25}, 0, 0, nullptr, Look::Plain, true, 0, 0, 0},
    {RunStage::PassDone, true, {}, 0, 0, nullptr, Look::Plain, false, 0, 0, 0},
};

// Every stage has its row of the table, at its own number.
constexpr bool everyStageInOrder() {
  int number = 0;
  for (const StageScreen& screen : kStageScreens) {
    if (static_cast<int>(screen.stage) != number++) return false;
  }
  return number == static_cast<int>(RunStage::PassDone) + 1;
}
static_assert(everyStageInOrder(), "kStageScreens lists every RunStage in its order");

const StageScreen* screenOf(RunStage stage) {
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
      screen.setColors(settings.emphasisColors);
      screen.writeAt(shown.row, shown.column, shown.text);
      break;
    case Look::StatusWord:
      screen.setColors(blinking(settings.emphasisColors));
      screen.writeAt(shown.row, shown.column, shown.text);
      screen.setColors(settings.normalColors);
      break;
  }
}

}  // namespace

void ScreenProgress::stage(RunStage stage) {
  const StageScreen* shown = screenOf(stage);
  if (shown == nullptr) return;
  Screen& screen = context_.screen();
  if (shown->fresh) {
    screen.setColors(context_.settings().normalColors);
    screen.clear();
    drawBanner(context_);
  }
  if (shown->blank.size() > 0) {
    screen.setColors(context_.settings().normalColors);
    for (int row : shown->blank) screen.blank(row, 1, kScreenCols);
  }
  if (shown->text != nullptr) drawText(context_, *shown);
  if (shown->scale) showProgressScale(context_);
  if (shown->cursorRow > 0 && shown->cursorColumn > 0) {
    screen.moveCursor(shown->cursorRow, shown->cursorColumn);
  } else if (shown->cursorRow > 0) {
    screen.newLine();
  }
  if (shown->countColumn > 0) countColumn_ = shown->countColumn;
}

void ScreenProgress::count(int32_t value) {
  if (countColumn_ > 0) showCount5(context_, kHeadingRow, countColumn_, value);
}

void ScreenProgress::step(int32_t item, int32_t total) { showProgress(context_, item, total); }

}  // namespace kelvor
