#include "Platform/DescriptorWriter.h"

#include <cerrno>

#include <unistd.h>

DescriptorWriter::DescriptorWriter(int descriptor, QObject* parent) : QIODevice(parent), m_descriptor(descriptor)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 DescriptorWriter::readData(char*, qint64) { return -1; }

qint64 DescriptorWriter::writeData(const char* data, qint64 size)
{
    if (m_error != 0)
        return -1;
    // A short write is continued: its cause (a full disk, the size limit)
    // shows on the next call, with its errno.
    qint64 written = 0;
    while (written < size) {
        const ssize_t result = ::write(m_descriptor, data + written, std::size_t(size - written));
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0) {
            m_error = result < 0 ? errno : EIO;
            return -1;
        }
        written += result;
    }
    return written;
}
