// What the key parser makes of bytes, as text a test can compare: "key 00:48"
// for a key, "mouse left press 10,5 +ctrl" for a mouse event, joined by " | ".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pc/mouse.h"
#include "terminal/key_parser.h"

namespace grimwell::platform {

std::string ShowInputs(const std::vector<pc::Input>& inputs);
std::string ShowKeys(const std::vector<pc::PcKey>& keys);

// Takes every input the parser has queued.
std::vector<pc::Input> TakeInputs(KeyParser& p);

// Parses the bytes with the mouse on or off and lets the timeout pass at the
// end, three ways: all at once, one byte at a time and in two pieces at every
// cut, each read after a pause just short of the timeout. Returns the inputs
// shown when every way agrees; otherwise a text naming the first way that
// gave something else, which no expected value matches.
std::string ParseEveryWay(std::string_view bytes, bool mouse, int timeout_ms);

}  // namespace grimwell::platform
