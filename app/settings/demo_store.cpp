/*
 * Replaces the business data with a random but coherent shop. One Generator run wipes the old
 * rows, then writes suppliers, products, salesmen and customers, and sells to those customers from
 * a running stock; redemptions, expenses, shortages and customer totals follow. The steps hand
 * their results on through the generator's members, so their order matters. All random choices
 * come from one seeded stream, and an added or moved draw changes everything drawn after it.
 * Customer segments are computed last, outside the transaction, and may fail without undoing the
 * store.
 */
#include "app/settings/demo_store.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/billing/bills.hpp"
#include "app/catalogue/barcodes.hpp"
#include "app/core/numbers.hpp"
#include "app/core/platform.hpp"
#include "app/core/random.hpp"
#include "app/core/time_text.hpp"
#include "app/customers/customers.hpp"
#include "app/customers/loyalty.hpp"
#include "app/settings/demo_templates.hpp"
#include "app/settings/maintenance.hpp"

namespace tw {

namespace {

// Uniform draws over one seeded generator, integer arithmetic underneath.
class Draw {
 public:
  explicit Draw(std::uint64_t seed) : source_(seed) {}

  // Both ends are included, so integer(9, 21) has 13 outcomes. high must not be less than low, or
  // the count passed on is zero or wraps to a huge number.
  int integer(int low, int high) {
    return low + static_cast<int>(source_.below(static_cast<std::uint64_t>(high - low + 1)));
  }
  // The top 53 bits fill a double's precision exactly, giving a value from 0 up to but not
  // including 1.
  double unit() { return static_cast<double>(source_.next() >> 11) * 0x1.0p-53; }
  // Rounding comes after scaling: between 1.5 and 5.0 with one decimal, a unit of 0.5 gives 3.25,
  // then 32.5, 33 and finally 3.3.
  double fraction(double low, double high, int decimals = 2) {
    const double scale = std::pow(10.0, decimals);
    return roundHalfUp((low + unit() * (high - low)) * scale) / scale;
  }
  bool chance(double p) { return unit() < p; }
  // The list must not be empty. The result refers into the list, so it has to be used or copied
  // while the list still exists.
  template <typename T>
  const T& pick(const std::vector<T>& list) {
    return list[source_.below(list.size())];
  }
  // Index chosen in proportion to the weights; nothing when they sum to zero.
  std::optional<std::size_t> weighted(const std::vector<double>& weights) {
    double total = 0;
    for (double w : weights) total += w;
    if (total <= 0) return std::nullopt;
    // The target walks down the weights: with 45, 30, 25 and a target of 60, the first takes off
    // 45 and the remaining 15 falls under 30, so index 1 is chosen. A weight of zero cannot match
    // in this loop.
    double target = unit() * total;
    for (std::size_t i = 0; i < weights.size(); ++i) {
      if (target < weights[i]) return i;
      target -= weights[i];
    }
    // Reached only if rounding in the subtractions leaves a target just past the last weight.
    return weights.size() - 1;
  }
  template <typename T>
  void shuffle(std::vector<T>& list) {
    // Each slot from the back is swapped with one at or before it, itself included, which makes
    // every order equally likely. Lists of no or one element take no draw.
    for (std::size_t i = list.size(); i > 1; --i) std::swap(list[i - 1], list[source_.below(i)]);
  }
  // k distinct elements (all when there are fewer), in random order.
  template <typename T>
  std::vector<T> sample(std::vector<T> list, std::size_t k) {
    // Only the first k slots are shuffled, each from the elements not yet placed, so nothing is
    // chosen twice. The list is a copy and the caller's order stays as it was.
    k = std::min(k, list.size());
    for (std::size_t i = 0; i < k; ++i)
      std::swap(list[i], list[i + source_.below(list.size() - i)]);
    list.resize(k);
    return list;
  }
  // A count that stops at the first freshly drawn bound it has reached.
  int loopCount(int low, int high) {
    // The bound is drawn again before every step. The count cannot stop below low or go past high,
    // but it leans towards low: with 6 and 14 it already stops at 6 one time in nine.
    int count = 0;
    while (count < integer(low, high)) ++count;
    return count;
  }

