/*
 * Tests a numeric edit whose text is checked against its limits when the value is read or the
 * focus leaves, not while it is being set. The decimal separator is a global setting shared by the
 * tests, so each sets it first.
 */
#include "ui/ix_edit.h"

#include <QFocusEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cfloat>

#include "common/format.h"

namespace kt2 {
namespace {

struct TClampCase {
    const char* Name;
    float Min, Max;
    bool Sign, HotCheck;
    const char* Text;
    float Value;
    // Null means that the text is not compared.
    const char* TextAfter;
    // How many times LessThenMin and BiggerThanMax are emitted by one reading of the value.
    int Less, Bigger;
};

const TClampCase kClamp[] = {
    {"equal limits never clamp", 0, 0, true, true, "12", 12, "+12", 0, 0},
    {"above the maximum", 0, 10, true, true, "12", 10, "+10", 0, 1},
    {"above the maximum, no sign", 0, 10, false, true, "12", 10, "10", 0, 1},
    {"below the minimum", 0, 10, true, true, "-5", 0, "0", 1, 0},
    {"negative within limits", -10, 10, true, true, "-5", -5, "-5", 0, 0},
    {"plus sign is read", 0, 10, true, true, "+7", 7, "+7", 0, 0},
    {"no hot check returns the number", 0, 10, true, false, "12", 12, "12", 0, 1},
    // A text that is not a number counts as the minimum and is replaced at once.
    {"not a number", 2, 10, true, true, "abc", 2, "+2", 0, 0},
    {"not a number, no hot check", 2, 10, true, false, "abc", 2, "+2", 0, 0},
    {"empty text", -1, 10, false, false, "", -1, "-1", 0, 0},
    {"beyond a float", 0, 0, false, true, "1e300", FLT_MAX, nullptr, 0, 0},
};

TEST(IxEditTest, ReadingTheValueClamps) {
    SetDecimalSeparator('.');
    for (const TClampCase& c : kClamp) {
        SCOPED_TRACE(c.Name);
        TIxEdit edit;
        edit.SetMinValue(c.Min);
        edit.SetMaxValue(c.Max);
        edit.SetPositiveValueSign(c.Sign);
        edit.SetValueHotCheck(c.HotCheck);
        QSignalSpy less(&edit, &TIxEdit::LessThenMin), bigger(&edit, &TIxEdit::BiggerThanMax);
        edit.setText(QString::fromUtf8(c.Text));
        // This read does the clamping, so it must come before the checks of text and signals. With
        // limits 0 to 10 and the text "12" it returns 10, rewrites the text to "+10" and emits
        // BiggerThanMax once; without the hot check it returns 12 and leaves the text, but still
        // emits the signal.
        EXPECT_EQ(edit.Value(), c.Value);
        if (c.TextAfter) {
            EXPECT_EQ(edit.text().toStdString(), c.TextAfter);
        }
        EXPECT_EQ(less.count(), c.Less);
        EXPECT_EQ(bigger.count(), c.Bigger);
    }
}

TEST(IxEditTest, ShowsTheValueWithItsDecimals) {
    SetDecimalSeparator('.');
    TIxEdit edit;
    EXPECT_EQ(edit.text().toStdString(), "0");
    edit.SetSymbolsAfterDecimal(2);
    edit.SetValue(1.5f);
    EXPECT_EQ(edit.text().toStdString(), "+1.50");
    edit.setText("3");
    // Changing the number of decimals reformats the text typed before: "3" becomes "+3.0".
    edit.SetSymbolsAfterDecimal(1);
    EXPECT_EQ(edit.text().toStdString(), "+3.0");
    edit.SetPositiveValueSign(false);
    edit.SetValue(-0.5f);
    EXPECT_EQ(edit.text().toStdString(), "-0.5");

    SetDecimalSeparator(',');
    edit.SetValue(2.5f);
    EXPECT_EQ(edit.text().toStdString(), "2,5");
    // Puts the global separator back for the tests that follow.
    SetDecimalSeparator('.');
}

TEST(IxEditTest, KeyFilterTakesOnlyNumberCharacters) {
    SetDecimalSeparator('.');
    TIxEdit edit;
    // A new edit shows "0", which would otherwise stay in front of the typed characters.
    edit.clear();
    // The filter looks at single characters, not at the number as a whole: a, x and the comma are
    // dropped, while "-+" passes even at the end.
    QTest::keyClicks(&edit, "1a2.5x,-+");
    EXPECT_EQ(edit.text().toStdString(), "12.5-+");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text().toStdString(), "2.5-");
}

TEST(IxEditTest, LeavingTheEditNormalisesTheText) {
    SetDecimalSeparator('.');
    TIxEdit edit;
    edit.SetMinValue(1);
    edit.SetMaxValue(5);
    edit.SetSymbolsAfterDecimal(1);
    QSignalSpy bigger(&edit, &TIxEdit::BiggerThanMax);
    edit.setText("7");
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // 7 is above the maximum 5, so losing the focus leaves "+5.0". The lone "-" further down is
    // not a number and counts as the minimum 1.
    QCoreApplication::sendEvent(&edit, &out);
    EXPECT_EQ(edit.text().toStdString(), "+5.0");
    EXPECT_EQ(bigger.count(), 1);
    edit.setText("-");
    QCoreApplication::sendEvent(&edit, &out);
    EXPECT_EQ(edit.text().toStdString(), "+1.0");
}

}  // namespace
}  // namespace kt2
