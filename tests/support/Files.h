#pragma once

#include <QByteArray>
#include <QString>

namespace kvl::test {

// A file's bytes; empty when it cannot be read.
QByteArray FileBytes(const QString& path);
// Makes the file's folder and writes the bytes as the whole file; a failure fails the test.
void WriteFile(const QString& path, const QByteArray& bytes);

} // namespace kvl::test
