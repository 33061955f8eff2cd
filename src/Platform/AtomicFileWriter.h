#pragma once

#include "Platform/DescriptorWriter.h"

#include <QSaveFile>
#include <QString>

#include <memory>

// Writes a file atomically, as QSaveFile does: the file is either the whole
// new content or left as it was. Unlike QSaveFile it knows why it failed
// (QSaveFile's text often reads "Unknown error"): the errno of the call that
// failed, else what the file system says of the folder and the file.
//
//   AtomicFileWriter file(path);
//   if (!file.open() || !write(file.device()) || !file.commit())
//       show(FailureReason::ofErrno(file.error()));
class AtomicFileWriter final {
public:
    explicit AtomicFileWriter(const QString& path);

    bool open();
    // Where the content goes once open() succeeded.
    QIODevice& device();
    // Puts the content in place; without a call, or after a failed write,
    // nothing is put in place.
    bool commit();

    // The errno of the failure; 0 when none is known.
    int error() const;

private:
    int failureAfter(int lastErrno) const;

    QString m_path;
    QSaveFile m_file;
    std::unique_ptr<DescriptorWriter> m_device;
    int m_error = 0;
};
