#pragma once

#include <QIODevice>

// A write-only device over a file descriptor it does not own. Every write
// goes straight to write(2), so the errno of a failed write is kept as it
// was (QFileDevice words it, and may lose it on the way).
class DescriptorWriter final : public QIODevice {
public:
    explicit DescriptorWriter(int descriptor, QObject* parent = nullptr);

    // The errno of the first failed write; 0 while none failed.
    int error() const { return m_error; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    int m_descriptor;
    int m_error = 0;
};
