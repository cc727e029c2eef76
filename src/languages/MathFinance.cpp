/*
 * Implements the script routines for loans, annuities and depreciation. They read their arguments
 * by position from the machine and hand the result over through ReturnFloat; arguments a routine
 * refuses end in EInvalidArgument, except that two depreciation routines return 0. The annuity
 * routines rest on one equation, present * Compound + payment * Factor + future = 0, with the two
 * factors as Annuity computes them. Money received and money paid therefore carry opposite signs.
 */
#include "languages/MathArguments.h"
#include "languages/MathLibrary.h"
#include "languages/MathRoutines.h"
#include "platform/rtl/Rounding.h"

#include <cmath>

namespace zt::math {

namespace {

// Below this magnitude the closed annuity formula loses its digits; the series form takes over.
constexpr double kSmallRate = 6.1e-5;
// Above this compound factor FutureValue refuses to compute, while Payment switches to its limit
// formula.
constexpr double kCompoundLimit = 1e16;

struct TAnnuity {
  double Compound;  // K(n) = (1 + r)^n
  double Factor;    // A(n)
};

// With rate 0.1 and 2 periods, Compound is 1.21 and Factor is (1.21 - 1) / 0.1 = 2.1, or 2.31 when
// paymentTime is 1, because each payment then earns one more period of interest. At rate 0 the
// closed form would divide by zero; the series gives Compound 1 and Factor equal to periods.
TAnnuity Annuity(double rate, int periods, int paymentTime) {
  TAnnuity result{};
  if (std::fabs(rate) < kSmallRate) {
    result.Compound = std::exp(periods * std::log1p(rate));
    // The first two terms of the closed form expanded in powers of rate.
    result.Factor = periods * ((periods - 1) * rate / 2 + 1);
  } else {
    result.Compound = zt::IntPower(1 + rate, periods);
    result.Factor = (result.Compound - 1) / rate;
  }
  if (paymentTime == 1) result.Factor *= 1 + rate;
  return result;
}

double CompoundOf(double rate, int periods) {
  return Annuity(rate, periods, 0).Compound;
}

[[noreturn]] void Invalid(const char* routine) {
  throw EInvalidArgument(QString::fromLatin1(routine));
}

// At -1 or below, 1 + rate is no longer positive and the logarithms and divisions built on it
// break down.
void CheckRate(double rate, const char* routine) {
  if (rate <= -1) Invalid(routine);
}

double InterestRateOf(int periods, double payment, double present, double future, int time) {
  if (periods <= 0) Invalid("InterestRate");
  // A rate balances the annuity equation only when the cash flows do not all point one way.
  const bool allNonNegative = payment >= 0 && present >= 0 && future >= 0;
  const bool allNonPositive = payment <= 0 && present <= 0 && future <= 0;
  if (allNonNegative || allNonPositive) Invalid("InterestRate");
  auto balance = [&](double rate) {
    const TAnnuity a = Annuity(rate, periods, time);
    return present * a.Compound + payment * a.Factor + future;
  };
  // Newton's method from 10 percent, with the slope taken from a central difference. A zero or
  // non-finite slope, or 15 steps without convergence, ends in EInvalidArgument.
  double rate = 0.1;
  for (int step = 0; step < 15; ++step) {
    const double h = std::max(std::fabs(rate) * 1e-6, 1e-9);
    const double f = balance(rate);
    const double slope = (balance(rate + h) - balance(rate - h)) / (2 * h);
    if (slope == 0 || !std::isfinite(slope)) break;
    double next = rate - f / slope;
    // A step to -1 or beyond is replaced by the midpoint between the current rate and -1: from 0.1
    // it goes to -0.45.
    if (next <= -1) next = (rate - 1) / 2;
    if (std::fabs(next - rate) <= 1e-12 * std::max(1.0, std::fabs(next))) return next;
    rate = next;
  }
  Invalid("InterestRate");
}

}  // namespace

void DoubleDecliningBalance(TvxVirtualMachine* m) {
  const double cost = FloatArg(m, 0);
  const double salvage = FloatArg(m, 1);
  const std::int32_t life = IntArg(m, 2);
  const std::int32_t period = IntArg(m, 3);
  ReturnFloat(m, [&] {
    if (period <= 0 || life < period || life <= 0 || cost <= salvage) return 0.0;
    // With a life of 1 or 2 the factor 2 / life is at least 1, so the first period takes the whole
    // depreciable amount.
    if (life <= 2) return period == 1 ? cost - salvage : 0.0;
    // Cost 1000, salvage 100, life 5: period 2 starts at 600 and gives 240; period 5 starts at
    // 129.6 and gives 29.6 instead of 51.84, since the book value may not fall below salvage.
    const double book = cost * zt::IntPower(1 - 2.0 / life, period - 1);
    const double result = std::min(2.0 / life * book, book - salvage);
    return result < 0 ? 0.0 : result;
  });
}

void FutureValue(TvxVirtualMachine* m) {
  const double rate = FloatArg(m, 0);
  const std::int32_t periods = IntArg(m, 1);
  const double payment = FloatArg(m, 2);
  const double present = FloatArg(m, 3);
  const std::int32_t time = IntArg(m, 4);
  CheckRate(rate, "FutureValue");
  const TAnnuity a = Annuity(rate, periods, time);
  if (a.Compound > kCompoundLimit) Invalid("FutureValue");
  ReturnFloat(m, [&] { return -payment * a.Factor - present * a.Compound; });
}

namespace {

// The arguments of the routines about one period of an annuity (rate, period, periods, present
// value, future value, payment time), checked, with the annuity and the compound factor of the
// periods before that one.
struct TPeriodArgs {
  double Present;
  double Future;
  TAnnuity Whole;
  double Before;
};

TPeriodArgs PeriodArgs(TvxVirtualMachine* m, const char* routine) {
  const double rate = FloatArg(m, 0);
  const std::int32_t period = IntArg(m, 1);
  const std::int32_t periods = IntArg(m, 2);
  const double present = FloatArg(m, 3);
  const double future = FloatArg(m, 4);
  const std::int32_t time = IntArg(m, 5);
  CheckRate(rate, routine);
  if (period <= 0 || periods < period) Invalid(routine);
  return {present, future, Annuity(rate, periods, time), CompoundOf(rate, period - 1)};
}

}  // namespace

void InterestPayment(TvxVirtualMachine* m) {
  const TPeriodArgs p = PeriodArgs(m, "InterestPayment");
  ReturnFloat(m, [&] {
    // For rate 0.1, 2 periods, present 1000, future 0 and payment time 0, period 1 gives -100.
    // PeriodPayment gives about -476.19 for it, and the two add up to Payment's -576.19.
    return (p.Future * (p.Before - 1) - p.Present * (p.Whole.Compound - p.Before)) / p.Whole.Factor;
  });
}

void InterestRate(TvxVirtualMachine* m) {
  const std::int32_t periods = IntArg(m, 0);
  const double payment = FloatArg(m, 1);
  const double present = FloatArg(m, 2);
  const double future = FloatArg(m, 3);
  const std::int32_t time = IntArg(m, 4);
  const double rate = InterestRateOf(periods, payment, present, future, time);
  ReturnFloat(m, [&] { return rate; });
}

void NumberOfPeriods(TvxVirtualMachine* m) {
  const double rate = FloatArg(m, 0);
  const double payment = FloatArg(m, 1);
  const double present = FloatArg(m, 2);
  const double future = FloatArg(m, 3);
  const std::int32_t time = IntArg(m, 4);
  CheckRate(rate, "NumberOfPeriods");
  const double d = present * rate + payment * (time == 1 ? 1 + rate : 1);
  const double v = -(present + future);
  if (d == 0) Invalid("NumberOfPeriods");
  // At rate 0 the general formula would be 0 / 0; for small rates its value approaches v / d.
  if (std::fabs(rate) < kSmallRate) {
    ReturnFloat(m, [&] { return v / d; });
    return;
  }
  // Beyond this point the logarithm below would get zero or a negative number.
  if (v * rate / d <= -1) Invalid("NumberOfPeriods");
  ReturnFloat(m, [&] { return std::log(1 + v * rate / d) / std::log(1 + rate); });
}

void Payment(TvxVirtualMachine* m) {
  const double rate = FloatArg(m, 0);
  const std::int32_t periods = IntArg(m, 1);
  const double present = FloatArg(m, 2);
  const double future = FloatArg(m, 3);
  const std::int32_t time = IntArg(m, 4);
  CheckRate(rate, "Payment");
  const TAnnuity a = Annuity(rate, periods, time);
  ReturnFloat(m, [&] {
    // For a huge Compound, future / Factor vanishes and Compound / Factor tends to rate, divided
    // by 1 + rate when time is 1.
    if (a.Compound > kCompoundLimit) return -present * rate / (time * rate + 1);
    return (-present * a.Compound - future) / a.Factor;
  });
}

void PeriodPayment(TvxVirtualMachine* m) {
  const TPeriodArgs p = PeriodArgs(m, "PeriodPayment");
  ReturnFloat(m, [&] { return (-p.Future - p.Present) * p.Before / p.Whole.Factor; });
}

void PresentValue(TvxVirtualMachine* m) {
  const double rate = FloatArg(m, 0);
  const std::int32_t periods = IntArg(m, 1);
  const double payment = FloatArg(m, 2);
  const double future = FloatArg(m, 3);
  const std::int32_t time = IntArg(m, 4);
  CheckRate(rate, "PresentValue");
  const TAnnuity a = Annuity(rate, periods, time);
  ReturnFloat(m, [&] { return (-payment * a.Factor - future) / a.Compound; });
}

void SLNDepreciation(TvxVirtualMachine* m) {
  const double cost = FloatArg(m, 0);
  const double salvage = FloatArg(m, 1);
  const std::int32_t life = IntArg(m, 2);
  if (life <= 0) Invalid("SLNDepreciation");
  ReturnFloat(m, [&] { return (cost - salvage) / life; });
}

void SYDDepreciation(TvxVirtualMachine* m) {
  const double cost = FloatArg(m, 0);
  const double salvage = FloatArg(m, 1);
  // Held as double so that life * (life + 1) cannot overflow an integer. Cost 1000, salvage 100,
  // life 5, period 1 gives 900 * 10 / 30 = 300.
  const double life = IntArg(m, 2);
  const double period = IntArg(m, 3);
  ReturnFloat(m, [&] {
    if (period <= 0 || life < period || cost <= salvage) return 0.0;
    return (cost - salvage) * (2 * life - 2 * period + 2) / (life * (life + 1));
  });
}

}  // namespace zt::math
