#include "search/search_individual.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/edit_field.h"
#include "core/yes_no.h"
#include "paf/names.h"
#include "run/run_files.h"
#include "search/form_individual.h"
#include "search/search_criteria.h"
#include "search/search_form.h"

namespace kelvor {

namespace {

constexpr int kMessageRow = 23;
constexpr int kMessageWidth = 60;
constexpr int kMatchQuestionWidth = 46;
constexpr int kKeyHelpRow = 25;

// The texts typed into the form and what they ask for. A field's criterion
// is up to date when the text it was taken from is the field's text; only a
// field left with F2 can differ.
struct FormState {
  std::array<std::string, kSearchFieldCount> texts;
  std::array<std::string, kSearchFieldCount> takenTexts;
  SearchCriteria criteria{};
};

void drawEmptyForm(Context& context) {
  drawSearchForm(context);
  Screen& screen = context.screen();
  screen.setColors(context.settings().emphasisColors);
  screen.writeAt(kKeyHelpRow, 1, "F1 - Search");
  screen.writeAt(kKeyHelpRow, 15, "F2 - Quit");
  screen.setColors(context.settings().normalColors);
}

void writeEmphasised(Context& context, int row, const std::string& text) {
  Screen& screen = context.screen();
  screen.setColors(context.settings().emphasisColors);
  screen.writeAt(row, 1, text);
  screen.setColors(context.settings().normalColors);
}

// The record number of a typed name or place, or 0 after telling the user
// that NAME2.DAT does not hold it.
int32_t lookUpName(Context& context, NameFile& names, const std::string& text) {
  const int32_t link = findNameRecord(names, text);
  if (link == 0) {
    Screen& screen = context.screen();
    screen.writeAt(kMessageRow, 1, "Name not found in NAME2.DAT.  Hit <Enter>");
    context.waitKey();
    screen.blank(kMessageRow, 1, kMessageWidth);
  }
  return link;
}

// Takes the criterion of `field` from its text; false when the text is
// refused and the field has to be edited again.
bool takeField(Context& context, NameFile& names, FormState& form, int field) {
  const size_t i = static_cast<size_t>(field - 1);
  const SearchField& place = searchField(field);
  std::string& text = form.texts[i];
  FieldCriterion criterion;
  switch (place.kind) {
    case FieldKind::Name:
      if (!text.empty()) {
        criterion.link = lookUpName(context, names, text);
        if (criterion.link == 0) return false;
      }
      break;
    case FieldKind::Sex: {
      text = upperCaseAscii(text);
      context.screen().writeAt(place.row, place.column, text);
      const SexEntry entry = readSexText(text);
      if (!entry.accepted) return false;
      criterion.sex = entry.sex;
      break;
    }
    case FieldKind::Date:
      criterion.date = dateCriterion(text);
      break;
  }
  form.criteria[i] = criterion;
  form.takenTexts[i] = text;
  return true;
}

// Brings every criterion up to date with its text before a search. Returns
// 0 when all are, or the first field whose text is refused.
int refusedStaleField(Context& context, NameFile& names, FormState& form) {
  for (int field = 1; field <= kSearchFieldCount; ++field) {
    const size_t i = static_cast<size_t>(field - 1);
    if (form.texts[i] == form.takenTexts[i]) continue;
    if (!takeField(context, names, form, field)) return field;
  }
  return 0;
}

// True when the user confirms leaving the form; otherwise the question is
// blanked again.
bool confirmQuit(Context& context) {
  Screen& screen = context.screen();
  while (true) {
    screen.writeAt(kMessageRow, 1, "Are you sure? (Y/N)");
    const KeyCode key = context.waitKey();
    if (key == 'Y' || key == 'y') return true;
    if (key == 'N' || key == 'n') {
      screen.blank(kMessageRow, 1, kMessageWidth);
      return false;
    }
  }
}

enum class Offer { Accepted, GoOn, Stop };

Offer offerMatch(Context& context, NameFile& names, RunState& run, int32_t rin) {
  drawSearchForm(context);
  showIndividualOnForm(context, names, run.individual);
  writeEmphasised(context, kMessageRow,
                  "RIN = " + std::to_string(rin) + "  Is this the match? (Y/N)");
  if (waitForYesOrNo(context.console)) return Offer::Accepted;
  context.screen().blank(kMessageRow, 1, kMatchQuestionWidth);
  writeEmphasised(context, kMessageRow, "Continue with the search? (Y/N)");
  if (!waitForYesOrNo(context.console)) return Offer::Stop;
  context.screen().write(" Y");
  return Offer::GoOn;
}

int32_t runSearch(Context& context, NameFile& names, RunState& run,
                  const SearchCriteria& criteria) {
  context.screen().writeAt(kMessageRow, 1, "Searching ...");
  // Records the header promises but the file does not hold would all read
  // as empty records; a damaged count must not make the walk endless.
  const int64_t inFile = std::max<int64_t>(run.indivFile.recordsInFile() - 1, 0);
  const int64_t last = std::min<int64_t>(context.settings().indivHeader.recordCount, inFile);
  for (int32_t rin = 1; rin <= last; ++rin) {
    readIndividual(run.indivFile, rin, run.individual);
    if (!matchesCriteria(criteria, run.individual, names.linked())) continue;
    switch (offerMatch(context, names, run, rin)) {
      case Offer::Accepted:
        return rin;
      case Offer::Stop:
        return -1;
      case Offer::GoOn:
        break;
    }
  }
  return 0;
}

}  // namespace

int32_t searchIndividual(Context& context, RunState& run) {
  NameFile names;
  openNames(context.state, names);
  FormState form;
  drawEmptyForm(context);
  Screen& screen = context.screen();
  int field = 1;
  while (true) {
    const SearchField& place = searchField(field);
    screen.setColors(context.settings().normalColors);
    screen.moveCursor(place.row, place.column);
    int exitCode = 0;
    EditField(context.console, form.texts[static_cast<size_t>(field - 1)], exitCode,
              place.maxLength);
    if (exitCode == kEditF2) {
      if (confirmQuit(context)) return -1;
      field = 1;
      continue;
    }
    if (!takeField(context, names, form, field)) continue;
    if (exitCode == kEditF1) {
      const int refused = refusedStaleField(context, names, form);
      if (refused == 0) return runSearch(context, names, run, form.criteria);
      field = refused;
      continue;
    }
    field = fieldAfterMove(field, exitCode);
  }
}

}  // namespace kelvor
