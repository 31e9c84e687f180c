// The monkey: the whole program on the virtual display under a long stream
// of random keys (seeded, so a failure can be replayed): menu letters,
// arrows, Enter, Esc, letters, digits and file names confined to the test's
// directory, on a small and on a large memory budget. After every key the
// run is checked:
//   - the catalogue's links and count agree;
//   - whenever the main menu waits, row 24 shows the main menu line, the
//     main window is on screen whenever the catalogue holds spells, and what
//     it shows are the catalogue's spells;
//   - the memory budget is given back whole at the end of every run.
// A program that ends (Bye, the abnormal end) is started again until every
// key is used; a program that stops reading keys fails the test. Nothing
// outside the directory is touched.
//
// GRIMWELL_MONKEY_KEYS (keys per seed and budget, default 10000) and
// GRIMWELL_MONKEY_SEEDS (default 2) make the soak run longer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/spell_list.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "shell/program.h"
#include "support/scenario.h"
#include "ui/tag_list.h"

namespace grimwell::testing {
namespace {

using pc::PcKey;

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == 0) return fallback;
  const int n = std::atoi(v);
  return n > 0 ? n : fallback;
}

// Ends the test when the program stops reading keys: this many polls,
// presents or waits in a row without a key read, or this long.
constexpr long kMaxCallsWithoutRead = 2'000'000;
constexpr auto kMaxTimeWithoutRead = std::chrono::seconds(20);

class NoKeyRead : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The virtual backend with a watch on how long the program goes without
// reading a key.
class WatchedBackend final : public pc::Backend {
 public:
  explicit WatchedBackend(platform::VirtualBackend& vm) : vm_(vm) { Reset(); }
  void Reset() {
    calls_ = 0;
    since_ = std::chrono::steady_clock::now();
  }
  void Present(const pc::Display& d) override {
    Tick();
    vm_.Present(d);
  }
  bool KeyWaiting(const pc::Display& d) override {
    Tick();
    return vm_.KeyWaiting(d);
  }
  PcKey ReadKey(const pc::Display& d) override {
    const PcKey k = vm_.ReadKey(d);
    Reset();
    last_.push_back(k);
    if (last_.size() > 80) last_.erase(last_.begin());
    return k;
  }
  // The keys read last, as text: letters as they are, others by name.
  std::string LastKeys() const {
    std::string s;
    for (const PcKey& k : last_) {
      if (k.code == 0) {
        s += "<0:" + std::to_string(k.scan) + ">";
      } else if (k.code == 13) {
        s += "<Enter>";
      } else if (k.code == 27) {
        s += "<Esc>";
      } else if (k.code < 32 || k.code > 126) {
        s += "<" + std::to_string(k.code) + ">";
      } else {
        s += static_cast<char>(k.code);
      }
    }
    return s;
  }
  void Sound(std::span<const pc::Tone> tones) override { vm_.Sound(tones); }
  void Delay(const pc::Display& d, int ms) override {
    Tick();
    vm_.Delay(d, ms);
  }
  void WaitRetrace(const pc::Display& d) override {
    Tick();
    vm_.WaitRetrace(d);
  }
  bool IsVga() const override { return vm_.IsVga(); }
  bool HasGraphicsMode() const override { return vm_.HasGraphicsMode(); }
  void Restore() override { vm_.Restore(); }

 private:
  void Tick() {
    if (++calls_ > kMaxCallsWithoutRead ||
        std::chrono::steady_clock::now() - since_ > kMaxTimeWithoutRead) {
      throw NoKeyRead("the program stopped reading keys\n" +
                      platform::VirtualBackend::ScreenText(pc::TheDisplay()));
    }
  }
  platform::VirtualBackend& vm_;
  std::vector<PcKey> last_;
  long calls_ = 0;
  std::chrono::steady_clock::time_point since_;
};

// The names the monkey types into file prompts: inside the directory, one
// of them in a subdirectory and one in the directory above the current one
// (both within the test's directory).
const std::vector<std::string> kNames = {"cat", "small",  "empty",   "bad",
                                         "new", "names",  "out.txt", "missing",
                                         "",    "sub\\x", "..\\up",  "printer.out"};

// Keys a person could press, with the weights of a busy user.
class KeyStream {
 public:
  explicit KeyStream(unsigned seed) : gen_(seed) {}

