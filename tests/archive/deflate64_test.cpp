/*
 * Tests the Deflate64 decoder on hand-built streams that reach its Deflate64-only codes. BitWriter
 * packs bits the way Deflate orders them. crafted_stream uses it to build a stored block followed
 * by a fixed-Huffman block, computing alongside the text the decoder must return. run feeds a
 * stream to inflate64 in reads of a chosen size and collects the output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "deflate64.h"
#include "zip_fixture.h"

namespace {

// Writes a Deflate64 stream by hand, to reach what encoders rarely emit: length code
// 285 with its 16 extra bits, and distance codes 30 and 31.
struct BitWriter {
  std::vector<std::uint8_t> out;
  // used counts the bits already filled in the last byte; starting at 8 makes the first bit open a
  // new byte.
  int used = 8;
  void bit(int b) {
    if (used == 8) {
      out.push_back(0);
      used = 0;
    }
    // Bits fill each byte from its lowest bit upward.
    out.back() |= static_cast<std::uint8_t>(b << used++);
  }
  void bits(std::uint32_t v, int n) {  // extra bits and header fields: LSB first
    for (int i = 0; i < n; ++i) bit((v >> i) & 1);
  }
  void code(std::uint32_t c, int n) {  // Huffman codes: MSB first
    for (int i = n - 1; i >= 0; --i) bit((c >> i) & 1);
  }
  void fixed_symbol(int sym) {
    // The codes of Deflate's fixed Huffman table, chosen by the literal/length symbol's range.
    if (sym < 144) code(0x30 + sym, 8);
    else if (sym < 256) code(0x190 + sym - 144, 9);
    else if (sym < 280) code(sym - 256, 7);
    else code(0xC0 + sym - 280, 8);
  }
  // Drops the rest of the current byte so the next bit or byte starts a fresh one, as a stored
  // block's header requires.
  void align() { used = 8; }
  void byte(std::uint8_t b) {
    out.push_back(b);
    used = 8;
  }
};

qv::Status run(const std::vector<std::uint8_t>& stream, std::string& out, std::size_t chunk = 7) {
  std::size_t pos = 0;
  out.clear();
  return qv::inflate64(
      [&](std::uint8_t* buf, std::size_t n) {
        // Never more than chunk bytes, so chunk 1 forces the decoder to resume at every byte; 0
        // once the stream is used up.
        std::size_t take = std::min({n, chunk, stream.size() - pos});
        std::copy_n(stream.begin() + static_cast<long>(pos), take, buf);
        pos += take;
        return qv::Result<std::size_t>::ok(take);
      },
      [&](const std::uint8_t* data, std::size_t n) {
        out.append(reinterpret_cast<const char*>(data), n);
        return qv::Status::ok();
      });
}

std::vector<std::uint8_t> crafted_stream(std::string& expected) {
  // 60000 bytes, enough output for the first copy to reach 40000 back.
  const std::string head = fixture::sample_data(60000, 5);
  BitWriter w;
  w.bits(0, 1);  // not final
  w.bits(0, 2);  // stored
  w.align();
  // Stored block header: the length, then its one's complement, both little-endian.
  w.byte(head.size() & 0xFF);
  w.byte(head.size() >> 8);
  w.byte(~head.size() & 0xFF);
  w.byte((~head.size() >> 8) & 0xFF);
  for (char c : head) w.byte(static_cast<std::uint8_t>(c));
  expected = head;
  auto copy = [&](std::size_t len, std::size_t dist) {
    // Copies byte by byte, so an overlapping copy repeats bytes just as the decoder's does.
    for (std::size_t i = 0; i < len; ++i) expected += expected[expected.size() - dist];
  };
  w.bits(1, 1);  // final
  w.bits(1, 2);  // fixed Huffman
  w.fixed_symbol(285);  // length 3 + 16 extra bits
  w.bits(20000, 16);
  w.code(30, 5);  // distance 32769 + 14 extra bits
  w.bits(7231, 14);
  // Length 3 + 20000 = 20003 at distance 32769 + 7231 = 40000, both beyond plain Deflate's limits
  // of 258 and 32768.
  copy(20003, 40000);
  w.fixed_symbol(264);  // length 10
  w.code(31, 5);        // distance 49153 + 14 extra bits: 65536, the whole window
  w.bits(16383, 14);
  // After 60000 + 20003 bytes of output, distance 65536 reaches the oldest byte a 64 KiB window
  // keeps.
  copy(10, 65536);
  w.fixed_symbol('Z');
  expected += 'Z';
  w.fixed_symbol(256);
  return w.out;
}

TEST(Inflate64, DecodesTheDeflate64OnlyCodes) {
  std::string expected, got;
  auto stream = crafted_stream(expected);
  // The same stream read 1, 7 or 8192 bytes at a time must decode to the same text.
  for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{8192}}) {
    qv::Status s = run(stream, got, chunk);
    ASSERT_TRUE(s) << *s.error;
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected) << "chunk " << chunk;
  }
}

TEST(Inflate64, RejectsBrokenStreams) {
  std::string expected, got;
  auto stream = crafted_stream(expected);
  auto truncated = stream;
  // Dropping the last three bytes leaves the final block without its end, which must fail.
  truncated.resize(stream.size() - 3);
  EXPECT_FALSE(run(truncated, got));

  BitWriter far;  // a distance before the start of the output
  far.bits(1, 1);
  far.bits(1, 2);
  far.fixed_symbol('a');
  // Symbol 257 is length 3 and distance code 4 with extra bit 0 is distance 5, yet only the single
  // byte 'a' has been output.
  far.fixed_symbol(257);
  far.code(4, 5);
  far.bits(0, 1);
  far.fixed_symbol(256);
  EXPECT_FALSE(run(far.out, got));

  BitWriter bad_type;
  bad_type.bits(1, 1);
  // Block type 3 is reserved.
  bad_type.bits(3, 2);
  EXPECT_FALSE(run(bad_type.out, got));

  // An empty stream has no block header at all.
  EXPECT_FALSE(run({}, got));
}

TEST(Inflate64, StopsWhenTheOutputRefuses) {
  std::string expected;
  auto stream = crafted_stream(expected);
  std::size_t pos = 0;
  qv::Status s = qv::inflate64(
      [&](std::uint8_t* buf, std::size_t n) {
        std::size_t take = std::min(n, stream.size() - pos);
        std::copy_n(stream.begin() + static_cast<long>(pos), take, buf);
        pos += take;
        return qv::Result<std::size_t>::ok(take);
      },
      [](const std::uint8_t*, std::size_t) { return qv::Status::fail("disk full"); });
  // The output's own error must come back unchanged.
  ASSERT_FALSE(s);
  EXPECT_EQ(*s.error, "disk full");
}

}  // namespace
