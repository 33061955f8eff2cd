#pragma once

#include <QString>

class QLabel;
class QMessageBox;

// Text the code did not write — names, notes and messages from the user or
// the store, strings read from sysfs or the firmware — is shown as the
// characters it holds: never as markup, never as a link, never as a keyboard
// mnemonic, and never reordering the words of a sentence around it. Every
// screen shows such text through these forms.
namespace PlainText {

// For outside text inside a sentence of the app: the text between FIRST
// STRONG ISOLATE and POP DIRECTIONAL ISOLATE, so that neither its own
// direction nor an override inside it reorders the words around it. Its
// unmatched isolate marks are balanced and its paragraph breaks become line
// breaks, which would otherwise end the isolate early.
QString isolated(const QString& text);

// `sentence` with the first occurrence of `part` isolated: for a sentence
// composed and stored earlier that names `part`, such as an alert message.
QString isolatingFirst(const QString& sentence, const QString& part);

// Markup that shows `text` as it is, line breaks and runs of spaces
// included: for places Qt always reads as rich text, such as the legends,
// series names and slice labels of charts.
QString forRichText(const QString& text);

// A tooltip that shows `text` as it is. Qt reads a tooltip as markup when it
// looks like markup, so text that could be taken for it goes as escaped markup.
QString forToolTip(const QString& text);

// A button, action or menu text whose '&' stays an ampersand and adds no
// keyboard shortcut.
QString forMnemonic(const QString& text);

// A window title that shows "[*]" as typed rather than as the placeholder
// of the modified mark.
QString forWindowTitle(const QString& text);

// A label that shows its text as plain text, activates no link and gives
// assistive technologies its text as typed ('&' included).
void makePlain(QLabel& label);
// The same for every label of a message box; call it once its texts are set.
void makePlain(QMessageBox& box);

}  // namespace PlainText
