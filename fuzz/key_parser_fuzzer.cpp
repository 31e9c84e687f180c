// The terminal key parser on arbitrary byte strings and timings. Two parsers
// get the same bytes: one also hears every short pause (each shorter than
// the Esc timeout between two bytes), the other only the long ones. Short
// pauses must change nothing; a long pause must settle whatever is half-read,
// so that a key typed afterwards arrives as itself.
//
// Input: the timeout, the character set, whether the mouse is on and up to
// two terminal sequences first, then a script of operations: feed a byte, feed a run of bytes at
// once, pause briefly, pause long, forget everything.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "terminal/key_parser.h"

using grimwell::pc::Input;
using grimwell::pc::PcKey;
using grimwell::platform::KeyParser;

namespace {

void CheckState(const KeyParser& p) {
  const int ms = p.MsUntilTimeout();
  if (p.State() == KeyParser::Status::kIdle) {
    FUZZ_CHECK(ms == -1);
  } else {
    FUZZ_CHECK(ms >= 0 && ms <= p.EscTimeoutMs());
  }
}

void Drain(KeyParser& p, std::vector<Input>& inputs) {
  while (p.HasInput()) inputs.push_back(p.TakeInput());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const int timeout = in.ConsumeIntegralInRange<int>(1, 400);
  const bool utf8 = in.ConsumeBool();
  KeyParser heard(timeout);  // hears every pause
  KeyParser plain(timeout);  // hears only the long ones
  heard.SetUtf8(utf8);
  plain.SetUtf8(utf8);
  const bool mouse = in.ConsumeBool();
  heard.SetMouse(mouse);
  plain.SetMouse(mouse);
  const int extras = in.ConsumeIntegralInRange<int>(0, 2);
  for (int i = 0; i < extras; ++i) {
    std::string seq = "\x1b" + in.ConsumeRandomLengthString(6);
    const PcKey key{0, in.ConsumeIntegral<std::uint8_t>()};
    heard.AddSequence(seq, key);
    plain.AddSequence(seq, key);
  }

  std::vector<Input> keys_heard, keys_plain;
  std::size_t bytes_fed = 0;
  int since_byte = 0;  // short pauses since the last byte
  while (in.remaining_bytes() > 0) {
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
      case 0:
      case 1:
      case 2: {
        const std::uint8_t b = in.ConsumeIntegral<std::uint8_t>();
        heard.Feed(b);
        plain.Feed(b);
        ++bytes_fed;
        since_byte = 0;
        break;
      }
      case 3: {
        const std::string run = in.ConsumeRandomLengthString(24);
        heard.Feed(run);                                              // at once
        for (char c : run) plain.Feed(static_cast<std::uint8_t>(c));  // byte by byte
        bytes_fed += run.size();
        if (!run.empty()) since_byte = 0;
        break;
      }
      case 4:
      case 5: {
        const int ms = in.ConsumeIntegralInRange<int>(0, timeout);
        if (since_byte + ms < timeout) {
          heard.Tick(ms);
          since_byte += ms;
        }
        break;
      }
      case 6: {
        const int ms = in.ConsumeIntegralInRange<int>(timeout, 4 * timeout);
        heard.Tick(ms);
        plain.Tick(ms);
        FUZZ_CHECK(heard.State() == KeyParser::Status::kIdle);
        FUZZ_CHECK(plain.State() == KeyParser::Status::kIdle);
        since_byte = 0;
        break;
      }
      default:
        if (in.ConsumeIntegralInRange<int>(0, 15) == 0) {
          Drain(heard, keys_heard);
          Drain(plain, keys_plain);
          heard.Reset();
          plain.Reset();
          FUZZ_CHECK(!heard.HasKey() && heard.State() == KeyParser::Status::kIdle);
        } else {
          Drain(heard, keys_heard);
          Drain(plain, keys_plain);
        }
        break;
    }
    CheckState(heard);
    CheckState(plain);
  }
  heard.Tick(timeout);
  plain.Tick(timeout);
  Drain(heard, keys_heard);
  Drain(plain, keys_plain);
  FUZZ_CHECK(keys_heard == keys_plain);
  // A byte never becomes more than one key (Esc and the key after it are two
  // bytes); broken sequences give fewer. Mouse events come only while the
  // mouse is on.
  FUZZ_CHECK(keys_plain.size() <= bytes_fed);
  for (const Input& k : keys_plain) {
    FUZZ_CHECK(mouse || !k.IsMouse());
    if (!k.IsMouse()) FUZZ_CHECK(k.key.code == 0 || k.key.scan == 0);
  }

  // After the pause nothing is half-read: a letter typed now is that letter.
  FUZZ_CHECK(plain.State() == KeyParser::Status::kIdle);
  plain.Feed('a');
  FUZZ_CHECK(plain.KeysQueued() == 1);
  FUZZ_CHECK(plain.TakeKey() == (PcKey{'a', 0}));
  FUZZ_CHECK(plain.State() == KeyParser::Status::kIdle);
  return 0;
}