 private:
  SplitMix64 source_;
};

// Local calendar days relative to one fixed instant.
class Calendar {
 public:
  // The day is fixed once, so all dates of a run count back from the same today even if midnight
  // passes meanwhile.
  explicit Calendar(double nowMs) {
    const std::time_t seconds = static_cast<std::time_t>(std::floor(nowMs / 1000));
    localtime_r(&seconds, &today_);
  }
  // The instant of the local date `daysAgo` before today at the given time.
  double moment(int daysAgo, int hour, int minute, int second) const {
    std::tm tm = today_;
    // The day may go to zero or below, and mktime carries it into earlier months: 3 March less 5
    // is day -2, which becomes 26 February in a common year.
    tm.tm_mday -= daysAgo;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // Lets mktime work out daylight saving for the target date; today's flag could shift the time
    // by an hour.
    tm.tm_isdst = -1;
    return static_cast<double>(std::mktime(&tm)) * 1000;
  }
  // Noon is far enough from midnight that a clock change cannot push the text onto a neighbouring
  // day.
  std::string date(int daysAgo) const { return localDateText(moment(daysAgo, 12, 0, 0)); }
  int year() const { return today_.tm_year + 1900; }

 private:
  std::tm today_{};
};

// stock is the opening quantity as inserted; what is left after sales is kept in running_.
struct Product {
  long long id;
  std::string name, category, subCategory, hsn, brand;
  double sellingPrice, purchasePrice, mrp, gstRate;
  int reorderPoint, stock;
  int createdDaysAgo;
  long long supplierId;
};

// The order matches the weights in customers(), which casts the drawn index to this type.
enum class Buyer { vip, regular, fresh };

struct Customer {
  long long id;
  std::string name, state;
  Buyer buyer;
  int createdDaysAgo;
};

struct Salesman {
  long long id;
  std::string name;
  double commission;
};

// discount is per unit, while total and gst are for the whole quantity. total is after discount
// and before GST.
struct Line {
  const Product* product;
  int quantity;
  double discount, total, gst;
};

// Builds one store and is used for a single run, since the members fill up as it goes and are not
// cleared.
class Generator {
 public:
  Generator(const Database& db, std::uint64_t seed, double nowMs)
      : db_(db), draw_(seed), calendar_(nowMs) {}

  DemoStoreSummary run() {
    wipeBusinessData(db_);
    suppliers();
    products();
    salesmen();
    customers();
    bills();
    // Sales only lower the figures in memory, so the remaining stock is written back here. It has
    // to come before lowStock(), which then overwrites some of these rows, and customerTotals()
    // has to follow redemptions(), whose points it adds up.
    for (const Product& p : products_)
      db_.execute("UPDATE products SET stock_quantity = ? WHERE id = ?",
                  Json::array({running_[p.id], p.id}));
    redemptions();
    expenses();
    lowStock();
    customerTotals();
    return summary_;
  }

 private:
  std::string moment(int daysAgo, std::optional<int> hour = std::nullopt) {
    // The hour is drawn before the minute and second, and only when the caller gave none.
    const int h = hour ? *hour : draw_.integer(9, 21);
    return utcText(at(daysAgo, h));
  }

  // Minute and second drawn in this order on every compiler.
  double at(int daysAgo, int hour) {
    const int minute = draw_.integer(0, 59);
    const int second = draw_.integer(0, 59);
    return calendar_.moment(daysAgo, hour, minute, second);
  }

  // Ten digits, the first from 6 to 9, drawn again until the caller's set has not seen them.
  // Numbers are therefore distinct within one set, not across suppliers, salesmen and customers.
  std::string uniquePhone(std::set<std::string>& used) {
    for (;;) {
      std::string phone(1, static_cast<char>('6' + draw_.integer(0, 3)));
      for (int i = 0; i < 9; ++i) phone += static_cast<char>('0' + draw_.integer(0, 9));
      if (used.insert(phone).second) return phone;
    }
  }

