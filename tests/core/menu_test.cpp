/*
 * Checks which keys a menu accepts and what it draws. Each test queues its keys on a
 * VirtualConsole first and then calls MenuSelector, which reads until a key fits an item or the
 * zero item. Called with a plain list it returns the item's number, and with a menu the value
 * stored with that item.
 */
#include "core/menu.h"

#include <gtest/gtest.h>

#include "shell/menus.h"

namespace kelvor {
namespace {

// The title comes first and the text of the zero item last; what stands between them is lettered
// from A.
const MenuList kOneItem{"Title", "Only item", "Back"};

struct KeyCase {
  const char* name;
  KeyCode key;
};

TEST(MenuSelector, OneItemListAcceptsOnlyAAndZero) {
  const std::pair<KeyCode, int> accepted[] = {{'A', 1}, {'a', 1}, {'0', 0}};
  for (auto [key, expected] : accepted) {
    VirtualConsole vc;
    vc.keyboard.press(key);
    EXPECT_EQ(MenuSelector(vc.console, kOneItem), expected) << "key " << key;
  }
}

TEST(MenuSelector, IgnoresEveryOtherKeySilently) {
  // The at sign is one below 'A', so counting letters from 64 would make it item 0. The extended A
  // has a low byte of 0 and must not pass for the letter.
  const KeyCase ignored[] = {
      {"B beyond the last item", 'B'},
      {"b", 'b'},
      {"F", 'F'},
      {"digit 9", '9'},
      {"digit 1", '1'},
      {"Enter", keys::kEnter},
      {"Esc", keys::kEsc},
      {"Up", keys::kUp},
      {"Down", keys::kDown},
      {"Left", keys::kLeft},
      {"F1", keys::kF1},
      {"Ctrl+A", 1},
      {"blank", ' '},
      {"at sign", '@'},
      {"extended A", 'A' * 256},
  };
  for (const KeyCase& c : ignored) {
    VirtualConsole vc;
    // The '0' ends the menu. A key wrongly taken as 0 would return the same result but leave this
    // '0' unread, which the check of remaining() catches.
    vc.keyboard.press({c.key, '0'});
    EXPECT_EQ(MenuSelector(vc.console, kOneItem), 0) << c.name;
    EXPECT_EQ(vc.keyboard.remaining(), 0u) << c.name;
    EXPECT_EQ(vc.sound.bells + vc.sound.tones, 0) << c.name;
  }
}

TEST(MenuSelector, MainMenuLettersInEitherCase) {
  for (int i = 1; i <= 5; ++i) {
    // For i = 1 these are 'A' (65) and 'a' (97), for i = 5 'E' and 'e'.
    for (KeyCode key : {64 + i, 96 + i}) {
      VirtualConsole vc;
      vc.keyboard.press({'F', '9', keys::kF1, key});
      EXPECT_EQ(MenuSelector(vc.console, mainMenu().list()), i) << "key " << key;
      VirtualConsole typed;
      typed.keyboard.press(key);
      EXPECT_EQ(MenuSelector(typed.console, mainMenu()),
                mainMenu().items[static_cast<size_t>(i - 1)].value)
          << "key " << key;
    }
  }
}

TEST(MenuSelector, DrawsTitleItemsAndTheZeroItem) {
  VirtualConsole vc;
  vc.keyboard.press('0');
  MenuSelector(vc.console, mainMenu());
  const char* expected[] = {
      "Main Menu",
      "",
      "",
      "A. Data directory",
      "B. Events",
      "C. Print options",
      "D. Modifiers",
      "E. Execution",
      "0. Return to System",
  };
  for (int i = 0; i < 9; ++i) {
    std::string row = expected[i][0] == '\0' ? "" : std::string(19, ' ') + expected[i];
    EXPECT_EQ(vc.screen.rowTrimmed(8 + i), row) << "row " << 8 + i;
  }
}

TEST(MenuSelector, BlanksThirtyColumnsOfEachItemRowButNotTitleOrZeroRow) {
  VirtualConsole vc;
  for (int row = 1; row <= 25; ++row) vc.screen.writeAt(row, 1, std::string(80, 'x'));
  vc.keyboard.press('0');
  MenuSelector(vc.console, kOneItem);
  EXPECT_EQ(vc.screen.rowText(8), std::string(19, 'x') + "Title" + std::string(56, 'x'));
  // The 12 characters of the item and 18 blanks fill columns 20 to 49; the x's go on from column
  // 50.
  EXPECT_EQ(vc.screen.rowText(11),
            std::string(19, 'x') + "A. Only item" + std::string(18, ' ') + std::string(31, 'x'));
  EXPECT_EQ(vc.screen.rowText(12), std::string(19, 'x') + "0. Back" + std::string(54, 'x'));
}

}  // namespace
}  // namespace kelvor
