// The catalogue of one's own that the desktop entries start in: the folder
// spells of the home directory, made as a copy of the installed demo
// catalogue the first time.
#pragma once

#include <string>

namespace grimwell {

// Returns the path of the installed demo catalogue: share/grimwell/demo
// beside the bin (or games) directory that holds the running program.
std::string InstalledDemoCatalogue();

// Makes HOME/spells (HOME from the environment, else the password file) as
// a copy of demo when nothing of that name is there, then enters it. A copy
// is made under a temporary name beside it and renamed into place whole, so
// an interrupted first start leaves no half catalogue; what is already
// there, even a half-made catalogue of the user's own, is never touched.
// Returns false with the reason in error.
bool EnterHomeCatalogue(const std::string& demo, std::string& error);

}  // namespace grimwell
