/*
 * Checks calendar days and keeps a pool in which equal texts share one stored copy. The pool
 * appends texts to one string and finds them through a hash table of slots that hold offset,
 * length and part of the hash. add and find expect the hash that hashOf gives for the same text,
 * addUntrimmed makes its own, and insert does the work for both ways of adding. lastEntry_ is left
 * at the entry last found or added.
 */
#include "tree/tree.h"

#include <cstring>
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

// Eight bytes a step, then mixed so that both the low bits (the slot) and
// the high bits (the tag kept in the slot) depend on every byte.
size_t hashBytes(std::string_view s) {
  constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  // Starting from the length keeps texts apart that differ in zero bytes at the end, since the
  // last word is filled up with zeros: 11 bytes are one full step and 3 bytes padded to 8.
  uint64_t h = s.size() * kMultiplier;
  size_t at = 0;
  for (; at + 8 <= s.size(); at += 8) {
    uint64_t word;
    std::memcpy(&word, s.data() + at, 8);
    h = (h ^ word) * kMultiplier;
    h ^= h >> 29;
  }
  if (at < s.size()) {
    uint64_t word = 0;
    std::memcpy(&word, s.data() + at, s.size() - at);
    h = (h ^ word) * kMultiplier;
  }
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  h ^= h >> 32;
  return static_cast<size_t>(h);
}

}  // namespace

bool isDayOfCalendar(int day, int month, int32_t year, Calendar calendar) {
  if (day == 0 || calendar == Calendar::Other) return true;
  if (month < 1 || month > 12 || day < 0 || day > 31) return false;
  // 29 February 1900 is refused in the Gregorian calendar and accepted in the Julian; with year 0
  // it passes without the leap year test.
  if (month == 2 && day == 29) return year == 0 || isLeapYear(year, calendar);
  return day <= kDaysInMonth[month - 1];
}

size_t TextPool::hashOf(std::string_view text) const { return hashBytes(trimmed(text)); }

Text TextPool::add(std::string_view text, size_t hash, bool& fits) {
  return insert(trimmed(text), hash, fits);
}

Text TextPool::addUntrimmed(std::string_view text, bool& fits) {
  return insert(text, hashBytes(text), fits);
}

// `hash` is hashBytes of `text`, as grow() makes it again.
Text TextPool::insert(std::string_view text, size_t hash, bool& fits) {
  fits = true;
  if (text.empty()) return {};
  // At most three quarters of the slots fill, so the probing below meets an empty slot and ends.
  // With 1024 slots the 769th text doubles the table.
  if ((used_ + 1) * 4 > slots_.size() * 3) grow();
  const auto tag = static_cast<uint32_t>(hash >> 32);
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.text.empty()) {
      // Offsets have 32 bits. The test comes before the slot is filled, so a text that does not
      // fit leaves the texts and entries as they were.
      if (texts_.size() + text.size() + 1 > UINT32_MAX) {
        fits = false;
        return {};
      }
      slot.text = Text{static_cast<uint32_t>(texts_.size()), static_cast<uint32_t>(text.size())};
      slot.hash = tag;
      slot.entry = static_cast<uint32_t>(used_);
      texts_.append(text);
      // Each text ends with a zero byte, so that its offset alone names it
      // (tree_records.h).
      texts_.push_back('\0');
      lastEntry_ = slot.entry;
      ++used_;
      return slot.text;
    }
    if (slot.hash == tag && slot.text.length == text.size() &&
        std::string_view(texts_).substr(slot.text.offset, slot.text.length) == text) {
      lastEntry_ = slot.entry;
      return slot.text;
    }
  }
}

std::optional<Text> TextPool::find(std::string_view text, size_t hash) {
  text = trimmed(text);
  if (text.empty()) return Text{};
  // Without slots the mask would wrap to all ones and the probe would read outside the table.
  if (slots_.empty()) return std::nullopt;
  const auto tag = static_cast<uint32_t>(hash >> 32);
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.text.empty()) return std::nullopt;
    if (slot.hash == tag && slot.text.length == text.size() &&
        std::string_view(texts_).substr(slot.text.offset, slot.text.length) == text) {
      lastEntry_ = slot.entry;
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
    // The slot keeps the high half of the hash, while the position needs the low bits, so the hash
    // is made again from the text. Offsets and entry numbers are copied unchanged, so a Text
    // handed out before stays valid.
    size_t at = hashBytes(std::string_view(texts_).substr(s.text.offset, s.text.length));
    while (!slots_[at & mask].text.empty()) ++at;
    slots_[at & mask] = s;
  }
}

}  // namespace kelvor::tree
