#pragma once
// Railway e-tickets: the buyer's fields sit behind fixed labels in the whole text.
#include <array>
#include <string_view>

#include "buyer_extractor.h"

namespace qv {

inline constexpr std::array<std::string_view, 2> RAILWAY_TICKET_MARKERS = {"铁路电子客票", "电子客票号"};
inline constexpr std::array<std::string_view, 2> RAILWAY_BUYER_LABELS = {"购买方名称:", "购买方名称："};
inline constexpr std::array<std::string_view, 2> RAILWAY_CREDIT_CODE_LABELS = {"统一社会信用代码:",
                                                                               "统一社会信用代码："};

// Whether the text is that of a railway e-ticket.
bool is_railway_ticket(std::string_view text);
// The fields found behind the ticket labels; both absent when the text is no ticket.
BuyerInfo extract_railway_buyer(std::string_view text);

}  // namespace qv