  // The two lists must offer at least as many pairs as names are asked for, because the loop ends
  // only on an unused one.
  std::string uniqueName(std::set<std::string>& used) {
    for (;;) {
      std::string name =
          std::string(draw_.pick(demoFirstNames())) + " " + std::string(draw_.pick(demoSurnames()));
      if (used.insert(name).second) return name;
    }
  }

  void suppliers() {
    std::vector<std::string_view> names = demoSupplierNames();
    draw_.shuffle(names);
    std::set<std::string> phones;
    for (std::size_t i = 1; i <= names.size(); ++i) {
      // Only letters are kept, in lower case. The casts to unsigned char are needed because the
      // character functions are undefined for negative values.
      std::string domain;
      for (char c : names[i - 1])
        if (std::isalpha(static_cast<unsigned char>(c)))
          domain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // The twelfth supplier gets 29AAAAA1012A1Z2: the four digits keep the values distinct, the
      // last one merely repeats the end of the index.
      const std::string gstin =
          "29AAAAA" + std::to_string(1000 + i) + "A1Z" + std::to_string(i % 10);
      db_.execute(
          "INSERT INTO suppliers (id, name, contact_person, phone, email, address, gstin, "
          "gst_number, is_active) VALUES (?, ?, 'Accounts Desk', ?, ?, "
          "'Industrial Area, Bengaluru', ?, ?, 1)",
          Json::array({i, names[i - 1], uniquePhone(phones),
                       "contact" + std::to_string(i) + "@" + domain + ".in", gstin, gstin}));
      ++summary_.suppliers;
    }
  }

  void products() {
    const int n = draw_.integer(180, 260);
    // An eighth of n, rounded up: 181 products give a quota of 23. The third limit below stops the
    // total at n, and as the list never outgrows n, the unsigned subtraction cannot wrap.
    const int quota = (n + 7) / 8;
    for (const DemoCategory& category : demoCategoryTemplates()) {
      std::vector<std::pair<std::string_view, std::string_view>> names;
      for (auto brand : category.brands)
        for (auto item : category.items) names.emplace_back(brand, item);
      draw_.shuffle(names);
      const std::size_t take = std::min<std::size_t>(
          {static_cast<std::size_t>(quota), names.size(), n - products_.size()});
      for (std::size_t i = 0; i < take; ++i) {
        Product p;
        p.id = static_cast<long long>(products_.size()) + 1;
        p.brand = names[i].first;
        p.name = p.brand + " " + std::string(names[i].second);
        p.category = category.name;
        p.hsn = category.hsn;
        // Cost and list price both derive from the selling price, so the three stay in proportion:
        // at 200, a factor of 1.10 makes the mrp 220.
        p.sellingPrice =
            roundHalfUp(category.minPrice + draw_.unit() * (category.maxPrice - category.minPrice));
        p.purchasePrice = roundHalfUp(p.sellingPrice *
                                      draw_.fraction(category.minCostRatio, category.maxCostRatio));
        p.mrp = roundHalfUp(p.sellingPrice * draw_.fraction(1.05, 1.25));
        p.gstRate = draw_.pick(category.gstRates);
        p.reorderPoint = draw_.integer(5, 20);
        p.stock = draw_.integer(30, 400);
        // pick() takes a vector, so the subcategories are copied into a temporary one. The choice
        // is copied into the product before that temporary ends.
        p.subCategory = draw_.pick(std::vector<std::string_view>(category.subCategories.begin(),
                                                                 category.subCategories.end()));
        p.createdDaysAgo = draw_.integer(5, 150);
        // Supplier ids run from 1 without gaps, so any number up to the count is a valid one. This
        // needs suppliers() to have run and added at least one.
        p.supplierId = draw_.integer(1, static_cast<int>(summary_.suppliers));
        products_.push_back(std::move(p));
      }
    }
    std::vector<std::size_t> indices(products_.size());
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = i;
    // About 12 % of the products are set apart, in thirds rounded up: 200 products give 24, so c
    // is 8 and each group has 8; 25 chosen would split into 9, 9 and 7.
    const auto chosen =
        draw_.sample(indices, static_cast<std::size_t>(roundHalfUp(products_.size() * 0.12)));
    const std::size_t c = (chosen.size() + 2) / 3;
    std::set<std::size_t> inCohort;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
      // The pools hold pointers into products_, so they are filled only once it is complete;
      // growing the vector later would leave them dangling.
      Product& p = products_[chosen[i]];
      inCohort.insert(chosen[i]);
      if (i < 2 * c) {
        p.stock = draw_.integer(40, 200);
        (i < c ? cohortA_ : cohortB_).push_back(&p);
      } else {
        // The last third joins no pool, so no bill ever sells it. Its creation, at least 95 days
        // ago, lies before the oldest bill, which is at most 90 days old.
        p.stock = draw_.integer(20, 150);
        p.createdDaysAgo = draw_.integer(95, 140);
      }
    }
    for (std::size_t i = 0; i < products_.size(); ++i)
      if (!inCohort.count(i)) ordinary_.push_back(&products_[i]);

