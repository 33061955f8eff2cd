/*
 * Converts between property-list bytes and Qt values by way of libplist's node trees. Reading
 * checks the size and shape of the raw bytes, parses them under the C locale, then lets NodeReader
 * turn the tree into QVariants. Writing runs the other way: toNode() and its two container helpers
 * build a tree, which libplist prints as XML. normalized() joins both halves by building a node
 * and reading it straight back. Both directions pass a nesting count down and refuse a container
 * once it reaches maxNesting.
 */
#include "Platform/PropertyList.h"

#include "Platform/PropertyListInput.h"

#include <plist/plist.h>

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace PropertyList {

namespace {

// Frees a node with everything below it, so only the root of a tree may be held by a Plist; a
// child has to be released once its parent has taken it.
struct PlistFree {
    void operator()(void* node) const { plist_free(node); }
};
using Plist = std::unique_ptr<void, PlistFree>;

// For the iterators and key strings that libplist allocates and leaves to the caller to free.
struct MallocFree {
    void operator()(void* memory) const { std::free(memory); }
};

struct XmlFree {
    void operator()(char* xml) const { plist_to_xml_free(xml); }
};

// libplist reads <real> and <integer> texts with atof and strtoull, which
// follow the process locale: under a Spanish locale "2.5" would read as 2.
class CNumericLocale {
public:
    // uselocale() switches the calling thread only, so other threads keep their locale. When
    // newlocale() fails nothing is switched and the destructor has nothing to undo.
    CNumericLocale()
        : m_locale(newlocale(LC_ALL_MASK, "C", locale_t(nullptr))),
          m_previous(m_locale ? uselocale(m_locale) : locale_t(nullptr))
    {}
    ~CNumericLocale()
    {
        if (m_locale) {
            // The old locale goes back first, since a locale must not be freed while a thread
            // still uses it.
            uselocale(m_previous);
            freelocale(m_locale);
        }
    }
    // A copy would restore and free the same locale a second time.
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t m_locale;
    locale_t m_previous;
};

const QDateTime& referenceDate()
{
    // Property-list dates count seconds from this instant.
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

// Converts libplist's tree to Qt values, checking each node's type.
class NodeReader {
public:
    // Tells a list that nests too far from a value that merely has no Qt form: readDictionary()
    // refuses the whole list for the first and drops one entry for the second. It is never reset,
    // so each conversion uses a new reader.
    bool tooDeep = false;

    // `nesting` counts the containers around `node`.
    std::optional<QVariant> read(plist_t node, int nesting)
    {
        switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return QVariant(value != 0);
        }
        case PLIST_UINT: {
            // Negative integers are kept in two's complement; libplist 2.2
            // does not tell the rare unsigned values above 2^63 apart.
            uint64_t value = 0;
            plist_get_uint_val(node, &value);
            // The cast restores the sign: -1 is held as 2^64 - 1 and becomes -1 again.
            return QVariant(qint64(value));
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            return QVariant(value);
        }
        case PLIST_STRING: {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            if (!text || length > uint64_t(std::numeric_limits<qsizetype>::max())
                || std::memchr(text, 0, std::size_t(length)))
                return std::nullopt;
            return QVariant(QString::fromUtf8(text, qsizetype(length)));
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            // A null pointer with length 0 is accepted as empty data; only a null pointer that
            // claims bytes is refused.
            if (length > uint64_t(std::numeric_limits<qsizetype>::max()) || (!bytes && length > 0))
                return std::nullopt;
            return QVariant(bytes ? QByteArray(bytes, qsizetype(length)) : QByteArray());
        }
        case PLIST_DATE: {
            int32_t seconds = 0;
            int32_t microseconds = 0;
            plist_get_date_val(node, &seconds, &microseconds);
            return QVariant(referenceDate().addSecs(seconds));
        }
        case PLIST_ARRAY: return readArray(node, nesting);
        case PLIST_DICT: return readDictionary(node, nesting);
        default: return std::nullopt;
        }
    }

    std::optional<QVariant> readArray(plist_t node, int nesting)
    {
        // With the top-level dictionary at nesting 0, a container at nesting 31 is the 32nd and
        // the last accepted; one at 32 sets tooDeep.
        if (nesting >= maxNesting) {
            tooDeep = true;
            return std::nullopt;
        }
        QVariantList list;
        const uint32_t count = plist_array_get_size(node);
        list.reserve(qsizetype(count));
        for (uint32_t i = 0; i < count; ++i) {
            const plist_t item = plist_array_get_item(node, i);
            if (!item)
                return std::nullopt;
            auto value = read(item, nesting + 1);
            // One unreadable item refuses the whole array, because leaving it out would shift the
            // positions of those after it.
            if (!value)
                return std::nullopt;
            list.append(std::move(*value));
        }
        return QVariant(list);
    }

    std::optional<QVariant> readDictionary(plist_t node, int nesting)
    {
        if (nesting >= maxNesting) {
            tooDeep = true;
            return std::nullopt;
        }
        QVariantMap map;
        bool complete = true;
        // Returning false only ends the iteration, so `complete` carries the failure out. A nested
        // dictionary is thus all or nothing, unlike the top level, where readDictionary() drops
        // single entries.
        forEachEntry(node, [&](const QString& key, plist_t item) {
            auto value = read(item, nesting + 1);
            if (!value) {
                complete = false;
                return false;
            }
            map.insert(key, std::move(*value));
            return true;
        });
        if (!complete)
            return std::nullopt;
        return QVariant(map);
    }

    // Calls `visit(key, value)` for each entry until it returns false.
    template <typename Visit>
    static void forEachEntry(plist_t dictionary, Visit visit)
    {
        plist_dict_iter rawIterator = nullptr;
        plist_dict_new_iter(dictionary, &rawIterator);
        const std::unique_ptr<void, MallocFree> iterator(rawIterator);
        if (!iterator)
            return;
        for (;;) {
            char* rawKey = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(dictionary, iterator.get(), &rawKey, &item);
            // Takes ownership before the checks below, so the key is freed on every way out of the
            // loop body.
            const std::unique_ptr<char, MallocFree> key(rawKey);
            // A null item marks the end of the dictionary.
            if (!item)
                return;
            if (!key)
                continue;
            if (!visit(QString::fromUtf8(key.get()), item))
                return;
        }
    }
};

// Keys and strings go to libplist as C strings, which would end at the first NUL and silently lose
// the rest.
bool isStorableText(const QString& text) { return !text.contains(QChar(0)); }

Plist toNode(const QVariant& value, int nesting);

Plist arrayNode(const QVariantList& items, int nesting)
{
    if (nesting >= maxNesting)
        return nullptr;
    Plist array(plist_new_array());
    for (const QVariant& item : items) {
        Plist node = toNode(item, nesting + 1);
        if (!node)
            return nullptr;
        // The array owns the node from here on. On an early return above, freeing the array also
        // frees the items already added.
        plist_array_append_item(array.get(), node.release());
    }
    return array;
}

// A template so that QVariantMap and QVariantHash share one body; both offer key() and value() on
// their iterators.
template <typename Map>
Plist dictionaryNode(const Map& entries, int nesting)
{
    if (nesting >= maxNesting)
        return nullptr;
    Plist dictionary(plist_new_dict());
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (!isStorableText(it.key()))
            return nullptr;
        Plist node = toNode(it.value(), nesting + 1);
        if (!node)
            return nullptr;
        plist_dict_set_item(dictionary.get(), it.key().toUtf8().constData(), node.release());
    }
    return dictionary;
}

