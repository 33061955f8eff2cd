/*
 * Feeds non-finite, huge and unreadable numbers to the generic charger form, first through its
 * setters and then through the editor's text fields, and checks which value remains. The editor
 * tests find the fields by object name, type into them key by key, and read the result back from
 * the form, the sum label and the saved signal. Finite numbers outside the allowed range are still
 * stored, which lets the form report them as errors. Each test runs in a Spanish locale.
 */
#include "Features/Chargers/GenericChargerEditor.h"
#include "Features/Chargers/GenericChargerForm.h"

#include "Support/CaseName.h"
#include "Support/LocaleScope.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The same typed number goes to the port and to the total, so one kept number is enough to check
// both.
struct WattsCase {
    const char* name;
    double typed;
    double kept;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WattsCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const WattsCase& c, std::ostream* os) { *os << c.name; }

class FormWatts : public ::testing::TestWithParam<WattsCase> {};

// A desk charger with one 65 W port and a typed total of 65 W.
TEST_P(FormWatts, ThatAreNotFiniteLeaveTheLastValue)
{
    LocaleScope locale(LocaleScope::spanish());
    GenericChargerForm form(ChargerStyle::desk);
    form.load(std::nullopt, std::nullopt);
    form.setWatts(0, GetParam().typed);
    form.setTotal(GetParam().typed);
    EXPECT_EQ(form.entries()[0].watts, GetParam().kept);
    EXPECT_EQ(form.total(), GetParam().kept);
    EXPECT_EQ(form.spec().totalMaxWatts, GetParam().kept);
    // Any spelling counts, such as "NaN" or "INF", hence the case-insensitive search.
    EXPECT_FALSE(form.sumText().contains(QStringLiteral("nan"), Qt::CaseInsensitive));
    EXPECT_FALSE(form.sumText().contains(QStringLiteral("inf"), Qt::CaseInsensitive));
}

// A refused value leaves 65, which is both the power a new desk port starts with and the total
// before anything is typed.
INSTANTIATE_TEST_SUITE_P(Typed, FormWatts,
                         ::testing::Values(WattsCase{"NotANumberKeeps", nan, 65}, WattsCase{"InfinityKeeps", inf, 65},
                                           WattsCase{"MinusInfinityKeeps", -inf, 65},
                                           // Readable numbers are taken, and the rules then refuse them.
                                           WattsCase{"HugeIsTaken", 1e308, 1e308}, WattsCase{"NegativeIsTaken", -5, -5},
                                           WattsCase{"ZeroIsTaken", 0, 0}),
                         CaseName());

TEST(FormSum, APortSumBeyondAnyNumberShowsADashAndKeepsTheTypedTotal)
{
    LocaleScope locale(LocaleScope::spanish());
    GenericChargerForm form(ChargerStyle::desk);
    form.load(std::nullopt, std::nullopt);
    // This is still finite, as a double reaches about 1.8e308. The added port copies the row
    // before it, so the sum would be 3e308 and overflows to infinity.
    form.setWatts(0, 1.5e308);
    form.addPort();
    ASSERT_TRUE(std::isinf(form.portsSum()));
    EXPECT_EQ(form.sumText(), QStringLiteral("— W"));
    // Turning the switch off normally copies the sum into the total. An infinite sum is not
    // copied, so the 65 from before stays.
    form.setTotalIsSum(false);
    EXPECT_EQ(form.total(), 65) << "the sum has no value to start the typed total from";
    EXPECT_TRUE(form.error().has_value());
}

class EditorFields : public ::testing::Test {
protected:
    // The watts fields of the rows shown now (a rebuild hides the old ones
    // before they are deleted).
    static QList<QLineEdit*> wattsFields(const GenericChargerEditor& editor)
    {
        QList<QLineEdit*> shown;
        for (QLineEdit* field : editor.findChildren<QLineEdit*>(QStringLiteral("editorWatts"))) {
            // isHidden() tells whether the row itself was hidden. isVisible() would be false for
            // every row here, because the editor is never shown.
            if (!field->parentWidget()->isHidden())
                shown.append(field);
        }
        return shown;
    }