    // Inserted only now because the grouping above may still change a product's stock and creation
    // day.
    for (Product& p : products_) {
      const std::string created = moment(p.createdDaysAgo);
      db_.execute(
          "INSERT INTO products (id, barcode, barcode_format, name, short_name, category, "
          "sub_category, purchase_price, mrp, selling_price, stock_quantity, reorder_point, uom, "
          "hsn_code, gst_rate, company, brand, is_quick_add, supplier_id, created_at, updated_at) "
          "VALUES (?, ?, 'EAN-8', ?, ?, ?, ?, ?, ?, ?, ?, ?, 'PC', ?, ?, ?, ?, 0, ?, ?, ?)",
          Json::array({p.id, internalBarcodeForId(p.id), p.name, p.name.substr(0, 18), p.category,
                       p.subCategory, p.purchasePrice, p.mrp, p.sellingPrice, p.stock,
                       p.reorderPoint, p.hsn, p.gstRate, p.brand, p.brand, p.supplierId, created,
                       created}));
      running_[p.id] = p.stock;
      ++summary_.products;
    }
  }

  void salesmen() {
    const int k = draw_.integer(10, 20);
    std::set<std::string> names, phones;
    // A fifth of the staff, but at least two, get triple weight: of 10 salesmen, 2 are heavy, and
    // each of them is drawn with a chance of 3 in 14.
    const int heavy = std::max(2, static_cast<int>(roundHalfUp(k * 0.2)));
    for (int i = 1; i <= k; ++i) {
      Salesman s{i, uniqueName(names), draw_.fraction(1.5, 5.0, 1)};
      const std::string phone = uniquePhone(phones);
      // The four allocation shares are fixed and add up to 100. Draws inside the braced list run
      // from left to right, so PIN, salary and custom-order rate keep their order.
      db_.execute(
          "INSERT INTO salesmen (id, name, phone, pin, base_salary, default_commission_pct, "
          "daily_allocation_pct, weekly_allocation_pct, monthly_allocation_pct, "
          "yearly_allocation_pct, custom_order_pct, is_active) "
          "VALUES (?, ?, ?, ?, ?, ?, 40, 25, 20, 15, ?, 1)",
          Json::array({s.id, s.name, phone, std::to_string(draw_.integer(1000, 9999)),
                       draw_.integer(12000, 28000), s.commission, draw_.fraction(1.0, 3.0, 1)}));
      salesmen_.push_back(s);
      // Runs parallel to salesmen_, because bill() uses the index drawn from the weights to find
      // the salesman.
      salesmanWeights_.push_back(i <= heavy ? 3 : 1);
      ++summary_.salesmen;
    }
  }

