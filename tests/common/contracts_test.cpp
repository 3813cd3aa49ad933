/*
 * Pins down the exact exception texts of the contract checks and the results of the rounding and
 * conversion helpers. The check functions hand a failed condition to one replaceable checker
 * shared by the whole process, so tests swap the checker and look at which exception type comes
 * out. The numeric tests need no fixture and work through tables of borderline values.
 */
#include "common/contracts.h"

#include <gtest/gtest.h>

#include "common/exceptions.h"
#include "common/numeric.h"

namespace kt2 {
namespace {

class ContractsTest : public ::testing::Test {
protected:
    // Restores the default checker after each test; otherwise a null or base checker installed by
    // one test would change the outcome of the next.
    void TearDown() override { SetDbCChecker(std::make_unique<TDbCChecking>()); }
};

// The caller names the expected type E. An exception of an unrelated type passes through and fails
// the test, and a call that throws nothing returns a marker that no expected text equals.
template <class E, class F>
std::string MessageOf(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "<no exception>";
}

TEST_F(ContractsTest, ExceptionTexts) {
    EXPECT_EQ(EPseudoAbstract("TCustomDriver.Fill").what(),
              std::string("TCustomDriver.Fill. Абстрактный метод. Должен быть переопределен в наследниках"));
    EXPECT_EQ(ECaseOutOfBounds("TfrmMain.SetActiveFrame").what(),
              std::string("В методе TfrmMain.SetActiveFrame оператор case получил параметр вне границ ожидания"));
    EXPECT_EQ(EPreConditions("TR9.Create").what(), std::string("TR9.Create. Предусловия не выполнены."));
    EXPECT_EQ(EPostConditions("TR9.Create").what(), std::string("TR9.Create. Постусловия не выполнены."));
    EXPECT_EQ(EArgumentError("TParametersList.Add").what(),
              std::string("TParametersList.Add. Ошибочные входные данные."));
    EXPECT_EQ(MessageOf<EAssertionFailed>([] { Assert(false, "Не задан изменяемый объект"); }),
              "Не задан изменяемый объект");
    EXPECT_NO_THROW(Assert(true, "x"));
}

TEST_F(ContractsTest, DefaultCheckerRaisesContractExceptions) {
    ASSERT_NE(DbCChecker(), nullptr);
    EXPECT_STREQ(DbCChecker()->ClassName(), "TDbCChecking");
    EXPECT_NO_THROW(CheckPreConditions(true, "TR9.Create"));
    EXPECT_EQ(MessageOf<EPreConditions>([] { CheckPreConditions(false, "TR9.Create"); }),
              "TR9.Create. Предусловия не выполнены.");
    EXPECT_EQ(MessageOf<EPostConditions>([] { CheckPostConditions(false, "TR9.Fill"); }),
              "TR9.Fill. Постусловия не выполнены.");
}

TEST_F(ContractsTest, WithoutCheckerAnAssertionFails) {
    // With no checker installed a broken condition still raises, but the text then names the check
    // function and the caller's "X.Y" is lost.
    SetDbCChecker(nullptr);
    EXPECT_NO_THROW(CheckPreConditions(true, "X.Y"));
    EXPECT_EQ(MessageOf<EAssertionFailed>([] { CheckPreConditions(false, "X.Y"); }),
              "CheckPreConditions. Предусловия не выполнены.");
    EXPECT_EQ(MessageOf<EAssertionFailed>([] { CheckPostConditions(false, "X.Y"); }),
              "CheckPostConditions. Постусловия не выполнены.");
}

TEST_F(ContractsTest, BaseCheckerIsPseudoAbstract) {
    SetDbCChecker(std::make_unique<TCustomDbCChecking>());
    EXPECT_EQ(MessageOf<EPseudoAbstract>([] { CheckPreConditions(false, "X.Y"); }),
              "TCustomDbCChecking.PreConditionBreakAlert. Абстрактный метод. Должен быть переопределен в наследниках");
    EXPECT_EQ(MessageOf<EPseudoAbstract>([] { CheckPostConditions(false, "X.Y"); }),
              "TCustomDbCChecking.PostConditionBreakAlert. Абстрактный метод. Должен быть переопределен в наследниках");
}

TEST(Numeric, RoundHalfEven) {
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The last value is 2^52 + 1,
    // where doubles have no fraction left and adding 0.5 before cutting off would already yield a
    // wrong number.
    const std::pair<double, double> cases[] = {
        {0.5, 0.0},   {1.5, 2.0},   {2.5, 2.0},   {3.5, 4.0},     {-0.5, 0.0},  {-1.5, -2.0},
        {-2.5, -2.0}, {2.4999999, 2.0}, {2.5000001, 3.0}, {-7.0, -7.0}, {1e300, 1e300},
        {4503599627370497.0, 4503599627370497.0},
    };
    for (auto [in, out] : cases) EXPECT_EQ(RoundHalfEven(in), out) << in;
    // NaN is unequal even to itself, so it cannot be a row in the table.
    EXPECT_TRUE(std::isnan(RoundHalfEven(NAN)));
}

TEST(Numeric, CheckedConversionsRefuseWhatDoesNotFit) {
    EXPECT_EQ(RoundToInt<int16_t>(32767.4), 32767);
    EXPECT_EQ(RoundToInt<int16_t>(32767.5), std::nullopt);  // rounds to 32768
    // Rounding comes before the range check: -32768.5 goes to the even -32768, which still fits,
    // just as -0.4 below becomes 0 for an unsigned type.
    EXPECT_EQ(RoundToInt<int16_t>(-32768.5), -32768);
    EXPECT_EQ(RoundToInt<uint8_t>(-0.4), 0);
    EXPECT_EQ(RoundToInt<uint8_t>(-0.6), std::nullopt);
    EXPECT_EQ(RoundToInt<uint32_t>(4294967295.0), 4294967295u);
    EXPECT_EQ(RoundToInt<uint32_t>(4294967296.0), std::nullopt);
    // The upper limit is 2^63 - 1, about 9.22e18, so 9.3e18 is refused, while -2^63 in the next
    // line fits exactly.
    EXPECT_EQ(CheckedFloatToInt<int64_t>(9.3e18), std::nullopt);
    EXPECT_EQ(CheckedFloatToInt<int64_t>(-9223372036854775808.0), INT64_MIN);
    EXPECT_EQ(CheckedFloatToInt<int32_t>(NAN), std::nullopt);
    EXPECT_EQ(CheckedFloatToInt<int32_t>(INFINITY), std::nullopt);
}

}  // namespace
}  // namespace kt2
