#include "buyer_text_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(CleanBuyerName, RemovesLabelsAndStopWordsAndTrims) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"  名称：某某科技有限公司纳税人识别号 ", "某某科技有限公司"},
      {"称:某某商行", "某某商行"},
      {"名称", ""},                    // the whole text is a stop word
      {"某某地址电话", "某某"},        // cut before the earliest stop word
      {"某某电话地址", "某某"},
      {"名称：名称:某", "某"},         // two label forms, each removed once in list order
      {"名称： 称：某", "称：某"},     // the blank stops the later form; the end trim keeps 称：
      {"\u3000名 称：某某公司\u00a0", "某某公司"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(qv::clean_buyer_name(c.in), c.out) << c.in;
}

TEST(IsCreditCode, ChecksLengthAndCharacters) {
  struct Case {
    const char* in;
    bool ok;
  } cases[] = {
      {"91110108MA01XY5K3P", true},
      {"91110108ma01xy5k3p", true},
      {"000000000000000000", false},
      {"91110108MA01XY5K3", false},    // 17
      {"91110108MA01XY5K3PQ", false},  // 19
      {"9111010８MA01XY5K3P", false},  // full-width digit: 18 characters, 20 bytes
      {"91110108MA01XY5K-P", false},
  };
  for (const auto& c : cases) EXPECT_EQ(qv::is_credit_code(c.in), c.ok) << c.in;
}

// The first character is the registering authority's code: 1-9, A, N or Y (8 is a
// trade union, 1 a public institution), a lower-case letter taken as upper case.
TEST(IsCreditCode, FirstCharacterIsARegisteringAuthority) {
  for (char first : std::string_view("123456789ANYany"))
    EXPECT_TRUE(qv::is_credit_code(first + std::string("10108MA01XY5K3P12"))) << first;
  for (char first : std::string_view("0BXZbxz"))
    EXPECT_FALSE(qv::is_credit_code(first + std::string("10108MA01XY5K3P12"))) << first;
}

TEST(IsPlausibleName, RefusesFiguresLabelsAndSingleCharacters) {
  struct Case {
    const char* in;
    bool ok;
  } cases[] = {
      {"个人", true},
      {"张三", true},
      {"某某大学", true},
      {"3M中国有限公司", true},
      {"ABC Trading Ltd.", true},
      {"张", false},
      {"", false},
      {"25112000000012345678", false},
      {"2025-11-20 (10:00)", false},
      {"\u3000 ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(qv::is_plausible_name(c.in), c.ok) << c.in;
  // A field label or a total anywhere in the candidate.
  for (std::string_view word : qv::NOT_A_NAME_WORDS)
    EXPECT_FALSE(qv::is_plausible_name("某某" + std::string(word) + "某某")) << word;
}

TEST(LooksLikeOrgName, RegionPrefixOrAdministrativeHead) {
  struct Case {
    const char* in;
    bool ok;
  } cases[] = {
      {"黑龙江某某集团", true},
      {"内蒙古某某", true},
      {"大连某某", true},       // last entry of the list
      {"某某县某某", true},
      {"某省某某", true},
      {"某某某区某", false},    // 区 is the fourth character
      {"恩施州某某", true},     // 州 ends the head
      {"温州", true},
      {"温州某某有限公司", false},
      {"某某科技有限公司", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(qv::looks_like_org_name(c.in), c.ok) << c.in;
}

}  // namespace