  void customers() {
    const int k = draw_.integer(100, 200);
    std::set<std::string> names, phones;
    for (int i = 1; i <= k; ++i) {
      Customer c{i, uniqueName(names), "", Buyer::regular, 0};
      const DemoCity& city = draw_.pick(demoCities());
      c.state = city.state;
      std::string email;
      for (char ch : c.name)
        email += ch == ' ' ? '.' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      email += std::to_string(draw_.integer(1, 99)) + "@example.com";
      char dob[40];  // room for any three ints, so nothing can be cut
      // Year and month are drawn into locals first, since the order in which a call's arguments
      // are evaluated is not fixed. Days stop at 28, which exists in every month.
      const int birthYear = calendar_.year() - draw_.integer(20, 55);
      const int birthMonth = draw_.integer(1, 12);
      std::snprintf(dob, sizeof dob, "%04d-%02d-%02d", birthYear, birthMonth, draw_.integer(1, 28));
      const std::string phone = uniquePhone(phones);
      const std::string address =
          std::to_string(draw_.integer(1, 999)) + ", " + std::string(city.city) + " Main Road";
      c.buyer = static_cast<Buyer>(*draw_.weighted({15, 55, 30}));
      // The account's age limits which bills the customer can appear on, so fresh buyers turn up
      // only in the last two weeks.
      c.createdDaysAgo = c.buyer == Buyer::fresh ? draw_.integer(0, 14) : draw_.integer(20, 180);
      const std::string created = moment(c.createdDaysAgo);
      // Spend, visits and points start at zero and the tier at Bronze; customerTotals() sets them
      // from the bills and rewards.
      db_.execute(
          "INSERT INTO customers (id, name, phone, email, address, city, state, loyalty_tier, "
          "loyalty_points, segment, dob, anniversary, total_spend, total_spent, visit_count, "
          "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, 'Bronze', 0, NULL, ?, '', 0, 0, "
          "0, ?, ?)",
          Json::array(
              {c.id, c.name, phone, email, address, city.city, c.state, dob, created, created}));
      customers_.push_back(c);
      ++summary_.customers;
    }
  }

  void bills() {
    enum Pool { ordinaryPool, poolA, poolB };
    // The days are planned before anything is sold: a busy today, a steady week before it, and two
    // older windows that sell only from cohortA_ and cohortB_. Those products thus have their last
    // sale at least 31 and 61 days ago.
    std::vector<std::pair<int, Pool>> schedule;
    for (int i = draw_.loopCount(18, 30); i > 0; --i) schedule.emplace_back(0, ordinaryPool);
    for (int day = 1; day <= 6; ++day)
      for (int i = draw_.loopCount(6, 14); i > 0; --i) schedule.emplace_back(day, ordinaryPool);
    for (int i = draw_.loopCount(10, 18); i > 0; --i)
      schedule.emplace_back(draw_.integer(31, 45), poolA);
    for (int i = draw_.loopCount(10, 18); i > 0; --i)
      schedule.emplace_back(draw_.integer(61, 75), poolB);
    // The fixed parts make at most 30 + 84 + 36 = 150 entries, so this always adds ordinary bills,
    // spread over today and the 90 days before.
    const std::size_t total = static_cast<std::size_t>(draw_.integer(320, 560));
    while (schedule.size() < total) schedule.emplace_back(draw_.integer(0, 90), ordinaryPool);

    const double rate = getLoyaltyNumber(db_, "points_per_rupee", 1);
    // Bills are written in planning order, so their ids and numbers do not follow their dates.
    for (const auto& [daysAgo, poolName] : schedule) {
      const auto& pool = poolName == poolA ? cohortA_ : poolName == poolB ? cohortB_ : ordinary_;
      if (pool.empty()) continue;
      bill(daysAgo, pool, rate);
    }
  }

