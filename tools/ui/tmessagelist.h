// MessBox: the message tray's list view over TMessageModel, with the few list-box calls the
// window and its tests make (count, current row, the text of a row).
#pragma once

#include "tools/ui/tmessagemodel.h"

#include <QListView>

namespace keldo
{

class TMessageList : public QListView
{
    Q_OBJECT
public:
    explicit TMessageList(QWidget *parent = nullptr);

    TMessageModel *Model() const { return m_model; }
    const TMessageTray &Tray() const { return m_model->Tray(); }

    int count() const { return m_model->Count(); }
    QString itemText(int row) const;
    int currentRow() const; // -1 when none
    int selectedRow() const; // the current row when it is selected, else -1
    void setCurrentRow(int row); // selects it and shows it
    void clear() { m_model->Clear(); }
    void addItems(const QStringList &lines); // appends, as the list box did

protected:
    void changeEvent(QEvent *event) override;

private:
    void FitIcons();

    TMessageModel *m_model = nullptr;
};

} // namespace keldo
