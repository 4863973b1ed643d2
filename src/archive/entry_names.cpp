// Archive entry names: decoding of the stored bytes of ZIP names, the hidden-entry
// rule, and the check that keeps every entry inside the unpacking folder.
#include <unicode/ucnv.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "archive_extract.h"
#include "entry_path.h"
#include "unicode_text.h"

namespace qv {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

std::string decode_utf16(std::string_view bytes, bool little_endian) {
  std::string out;
  auto unit = [&](std::size_t i) -> char16_t {
    auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return little_endian ? static_cast<char16_t>(a | (b << 8)) : static_cast<char16_t>((a << 8) | b);
  };
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    char16_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      char16_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        append_utf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    append_utf8(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : static_cast<char32_t>(u));
  }
  if (i < bytes.size()) append_utf8(out, kReplacement);  // an odd byte at the end
  return out;
}

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};

// One complete GB18030 byte sequence (two or four bytes) to its code point, or nothing
// when the table has no mapping for it.
std::optional<char32_t> map_gb18030(UConverter* conv, const char* seq, int len) {
  ucnv_reset(conv);
  UChar buf[4];
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = ucnv_toUChars(conv, buf, 4, seq, len, &status);
  if (U_FAILURE(status) || n <= 0) return std::nullopt;
  char32_t cp = buf[0];
  if (n == 2 && buf[0] >= 0xD800 && buf[0] <= 0xDBFF && buf[1] >= 0xDC00 && buf[1] <= 0xDFFF) {
    cp = 0x10000 + ((static_cast<char32_t>(buf[0]) - 0xD800) << 10) + (buf[1] - 0xDC00);
  } else if (n != 1) {
    return std::nullopt;
  }
  return cp;
}

// The gb18030 decoder of the WHATWG Encoding Standard (the one browsers use for
// "GBK"): its byte-sequence state machine and error recovery, with ICU's GB18030
// table giving the code point of each complete sequence.
std::string decode_gbk(std::string_view bytes) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, ConverterCloser> conv(ucnv_open("gb18030", &status));
  if (U_FAILURE(status) || !conv) return lossy_utf8(bytes);
  status = U_ZERO_ERROR;
  ucnv_setToUCallBack(conv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);

  auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  std::string out;
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    unsigned char first = b(i);
    if (first < 0x80) {
      out += static_cast<char>(first);
      ++i;
      continue;
    }
    if (first == 0x80) {
      append_utf8(out, 0x20AC);
      ++i;
      continue;
    }
    if (first == 0xFF || i + 1 >= n) {
      append_utf8(out, kReplacement);
      ++i;
      continue;
    }
    unsigned char second = b(i + 1);
    if (second >= 0x30 && second <= 0x39) {
      // Four-byte form: lead, digit, lead-range byte, digit.
      if (i + 2 >= n) {
        append_utf8(out, kReplacement);
        i = n;  // the input ends inside the sequence
        continue;
      }
      unsigned char third = b(i + 2);
      if (third < 0x81 || third > 0xFE) {
        append_utf8(out, kReplacement);
        i += 1;  // the digit and the third byte are read again on their own
        continue;
      }
      if (i + 3 >= n) {
        append_utf8(out, kReplacement);
        i = n;
        continue;
      }
      unsigned char fourth = b(i + 3);
      if (fourth < 0x30 || fourth > 0x39) {
        append_utf8(out, kReplacement);
        i += 1;
        continue;
      }
      // A complete four-byte form is one character or one error: either way all four
      // bytes are consumed.
      auto cp = map_gb18030(conv.get(), bytes.data() + i, 4);
      append_utf8(out, cp ? *cp : kReplacement);
      i += 4;
      continue;
    }
    bool trail_ok = (second >= 0x40 && second <= 0x7E) || (second >= 0x80 && second <= 0xFE);
    std::optional<char32_t> cp;
    if (trail_ok) cp = map_gb18030(conv.get(), bytes.data() + i, 2);
    if (cp) {
      append_utf8(out, *cp);
      i += 2;
    } else {
      append_utf8(out, kReplacement);
      // An ASCII trail byte is not swallowed by the bad lead byte.
      i += (second < 0x80) ? 1 : 2;
    }
  }
  return out;
}

}  // namespace

std::string decode_zip_entry_name(std::string_view raw) {
  if (is_valid_utf8(raw)) return std::string(raw);
  if (raw.size() >= 3 && raw.substr(0, 3) == "\xEF\xBB\xBF") return lossy_utf8(raw.substr(3));
  if (raw.size() >= 2 && raw.substr(0, 2) == "\xFF\xFE") return decode_utf16(raw.substr(2), true);
  if (raw.size() >= 2 && raw.substr(0, 2) == "\xFE\xFF") return decode_utf16(raw.substr(2), false);
  return decode_gbk(raw);
}

bool is_hidden_entry_name(std::string_view name) {
  if (!name.empty() && (name.starts_with(".") || name.starts_with("__MACOSX"))) return true;
  return name.find("/__MACOSX/") != std::string_view::npos || name.find("\\__MACOSX\\") != std::string_view::npos;
}

std::optional<std::filesystem::path> join_inside(const std::filesystem::path& root, std::string_view name) {
  if (name.starts_with("/") || name.starts_with("\\")) return std::nullopt;
  // The file system sees a name only up to its first NUL byte, so a name holding one
  // ("..\0x.pdf", "a.pdf\0.txt") would be written somewhere other than where it was
  // checked to land.
  if (name.find('\0') != std::string_view::npos) return std::nullopt;
  // A drive prefix ("C:", "C:\", "c:b.pdf") names a place outside any folder.
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    return std::nullopt;
  }
  std::filesystem::path out = root;
  int depth = 0;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (depth == 0) return std::nullopt;
      out = out.parent_path();
      --depth;
      continue;
    }
    out /= std::string(part);
    ++depth;
  }
  return out;
}

}  // namespace qv
