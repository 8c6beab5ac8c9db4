// The locales a test of the calendar language needs. A fresh machine has
// only C and C.UTF-8; CI generates the others (.ci/run), so a missing one
// fails there and skips the test elsewhere.
#pragma once

#include <locale.h>

#include <string>

#include "support/outside_tool.h"

namespace kelvor::testing {

inline bool localeInstalled(const std::string& name) {
  const locale_t locale = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return false;
  freelocale(locale);
  return true;
}

// The languages of po/, each with the locale its tests run in.
inline constexpr const char* kTranslatedLocales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "es_ES.UTF-8",
                                                     "nl_NL.UTF-8"};

}  // namespace kelvor::testing

#define KELVOR_REQUIRE_LOCALES()                                       \
  do {                                                                 \
    for (const char* locale : ::kelvor::testing::kTranslatedLocales) { \
      if (::kelvor::testing::localeInstalled(locale)) continue;        \
      if (::kelvor::testing::inContinuousIntegration()) {              \
        FAIL() << "the locale " << locale << " is not installed";      \
      }                                                                \
      GTEST_SKIP() << "the locale " << locale << " is not installed";  \
    }                                                                  \
  } while (false)
