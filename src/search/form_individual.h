// One individual's texts written into the Individual Search form.
#pragma once

#include "core/program_state.h"
#include "paf/names.h"
#include "paf/paf_files.h"

namespace kelvor {

// Writes the individual's surname, given names, title, sex and the places of
// the four events, in the normal colours and as stored (not upper-cased),
// each at the start of its field on a form drawn before (drawSearchForm).
// Nothing around the texts is cleared; the four date lines stay as the form
// drew them. Links outside NAME2.DAT show nothing. A sex byte of 0 shows as
// a blank. Leaves the normal colours in force.
void showIndividualOnForm(Context& context, NameFile& names, const IndividualRecord& individual);

}  // namespace kelvor
