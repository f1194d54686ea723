// The tool dialog "Tool Propeties": one external tool's fields, its key, picture and filter,
// with editing of its command file or filter script and test runs.
#pragma once

#include "tools/toolrecord.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace keldo
{

class TFileNameEdit;

// What the dialog needs from the window that opens it.
struct TToolPropHooks {
    QString exepath; // program directory, with a trailing separator
    // Runs the tool once, with its filter or without (Test, Test Filter).
    std::function<void(const TToolRecord &tool, bool withFilter)> runTest;
    // The text editor dialog over lines; true when it ended with Save & Exit.
    std::function<bool(const QString &caption, QStringList &lines)> editText;
    // The filter test dialog on a script file (it saves by itself).
    std::function<void(const QString &scriptFile)> editFilterScript;
    std::function<void(int context)> help;
    // Why a title cannot be used (another tool has it ...), or empty.
    std::function<QString(const QString &title)> titleProblem;
};

class TToolProp : public QDialog
{
    Q_OBJECT
public:
    explicit TToolProp(TToolPropHooks hooks, QWidget *parent = nullptr);

    // Fills every control from a tool row (key HotKey - 1, modifier HotShift - 1 or "none",
    // picture by name) and reads them back.
    void SetTool(const TToolRecord &tool);
    TToolRecord Tool() const;

    // Selects the picture of that name; a name not in the list selects "#def".
    void SelectPicture(const QString &name);
    QString PictureName() const;
    QStringList PictureNames() const;

    void BtnToolClick();
    void BtnComboChange(int index);
    void OKBtnClick();
    void Button1Click(); // Edit CME
    void Button2Click(); // Edit MSF
    void Button3Click(); // Test
    void TestBtnClick(); // Test Filter
    void HlpBtnClick();

    QLineEdit *TitleTool = nullptr;
    TFileNameEdit *ExeTool = nullptr;
    QLineEdit *PrefixTool = nullptr;
    QPushButton *Button1 = nullptr;
    TFileNameEdit *DirTool = nullptr;
    QLineEdit *ParamTool = nullptr;
    QToolButton *BtnTool = nullptr;
    QComboBox *BtnCombo = nullptr;
    QComboBox *ShiftTool = nullptr;
    QComboBox *KeyTool = nullptr;
    QPushButton *Button3 = nullptr;
    TFileNameEdit *HelpTool = nullptr;
    TFileNameEdit *FilterTool = nullptr;
    QLineEdit *FltPrefTool = nullptr;
    QPushButton *Button2 = nullptr;
    QLineEdit *FltParTool = nullptr;
    QPushButton *TestBtn = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HlpBtn = nullptr;

private:
    void FormCreate();
    TToolRecord TestRecord() const;

    TToolPropHooks m_hooks;
    QString m_buttonsDir;
};

// The default tool picture ("#def").
QIcon DefaultToolIcon();

} // namespace keldo
