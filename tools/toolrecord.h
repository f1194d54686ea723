// One configured tool: the name and the eleven keys of its section. Whether it runs is
// the runner's business (TToolRun), not the configuration's.
#pragma once

#include <QString>
#include <QVector>

namespace keldo
{

struct TToolRecord {
    QString Title; // the tool's name in [ToolsList], also its section name
    QString Program; // program or command file (*.cme)
    QString WorkDir;
    QString Params;
    QString Prefix;
    QString Filter; // filter program or filter script (*.MSF)
    QString FilterParam;
    QString FilterPrefix;
    QString HotKey; // "1" ... "12" for F1 ... F12, "0" for none
    QString HotShift; // "1" Shift, "2" Alt, "3" none, "0" default
    QString Btn; // picture file in the buttons directory, or "#def"
    QString Hlp; // help file of the tool; non-empty gives a help command
};

// A tool's row is also the tag its menu item and buttons carry.
using TToolTable = QVector<TToolRecord>;

} // namespace keldo
