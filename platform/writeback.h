// Asks the system to start writing a file's dirty pages to disk without waiting, so that a
// large write's final sync has less left to do.
#pragma once

#include <QtGlobal>

namespace keldo
{

// fd: an open file descriptor; the range [offset, offset + length) was written. Does
// nothing where the system has no such call.
void StartWriteBack(int fd, qint64 offset, qint64 length);

} // namespace keldo
