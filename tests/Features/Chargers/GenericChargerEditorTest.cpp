#include "Features/Chargers/GenericChargerEditor.h"
#include "DesignSystem/Components/SymbolView.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/OC.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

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

}  // namespace
