/*
 * Checks both ends of the way a failed read takes to the user. tryRead turns a StoreError into a
 * failure text without a value, firstFailure picks one text out of several, and ReadFailureNote
 * shows a text or hides when given none. The tests exercise these pieces separately, with reasons
 * written by hand.
 */
#include "Features/Common/ReadFailureNote.h"

#include "Data/StoreError.h"
#include "Data/StoreRead.h"
#include "DesignSystem/OC.h"

#include <QAccessible>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A widget without an accessible interface yields an empty name, so the comparison fails instead
// of dereferencing null.
QString accessibleName(QWidget& widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

TEST(ReadFailureNote, SaysWhyAfterTheSpanishPrefixAsPlainTextInTheSecondaryCaption)
{
    QWidget window;
    // The window owns the note as its parent and deletes it.
    auto* note = new ReadFailureNote(&window);
    window.show();
    // Tags, a link and an ampersand would be swallowed or restyled by rich text, so the reason has
    // to come out character for character.
    const QString reason = QStringLiteral("<b>disco</b> & <a href=\"x\">más</a>");
    note->report(reason);

    EXPECT_EQ(note->objectName(), QStringLiteral("readFailureNote"));
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), QStringLiteral("No se pudo leer: ") + reason);
    EXPECT_EQ(readFailureText(reason), note->text());
    EXPECT_EQ(note->textFormat(), Qt::PlainText);
    EXPECT_FALSE(note->openExternalLinks());
    EXPECT_EQ(accessibleName(*note), note->text());
    EXPECT_EQ(note->textColor(), OC::Palette::textSecondary);
    EXPECT_EQ(note->font(), OC::Font::caption.font());
}

TEST(ReadFailureNote, IsHiddenUntilAReadFailsAndAgainOnceOneSucceeds)
{
    QWidget window;
    auto* note = new ReadFailureNote(&window);
    window.show();
    EXPECT_TRUE(note->isHidden());
    EXPECT_FALSE(note->reason().has_value());

    note->report(QStringLiteral("Input/output error"));
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->reason(), QStringLiteral("Input/output error"));

    // An empty optional reports a read that worked. It also clears the text, so no old reason
    // lingers in the hidden label.
    note->report(std::nullopt);
    EXPECT_TRUE(note->isHidden());
    EXPECT_FALSE(note->reason().has_value());
    EXPECT_EQ(note->text(), QString());

    // Declared after the window, so it is destroyed first and leaves its parent before the window
    // deletes its children.
    const ReadFailureNote madeFailing(QStringLiteral("disco lleno"), &window);
    EXPECT_FALSE(madeFailing.isHidden());
    EXPECT_EQ(madeFailing.text(), QStringLiteral("No se pudo leer: disco lleno"));
}

TEST(StoreRead, AStoreErrorIsTheReadsFailureNeverAnEmptyValue)
{
    // The return type is spelled out because a body that only throws would be deduced as void.
    const auto refused = tryRead([]() -> QList<int> { throw StoreError(QStringLiteral("disco averiado")); });
    EXPECT_FALSE(refused.value.has_value());
    EXPECT_EQ(refused.failure, QStringLiteral("disco averiado"));

    // An empty list is a successful read: the value is present and empty, which keeps "nothing
    // stored" apart from "could not read".
    const auto read = tryRead([] { return QList<int>(); });
    ASSERT_TRUE(read.value.has_value());
    EXPECT_TRUE(read.value->isEmpty());
    EXPECT_FALSE(read.failure.has_value());

    // Only the store's refusals are the read's; anything else is a fault of its own.
    EXPECT_THROW(tryRead([]() -> int { throw std::logic_error("fallo"); }), std::logic_error);
}

TEST(StoreRead, TheFirstFailureInTheOrderGivenIsTheOneTold)
{
    EXPECT_EQ(firstFailure({std::nullopt, QStringLiteral("segunda"), QStringLiteral("tercera")}),
              QStringLiteral("segunda"));
    EXPECT_EQ(firstFailure({QStringLiteral("primera"), QStringLiteral("segunda")}), QStringLiteral("primera"));
    EXPECT_EQ(firstFailure({std::nullopt, std::nullopt}), std::nullopt);
}

}  // namespace
