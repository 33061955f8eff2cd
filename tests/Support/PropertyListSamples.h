/*
 * Turns libplist trees into binary or XML bytes, and builds other lists byte by byte so that their
 * nesting, sharing and cycles can be chosen freely. The assembler keeps encoded objects in the
 * order they were added, and an object's position is the number by which containers refer to it.
 * The builders reserve the top object first, add what it refers to, then replace the placeholder
 * and serialize the result.
 */
#pragma once

// Property lists for tests: well-formed binary lists made by libplist, and
// hand-assembled hostile ones libplist itself would choke on.

#include <plist/plist.h>

#include <QByteArray>
#include <QString>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace PropertyListSamples {

// The binary form of `root`, which is freed.
inline QByteArray binaryOf(plist_t root)
{
    // Stays null with length 0 if libplist produces nothing, which gives an empty result.
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    // Copies the bytes, so libplist's buffer can be freed right after.
    QByteArray result(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    plist_free(root);
    return result;
}

// Takes ownership of `root` as binaryOf does; the caller must not use it afterwards.
inline QByteArray xmlOf(plist_t root)
{
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &bytes, &length);
    QByteArray result(bytes, qsizetype(length));
    plist_to_xml_free(bytes);
    plist_free(root);
    return result;
}

// Most significant byte first: 0x0102 at width 2 gives 01 02. Bits above `width` bytes are
// dropped.
inline void appendBigEndian(QByteArray& out, quint64 value, int width)
{
    for (int i = width - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// A binary list assembled object by object; references are 4 bytes wide.
class BinaryAssembler {
public:
    static constexpr int referenceWidth = 4;

    // The returned number stays valid because objects are never removed or reordered.
    quint64 add(QByteArray encoded)
    {
        m_objects.push_back(std::move(encoded));
        return m_objects.size() - 1;
    }
    static QByteArray text(const char* ascii)
    {
        const auto length = qsizetype(std::strlen(ascii));
        QByteArray out;
        // The length shares a byte with the type, so `ascii` must be shorter than 15 characters:
        // "k" gives 51 6B.
        out.append(char(0x50 | length));
        out.append(ascii, length);
        return out;
    }
    static QByteArray boolean(bool value) { return QByteArray(1, value ? char(0x09) : char(0x08)); }
    // `entries` is separate from the number of references because a dictionary entry has two, a
    // key and a value.
    static QByteArray container(int type, const std::vector<quint64>& references, std::size_t entries)
    {
        QByteArray out;
        if (entries < 15) {
            out.append(char((type << 4) | int(entries)));
        } else {
            // A low half of 0x0F says that the count follows as an integer object, here 0x12 with
            // four bytes. An array of 20 starts AF 12 00 00 00 14.
            out.append(char((type << 4) | 0x0F));
            out.append(char(0x12));
            appendBigEndian(out, entries, 4);
        }
        for (quint64 reference : references)
            appendBigEndian(out, reference, referenceWidth);
        return out;
    }
    static QByteArray array(const std::vector<quint64>& items) { return container(0xA, items, items.size()); }
    static QByteArray dictionary(const std::vector<quint64>& keys, const std::vector<quint64>& values)
    {
        // The format wants the key references first, then the values in the same order, so both
        // lists must be equally long.
        std::vector<quint64> references = keys;
        references.insert(references.end(), values.begin(), values.end());
        return container(0xD, references, keys.size());
    }
    void replace(quint64 object, QByteArray encoded) { m_objects[object] = std::move(encoded); }

    QByteArray bytes(quint64 topObject) const
    {
        QByteArray out("bplist00");
        std::vector<quint64> offsets;
        for (const QByteArray& object : m_objects) {
            // Offsets count from the start of the file, so the first object is at 8, just after
            // the header.
            offsets.push_back(quint64(out.size()));
            out.append(object);
        }
        const auto tableOffset = quint64(out.size());
        for (quint64 offset : offsets)
            appendBigEndian(out, offset, 4);
        // The trailer must be exactly the last 32 bytes: 6 zeros, two width bytes and three 8-byte
        // numbers.
        out.append(QByteArray(6, '\0'));
        // Width of an offset table entry; must match the width written in the loop above.
        out.append(char(4));
        out.append(char(referenceWidth));
        appendBigEndian(out, m_objects.size(), 8);
        appendBigEndian(out, topObject, 8);
        appendBigEndian(out, tableOffset, 8);
        return out;
    }

private:
    std::vector<QByteArray> m_objects;
};

// {"k": [[[…]]]} with `arrays` nested arrays.
inline QByteArray deepBinary(int arrays)
{
    BinaryAssembler list;
    const quint64 top = list.add({});
    const quint64 key = list.add(BinaryAssembler::text("k"));
    // Numbers are predicted before the objects exist: with 3 arrays, 2 holds 3, 3 holds 4, and 4
    // is empty. `arrays` must be at least 1 for object 2 to exist.
    const quint64 first = key + 1;
    for (int i = 0; i < arrays; ++i)
        list.add(i + 1 < arrays ? BinaryAssembler::array({first + i + 1}) : BinaryAssembler::array({}));
    list.replace(top, BinaryAssembler::dictionary({key}, {first}));
    return list.bytes(top);
}

// {"k": a0} where each a(i) = [a(i+1), a(i+1)]: a few hundred bytes that
// expand to 2^levels values.
inline QByteArray expandingBinary(int levels)
{
    BinaryAssembler list;
    const quint64 top = list.add({});
    const quint64 key = list.add(BinaryAssembler::text("k"));
    const quint64 first = key + 1;
    for (int i = 0; i < levels; ++i)
        list.add(BinaryAssembler::array({first + i + 1, first + i + 1}));
    // Takes number first + levels, which the last array refers to twice. With 3 levels, arrays 2
    // to 4 lead to this object 5 along 8 paths.
    list.add(BinaryAssembler::boolean(true));
    list.replace(top, BinaryAssembler::dictionary({key}, {first}));
    return list.bytes(top);
}

// {"k": a} where a = [a].
inline QByteArray cyclicBinary()
{
    BinaryAssembler list;
    const quint64 top = list.add({});
    const quint64 key = list.add(BinaryAssembler::text("k"));
    // The array needs its own number before it can be encoded, hence the placeholder.
    const quint64 loop = list.add({});
    list.replace(loop, BinaryAssembler::array({loop}));
    list.replace(top, BinaryAssembler::dictionary({key}, {loop}));
    return list.bytes(top);
}

// <dict><key>k</key> followed by `arrays` nested arrays.
inline QByteArray deepXml(int arrays)
{
    QByteArray out("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>k</key>");
    // Each level takes 15 characters, 7 to open and 8 to close; the 32 leaves room for the closing
    // tags.
    out.reserve(out.size() + qsizetype(arrays) * 15 + 32);
    for (int i = 0; i < arrays; ++i)
        out.append("<array>");
    for (int i = 0; i < arrays; ++i)
        out.append("</array>");
    out.append("</dict></plist>");
    return out;
}

}  // namespace PropertyListSamples
