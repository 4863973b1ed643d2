#include "amount_extractor.h"

#include <algorithm>
#include <charconv>

#include "unicode_regex.h"

namespace qv {

namespace {

struct NamedAmountPattern {
  Regex pattern;
  std::string match_type;
};

// The whole-text patterns, most specific first; each captures the number in group 1.
const std::vector<NamedAmountPattern>& amount_patterns() {
  static const std::vector<NamedAmountPattern> table = [] {
    const std::pair<const char*, const char*> source[] = {
        {R"re([零壹贰叁肆伍陆柒捌玖拾佰仟万亿]+[圆元][零壹贰叁肆伍陆柒捌玖角分整]*\s*[¥￥]\s*([\d,]+\.?\d*))re", "大写金额后小写"},
        {R"re(价税合计[（\(]大写[）\)][^¥￥\d]*[¥￥]?\s*([\d,]+\.?\d*))re", "价税合计(大写)后小写"},
        {R"re(价税合计[（\(]写[）\)][^¥￥\d]*[¥￥]?\s*([\d,]+\.?\d*))re", "价税合计(写)后小写"},
        {R"re([\(（]小写[\)）][：:\s]*[¥￥]\s*([\d,]+\.?\d*))re", "小写金额"},
        {R"re(价税合计[：:]\s*[¥￥]?\s*([\d,]+\.?\d*))re", "价税合计"},
        {R"re((?:合计金额|金额合计|总金额)[：:\s]*[¥￥]?\s*([\d,]+\.?\d*))re", "合计金额"},
        {R"re(小写[：:]\s*[¥￥]\s*([\d,]+\.?\d*))re", "小写金额"},
        {R"re([¥￥]\s*([\d,]+\.?\d*))re", "货币符号后金额"},
    };
    std::vector<NamedAmountPattern> t;
    for (const auto& [pattern, type] : source) t.push_back({Regex(pattern), type});
    return t;
  }();
  return table;
}

// A line that holds an amount written in uppercase Chinese numerals.
const Regex& uppercase_amount_pattern() {
  static const Regex re(R"re([零壹贰叁肆伍陆柒捌玖拾佰仟万亿]+[元圆][零壹贰叁肆伍陆柒捌玖角分整]*)re");
  return re;
}

// The figures written directly after an uppercase amount (at least two characters).
const Regex& uppercase_amount_value_pattern() {
  static const Regex re(R"re([零壹贰叁肆伍陆柒捌玖拾佰仟万亿]+[元圆][零壹贰叁肆伍陆柒捌玖角分整]*[¥￥]?\s*([\d,]+\.?\d+))re");
  return re;
}

// A figure with exactly two decimals, the currency sign optional.
const Regex& line_amount_pattern() {
  static const Regex re(R"re([¥￥]?\s*([\d,]+\.\d{2}))re");
  return re;
}

constexpr std::string_view kTotalLineMarkers[] = {"价税合计", "（小写）", "(小写)"};
constexpr std::string_view kTotalLabel = "价税合计";

constexpr const char* kUppercaseLineType = "坐标-大写金额行";
constexpr const char* kTotalLineType = "坐标-价税合计行";

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool is_total_line(std::string_view line) {
  return std::any_of(std::begin(kTotalLineMarkers), std::end(kTotalLineMarkers),
                     [&](std::string_view m) { return contains(line, m); });
}

// Rule 1 for one line of the window around a total line.
std::optional<double> uppercase_line_amount(std::string_view line) {
  if (!uppercase_amount_pattern().is_match(line)) return std::nullopt;
  if (auto m = uppercase_amount_value_pattern().captures(line))
    if (auto v = parse_amount(m->get(1))) return v;
  return last_amount_in_line(line);
}

}  // namespace

std::optional<double> parse_amount(std::string_view number) {
  std::string s;
  s.reserve(number.size());
  int digits = 0;
  int points = 0;
  for (char c : number) {
    if (c == ',') continue;
    if (c >= '0' && c <= '9') ++digits;
    else if (c == '.') ++points;
    else return std::nullopt;  // other digits (full-width, ...) do not read as a number
    s.push_back(c);
  }
  if (digits == 0 || points > 1) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::fixed);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  if (!(value > 0 && value < AMOUNT_LIMIT)) return std::nullopt;
  return value;
}

std::optional<double> last_amount_in_line(std::string_view line) {
  std::optional<double> last;
  for (const Captures& m : line_amount_pattern().captures_all(line))
    if (auto v = parse_amount(m.get(1))) last = v;
  return last;
}

std::optional<AmountMatch> extract_amount_from_lines(const std::vector<TextLine>& lines) {
  const std::size_t count = lines.size();
  // Rule 1: an uppercase amount within three lines of a total line. Windows of nearby
  // total lines overlap, and their lines are looked at again.
  for (std::size_t h = 0; h < count; ++h) {
    if (!is_total_line(lines[h].text)) continue;
    const std::size_t first = h >= 3 ? h - 3 : 0;
    const std::size_t last = std::min(h + 3, count - 1);
    for (std::size_t j = first; j <= last; ++j)
      if (auto v = uppercase_line_amount(lines[j].text)) return AmountMatch{*v, kUppercaseLineType};
  }
  // Rule 2: the last figure of a line that holds the total label.
  for (const TextLine& line : lines) {
    if (!contains(line.text, kTotalLabel)) continue;
    if (auto v = last_amount_in_line(line.text)) return AmountMatch{*v, kTotalLineType};
  }
  return std::nullopt;
}

std::optional<AmountMatch> extract_amount_from_text(std::string_view text) {
  // Only the first match of each pattern counts; a refused number moves on to the
  // next pattern, never to a later match of the same one.
  for (const NamedAmountPattern& entry : amount_patterns()) {
    auto m = entry.pattern.captures(text);
    if (!m) continue;
    if (auto v = parse_amount(m->get(1))) return AmountMatch{*v, entry.match_type};
  }
  return std::nullopt;
}

std::optional<AmountMatch> extract_amount_from_layout(const PageLayout& layout, std::string_view text) {
  if (auto found = extract_amount_from_lines(group_text_lines(layout.chars))) return found;
  return extract_amount_from_text(text);
}

std::optional<AmountMatch> extract_amount(const std::filesystem::path& path, std::string_view text) {
  auto layout = extract_first_page_chars(path);
  if (!layout) return extract_amount_from_text(text);
  return extract_amount_from_layout(*layout, text);
}

}  // namespace qv
