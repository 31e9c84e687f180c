// SetUpScreen: the text screen the program works on: 80 x 25 colour text
// mode, the gothic font from gothic.fnt (when gothic_font is on and the adapter
// takes a font), the softer palette, no cursor, and the blue shaded
// background on which every window stands.
#pragma once

namespace grimwell {

void SetUpScreen(bool gothic_font);

}  // namespace grimwell
