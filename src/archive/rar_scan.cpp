/*
 * Reads only the block headers of each RAR volume, without unpacking any data, to learn what
 * libarchive does not report. That covers whether the file opens and is RAR, whether the main
 * header is damaged or the headers are encrypted, and whether the archive spans volumes. It also
 * lists each new entry's encryption and stored CRC-32, where damage begins, and whether the set
 * announces a volume that is absent. scan_rar opens the volumes in order, finds the signature, and
 * hands the block walk to walk5 or walk4. Both append to one shared RarLayout. The scan stops at
 * the first problem or damage, or at a volume whose end block announces no further one.
 */
#include "rar_scan.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>

namespace qv {

namespace {

constexpr char kSig4[] = "Rar!\x1A\x07\x00";      // 7 bytes
constexpr char kSig5[] = "Rar!\x1A\x07\x01\x00";  // 8 bytes
// Only the first 1 MiB (1048576 bytes) is searched for a signature; a shorter file is searched
// whole.
constexpr std::size_t kSfxSearch = 1 << 20;     // self-extracting stubs come first

struct File {
  std::ifstream in;
  std::uint64_t size = 0;

  bool read(std::uint64_t off, void* dst, std::size_t n) {
    // Written as n > size - off so that off + n cannot overflow; clear() drops the eof state of an
    // earlier short read so the seek works.
    if (off > size || n > size - off) return false;
    in.clear();
    in.seekg(static_cast<std::streamoff>(off));
    in.read(static_cast<char*>(dst), static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(in.gcount()) == n;
  }
};

// Reads a RAR 5 variable-length integer from buf at pos.
std::optional<std::uint64_t> vint(const std::vector<unsigned char>& buf, std::size_t& pos) {
  // Seven bits per byte, low group first, high bit set while more follow: bytes 0x85 0x01 give 5 |
  // (1 << 7) = 133 and advance pos by 2. Nothing when the buffer ends first or after ten bytes;
  // pos still moves on failure.
  std::uint64_t v = 0;
  for (int shift = 0; shift < 64 && pos < buf.size(); shift += 7) {
    unsigned char b = buf[pos++];
    v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) return v;
  }
  return std::nullopt;
}

std::uint16_t u16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32(const unsigned char* p) { return u16(p) | (static_cast<std::uint32_t>(u16(p + 2)) << 16); }

// Only the first damage is recorded; damaged_after is the number of entries listed before it,
// which unpack compares with its own entry index.
void mark_damaged(RarLayout& out) {
  if (!out.damaged) {
    out.damaged = true;
    out.damaged_after = out.entries.size();
  }
}

// RAR 5 blocks: CRC32, header size (vint), header (type, flags, optional extra and
// data sizes, type fields, extra area), then the data area.
void walk5(File& f, std::uint64_t pos, bool first_volume, RarLayout& out, bool& ended) {
  // Until the main header is seen in the first volume, any header failure is reported as a damaged
  // main header.
  bool main_seen = false;
  while (true) {
    if (pos == f.size) {
      if (!main_seen && first_volume) out.problem = RarLayout::Problem::main_header_damaged;
      mark_damaged(out);  // no end-of-archive block
      return;
    }
    unsigned char head[4 + 3];
    std::size_t avail = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof head, f.size - pos));
    // At least the 4 CRC bytes and one size byte are needed.
    if (avail < 5 || !f.read(pos, head, avail)) {
      if (!main_seen && first_volume) out.problem = RarLayout::Problem::main_header_damaged;
      mark_damaged(out);
      return;
    }
    std::vector<unsigned char> sz(head + 4, head + avail);
    std::size_t sp = 0;
    auto header_size = vint(sz, sp);
    // The size counts the header after its own size field and must fit in the file: at pos 8 with
    // a one-byte size field and size 20, the file needs at least 33 bytes.
    if (!header_size || *header_size == 0 || *header_size > (2u << 20) ||
        *header_size > f.size - pos - 4 - sp) {
      if (!main_seen && first_volume) out.problem = RarLayout::Problem::main_header_damaged;
      mark_damaged(out);
      return;
    }
    // h starts at the size field because the stored CRC covers the size field and the header
    // together.
    std::vector<unsigned char> h(sp + *header_size);
    if (!f.read(pos + 4, h.data(), h.size()) ||
        static_cast<std::uint32_t>(crc32(0, h.data(), static_cast<uInt>(h.size()))) != u32(head)) {
      if (!main_seen && first_volume) out.problem = RarLayout::Problem::main_header_damaged;
      mark_damaged(out);
      return;
    }
    std::size_t p = sp;
    auto type = vint(h, p);
    auto flags = vint(h, p);
    // Extra and data sizes are zero unless flag 0x0001 or 0x0002 says they are stored.
    std::optional<std::uint64_t> extra = 0, data = 0;
    if (type && flags && (*flags & 0x0001)) extra = vint(h, p);
    if (type && flags && extra && (*flags & 0x0002)) data = vint(h, p);
    if (!type || !flags || !extra || !data || *extra > h.size() - p) {
      mark_damaged(out);
      return;
    }
    if (*type == 4) {  // archive encryption header: everything after it is encrypted
      out.problem = RarLayout::Problem::headers_encrypted;
      return;
    }
    if (*type == 1) {
      main_seen = true;
      auto aflags = vint(h, p);
      if (aflags && (*aflags & 0x0001)) out.volume = true;
    } else if (*type == 2 && !(*flags & 0x0008)) {
      // A new entry (not the continuation of one from the previous volume). Its
      // extra area holds an encryption record (type 1) when its data is encrypted.
      bool encrypted = false;
      // The extra area is the last *extra bytes of the header.
      std::size_t x = h.size() - static_cast<std::size_t>(*extra);
      while (x < h.size()) {
        auto rec_size = vint(h, x);
        // A record's size counts the bytes after its size field; a zero or oversized size ends the
        // record scan.
        if (!rec_size || *rec_size == 0 || *rec_size > h.size() - x) break;
        std::size_t rec_end = x + static_cast<std::size_t>(*rec_size);
        auto rec_type = vint(h, x);
        if (rec_type && *rec_type == 1) encrypted = true;
        x = rec_end;
      }
      // File flags 0x0004: a CRC32 of the data follows the unpacked size, attributes
      // and optional time. Split entries carry the CRC of their part only.
      std::optional<std::uint32_t> crc;
      std::size_t q = p;
      auto file_flags = vint(h, q);
      auto unpacked = file_flags ? vint(h, q) : std::nullopt;
      auto attributes = unpacked ? vint(h, q) : std::nullopt;
      if (attributes && (*file_flags & 0x0002)) q += 4;
      // With header flag 0x0010 no CRC is kept, so a part's CRC is never checked against a whole
      // entry.
      if (attributes && (*file_flags & 0x0004) && !(*flags & 0x0010) && q + 4 <= h.size()) crc = u32(&h[q]);
      out.entries.push_back({encrypted, crc});
    } else if (*type == 5) {
      auto eflags = vint(h, p);
      // Cleared by scan_rar before each volume's walk, so only the last end block read decides.
      out.next_volume_missing = eflags && (*eflags & 0x0001);
      ended = true;
      return;
    }
    std::uint64_t next = pos + 4 + h.size();
    // The next block starts after CRC, size field, header and data area.
    if (*data > f.size - next) {
      mark_damaged(out);  // the data area is cut off
      return;
    }
    pos = next + *data;
  }
}

