// Recent projects and files, the Reopen submenu built from them, the last-project record.
#include "project/recentlists.h"

#include "platform/paths.h"
#include "platform/profilefile.h"

namespace keldo
{

namespace
{

    // Keeps the recent projects and files in two line lists in the program's directory and turns
    // them into the Reopen submenu. RememberProject puts the open project in front, saves both
    // lists and then the project state. BuildReopenMenu encodes a list index in each item's tag,
    // and DecodeReopenTag turns a tag back into a name. Both must therefore see the same,
    // unchanged lists.
    const QString kRecentProjects = QStringLiteral("recent.prs");
    const QString kRecentFiles = QStringLiteral("recent.fls");
    constexpr int kProjectTag = 1001;
    constexpr int kFileTag = 1101;
    constexpr int kSeparatorTag = 2000;
    // Tags 1001 ... 1100 are projects, 1101 on files.
    constexpr int kProjectTagRange = kFileTag - kProjectTag;

} // namespace

TLastProject NoteLastProject(const TProjectState &st)
{
    return TLastProject { st.projtpath, st.projname, st.projext };
}

QStringList AddToRecent(const QStringList &list, const QString &name)
{
    QStringList out;
    // An empty name adds no entry; the loop then only drops blank lines and cuts the list to
    // length.
    if (!name.isEmpty())
        out << name;
    for (const QString &e : list) {
        // The new name counts towards the limit: with 15 stored names and a new one, 14 old ones
        // stay and the last falls off.
        if (out.size() >= kRecentMax)
            break;
        if (e.isEmpty() || e.compare(name, Qt::CaseInsensitive) == 0)
            continue;
        out << e;
    }
    return out;
}

QStringList LoadRecentList(const QString &fileName)
{
    return ReadProfileLines(fileName);
}

TRecentLists LoadRecentLists(const QString &exepath)
{
    const QString dir = WithTrailingSep(exepath);
    return TRecentLists { LoadRecentList(dir + kRecentProjects),
        LoadRecentList(dir + kRecentFiles) };
}

TResult SaveRecentLists(const QString &exepath, const TRecentLists &lists)
{
    const QString dir = WithTrailingSep(exepath);
    const TResult a = WriteProfileLines(dir + kRecentProjects, lists.projects);
    const TResult b = WriteProfileLines(dir + kRecentFiles, lists.files);
    // Both files are written even if the first fails; the first error is the one returned.
    return a ? b : a;
}

TResult RememberProject(const TProjectState &st, TRecentLists &lists, const QString &exepath,
    const TWindowSnapshot &snap)
{
    if (!st.IsOpen())
        return TResult::Ok();
    // The name as it exists on disk, so the list does not hold a spelling that only
    // resolves by case.
    lists.projects = AddToRecent(lists.projects, ResolveProjectPath(ExpandProjName(st)));
    const TResult w = SaveRecentLists(exepath, lists);
    // A failed list save ends here and the project state is not written.
    if (!w)
        return w;
    return SaveProjectState(st, snap);
}

QVector<TReopenItem> BuildReopenMenu(const TRecentLists &lists, const TProjectState &st)
{
    QVector<TReopenItem> items;
    const QString current = ExpandProjName(st);
    const QString currentResolved = ResolveProjectPath(current);
    // The limit counts items made, not entries read, so leaving out the open project makes room
    // for one more.
    for (qsizetype i = 0; i < lists.projects.size() && items.size() < kRecentMax; ++i) {
        const QString &e = lists.projects[i];
        if (i >= kProjectTagRange)
            break;
        // The list may hold the open project as typed or as resolved on disk, so both spellings
        // are compared.
        if (st.IsOpen()
            && (e.compare(current, Qt::CaseInsensitive) == 0
                || e.compare(currentResolved, Qt::CaseInsensitive) == 0))
            continue;
        // Digit and tag come from the list index, not the menu position. If entry 0 is the open
        // project, the first item reads "&1" and has tag 1002; index 10 shows "&A".
        items.push_back(
            TReopenItem { u'&' + QString::number(i, 16).toUpper() + QStringLiteral("   ") + e,
                int(kProjectTag + i), false });
    }
    if (!lists.files.isEmpty()) {
        items.push_back(TReopenItem { QStringLiteral("-"), kSeparatorTag, true });
        for (qsizetype j = 0; j < lists.files.size() && j < kRecentMax; ++j)
            items.push_back(TReopenItem { lists.files[j], int(kFileTag + j), false });
    }
    return items;
}

TReopenChoice DecodeReopenTag(int tag, const TRecentLists &lists)
{
    TReopenChoice c;
    const int p = tag - kProjectTag;
    // Tag 1003 gives p = 2, the third project. From 1101 on p is 100 or more and the file branch
    // takes over.
    if (p >= 0 && p < kProjectTagRange) {
        if (p < lists.projects.size() && !lists.projects[p].isEmpty())
            c = TReopenChoice { TReopenChoice::Project, lists.projects[p] };
        return c;
    }
    const int f = tag - kFileTag;
    // The separator's tag lies inside the file range (2000 - 1101 = 899), so it is excluded by
    // value. Unknown tags and empty entries leave the kind None.
    if (tag != kSeparatorTag && f >= 0 && f < lists.files.size() && !lists.files[f].isEmpty())
        c = TReopenChoice { TReopenChoice::File, lists.files[f] };
    return c;
}

} // namespace keldo
