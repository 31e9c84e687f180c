#include "ui/list_view.h"

#include "platform/keys.h"

namespace grimwell {

ListView::ListView(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2)
    : Window(x1, y1, x2, y2) {}

void ListView::LineUp() {
  if (Top != nullptr && Top->Prev != nullptr) Top = Top->Prev;
}

void ListView::LineDown() {
  if (Top != nullptr && Top->Next != nullptr) Top = Top->Next;
}

void ListView::PageUp() {
  for (int i = 0; i < InteriorRows(); ++i) LineUp();
}

void ListView::PageDown() {
  for (int i = 0; i < InteriorRows(); ++i) LineDown();
}

void ListView::SetList(LinkedList* list) {
  List = list;
  Top = nullptr;
  if (list == nullptr) return;
  list->GoFirst();
  Top = list->GetCursor();
  Status = list->ReadStatus();
}

LinkedList* ListView::GetList() {
  return List;
}

bool ListView::CanDraw() const {
  return List != nullptr && List->GetCount() > 0 && Visible != 0 && Active != 0;
}

bool ListView::TakesEvent(const Event& ev) const {
  return (ev.ViewId == 0 || ev.ViewId == ViewId) && Visible != 0 && Active != 0 &&
         ev.Kind == EventKind::kKey && ev.Special;
}

bool ListView::ScrollKey(std::uint8_t code) {
  switch (code) {
    case platform::kScanUp:
      LineUp();
      break;
    case platform::kScanDown:
      LineDown();
      break;
    case platform::kScanPgUp:
      PageUp();
      break;
    case platform::kScanPgDn:
      PageDown();
      break;
    default:
      return false;
  }
  Draw();
  return true;
}

ShortString ListView::CurrentDisplayText() {
  if (List == nullptr || List->AtEnd()) return ShortString();
  const std::uint8_t* text = List->CurrentText();
  return text != nullptr ? ShortString::FromBytes(text) : ShortString();
}

}  // namespace grimwell
