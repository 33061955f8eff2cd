/*
 * Exercises the device editor's form as a plain value, with no widgets involved. A form is filled
 * from a record or a detection, its fields are changed as a user would, validationError() judges
 * them, and apply() writes them back to a record. The battery level is asked for separately
 * through levelChange(). Number fields are held as localized text, so what loading writes must be
 * something that validation and parsing accept again.
 */
#include "Features/Devices/DeviceEditorForm.h"
#include "Support/CaseName.h"

#include "Data/DeviceRecord.h"
#include "Support/LocaleScope.h"

#include <gtest/gtest.h>

namespace {

// Only the name is set and every number field stays empty, so a validation error can come from
// nothing but the name or what the test adds.
DeviceEditorForm named(const QString& name)
{
    DeviceEditorForm form;
    form.name = name;
    return form;
}

// Holds the three number fields as typed text, in UTF-8, and the exact message expected from
// validation.
struct FieldCase {
    const char* capacity;
    const char* energy;
    const char* output;
    const char* message;  // nullptr: valid
};

class DeviceEditorValidation : public ::testing::TestWithParam<FieldCase> {};

}  // namespace

TEST(DeviceEditorForm, ANewFormAsksForAName)
{
    // Level 50 is only a starting position: hasLevel is false, so a new form does not claim that
    // the device has a level.
    DeviceEditorForm form;
    EXPECT_EQ(form.category, DeviceCategory::smartphone);
    EXPECT_FALSE(form.hasLevel);
    EXPECT_EQ(form.level, 50);
    EXPECT_EQ(form.validationError(), QStringLiteral("El nombre es obligatorio."));
    EXPECT_EQ(named(QStringLiteral(" \t ")).validationError(), QStringLiteral("El nombre es obligatorio."));
    EXPECT_EQ(named(QStringLiteral("\n")).validationError(), std::nullopt);  // a line break is not trimmed
    EXPECT_EQ(named(QStringLiteral(" iPad ")).validationError(), std::nullopt);
}

// Fields are judged in the order capacity, energy, output, and only the first failure is reported.
// With "abc" as capacity and "0" as energy, the message is the one about capacity.
TEST_P(DeviceEditorValidation, FirstFailingNumberFieldSpeaks)
{
    auto form = named(QStringLiteral("iPad"));
    form.capacitymAh = QString::fromUtf8(GetParam().capacity);
    form.capacityWh = QString::fromUtf8(GetParam().energy);
    form.maxOutput = QString::fromUtf8(GetParam().output);
    const auto error = form.validationError();
    if (GetParam().message)
        EXPECT_EQ(error, QString::fromUtf8(GetParam().message));
    else
        EXPECT_EQ(error, std::nullopt);
}

// The cases pin down the number rules. An empty field is valid, and spaces around a number are
// ignored, but a field of spaces alone is refused. Either a comma or a point may mark decimals
// ("11,55" and "7.5" pass together), yet "1.000,5" with both is refused. Zero, negatives, nan, inf
// and trailing units fail, and the upper limit lies above 999999.5 but excludes 1000000.
INSTANTIATE_TEST_SUITE_P(
    Fields, DeviceEditorValidation,
    ::testing::Values(FieldCase{"", "", "", nullptr}, FieldCase{"", "2,5", "", nullptr},
                      FieldCase{"", " 12 ", "", nullptr}, FieldCase{"", "999999.5", "", nullptr},
                      FieldCase{"3000", "11,55", "7.5", nullptr},
                      FieldCase{"", "12 W", "", "Energía nominal: introduce un número positivo."},
                      FieldCase{"", "0", "", "Energía nominal: introduce un número positivo."},
                      FieldCase{"", "-3", "", "Energía nominal: introduce un número positivo."},
                      FieldCase{"", "1000000", "", "Energía nominal: introduce un número positivo."},
                      FieldCase{"", "nan", "", "Energía nominal: introduce un número positivo."},
                      FieldCase{"", "inf", "", "Energía nominal: introduce un número positivo."},
                      FieldCase{"abc", "0", "", "Capacidad: introduce un número positivo."},
                      FieldCase{"  ", "", "", "Capacidad: introduce un número positivo."},
                      FieldCase{"", "", "0,0", "Potencia máxima: introduce un número positivo."},
                      FieldCase{"5000", "20", "1.000,5", "Potencia máxima: introduce un número positivo."}),
    [](const auto& info) {
        // The case name carries the expected verdict and the three texts, so a failure can be
        // understood from the test output, for example "refused mAh abc Wh 0 W ".
        const FieldCase& c = info.param;
        return numberedCase(info, std::string(c.message ? "refused " : "accepted ") + "mAh " + c.capacity + " Wh "
                                      + c.energy + " W " + c.output);
    });

TEST(DeviceEditorForm, ABadNameHidesNumberMessages)
{
    DeviceEditorForm form;
    // The name is checked before any number, so a bad capacity stays unmentioned until the name is
    // valid.
    form.capacitymAh = QStringLiteral("abc");
    EXPECT_EQ(form.validationError(), QStringLiteral("El nombre es obligatorio."));
}

