#include "ui/list_view.h"

#include "pc/keys.h"

namespace grimwell {
namespace {

// Returns the status a view takes from its list: the list's own number.
ViewStatus FromListStatus(ListStatus status) {
  switch (status) {
    case ListStatus::kOk:
      return ViewStatus::kOk;
    case ListStatus::kNoMemory:
      return ViewStatus::kBadRectOrListNoMemory;
    case ListStatus::kNoCurrent:
      return ViewStatus::kAlreadySavedOrListNoCurrent;
  }
  return ViewStatus::kOk;
}

}  // namespace

ListView::ListView(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2)
    : Window(x1, y1, x2, y2) {}

void ListView::LineUp() {
  if (top_ != nullptr && top_->prev != nullptr) top_ = top_->prev;
}

void ListView::LineDown() {
  if (top_ != nullptr && top_->next != nullptr) top_ = top_->next;
}

void ListView::PageUp() {
  // LineUp stops at the first node, so a page can be short: with ten rows, paging up from the
  // third node moves only two.
  for (int i = 0; i < InteriorRows(); ++i) LineUp();
}

void ListView::PageDown() {
  for (int i = 0; i < InteriorRows(); ++i) LineDown();
}

void ListView::SetList(LinkedList* list) {
  list_ = list;
  top_ = nullptr;
  if (list == nullptr) return;
  list->GoFirst();
  top_ = list->GetCursor();
  // Read after GoFirst, so that an empty list's result is the one that arrives here.
  status_ = FromListStatus(list->ReadStatus());
}

LinkedList* ListView::GetList() {
  return list_;
}

bool ListView::CanDraw() const {
  return list_ != nullptr && list_->GetCount() > 0 && visible_ != 0 && active_ != 0;
}

bool ListView::TakesEvent(const Event& ev) const {
  return (ev.view_id == 0 || ev.view_id == view_id_) && visible_ != 0 && active_ != 0 &&
         ev.kind == EventKind::kKey && ev.special;
}

bool ListView::ScrollKey(std::uint8_t code) {
  switch (code) {
    case pc::kScanUp:
      LineUp();
      break;
    case pc::kScanDown:
      LineDown();
      break;
    case pc::kScanPgUp:
      PageUp();
      break;
    case pc::kScanPgDn:
      PageDown();
      break;
    default:
      return false;
  }
  Draw();
  return true;
}

ShortString ListView::CurrentDisplayText() {
  if (list_ == nullptr || list_->AtEnd()) return ShortString();
  const std::uint8_t* text = list_->CurrentText();
  return text != nullptr ? ShortString::FromBytes(text) : ShortString();
}

}  // namespace grimwell
