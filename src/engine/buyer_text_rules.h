#pragma once
// Text rules shared by the buyer recogniser's paths: word lists, name cleaning,
// the credit-code shape and the "begins like a regional organisation" test.
#include <array>
#include <string>
#include <string_view>

namespace qv {

// Place names of China: provincial-level names, then large cities.
inline constexpr std::array<std::string_view, 47> REGION_PREFIXES = {
    "北京", "上海", "天津", "重庆", "河北", "山西", "辽宁", "吉林", "黑龙江", "江苏",
    "浙江", "安徽", "福建", "江西", "山东", "河南", "湖北", "湖南", "广东", "海南",
    "四川", "贵州", "云南", "陕西", "甘肃", "青海", "台湾", "内蒙古", "广西", "西藏",
    "宁夏", "新疆", "香港", "澳门", "深圳", "杭州", "南京", "武汉", "成都", "西安",
    "广州", "东莞", "佛山", "珠海", "厦门", "青岛", "大连"};

// Endings of company names. "有限责任公司" does not contain "有限公司", so it is
// reached only through its own entry.
inline constexpr std::array<std::string_view, 4> COMPANY_SUFFIXES = {"有限公司", "股份公司", "合伙企业",
                                                                     "有限责任公司"};

// Forms of the name label (full-width or ASCII colon, with or without one blank).
inline constexpr std::array<std::string_view, 6> NAME_LABEL_PREFIXES = {"名称：",  "名称:", "名 称：",
                                                                        "名 称:", "称：",  "称:"};

// Field words that end a name.
inline constexpr std::array<std::string_view, 7> NAME_STOP_WORDS = {"统一社会", "纳税人", "识别号", "名称",
                                                                    "地址",     "电话",   "开户"};

// Words that mark a candidate as a field label or a figure of the invoice, never
// part of a buyer's name.
inline constexpr std::array<std::string_view, 9> NOT_A_NAME_WORDS = {
    "价税合计", "大写", "小写", "项目名称", "货物或应税", "规格型号", "合计", "开票日期", "发票号码"};

// The candidate without surrounding white space, leading name label and trailing
// field words; may be empty.
std::string clean_buyer_name(std::string_view candidate);
// Whether the text has the shape of an 18-character unified social credit code.
bool is_credit_code(std::string_view text);
// Whether a character can open a credit code: the registering authority's code,
// 1-9, A, N or Y (a lower-case letter counts as its upper-case form).
bool is_credit_code_authority(char c);
// Whether the characters [start, start + length) of the text form a whole run: no
// ASCII letter or digit stands directly before or after them. A window inside a
// longer run of letters and digits is a fragment of another number.
bool is_whole_run(std::u32string_view text, std::size_t start, std::size_t length);
// Whether a candidate can be a buyer's name at all: two characters or more, not
// only ASCII digits, ASCII punctuation and white space, and none of NOT_A_NAME_WORDS.
bool is_plausible_name(std::string_view text);
// Whether the text begins the way a Chinese regional organisation's name begins.
bool looks_like_org_name(std::string_view text);

// Copy with ASCII letters turned to upper case; every other character unchanged.
std::string ascii_upper(std::string_view text);
bool is_ascii_alnum(char c);
// Keeps only what precedes the first occurrence of `word`, if it occurs.
void cut_at(std::string& text, std::string_view word);

}  // namespace qv
