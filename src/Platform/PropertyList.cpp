#include "Platform/PropertyList.h"

#include <plist/plist.h>

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace PropertyList {

namespace {

struct PlistFree {
    void operator()(void* node) const { plist_free(node); }
};
using Plist = std::unique_ptr<void, PlistFree>;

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
    CNumericLocale()
        : m_locale(newlocale(LC_ALL_MASK, "C", locale_t(nullptr))),
          m_previous(m_locale ? uselocale(m_locale) : locale_t(nullptr))
    {}
    ~CNumericLocale()
    {
        if (m_locale) {
            uselocale(m_previous);
            freelocale(m_locale);
        }
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t m_locale;
    locale_t m_previous;
};

const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

quint64 readBigEndian(const uchar* bytes, int width)
{
    quint64 value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// The object graph of a binary list, read just far enough to bound what
// libplist will build from it: no reference cycle, at most maxNesting
// containers on any path and at most maxExpandedValues values once expanded.
// Anything this reader does not understand is refused.
class BinaryShape {
public:
    explicit BinaryShape(QByteArrayView bytes)
        : m_data(reinterpret_cast<const uchar*>(bytes.data())), m_size(quint64(bytes.size()))
    {}

    bool acceptable() { return readTrailer() && walk(); }

private:
    static constexpr quint64 headerSize = 8;
    static constexpr quint64 trailerSize = 32;

    static bool isSupportedWidth(int width) { return width == 1 || width == 2 || width == 4 || width == 8; }

    bool readTrailer()
    {
        if (m_size < headerSize + trailerSize + 1)
            return false;
        const uchar* trailer = m_data + m_size - trailerSize;
        m_offsetWidth = trailer[6];
        m_referenceWidth = trailer[7];
        m_objectCount = readBigEndian(trailer + 8, 8);
        m_topObject = readBigEndian(trailer + 16, 8);
        m_tableOffset = readBigEndian(trailer + 24, 8);
        const quint64 tableLimit = m_size - trailerSize;
        return isSupportedWidth(m_offsetWidth) && isSupportedWidth(m_referenceWidth) && m_objectCount > 0
               && m_objectCount <= maxExpandedValues && m_topObject < m_objectCount && m_tableOffset > headerSize
               && m_tableOffset <= tableLimit && (tableLimit - m_tableOffset) / quint64(m_offsetWidth) >= m_objectCount;
    }

    // The objects a container refers to (keys and values for a dictionary);
    // none for a scalar. False for a container that does not fit the file.
    bool references(quint64 object, bool& isContainer, std::vector<quint64>& found) const
    {
        found.clear();
        const quint64 offset = readBigEndian(m_data + m_tableOffset + object * quint64(m_offsetWidth), m_offsetWidth);
        if (offset < headerSize || offset >= m_tableOffset)
            return false;
        const uchar marker = m_data[offset];
        const int type = marker >> 4;
        isContainer = type == 0xA || type == 0xB || type == 0xC || type == 0xD;
        if (!isContainer)
            return true;
        quint64 position = offset + 1;
        quint64 count = marker & 0x0F;
        if (count == 0x0F) {
            if (position >= m_tableOffset)
                return false;
            const uchar countMarker = m_data[position];
            if ((countMarker >> 4) != 0x1 || (countMarker & 0x0F) > 3)
                return false;
            const int width = 1 << (countMarker & 0x0F);
            if (m_tableOffset - position - 1 < quint64(width))
                return false;
            count = readBigEndian(m_data + position + 1, width);
            position += 1 + quint64(width);
        }
        const quint64 perEntry = type == 0xD ? 2 : 1;
        if (count > (m_tableOffset - position) / quint64(m_referenceWidth) / perEntry)
            return false;
        const quint64 total = count * perEntry;
        found.reserve(total);
        for (quint64 i = 0; i < total; ++i) {
            const quint64 reference = readBigEndian(m_data + position + i * quint64(m_referenceWidth),
                                                    m_referenceWidth);
            if (reference >= m_objectCount)
                return false;
            found.push_back(reference);
        }
        return true;
    }

    // Depth-first over the graph with an explicit stack, each object once.
    bool walk()
    {
        enum : uchar { unseen, open, closed };
        struct Frame {
            quint64 object = 0;
            bool isContainer = false;
            std::vector<quint64> children;
            std::size_t next = 0;
            int tallestChild = 0;
            quint64 values = 1;
        };
        std::vector<uchar> state(m_objectCount, unseen);
        std::vector<int> height(m_objectCount, 0);        // containers on the longest path down
        std::vector<quint64> expanded(m_objectCount, 0);  // values once shared objects are copied
        std::vector<Frame> stack;
        int openContainers = 0;

        auto enter = [&](quint64 object) {
            Frame frame;
            frame.object = object;
            if (!references(object, frame.isContainer, frame.children))
                return false;
            if (frame.isContainer && ++openContainers > maxNesting)
                return false;
            state[object] = open;
            stack.push_back(std::move(frame));
            return true;
        };

        if (!enter(m_topObject))
            return false;
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next < frame.children.size()) {
                const quint64 child = frame.children[frame.next++];
                if (state[child] == open)
                    return false;
                if (state[child] == unseen) {
                    if (!enter(child))
                        return false;
                    continue;
                }
                if (openContainers + height[child] > maxNesting)
                    return false;
                frame.tallestChild = std::max(frame.tallestChild, height[child]);
                frame.values += expanded[child];
                if (frame.values > maxExpandedValues)
                    return false;
                continue;
            }
            const quint64 object = frame.object;
            height[object] = frame.tallestChild + (frame.isContainer ? 1 : 0);
            expanded[object] = frame.values;
            state[object] = closed;
            if (frame.isContainer)
                --openContainers;
            stack.pop_back();
            if (!stack.empty()) {
                Frame& parent = stack.back();
                parent.tallestChild = std::max(parent.tallestChild, height[object]);
                parent.values += expanded[object];
                if (parent.values > maxExpandedValues)
                    return false;
            }
        }
        return true;
    }

    const uchar* m_data;
    quint64 m_size;
    int m_offsetWidth = 0;
    int m_referenceWidth = 0;
    quint64 m_objectCount = 0;
    quint64 m_topObject = 0;
    quint64 m_tableOffset = 0;
};

qsizetype containerTags(QByteArrayView bytes) { return bytes.count("<array") + bytes.count("<dict"); }

// Copies XML markup and text so that no text run holds more than one entity.
// libplist decodes a run's entities in place and moves the rest of the run
// down after each one, which grows with the square of the run: a megabyte of
// "&amp;" takes seconds. An empty comment after each entity ends the run
// there; libplist joins the runs of an element, so the values are unchanged
// and decoding stays linear. Each byte is looked at once.
class EntitySplitter {
public:
    explicit EntitySplitter(QByteArrayView xml) : m_xml(xml) { m_out.reserve(xml.size() + xml.size() / 2); }

    QByteArray result() &&
    {
        while (m_at < m_xml.size()) {
            if (m_xml[m_at] == '<')
                copyMarkup();
            else
                copyText();
        }
        return std::move(m_out);
    }

private:
    bool startsWith(const char* prefix) const { return m_xml.sliced(m_at).startsWith(prefix); }

    void copyUpTo(qsizetype end)
    {
        m_out.append(m_xml.sliced(m_at, end - m_at));
        m_at = end;
    }

    // Up to and including `terminator`, or to the end when it is missing.
    void copyThrough(QByteArrayView terminator, qsizetype skip)
    {
        const qsizetype found = m_xml.indexOf(terminator, m_at + skip);
        copyUpTo(found < 0 ? m_xml.size() : found + terminator.size());
    }

    // A tag or declaration: up to its '>' outside quotes and, for a DOCTYPE,
    // outside its internal subset.
    void copyDeclaration()
    {
        qsizetype at = m_at + 1;
        int depth = 0;
        char quote = 0;
        for (; at < m_xml.size(); ++at) {
            const char c = m_xml[at];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++depth;
            } else if (c == ']') {
                depth = std::max(0, depth - 1);
            } else if (c == '>' && depth == 0) {
                ++at;
                break;
            }
        }
        copyUpTo(std::min(at, m_xml.size()));
    }

    void copyMarkup()
    {
        if (startsWith("<!--"))
            copyThrough("-->", 4);
        else if (startsWith("<![CDATA["))
            copyThrough("]]>", 9);
        else if (startsWith("<?"))
            copyThrough("?>", 2);
        else
            copyDeclaration();
    }

    // Text up to the next '<', with an empty comment after each entity.
    void copyText()
    {
        qsizetype at = m_at;
        while (at < m_xml.size() && m_xml[at] != '<') {
            if (m_xml[at] != '&') {
                ++at;
                continue;
            }
            qsizetype end = at + 1;
            while (end < m_xml.size() && m_xml[end] != ';' && m_xml[end] != '<')
                ++end;
            if (end < m_xml.size() && m_xml[end] == ';') {
                copyUpTo(end + 1);
                m_out.append("<!---->");
            }
            at = end;
        }
        copyUpTo(at);
    }

    QByteArrayView m_xml;
    qsizetype m_at = 0;
    QByteArray m_out;
};