TEST(DeviceEditorForm, LoadsARecordSoThatAnUntouchedSaveChangesNothing)
{
    // The locale is pinned because the field texts below are written with a decimal comma. It has
    // to stay in force until apply() has parsed them again.
    LocaleScope locale(LocaleScope::spanish());
    DeviceRecord record(QStringLiteral("Batería"), QStringLiteral("Anker"), QStringLiteral("737"),
                        DeviceCategory::powerBank, std::nullopt);
    // The fraction shows that capacity is cut and not rounded: 3000.7 loads as "3000", and saving
    // then stores 3000.0. This is the one value that an untouched save alters.
    record.setCapacitymAh(3000.7);
    record.setCapacityWh(2.55);
    record.setMaxOutputWatts(7.5);
    record.setManualBatteryLevel(40);
    record.setPortsDescription(QStringLiteral("2 × USB-C"));
    record.setNotes(QStringLiteral("Viaje"));

    const auto form = DeviceEditorForm::from(record);
    EXPECT_EQ(form.capacitymAh, QStringLiteral("3000"));  // whole milliamp-hours
    EXPECT_EQ(form.capacityWh, QStringLiteral("2,55"));
    EXPECT_EQ(form.maxOutput, QStringLiteral("7,5"));
    EXPECT_TRUE(form.hasLevel);
    EXPECT_EQ(form.level, 40);
    EXPECT_EQ(form.category, DeviceCategory::powerBank);
    EXPECT_EQ(form.validationError(), std::nullopt);

    // The snapshot is taken before apply(), and the whole set of values is compared afterwards, so
    // an unwanted change to any other field fails the test too.
    const DeviceRecordValues before = record.values();
    form.apply(record);
    DeviceRecordValues expected = before;
    expected.capacitymAh = 3000.0;  // the whole part is what the field held
    EXPECT_EQ(record.values(), expected);
    // Exact comparison is intended: 2.55 goes out as "2,55" and must come back as the same double.
    EXPECT_EQ(record.capacityWh(), 2.55);
    EXPECT_EQ(record.maxOutputWatts(), 7.5);
    EXPECT_EQ(form.levelChange(record), std::nullopt);
}

TEST(DeviceEditorForm, LargeStoredNumbersStillPassTheirOwnValidation)
{
    // Loading must not group thousands. In Spanish 1024.5 would become "1.024,5", which has the
    // same shape as the "1.000,5" that validation refuses, and the user could not save an
    // untouched record. The scope covers both the loading and the parsing of each round.
    for (const QLocale& l : {LocaleScope::spanish(), LocaleScope::english()}) {
        LocaleScope locale(l);
        DeviceRecord record(QStringLiteral("Estación"), QString(), QString(), DeviceCategory::powerBank, std::nullopt);
        record.setCapacitymAh(25600);
        record.setCapacityWh(1024.5);
        record.setMaxOutputWatts(2400);
        const auto form = DeviceEditorForm::from(record);
        EXPECT_EQ(form.validationError(), std::nullopt) << l.name().toStdString();
        EXPECT_EQ(form.capacitymAhValue(), 25600.0);
        EXPECT_EQ(form.capacityWhValue(), 1024.5);
        EXPECT_EQ(form.maxOutputValue(), 2400.0);
    }
}

TEST(DeviceEditorForm, LoadsADetection)
{
    DeviceReading detection;
    detection.deviceKey = QStringLiteral("bt.AA");
    detection.name = QStringLiteral("Auriculares");
    detection.category = DeviceCategory::other;
    detection.manufacturer = QStringLiteral("Sony");
    auto form = DeviceEditorForm::from(detection);
    EXPECT_EQ(form.name, QStringLiteral("Auriculares"));
    EXPECT_EQ(form.manufacturer, QStringLiteral("Sony"));
    EXPECT_EQ(form.model, QString());
    EXPECT_EQ(form.category, DeviceCategory::other);
    EXPECT_FALSE(form.hasLevel);
    EXPECT_EQ(form.level, 50);
}

// Only the name is trimmed on saving; the manufacturer keeps its spaces. The record's source key
// is not editable through the form and must survive.
TEST(DeviceEditorForm, SavingTrimsTheNameAndClearsEmptyNumbers)
{
    DeviceRecord record(QStringLiteral("Viejo"), QStringLiteral("A"), QStringLiteral("B"), DeviceCategory::tablet,
                        QStringLiteral("usb.1"));
    record.setCapacityWh(20);
    auto form = DeviceEditorForm::from(record);
    form.name = QStringLiteral("  Nuevo\t");
    form.manufacturer = QStringLiteral(" Apple ");
    // An empty number field removes the stored 20 Wh; it does not leave the old value or store
    // zero.
    form.capacityWh.clear();
    // A typed fraction is kept as 2.5, although loading a stored capacity shows just its whole
    // part.
    form.capacitymAh = QStringLiteral("2,5");
    form.category = DeviceCategory::charger;
    form.ports = QStringLiteral("USB-C");
    form.apply(record);
    EXPECT_EQ(record.name(), QStringLiteral("Nuevo"));
    EXPECT_EQ(record.manufacturer(), QStringLiteral(" Apple "));  // as typed
    EXPECT_EQ(record.capacityWh(), std::nullopt);
    EXPECT_EQ(record.capacitymAh(), 2.5);
    EXPECT_EQ(record.category(), DeviceCategory::charger);
    EXPECT_EQ(record.portsDescription(), QStringLiteral("USB-C"));
    EXPECT_EQ(record.sourceKey(), QStringLiteral("usb.1"));  // never changed
}

