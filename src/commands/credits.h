// The credits: the lines of CREDITS.TXT, shown and then the text screen set
// up again as at start-up.
#pragma once

namespace grimwell {

void ShowCredits();

}  // namespace grimwell