// Absent (null) for a value without a property-list form, and the containers pass that up, so one
// bad value deep inside refuses the whole. `nesting` matters only to the container cases.
Plist toNode(const QVariant& value, int nesting)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return Plist(plist_new_bool(value.toBool() ? 1 : 0));
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar: return Plist(plist_new_uint(uint64_t(value.toLongLong())));
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar: {
        const qulonglong number = value.toULongLong();
        // A larger number would come back negative from NodeReader: 2^63 would read as -2^63.
        if (number > qulonglong(std::numeric_limits<qint64>::max()))
            return nullptr;
        return Plist(plist_new_uint(uint64_t(number)));
    }
    case QMetaType::Double:
    case QMetaType::Float: return Plist(plist_new_real(value.toDouble()));
    case QMetaType::QString: {
        const QString text = value.toString();
        if (!isStorableText(text))
            return nullptr;
        return Plist(plist_new_string(text.toUtf8().constData()));
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return Plist(plist_new_data(bytes.constData(), uint64_t(bytes.size())));
    }
    case QMetaType::QDateTime: {
        const QDateTime date = value.toDateTime();
        if (!date.isValid())
            return nullptr;
        const qint64 milliseconds = referenceDate().msecsTo(date);
        // Rounds down, where plain division would round toward zero. 1500 ms gives 1; -1500 ms
        // gives -1 with remainder -500, so -2; -2000 ms has no remainder and stays -2.
        const qint64 seconds = milliseconds / 1000 - (milliseconds % 1000 < 0 ? 1 : 0);
        // Checked before the cast to int32_t, which would otherwise wrap to an unrelated date.
        if (seconds < std::numeric_limits<int32_t>::min() || seconds > std::numeric_limits<int32_t>::max())
            return nullptr;
        return Plist(plist_new_date(int32_t(seconds), 0));
    }
    // A QStringList is a metatype of its own, so its texts are copied into a QVariantList; it
    // reads back as that type.
    case QMetaType::QStringList: {
        QVariantList items;
        for (const QString& text : value.toStringList())
            items.append(text);
        return arrayNode(items, nesting);
    }
    case QMetaType::QVariantList: return arrayNode(value.toList(), nesting);
    case QMetaType::QVariantMap: return dictionaryNode(value.toMap(), nesting);
    case QMetaType::QVariantHash: return dictionaryNode(value.toHash(), nesting);
    default: return nullptr;
    }
}

}  // namespace

