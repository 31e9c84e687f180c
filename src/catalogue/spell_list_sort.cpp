// SpellList::SortByKeys: the catalogue's sort by level or by name.
//
// Most comparisons of a sort decide on the first bytes of the two keys, so
// the sort compares those in an array of small entries and touches neither
// a node nor a record for them: an entry holds the head of the spell's key
// (SpellKeyHead: its first ten bytes as CompareSpells sees them), the
// spell's place in the list, its tag and its name length as read. Heads
// never order two spells against CompareSpells, so sorting by them, then by
// place, puts every spell where the comparison does, but among the spells
// whose heads are equal; those runs are then sorted by CompareSpells on the
// whole keys, stably. The order is exactly the list's stable sort by
// Compare.
//
// The spells then take the places the list had in memory, in their new
// order: the k-th spell's record moves to the k-th record's place (the
// records trade places in cycles, one held aside at a time, followed through
// a compact array of places), and the nodes are made anew in one fresh
// block, one after another. A list whose nodes and records lay forward in
// memory (a load, a sort) thus lies forward again, and a walk of it reads
// memory forward.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "catalogue/spell_list.h"
#include "catalogue/spell_order.h"
#include "pc/memory.h"

namespace grimwell {
namespace {

// The head of a spell's key (SpellKeyHead, held apart so the entry takes 16
// bytes), the spell's tag, its name length as read and its place.
struct SortEntry {
  std::uint64_t first = 0;
  std::uint16_t more = 0;
  std::uint8_t tag = 0;
  std::uint8_t extra = 0;
  std::uint32_t place = 0;  // in the list before the sort
};
static_assert(sizeof(SortEntry) == 16);

constexpr std::uint32_t kMoved = 0xFFFFFFFF;

bool SameKeyBytes(const SortEntry& a, const SortEntry& b) {
  return a.first == b.first && a.more == b.more;
}

// Reports whether a comes before b in the new order by the first bytes,
// then by place.
template <bool Ascending>
bool BeforeByKeyBytes(const SortEntry& a, const SortEntry& b) {
  if (a.first != b.first) return Ascending ? a.first < b.first : a.first > b.first;
  if (a.more != b.more) return Ascending ? a.more < b.more : a.more > b.more;
  return a.place < b.place;
}

// An array of count Ts whose bytes are taken from the memory budget for as
// long as it lives; null when the budget or the allocator has none.
template <typename T>
class TakenArray {
 public:
  TakenArray() = default;
  explicit TakenArray(std::size_t count) {
    const auto bytes = static_cast<std::int64_t>(count * sizeof(T));
    auto& memory = pc::TheMemory();
    if (memory.LargestFreeBlock() < bytes || !memory.Take(bytes)) return;
    data_.reset(new (std::nothrow) T[count]);
    if (data_) {
      taken_ = bytes;
    } else {
      memory.Give(bytes);
    }
  }
  TakenArray(TakenArray&& other) noexcept
      : data_(std::move(other.data_)), taken_(std::exchange(other.taken_, 0)) {}
  TakenArray& operator=(TakenArray&& other) noexcept {
    Reset();
    data_ = std::move(other.data_);
    taken_ = std::exchange(other.taken_, 0);
    return *this;
  }
  ~TakenArray() { Reset(); }

  // Frees the array and gives its bytes back.
  void Reset() {
    data_.reset();
    pc::TheMemory().Give(taken_);
    taken_ = 0;
  }
  T* Get() const { return data_.get(); }
  T& operator[](std::size_t i) const { return data_[i]; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  std::unique_ptr<T[]> data_;
  std::int64_t taken_ = 0;
};

// Where the record of each place in the list lies: one after another from
// base where they do (a loaded index, a sorted one), else as the array says.
struct Places {
  std::uint8_t* base;
  std::uint8_t* const* apart;  // null while the records lie one after another
  std::uint8_t* operator[](std::size_t place) const {
    return apart == nullptr ? base + place * kSpellRecordSize : apart[place];
  }
};

// A spell's whole key for the runs, in byte form, and its entry.
struct WholeKey {
  std::uint8_t bytes[kSpellKeyBytes];
  SortEntry entry;
};

// Room for the whole keys of runs, taken from the memory budget and given
// back as it grows and at the end.
class WholeKeys {
 public:
  // Returns room for count keys, or null when the budget or the allocator
  // has none.
  WholeKey* For(std::size_t count) {
    if (count <= room_) return keys_.Get();
    keys_.Reset();
    keys_ = TakenArray<WholeKey>(count);
    room_ = keys_ ? count : 0;
    return keys_.Get();
  }