// The result has two layers. An empty outer optional means there is nothing to record, an outer
// one holding an empty inner one means the stored level is to be cleared, and an inner number is
// the level to record.
TEST(DeviceEditorForm, ManualLevelIsRecordedOnlyWhenItChanges)
{
    DeviceRecord manual(QStringLiteral("m"), QString(), QString(), DeviceCategory::smartphone, std::nullopt);
    manual.setManualBatteryLevel(40);
    auto form = DeviceEditorForm::from(manual);
    EXPECT_EQ(form.levelChange(manual), std::nullopt);
    form.level = 41;
    EXPECT_EQ(form.levelChange(manual), std::optional<std::optional<double>>(41.0));
    form.hasLevel = false;
    // std::in_place is needed to build an outer optional that holds an empty inner one. Passing
    // std::nullopt alone would make the outer one empty, which means "no change".
    EXPECT_EQ(form.levelChange(manual), std::optional<std::optional<double>>(std::in_place, std::nullopt));  // clears

    DeviceRecord fresh(QStringLiteral("n"), QString(), QString(), DeviceCategory::smartphone, std::nullopt);
    DeviceEditorForm newForm;
    // Neither the form nor the record has a level, so nothing changed. Once hasLevel is switched
    // on, even the untouched default of 50 counts as a change.
    EXPECT_EQ(newForm.levelChange(fresh), std::nullopt);
    newForm.hasLevel = true;
    EXPECT_EQ(newForm.levelChange(fresh), std::optional<std::optional<double>>(50.0));

    // A device with a source never gets a level from the editor.
    DeviceRecord linked(QStringLiteral("l"), QString(), QString(), DeviceCategory::smartphone, QStringLiteral("usb.1"));
    // hasLevel is still true from the step above, so the source key is the only thing left that
    // can suppress the level.
    newForm.level = 80;
    EXPECT_EQ(newForm.levelChange(linked), std::nullopt);
}

TEST(DeviceEditorForm, PortsFieldShowsForDevicesWithPortsOrWhileItHoldsText)
{
    DeviceEditorForm form;
    EXPECT_FALSE(form.showsPortsField());
    form.category = DeviceCategory::charger;
    EXPECT_TRUE(form.showsPortsField());
    form.category = DeviceCategory::powerBank;
    EXPECT_TRUE(form.showsPortsField());
    // A smartphone does not get the field on its own account; here the text alone keeps it
    // visible, so stored ports are not hidden from the user.
    form.category = DeviceCategory::smartphone;
    form.ports = QStringLiteral("1 × USB-A");
    EXPECT_TRUE(form.showsPortsField());
    EXPECT_EQ(form.levelText(), QStringLiteral("50 %"));
    // The shown level is cut to a whole percent, so 72.6 reads 72 and not 73.
    form.level = 72.6;
    EXPECT_EQ(form.levelText(), QStringLiteral("72 %"));
}

// A null record stands for a new device. It is manual unless a detection comes with it, while an
// existing record is manual when it has no source key. The shown key follows the same split: the
// detection's key, the record's key, or none.
TEST(DeviceEditor, TitleManualSectionAndShownKey)
{
    EXPECT_EQ(DeviceEditor::title(true), QStringLiteral("Editar dispositivo"));
    EXPECT_EQ(DeviceEditor::title(false), QStringLiteral("Nuevo dispositivo"));

    DeviceReading detection;
    detection.deviceKey = QStringLiteral("usb.9");
    const DeviceRecord manual(QStringLiteral("m"), QString(), QString(), DeviceCategory::other, std::nullopt);
    const DeviceRecord linked(QStringLiteral("l"), QString(), QString(), DeviceCategory::other, QStringLiteral("bt.1"));
    EXPECT_TRUE(DeviceEditor::isManual(nullptr, std::nullopt));
    EXPECT_FALSE(DeviceEditor::isManual(nullptr, detection));
    EXPECT_TRUE(DeviceEditor::isManual(&manual, std::nullopt));
    EXPECT_FALSE(DeviceEditor::isManual(&linked, std::nullopt));
    EXPECT_EQ(DeviceEditor::shownSourceKey(nullptr, detection), QStringLiteral("usb.9"));
    EXPECT_EQ(DeviceEditor::shownSourceKey(&linked, std::nullopt), QStringLiteral("bt.1"));
    EXPECT_EQ(DeviceEditor::shownSourceKey(&manual, std::nullopt), std::nullopt);
}
