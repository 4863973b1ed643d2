/*
 * Table-driven checks of group_text_lines. A character stays on a line when its top is within 5 of
 * its neighbour's, even if small steps add up to a drift of 12, and a gap of 8 starts a new line.
 * Lines come out from the highest top down, and each line reads in order of left edge. Characters
 * with identical boxes keep their input order, and a NaN top neither splits a line nor stops the
 * grouping.
 */
#include "text_lines.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Every character gets the same trailing fields of 5, so only the text, left and top vary from
// case to case.
qv::PdfChar ch(const char* t, float left, float top) { return qv::PdfChar{t, left, top, 5, 5}; }

// Reduces the lines to their texts so that a whole case compares in one EXPECT_EQ.
std::vector<std::string> texts(const std::vector<qv::TextLine>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(l.text);
  return out;
}

}  // namespace

TEST(TextLines, GroupsByNeighbourGapAndOrdersByLeft) {
  struct Case {
    const char* name;
    std::vector<qv::PdfChar> chars;
    std::vector<std::string> lines;
  };
  const float nan = std::nanf("");
  const Case cases[] = {
      {"gap of 2 joins, gap of 8 splits", {ch("a", 0, 700), ch("b", 10, 698), ch("c", 0, 690)}, {"ab", "c"}},
      {"a gap of exactly 5 does not split", {ch("a", 0, 700), ch("b", 10, 695)}, {"ab"}},
      {"drift in small steps stays one line",
       {ch("a", 0, 700), ch("b", 10, 696), ch("c", 20, 692), ch("d", 30, 688)}, {"abcd"}},
      {"left to right within a line", {ch("B", 120, 700), ch("A", 100, 700)}, {"AB"}},
      {"identical boxes keep layout order", {ch("x", 10, 700), ch("y", 10, 700)}, {"xy"}},
      {"top line first", {ch("low", 0, 100), ch("high", 0, 700)}, {"high", "low"}},
      {"no characters, no lines", {}, {}},
      {"a NaN top never splits and never crashes", {ch("a", 0, 700), ch("n", 5, nan), ch("b", 10, 700)}, {"anb"}},
  };
  // The case name is streamed into the failure message, which shows which row failed.
  for (const auto& c : cases) EXPECT_EQ(texts(qv::group_text_lines(c.chars)), c.lines) << c.name;
}
