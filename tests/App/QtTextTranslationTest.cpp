/*
 * Checks that the texts Qt draws itself appear in Spanish while a QtTextTranslation object lives,
 * and in English again once it is gone. Single texts are looked up through Qt's translate call,
 * and the CSV save dialog is opened for real and its labels and buttons are read.
 */
#include "App/QtTextTranslation.h"

#include "Features/History/HistoryView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Texts Qt draws itself, with the words it uses in English.
struct QtText {
    const char* context;
    const char* english;
};

// Widgets that are not found are skipped, so the list gets shorter instead of failing here. Three
// labels and two buttons make the 5 texts the export test asks for.
QStringList labelsOf(const QFileDialog& dialog)
{
    QStringList texts;
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        if (const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name)))
            texts << label->text();
    }
    if (const auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        for (const QAbstractButton* button : buttons->buttons())
            texts << button->text();
    }
    return texts;
}

QFileDialog* openExportDialog()
{
    HistoryView::systemSavePanel()(nullptr, QStringLiteral("historial.csv"), [](std::optional<QString>) {});
    // The call hands back no dialog, so it is found among the open windows by its object name;
    // null means none is showing.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("csvSavePanel") && widget->isVisible())
            return qobject_cast<QFileDialog*>(widget);
    }
    return nullptr;
}

}  // namespace

// Under any locale, the C locale of the tests included.
TEST(QtTextTranslation, QtsOwnTextsAreSpanish)
{
    const QtTextTranslation translation;
    ASSERT_TRUE(translation.isInstalled()) << "scripts/setup installs qt6-translations-l10n";
    for (const QtText text : {QtText{"QFileDialog", "Look in:"}, QtText{"QFileDialog", "File &name:"},
                              QtText{"QFileDialog", "Files of type:"}, QtText{"QPlatformTheme", "Cancel"},
                              QtText{"QPlatformTheme", "Save"}, QtText{"QWidgetTextControl", "&Copy"}}) {
        const QString shown = QCoreApplication::translate(text.context, text.english);
        // Qt returns the source text when it has no translation, so a different text shows that
        // one was found. The check for "Cancelar" below pins the language.
        EXPECT_NE(shown, QString::fromLatin1(text.english)) << text.context << ": " << text.english;
    }
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
}

TEST(QtTextTranslation, IsRemovedWithTheObject)
{
    {
        const QtTextTranslation translation;
    }
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

TEST(QtTextTranslation, TheCsvExportDialogSpeaksSpanish)
{
    const QtTextTranslation translation;
    QFileDialog* dialog = openExportDialog();
    ASSERT_NE(dialog, nullptr);
    // Takes ownership, so the dialog is deleted even when an assertion below ends the test, and
    // before the translation goes.
    const std::unique_ptr<QFileDialog> closing(dialog);
    const QStringList texts = labelsOf(*dialog);
    // With too few texts, the checks for missing English words below would pass without proving
    // anything.
    ASSERT_GE(texts.size(), 5) << texts.join(QStringLiteral(" | ")).toStdString();
    for (const QString& english : {QStringLiteral("Look in:"), QStringLiteral("File &name:"),
                                   QStringLiteral("Files of type:"), QStringLiteral("&Save"), QStringLiteral("Cancel")})
        EXPECT_FALSE(texts.contains(english))
            << english.toStdString() << " in " << texts.join(QStringLiteral(" | ")).toStdString();
}
