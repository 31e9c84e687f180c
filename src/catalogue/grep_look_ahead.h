// The grep's shortcut answered for a whole catalogue before the run, in the
// order of the spells' bytes in their text files. After a sort the
// catalogue's order jumps about the files, and each jump out of a file's
// buffer costs a read of it; found in file order, the spells that follow
// one another in a file are read on from the same buffer.
//
// The answers depend only on the bytes and on the memory free, which stays
// as it is until the run, so they are those the run would find spell by
// spell. Nothing is tagged here: the run takes the spells in catalogue
// order, tags by the answers, formats the spells answered kFormat and the
// ones with no answer, and reads the keys after each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "catalogue/grep_shortcut.h"
#include "catalogue/spell_list.h"
#include "catalogue/spell_text.h"

namespace grimwell {

class GrepLookAhead {
 public:
  // Walks the catalogue from its first spell to its end (the cursor is left
  // there) and finds what it can of the answers. Nothing is found for a
  // catalogue in file order already (the run reads it on as well), when
  // the shortcut is off or the arrays cannot be had, nor once a key is
  // waiting: the run reads it at its first spell.
  void Find(SpellList& catalogue, GrepShortcut& shortcut, SpellTextFiles& files);

  // Returns the answer for the spell at place k of the catalogue (0 for the
  // first) when it was found, nothing otherwise.
  std::optional<GrepShortcut::Answer> At(std::size_t k) const;

 private:
  // Notes each spell's place in the files and what the shortcut needs of its
  // record; false when the catalogue is in file order.
  bool Note(SpellList& catalogue, GrepShortcut& shortcut, std::vector<std::uint64_t>& order);

  // By place in the catalogue: the answer in the low bits once found, and
  // meanwhile what the record told.
  std::vector<std::uint8_t> spells_;
};

}  // namespace grimwell
