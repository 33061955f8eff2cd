#include "Platform/PropertyListInput.h"

#include "Platform/PropertyList.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace PropertyListInput {

using PropertyList::maxExpandedValues;
using PropertyList::maxNesting;

namespace {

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

}  // namespace

bool binaryShapeAcceptable(QByteArrayView bytes) { return BinaryShape(bytes).acceptable(); }

qsizetype containerTags(QByteArrayView bytes) { return bytes.count("<array") + bytes.count("<dict"); }

QByteArray splitEntities(QByteArrayView xml) { return EntitySplitter(xml).result(); }

}  // namespace PropertyListInput
