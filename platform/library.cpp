// Loading a plug-in library once to ask for its name and picture.
#include "platform/library.h"

#include <QLibrary>

namespace keldo
{

QString LibrarySuffix()
{
#ifdef Q_OS_WIN
    return QStringLiteral(".dll");
#else
    return QStringLiteral(".so");
#endif
}

TLibraryAnswer QueryLibrary(const QString &file)
{
    TLibraryAnswer a;
    QLibrary lib(file);
    if (!lib.load()) {
        a.error = lib.errorString();
        return a;
    }
    using TGetName = const char *(*)();
    using TPicture = const unsigned char *(*)(unsigned long *);
    if (const auto getName = reinterpret_cast<TGetName>(lib.resolve("GetName"))) {
        if (const char *text = getName()) {
            // At most 255 characters are copied, however long the text is.
            const qsizetype n = qsizetype(qstrnlen(text, 255));
            a.name = QString::fromLocal8Bit(text, n);
        }
    } else {
        a.error = QStringLiteral("no GetName");
    }
    if (const auto picture = reinterpret_cast<TPicture>(lib.resolve("PLBMP"))) {
        unsigned long length = 0;
        const unsigned char *bytes = picture(&length);
        // A picture larger than a few megabytes is no button picture.
        if (bytes && length > 0 && length < (8u << 20))
            a.picture = QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(length));
    }
    lib.unload();
    return a;
}

} // namespace keldo