// Converts libplist's tree to Qt values, checking each node's type.
class NodeReader {
public:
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
            const std::unique_ptr<char, MallocFree> key(rawKey);
            if (!item)
                return;
            if (!key)
                continue;
            if (!visit(QString::fromUtf8(key.get()), item))
                return;
        }
    }
};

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
        plist_array_append_item(array.get(), node.release());
    }
    return array;
}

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
        const qint64 seconds = milliseconds / 1000 - (milliseconds % 1000 < 0 ? 1 : 0);
        if (seconds < std::numeric_limits<int32_t>::min() || seconds > std::numeric_limits<int32_t>::max())
            return nullptr;
        return Plist(plist_new_date(int32_t(seconds), 0));
    }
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
    if (bytes.isEmpty() || bytes.size() > maxFileSize)
        return std::nullopt;
    const bool isBinary = plist_is_binary(bytes.constData(), uint32_t(bytes.size()));
    if (isBinary) {
        if (!BinaryShape(bytes).acceptable())
            return std::nullopt;
    } else if (containerTags(bytes) > maxXmlContainerTags) {
        return std::nullopt;
    }
    const QByteArray input = !isBinary && bytes.contains('&') ? EntitySplitter(bytes).result() : bytes;

    Plist root;
    {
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
        if (auto value = reader.read(item, 1))
            values.insert(key, std::move(*value));
        return !reader.tooDeep;
    });
    if (reader.tooDeep)
        return std::nullopt;
    return values;
}

std::optional<QVariant> normalized(const QVariant& value)
{
    const Plist node = toNode(value, 1);
    if (!node)
        return std::nullopt;
    NodeReader reader;
    return reader.read(node.get(), 1);
}

std::optional<QByteArray> xmlDocument(const QVariantMap& values)
{
    const Plist root = dictionaryNode(values, 0);
    if (!root)
        return std::nullopt;
    char* rawXml = nullptr;
    uint32_t length = 0;
    {
        const CNumericLocale cLocale;
        plist_to_xml(root.get(), &rawXml, &length);
    }
    const std::unique_ptr<char, XmlFree> xml(rawXml);
    if (!xml)
        return std::nullopt;
    return QByteArray(xml.get(), qsizetype(length));
}

}  // namespace PropertyList
