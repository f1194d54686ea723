// The value viewer ("Debug Form"): the program's paths and project values in a grid.
#pragma once

#include <QWidget>

class QTableWidget;

namespace keldo
{

class TDF : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRows = 20; // the first is the empty header row

    explicit TDF(QWidget *parent = nullptr);
    QTableWidget *SG() const { return m_grid; }
    // Row from 1 (below the header row).
    void SetRow(int row, const QString &label, const QString &value);
    QString Label(int row) const;
    QString Value(int row) const;

private:
    QTableWidget *m_grid = nullptr;
};

} // namespace keldo
