// Process-wide state, the program's home and the start-up directories.
#include "shell/core/globals.h"

#include "platform/paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace keldo
{

// Keeps the process-wide paths in one object and works out what they should hold. ProgramHome
// chooses a home directory, InstallShippedFiles fills gaps in it from the directory ShippedDataDir
// names, and SetupPaths stores the home and its subdirectories in the object behind G().
// Directories are joined to names by plain concatenation, so a home passed around here must end in
// a separator. Before something is created, ResolveExistingPath is asked whether it is already
// there.
TGlobals &G()
{
    static TGlobals g;
    return g;
}

void ResetGlobals()
{
    // Overwrites the one object in place, so references taken from G() earlier stay valid and see
    // the emptied paths.
    G() = TGlobals();
}

void SetCut(QString &target, const QString &value, int capacity)
{
    target = value.left(capacity);
}

static bool DirWritable(const QString &dir)
{
    QFileInfo fi(dir);
    return fi.isDir() && fi.isWritable();
}

QString ProgramHome(const QString &programDir)
{
    const QString env = qEnvironmentVariable("KELDO_HOME");
    // An empty variable counts as unset. A relative value is made absolute here, so a later change
    // of the working directory does not move the home.
    if (!env.isEmpty()) {
        QDir().mkpath(env);
        return WithTrailingSep(QDir(env).absolutePath());
    }
    if (DirWritable(programDir))
        return WithTrailingSep(QDir(programDir).absolutePath());
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    const QString home = data + QStringLiteral("/keldo");
    QDir().mkpath(home);
    return WithTrailingSep(home);
}

QString ShippedDataDir(const QString &programDir)
{
    const QString env = qEnvironmentVariable("KELDO_DATA");
    if (!env.isEmpty())
        return WithTrailingSep(env);
    return WithTrailingSep(QDir(programDir + QStringLiteral("/../share/keldo")).absolutePath());
}

void InstallShippedFiles(const QString &dataDir, const QString &home)
{
    if (dataDir.isEmpty() || !QFileInfo(dataDir).isDir())
        return;
    const QDir src(dataDir);
    QDirIterator it(dataDir, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString rel = src.relativeFilePath(file);
        // The directory may exist under another case (CONFIGS from an older start).
        const QString relDir = QFileInfo(rel).path();
        QString targetDir = home;
        // A file directly in dataDir has the relative directory "." and goes straight into home.
        if (relDir != QLatin1String(".")) {
            // For "configs/a.ini" an existing directory found here is used under its real name;
            // otherwise the file goes to home + "CONFIGS/".
            const QString resolved = ResolveExistingPath(home + relDir);
            // A new directory is named in capitals, as SetupPaths names its own.
            targetDir = WithTrailingSep(resolved.isEmpty() ? home + relDir.toUpper() : resolved);
            QDir().mkpath(targetDir);
        }
        const QString target = targetDir + QFileInfo(rel).fileName();
        if (!ResolveExistingPath(target).isEmpty())
            continue;
        QFile::copy(file, target);
        // QFile::copy carries the source's permissions over, so a file shipped read-only would
        // stay locked for the user without the added owner write bit.
        QFile(target).setPermissions(QFile(target).permissions() | QFileDevice::WriteOwner);
    }
}

// Creates a directory named in capitals when none of that name exists in any case, and
// answers the directory's real name.
static QString EnsureDir(const QString &home, const QString &name)
{
    const QString existing = ResolveExistingPath(home + name);
    // A plain file of that name does not count as the directory.
    if (!existing.isEmpty() && QFileInfo(existing).isDir())
        return WithTrailingSep(existing);
    const QString created = home + name.toUpper();
    QDir().mkpath(created); // not reported when it fails
    return WithTrailingSep(QFileInfo(created).isDir() ? created : home + name);
}

void SetupPaths(const QString &home)
{
    TGlobals &g = G();
    // The subdirectories below are built from the stored g.exepath, not from home, so all paths
    // share the same cut and separator.
    SetCut(g.exepath, WithTrailingSep(home), kPathCap);
    g.configpath = EnsureDir(g.exepath, QStringLiteral("configs"));
    g.pluginpath = EnsureDir(g.exepath, QStringLiteral("plugins"));
    EnsureDir(g.exepath, QStringLiteral("include"));
    EnsureDir(g.exepath, QStringLiteral("buttons"));
}

} // namespace keldo
