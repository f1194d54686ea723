// The message tray's list model: the tested TMessageTray behind the list view, each message
// parsed once when it comes in, shown with its kind's icon and colour.
#pragma once

#include "tools/messages.h"

#include <QAbstractListModel>
#include <QIcon>

namespace keldo
{

class TMessageModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { KindRole = Qt::UserRole + 1 }; // TMessageKind as int

    explicit TMessageModel(QObject *parent = nullptr);

    const TMessageTray &Tray() const { return m_tray; }
    const TMessage &Message(int row) const { return m_tray.messages.at(row); }
    int Count() const { return int(m_tray.messages.size()); }

    // LoadMessages: a missing error file leaves the list as it is.
    TMessageLoad Load(const QString &errorFile);
    void SetMessages(const QStringList &lines);
    void SetGrepHits(const QStringList &hits, int searchLength);
    void Clear();
    void SetLimit(int limit) { m_tray.limit = limit; }
    void StartToolCommand() { m_tray.StartToolCommand(); }
    void SetGrepMode(bool on, int searchLength);
    // The row height every message takes; 0 leaves it to the font and the style.
    void SetItemHeight(int h);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    template <class F> void Reset(F &&change);
    QIcon KindIcon(TMessageKind kind) const;

    TMessageTray m_tray;
    int m_itemHeight = 0;
    mutable QIcon m_icons[4];
};

} // namespace keldo