  void Next(platform::VirtualBackend& vm) {
    // Now and then the keys of a whole errand, so that the monkey gets past
    // the first prompts: a load, a save, tagging, writing, the tools.
    if (Pick(100) < 12) {
      static const std::vector<std::string> kErrands = {
          "FL*", "FL*",  "FLYcat\r\r", "FS*",  "FC",   "MTA",  "MUN*", "MSA", "MTL",
          "R",   "RNNT", "WDN*",       "WDD*", "WPN",  "WPD",  "P",    "PY",  "S*",
          "ST*", "SN",   "TG*",        "TW",   "TSLA", "TSND", "BN",   "B"};
      for (char c : kErrands[Pick(kErrands.size())]) {
        if (c == '*') {
          vm.Type(kNames[Pick(kNames.size())]);
          vm.Type(pc::kEnter);
        } else {
          vm.Type(pc::CharKey(static_cast<std::uint8_t>(c)));
        }
      }
      return;
    }
    const auto r = static_cast<int>(Pick(100));
    if (r < 28) {
      static const std::string kLetters = "FMSRWPTBLCUANDGYNSFRWTLDN";
      vm.Type(pc::CharKey(static_cast<std::uint8_t>(kLetters[Pick(kLetters.size())])));
    } else if (r < 46) {
      static const PcKey kMoves[] = {pc::kUp,   pc::kDown, pc::kPgUp, pc::kPgDn,
                                     pc::kHome, pc::kEnd,  pc::kLeft, pc::kRight};
      vm.Type(kMoves[Pick(8)]);
    } else if (r < 58) {
      vm.Type(pc::kEnter);
    } else if (r < 65) {
      vm.Type(pc::kEsc);
    } else if (r < 74) {
      // Printable characters, but never a directory separator: only the
      // names above lead anywhere but the current directory.
      std::uint8_t c;
      do {
        c = static_cast<std::uint8_t>(32 + Pick(95));
      } while (c == '/' || c == '\\');
      vm.Type(pc::CharKey(c));
    } else if (r < 80) {
      vm.Type(pc::CharKey(static_cast<std::uint8_t>('0' + Pick(10))));
    } else if (r < 85) {
      vm.Type(kNames[Pick(kNames.size())]);
      vm.Type(pc::kEnter);
    } else if (r < 91) {
      static const PcKey kEdits[] = {pc::kBackspace, pc::kDel, pc::kIns, pc::kCtrlY,
                                     pc::CharKey(9)};
      vm.Type(kEdits[Pick(5)]);
    } else if (r < 95) {
      // Function keys, other two-code keys and control characters.
      if (Pick(2) == 0) {
        vm.Type(pc::ExtKey(static_cast<std::uint8_t>(Pick(256))));
      } else {
        vm.Type(pc::CharKey(static_cast<std::uint8_t>(Pick(32))));
      }
    } else if (r < 97) {
      // A character of the upper half (accented letters, box drawing).
      vm.Type(pc::CharKey(static_cast<std::uint8_t>(128 + Pick(128))));
    } else {
      // Typed ahead: waiting at once, as a key pressed during a long run.
      vm.TypeAhead(Pick(2) == 0 ? pc::kEsc : pc::CharKey('Y'));
    }
  }

 private:
  std::size_t Pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(gen_);
  }
  std::mt19937 gen_;
};

std::string MainMenuBar() {
  std::string menu = "   File      Mark      Search    Read     Write     Purge     Tools     Bye";
  menu.resize(78, ' ');
  return menu;
}

std::string RightTrimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Names, sizes and times of the files under a path.
std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>> Snapshot(
    const std::filesystem::path& root, bool recursive) {
  std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>> files;
  std::error_code ec;
  auto add = [&](const std::filesystem::directory_entry& e) {
    if (e.is_regular_file(ec)) files[e.path().string()] = {e.file_size(ec), e.last_write_time(ec)};
  };
  if (recursive) {
    for (const auto& e : std::filesystem::recursive_directory_iterator(root, ec)) add(e);
  } else {
    for (const auto& e : std::filesystem::directory_iterator(root, ec)) add(e);
  }
  return files;
}

struct MonkeyRun {
  unsigned seed;
  std::int64_t budget;  // 0: the default
};

