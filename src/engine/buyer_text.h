#pragma once
// The buyer's name and tax identifier from ordered pattern tables over the whole text.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "buyer_extractor.h"

namespace qv {

// Group 1 of each pattern is the candidate; tried in this order.
inline constexpr std::array<std::string_view, 6> BUYER_NAME_PATTERNS = {
    R"(购买方[^名]*名\s*称[：:\s]*([^\n\r]{2,50}))",
    R"(买方名称[：:\s]*([^\n\r]{2,50}))",
    R"(购\s*名称[：:\s]*([^\n\r]{2,50}))",
    R"(名\s*称[：:\s]+([^\n\r]{4,50}))",
    R"(客户名称[：:\s]*([^\n\r]{2,50}))",
    R"((\S{4,40}?(?:有限公司|股份公司|合伙企业)))",
};

inline constexpr std::array<std::string_view, 7> BUYER_TAX_ID_PATTERNS = {
    R"(购买方[^纳统]*(?:统一社会信用代码|纳税人识别号)[^A-Za-z0-9]*([A-Za-z0-9][A-Za-z0-9\s]{14,24}))",
    R"(信\s*统一社会信用代码/纳税人识别号[：:\s]*([A-Za-z0-9][A-Za-z0-9\s]{14,24}))",
    R"(统一社会信用代码[/纳税人识别号：:\s]*([A-Za-z0-9][A-Za-z0-9\s]{14,24}))",
    R"(纳税人识别号[：:\s]*([A-Za-z0-9][A-Za-z0-9\s]{14,24}))",
    R"(税\s*号[^A-Za-z0-9]*([A-Za-z0-9][A-Za-z0-9\s]{14,24}))",
    R"(识别号[^A-Za-z0-9]*([A-Za-z0-9][A-Za-z0-9\s]{14,24}))",
    R"((?m)^([1-9ANY][A-Za-z0-9]{17})\s*$)",
};

// Words that end a name candidate taken from the whole text.
inline constexpr std::array<std::string_view, 9> TEXT_NAME_STOP_WORDS = {
    "统一社会", "纳税人", "识别号", "地址", "电话", "开户", "销售方", "销 售 方", "密码区"};

// Label texts that are never a name by themselves.
inline constexpr std::array<std::string_view, 6> BARE_NAME_LABELS = {"名称",  "名称:",  "名 称",
                                                                     "名 称:", "名称：", "名 称："};

std::optional<std::string> find_text_name(std::string_view text);
std::optional<std::string> find_text_tax_id(std::string_view text);

}  // namespace qv