  void bill(int daysAgo, const std::vector<Product*>& pool, double rate) {
    const Customer* customer = nullptr;
    if (!draw_.chance(0.2)) {
      std::vector<double> weights;
      // A customer who joined after the day of sale weighs nothing. If that rules out everyone,
      // weighted() returns nothing and the sale stays a walk-in.
      for (const Customer& c : customers_)
        weights.push_back(c.createdDaysAgo < daysAgo  ? 0
                          : c.buyer == Buyer::vip     ? 6
                          : c.buyer == Buyer::regular ? 2
                                                      : 0.5);
      if (auto index = draw_.weighted(weights)) customer = &customers_[*index];
    }
    const Salesman* salesman = nullptr;
    if (!draw_.chance(0.03) && !salesmen_.empty())
      salesman = &salesmen_[*draw_.weighted(salesmanWeights_)];
    static const std::vector<int> nightHours = {0, 1, 2, 3, 4, 5, 23};
    const int hour = draw_.chance(0.04) ? draw_.pick(nightHours) : draw_.integer(9, 21);
    const double when = at(daysAgo, hour);

    std::vector<Line> lines;
    double gross = 0, net = 0, gst = 0;
    // The sample holds distinct products, so no product has two lines on one bill.
    for (Product* p : draw_.sample(pool, static_cast<std::size_t>(draw_.integer(1, 6)))) {
      // A reference into running_, so the subtraction below is seen by every later bill. Sold-out
      // products are skipped and the quantity is capped by what is left, which keeps the stock
      // from going negative.
      long long& stock = running_[p->id];
      if (stock <= 0) continue;
      const int quantity =
          static_cast<int>(std::max<long long>(1, std::min<long long>(draw_.integer(1, 4), stock)));
      double discount = 0;
      // Three in a hundred lines get a deep cut of 42 to 60 %; a quarter of the others get 5 up to
      // 15 % of the price. For a price of 20 that limit would be 3, so it is raised to 5 to keep
      // the range valid.
      if (draw_.chance(0.03))
        discount = roundHalfUp(p->sellingPrice * draw_.fraction(0.42, 0.60));
      else if (draw_.chance(0.25))
        discount =
            draw_.integer(5, std::max(5, static_cast<int>(roundHalfUp(p->sellingPrice * 0.15))));
      // Each line to paise, as a sale at the register stores it.
      const double total = twoDecimals((p->sellingPrice - discount) * quantity);
      // GST comes on top of the discounted total: 100 less 10, times 2, is 180, and 18 % of it is
      // 32.40.
      const double lineGst = twoDecimals(total * p->gstRate / 100);
      stock -= quantity;
      lines.push_back({p, quantity, discount, total, lineGst});
      // Gross counts at mrp, so the bill's total discount also covers the gap between mrp and
      // selling price. With an mrp of 120, the same line has 240 gross and a discount of 60.
      gross += p->mrp * quantity;
      net += total;
      gst += lineGst;
    }
    // Everything picked was sold out. Leaving before the id is taken keeps the bill ids without
    // gaps.
    if (lines.empty()) return;

    const double netAmount = twoDecimals(net + gst);
    static const std::vector<std::string> modes = {"UPI", "CASH", "CARD"};
    const std::string mode = modes[*draw_.weighted({45, 30, 25})];
    double cash = netAmount;
    if (mode == "CASH") {
      // Rounded up, so the tendered amount never falls below the payable.
      const int extra = draw_.chance(0.03) ? draw_.integer(500, 2000) : draw_.integer(0, 50);
      // For 212.40 and an extra of 50, 262.40 becomes 263 and the change 50.60. Other modes tender
      // the exact amount and get no change.
      cash = std::ceil(netAmount + extra);
    }
    const double change = twoDecimals(std::max(0.0, cash - netAmount));
    std::string state = "Karnataka";
    if (customer)
      state = customer->state;
    else if (!draw_.chance(0.85))
      state = draw_.pick(demoOtherStates());
    // Part points are dropped: 212.40 at a rate of 1 earns 212. Walk-ins earn none.
    const long long points = customer ? static_cast<long long>(std::floor(netAmount * rate)) : 0;
    const bool isVoid = draw_.chance(0.015);
    const std::string created = utcText(when);
    Json voidedAt = nullptr;
    if (isVoid) voidedAt = utcText(when + draw_.integer(2, 25) * 60000.0);

    const long long id = ++summary_.bills;
    // The id is bound twice, once for the row and once for the placeholder inside the number
    // expression. RETURNING hands back the finished number for the audit entry below.
    static const std::string insert =
        "INSERT INTO bills (id, bill_number, salesman_id, salesman_name, commission_pct, "
        "gross_amount, total_discount, gst_amount, net_amount, payment_mode, cash_received, "
        "change_amount, customer_id, customer_name, customer_state, points_earned, "
        "points_redeemed, points_discount, status, voided_at, created_at) VALUES (?, " +
        billNumberSql("?") +
        ", ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?) RETURNING bill_number";
    const Json values =
        Json::array({id, id, salesman ? Json(salesman->id) : Json(nullptr),
                     salesman ? salesman->name : "", salesman ? salesman->commission : 0.0,
                     twoDecimals(gross), twoDecimals(gross - net), twoDecimals(gst), netAmount,
                     mode, cash, change, customer ? Json(customer->id) : Json(nullptr),
                     customer ? customer->name : "Walk-in Customer", state, points,
                     isVoid ? "VOID" : "COMPLETED", voidedAt, created});
    const std::string number = db_.queryOne(insert, values)->at("bill_number").get<std::string>();
    if (isVoid) ++summary_.voidedBills;
    for (const Line& line : lines) {
      db_.execute(
          "INSERT INTO bill_items (bill_id, product_id, product_name, quantity, mrp, "
          "selling_price, purchase_price, discount, gst_rate, gst_amount, total) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
          Json::array({id, line.product->id, line.product->name, line.quantity, line.product->mrp,
                       line.product->sellingPrice, line.product->purchasePrice, line.discount,
                       line.product->gstRate, twoDecimals(line.gst), twoDecimals(line.total)}));
      ++summary_.billItems;
    }
    const std::string money = platform().formatCurrency(netAmount, 2);
    // A void bill writes no EARN row and is not entered in earnings_, so it adds nothing to the
    // balance and cannot be picked for a redemption.
    if (customer && points > 0 && !isVoid) {
      db_.execute(
          "INSERT INTO reward_transactions (customer_id, bill_id, type, points, note, created_at) "
          "VALUES (?, ?, 'EARN', ?, ?, ?)",
          Json::array({customer->id, id, points,
                       "Purchase " + money + " \u2192 +" + std::to_string(points) + " pts",
                       created}));
      auto& earned = earnings_[customer->id];
      earned.total += points;
      earned.bills.emplace_back(id, created);
    }
    db_.execute(
        "INSERT INTO audit_log (user_id, action, details, created_at) "
        "VALUES ('SYSTEM', 'CREATE_BILL', ?, ?)",
        Json::array({"Bill #" + number + " generated. Total: " + money + ".", created}));
  }