class MonkeyTest : public ScenarioTest {
 protected:
  void SetUp() override {
    started_in_ = std::filesystem::current_path();
    ScenarioTest::SetUp();
    // The program's directory is work/ inside the test's directory, so that
    // a name in the directory above stays inside as well.
    std::filesystem::create_directories(dir_->File("work/SUB"));
    std::filesystem::current_path(dir_->File("work"));
    std::vector<SpellEntry> spells;
    for (int i = 0; i < 40; ++i) {
      SpellEntry s;
      s.name = (i % 3 == 0 ? "Ward " : i % 3 == 1 ? "fire " : "Mist ") + std::to_string(i);
      s.level = i % 11;
      s.schools = {i % 16, (i * 7) % 16};
      s.reversible = i % 4 == 0;
      s.body = {"Words of power " + std::to_string(i) + ".", "", "Fire and ash."};
      spells.push_back(s);
    }
    const auto records = WriteSpellTexts(dir_->File("work/SPELLS"), spells);
    WriteIndexFile(dir_->File("work/CAT.IDX"), records);
    WriteIndexFile(dir_->File("work/SMALL.IDX"), {records[0], records[5], records[9]});
    dir_->Write("work/EMPTY.IDX", "");
    dir_->Write("work/BAD.IDX", std::string(73, 'x'));
    dir_->Write("work/CREDITS.TXT", "grimwell\r\n\r\nmade for the monkey\r\n");
  }

  void TearDown() override {
    pc::InstallBackend(nullptr);
    ScenarioTest::TearDown();
  }

  void CheckAfterKey(const pc::Display& d) {
    const RunState& run = run_;
    if (run.catalogue == nullptr) return;
    SpellList& catalogue = *run.catalogue;
    // Links and count.
    std::set<std::string> names;
    const ListNode* prev = nullptr;
    bool cursor_found = catalogue.GetCursor() == nullptr;
    std::int32_t n = 0;
    for (const ListNode* node = catalogue.GetHead(); node != nullptr; node = node->next) {
      ASSERT_EQ(node->prev, prev) << "at node " << n;
      ASSERT_LE(++n, catalogue.GetCount());
      // Every record holds its name at 60 from the start.
      ASSERT_LE(node->element[kRecordNameLengthAt], kSpellNameMax);
      if (node == catalogue.GetCursor()) cursor_found = true;
      names.insert(RightTrimmed(SpellList::RecordOf(node).Name().str().substr(0, 41)));
      prev = node;
    }
    ASSERT_EQ(n, catalogue.GetCount());
    ASSERT_TRUE(cursor_found) << "the cursor is on no node of the catalogue";
    if (!run.at_main_menu) return;
    ++main_menu_checks_;

    std::string bar;
    for (int col = 2; col <= 79; ++col) bar += static_cast<char>(d.At(col, 24).ch);
    ASSERT_EQ(bar, MainMenuBar());
    const bool shown = d.At(18, 5).ch == 0xC9 && d.At(62, 22).ch == 0xBC;
    if (catalogue.GetCount() > 0) {
      ASSERT_TRUE(shown) << "spells loaded, no main window";
    }
    if (!shown) {
      ASSERT_EQ(catalogue.GetCount(), 0);
      return;
    }
    ++window_checks_;
    ASSERT_EQ(run.main_window->GetList(), &catalogue);
    // A window that had no memory to save what lay beneath it cannot take
    // itself off the screen again: on the small budget an emptied
    // catalogue may leave the old picture standing.
    if (catalogue.GetCount() == 0 && small_budget_) return;
    for (int row = 6; row <= 21; ++row) {
      std::string text;
      for (int col = 20; col <= 60; ++col) text += static_cast<char>(d.At(col, row).ch);
      text = RightTrimmed(text);
      if (!text.empty()) {
        ASSERT_TRUE(names.count(text) == 1) << "row " << row << ": " << text << "\n"
                                            << catalogue.GetCount() << " spells in the catalogue\n"
                                            << platform::VirtualBackend::ScreenText(d);
      }
    }
  }

