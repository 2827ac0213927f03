/*
 * Turns the state text of a bill into its two-digit code. The text is trimmed and lowered, then
 * compared with both the name and the code of each row, so " Delhi " gives "07" and "27" gives
 * itself.
 */
#include "app/reports/gst_states.hpp"

#include <array>
#include <utility>

#include "app/core/text.hpp"

namespace tw {

namespace {

// Names are in lower case because the input is lowered before the comparison. The size has to
// equal the number of rows: a spare slot would hold an empty name, and a bill with an empty state
// would match it and get an empty code.
constexpr std::array<std::pair<std::string_view, std::string_view>, 40> kStateCodes = {{
    {"jammu and kashmir", "01"},
    {"himachal pradesh", "02"},
    {"punjab", "03"},
    {"chandigarh", "04"},
    {"uttarakhand", "05"},
    {"haryana", "06"},
    {"delhi", "07"},
    {"new delhi", "07"},
    {"rajasthan", "08"},
    {"uttar pradesh", "09"},
    {"bihar", "10"},
    {"sikkim", "11"},
    {"arunachal pradesh", "12"},
    {"nagaland", "13"},
    {"manipur", "14"},
    {"mizoram", "15"},
    {"tripura", "16"},
    {"meghalaya", "17"},
    {"assam", "18"},
    {"west bengal", "19"},
    {"jharkhand", "20"},
    {"odisha", "21"},
    {"orissa", "21"},
    {"chhattisgarh", "22"},
    {"madhya pradesh", "23"},
    {"gujarat", "24"},
    {"dadra and nagar haveli and daman and diu", "26"},
    {"maharashtra", "27"},
    {"karnataka", "29"},
    {"goa", "30"},
    {"lakshadweep", "31"},
    {"kerala", "32"},
    {"tamil nadu", "33"},
    {"puducherry", "34"},
    {"pondicherry", "34"},
    {"andaman and nicobar islands", "35"},
    {"telangana", "36"},
    {"andhra pradesh", "37"},
    {"ladakh", "38"},
    {"other territory", "97"},
}};

}  // namespace

std::string gstStateCode(std::string_view state) {
  std::string name = trimmed(state);
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const auto& [known, code] : kStateCodes)
    if (name == known || name == code) return std::string(code);
  return std::string(kOtherTerritoryCode);
}

}  // namespace tw
