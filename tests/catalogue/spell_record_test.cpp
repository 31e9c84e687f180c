/*
 * Checks that a 72-byte spell record keeps its contents on the way from bytes to fields and back,
 * and that names and school bits stay within their limits. The record tests decode one hand-made
 * buffer with FromBytes and look at or change the fields; two of them write the record out again
 * and compare every byte. The school tests need no record and work on the name table and on plain
 * bit sets.
 */
#include "catalogue/spell_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace grimwell {
namespace {

// 72 bytes of a record laid out by hand: name "Sleep" with leftover bytes
// after it, level 3, schools 0x00018001, reversible, file 12, position
// 0x01020304.
std::vector<std::uint8_t> HandMadeRecord() {
  std::vector<std::uint8_t> b(72, 0);
  b[0] = 5;
  std::memcpy(&b[1], "Sleep", 5);
  // These 55 bytes run from 0x86 to 0xBC, each with its own value, so a lost or shifted byte shows
  // up in a comparison.
  for (int i = 6; i <= 60; ++i) b[i] = static_cast<std::uint8_t>(0x80 + i);  // carried unchanged
  b[61] = 3;
  b[62] = 0x01;
  b[63] = 0x80;
  b[64] = 0x01;
  b[65] = 0x00;
  b[66] = 1;
  b[67] = 12;
  b[68] = 0x04;
  b[69] = 0x03;
  b[70] = 0x02;
  b[71] = 0x01;
  return b;
}

TEST(SpellRecordTest, FieldsReadLittleEndianAndWriteBackUnchanged) {
  const auto bytes = HandMadeRecord();
  const SpellRecord r = SpellRecord::FromBytes(bytes.data());
  EXPECT_EQ(r.name_length, 5);
  EXPECT_EQ(r.Name(), "Sleep");
  EXPECT_EQ(r.level, 3);
  EXPECT_EQ(r.schools, 0x00018001u);
  EXPECT_TRUE(r.IsReversible());
  EXPECT_EQ(r.text_file, 12);
  EXPECT_EQ(r.text_position, 0x01020304u);
  // 0xFF occurs nowhere in the record, so a byte that ToBytes left unwritten would make the
  // comparison fail.
  std::vector<std::uint8_t> out(72, 0xFF);
  r.ToBytes(out.data());
  EXPECT_EQ(out, bytes);
}

TEST(SpellRecordTest, OverlongNameLengthShowsSixtyCharactersAndIsKept) {
  auto bytes = HandMadeRecord();
  bytes[0] = 200;
  for (int i = 1; i <= 60; ++i) bytes[i] = static_cast<std::uint8_t>('A' + i % 26);
  const SpellRecord r = SpellRecord::FromBytes(bytes.data());
  EXPECT_EQ(r.Name().size(), 60u);
  EXPECT_EQ(r.Name()[59], static_cast<char>('A' + 60 % 26));
  std::vector<std::uint8_t> out(72, 0);
  r.ToBytes(out.data());
  EXPECT_EQ(out, bytes);
}

TEST(SpellRecordTest, SetNameCutsAtSixtyAndKeepsTheBytesAfterIt) {
  SpellRecord r = SpellRecord::FromBytes(HandMadeRecord().data());
  r.SetName("Web");
  EXPECT_EQ(r.name_length, 3);
  EXPECT_EQ(r.Name(), "Web");
  // Index 5 is record byte 6, because byte 0 holds the length. Without the cast, 0x86 would read
  // as a negative number where char is signed.
  EXPECT_EQ(static_cast<std::uint8_t>(r.name_chars[5]), 0x80 + 6);
  r.SetName(std::string(70, 'x'));
  EXPECT_EQ(r.name_length, 60);
  EXPECT_EQ(r.Name(), std::string(60, 'x'));
  r.reversible = 2;  // only 1 means reversible
  EXPECT_FALSE(r.IsReversible());
}

TEST(SpellRecordTest, SchoolNamesInBitOrder) {
  const std::vector<std::string> expected = {
      "CHARM",         "ENCHANTMENT", "ILLUSION",   "PHANTASM",    "ALTERATION", "EVOCATION",
      "ABJURATION",    "INVOCATION",  "SUMMONING",  "CONJURATION", "DIVINATION", "NECROMANCY",
      "TRANSMUTATION", "ELEMENTAL",   "WILD MAGIC", "METAMAGIC"};
  ASSERT_EQ(kSchoolName.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(kSchoolName[i], expected[i]) << i;
}

TEST(SpellRecordTest, SchoolSetBitsInBothWords) {
  // Bits 0 and 15 read as CHARM and METAMAGIC.
  const SchoolSet charm_meta = 0x8001;
  std::vector<std::string> names;
  for (std::uint8_t n = 0; n < kSchoolCount; ++n) {
    if (SchoolSetContains(charm_meta, n)) names.push_back(kSchoolName[n]);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"CHARM", "METAMAGIC"}));

  SchoolSet set = 0;
  SchoolSetInclude(set, 4);
  SchoolSetInclude(set, 16);  // bit 0 of the high word
  SchoolSetInclude(set, 31);
  // Bit 4 is 0x10, bit 16 is 0x10000 and bit 31 is 0x80000000, which add up to 0x80010010.
  EXPECT_EQ(set, 0x80010010u);
  for (std::uint8_t n = 0; n < 32; ++n) {
    EXPECT_EQ(SchoolSetContains(set, n), n == 4 || n == 16 || n == 31) << int{n};
  }
  // Numbers from 32 on name no school.
  SchoolSetInclude(set, 32);
  SchoolSetInclude(set, 255);
  EXPECT_EQ(set, 0x80010010u);
  // Every bit is set here, so a shift count that wrapped from 32 to 0 would find a school.
  EXPECT_FALSE(SchoolSetContains(0xFFFFFFFFu, 32));
}

}  // namespace
}  // namespace grimwell
