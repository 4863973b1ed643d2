#include "item_extractor.h"

#include <gtest/gtest.h>

TEST(Category, FirstMarkerThatIsAtLeastHalfIdeographs) {
  const std::pair<const char*, const char*> cases[] = {
      {"*餐饮服务*餐费", "餐饮服务"},
      {"*ABC*", "其他"},
      {"*餐a*", "餐a"},                      // one of two
      {"*餐ab*", "其他"},                    // one of three: two needed
      {"*5G服务*", "其他"},                  // a digit inside
      {"*１服务*", "其他"},                  // a full-width digit is a digit too
      {"*一二三四五六七八九十*", "一二三四五六七八九十"},  // ten characters
      {"*一二三四五六七八九十一*", "其他"},  // eleven
      {"**", "其他"},
      {"*餐 饮*", "其他"},
      {"*餐\u3000饮*", "其他"},
      {"*餐\n饮*", "其他"},
      {"*A*餐饮*", "其他"},                  // the rejected A's closing asterisk cannot open 餐饮
      {"*AB*x*餐饮*", "餐饮"},              // the search resumes after a rejected match
      {"＊餐饮＊", "其他"},                  // full-width asterisks do not delimit
      {"*㐀㐁餐*", "其他"},                  // Extension A does not count
      {"*㐀餐餐*", "㐀餐餐"},
      {"*/<+>*03 *信息技术服务*软件", "信息技术服务"},
      {"发票", "其他"},
      {"", "其他"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(qv::extract_category(text), expected) << text;
}

TEST(Category, RailwayTicketsAreRailwayTransportWhateverTheirMarkers) {
  EXPECT_EQ(qv::extract_category("电子发票（铁路电子客票）\n*餐饮服务*"), "铁路客运");
  EXPECT_EQ(qv::extract_category("*餐饮服务* 电子客票号：4890123"), "铁路客运");
}
