#pragma once
// The GST state codes of India's states and union territories, as the returns write a place of
// supply: "Karnataka" is "29", "Maharashtra" "27".
#include <string>
#include <string_view>

namespace tw {

// "97", the code of a supply to no state or territory of the list.
inline constexpr std::string_view kOtherTerritoryCode = "97";

// The code of a state's name as bills store it (case and blanks around it aside), or of a
// two-digit code itself; kOtherTerritoryCode for any other text.
std::string gstStateCode(std::string_view state);

}  // namespace tw
