/*
 * Drives a TagList over a SpellList with key events and reads the outcome from both the list's
 * tags and the screen cells. The window keeps its own bar, while the list has a cursor of its own,
 * so the tests call SyncCursor before asking the list about the entry under the bar. Open attaches
 * the list before it shows the window; the last test does this the other way round.
 */
#include "ui/tag_list.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue/spell_list.h"
#include "catalogue/spell_record.h"
#include "pc/keys.h"
#include "support/virtual_machine.h"
#include "ui/screen.h"

namespace grimwell {
namespace {

using testing::VirtualMachineTest;

Event Key(std::uint8_t code, bool special = true) {
  return Event{EventKind::kKey, 0, code, special};
}

class TagListTest : public VirtualMachineTest {
 protected:
  void AddSpell(const std::string& name, std::uint8_t level) {
    SpellRecord r;
    r.SetName(name);
    r.level = level;
    spells_.AddRecord(r);
  }
  // The main spell window: columns 18 to 62, rows 5 to 22 inside.
  void Open(TagList& t) {
    t.SetList(&spells_);
    t.SetVisible(1);
    t.SetActive(1);
    t.Show();
  }
  SpellList spells_;
};

// The frame takes these columns and rows themselves. Inside, column 19 holds the left mark, names
// start at 20 and column 61 holds the right mark; entry n stands on row kY1 + n.
constexpr std::int16_t kX1 = 18, kY1 = 4, kX2 = 62, kY2 = 23;

TEST_F(TagListTest, EnterTogglesTheTagUnderTheBarAndMarksTheEntry) {
  AddSpell("Fireball", 3);
  AddSpell("Magic Missile", 1);
  AddSpell("Sleep", 1);
  TagList t(kX1, kY1, kX2, kY2);
  Open(t);
  EXPECT_EQ(Text(kX1 + 2, kY1 + 2, 13), "Magic Missile");

  Event down = Key(pc::kScanDown);
  t.HandleEvent(down);
  Event enter = Key(pc::kKeyEnter);
  t.HandleEvent(enter);
  EXPECT_EQ(enter.kind, EventKind::kKey);  // the caller sees Enter as it came
  // IsTagged and CurrentSpell answer for the list's cursor, so it must first be brought to the
  // entry under the bar.
  t.SyncCursor();
  EXPECT_TRUE(spells_.IsTagged());
  EXPECT_EQ(spells_.CurrentSpell().Name(), "Magic Missile");

  // Under the bar, the marks take the bar colour too.
  EXPECT_EQ(GetDisplay().At(kX1 + 1, kY1 + 2).ch, 0xAF);
  EXPECT_EQ(GetDisplay().At(kX2 - 1, kY1 + 2).ch, 0xAE);
  EXPECT_EQ(AttrAt(kX1 + 1, kY1 + 2), 0x78);
  // The same Event object moves the bar a second time, so the first call must have left it a key
  // event. Once the bar is gone, the marks show their own colour, 0x4F, and the name goes back to
  // 0x1F.
  t.HandleEvent(down);
  EXPECT_EQ(AttrAt(kX1 + 1, kY1 + 2), 0x4F);
  EXPECT_EQ(AttrAt(kX2 - 1, kY1 + 2), 0x4F);
  EXPECT_EQ(AttrAt(kX1 + 2, kY1 + 2), 0x1F);
  // Untagged entries have blank mark columns.
  EXPECT_EQ(Text(kX1 + 1, kY1 + 1, 1), " ");
  EXPECT_EQ(Text(kX2 - 1, kY1 + 3, 1), " ");

  Event up = Key(pc::kScanUp);
  t.HandleEvent(up);
  t.HandleEvent(enter);
  t.SyncCursor();
  EXPECT_FALSE(spells_.IsTagged());
  EXPECT_EQ(Text(kX1 + 1, kY1 + 2, 1), " ");
  EXPECT_EQ(spells_.ReadStatus(), ListStatus::kOk);
}

TEST_F(TagListTest, LongNamesNeverReachTheMarkColumns) {
  AddSpell(std::string(60, 'N'), 9);
  TagList t(20, 5, 40, 8);
  Open(t);
  Event enter = Key(pc::kKeyEnter);
  t.HandleEvent(enter);
  EXPECT_EQ(GetDisplay().At(21, 6).ch, 0xAF);
  // The interior runs from column 21 to 39, which is 19 cells. Two go to the marks, so 17 of the
  // 60 letters fit, in columns 22 to 38.
  EXPECT_EQ(Text(22, 6, 17), std::string(17, 'N'));
  EXPECT_EQ(GetDisplay().At(39, 6).ch, 0xAE);
  EXPECT_EQ(Text(40, 6, 1), "║");
}

TEST_F(TagListTest, EveryOtherKeyPassesAsItCame) {
  AddSpell("Light", 1);
  AddSpell("Darkness", 2);
  TagList t(kX1, kY1, kX2, kY2);
  Open(t);
  for (const Event& e : {Key(pc::kKeyEsc), Key(pc::kScanRight), Key('X', false)}) {
    // HandleEvent may change its event, so it gets a copy and e keeps the values to compare with.
    Event ev = e;
    t.HandleEvent(ev);
    EXPECT_EQ(ev.kind, EventKind::kKey);
    EXPECT_EQ(ev.code, e.code);
  }
  EXPECT_EQ(t.GetBarRow(), 1);
  for (spells_.GoFirst(); !spells_.AtEnd(); spells_.GoNext()) EXPECT_FALSE(spells_.IsTagged());
}

TEST_F(TagListTest, AWindowWithoutAListStaysBlankUntilOneIsAttached) {
  TagList t(kX1, kY1, kX2, kY2);
  t.SetVisible(1);
  t.SetActive(1);
  t.Show();
  Event down = Key(pc::kScanDown);
  t.HandleEvent(down);
  // With no list there is no bar either: the first row keeps the plain text colour even after a
  // Down key.
  EXPECT_EQ(AttrAt(kX1 + 1, kY1 + 1), 0x1F);
  AddSpell("Shield", 1);
  t.SetList(&spells_);
  EXPECT_EQ(t.TakeStatus(), ViewStatus::kOk);
  t.Draw();
  EXPECT_EQ(Text(kX1 + 2, kY1 + 1, 6), "Shield");
  EXPECT_EQ(AttrAt(kX1 + 1, kY1 + 1), 0x78);
}

}  // namespace
}  // namespace grimwell
