/*
 * Reads the lines of a period's bills once and adds each to three sums at a time: its GST rate's,
 * its product's and the overall cost. Product sums live in a vector indexed by id for small ids
 * and in a hash map for the others, and both accessors must split the ids at the same bound.
 */
#include "app/billing/period_lines.hpp"

#include "app/core/time_text.hpp"

namespace tw {

namespace {

// The product's price is looked up once per product however many lines it has.
constexpr std::string_view kLinesSql =
    "SELECT i.gst_rate, i.product_id, i.quantity, i.total, i.gst_amount, "
    "i.quantity * keyed_value('SELECT purchase_price FROM products WHERE id = ?', i.product_id) "
    "FROM bill_items i JOIN bills b ON b.id = i.bill_id "
    "WHERE b.status IS NOT 'VOID' AND b.created_at >= ? AND b.created_at < ?";

// Positions in the SELECT list of kLinesSql; the two must change together.
enum Column { kRate, kProduct, kQuantity, kTotal, kGst, kCost };

}  // namespace

const PeriodLineSums::Product* PeriodLineSums::product(std::int64_t id) const {
  if (id >= 0 && id < kByPosition) {
    auto index = static_cast<std::size_t>(id);
    // A slot can exist without sums, because growing the vector for a higher id creates empty ones
    // below it.
    return index < byPosition_.size() && byPosition_[index] ? &*byPosition_[index] : nullptr;
  }
  auto found = byId_.find(id);
  return found == byId_.end() ? nullptr : &found->second;
}

// Creates the product's sums on first use. The reference lasts only until the next call, since a
// resize may move the vector's elements.
PeriodLineSums::Product& PeriodLineSums::productToAdd(std::int64_t id) {
  if (id < 0 || id >= kByPosition) return byId_[id];
  auto index = static_cast<std::size_t>(id);
  // Adding id 40 to an empty vector makes 41 slots, of which only the last is then filled.
  if (index >= byPosition_.size()) byPosition_.resize(index + 1);
  if (!byPosition_[index]) byPosition_[index].emplace();
  return *byPosition_[index];
}

PeriodLineSums sumPeriodLines(const Database& db, std::string_view start, std::string_view end) {
  PeriodLineSums sums;
  // Stays valid while rates are added, because a std::map never moves its nodes.
  std::pair<const std::optional<double>, PeriodLineSums::Rate>* lastRate = nullptr;
  db.foldRows(kLinesSql, localDaysParams(start, end), [&](const Row& line) {
    const SqlNumber total = SqlNumber::of(line, kTotal);
    auto rate = line.isNull(kRate) ? std::nullopt : std::optional(line.real(kRate));
    // A shop has a few rates: the last one's sums are taken without a search where it repeats.
    if (!lastRate || lastRate->first != rate) lastRate = &*sums.byRate.try_emplace(rate).first;
    PeriodLineSums::Rate& byRate = lastRate->second;
    byRate.taxable.add(total);
    byRate.gst.add(SqlNumber::of(line, kGst));
    PeriodLineSums::Product& byProduct = sums.productToAdd(line.integer(kProduct));
    byProduct.units.add(SqlNumber::of(line, kQuantity));
    byProduct.revenue.add(total);
    sums.cogs.add(SqlNumber::of(line, kCost));
  });
  return sums;
}

}  // namespace tw