    // Replaces the field's text as the user would, key by key.
    static void retype(QLineEdit* field, const QString& text)
    {
        // Clearing first means an empty text leaves an empty field. Each key also changes the text
        // on its own, so typing "30" passes through "3".
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        if (!text.isEmpty())
            QTest::keyClicks(field, text);
    }

    static QString sumText(const GenericChargerEditor& editor)
    {
        return editor.findChild<QLabel*>(QStringLiteral("editorSumText"))->text();
    }

    // As a fixture member it is in force before the test body builds an editor and until after
    // that editor is destroyed.
    LocaleScope locale{LocaleScope::spanish()};
};

TEST_F(EditorFields, AClearedOrUnreadableWattsFieldKeepsTheLastPower)
{
    GenericChargerEditor editor(std::nullopt, std::nullopt, ChargerStyle::desk);
    // value(0) gives a null pointer for an empty list, so a missing field fails the next check
    // instead of crashing.
    QLineEdit* field = wattsFields(editor).value(0);
    ASSERT_NE(field, nullptr);
    retype(field, QStringLiteral("30"));
    EXPECT_EQ(editor.form().entries()[0].watts, 30);

    // The last text is a decimal comma without digits. The earlier 30 has to survive every round,
    // since nothing sets it again.
    for (const QString& text : {QString(), QStringLiteral("abc"), QStringLiteral("nan"), QStringLiteral("inf"),
                                QStringLiteral("-inf"), QStringLiteral(",")}) {
        retype(field, text);
        EXPECT_EQ(editor.form().entries()[0].watts, 30) << text.toStdString();
        EXPECT_EQ(sumText(editor), QStringLiteral("30 W")) << text.toStdString();
        EXPECT_FALSE(editor.findChild<QLabel*>(QStringLiteral("editorError"))->isVisibleTo(&editor));
    }

    // The rows are built again from the form: none shows what was not kept.
    editor.findChild<QPushButton*>(QStringLiteral("editorAddPort"))->click();
    // Adding a port rebuilds the rows, so the fields are looked up again and the old pointer is
    // not used any more.
    const auto fields = wattsFields(editor);
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[0]->text(), QStringLiteral("30"));
    EXPECT_EQ(fields[1]->text(), QStringLiteral("30"));
    EXPECT_EQ(sumText(editor), QStringLiteral("60 W"));

    std::optional<GenericChargerSpec> saved;
    // The spec arrives by reference, so it is copied out to be checked after the click has
    // returned.
    QObject::connect(&editor, &GenericChargerEditor::saved,
                     [&saved](const QString&, const GenericChargerSpec& spec) { saved = spec; });
    editor.findChild<QPushButton*>(QStringLiteral("editorSave"))->click();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->totalMaxWatts, 60);
    ASSERT_EQ(saved->ports.size(), 2);
    EXPECT_EQ(saved->ports[0].maxWatts, 30);
}

TEST_F(EditorFields, AClearedTotalKeepsTheLastTotalAndTheFieldIsRefilledWithIt)
{
    GenericChargerEditor editor(std::nullopt, std::nullopt, ChargerStyle::desk);
    auto* sum = editor.findChild<QCheckBox*>(QStringLiteral("editorTotalIsSum"));
    auto* total = editor.findChild<QLineEdit*>(QStringLiteral("editorTotal"));
    sum->setChecked(false);
    EXPECT_EQ(total->text(), QStringLiteral("65"));
    retype(total, QStringLiteral("50"));
    EXPECT_EQ(editor.form().total(), 50);
    for (const QString& text : {QString(), QStringLiteral("x"), QStringLiteral("nan"), QStringLiteral("inf")}) {
        retype(total, text);
        EXPECT_EQ(editor.form().total(), 50) << text.toStdString();
        EXPECT_EQ(editor.form().spec().totalMaxWatts, 50) << text.toStdString();
    }
    // Off and on again: the field is filled from the form, never with "nan".
    sum->setChecked(true);
    // The total is filled from the port sum each time the switch goes off, so it shows the 65 W of
    // the one port and not the 50 typed earlier.
    sum->setChecked(false);
    EXPECT_EQ(total->text(), QStringLiteral("65"));
}

}  // namespace
