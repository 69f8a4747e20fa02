// The bet-selection table: 62 rows keyed on the index ranks of today's three
// favourites, each giving five quinella pairs and a quinella rate. Rows are
// grouped by the rank of the first favourite (1 to 5, then over 5) and within
// that by the rank of the second; the first row that applies gives the plan.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/figure.h"

namespace kelvora::prediction {

using console::Figure;

inline constexpr int kBetRows = 62;
inline constexpr int kPairsPerPlan = 5;

// A rank condition: the rank equals k, or ("over k") is strictly greater than
// k. Rank 0, a horse without a rank, meets no condition.
struct RankCell {
  bool over = false;
  int k = 0;

  constexpr bool holds(Figure rank) const {
    return over ? rank > static_cast<Figure>(k) : rank == static_cast<Figure>(k);
  }
};

constexpr RankCell exact(int k) { return {false, k}; }
constexpr RankCell over(int k) { return {true, k}; }

// The horse a pair names: today's first to third favourite, or the runner
// holding index rank 1 to 7.
enum class BetRef : std::uint8_t { F1, F2, F3, R1, R2, R3, R4, R5, R6, R7 };

// An ordered couple, kept in the row's order: F3–F1 names the third
// favourite first.
struct PairRef {
  BetRef first;
  BetRef second;
};

struct BetRow {
  int row;
  RankCell f1, f2, f3;           // conditions on the ranks of F1, F2 and F3
  PairRef pairs[kPairsPerPlan];  // in the order of the row
  std::string_view rate;         // two full-width digits
};

inline constexpr std::array<BetRow, kBetRows> kBetTable = [] {
  using enum BetRef;
  return std::array<BetRow, kBetRows>{{
      // row  F1 rank    F2 rank    F3 rank    pairs 1 to 5                                    rate
      { 1, exact(1),  exact(2),  exact(3),  {{F1, F2}, {F1, F3}, {F1, R4}, {F1, R5}, {F2, F3}}, "６０"},
      { 2, exact(1),  exact(2),  over(3),   {{F1, F2}, {F1, R3}, {F1, R4}, {F2, R3}, {F2, R4}}, "５２"},
      { 3, exact(1),  exact(3),  exact(2),  {{F1, F2}, {F1, F3}, {F1, R4}, {F1, R5}, {F2, F3}}, "７０"},
      { 4, exact(1),  exact(3),  over(3),   {{F1, R2}, {F1, R4}, {F1, R5}, {F2, R2}, {F2, R4}}, "４６"},
      { 5, exact(1),  exact(4),  exact(2),  {{F3, F1}, {F3, F2}, {F3, R3}, {F3, R5}, {F1, R3}}, "４３"},
      { 6, exact(1),  exact(4),  over(2),   {{F1, F2}, {F1, R2}, {F1, R3}, {F1, R5}, {F1, R6}}, "５１"},
      { 7, exact(1),  exact(5),  exact(2),  {{F1, F2}, {F1, R3}, {F1, R4}, {F1, R6}, {F2, R3}}, "５５"},
      { 8, exact(1),  exact(5),  over(2),   {{F1, F2}, {F1, R3}, {F1, R4}, {F2, R3}, {F2, R4}}, "４４"},
      { 9, exact(1),  over(5),   exact(2),  {{F1, F3}, {F1, R3}, {F1, R4}, {F1, R5}, {F1, R6}}, "５９"},
      {10, exact(1),  over(5),   over(2),   {{F1, R2}, {F1, R3}, {F1, R4}, {F1, R5}, {F1, R6}}, "５４"},
      {11, exact(2),  exact(1),  exact(3),  {{F2, F1}, {F2, F3}, {F2, R4}, {F2, R5}, {F1, F3}}, "６３"},
      {12, exact(2),  exact(1),  over(3),   {{F2, F1}, {F2, R4}, {F2, R5}, {F1, R4}, {F1, R5}}, "５２"},
      {13, exact(2),  exact(3),  exact(1),  {{F1, F2}, {F1, F3}, {F1, R4}, {F1, R5}, {F2, F3}}, "５６"},
      {14, exact(2),  exact(3),  over(3),   {{F1, F2}, {F1, R1}, {F1, R5}, {F2, R1}, {F2, R5}}, "５８"},
      {15, exact(2),  exact(4),  exact(1),  {{F3, F1}, {F3, F2}, {F3, R5}, {F3, R6}, {F1, R5}}, "５７"},
      {16, exact(2),  exact(4),  over(2),   {{R1, F1}, {R1, F2}, {R1, R5}, {R5, F1}, {R5, F2}}, "５０"},
      {17, exact(2),  exact(5),  exact(1),  {{F1, F2}, {F1, R3}, {F1, R4}, {F2, R3}, {F2, R4}}, "４２"},
      {18, exact(2),  exact(5),  over(2),   {{F1, F2}, {F1, R3}, {F1, R4}, {F2, R3}, {F2, R4}}, "４０"},
      {19, exact(2),  over(5),   exact(1),  {{F1, F3}, {F1, R3}, {F1, R4}, {F1, R5}, {F1, R6}}, "５８"},
      {20, exact(2),  over(5),   over(2),   {{F1, R1}, {F1, R3}, {F1, R4}, {F1, R5}, {F1, R6}}, "５４"},
      {21, exact(3),  exact(1),  exact(2),  {{F1, F2}, {F1, F3}, {F1, R4}, {F1, R5}, {F2, F3}}, "６０"},
      {22, exact(3),  exact(1),  over(3),   {{F1, F2}, {F1, R2}, {F1, R4}, {F1, R5}, {F1, R6}}, "４８"},
      {23, exact(3),  exact(2),  exact(1),  {{F1, F2}, {F1, F3}, {F1, R4}, {F1, R5}, {F2, F3}}, "５０"},
      {24, exact(3),  exact(2),  over(3),   {{F1, F2}, {F1, R1}, {F1, R5}, {F2, R1}, {F2, R5}}, "４２"},
      {25, exact(3),  exact(4),  exact(1),  {{F1, F3}, {F1, R2}, {F1, R5}, {F3, R2}, {F3, R5}}, "５２"},
      {26, exact(3),  exact(4),  over(1),   {{F1, F2}, {F1, R1}, {R1, F2}, {R1, R2}, {R1, R5}}, "５０"},
      {27, exact(3),  exact(5),  exact(1),  {{F1, F2}, {F1, F3}, {F1, R2}, {F1, R4}, {F2, F3}}, "４７"},
      {28, exact(3),  exact(5),  over(1),   {{F1, F2}, {F1, R1}, {F1, R2}, {R4, R1}, {R4, R2}}, "５１"},
      {29, exact(3),  over(5),   exact(1),  {{F3, F1}, {F3, F2}, {F3, R2}, {F3, R4}, {F3, R5}}, "５３"},
      {30, exact(3),  over(5),   over(1),   {{F1, F2}, {F1, R1}, {F1, R2}, {F1, R4}, {F2, R1}}, "４３"},
      {31, exact(4),  exact(1),  exact(2),  {{F2, F1}, {F2, F3}, {F2, R3}, {F2, R5}, {F3, R3}}, "６０"},
      {32, exact(4),  exact(1),  over(2),   {{F1, F2}, {F1, R6}, {F1, R7}, {F2, R6}, {F2, R7}}, "４２"},
      {33, exact(4),  exact(2),  exact(1),  {{F3, F1}, {F3, F2}, {F3, R5}, {F3, R6}, {F3, R7}}, "２０"},
      {34, exact(4),  exact(2),  over(2),   {{R1, F1}, {R1, F2}, {R1, R5}, {R5, F1}, {R5, F2}}, "４０"},
      {35, exact(4),  exact(3),  exact(1),  {{F1, F2}, {F1, F3}, {F1, R2}, {F3, F2}, {F3, R2}}, "５４"},
      {36, exact(4),  exact(3),  over(1),   {{F1, F2}, {F1, R1}, {F1, R2}, {R1, F2}, {R1, R2}}, "４８"},
      {37, exact(4),  exact(5),  exact(1),  {{F1, F3}, {F1, R2}, {F1, R3}, {R3, F2}, {R3, F3}}, "５２"},
      {38, exact(4),  exact(5),  over(1),   {{F1, R1}, {F1, R2}, {F1, R3}, {R1, R2}, {R1, R3}}, "５２"},
      {39, exact(4),  over(5),   exact(1),  {{F1, F2}, {F1, F3}, {F1, R2}, {F2, F3}, {F2, R2}}, "５８"},
      {40, exact(4),  over(5),   over(1),   {{F1, F2}, {F1, R1}, {F1, R2}, {F2, R1}, {F2, R2}}, "５４"},
      {41, exact(5),  exact(1),  exact(2),  {{F2, F1}, {F2, F3}, {F2, R3}, {F2, R4}, {F2, R6}}, "５０"},
      {42, exact(5),  exact(1),  over(2),   {{F2, F1}, {F2, R2}, {F2, R3}, {F2, R4}, {F2, R6}}, "４７"},
      {43, exact(5),  exact(2),  exact(1),  {{F3, F1}, {F3, F2}, {F3, R3}, {F3, R4}, {F2, R3}}, "４３"},
      {44, exact(5),  exact(2),  over(2),   {{R1, F1}, {R1, F2}, {R1, R3}, {R1, R4}, {F2, R3}}, "４０"},
      {45, exact(5),  exact(3),  exact(1),  {{F3, F1}, {F3, F2}, {F3, R2}, {F3, R4}, {F1, F2}}, "３８"},
      {46, exact(5),  exact(3),  over(1),   {{R1, F1}, {R1, F2}, {R1, R2}, {R1, R4}, {F1, F2}}, "３５"},
      {47, exact(5),  exact(4),  exact(1),  {{F2, F3}, {F2, R2}, {F2, R3}, {F1, F3}, {F1, R2}}, "４４"},
      {48, exact(5),  exact(4),  over(1),   {{F2, R1}, {F2, R2}, {F2, R3}, {F2, R6}, {F1, R3}}, "４６"},
      {49, exact(5),  over(5),   exact(1),  {{F3, F1}, {F3, R3}, {F3, R4}, {R2, R3}, {R2, R4}}, "４０"},
      {50, exact(5),  over(5),   over(1),   {{R1, F1}, {R1, R3}, {R1, R4}, {R2, F1}, {R2, R3}}, "３８"},
      {51, over(5),   exact(1),  exact(2),  {{F2, F3}, {F2, R3}, {F2, R4}, {F1, F2}, {F1, F3}}, "５５"},
      {52, over(5),   exact(1),  over(2),   {{F2, R2}, {F2, R3}, {F2, R4}, {F1, F2}, {F1, R2}}, "５１"},
      {53, over(5),   exact(2),  exact(1),  {{F3, F1}, {F3, F2}, {F3, R3}, {R3, F1}, {R3, F2}}, "３５"},
      {54, over(5),   exact(2),  over(2),   {{R1, F1}, {R1, F2}, {R1, R3}, {R3, F1}, {R3, F2}}, "４３"},
      {55, over(5),   exact(3),  exact(1),  {{F3, F1}, {F3, F2}, {F3, R2}, {R2, F1}, {R2, F2}}, "５２"},
      {56, over(5),   exact(3),  over(1),   {{F2, R1}, {F2, R2}, {F2, R4}, {F1, R1}, {F1, R4}}, "４２"},
      {57, over(5),   exact(4),  exact(1),  {{F1, F2}, {F1, F3}, {F1, R2}, {F1, R3}, {F2, F3}}, "４８"},
      {58, over(5),   exact(4),  over(1),   {{F1, F2}, {F1, R1}, {F1, R2}, {F1, R3}, {F1, R5}}, "４８"},
      {59, over(5),   exact(5),  exact(1),  {{F3, F2}, {F3, R2}, {F3, R3}, {F3, R4}, {R2, R3}}, "２９"},
      {60, over(5),   exact(5),  over(1),   {{R1, R2}, {R1, R3}, {R1, R4}, {R1, R5}, {R2, R3}}, "２６"},
      {61, over(5),   over(5),   exact(1),  {{F3, R2}, {F3, R3}, {F3, R4}, {F3, R5}, {R2, R3}}, "３０"},
      {62, over(5),   over(5),   over(1),   {{R1, R2}, {R1, R3}, {R1, R4}, {R1, R5}, {R2, R3}}, "２４"},
  }};
}();

// Whether all three rank conditions of the row hold.
constexpr bool rowApplies(const BetRow& row, Figure r1, Figure r2, Figure r3) {
  return row.f1.holds(r1) && row.f2.holds(r2) && row.f3.holds(r3);
}

// The number (1 to 62) of the first row that applies to the favourites' ranks
// r1, r2 and r3, or 0 when none does.
int matchingRow(Figure r1, Figure r2, Figure r3);

}  // namespace kelvora::prediction