 private:
  TakenArray<WholeKey> keys_;
  std::size_t room_ = 0;
};

// Sorts a run by copies of its whole keys: each record is read once, the
// ones further on asked for ahead.
void SortRunByCopies(SortEntry* run, std::size_t count, const Places& records, WholeKey* keys,
                     std::uint16_t key, bool ascending) {
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) __builtin_prefetch(records[run[i + kAhead].place]);
    PutKeyBytes(KeyOfRecordBytes(records[run[i].place]), key, keys[i].bytes);
    keys[i].entry = run[i];
  }
  std::stable_sort(keys, keys + count, [ascending](const WholeKey& a, const WholeKey& b) {
    const int c = std::memcmp(a.bytes, b.bytes, kSpellKeyBytes);
    return ascending ? c < 0 : c > 0;
  });
  for (std::size_t i = 0; i < count; ++i) run[i] = keys[i].entry;
}

// Sorts a run by the records themselves.
void SortRunByRecords(SortEntry* run, std::size_t count, const Places& records, std::uint16_t key,
                      bool ascending) {
  std::stable_sort(run, run + count,
                   [&records, key, ascending](const SortEntry& a, const SortEntry& b) {
                     return SortsBefore(KeyOfRecordBytes(records[a.place]),
                                        KeyOfRecordBytes(records[b.place]), key, ascending);
                   });
}

// Sorts the runs of equal first bytes, each already in place order, stably
// by the whole key: by copies of their keys, or by their records where the
// copies do not fit the memory budget.
void SortRuns(SortEntry* entries, std::size_t n, const Places& records, std::uint16_t key,
              bool ascending) {
  WholeKeys room;
  std::size_t start = 0;
  while (start < n) {
    std::size_t end = start + 1;
    while (end < n && SameKeyBytes(entries[start], entries[end])) ++end;
    const std::size_t count = end - start;
    if (count > 1) {
      if (WholeKey* keys = room.For(count)) {
        SortRunByCopies(entries + start, count, records, keys, key, ascending);
      } else {
        SortRunByRecords(entries + start, count, records, key, ascending);
      }
    }
    start = end;
  }
}

// Moves the record of the spell at place from[k] to records[k], for every
// k: each cycle of places with one record held aside. A cycle's records lie
// anywhere in memory, so a second walker runs kAhead places ahead along the
// cycle and asks for each record it passes; the copies then find their
// records in the cache. The places are a compact array of their own, which
// stays in the cache while the records stream past it: following a cycle
// waits on that array only.
void MoveRecords(std::uint32_t* from, std::size_t n, const Places& records) {
  constexpr std::size_t kAhead = 16;
  const auto ask = [&records](std::size_t place) {
    const std::uint8_t* record = records[place];
    __builtin_prefetch(record);
    __builtin_prefetch(record + kSpellRecordSize - 1);
  };
  std::uint8_t held[kSpellRecordSize];
  for (std::size_t k = 0; k < n; ++k) {
    if (from[k] == kMoved) continue;
    if (from[k] == k) {
      from[k] = kMoved;
      continue;
    }
    // ahead: the place kAhead steps along the cycle, or k once it got there.
    std::size_t ahead = k;
    for (std::size_t i = 0; i < kAhead && (i == 0 || ahead != k); ++i) {
      ahead = from[ahead];
      ask(ahead);
    }
    std::memcpy(held, records[k], kSpellRecordSize);
    std::size_t to = k;
    for (;;) {
      const std::size_t source = from[to];
      from[to] = kMoved;
      if (source == k) {
        std::memcpy(records[to], held, kSpellRecordSize);
        break;
      }
      if (ahead != k) {
        ahead = from[ahead];
        ask(ahead);
      }
      std::memcpy(records[to], records[source], kSpellRecordSize);
      to = source;
    }
  }
}

struct Layout {
  const SortEntry* entries;
  Places records;
};

}  // namespace

bool SpellList::SortByKeys(std::uint16_t key, bool ascending) {
  if (key != kSortByLevel && key != kSortByName) return false;
  const auto n = static_cast<std::size_t>(GetCount());
  TakenArray<SortEntry> entries(n);
  TakenArray<std::uint32_t> from(n);
  if (!entries || !from) return false;
  // The records' addresses, once one is found out of line with the first.
  TakenArray<std::uint8_t*> apart;
  std::uint8_t* const base = GetHead()->element;
  std::size_t cursor = n;
  std::size_t i = 0;
  for (const ListNode* node = GetHead(); node != nullptr; node = node->next, ++i) {
    if (!apart && node->element != base + i * kSpellRecordSize) {
      apart = TakenArray<std::uint8_t*>(n);
      if (!apart) return false;
      for (std::size_t j = 0; j < i; ++j) apart[j] = base + j * kSpellRecordSize;
    }
    if (apart) apart[i] = node->element;
    SortEntry& e = entries[i];
    const SpellKeyHead head = HeadOf(KeyOfRecordBytes(node->element), key);
    e.first = head.first;
    e.more = head.more;
    e.tag = node->tag;
    e.extra = node->extra;
    e.place = static_cast<std::uint32_t>(i);
    if (node == GetCursor()) cursor = i;
  }
  if (ascending) {
    std::sort(entries.Get(), entries.Get() + n,
              [](const SortEntry& a, const SortEntry& b) { return BeforeByKeyBytes<true>(a, b); });
  } else {
    std::sort(entries.Get(), entries.Get() + n,
              [](const SortEntry& a, const SortEntry& b) { return BeforeByKeyBytes<false>(a, b); });
  }
  const Places places{base, apart.Get()};
  SortRuns(entries.Get(), n, places, key, ascending);
  std::size_t new_cursor = n;
  for (std::size_t k = 0; k < n; ++k) {
    if (entries[k].place == cursor) new_cursor = k;
    from[k] = entries[k].place;
  }
  // The k-th node points at the k-th record's place, which then receives
  // the k-th spell's record.
  const Layout layout{entries.Get(), places};
  RemakeNodes(
      [](std::size_t k, const void* context) {
        const auto* l = static_cast<const Layout*>(context);
        return NodeContent{l->records[k], l->entries[k].tag, l->entries[k].extra};
      },
      &layout, new_cursor);
  entries.Reset();
  MoveRecords(from.Get(), n, places);
  for (ListNode* node = GetHead(); node != nullptr; node = node->next) {
    node->key = node->element[kRecordLevelAt];
  }
  return true;
}

}  // namespace grimwell