  void Monkey(const MonkeyRun& m) {
    const int keys = EnvInt("GRIMWELL_MONKEY_KEYS", 10000);
    small_budget_ = m.budget > 0;
    dir_->Write("work/SPELL.INI", m.seed % 2 == 0
                                      ? "SPELLS=SPELLS\r\nLPT1=PRINTER.OUT\r\n"
                                      : "SPELLS=SPELLS\r\nLPT1=PRINTER.OUT\r\nPRINTER=EPSON\r\n");
    KeyStream stream(m.seed);
    const int reads_before = Vm().key_reads;
    Vm().record_screens = false;
    while (Vm().KeysLeft() < static_cast<std::size_t>(keys)) stream.Next(Vm());
    WatchedBackend watched(Vm());
    pc::InstallBackend(&watched);
    Vm().on_key_read = [this, &watched](const pc::Display& d, int) {
      if (::testing::Test::HasFatalFailure()) return;
      CheckAfterKey(d);
      if (::testing::Test::HasFatalFailure()) {
        ADD_FAILURE() << "the keys read last, the newest last: " << watched.LastKeys();
      }
    };

    int runs = 0;
    int abnormal_ends = 0;
    bool exhausted = false;
    ::testing::internal::CaptureStdout();
    while (!exhausted && !::testing::Test::HasFatalFailure()) {
      pc::TheMemory() = pc::Memory();
      if (m.budget > 0) pc::TheMemory().SetBudget(m.budget);
      ++runs;
      try {
        // 1 for the abnormal end, counted against its lines below.
        const int code = RunGrimwell(&run_);
        EXPECT_TRUE(code == 0 || code == 1) << code;
        if (code == 1) ++abnormal_ends;
      } catch (const platform::KeyScriptExhausted&) {
        exhausted = true;
      } catch (const NoKeyRead& e) {
        ADD_FAILURE() << "seed " << m.seed << ": " << e.what();
        break;
      }
      EXPECT_EQ(pc::TheMemory().Used(), 0) << "seed " << m.seed << ", run " << runs;
      watched.Reset();
    }
    // The abnormal end writes its line there; so does the test framework,
    // whose reports are shown again.
    const std::string out = ::testing::internal::GetCapturedStdout();
    int abnormal_lines = 0;
    for (std::size_t at = out.find(kAbnormalLine); at != std::string::npos;
         at = out.find(kAbnormalLine, at + 1)) {
      ++abnormal_lines;
    }
    EXPECT_EQ(abnormal_lines, abnormal_ends) << "seed " << m.seed;
    if (::testing::Test::HasFailure()) std::fputs(out.c_str(), stdout);
    Vm().on_key_read = nullptr;
    pc::InstallBackend(&Vm());
    EXPECT_EQ(Vm().KeysLeft(), 0u);
    EXPECT_GE(Vm().key_reads - reads_before, keys);
    RecordProperty("runs_seed_" + std::to_string(m.seed), runs);
  }

  static constexpr const char* kAbnormalLine = "Abnormal program termination.\n";
  RunState run_;  // what RunGrimwell shows of the run going on
  bool small_budget_ = false;
  std::filesystem::path started_in_;
  int main_menu_checks_ = 0;
  int window_checks_ = 0;
};

TEST_F(MonkeyTest, RandomKeysKeepEveryPromiseOnBothBudgets) {
  const int seeds = EnvInt("GRIMWELL_MONKEY_SEEDS", 2);
  const auto outside_before = Snapshot(dir_->Path().parent_path(), false);
  const auto started_before = Snapshot(started_in_, false);
  const auto demo_before = Snapshot(std::filesystem::path(GRIMWELL_SOURCE_DIR) / "data", true);
  for (int s = 0; s < seeds && !HasFatalFailure(); ++s) {
    // A budget of 4 KiB holds the start-up and a few spells: loads fail
    // half-way and commands meet their memory thresholds.
    for (const std::int64_t budget : {std::int64_t{4096}, std::int64_t{0}}) {
      const unsigned seed = static_cast<unsigned>((budget > 0 ? 1000 : 2000) + s);
      SCOPED_TRACE("seed " + std::to_string(seed) + ", budget " + std::to_string(budget));
      Monkey({seed, budget});
      if (HasFatalFailure()) break;
    }
  }
  // The checks ran: the main menu waited, with and without the main window.
  EXPECT_GT(main_menu_checks_, 0);
  EXPECT_GT(window_checks_, 0);
  // Nothing the monkey names appeared beside the test's directory or where
  // the test started, and the demo catalogue is as it was.
  for (const auto& where : {dir_->Path().parent_path(), started_in_}) {
    for (const auto& [name, info] : Snapshot(where, false)) {
      if (outside_before.count(name) != 0 || started_before.count(name) != 0) continue;
      const std::string file = std::filesystem::path(name).filename().string();
      for (const char* mine :
           {"UP.IDX", "NEW.IDX", "OUT.TXT", "PRINTER.OUT", "NAMES.IDX", "X.IDX"}) {
        EXPECT_NE(file, mine) << name;
      }
    }
  }
  EXPECT_EQ(Snapshot(std::filesystem::path(GRIMWELL_SOURCE_DIR) / "data", true), demo_before);
}

}  // namespace
}  // namespace grimwell::testing