  void redemptions() {
    std::vector<long long> earners;
    // The map yields customers in id order, so the sample depends on the draws alone.
    for (const auto& [id, earned] : earnings_) earners.push_back(id);
    const auto chosen =
        draw_.sample(earners, static_cast<std::size_t>(roundHalfUp(0.15 * earners.size())));
    for (long long customerId : chosen) {
      const Earnings& earned = earnings_[customerId];
      if (earned.total < 100) continue;
      // At most half of what was earned is spent: with 300 earned and 400 drawn, 150 are redeemed.
      // No balance can turn negative.
      const long long points = std::min<long long>(
          draw_.integer(50, 400), static_cast<long long>(std::floor(earned.total * 0.5)));
      const auto& [billId, created] = draw_.pick(earned.bills);
      // The points are stored as a negative number, so the balance is a plain sum over the
      // customer's rows. The row borrows the id and time of one of the customer's own bills.
      db_.execute(
          "INSERT INTO reward_transactions (customer_id, bill_id, type, points, note, created_at) "
          "VALUES (?, ?, 'REDEEM', ?, ?, ?)",
          Json::array({customerId, billId, -points,
                       "Redeemed " + std::to_string(points) + " pts \u2192 " +
                           platform().formatCurrency(points * 0.25, 2) + " discount",
                       created}));
    }
  }

  void expenses() {
    int reference = 1000;
    static const std::vector<std::string> modes = {"CASH", "UPI", "CARD"};
    for (const DemoExpenseTemplate& t : demoExpenseTemplates()) {
      db_.execute(
          "INSERT OR IGNORE INTO expense_categories (name, monthly_budget_limit) VALUES (?, ?)",
          Json::array({t.category, t.monthlyBudget}));
      // The id is looked up because an ignored insert leaves an existing category, with its own id
      // and budget, in place.
      auto row = db_.queryOne("SELECT id FROM expense_categories WHERE name = ?",
                              Json::array({t.category}));
      if (!row) continue;
      const std::string categoryId = std::to_string((*row)["id"].get<long long>());
      for (int month = 0; month < 6; ++month) {
        for (int i = draw_.integer(t.minEntries, t.maxEntries); i > 0; --i) {
          // A month here is a window of 30 days counted back from today: the third one covers 60
          // to 89 days ago, and all six reach back 179.
          const std::string date = calendar_.date(30 * month + draw_.integer(0, 29));
          const std::string title(draw_.pick(t.titles));
          db_.execute(
              "INSERT INTO expenses (title, amount, category, payment_mode, date, "
              "reference_number, notes, expense_date) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
              Json::array({title, draw_.integer(t.minAmount, t.maxAmount), categoryId,
                           draw_.pick(modes), date, "REF-" + std::to_string(++reference),
                           title + " \u2014 auto-generated demo entry", date}));
          ++summary_.expenses;
        }
      }
    }
  }