std::optional<QVariantMap> readDictionary(const QByteArray& bytes)
{
    // The size limit also keeps the casts to uint32_t below from cutting the length.
    if (bytes.isEmpty() || bytes.size() > maxFileSize)
        return std::nullopt;
    const bool isBinary = plist_is_binary(bytes.constData(), uint32_t(bytes.size()));
    // The two formats grow in different ways, so each has its own check: a binary list through
    // shared objects, an XML list through its number of container tags.
    if (isBinary) {
        if (!PropertyListInput::binaryShapeAcceptable(bytes))
            return std::nullopt;
    } else if (PropertyListInput::containerTags(bytes) > maxXmlContainerTags) {
        return std::nullopt;
    }
    // Only XML has entities; in a binary list '&' is an ordinary byte, and inserting anything
    // would shift the offsets. XML without '&' is passed on as it is.
    const QByteArray input = !isBinary && bytes.contains('&') ? PropertyListInput::splitEntities(bytes) : bytes;

    Plist root;
    {
        // The block limits the C locale to the parse; `parsed` stays null when libplist rejects
        // the input.
        const CNumericLocale cLocale;
        plist_t parsed = nullptr;
        plist_from_memory(input.constData(), uint32_t(input.size()), &parsed);
        root.reset(parsed);
    }
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return std::nullopt;

    NodeReader reader;
    QVariantMap values;
    NodeReader::forEachEntry(root.get(), [&](const QString& key, plist_t item) {
        // Starts at 1 because the top-level dictionary already surrounds each entry.
        if (auto value = reader.read(item, 1))
            values.insert(key, std::move(*value));
        // Stops at the first entry that nests too far, since the result is refused anyway.
        return !reader.tooDeep;
    });
    if (reader.tooDeep)
        return std::nullopt;
    return values;
}

std::optional<QVariant> normalized(const QVariant& value)
{
    // Counts from 1 as if the value already sat in the top-level dictionary. It may therefore hold
    // 31 levels of its own, and whatever passes here also fits when xmlDocument() starts that
    // dictionary at 0.
    const Plist node = toNode(value, 1);
    if (!node)
        return std::nullopt;
    NodeReader reader;
    // Reading the node back gives the types a loaded file would have, so an int 5 comes out as
    // qint64 5.
    return reader.read(node.get(), 1);
}

std::optional<QByteArray> xmlDocument(const QVariantMap& values)
{
    // One value without a form makes the whole document absent; nothing is written with entries
    // missing.
    const Plist root = dictionaryNode(values, 0);
    if (!root)
        return std::nullopt;
    char* rawXml = nullptr;
    uint32_t length = 0;
    {
        // Printing gets the same C locale as parsing, so the process locale has no say in how
        // numbers are written.
        const CNumericLocale cLocale;
        plist_to_xml(root.get(), &rawXml, &length);
    }
    const std::unique_ptr<char, XmlFree> xml(rawXml);
    if (!xml)
        return std::nullopt;
    // Copies the text, which is freed when `xml` goes out of scope.
    return QByteArray(xml.get(), qsizetype(length));
}

}  // namespace PropertyList
