/*
 * Turns parsed keys and mouse events into text, and replays the same bytes in different pieces to
 * prove that the split does not matter. ParseEveryWay calls ParsePieces for each split; that feeds
 * a new KeyParser, collects its queue through TakeInputs and formats it with ShowInputs. ShowKeys
 * uses the same formatter, so expected and actual text agree exactly when the inputs look alike.
 */
#include "parsed_inputs.h"

#include <cstdio>

namespace grimwell::platform {
namespace {

const char* ButtonName(pc::MouseButton b) {
  switch (b) {
    case pc::MouseButton::kLeftButton:
      return "left";
    case pc::MouseButton::kMiddleButton:
      return "middle";
    case pc::MouseButton::kRightButton:
      return "right";
    case pc::MouseButton::kWheelUp:
      return "wheel-up";
    case pc::MouseButton::kWheelDown:
      return "wheel-down";
    case pc::MouseButton::kWheelLeft:
      return "wheel-left";
    case pc::MouseButton::kWheelRight:
      return "wheel-right";
    case pc::MouseButton::kOther:
      return "other";
    case pc::MouseButton::kUnnamed:
      return "unnamed";
  }
  // Reached only for a value outside the enumeration.
  return "?";
}

const char* ActionName(pc::MouseAction a) {
  switch (a) {
    case pc::MouseAction::kPress:
      return "press";
    case pc::MouseAction::kRelease:
      return "release";
    case pc::MouseAction::kMotion:
      return "motion";
  }
  return "?";
}

// Reads the pieces in turn, a pause just short of the timeout after each
// but the last, then lets the timeout pass.
std::string ParsePieces(const std::vector<std::string_view>& pieces, bool mouse, int timeout_ms) {
  // A new parser for each reading, so nothing pending from one split can affect another.
  KeyParser p(timeout_ms);
  p.SetMouse(mouse);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) p.Tick(timeout_ms - 1);
    p.Feed(pieces[i]);
  }
  p.Tick(timeout_ms);
  std::string shown = ShowInputs(TakeInputs(p));
  // Makes the text differ from the expected keys when the parser has not come to rest after the
  // full timeout.
  if (p.State() != KeyParser::Status::kIdle) shown += " (still reading)";
  return shown;
}

}  // namespace

std::string ShowInputs(const std::vector<pc::Input>& inputs) {
  std::string s;
  // Room enough: the longest mouse line, with two eleven-character numbers and all modifiers,
  // takes 67 characters and the NUL.
  char buf[96];
  for (const pc::Input& in : inputs) {
    if (!s.empty()) s += " | ";
    if (in.IsMouse()) {
      const pc::MouseEvent& m = in.mouse;
      std::snprintf(buf, sizeof buf, "mouse %s %s %d,%d%s%s%s", ButtonName(m.button),
                    ActionName(m.action), m.col, m.row,
                    (m.modifiers & pc::kMouseShift) ? " +shift" : "",
                    (m.modifiers & pc::kMouseAlt) ? " +alt" : "",
                    (m.modifiers & pc::kMouseCtrl) ? " +ctrl" : "");
    } else {
      // The character code comes first and the scan code second, both in hex.
      std::snprintf(buf, sizeof buf, "key %02X:%02X", in.key.code, in.key.scan);
    }
    s += buf;
  }
  return s;
}

std::string ShowKeys(const std::vector<pc::PcKey>& keys) {
  std::vector<pc::Input> inputs;
  for (const pc::PcKey& k : keys) inputs.push_back(pc::Input::Key(k));
  return ShowInputs(inputs);
}

std::vector<pc::Input> TakeInputs(KeyParser& p) {
  std::vector<pc::Input> out;
  while (p.HasInput()) out.push_back(p.TakeInput());
  return out;
}

std::string ParseEveryWay(std::string_view bytes, bool mouse, int timeout_ms) {
  std::string whole = ParsePieces({bytes}, mouse, timeout_ms);
  std::vector<std::string_view> bytewise;
  for (std::size_t i = 0; i < bytes.size(); ++i) bytewise.push_back(bytes.substr(i, 1));
  const std::string one_by_one = ParsePieces(bytewise, mouse, timeout_ms);
  if (one_by_one != whole) return "whole: " + whole + "; byte by byte: " + one_by_one;
  // Starts at 1 so that neither piece is empty. Three bytes give two cuts and a single byte none;
  // the work grows with the square of the length, so inputs should stay short.
  for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
    const std::string halves =
        ParsePieces({bytes.substr(0, cut), bytes.substr(cut)}, mouse, timeout_ms);
    if (halves != whole) {
      return "whole: " + whole + "; cut after " + std::to_string(cut) + ": " + halves;
    }
  }
  return whole;
}

}  // namespace grimwell::platform
