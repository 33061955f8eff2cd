#include "Features/Chargers/GenericChargerEditor.h"
#include "DesignSystem/Components/SymbolView.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/OC.h"
#include "Support/AnimationsScope.h"
#include "Support/SchemeScope.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

namespace {

// What keeps the charger from being saved is a warning, in orange with its
// symbol, not an error in red.
TEST(GenericChargerEditor, ExplainsWhatKeepsItFromSavingInOrange)
{
    GenericChargerEditor editor(std::nullopt, std::nullopt, ChargerStyle::desk);
    editor.show();
    auto* message = editor.findChild<TextLabel*>(QStringLiteral("editorError"));
    auto* symbol = editor.findChild<SymbolView*>(QStringLiteral("editorErrorSymbol"));
    auto* name = editor.findChild<QLineEdit*>(QStringLiteral("editorName"));
    ASSERT_NE(message, nullptr);
    ASSERT_NE(symbol, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(message->isVisible());

    name->selectAll();
    QTest::keyClick(name, Qt::Key_Backspace);
    ASSERT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), QStringLiteral("Indica un nombre."));
    EXPECT_EQ(message->textColor(), OC::Palette::orange);
    EXPECT_EQ(message->font().pixelSize(), OC::Font::caption.pixelSize);
    EXPECT_TRUE(symbol->isVisible());
    EXPECT_EQ(symbol->symbolName(), QStringLiteral("exclamationmark.circle"));
    EXPECT_EQ(symbol->color(), OC::Palette::orange);
}

// The colour most of the button's rectangle shows, as the editor draws it.
QColor fillOf(GenericChargerEditor& editor, const QWidget& button)
{
    const QImage image = editor.grab(QRect(button.mapTo(&editor, QPoint(0, 0)), button.size())).toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    const auto most = std::max_element(counts.cbegin(), counts.cend());
    return QColor::fromRgb(most.key());
}

// How far apart two colours are, channel by channel.
int distance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The chosen port type is filled with the accent, as a chosen pill of any
// other picker is; the other type is not, in either appearance.
class PortTypeLook : public ::testing::TestWithParam<ColorScheme> {};

TEST_P(PortTypeLook, TheChosenTypeIsFilledWithTheAccentAndTheOtherIsNot)
{
    const AnimationsScope still{false};
    const SchemeScope scheme{GetParam()};
    GenericChargerEditor editor(std::nullopt, std::nullopt, ChargerStyle::desk);
    editor.show();
    // The type's button, by the name it is read by.
    auto type = [&editor](const QString& name) -> QAbstractButton* {
        const QWidget* row = editor.findChild<QWidget*>(QStringLiteral("editorRow0"));
        for (QAbstractButton* button : row ? row->findChildren<QAbstractButton*>() : QList<QAbstractButton*>()) {
            if (button->accessibleName() == name)
                return button;
        }
        return nullptr;
    };
    const QString usbC = QStringLiteral("USB-C");
    const QString usbA = QStringLiteral("USB-A");
    ASSERT_NE(type(usbC), nullptr);
    ASSERT_NE(type(usbA), nullptr);
    const QColor accent = OC::Palette::electric.color();
    EXPECT_LT(distance(fillOf(editor, *type(usbC)), accent), 12);  // the new port's type
    EXPECT_GT(distance(fillOf(editor, *type(usbA)), accent), 150);

    type(usbA)->click();
    EXPECT_LT(distance(fillOf(editor, *type(usbA)), accent), 12);
    EXPECT_GT(distance(fillOf(editor, *type(usbC)), accent), 150);
}

INSTANTIATE_TEST_SUITE_P(Schemes, PortTypeLook, ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto& info) {
                             return std::string(info.param == ColorScheme::light ? "Light" : "Dark");
                         });

}  // namespace