  void lowStock() {
    const auto chosen = draw_.sample(ordinary_, 25);
    for (std::size_t i = 0; i < chosen.size(); ++i) {
      // The first 15 fall to between 1 and their reorder point and the other 10 to nothing, so
      // both warnings have products to show. Only the table changes; running_ keeps the figure
      // left by the sales.
      const int stock = i < 15 ? draw_.integer(1, std::max(1, chosen[i]->reorderPoint)) : 0;
      db_.execute("UPDATE products SET stock_quantity = ? WHERE id = ?",
                  Json::array({stock, chosen[i]->id}));
    }
  }

  void customerTotals() {
    db_.execute(
        "UPDATE customers SET "
        "visit_count = (SELECT COUNT(*) FROM bills b WHERE b.customer_id = customers.id "
        "AND b.status != 'VOID'), "
        "total_spent = (SELECT COALESCE(SUM(net_amount), 0) FROM bills b "
        "WHERE b.customer_id = customers.id AND b.status != 'VOID'), "
        "last_purchase_date = (SELECT MAX(created_at) FROM bills b "
        "WHERE b.customer_id = customers.id), "
        "last_visit = (SELECT MAX(created_at) FROM bills b WHERE b.customer_id = customers.id) "
        "WHERE EXISTS (SELECT 1 FROM bills b WHERE b.customer_id = customers.id)");
    // A separate statement, because an UPDATE reads the old values of its own row and total_spent
    // has to be stored first. Without reward rows the sum is null, and COALESCE keeps the points
    // as they are.
    db_.execute(
        "UPDATE customers SET total_spend = total_spent, loyalty_points = COALESCE((SELECT "
        "SUM(points) FROM reward_transactions r WHERE r.customer_id = customers.id), "
        "loyalty_points)");
    // The tier depends on the spend just stored, so it is set last, one customer at a time.
    for (const Json& row : db_.queryAll("SELECT id, total_spent FROM customers"))
      db_.execute("UPDATE customers SET loyalty_tier = ? WHERE id = ?",
                  Json::array({tierForSpend(db_, row["total_spent"].get<double>()), row["id"]}));
  }

  struct Earnings {
    long long total = 0;
    // Bill id and creation time of each earning bill, kept so that a redemption can reuse both.
    std::vector<std::pair<long long, std::string>> bills;
  };

  const Database& db_;
  Draw draw_;
  Calendar calendar_;
  DemoStoreSummary summary_;
  std::vector<Product> products_;
  std::vector<Product*> cohortA_, cohortB_, ordinary_;
  std::map<long long, long long> running_;
  std::vector<Salesman> salesmen_;
  std::vector<double> salesmanWeights_;
  std::vector<Customer> customers_;
  std::map<long long, Earnings> earnings_;
};

}  // namespace

DemoStoreSummary generateDemoStore(const Database& db, std::uint64_t seed, double nowMs) {
  DemoStoreSummary summary;
  // The wipe and all inserts share one transaction, so the new rows are committed together with
  // the removal of the old ones.
  db.inTransaction([&] { summary = Generator(db, seed, nowMs).run(); });
  try {
    // Runs on the finished store. A failure is only logged, and the caller still gets the summary
    // of what was written.
    recomputeCustomerSegments(db);
  } catch (const std::exception& error) {
    platform().log(LogLevel::warn, "[seed]", std::string("RFM tagging skipped: ") + error.what());
  }
  return summary;
}

}  // namespace tw
