// The contributions on the month's payroll fund, each rounded half away from
// zero to kopecks, and a fund too large for a contribution's field named.
#include "core/month_taxes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/program_variables.h"

namespace zelvo {
namespace {

struct Case {
  const char* fund;
  const char* f28;
  const char* n54;
  const char* n18;
  const char* n34;
  const char* n02;
};

TEST(MonthTaxesTest, ContributionsOnTheFund) {
  const Case cases[] = {
      {"12345.67", "2469.13", "395.06", "148.15", "246.91", "98.77"},
      {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00"},
      {"0.63", "0.13", "0.02", "0.01", "0.01", "0.01"},  // 0.126, 0.02016, 0.00756, 0.0126, 0.00504
      {"-100.00", "-20.00", "-3.20", "-1.20", "-2.00", "-0.80"},
  };
  for (const Case& c : cases) {
    RecordBuffer variables(kProgramVariablesFields), pay(kPayValuesFields), taxes(kMonthTaxValuesFields);
    const PayGlobals globals{variables, pay};
    ASSERT_EQ(PAY.F.Set(pay, Decimal::Parse(c.fund)), StoreResult::Ok);
    const PayResult result = ComputeContributions(globals, &taxes);
    EXPECT_TRUE(result.Ok()) << c.fund;
    EXPECT_EQ(PAY.F28.Get(pay), Decimal::Parse(c.f28)) << c.fund;
    EXPECT_EQ(TAX.N54.Get(taxes), Decimal::Parse(c.n54)) << c.fund;
    EXPECT_EQ(TAX.N18.Get(taxes), Decimal::Parse(c.n18)) << c.fund;
    EXPECT_EQ(TAX.N34.Get(taxes), Decimal::Parse(c.n34)) << c.fund;
    EXPECT_EQ(TAX.N02.Get(taxes), Decimal::Parse(c.n02)) << c.fund;
  }
}

// F is DECIMAL(9,2) and the contributions (7,2): from a fund of half a million
// on, the pension contribution cannot be held, and the result says so.
TEST(MonthTaxesTest, AContributionThatDoesNotFitIsNamed) {
  RecordBuffer variables(kProgramVariablesFields), pay(kPayValuesFields), taxes(kMonthTaxValuesFields);
  ASSERT_EQ(PAY.F.Set(pay, Decimal::Parse("600000.00")), StoreResult::Ok);
  const PayResult result = ComputeContributions(PayGlobals{variables, pay}, &taxes);
  EXPECT_THAT(result.overflows, ::testing::ElementsAre("F28"));
  EXPECT_EQ(TAX.N54.Get(taxes), Decimal::Parse("19200.00"));
}

}  // namespace
}  // namespace zelvo
