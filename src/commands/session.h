// The session: what the commands of a run work on. The shell makes it once,
// after reading the settings, and hands it to every command of the main
// menu.
#pragma once

#include "base/short_string.h"
#include "catalogue/spell_list.h"
#include "catalogue/spell_text.h"
#include "config/settings.h"
#include "ui/menu_bar.h"
#include "ui/tag_list.h"

namespace grimwell {

// The Search command's text: at most 70 characters.
using SearchText = BasicShortString<70>;

struct Session {
  // Makes the session of the catalogue shown in window, with the menu bar
  // and the settings read at start-up; the spell texts are those of the
  // settings' spells directory.
  Session(SpellList& list, TagList& window, MenuBar& bar, const Settings& read)
      : catalogue(list),
        main_window(window),
        menu_bar(bar),
        settings(read),
        texts(read.spells_dir) {}

  SpellList& catalogue;
  TagList& main_window;  // the catalogue's window
  MenuBar& menu_bar;
  const Settings& settings;  // as read at start-up
  SpellTexts texts;          // the spell text files of the settings' spells directory
  SearchText pattern;        // the Search command's text, empty at start
};

}  // namespace grimwell
