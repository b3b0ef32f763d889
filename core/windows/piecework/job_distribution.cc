/*
 * Computes each row's weight and checks that it fits DECIMAL(7,2), then sums the weights and
 * derives one coefficient. Every share is checked against SUMTARS's own field before any is
 * written, so a failing row leaves the job untouched.
 */
#include "core/windows/piecework/job_distribution.h"

#include <array>

#include "core/tables/sdelka.h"
#include "runtime/decimal.h"

namespace zelvo {
namespace {

// The working values' sizes: a weight DECIMAL(7,2), the coefficient DECIMAL(19,9).
constexpr int kWeightDigits = 7;
constexpr int kWeightPlaces = 2;
constexpr int kCoefficientPlaces = 9;

}  // namespace

int DistributeJob(RecordBuffer& job) {
  std::array<Decimal, kJobRows> weights;
  Decimal total;
  for (std::size_t n = 0; n < weights.size(); ++n) {
    weights[n] = (SDE.TARIF.At(n).Get(job) * SDE.KTU.At(n).Get(job) * SDE.CASY.At(n).Get(job)).Round(kWeightPlaces);
    if (!weights[n].FitsField(kWeightDigits, kWeightPlaces)) return static_cast<int>(n) + 1;
    total += weights[n];
  }
  // With weights 100.00, 200.00 and 100.00 and SUMMA 1000.00, the coefficient K is 2.5 and the
  // shares come to 250.00, 500.00 and 250.00.
  const Decimal coefficient = (SDE.SUMMA.Get(job) / total).Round(kCoefficientPlaces);
  std::array<Decimal, kJobRows> shares;
  const FieldDeclaration& share = SDE.SUMTARS.Declaration();
  for (std::size_t n = 0; n < shares.size(); ++n) {
    shares[n] = (coefficient * weights[n]).Round(share.places);
    if (!shares[n].FitsField(share.size, share.places)) return static_cast<int>(n) + 1;
  }
  for (std::size_t n = 0; n < shares.size(); ++n) (void)SDE.SUMTARS.At(n).Set(job, shares[n]);
  return 0;
}

}  // namespace zelvo
