#include "tree/tree.h"

#include <functional>
#include <type_traits>

namespace kelvor::tree {

namespace {

// The records are written to files as they are: no padding, no pointers.
static_assert(std::is_trivially_copyable_v<Individual> && sizeof(Individual) == 92);
static_assert(std::is_trivially_copyable_v<Family> && sizeof(Family) == 40);
static_assert(std::is_trivially_copyable_v<Event> && sizeof(Event) == 32);
static_assert(std::is_trivially_copyable_v<PafIndividual> && sizeof(PafIndividual) == 76);
static_assert(std::is_trivially_copyable_v<PafFamily> && sizeof(PafFamily) == 16);
static_assert(std::is_trivially_copyable_v<PafNameLinks> && sizeof(PafNameLinks) == 6);
static_assert(std::is_trivially_copyable_v<PafHeader> && sizeof(PafHeader) == 24);

constexpr uint8_t kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool isLeapYear(int32_t year, Calendar calendar) {
  if (year % 4 != 0) return false;
  return calendar == Calendar::Julian || year % 100 != 0 || year % 400 == 0;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

bool isDayOfCalendar(int day, int month, int32_t year, Calendar calendar) {
  if (day == 0 || calendar == Calendar::Other) return true;
  if (month < 1 || month > 12 || day < 0 || day > 31) return false;
  if (month == 2 && day == 29) return year == 0 || isLeapYear(year, calendar);
  return day <= kDaysInMonth[month - 1];
}

size_t TextPool::hashOf(std::string_view text) const {
  return std::hash<std::string_view>{}(trimmed(text));
}

Text TextPool::add(std::string_view text, size_t hash, bool& fits) {
  return insert(trimmed(text), hash, fits);
}

Text TextPool::addUntrimmed(std::string_view text, bool& fits) {
  return insert(text, std::hash<std::string_view>{}(text), fits);
}

// `hash` is std::hash of `text`, as grow() makes it again.
Text TextPool::insert(std::string_view text, size_t hash, bool& fits) {
  fits = true;
  if (text.empty()) return {};
  if ((used_ + 1) * 4 > slots_.size() * 3) grow();
  const auto tag = static_cast<uint32_t>(hash >> 32);
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.text.empty()) {
      if (texts_.size() + text.size() > UINT32_MAX) {
        fits = false;
        return {};
      }
      slot.text = Text{static_cast<uint32_t>(texts_.size()), static_cast<uint32_t>(text.size())};
      slot.hash = tag;
      texts_.append(text);
      ++used_;
      return slot.text;
    }
    if (slot.hash == tag && slot.text.length == text.size() &&
        std::string_view(texts_).substr(slot.text.offset, slot.text.length) == text) {
      return slot.text;
    }
  }
}

void TextPool::grow() {
  std::vector<Slot> old(slots_.empty() ? 1024 : slots_.size() * 2);
  old.swap(slots_);
  const size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.text.empty()) continue;
    size_t at = std::hash<std::string_view>{}(
        std::string_view(texts_).substr(s.text.offset, s.text.length));
    while (!slots_[at & mask].text.empty()) ++at;
    slots_[at & mask] = s;
  }
}

}  // namespace kelvor::tree
