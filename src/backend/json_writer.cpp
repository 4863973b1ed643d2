/*
 * Writes JSON by hand, appending straight into one string. write_json_string, write_json_uint and
 * write_json_double are the primitives. The serialize_* functions write each struct's members
 * under fixed keys in declared order, using write_list for arrays and the optional writers for
 * null. The to_json and json_string wrappers each start a fresh buffer and return it.
 */
#include "json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace qv {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void write_optional_string(std::string& out, const std::optional<std::string>& text) {
  if (text) {
    write_json_string(out, *text);
  } else {
    out += "null";
  }
}

void write_optional_double(std::string& out, const std::optional<double>& value) {
  if (value) {
    write_json_double(out, *value);
  } else {
    out += "null";
  }
}

template <class T, class Fn>
void write_list(std::string& out, const std::vector<T>& items, Fn write_item) {
  out += '[';
  bool first = true;
  for (const T& item : items) {
    if (!first) out += ',';
    first = false;
    write_item(out, item);
  }
  out += ']';
}

}  // namespace

void write_json_string(std::string& out, std::string_view text) {
  out += '"';
  std::size_t run_start = 0;
  // Plain bytes are copied in runs with one append each. Only bytes below 0x20, the quote and the
  // backslash end a run, so bytes from 0x80 up, which include UTF-8 multibyte text, pass through
  // unchanged.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.substr(run_start, i - run_start));
    run_start = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(text.substr(run_start));
  out += '"';
}

void write_json_uint(std::string& out, std::uint64_t value) {
  // 24 bytes hold the 20 digits of the largest uint64, so to_chars cannot run out of room.
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

void write_json_double(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // Shortest round-trip digits in scientific form, e.g. "-6.666666666666666e+01";
  // the layout is then chosen from the decimal exponent.
  char buf[40];
  // 40 bytes cover the sign, 17 significant digits, the point and a three-digit exponent. to_chars
  // with only a format already gives the shortest form that round-trips.
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t e_pos = sci.find('e');
  std::string_view mantissa = sci.substr(0, e_pos);
  // The exponent is the decimal text after 'e', sign included.
  const int exponent = std::atoi(std::string(sci.substr(e_pos + 1)).c_str());

  if (!mantissa.empty() && mantissa.front() == '-') {
    out += '-';
    mantissa.remove_prefix(1);
  }
  // For "-6.666666666666666e+01", the '-' has already been written, digits becomes
  // "6666666666666666" and exponent is 1.
  std::string digits;
  for (char ch : mantissa) {
    if (ch != '.') digits += ch;
  }

  // Scientific form is used outside [-5, 15]. For example, 1e-7 gives "1e-7" and 1.5e20 gives
  // "1.5e+20".
  if (exponent < -5 || exponent > 15) {
    out += digits.front();
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1, std::string::npos);
    }
    out += 'e';
    out += exponent < 0 ? '-' : '+';
    write_json_uint(out, static_cast<std::uint64_t>(std::abs(exponent)));
    return;
  }
  // For 1.5e-3, the output is "0.", then two zeros, then "15", giving "0.0015".
  if (exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
    return;
  }
  // int_len is the number of digits before the point. For example, 1.2345e2 gives "123.45"; 1e2
  // pads "1" to "100" and adds ".0"; the mantissa example above gives "-66.66666666666666".
  const auto int_len = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= int_len) {
    out += digits;
    out.append(int_len - digits.size(), '0');
    out += ".0";
  } else {
    out.append(digits, 0, int_len);
    out += '.';
    out.append(digits, int_len, std::string::npos);
  }
}

void serialize_invoice_record(std::string& out, const InvoiceRecord& r) {
  out += "{\"file_path\":";
  write_json_string(out, r.file_path);
  out += ",\"file_name\":";
  write_json_string(out, r.file_name);
  out += ",\"amount\":";
  // A record without an amount writes null, not 0.
  write_optional_double(out, r.amount);
  out += ",\"match_type\":";
  write_optional_string(out, r.match_type);
  out += ",\"error\":";
  write_optional_string(out, r.error);
  out += ",\"needs_review\":";
  out += r.needs_review ? "true" : "false";
  out += ",\"invoice_number\":";
  write_optional_string(out, r.invoice_number);
  out += ",\"buyer_name\":";
  write_optional_string(out, r.buyer_name);
  out += ",\"buyer_tax_id\":";
  write_optional_string(out, r.buyer_tax_id);
  out += ",\"category\":";
  write_optional_string(out, r.category);
  out += '}';
}