// RAR 4 blocks: CRC16, type, flags, size, and for long blocks a 32-bit data size.
void walk4(File& f, std::uint64_t pos, bool first_volume, RarLayout& out, bool& ended) {
  bool main_seen = false;
  while (pos < f.size) {
    // 36 bytes reach the file header fields up to HIGH_PACK_SIZE at offset 32.
    unsigned char h[36];
    std::size_t avail = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof h, f.size - pos));
    if (avail < 7 || !f.read(pos, h, avail)) {
      if (!main_seen && first_volume) out.problem = RarLayout::Problem::main_header_damaged;
      mark_damaged(out);
      return;
    }
    unsigned type = h[2];
    unsigned flags = u16(h + 3);
    std::uint64_t head_size = u16(h + 5);
    // The header size includes the 7 fixed bytes, so anything below 7 is malformed.
    if (head_size < 7 || head_size > f.size - pos) {
      if (!main_seen && first_volume) out.problem = RarLayout::Problem::main_header_damaged;
      mark_damaged(out);
      return;
    }
    // HEAD_CRC: the low 16 bits of the CRC-32 of the header after the CRC field.
    std::vector<unsigned char> whole(static_cast<std::size_t>(head_size));
    if (!f.read(pos, whole.data(), whole.size()) ||
        (crc32(0, whole.data() + 2, static_cast<uInt>(whole.size() - 2)) & 0xFFFF) != u16(h)) {
      // Here only a failing block of type 0x73 marks the main header damaged.
      if (type == 0x73 && first_volume) out.problem = RarLayout::Problem::main_header_damaged;
      mark_damaged(out);
      return;
    }
    std::uint64_t add = 0;
    // Flag 0x8000 adds a 32-bit data size at offset 7; file headers with flag 0x0100 add its high
    // half at offset 32.
    if (flags & 0x8000) {
      if (head_size < 11 || avail < 11) {
        mark_damaged(out);
        return;
      }
      add = u32(h + 7);
      if (type == 0x74 && (flags & 0x0100) && avail >= 36 && head_size >= 36) {
        add |= static_cast<std::uint64_t>(u32(h + 32)) << 32;  // HIGH_PACK_SIZE
      }
    }
    if (type == 0x73) {
      main_seen = true;
      if (flags & 0x0001) out.volume = true;
      if (flags & 0x0080) {
        out.problem = RarLayout::Problem::headers_encrypted;
        return;
      }
    } else if (type == 0x74 && !(flags & 0x0001)) {
      std::optional<std::uint32_t> crc;
      if (!(flags & 0x0002) && head_size >= 20 && avail >= 20) crc = u32(h + 16);  // FILE_CRC, unless split
      out.entries.push_back({(flags & 0x0004) != 0, crc});
    } else if (type == 0x7B) {
      out.next_volume_missing = (flags & 0x0001) != 0;
      ended = true;
      return;
    }
    // A data area running past the file end is damage.
    if (add > f.size - pos - head_size) {
      mark_damaged(out);
      return;
    }
    pos += head_size + add;
  }
  // RAR 4 archives may end without an end block; the last block ended exactly here.
  ended = true;
}

}  // namespace

