/*
 * Decodes one Deflate64 stream with a Decoder built per call: run reads each block header and
 * hands stored blocks to stored, and Huffman blocks to fixed or dynamic, which both end in codes
 * to decode symbols and copy matches. Input comes through the caller's callback into an 8 KiB
 * buffer that feeds a 64-bit bit buffer, least significant bit first. Output collects in a 64 KiB
 * circular window, which also serves as the history for back-references, and goes to the output
 * callback each time the window fills and once at the end. Tables are built canonically by build,
 * with one table lookup for short codes and a bit-by-bit walk for longer ones. Decoding and
 * callback errors are thrown as DecodeError and turned into a failed Status by run.
 */
#include "deflate64.h"

#include <array>
#include <string>
#include <vector>

namespace qv {

namespace {

constexpr int kMaxBits = 15;
// Codes of at most 9 bits are decoded by one lookup in a 512-entry table; longer codes, up to 15
// bits, take the slow walk in decode.
constexpr int kFastBits = 9;
// The window is 65536 bytes, the largest distance Deflate64 allows, so every valid back-reference
// stays inside it.
constexpr std::size_t kWindowSize = 65536;

// count holds the number of codes of each length; symbol lists symbols by code length, then by
// value. Its 320 slots cover every alphabet built here, the largest having 288 symbols.
struct Huffman {
  std::array<std::uint16_t, kMaxBits + 1> count{};
  std::array<std::uint16_t, 320> symbol{};
  // Low kFastBits bits of the stream -> (symbol << 4) | length, 0 when the code is longer.
  std::array<std::uint16_t, 1 << kFastBits> fast{};
};

struct DecodeError {
  std::string text;
};

// Builds the canonical code of the given lengths. Over-subscribed sets are invalid;
// incomplete ones are accepted (a symbol outside the code then fails to decode).
bool build(Huffman& h, const std::uint8_t* lengths, int n) {
  h.count.fill(0);
  h.fast.fill(0);
  for (int s = 0; s < n; ++s) h.count[lengths[s]]++;
  // Symbols of length 0 get no code, so they must not take part in the over-subscription check or
  // in the code assignment.
  h.count[0] = 0;
  // left is the number of codes still free at each length: it doubles per extra bit and drops by
  // the codes taken. Three codes of length 1 give 2 - 3 = -1, which is rejected.
  int left = 1;
  for (int len = 1; len <= kMaxBits; ++len) {
    left <<= 1;
    left -= h.count[len];
    if (left < 0) return false;
  }
  std::array<std::uint16_t, kMaxBits + 2> offs{};
  // offs[len] is where symbols of that length start in symbol. With 2 codes of length 2, the
  // length-3 symbols start at index 2.
  for (int len = 1; len < kMaxBits; ++len) offs[len + 1] = offs[len] + h.count[len];
  std::array<std::uint16_t, kMaxBits + 2> next_code{};
  int code = 0;
  // Canonical assignment: the first code of each length is one past the last code of the shorter
  // length, shifted left one bit.
  for (int len = 1; len <= kMaxBits; ++len) {
    code = (code + h.count[len - 1]) << 1;  // count[0] is zero
    next_code[len] = static_cast<std::uint16_t>(code);
  }
  for (int s = 0; s < n; ++s) {
    int len = lengths[s];
    if (len == 0) continue;
    h.symbol[offs[len]++] = static_cast<std::uint16_t>(s);
    int c = next_code[len]++;
    if (len <= kFastBits) {
      int rev = 0;
      // Deflate sends Huffman codes most significant bit first, while bits are taken from bit 0
      // upward, so the code is reversed before it indexes fast.
      for (int i = 0; i < len; ++i) rev |= ((c >> i) & 1) << (len - 1 - i);
      // Every index whose low len bits equal the reversed code gets the entry, whatever the higher
      // bits are; a 3-bit code fills 512 / 8 = 64 slots.
      for (int fill = rev; fill < (1 << kFastBits); fill += 1 << len) {
        h.fast[fill] = static_cast<std::uint16_t>((s << 4) | len);
      }
    }
  }
  return true;
}

class Decoder {
 public:
  Decoder(const InflateInput& input, const InflateOutput& output) : input_(input), output_(output) {}

  Status run() {
    try {
      bool last = false;
      while (!last) {
        // Each block header is a final-block bit followed by a 2-bit type; the loop stops after
        // the block marked final.
        last = bits(1) != 0;
        int type = static_cast<int>(bits(2));
        if (type == 0) {
          stored();
        } else if (type == 1) {
          fixed();
        } else if (type == 2) {
          dynamic();
        } else {
          throw DecodeError{"invalid block type"};
        }
      }
      // Hands out whatever the window holds beyond the last piece already sent.
      flush();
    } catch (const DecodeError& e) {
      return Status::fail(e.text);
    }
    return Status::ok();
  }

