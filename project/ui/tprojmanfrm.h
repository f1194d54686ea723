// The project manager: Files, Parts and Backup pages over a working copy of the project
// file that OK commits and Cancel drops.
#pragma once

#include "project/backup.h"
#include "project/includescan.h"
#include "project/projman.h"

#include <QDialog>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace keldo
{

class TProjManFrm : public QDialog
{
    Q_OBJECT
public:
    enum Page { FilesPage = 0, PartsPage = 1, BackupPage = 2 };
    // Shows a file's text read-only (the caller's text editor dialog).
    using TViewer = std::function<void(const QString &name, const QString &text)>;

    TProjManFrm(const TProjectState &st, const TTreeSettings &tree, TViewer viewer,
        QWidget *parent = nullptr);
    ~TProjManFrm() override; // deletes the working copy

    QString WorkingCopy() const { return m_workingCopy; }
    bool Busy() const { return m_busy; }
    const QVector<TPart> &Parts() const { return m_parts; }
    const QVector<TBackupItem> &ProjectItems() const { return m_lvItems; }
    const QVector<TBackupItem> &BackupItems() const { return m_rvItems; }

    // The operations of the pages.
    void FillFilesTree();
    void FillPartsPage();
    void SavePartsToWorkingCopy();
    void SetButtons();
    void MakeDirBtnClick();
    void AddBtnClick();
    void AddNewClick();
    void RemBtnClick();
    void IncludeBtnClick();
    void ExcludeBtnClick();
    void IncAllBtnClick();
    void ExcAllBtnClick();
    void EdPartsBtnClick();
    void ClearBtnClick();
    void ClearSBtnClick();
    void View3BtnClick();
    void SRCClick();
    void DEBrowse();
    void FNConfirm(); // Enter in the field, or a name chosen in the file dialog
    void FNBrowse();
    void CrNewArcClick();
    void ClrRClick();
    void ArcToBtnClick(); // Store
    void ArcAllBtnClick(); // Store All
    void UnArcToBtnClick(); // Restore
    void UnArcAllBtnClick(); // Restore All
    void ArcDelBtnClick();
    void ReCmpClick();
    void SelectByMark(bool backupList, int mark);
    void SortBy(bool backupList, int column); // column -1: by compare mark

    // Controls, by the names the pages give them.
    QWidget *Control(const QString &name) const;
    QTabWidget *P_Ctrl() const { return m_pages; }
    QTreeWidget *TVP() const { return m_tvp; }
    QListWidget *SrcList() const { return m_srcList; }
    QListWidget *DstList() const { return m_dstList; }
    QTabBar *PrPart() const { return m_prPart; }
    QTreeWidget *LV() const { return m_lv; }
    QTreeWidget *RV() const { return m_rv; }
    QLabel *Panel3() const { return m_panel3; }
    QLineEdit *DE() const { return m_de; }
    QLineEdit *FN() const { return m_fn; }

public slots:
    void reject() override; // Cancel, Esc and the close box: only from the Files page
    void accept() override; // OK

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildFilesPage(QWidget *page);
    void BuildPartsPage(QWidget *page);
    void BuildBackupPage(QWidget *page);
    void BuildBottom(QWidget *bottom);
    QPushButton *Button(const QString &name, const QString &caption, const QString &hint,
        void (TProjManFrm::*handler)());
    void P_CtrlChange(int index);
    void ApplyPageVisibility();
    void ShowControls();
    void TVPChange();
    void ResortTree();
    void PrPartChange(int index);
    void StoreCurrentPart();
    void SetItem(QListWidget *list);
    QString BaseDirectory() const;
    QTreeWidgetItem *SelectedNode() const;
    void ListBackup();
    void FillList(QTreeWidget *view, const QVector<TBackupItem> &items, bool backup);
    void Remark();
    QVector<TBackupItem> SelectedItems(QTreeWidget *view, const QVector<TBackupItem> &items) const;
    void SelectAll(QTreeWidget *view);
    void SetBusy(bool on);
    void RunJob(std::function<TJobReport(const TJobControl &)> work,
        std::function<void(const TJobReport &)> after);
    void ShowReport(const TJobReport &rep);
    QString Location() const;
    bool ZipMode() const;
    void DeleteAndReport(const QStringList &failures);

    TProjectState m_st;
    TTreeSettings m_treeSettings;
    TViewer m_viewer;
    QString m_workingCopy;
    QString m_projectDir; // without a trailing separator
    QStringList m_mainList;
    QVector<TPart> m_parts;
    QStringList m_projectFiles; // relative, as on disk
    QVector<TBackupItem> m_lvItems, m_rvItems;
    int m_sortColumn[2] = { 0, 0 };
    bool m_sortDesc[2] = { false, false };
    bool m_busy = false;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    int m_lastPage = FilesPage;
    bool m_changingPage = false;
    QPointer<QWidget> m_lastList; // the list or tree that last had the focus

    QTabWidget *m_pages = nullptr;
    QTreeWidget *m_tvp = nullptr;
    QLabel *m_panel3 = nullptr;
    QCheckBox *m_extCh = nullptr;
    QListWidget *m_srcList = nullptr;
    QListWidget *m_dstList = nullptr;
    QTabBar *m_prPart = nullptr;
    QLabel *m_label4 = nullptr;
    QLabel *m_label1 = nullptr;
    QTreeWidget *m_lv = nullptr;
    QTreeWidget *m_rv = nullptr;
    QLineEdit *m_de = nullptr;
    QLineEdit *m_fn = nullptr;
    QPushButton *m_deBrowse = nullptr;
    QPushButton *m_fnBrowse = nullptr;
    QProgressBar *m_progress = nullptr;
    QCheckBox *m_src = nullptr;
    QLabel *m_sh = nullptr;
    QHash<QString, QWidget *> m_controls;
};

} // namespace keldo