void serialize_folder_result(std::string& out, const FolderResult& f) {
  out += "{\"folder_path\":";
  write_json_string(out, f.folder_path);
  out += ",\"folder_name\":";
  write_json_string(out, f.folder_name);
  out += ",\"total_amount\":";
  write_json_double(out, f.total_amount);
  out += ",\"file_count\":";
  write_json_uint(out, f.file_count);
  out += ",\"success_count\":";
  write_json_uint(out, f.success_count);
  out += ",\"failed_count\":";
  write_json_uint(out, f.failed_count);
  out += ",\"invoices\":";
  // The serialize function is passed by name as the per-item writer.
  write_list(out, f.invoices, serialize_invoice_record);
  out += '}';
}

void serialize_skipped_file(std::string& out, const SkippedFile& s) {
  out += "{\"file_name\":";
  write_json_string(out, s.file_name);
  out += ",\"file_path\":";
  write_json_string(out, s.file_path);
  out += ",\"extension\":";
  write_json_string(out, s.extension);
  out += '}';
}

void serialize_batch_result(std::string& out, const BatchResult& b) {
  out += "{\"root_path\":";
  write_json_string(out, b.root_path);
  out += ",\"folders\":";
  write_list(out, b.folders, serialize_folder_result);
  out += ",\"grand_total\":";
  write_json_double(out, b.grand_total);
  out += ",\"total_files\":";
  write_json_uint(out, b.total_files);
  out += ",\"total_success\":";
  write_json_uint(out, b.total_success);
  out += ",\"total_failed\":";
  write_json_uint(out, b.total_failed);
  out += ",\"skipped_files\":";
  write_list(out, b.skipped_files, serialize_skipped_file);
  out += ",\"total_skipped\":";
  write_json_uint(out, b.total_skipped);
  out += '}';
}

void serialize_progress_payload(std::string& out, const ProgressPayload& p) {
  out += "{\"current\":";
  write_json_uint(out, p.current);
  out += ",\"total\":";
  write_json_uint(out, p.total);
  out += ",\"current_file\":";
  write_json_string(out, p.current_file);
  out += ",\"percentage\":";
  write_json_double(out, p.percentage);
  out += '}';
}

void serialize_changelog(std::string& out, const std::vector<ChangelogEntry>& entries) {
  // The writer nests three levels: entries, then their sections, then each section's item strings.
  write_list(out, entries, [](std::string& o, const ChangelogEntry& e) {
    o += "{\"version\":";
    write_json_string(o, e.version);
    o += ",\"date\":";
    write_json_string(o, e.date);
    o += ",\"sections\":";
    write_list(o, e.sections, [](std::string& o2, const ChangelogSection& s) {
      o2 += "{\"category\":";
      write_json_string(o2, s.category);
      o2 += ",\"items\":";
      write_list(o2, s.items, [](std::string& o3, const std::string& item) { write_json_string(o3, item); });
      o2 += '}';
    });
    o += '}';
  });
}

std::string json_string(std::string_view text) {
  std::string out;
  write_json_string(out, text);
  return out;
}

std::string to_json(const BatchResult& batch) {
  std::string out;
  serialize_batch_result(out, batch);
  return out;
}

std::string to_json(const ProgressPayload& progress) {
  std::string out;
  serialize_progress_payload(out, progress);
  return out;
}

std::string to_json(const std::vector<ChangelogEntry>& entries) {
  std::string out;
  serialize_changelog(out, entries);
  return out;
}

// A count is answered as a bare JSON number.
std::string to_json(std::uint64_t count) {
  std::string out;
  write_json_uint(out, count);
  return out;
}

}  // namespace qv
