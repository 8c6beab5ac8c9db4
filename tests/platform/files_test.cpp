/*
 * Checks how a leading tilde and the cache path are resolved to a home directory, by overriding
 * the environment and comparing the results with the password file's entry for the real user.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "support/scoped_env.h"

namespace kelvor {
namespace {

// Empty when the user has no entry or the entry has no directory; the null check comes first
// because a std::string cannot be built from a null pointer.
std::string passwordFileHome() {
  const passwd* entry = ::getpwuid(::getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

// "~/" and the per-user cache have the one home: $HOME when it is set and
// not empty, otherwise the password file's.
TEST(HomeDirectory, TildeAndTheCacheShareOneHome) {
  const std::string fromPasswd = passwordFileHome();
  ASSERT_FALSE(fromPasswd.empty()) << "the password file names no home of this user";
  // Unset so that a value from the surrounding environment cannot decide the cache path in place
  // of the home.
  const testing::ScopedEnv noCacheHome("XDG_CACHE_HOME", std::nullopt);
  struct Case {
    const char* label;
    std::optional<std::string> home;  // nothing: unset
    std::string expected;
  };
  const Case cases[] = {
      {"HOME set", "/srv/people/ann", "/srv/people/ann"},
      {"HOME unset", std::nullopt, fromPasswd},
      {"HOME empty", "", fromPasswd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const testing::ScopedEnv home("HOME", c.home);
    EXPECT_EQ(expandHome("~/paf/db"), c.expected + "/paf/db");
    // A bare tilde gains a closing slash: with HOME at /srv/people/ann it becomes
    // /srv/people/ann/.
    EXPECT_EQ(expandHome("~"), c.expected + "/");
    EXPECT_EQ(cacheDirectory(), c.expected + "/.cache/kelvor/");
  }
}

TEST(HomeDirectory, OnlyALeadingTildeIsTheHome) {
  const testing::ScopedEnv home("HOME", "/srv/people/ann");
  // Another user's "~ann" is not looked up, and an empty path stays empty.
  for (const char* path : {"~ann/paf", "/data/~/paf", "paf~/", ""}) {
    EXPECT_EQ(expandHome(path), path);
  }
}

}  // namespace
}  // namespace kelvor
