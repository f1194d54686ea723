// "Editor Properties": the options, the highlighting of every token class of one syntax
// (with a live sample) and the code templates of a configuration.
#pragma once

#include "config/templatefile.h"
#include "editing/ui/tsyntaxmemoparser.h"

#include <QDialog>
#include <QVector>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace keldo
{

struct TEditorOptions {
    bool syntaxHighlight = true; // canHL
    bool autoIndent = true; // canId
};

// Edits the parser's styles live: open editors that use the parser restyle at once. Cancel
// puts the styles back as they were.
class TEditorProps : public QDialog
{
    Q_OBJECT
public:
    TEditorProps(TSyntaxMemoParser *parser, const TEditorOptions &options,
        const QVector<TCodeTemplate> &templates, QWidget *parent = nullptr);

    TEditorOptions Options() const;
    QVector<TCodeTemplate> Templates() const { return m_templates; }
    // The styles text of the parser as edited ("DBSoft6:" ...).
    QString StylesText() const;

    void reject() override;

    QTabWidget *Pages = nullptr;
    // Options
    QCheckBox *HighlightCh = nullptr;
    QCheckBox *IndentCh = nullptr;
    QSpinBox *TabWidthSp = nullptr;
    QSpinBox *MarginSp = nullptr;
    QCheckBox *LineNumbersCh = nullptr;
    QCheckBox *EolFillCh = nullptr;
    QFontComboBox *FontCombo = nullptr;
    QSpinBox *FontSizeSp = nullptr;
    // Highlighting
    QListWidget *ClassList = nullptr;
    QComboBox *ForeCombo = nullptr;
    QComboBox *BackCombo = nullptr;
    QCheckBox *BoldCh = nullptr;
    QCheckBox *ItalicCh = nullptr;
    QCheckBox *UnderlineCh = nullptr;
    QLabel *Sample = nullptr;
    // Templates
    QListWidget *TemplateList = nullptr;
    QLineEdit *TemplateName = nullptr;
    QLineEdit *TemplateDesc = nullptr;
    QPlainTextEdit *TemplateBody = nullptr;
    QPushButton *AddTemplate = nullptr;
    QPushButton *DeleteTemplate = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

private:
    void ClassChosen();
    void ClassEdited();
    void OptionsEdited();
    void UpdateSample();
    void TemplateChosen();
    void TemplateEdited();
    void AddTemplateClick();
    void DeleteTemplateClick();
    int CurrentClass() const;

    TSyntaxMemoParser *m_parser;
    TParserStyles m_original;
    TParserStyles m_styles;
    TEditorOptions m_options;
    QVector<TCodeTemplate> m_templates;
    bool m_filling = false;
};

// Colour choices: "Default" (the default class's colour) or #RRGGBB, typed or picked from
// the sixteen standard colours. -1 is Default; an invalid text gives -2.
qint32 ColourChoiceValue(const QString &text);
QString ColourChoiceText(qint32 value);

} // namespace keldo
