// A job's amount divided by tariff × coefficient × hours: each share rounded
// on its own (a kopeck may be lost or gained), rows without an employee
// taking part, nothing divided when no hours are worked, and a weight too
// large for its field refused with the job left as it was.
#include "core/windows/piecework/job_distribution.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tables/sdelka.h"

namespace zelvo {
namespace {

struct Worker {
  int number;
  const char* tariff;
  const char* coefficient;
  int hours;
};

struct Case {
  const char* name;
  const char* amount;
  std::vector<Worker> rows;
  int refusedRow;
  std::vector<const char*> shares;  // rows 1.. as stored
};

const Case kCases[] = {
    {"proportional", "1000.00", {{1, "10.00", "1.00", 100}, {2, "12.00", "1.20", 50}, {3, "8.00", "0.90", 80}}, 0,
     {"435.54", "313.59", "250.87"}},
    {"a kopeck lost", "1000.00", {{1, "10.00", "1.00", 10}, {2, "10.00", "1.00", 10}, {3, "10.00", "1.00", 10}}, 0,
     {"333.33", "333.33", "333.33"}},
    {"a kopeck gained", "0.02", {{1, "1.00", "1.00", 1}, {2, "1.00", "1.00", 1}, {3, "1.00", "1.00", 1}}, 0,
     {"0.01", "0.01", "0.01"}},
    {"no hours", "1000.00", {{1, "10.00", "1.00", 0}, {2, "12.00", "1.20", 0}}, 0, {"0.00", "0.00"}},
    {"a row without an employee", "500.00", {{1, "10.00", "1.00", 10}, {0, "10.00", "1.00", 10}}, 0,
     {"250.00", "250.00"}},
    {"the fifteenth row", "90.00", {{1, "1.00", "1.00", 0}, {2, "1.00", "1.00", 0}, {3, "1.00", "1.00", 0},
                                   {4, "1.00", "1.00", 0}, {5, "1.00", "1.00", 0}, {6, "1.00", "1.00", 0},
                                   {7, "1.00", "1.00", 0}, {8, "1.00", "1.00", 0}, {9, "1.00", "1.00", 0},
                                   {10, "1.00", "1.00", 0}, {11, "1.00", "1.00", 0}, {12, "1.00", "1.00", 0},
                                   {13, "1.00", "1.00", 0}, {14, "1.00", "1.00", 0}, {15, "1.00", "1.00", 9}},
     0, {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00",
         "0.00", "90.00"}},
    {"a weight of 100000.00", "1000.00", {{1, "10.00", "1.00", 10}, {2, "100.00", "1.00", 1000}}, 2,
     {"7.00", "7.00"}},
};

TEST(JobDistribution, SharesFollowTariffCoefficientAndHours) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordBuffer job(kSdelkaFields);
    (void)SDE.SUMMA.Set(job, Decimal::Parse(c.amount));
    for (std::size_t n = 0; n < c.rows.size(); ++n) {
      (void)SDE.NUM.At(n).Set(job, c.rows[n].number);
      (void)SDE.TARIF.At(n).Set(job, Decimal::Parse(c.rows[n].tariff));
      (void)SDE.KTU.At(n).Set(job, Decimal::Parse(c.rows[n].coefficient));
      (void)SDE.CASY.At(n).Set(job, c.rows[n].hours);
      (void)SDE.SUMTARS.At(n).Set(job, Decimal(7));  // what an earlier division left
    }
    // Rows beyond the fifteenth are never read or written.
    (void)SDE.CASY.At(15).Set(job, 50);
    (void)SDE.TARIF.At(15).Set(job, Decimal(1));
    (void)SDE.KTU.At(15).Set(job, Decimal(1));
    (void)SDE.SUMTARS.At(15).Set(job, Decimal(3));

    EXPECT_EQ(DistributeJob(job), c.refusedRow);
    for (std::size_t n = 0; n < c.shares.size(); ++n) EXPECT_EQ(SDE.SUMTARS.At(n).Get(job).ToString(2), c.shares[n]);
    EXPECT_EQ(SDE.SUMTARS.At(15).Get(job), Decimal(3));
  }
}

}  // namespace
}  // namespace zelvo
