#pragma once

#include <QString>

// `text` ended as one sentence among others: it keeps a stop of its own
// ("80 %.", "¡Listo!", "…") and gets a full stop otherwise, so a reader
// never meets two stops in a row, nor none. Surrounding space goes; an
// empty text stays empty.
QString withOneStop(const QString& text);

// `text` as a sentence of its own, after another's full stop: its first
// letter a capital, and ended as withOneStop() ends it.
QString asSentence(const QString& text);