 private:
  // Input ---------------------------------------------------------------------------
  bool refill_input() {
    if (input_done_) return false;
    auto got = input_(in_.data(), in_.size());
    if (!got) throw DecodeError{got.error};
    in_pos_ = 0;
    in_len_ = *got;
    // After the input has once returned 0 it is never called again.
    if (in_len_ == 0) input_done_ = true;
    return in_len_ > 0;
  }

  // Ensures at least `need` bits are buffered (fewer only at the end of the input).
  void fill(int need) {
    while (bit_count_ < need) {
      if (in_pos_ == in_len_ && !refill_input()) return;
      // Each new byte goes above the bits already held, so the next bit of the stream is always
      // bit 0 of bit_buf_.
      bit_buf_ |= static_cast<std::uint64_t>(in_[in_pos_++]) << bit_count_;
      bit_count_ += 8;
    }
  }

  std::uint32_t bits(int n) {
    if (n == 0) return 0;
    fill(n);
    if (bit_count_ < n) throw DecodeError{"unexpected end of compressed data"};
    auto v = static_cast<std::uint32_t>(bit_buf_ & ((std::uint64_t{1} << n) - 1));
    bit_buf_ >>= n;
    bit_count_ -= n;
    return v;
  }

  int decode(const Huffman& h) {
    // fill can stop short at the end of input; a short code can still be decoded then, as long as
    // it is no longer than the bits held.
    fill(kMaxBits);
    std::uint16_t e = h.fast[bit_buf_ & ((1u << kFastBits) - 1)];
    if (e != 0) {
      int len = e & 15;
      if (len > bit_count_) throw DecodeError{"unexpected end of compressed data"};
      bit_buf_ >>= len;
      bit_count_ -= len;
      return e >> 4;
    }
    // Longer codes: walk the canonical code one bit at a time.
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= kMaxBits; ++len) {
      if (len > bit_count_) throw DecodeError{"unexpected end of compressed data"};
      code |= static_cast<int>((bit_buf_ >> (len - 1)) & 1);
      int count = h.count[len];
      if (code - count < first) {
        bit_buf_ >>= len;
        bit_count_ -= len;
        return h.symbol[index + (code - first)];
      }
      index += count;
      first += count;
      first <<= 1;
      code <<= 1;
    }
    throw DecodeError{"invalid Huffman code"};
  }

  // Output --------------------------------------------------------------------------
  void put(std::uint8_t b) {
    // The window wraps at 64 KiB, and flush sends its contents before they are overwritten, so no
    // output piece is larger than 64 KiB.
    window_[pos_++] = b;
    if (pos_ == kWindowSize) {
      flush();
      pos_ = 0;
      // From here on the whole window is history, so distances up to 65536 become valid.
      wrapped_ = true;
    }
  }

  void flush() {
    if (pos_ > flushed_) {
      Status s = output_(window_.data() + flushed_, pos_ - flushed_);
      if (!s) throw DecodeError{*s.error};
    }
    // flushed_ marks where the next output piece starts; after a full window it is 0, because put
    // resets pos_ to 0 next.
    flushed_ = pos_ == kWindowSize ? 0 : pos_;
  }

  // Blocks --------------------------------------------------------------------------
  void stored() {
    // A stored block starts on a byte boundary: the bits left in the current byte are dropped, and
    // whole buffered bytes are then read through bits(8).
    bit_buf_ >>= bit_count_ % 8;  // to the byte boundary
    bit_count_ -= bit_count_ % 8;
    std::uint32_t len = bits(16);
    std::uint32_t nlen = bits(16);
    // LEN must be followed by its ones' complement: LEN 5 requires NLEN 0xFFFA.
    if ((len ^ 0xFFFF) != nlen) throw DecodeError{"stored block length does not match its complement"};
    for (std::uint32_t i = 0; i < len; ++i) put(static_cast<std::uint8_t>(bits(8)));
  }

  void fixed() {
    // The fixed tables are built once per Decoder and reused by every later fixed block in the
    // stream.
    if (!fixed_built_) {
      std::array<std::uint8_t, 320> lengths{};
      int s = 0;
      for (; s < 144; ++s) lengths[s] = 8;
      for (; s < 256; ++s) lengths[s] = 9;
      for (; s < 280; ++s) lengths[s] = 7;
      for (; s < 288; ++s) lengths[s] = 8;
      build(fixed_lit_, lengths.data(), 288);
      // The same array is reused: its first 32 entries become 5, which gives the fixed distance
      // code, codes 30 and 31 included.
      for (s = 0; s < 32; ++s) lengths[s] = 5;
      build(fixed_dist_, lengths.data(), 32);
      fixed_built_ = true;
    }
    codes(fixed_lit_, fixed_dist_);
  }

