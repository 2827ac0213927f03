/*
 * Gives the shapes of the demonstration store's source lists and hands each list out by const
 * reference, so callers can read it without copying or changing it.
 */
#pragma once
// The fixed lists the demonstration store is made from.
#include <array>
#include <string_view>
#include <vector>

namespace tw {

// The views own no text, so it must outlive the lists, as string literals do. Too few entries for
// a fixed array still compile and leave the rest empty.
struct DemoCategory {
  std::string_view name;
  std::array<std::string_view, 4> subCategories;
  std::string_view hsn;
  std::vector<double> gstRates;
  double minPrice, maxPrice;
  double minCostRatio, maxCostRatio;
  std::array<std::string_view, 8> brands;
  std::array<std::string_view, 20> items;
};

struct DemoExpenseTemplate {
  std::string_view category;
  double monthlyBudget;
  int minAmount, maxAmount;
  int minEntries, maxEntries;
  std::vector<std::string_view> titles;
};

struct DemoCity {
  std::string_view city;
  std::string_view state;
};

const std::vector<DemoCategory>& demoCategoryTemplates();
const std::vector<DemoExpenseTemplate>& demoExpenseTemplates();
const std::vector<DemoCity>& demoCities();
const std::vector<std::string_view>& demoOtherStates();
const std::vector<std::string_view>& demoSupplierNames();
const std::vector<std::string_view>& demoFirstNames();
const std::vector<std::string_view>& demoSurnames();

}  // namespace tw
