// The configuration dialog "Configuration": six pages over one configuration file, its
// syntax defining files, tools, help add-ons and quick views.
#pragma once

#include "config/configdialogmodel.h"
#include "editing/ui/tsyntaxmemoparser.h"
#include "tools/ui/ttoolprop.h"

#include <QDialog>
#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace keldo
{

class TFileNameEdit;

struct TEdCongHooks {
    QString exepath; // with trailing separators
    QString configpath;
    QString pluginpath;
    std::array<TSyntaxMemoParser *, 3> parsers {}; // the main window's parsers 1, 2, 3
    std::function<bool(const QString &caption, QStringList &lines)> editText; // TCFile
    std::function<void(const QString &scriptFile)> editFilterScript; // TFILTER_TST
    std::function<void(const TToolRecord &tool, bool withFilter)> runTest;
    std::function<void(int context)> help;
};

class TEdCong : public QDialog
{
    Q_OBJECT
public:
    explicit TEdCong(TEdCongHooks hooks, QWidget *parent = nullptr);

    // Fills the controls from configpath + name (a missing file gives the defaults).
    void ReadConfig(const QString &name);
    // The name OK saves under (default: the name read).
    void SetTarget(const QString &name) { m_target = name; }
    // The controls as a configuration, and its save to configpath + name.
    TConfig DialogConfig() const;
    TResult WriteConfig(const QString &name);
    void RecompileSyntax();

    int CurrentSyntax() const { return m_syntax; }
    bool RecompilePending() const { return m_recompile; }
    const TToolTable &ToolTable() const { return m_tools; }
    QString StoredStyles(int k) const { return m_styles[k - 1]; }
    const QVector<TCodeTemplate> &Templates() const { return m_templates; }

    // Handlers.
    void ASaveChClick();
    void H_WordsChange(QObject *sender);
    void Button10Click(); // Set Default Colors
    void S_SW1Click(int tag);
    void Button4Click(); // Editor Properties
    void Button5Click(int tag); // the "Edit" buttons
    void SearchEditClick();
    void AddTools();
    void EditTools();
    void DelTools();
    void FN22Change();
    void QVN1Change();
    void sp1Click(int n);
    void SpeedButton1Click(); // Clear Buttons
    void OKBtnClick();
    void HelpBtnClick();

    QTabWidget *Pages = nullptr;
    // Editor Setup
    QLineEdit *CName = nullptr;
    QCheckBox *ASaveCh = nullptr;
    QCheckBox *AA = nullptr;
    QSpinBox *ASaveP = nullptr;
    TFileNameEdit *H_Words = nullptr;
    TFileNameEdit *H_Operators = nullptr;
    TFileNameEdit *BraceFile = nullptr;
    QPushButton *Button5 = nullptr;
    QPushButton *Button6 = nullptr;
    QPushButton *Button7 = nullptr;
    QRadioButton *S_SW1 = nullptr;
    QRadioButton *S_SW2 = nullptr;
    QRadioButton *S_SW3 = nullptr;
    QPushButton *Button10 = nullptr;
    QPushButton *Button4 = nullptr;
    // Text Processing
    std::array<QLineEdit *, 6> ExtTree {};
    std::array<QLineEdit *, 6> CancDelim {};
    QLineEdit *DelimStr = nullptr;
    QCheckBox *ETree = nullptr;
    TFileNameEdit *ExtMac = nullptr;
    QPushButton *Button8 = nullptr;
    TFileNameEdit *PlInFiles = nullptr;
    QPushButton *Button9 = nullptr;
    QLineEdit *SearchD = nullptr;
    QToolButton *SearchEdit = nullptr;
    QSpinBox *ErrNumSetup = nullptr;
    // External Tools
    QListWidget *ToolsList = nullptr;
    QPushButton *AddToolsBtn = nullptr;
    QPushButton *EditToolsBtn = nullptr;
    QPushButton *DelToolsBtn = nullptr;
    // File Names
    QLineEdit *FN11 = nullptr, *FN12 = nullptr, *FN21 = nullptr, *FN22 = nullptr, *FN31 = nullptr,
              *FN32 = nullptr;
    QLineEdit *DE = nullptr;
    QLineEdit *FN40 = nullptr;
    // Help Add-On
    std::array<TFileNameEdit *, 5> THelp {};
    // Quick View
    std::array<QLineEdit *, 5> QVN {};
    std::array<QLineEdit *, 5> QVP {};
    std::array<QLineEdit *, 5> QVH {};
    std::array<QToolButton *, 5> sp {};
    QPushButton *SpeedButton1 = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

private:
    QWidget *BuildEditorSetup();
    QWidget *BuildTextProcessing();
    QWidget *BuildExternalTools();
    QWidget *BuildFileNames();
    QWidget *BuildHelpAddOn();
    QWidget *BuildQuickView();
    void ShowSyntaxNames();
    void FillToolRow(int row);
    QString ButtonsDir() const;
    void ShowPictureButton(int n);
    TToolPropHooks ToolHooks(int editedRow) const;
    TFileNameEdit *FieldOfTag(int tag) const;

    TEdCongHooks m_hooks;
    QString m_loaded; // the name read
    QString m_target;
    int m_syntax = 1;
    std::array<TSyntaxFiles, 3> m_names;
    std::array<QString, 3> m_styles;
    bool m_recompile = false;
    bool m_canHL = true;
    bool m_canId = true;
    QVector<TCodeTemplate> m_templates;
    bool m_templatesKnown = false;
    std::array<QString, 5> m_qvPictures;
    TToolTable m_tools;
    TConfig m_read; // what was read: the values the dialog does not show come from here
};

} // namespace keldo
