#pragma once

#include <QByteArray>
#include <QByteArrayView>

// What happens to a property list's bytes before libplist sees them: the
// checks that bound libplist's work on a crafted file, and the rewrite that
// keeps its entity decoding linear. The limits are PropertyList's.
namespace PropertyListInput {

// Whether a binary list's object graph has no reference cycle, nests at most
// PropertyList::maxNesting containers on any path and expands to at most
// PropertyList::maxExpandedValues values; anything not understood is refused.
bool binaryShapeAcceptable(QByteArrayView bytes);

// The array and dictionary tags an XML list opens.
qsizetype containerTags(QByteArrayView bytes);

// The XML with each entity ending its text run, values unchanged.
QByteArray splitEntities(QByteArrayView xml);

}  // namespace PropertyListInput
