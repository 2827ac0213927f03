#pragma once
// The bill history's receipt resend: the text of a saved bill and the phone it goes to.
#include <string>
#include <string_view>

#include "app/core/json.hpp"
#include "app/database/database.hpp"

namespace tw {

// The phone of the bill's customer row; by the bill's customer name (the newest such customer)
// only when the bill names no customer row or that row is gone. Empty when none is found.
std::string billHistoryPhone(const Database& db, const Json& bill);

// The receipt of a saved bill with its lines; `date` is the bill's date as the page writes it.
std::string billHistoryWhatsappText(const Database& db, const Json& bill, const Json& lines,
                                    std::string_view date);

// The click-to-chat address of the bill's receipt; fails with "Bill not found".
std::string billHistoryWhatsappLink(const Database& db, long long billId, std::string_view date);

}  // namespace tw