// Entries of all volumes are appended to one list in volume order.
RarLayout scan_rar(const std::vector<std::string>& volumes) {
  RarLayout out;
  for (std::size_t v = 0; v < volumes.size(); ++v) {
    File f;
    // errno is cleared so a stale value is not reported; ENOENT stands in when opening sets none.
    errno = 0;
    f.in.open(volumes[v], std::ios::binary);
    if (!f.in) {
      int err = errno ? errno : ENOENT;
      // An unreadable later volume is not a failure to open the archive; unpack reports it through
      // next_volume_missing.
      if (v == 0) {
        out.problem = RarLayout::Problem::cannot_open;
        out.os_error = std::system_category().message(err);
      } else {
        out.next_volume_missing = true;
      }
      return out;
    }
    f.in.seekg(0, std::ios::end);
    f.size = static_cast<std::uint64_t>(f.in.tellg());
    std::vector<unsigned char> start(static_cast<std::size_t>(std::min<std::uint64_t>(f.size, kSfxSearch)));
    // A failed read leaves nothing to search, which ends as not_rar or damage.
    if (!f.read(0, start.data(), start.size())) start.clear();
    std::optional<std::uint64_t> sig;
    bool rar5 = false;
    for (std::size_t i = 0; i + 7 <= start.size(); ++i) {
      if (std::memcmp(start.data() + i, kSig4, 7) == 0) {
        sig = i;
        break;
      }
      if (i + 8 <= start.size() && std::memcmp(start.data() + i, kSig5, 8) == 0) {
        sig = i;
        rar5 = true;
        break;
      }
    }
    if (!sig) {
      if (v == 0) out.problem = RarLayout::Problem::not_rar;
      else mark_damaged(out);
      return out;
    }
    out.rar5 = rar5;
    bool ended = false;
    out.next_volume_missing = false;
    // The walk starts right after the signature, so any stub before it is skipped.
    if (rar5) walk5(f, *sig + 8, v == 0, out, ended);
    else walk4(f, *sig + 7, v == 0, out, ended);
    if (out.problem != RarLayout::Problem::none || out.damaged) return out;
    if (!out.next_volume_missing) return out;  // the set ends with this volume
  }
  return out;
}

}  // namespace qv