  void dynamic() {
    static constexpr std::uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    int nlen = static_cast<int>(bits(5)) + 257;
    int ndist = static_cast<int>(bits(5)) + 1;
    int ncode = static_cast<int>(bits(4)) + 4;
    if (nlen > 288 || ndist > 32) throw DecodeError{"invalid code counts"};
    std::array<std::uint8_t, 320> lengths{};
    // Code-length lengths arrive in kOrder's order; those not sent stay 0.
    for (int i = 0; i < ncode; ++i) lengths[kOrder[i]] = static_cast<std::uint8_t>(bits(3));
    Huffman lencode;
    if (!build(lencode, lengths.data(), 19)) throw DecodeError{"invalid code-length code"};
    // lengths now takes the literal/length and distance lengths. lencode is already built, and at
    // least 258 values are read, so all 19 earlier entries get overwritten.
    int index = 0;
    while (index < nlen + ndist) {
      int sym = decode(lencode);
      if (sym < 16) {
        lengths[index++] = static_cast<std::uint8_t>(sym);
        continue;
      }
      std::uint8_t value = 0;
      int repeat;
      // 16 repeats the previous length 3 to 6 times; 17 and 18 repeat zero 3 to 10 and 11 to 138
      // times. For example, 18 with extra bits 127 gives 138 zeros.
      if (sym == 16) {
        if (index == 0) throw DecodeError{"repeat with no previous length"};
        value = lengths[index - 1];
        repeat = 3 + static_cast<int>(bits(2));
      } else if (sym == 17) {
        repeat = 3 + static_cast<int>(bits(3));
      } else {
        repeat = 11 + static_cast<int>(bits(7));
      }
      // A run may cross from the literal lengths into the distance lengths, but it may not go past
      // the last one.
      if (index + repeat > nlen + ndist) throw DecodeError{"too many code lengths"};
      while (repeat--) lengths[index++] = value;
    }
    // Symbol 256 ends every block, so a code without it could never end one.
    if (lengths[256] == 0) throw DecodeError{"no end-of-block code"};
    Huffman lit, dist;
    if (!build(lit, lengths.data(), nlen)) throw DecodeError{"invalid literal/length code"};
    if (!build(dist, lengths.data() + nlen, ndist)) throw DecodeError{"invalid distance code"};
    codes(lit, dist);
  }

  void codes(const Huffman& lit, const Huffman& dist) {
    // Deflate64: code 285 is base 3 with 16 extra bits; distance codes 30 and 31 exist.
    static constexpr std::uint16_t kLenBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                   31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 3};
    static constexpr std::uint8_t kLenExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 16};
    static constexpr std::uint32_t kDistBase[32] = {
        1,    2,    3,    4,    5,    7,     9,     13,    17,    25,    33,    49,    65,    97,    129,   193,
        257,  385,  513,  769,  1025, 1537,  2049,  3073,  4097,  6145,  8193,  12289, 16385, 24577, 32769, 49153};
    static constexpr std::uint8_t kDistExtra[32] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,  6,
                                                    7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};
    while (true) {
      int sym = decode(lit);
      if (sym < 256) {
        put(static_cast<std::uint8_t>(sym));
        continue;
      }
      // The block ends here, and run reads the next header.
      if (sym == 256) return;
      sym -= 257;
      if (sym >= 29) throw DecodeError{"invalid literal/length symbol"};
      // Symbol 285 is index 28: base 3 plus 16 extra bits, giving lengths 3 to 65538. Symbol 266
      // is index 9: base 13 plus 1 bit, giving 13 or 14.
      std::uint32_t len = kLenBase[sym] + bits(kLenExtra[sym]);
      int dsym = decode(dist);
      if (dsym >= 32) throw DecodeError{"invalid distance symbol"};
      std::uint32_t d = kDistBase[dsym] + bits(kDistExtra[dsym]);
      // Before the first wrap only pos_ bytes of history exist, so a distance past them is
      // rejected.
      std::uint64_t have = wrapped_ ? kWindowSize : pos_;
      if (d > have) throw DecodeError{"distance too far back"};
      std::size_t from = (pos_ + kWindowSize - d) % kWindowSize;
      // Copying one byte at a time lets a match overlap its own output: distance 1 with length 10
      // repeats the last byte ten times.
      while (len--) {
        std::uint8_t b = window_[from];
        from = (from + 1) % kWindowSize;
        put(b);
      }
    }
  }

  const InflateInput& input_;
  const InflateOutput& output_;
  std::vector<std::uint8_t> in_ = std::vector<std::uint8_t>(8192);
  std::size_t in_pos_ = 0, in_len_ = 0;
  bool input_done_ = false;
  std::uint64_t bit_buf_ = 0;
  int bit_count_ = 0;
  // window_ is at once the output staging area and the match history.
  std::vector<std::uint8_t> window_ = std::vector<std::uint8_t>(kWindowSize);
  std::size_t pos_ = 0, flushed_ = 0;
  bool wrapped_ = false;
  bool fixed_built_ = false;
  Huffman fixed_lit_, fixed_dist_;
};

}  // namespace

Status inflate64(const InflateInput& input, const InflateOutput& output) {
  Decoder d(input, output);
  return d.run();
}

}  // namespace qv
